#include "foundation/sync/brix_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// TryLock from a fresh thread: whether anyone but the caller holds the lock.
bool OtherThreadCanTake(CBrixLock& lock) {
    bool taken = false;
    std::thread other([&] {
        taken = lock.TryLock();
        if (taken) {
            lock.Unlock();
        }
    });
    other.join();
    return taken;
}

TEST(BrixLock, OwnerMustUnlockAsOftenAsItLocked) {
    CBrixLock lock;
    EXPECT_FALSE(lock.IsLocked());
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.TryLock());  // the owner's TryLock raises the count too
    for (int remaining = 2; remaining >= 1; --remaining) {
        lock.Unlock();
        EXPECT_TRUE(lock.IsLocked()) << remaining;
        EXPECT_FALSE(OtherThreadCanTake(lock)) << remaining;
    }
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(OtherThreadCanTake(lock));
}

TEST(BrixLock, UnlockByANonOwnerOrOfAFreeLockChangesNothing) {
    CBrixLock lock;
    lock.Unlock();  // free: must not drive the count below zero
    lock.Lock();
    std::thread intruder([&] {
        lock.Unlock();
        lock.Unlock();
    });
    intruder.join();
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(OtherThreadCanTake(lock));
    lock.Unlock();  // one unlock balances the one lock
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(OtherThreadCanTake(lock));
}

TEST(BrixLock, AWaiterGetsTheLockWhenTheOwnerReleasesIt) {
    CBrixLock lock;
    lock.Lock();
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    // The waiter cannot get in while we own the lock, however long it tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(lock.IsLocked());
}

TEST(BrixLock, ExcludesOtherThreadsUnderContention) {
    CBrixLock lock;
    long counter = 0;  // deliberately unsynchronised apart from the lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock.Lock();
                lock.Lock();  // nested, as callers re-enter through helpers
                long seen = counter;
                counter = seen + 1;
                lock.Unlock();
                lock.Unlock();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 8 * 20000);
    EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
