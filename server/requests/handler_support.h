#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_request_layouts.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// What every request handler shares: reading the request's body through the
// layouts its senders write with, and building replies of the exact length.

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
    bool I32(int64_t offset, int32_t* value) const {
        return ReadBodyInt32(body_, end_, offset, value);
    }
    bool I64(int64_t offset, int64_t* value) const {
        return ReadBodyInt64(body_, end_, offset, value);
    }
    bool U8(int64_t offset, uint8_t* value) const {
        if (body_ == nullptr || offset < 0 || offset >= end_ - body_) {
            return false;
        }
        *value = body_[offset];
        return true;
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

    void I32(int64_t offset, int32_t value) { Put(offset, &value, 4); }
    void I64(int64_t offset, int64_t value) { Put(offset, &value, 8); }
    void U8(int64_t offset, uint8_t value) { Put(offset, &value, 1); }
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
    void Put(int64_t offset, const void* value, int64_t size) {
        if (!Fits(offset, size)) {
            ok_ = false;
            return;
        }
        std::memcpy(body_ + offset, value, static_cast<size_t>(size));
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

// A reply of one int32: a status or a count.
inline bool SendInt32Reply(CCommTransactionContext* context, int32_t type, int32_t value) {
    CServerReply reply(context, type, 4);
    reply.I32(0, value);
    return reply.Send();
}

// A reply of an int32 status and the 64-bit id it speaks of.
inline bool SendInt32AndIdReply(CCommTransactionContext* context, int32_t type, int32_t status,
                                int64_t id) {
    return SendLayoutReply(context, type, kStatusIdReply, status, id);
}

// True when the context carries a request of the given type: every handler's
// first test.
inline bool IsRequestOfType(const CCommTransactionContext* context, int32_t type) {
    return context != nullptr && context->GetRequest() != nullptr &&
           context->GetRequestLength() >= COMM_TRANSACTION_HEADER_SIZE &&
           context->GetTransactionType() == type;
}
