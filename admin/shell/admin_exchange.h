#pragma once

#include <cstdint>

#include "admin/shell/admin_interface.h"
#include "admin/shell/admin_request.h"

// The one way every administrator sender talks to the server: build the
// request from its layout (nothing is built while nobody is logged in), send,
// wait, and read the reply only when it is the request's own reply type.

template <class Layout, class... Args>
uint8_t* NewAdminRequest(CAdminInterface& admin, int32_t type, int32_t slack, const Layout& layout,
                         Args&... args) {
    if (!admin.IsLoggedIn()) {
        return nullptr;
    }
    return BuildAdminRequest(admin.GetTransactionContextManager(), type, slack, layout, args...);
}

// Sends request and hands its reply (of the request's type + 1) to
// read(const uint8_t* reply) -> bool. False without such a reply or when
// read refuses it; the reply is released in every case.
template <class Read>
bool ExchangeAdminRequest(CAdminInterface& admin, uint8_t* request, Read read) {
    if (request == nullptr) {
        return false;
    }
    const int32_t expected = TransactionHeader(request)->type + 1;
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = admin.SendAndWait(request, &context);
    if (reply == nullptr) {
        return false;
    }
    const bool result = TransactionHeader(reply)->type == expected && read(reply);
    admin.ReleaseReply(context);
    return result;
}

// A request acknowledged by the transport's boolean reply.
template <class Layout, class... Args>
bool AcknowledgedAdminRequest(CAdminInterface& admin, int32_t type, const Layout& layout,
                              Args&... args) {
    return admin.SendAndAck(NewAdminRequest(admin, type, 0, layout, args...));
}

// A request answered by its own reply, read whole with reply_layout.
template <class ReplyLayout, class... Args>
bool ReadAdminReplyOf(CAdminInterface& admin, uint8_t* request, const ReplyLayout& reply_layout,
                      Args&... args) {
    return ExchangeAdminRequest(admin, request, [&](const uint8_t* reply) {
        return ReadAdminReply(reply, reply_layout, args...);
    });
}

// A list request: new Records from its reply appended to list.
template <class Record, class Layout, class Keep>
bool ReadAdminListOf(CAdminInterface& admin, uint8_t* request, const Layout& entry_layout,
                     CBrixList& list, Keep keep, int32_t* appended = nullptr) {
    return ExchangeAdminRequest(admin, request, [&](const uint8_t* reply) {
        const int32_t count = ReadAdminList<Record>(reply, entry_layout, list, keep);
        if (appended != nullptr) {
            *appended = count;
        }
        return count >= 0;
    });
}

template <class Record, class Layout>
bool ReadAdminListOf(CAdminInterface& admin, uint8_t* request, const Layout& entry_layout,
                     CBrixList& list, int32_t* appended = nullptr) {
    return ReadAdminListOf<Record>(
        admin, request, entry_layout, list, [](Record&) { return true; }, appended);
}
