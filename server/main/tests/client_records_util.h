#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "client_protocol/client_interface.h"
#include "foundation/brix_list.h"
#include "foundation/brix_optimized_map.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// Helpers of the end-to-end handler tests: containers that own the client
// records a request fills in, and requests no program of ours sends (or
// sends with other contents), written by hand.

// A map of client records by id, deleted with it.
template <class Record>
class OwnedClientMap {
public:
    OwnedClientMap() = default;
    ~OwnedClientMap() { Clear(); }
    OwnedClientMap(const OwnedClientMap&) = delete;
    OwnedClientMap& operator=(const OwnedClientMap&) = delete;

    CBrixOptimizedMap& map() { return map_; }
    Record* Find(int64_t id) const { return static_cast<Record*>(map_.Lookup(id)); }
    int32_t Count() const { return map_.GetCount(); }
    void Clear() {
        for (void* v = map_.GetFirst(); v != nullptr; v = map_.GetNext()) {
            delete static_cast<Record*>(v);
        }
        map_.RemoveAll();
    }

private:
    CBrixOptimizedMap map_;
};

// A list of client records, deleted with it.
template <class Record>
class OwnedClientList {
public:
    OwnedClientList() = default;
    ~OwnedClientList() { Clear(); }
    OwnedClientList(const OwnedClientList&) = delete;
    OwnedClientList& operator=(const OwnedClientList&) = delete;

    CBrixList& list() { return list_; }
    int32_t Count() const { return list_.GetCount(); }
    Record& At(int32_t i) { return *static_cast<Record*>(list_.GetAt(i)); }
    void Clear() {
        while (list_.GetCount() > 0) {
            delete static_cast<Record*>(list_.RemoveHead());
        }
    }

private:
    CBrixList list_;
};

// A reply as it came: its type and its body.
struct RawClientReply {
    int32_t type = -1;
    std::vector<uint8_t> body;

    int32_t I32(size_t offset) const {
        int32_t value = 0;
        if (offset + 4 <= body.size()) {
            std::memcpy(&value, body.data() + offset, 4);
        }
        return value;
    }
    int64_t I64(size_t offset) const {
        int64_t value = 0;
        if (offset + 8 <= body.size()) {
            std::memcpy(&value, body.data() + offset, 8);
        }
        return value;
    }
};

// A body of 64-bit values, one behind the other.
inline std::vector<uint8_t> IdsBody(std::initializer_list<int64_t> ids) {
    std::vector<uint8_t> body(ids.size() * 8);
    size_t at = 0;
    for (int64_t id : ids) {
        std::memcpy(body.data() + at, &id, 8);
        at += 8;
    }
    return body;
}

// Sends a request of the type with the body for the client's logged-on user
// and waits for the reply; type -1 when none came.
inline RawClientReply SendRawRequest(CClientInterface& client, int32_t type,
                               const std::vector<uint8_t>& body) {
    RawClientReply result;
    uint8_t* request = client.GetContextManager()->AllocateRequest(
        static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body.size()),
        client.GetLoggedInUserID(), -1);
    if (request == nullptr) {
        return result;
    }
    TransactionHeader(request)->type = type;
    if (!body.empty()) {
        std::memcpy(request + COMM_TRANSACTION_HEADER_SIZE, body.data(), body.size());
    }
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = client.SendAndWait(request, &context);
    if (reply != nullptr) {
        const CCommTransactionHeader* header = TransactionHeader(reply);
        result.type = header->type;
        const uint8_t* start = TransactionBody(reply);
        result.body.assign(start, start + header->body_length);
    }
    if (context != nullptr) {
        client.ReleaseReply(context);
    }
    return result;
}
