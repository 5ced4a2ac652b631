#pragma once

#include <atomic>
#include <cstdint>

// What the requests a connection received and has not answered yet hold:
// their number and their bytes. The connection and each context charged to
// it share the budget, so that a request answered or let go after its
// connection is gone still gives back what it took.
class CCommRequestBudget {
public:
    void Take(int64_t bytes) {
        ++count_;
        bytes_ += bytes;
    }
    void Give(int64_t bytes) {
        --count_;
        bytes_ -= bytes;
    }
    int32_t GetCount() const { return count_; }
    int64_t GetBytes() const { return bytes_; }
    // At max_count requests, or past max_bytes in more than one (a single
    // big request is always taken): the connection takes no more until some
    // are answered. 0 turns a limit off.
    bool IsFull(int32_t max_count, int64_t max_bytes) const {
        const int32_t count = count_;
        return (max_count > 0 && count >= max_count) ||
               (max_bytes > 0 && bytes_ > max_bytes && count > 1);
    }

private:
    std::atomic<int32_t> count_{0};
    std::atomic<int64_t> bytes_{0};
};
