#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_request_layouts.h"
#include "transport/transaction_header.h"

// A reply being read by a sender: the bounds of its body, and its context,
// which goes back to the connection when the reader ends.
class CClientReply {
public:
    explicit CClientReply(CClientInterface* owner) : owner_(owner) {}
    ~CClientReply() { Release(); }
    CClientReply(const CClientReply&) = delete;
    CClientReply& operator=(const CClientReply&) = delete;

    void Hold(CCommTransactionContext* context, const uint8_t* reply);
    void Release();

    // Reads the body (or from offset on) as a layout describes it.
    template <class Layout, class... Args>
    bool Read(const Layout& layout, Args&... args) const {
        return ReadBody(body_, end_, layout, args...) >= 0;
    }
    template <class Layout, class... Args>
    bool ReadAt(int64_t offset, const Layout& layout, Args&... args) const {
        return offset >= 0 && offset <= end_ - body_ &&
               ReadBody(body_ + offset, end_, layout, args...) >= 0;
    }
    // count int64 values from offset; false when negative or past the end.
    bool Ids(int64_t offset, int32_t count, std::vector<int64_t>* ids) const;

    // count entries from offset, each into a new Record; all or nothing: a
    // malformed entry or count leaves records empty and gives false.
    template <class Record, class Layout>
    bool Entries(int64_t offset, int32_t count, const Layout& layout,
                 std::vector<std::unique_ptr<Record>>* records) const {
        records->clear();
        if (offset < 0 || offset > end_ - body_ || count < 0) {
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

    // The count a kCountHead gives and the entries after it.
    template <class Record, class Layout>
    bool CountedList(const Layout& layout, std::vector<std::unique_ptr<Record>>* records) const {
        int32_t count = 0;
        return Read(kCountHead, count) && Entries<Record>(kCountHead.kSize, count, layout, records);
    }

    // A status (kStatusCountHead) with the entries after it, which follow
    // only when it is 0. Returns the status, or unreadable when the reply
    // does not hold what it says.
    template <class Record, class Layout>
    int32_t StatusList(const Layout& layout, std::vector<std::unique_ptr<Record>>* records,
                       int32_t unreadable) const {
        return StatusThen(unreadable, [&](int32_t count) {
            return Entries<Record>(kStatusCountHead.kSize, count, layout, records);
        });
    }
    // The same for a list of 64-bit ids.
    int32_t StatusIds(std::vector<int64_t>* ids, int32_t unreadable) const {
        return StatusThen(unreadable,
                          [&](int32_t count) { return Ids(kStatusCountHead.kSize, count, ids); });
    }

    const uint8_t* body() const { return body_; }
    const uint8_t* end() const { return end_; }
    int64_t size() const { return end_ - body_; }

private:
    // The status of a kStatusCountHead; when it is 0, read_list(count) reads
    // what follows the head.
    template <class ReadList>
    int32_t StatusThen(int32_t unreadable, ReadList read_list) const {
        int32_t status = 0;
        int32_t count = 0;
        if (!Read(kStatusReply, status)) {
            return unreadable;
        }
        if (status != 0) {
            return status;
        }
        return Read(kStatusCountHead, status, count) && read_list(count) ? status : unreadable;
    }

    CClientInterface* owner_;
    CCommTransactionContext* context_ = nullptr;
    const uint8_t* body_ = nullptr;
    const uint8_t* end_ = nullptr;
};

// Hands records to a caller's map under their ids; with skip_present, an id
// the map already holds keeps its record and the new one is deleted.
template <class Record>
int32_t PutIntoMap(std::vector<std::unique_ptr<Record>>& records, CBrixOptimizedMap& map,
                   bool skip_present) {
    int32_t stored = 0;
    for (auto& record : records) {
        if (skip_present && map.Lookup(record->ID) != nullptr) {
            continue;
        }
        if (map.SetAtPointer(record->ID, record.get())) {
            record.release();
            ++stored;
        }
    }
    records.clear();
    return stored;
}

template <class Record>
int32_t AppendToList(std::vector<std::unique_ptr<Record>>& records, CBrixList& list) {
    int32_t stored = 0;
    for (auto& record : records) {
        if (list.AddTail(record.get())) {
            record.release();
            ++stored;
        }
    }
    records.clear();
    return stored;
}

template <class Layout, class... Args>
uint8_t* CClientInterface::BuildRequest(int32_t type, const Layout& layout, Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    if (length < 0) {
        return nullptr;
    }
    uint8_t* request = NewRequest(type, length);
    if (request == nullptr) {
        return nullptr;
    }
    uint8_t* body = request + COMM_TRANSACTION_HEADER_SIZE;
    if (!WriteBody(body, body + length, layout, args...)) {
        context_manager_.FreeBuffer(request);
        return nullptr;
    }
    return request;
}

template <class... Ids>
uint8_t* CClientInterface::IdsRequest(int32_t type, Ids... ids) {
    static_assert((std::is_same_v<Ids, int64_t> && ...), "requests carry 64-bit ids");
    return BuildRequest(type, kInt64Body, ids...);
}

template <class Record, class Layout>
int32_t CClientInterface::ListExchange(uint8_t* request, int32_t expected_type,
                                       const Layout& layout, CBrixOptimizedMap& map) {
    CClientReply reply(this);
    std::vector<std::unique_ptr<Record>> records;
    if (!Exchange(request, expected_type, &reply) ||
        !reply.template CountedList<Record>(layout, &records)) {
        return -1;
    }
    return PutIntoMap(records, map, false);
}
