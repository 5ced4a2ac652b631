#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/brix_list.h"
#include "foundation/brix_optimized_map.h"
#include "server/requests/handler_support.h"

// Record lists from the product database, taken over so that they are freed
// whatever path a handler leaves by, and replies that lay client records out
// one behind the other, each entry as long as its layout measures it.

template <class Record>
using RecordList = std::vector<std::unique_ptr<Record>>;

// Takes every record of the list (the database hands them to the caller) and
// empties it.
template <class Record>
RecordList<Record> TakeRecords(CBrixList& list) {
    RecordList<Record> records;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        records.emplace_back(static_cast<Record*>(e->value));
    }
    list.RemoveAll();
    return records;
}

// The same for a map of records keyed by id, in the map's order.
template <class Record>
RecordList<Record> TakeRecords(CBrixOptimizedMap& map) {
    RecordList<Record> records;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        records.emplace_back(static_cast<Record*>(v));
    }
    map.ResetCursor();
    map.RemoveAll();
    return records;
}

// Bytes the entries take, or -1 when one cannot be laid out.
template <class Record, class Layout>
int64_t MeasureEntries(const Layout& layout, RecordList<Record>& entries) {
    int64_t total = 0;
    for (auto& entry : entries) {
        const int32_t length = MeasureBody(layout, *entry);
        if (length < 0) {
            return -1;
        }
        total += length;
    }
    return total;
}

// Writes the entries from offset on; false (the reply failed) on a fault.
template <class Record, class Layout>
bool WriteEntries(CServerReply& reply, int64_t offset, const Layout& layout,
                  RecordList<Record>& entries) {
    for (auto& entry : entries) {
        const int32_t length = reply.WriteAt(offset, layout, *entry);
        if (length <= 0) {
            return false;
        }
        offset += length;
    }
    return true;
}

// A reply of an int32 count at 0 and the entries from 4.
template <class Record, class Layout>
bool SendCountedListReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                          RecordList<Record>& entries) {
    const int64_t length = MeasureEntries(layout, entries);
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, type, 4 + length);
    reply.I32(0, static_cast<int32_t>(entries.size()));
    WriteEntries(reply, 4, layout, entries);
    return reply.Send();
}

// A reply of an int32 status at 0, an int32 count at 4 and the entries from
// 8, followed by `spare` zero bytes.
template <class Record, class Layout>
bool SendStatusListReply(CCommTransactionContext* context, int32_t type, int32_t status,
                         const Layout& layout, RecordList<Record>& entries, int64_t spare = 0) {
    const int64_t length = MeasureEntries(layout, entries);
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, type, 8 + length + spare);
    reply.I32(0, status);
    reply.I32(4, static_cast<int32_t>(entries.size()));
    WriteEntries(reply, 8, layout, entries);
    return reply.Send();
}
