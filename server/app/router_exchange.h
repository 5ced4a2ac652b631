#pragma once

#include <cstdint>

#include "admin/protocol/admin_layout_fields.h"
#include "client_protocol/client_body_cursor.h"
#include "foundation/text/brix_list.h"
#include "transport/comm_transaction_endpoint.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// Reading a request's body and answering it through the layouts the senders
// use, so that the server reads exactly what they write. Every read is
// bounded by the body the request carries.

// The request body as [*body, *end); false without a request or with a
// negative length.
inline bool GetRequestBody(CCommTransactionContext* context, const uint8_t** body,
                           const uint8_t** end) {
    const uint8_t* request = context != nullptr ? context->GetRequest() : nullptr;
    if (request == nullptr || TransactionHeader(request)->body_length < 0) {
        return false;
    }
    *body = TransactionBody(request);
    *end = *body + TransactionHeader(request)->body_length;
    return true;
}

// Reads the whole request body with the layout; false when the body does not
// hold it.
template <class Layout, class... Args>
bool ReadRequestBody(CCommTransactionContext* context, const Layout& layout, Args&... args) {
    const uint8_t* body = nullptr;
    const uint8_t* end = nullptr;
    return GetRequestBody(context, &body, &end) && ReadBody(body, end, layout, args...) >= 0;
}

// A zero-filled reply of type to the context's request with room for
// body_length bytes; null when it cannot be had.
inline uint8_t* NewReply(CCommTransactionContext* context, int32_t type, int64_t body_length) {
    CCommTransactionContextManager* manager = context != nullptr ? context->GetManager() : nullptr;
    if (manager == nullptr || context->GetRequest() == nullptr || body_length < 0 ||
        body_length > INT32_MAX - COMM_TRANSACTION_HEADER_SIZE) {
        return nullptr;
    }
    uint8_t* reply = manager->AllocateReply(
        static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body_length), context->GetRequest());
    if (reply != nullptr) {
        TransactionHeader(reply)->type = type;
    }
    return reply;
}

// Sends reply as the answer of context; a reply that is not sent is the
// context's to free, as it holds it from the call on.
inline bool SendReply(CCommTransactionContext* context, uint8_t* reply) {
    return reply != nullptr && SendTransactionAnswer(context, reply);
}

// Answers with a reply of type whose body the layout describes.
template <class Layout, class... Args>
bool SendLayoutReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                     Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    if (length < 0) {
        return false;
    }
    uint8_t* reply = NewReply(context, type, length);
    if (reply == nullptr) {
        return false;
    }
    uint8_t* body = TransactionBody(reply);
    if (!WriteBody(body, body + length, layout, args...)) {
        context->GetManager()->FreeBuffer(reply);
        return false;
    }
    return SendReply(context, reply);
}

// Answers with a list reply of type: the count, then one entry per Record
// of list laid out by the entry layout.
template <class Record, class Layout>
bool SendListReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                   CBrixList& list) {
    const int64_t length = MeasureAdminListBody<Record>(layout, list);
    if (length < 0) {
        return false;
    }
    uint8_t* reply = NewReply(context, type, length);
    if (reply == nullptr) {
        return false;
    }
    uint8_t* body = TransactionBody(reply);
    if (!WriteAdminListBody<Record>(body, body + length, layout, list)) {
        context->GetManager()->FreeBuffer(reply);
        return false;
    }
    return SendReply(context, reply);
}

// Deletes the Records of list and empties it.
template <class Record>
void DeleteListRecords(CBrixList& list) {
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        delete static_cast<Record*>(e->value);
    }
    list.RemoveAll();
}
