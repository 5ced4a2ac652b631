#include "foundation/sync/brix_lock.h"

#include "foundation/sync/lock_hold.h"

void CBrixLock::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    CLockHold guard(inner_);
    if (locked_ && owner_ == self) {
        ++count_;
        return;
    }
    // The predicate runs with inner_ held, which the checker cannot see
    // through the wait.
    inner_.Wait(released_, [this]() NO_THREAD_SAFETY_ANALYSIS { return !locked_; });
    locked_ = true;
    owner_ = self;
    count_ = 1;
}

bool CBrixLock::TryLock() {
    const std::thread::id self = std::this_thread::get_id();
    CLockHold guard(inner_);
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
        CLockHold guard(inner_);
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
    CLockHold guard(inner_);
    return locked_;
}
