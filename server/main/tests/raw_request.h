#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_interface.h"
#include "transport/transaction_header.h"

// A request no program of the system sends, made by hand and sent over a
// client's own logged-on connection; the reply's type and body come back
// (type 0 when none came).
struct RawReply {
    int32_t type = 0;
    std::vector<uint8_t> body;

    int64_t I64(size_t at) const {
        int64_t v = 0;
        if (at + 8 <= body.size()) {
            std::memcpy(&v, body.data() + at, 8);
        }
        return v;
    }
    int32_t I32(size_t at) const {
        int32_t v = 0;
        if (at + 4 <= body.size()) {
            std::memcpy(&v, body.data() + at, 4);
        }
        return v;
    }
    uint8_t U8(size_t at) const { return at < body.size() ? body[at] : 0; }
};

inline RawReply SendRawBytes(CClientInterface& client, int32_t type,
                             const std::vector<uint8_t>& bytes) {
    RawReply out;
    const auto length = static_cast<int32_t>(bytes.size());
    uint8_t* request = client.GetContextManager()->AllocateRequest(
        COMM_TRANSACTION_HEADER_SIZE + length, client.GetLoggedInUserID(), -1);
    if (request == nullptr) {
        return out;
    }
    TransactionHeader(request)->type = type;
    if (length > 0) {
        std::memcpy(TransactionBody(request), bytes.data(), static_cast<size_t>(length));
    }
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = client.SendAndWait(request, &context);
    if (reply != nullptr) {
        out.type = TransactionHeader(reply)->type;
        const uint8_t* body = TransactionBody(reply);
        out.body.assign(body, body + TransactionHeader(reply)->body_length);
    }
    if (context != nullptr) {
        client.ReleaseReply(context);
    }
    return out;
}

// A body of 64-bit values one behind the other.
inline RawReply SendRawRequest(CClientInterface& client, int32_t type,
                               const std::vector<int64_t>& values) {
    std::vector<uint8_t> bytes(values.size() * 8);
    if (!values.empty()) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return SendRawBytes(client, type, bytes);
}

// A body written with the senders' own layout, to read a reply field the
// client library does not hand back.
template <class Layout, class... Args>
RawReply SendLayoutRequest(CClientInterface& client, int32_t type, const Layout& layout,
                           Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    std::vector<uint8_t> bytes(static_cast<size_t>(length < 0 ? 0 : length));
    if (length < 0 || !WriteBody(bytes.data(), bytes.data() + bytes.size(), layout, args...)) {
        return RawReply();
    }
    return SendRawBytes(client, type, bytes);
}
