#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// The bytes of one connection that the network has not taken yet, oldest
// first, with the bound that keeps a peer which does not read from holding
// the server's memory: at most `max_bytes` and `max_count` transactions wait.
// A transaction larger than the byte bound alone is still taken while nothing
// else waits, so one big reply always goes out, and what waits behind it is
// bounded as if it were not there.
class CCommOutgoingQueue {
public:
    static constexpr int64_t kDefaultMaxBytes = 16 * 1024 * 1024;
    static constexpr int32_t kDefaultMaxCount = 1024;

    void SetLimits(int64_t max_bytes, int32_t max_count) {
        max_bytes_ = max_bytes;
        max_count_ = max_count;
    }

    bool IsEmpty() const { return transactions_.empty(); }
    int64_t GetQueuedBytes() const { return queued_bytes_; }
    int32_t GetQueuedCount() const { return static_cast<int32_t>(transactions_.size()); }

    // Copies the bytes in; false, nothing taken, when that would pass the
    // bound. A transaction that passes a hold goes out while the others
    // wait, once those queued before it have gone.
    // `whole` is the transaction's length where the network took its first
    // bytes already.
    bool Append(const uint8_t* data, int64_t length, bool passes_hold = false, int64_t whole = 0);
    // Part of the oldest transaction went out: the peer waits for the rest.
    bool IsFrontStarted() const { return front_sent_ > 0; }
    bool FrontPassesHold() const {
        return !transactions_.empty() && transactions_.front().passes_hold;
    }
    // The unsent bytes of the oldest transaction.
    const uint8_t* FrontData() const;
    int64_t FrontLength() const;
    // The network took n bytes of the oldest transaction.
    void Consume(int64_t n);
    void Clear();

private:
    struct Transaction {
        std::vector<uint8_t> bytes;
        bool passes_hold;
        // The transaction's length, with what went out before it was queued.
        int64_t whole;
    };
    std::deque<Transaction> transactions_;
    // Bytes of the oldest transaction already sent.
    int64_t front_sent_ = 0;
    int64_t queued_bytes_ = 0;
    int64_t max_bytes_ = kDefaultMaxBytes;
    int32_t max_count_ = kDefaultMaxCount;
};
