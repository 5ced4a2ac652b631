#pragma once

#include <cstdint>
#include <vector>

#include "admin_protocol/admin_layout_fields.h"
#include "foundation/text/brix_list.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// Building administrator requests from their layouts and reading replies
// through them. Every reply is read through the bounded readers of
// client_body_cursor.h, against the body length the reply carries.

// A zero-filled request of type whose body the layout describes, plus
// `slack` zero bytes; null when the layout does not fit or memory fails.
template <class Layout, class... Args>
uint8_t* BuildAdminRequest(CCommTransactionContextManager* manager, int32_t type, int32_t slack,
                           const Layout& layout, Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    if (manager == nullptr || length < 0 || slack < 0 ||
        length > kMaxClientBodyLength - COMM_TRANSACTION_HEADER_SIZE - slack) {
        return nullptr;
    }
    const int32_t body_length = length + slack;
    uint8_t* request = manager->AllocateTransaction(COMM_TRANSACTION_HEADER_SIZE + body_length);
    if (request == nullptr) {
        return nullptr;
    }
    TransactionHeader(request)->type = type;
    uint8_t* body = TransactionBody(request);
    if (!WriteBody(body, body + body_length, layout, args...)) {
        manager->FreeBuffer(request);
        return nullptr;
    }
    return request;
}

// The body of a reply as [*body, *end); false when its length is negative.
inline bool GetAdminReplyBody(const uint8_t* reply, const uint8_t** body, const uint8_t** end) {
    if (reply == nullptr || TransactionHeader(reply)->body_length < 0) {
        return false;
    }
    *body = TransactionBody(reply);
    *end = *body + TransactionHeader(reply)->body_length;
    return true;
}

// Reads a whole reply body with the layout; false when it does not hold it.
template <class Layout, class... Args>
bool ReadAdminReply(const uint8_t* reply, const Layout& layout, Args&... args) {
    const uint8_t* body = nullptr;
    const uint8_t* end = nullptr;
    return GetAdminReplyBody(reply, &body, &end) && ReadBody(body, end, layout, args...) >= 0;
}

// Reads a list reply (an int32 count, then the entries) into new Records
// appended to list. Nothing is appended unless every entry is sound; a count
// of 0 or less is an empty list. keep(Record&) may refuse a record, which is
// then deleted. The number appended, or -1 for a malformed list.
template <class Record, class Layout, class Keep>
int32_t ReadAdminList(const uint8_t* reply, const Layout& layout, CBrixList& list, Keep keep) {
    const uint8_t* body = nullptr;
    const uint8_t* end = nullptr;
    int32_t count = 0;
    if (!GetAdminReplyBody(reply, &body, &end) || !ReadBodyInt32(body, end, 0, &count)) {
        return -1;
    }
    if (count <= 0) {
        return 0;
    }
    std::vector<Record*> read;
    const bool sound =
        ReadEntryList<Record>(body + kAdminListEntries, end, count, layout,
                              [&](Record* record) { read.push_back(record); }) == count;
    int32_t appended = 0;
    for (Record* record : read) {
        if (sound && keep(*record) && list.AddTail(record)) {
            ++appended;
        } else {
            delete record;
        }
    }
    return sound ? appended : -1;
}

template <class Record, class Layout>
int32_t ReadAdminList(const uint8_t* reply, const Layout& layout, CBrixList& list) {
    return ReadAdminList<Record>(reply, layout, list, [](Record&) { return true; });
}
