#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "admin_protocol/admin_layout_fields.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/brix_list.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// What every request handler shares, the router's and the dispatcher's
// alike: reading the request's body through the layouts its senders write
// with, and building replies of the exact length.

// The body of a request, from the end of its header to the end of the
// transaction. Every read is bounded by it.
class CServerRequestBody {
public:
    explicit CServerRequestBody(const CCommTransactionContext* context) {
        const uint8_t* request = context != nullptr ? context->GetRequest() : nullptr;
        const int32_t length = context != nullptr ? context->GetRequestLength() : 0;
        if (request != nullptr && length >= COMM_TRANSACTION_HEADER_SIZE) {
            body_ = request + COMM_TRANSACTION_HEADER_SIZE;
            end_ = request + length;
        }
    }

    // Reads the body (or from offset on) as a layout describes it.
    template <class Layout, class... Args>
    bool Read(const Layout& layout, Args&... args) const {
        return ReadBody(body_, end_, layout, args...) >= 0;
    }
    template <class Layout, class... Args>
    bool ReadAt(int64_t offset, const Layout& layout, Args&... args) const {
        return body_ != nullptr && offset >= 0 && offset <= end_ - body_ &&
               ReadBody(body_ + offset, end_, layout, args...) >= 0;
    }
    // count int64 values from offset; false when negative or past the end.
    bool Ids(int64_t offset, int32_t count, std::vector<int64_t>* ids) const {
        ids->clear();
        if (body_ == nullptr || count < 0 || offset < 0 || offset > end_ - body_ ||
            count > (end_ - body_ - offset) / 8) {
            return false;
        }
        ids->resize(static_cast<size_t>(count));
        std::memcpy(ids->data(), body_ + offset, static_cast<size_t>(count) * 8);
        return true;
    }
    // count entries from offset, each into a new Record; all or nothing.
    template <class Record, class Layout>
    bool Entries(int64_t offset, int32_t count, const Layout& layout,
                 std::vector<std::unique_ptr<Record>>* records) const {
        records->clear();
        if (body_ == nullptr || offset < 0 || offset > end_ - body_ || count < 0) {
            return false;
        }
        const int32_t read = ReadEntryList<Record>(body_ + offset, end_, count, layout,
                                                   [&](Record* r) { records->emplace_back(r); });
        if (read != count) {
            records->clear();
            return false;
        }
        return true;
    }

    const uint8_t* body() const { return body_; }
    const uint8_t* end() const { return end_; }
    int64_t size() const { return end_ - body_; }

private:
    const uint8_t* body_ = nullptr;
    const uint8_t* end_ = nullptr;
};

// A reply of its own type with a body of a known length, zero-filled, sent
// through the request's context. Nothing is sent when it could not be had.
class CServerReply {
public:
    CServerReply(CCommTransactionContext* context, int32_t type, int64_t body_length)
        : context_(context) {
        if (context == nullptr || context->GetManager() == nullptr ||
            context->GetRequest() == nullptr || body_length < 0 ||
            body_length > kMaxClientBodyLength - COMM_TRANSACTION_HEADER_SIZE) {
            return;
        }
        const auto total = static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body_length);
        reply_ = context->GetManager()->AllocateReply(total, context->GetRequest());
        if (reply_ == nullptr) {
            return;
        }
        TransactionHeader(reply_)->type = type;
        body_ = TransactionBody(reply_);
        end_ = body_ + body_length;
        std::memset(body_, 0, static_cast<size_t>(body_length));
    }
    ~CServerReply() {
        if (reply_ != nullptr) {
            context_->GetManager()->FreeBuffer(reply_);
        }
    }
    CServerReply(const CServerReply&) = delete;
    CServerReply& operator=(const CServerReply&) = delete;

    bool Ok() const { return reply_ != nullptr && ok_; }
    uint8_t* body() { return body_; }
    const uint8_t* end() const { return end_; }

    // Writes with a layout at offset; returns the bytes it took (0 on a
    // fault, which also fails the reply).
    template <class Layout, class... Args>
    int32_t WriteAt(int64_t offset, const Layout& layout, Args&... args) {
        const int32_t length = MeasureBody(layout, args...);
        if (!Fits(offset, length) || !WriteBody(body_ + offset, end_, layout, args...)) {
            ok_ = false;
            return 0;
        }
        return length;
    }
    // Sends the reply; false, with nothing sent, after any fault.
    bool Send() {
        if (!Ok()) {
            return false;
        }
        uint8_t* reply = reply_;
        reply_ = nullptr;
        return context_->SendReply(reply);
    }

