#include "foundation/sync/brix_lock.h"

void CBrixLock::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(inner_);
    if (locked_ && owner_ == self) {
        ++count_;
        return;
    }
    released_.wait(guard, [this] { return !locked_; });
    locked_ = true;
    owner_ = self;
    count_ = 1;
}

bool CBrixLock::TryLock() {
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(inner_);
    if (locked_) {
        if (owner_ != self) {
            return false;
        }
        ++count_;
        return true;
    }
    locked_ = true;
    owner_ = self;
    count_ = 1;
    return true;
}

void CBrixLock::Unlock() {
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> guard(inner_);
        if (!locked_ || owner_ != self || count_ <= 0) {
            return;
        }
        if (--count_ > 0) {
            return;
        }
        locked_ = false;
        owner_ = std::thread::id();
    }
    // Every waiter re-checks the flag, so waking one suffices: if another
    // thread takes the lock first, the next release wakes the next waiter.
    released_.notify_one();
}

bool CBrixLock::IsLocked() const {
    std::lock_guard<std::mutex> guard(inner_);
    return locked_;
}
