#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "admin_protocol/admin_layout_fields.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"

// List replies: a few fixed fields, then entries laid out one behind the
// other, each as long as its layout measures it. The buffer is measured from
// the entries first, so it has exactly the length the reader steps through.
// The entries are a vector of records or of owning pointers to them.

// Records taken over from the product database, so that they are freed
// whatever path a handler leaves by.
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

// An entry of a list as its layout takes it, whether the list holds entries
// or owns them through pointers.
template <class Record>
Record& ListEntry(std::unique_ptr<Record>& entry) {
    return *entry;
}
template <class Record>
Record& ListEntry(Record& entry) {
    return entry;
}

// Bytes the entries take, or -1 when one cannot be laid out.
template <class Entries, class Layout>
int64_t MeasureEntries(const Layout& layout, Entries& entries) {
    int64_t total = 0;
    for (auto& entry : entries) {
        const int32_t length = MeasureBody(layout, ListEntry(entry));
        if (length < 0) {
            return -1;
        }
        total += length;
    }
    return total;
}

// Writes the entries from offset on; false (the reply failed) on a fault.
template <class Entries, class Layout>
bool WriteEntries(CServerReply& reply, int64_t offset, const Layout& layout, Entries& entries) {
    for (auto& entry : entries) {
        const int32_t length = reply.WriteAt(offset, layout, ListEntry(entry));
        if (length <= 0) {
            return false;
        }
        offset += length;
    }
    return true;
}

// A reply of fixed fields, the entries from entries_offset and then `spare`
// zero bytes. head(CServerReply&) writes the fields in front of the entries.
template <class Entries, class Layout, class Head>
bool SendEntryListReply(CCommTransactionContext* context, int32_t type, int64_t entries_offset,
                        const Layout& layout, Entries& entries, Head head, int64_t spare = 0) {
    const int64_t length = MeasureEntries(layout, entries);
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, type, entries_offset + length + spare);
    head(reply);
    WriteEntries(reply, entries_offset, layout, entries);
    return reply.Send();
}

// A reply of a count (kCountHead) and the entries, followed by `spare` zero
// bytes.
template <class Entries, class Layout>
bool SendCountedListReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                          Entries& entries, int64_t spare = 0) {
    return SendEntryListReply(
        context, type, kCountHead.kSize, layout, entries,
        [&](CServerReply& reply) {
            int32_t count = static_cast<int32_t>(entries.size());
            reply.WriteAt(0, kCountHead, count);
        },
        spare);
}

// A reply of a status and a count (kStatusCountHead) and the entries,
// followed by `spare` zero bytes.
template <class Entries, class Layout>
bool SendStatusListReply(CCommTransactionContext* context, int32_t type, int32_t status,
                         const Layout& layout, Entries& entries, int64_t spare = 0) {
    return SendEntryListReply(
        context, type, kStatusCountHead.kSize, layout, entries,
        [&](CServerReply& reply) {
            int32_t count = static_cast<int32_t>(entries.size());
            reply.WriteAt(0, kStatusCountHead, status, count);
        },
        spare);
}

// A reply of fixed fields, 64-bit ids from ids_offset and then `spare`
// zero bytes.
template <class Head>
bool SendIdListReply(CCommTransactionContext* context, int32_t type, int64_t ids_offset,
                     const std::vector<int64_t>& ids, Head head, int64_t spare = 0) {
    CServerReply reply(context, type, ids_offset + 8 * static_cast<int64_t>(ids.size()) + spare);
    head(reply);
    int64_t at = ids_offset;
    for (int64_t id : ids) {
        at += reply.WriteAt(at, kInt64Body, id);
    }
    return reply.Send();
}

// A reply of a count (kCountHead) and the 64-bit ids, followed by `spare`
// zero bytes.
inline bool SendCountedIdsReply(CCommTransactionContext* context, int32_t type,
                                const std::vector<int64_t>& ids, int64_t spare = 0) {
    return SendIdListReply(
        context, type, kCountHead.kSize, ids,
        [&](CServerReply& reply) {
            int32_t count = static_cast<int32_t>(ids.size());
            reply.WriteAt(0, kCountHead, count);
        },
        spare);
}

// The administrator's list reply of records taken over from the database.
template <class Record, class Layout>
bool SendRecordListReply(CCommTransactionContext* context, int32_t reply_type, const Layout& layout,
                         COwnedRecords<Record>& records) {
    return SendAdminListReply<Record>(context, reply_type, layout, records.list());
}
