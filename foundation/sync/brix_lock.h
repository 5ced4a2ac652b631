#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The re-entrant lock that guards shared state. Ownership belongs to a thread:
// the owner may lock again and must unlock as often; only its unlocks count, so
// an unlock by any other thread, or of a free lock, changes nothing. Waiting has
// no time-out.
class CBrixLock {
public:
    CBrixLock() = default;
    CBrixLock(const CBrixLock&) = delete;
    CBrixLock& operator=(const CBrixLock&) = delete;

    // Blocks until the calling thread owns the lock.
    void Lock();
    // Takes the lock when it is free or already the caller's; false at once
    // when another thread owns it.
    bool TryLock();
    void Unlock();
    bool IsLocked() const;
    // Nothing to give back: the lock's resources end with the object. Kept so
    // that owners that close their lock explicitly need not care.
    void Close() {}

    // So that std::lock_guard and std::unique_lock can hold it.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    // Guards the fields below; held only for a few instructions, never while
    // the lock is owned.
    mutable std::mutex inner_;
    // Notified when the lock is released.
    std::condition_variable released_;
    bool locked_ = false;
    std::thread::id owner_;
    int32_t count_ = 0;
};
