#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "server/requests/handler_support.h"

// A reply of a few fixed fields followed by entries laid out one behind the
// other with a client layout: the buffer is measured from the entries first,
// so it has exactly the length the reader steps through.
// head(CServerReply&) writes the fields in front of entries_offset.
template <class Record, class Layout, class Head>
bool SendEntryListReply(CCommTransactionContext* context, int32_t type, int64_t entries_offset,
                        const Layout& layout, std::vector<std::unique_ptr<Record>>& entries,
                        Head head) {
    int64_t length = entries_offset;
    for (auto& entry : entries) {
        const int32_t size = MeasureBody(layout, *entry);
        if (size < 0) {
            return false;
        }
        length += size;
    }
    CServerReply reply(context, type, length);
    head(reply);
    int64_t at = entries_offset;
    for (auto& entry : entries) {
        at += reply.WriteAt(at, layout, *entry);
    }
    return reply.Send();
}

// A reply of fixed fields followed by count 64-bit ids at ids_offset.
template <class Head>
bool SendIdListReply(CCommTransactionContext* context, int32_t type, int64_t ids_offset,
                     const std::vector<int64_t>& ids, Head head) {
    CServerReply reply(context, type, ids_offset + 8 * static_cast<int64_t>(ids.size()));
    head(reply);
    int64_t at = ids_offset;
    for (int64_t id : ids) {
        reply.I64(at, id);
        at += 8;
    }
    return reply.Send();
}
