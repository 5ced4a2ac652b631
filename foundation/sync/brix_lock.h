#pragma once

#include <condition_variable>
#include <cstdint>
#include <thread>

#include "foundation/sync/lock_hold.h"  // its holder, for every user
#include "foundation/sync/plain_mutex.h"
#include "foundation/sync/thread_annotations.h"

// The re-entrant lock that guards shared state. Ownership belongs to a thread:
// the owner may lock again and must unlock as often; only its unlocks count, so
// an unlock by any other thread, or of a free lock, changes nothing. Waiting has
// no time-out.
class CAPABILITY("mutex") CBrixLock {
public:
    CBrixLock() = default;
    CBrixLock(const CBrixLock&) = delete;
    CBrixLock& operator=(const CBrixLock&) = delete;

    // Blocks until the calling thread owns the lock.
    void Lock() ACQUIRE();
    // Takes the lock when it is free or already the caller's; false at once
    // when another thread owns it.
    bool TryLock() TRY_ACQUIRE(true);
    void Unlock() RELEASE();
    bool IsLocked() const;
    // Nothing to give back: the lock's resources end with the object. Kept so
    // that owners that close their lock explicitly need not care.
    void Close() {}

    // So that CLockHold (and std::unique_lock) can hold it.
    void lock() ACQUIRE() { Lock(); }
    bool try_lock() TRY_ACQUIRE(true) { return TryLock(); }
    void unlock() RELEASE() { Unlock(); }

private:
    // Guards the fields below; held only for a few instructions, never while
    // the lock is owned.
    mutable CPlainMutex inner_;
    // Notified when the lock is released.
    std::condition_variable released_;
    bool locked_ GUARDED_BY(inner_) = false;
    std::thread::id owner_ GUARDED_BY(inner_);
    int32_t count_ GUARDED_BY(inner_) = 0;
};