private:
    bool Fits(int64_t offset, int64_t size) const {
        return body_ != nullptr && offset >= 0 && size >= 0 && offset <= end_ - body_ &&
               size <= (end_ - body_) - offset;
    }

    CCommTransactionContext* context_;
    uint8_t* reply_ = nullptr;
    uint8_t* body_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool ok_ = true;
};

// A reply whose whole body one layout describes.
template <class Layout, class... Args>
bool SendLayoutReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                     Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, type, length);
    reply.WriteAt(0, layout, args...);
    return reply.Send();
}

// Reads the whole request body with the layout; false when the body does not
// hold it.
template <class Layout, class... Args>
bool ReadRequestBody(const CCommTransactionContext* context, const Layout& layout, Args&... args) {
    return CServerRequestBody(context).Read(layout, args...);
}

// The administrator's list reply: an int32 count and the records of list,
// written by the administrator layouts' own list writer. False, with nothing
// sent, when it does not fit a reply or no reply buffer could be had.
template <class Record, class Layout>
bool SendAdminListReply(CCommTransactionContext* context, int32_t type, const Layout& layout,
                        CBrixList& list) {
    const int64_t length = MeasureAdminListBody<Record>(layout, list);
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, type, length);
    if (!reply.Ok() || !WriteAdminListBody<Record>(reply.body(), reply.end(), layout, list)) {
        return false;
    }
    return reply.Send();
}

// A reply of one int32: a status or a count.
inline bool SendInt32Reply(CCommTransactionContext* context, int32_t type, int32_t value) {
    return SendLayoutReply(context, type, kStatusReply, value);
}

// A reply of an int32 status and the 64-bit id it speaks of.
inline bool SendInt32AndIdReply(CCommTransactionContext* context, int32_t type, int32_t status,
                                int64_t id) {
    return SendLayoutReply(context, type, kStatusReply, status, id);
}

// How a request is answered that its sender may not make (a user acting for
// another, or a request of the other program): with the request's own reply
// type carrying that reply's "not allowed" status, so the sender reads a
// refusal where it expects its answer. Replies without a status field are
// sent with an empty body, which their readers take as a failure; requests
// answered by the generic boolean get its 0. send, when set, writes the
// reply itself (log-on replies carry more than a status).
struct CRequestRefusal {
    int32_t reply_type = COMM_TRANSACTION_7_BOOL_RESULT;
    int32_t body_length = 0;
    int32_t status_offset = 0;
    int32_t status = 0;
    bool (*send)(CCommTransactionContext* context) = nullptr;
};

// The generic boolean 0.
constexpr CRequestRefusal RefuseWithBoolean() {
    return {};
}
// An int32 status at status_offset of a body of body_length zero bytes.
constexpr CRequestRefusal RefuseWithStatus(int32_t reply_type, int32_t status,
                                           int32_t body_length = 4, int32_t status_offset = 0) {
    return {reply_type, body_length, status_offset, status, nullptr};
}
// A reply without a status field: its type with an empty body.
constexpr CRequestRefusal RefuseWithEmptyReply(int32_t reply_type) {
    return {reply_type, 0, 0, 0, nullptr};
}

// A reply that send writes itself.
constexpr CRequestRefusal RefuseWith(bool (*send)(CCommTransactionContext* context)) {
    return {COMM_TRANSACTION_7_BOOL_RESULT, 0, 0, 0, send};
}

inline bool SendRefusal(CCommTransactionContext* context, const CRequestRefusal& refusal) {
    if (refusal.send != nullptr) {
        return refusal.send(context);
    }
    if (refusal.reply_type == COMM_TRANSACTION_7_BOOL_RESULT) {
        return context->ReplyBool(0);
    }
    CServerReply reply(context, refusal.reply_type, refusal.body_length);
    if (refusal.body_length >= refusal.status_offset + 4) {
        int32_t status = refusal.status;
        reply.WriteAt(refusal.status_offset, kStatusReply, status);
    }
    return reply.Send();
}

// True when the context carries a request of the given type: every handler's
// first test.
inline bool IsRequestOfType(const CCommTransactionContext* context, int32_t type) {
    return context != nullptr && context->GetRequest() != nullptr &&
           context->GetRequestLength() >= COMM_TRANSACTION_HEADER_SIZE &&
           context->GetTransactionType() == type;
}
