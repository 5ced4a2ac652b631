#pragma once

#include "foundation/sync/thread_annotations.h"

// Tells CLockHold to take over a lock the caller already holds.
struct CAdoptLock {};
inline constexpr CAdoptLock kAdoptLock{};

// Holds a lock (CBrixLock, CPlainMutex) from construction to the end of the
// scope, like std::lock_guard, but known to the thread-safety checker, which
// std::lock_guard of the standard library the build uses is not:
//
//     CLockHold hold(lock_);
//
// A lock taken by a try-lock is handed over, so that it is given back on
// every path:
//
//     if (!lock_.TryLock()) { return; }
//     CLockHold hold(lock_, kAdoptLock);
template <typename Lock>
class SCOPED_CAPABILITY CLockHold {
public:
    explicit CLockHold(Lock& lock) ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
    CLockHold(Lock& lock, CAdoptLock) REQUIRES(lock) : lock_(lock) {}
    ~CLockHold() RELEASE() { lock_.unlock(); }
    CLockHold(const CLockHold&) = delete;
    CLockHold& operator=(const CLockHold&) = delete;

private:
    Lock& lock_;
};
