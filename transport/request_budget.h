#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/sync/lock_hold.h"
#include "foundation/sync/plain_mutex.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/time/steady_time.h"
#include "transport/server_bounds.h"

// What the requests a connection received and has not answered yet hold:
// their number and their bytes, which also count in the server's bounds
// when it has them. The connection and each context charged to it share
// the budget, so that a request answered or let go after its connection is
// gone still gives back what it took.
class CCommRequestBudget {
public:
    // Before the first request is taken.
    void SetServerBounds(std::shared_ptr<CCommServerBounds> bounds) {
        CLockHold hold(lock_);
        bounds_ = std::move(bounds);
    }
    // The connection ended: what its requests still hold is answered to
    // nobody and no longer counts in the server's bounds.
    void LeaveServerBounds() {
        CLockHold hold(lock_);
        if (bounds_ != nullptr) {
            bounds_->AddHeld(-bytes_);
            bounds_.reset();
        }
    }

    void Take(int64_t bytes) {
        CLockHold hold(lock_);
        ++count_;
        bytes_ += bytes;
        if (bounds_ != nullptr) {
            bounds_->AddHeld(bytes);
        }
    }
    void Give(int64_t bytes) {
        CLockHold hold(lock_);
        --count_;
        bytes_ -= bytes;
        if (bounds_ != nullptr) {
            bounds_->AddHeld(-bytes);
        }
        last_given_ = SteadyMilliseconds();
    }
    int32_t GetCount() const { return count_; }
    int64_t GetBytes() const { return bytes_; }
    // The bytes that count in the server's bounds.
    int64_t GetCountedBytes() {
        CLockHold hold(lock_);
        return bounds_ != nullptr ? bytes_.load() : 0;
    }
    // When a request last gave back what it took (steady milliseconds); 0
    // before the first.
    int64_t GetLastGiven() const { return last_given_; }
    // At max_count requests, or past max_bytes in more than one (a single
    // big request is always taken): the connection takes no more until some
    // are answered. 0 turns a limit off.
    bool IsFull(int32_t max_count, int64_t max_bytes) const {
        const int32_t count = count_;
        return (max_count > 0 && count >= max_count) ||
               (max_bytes > 0 && bytes_ > max_bytes && count > 1);
    }

private:
    // Changed under lock_, so that the server's bounds see every change
    // once; read without it.
    std::atomic<int32_t> count_{0};
    std::atomic<int64_t> bytes_{0};
    std::atomic<int64_t> last_given_{0};
    // Guards bounds_.
    CPlainMutex lock_;
    std::shared_ptr<CCommServerBounds> bounds_ GUARDED_BY(lock_);
};
