#pragma once

#include <condition_variable>
#include <mutex>

#include "foundation/sync/thread_annotations.h"

// A plain (not re-entrant) mutex that the thread-safety checker knows as a
// lock: std::mutex of the standard library the build uses is not annotated,
// so members it guards could not say so. Held for a few instructions, never
// across a call that may block for long.
class CAPABILITY("mutex") CPlainMutex {
public:
    CPlainMutex() = default;
    CPlainMutex(const CPlainMutex&) = delete;
    CPlainMutex& operator=(const CPlainMutex&) = delete;

    void lock() ACQUIRE() { mutex_.lock(); }
    bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

    // Waits on the condition with this mutex held, as
    // std::condition_variable::wait does: released while waiting, held again
    // when it returns.
    template <typename Predicate>
    void Wait(std::condition_variable& condition, Predicate ready) REQUIRES(this) {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        condition.wait(held, ready);
        held.release();
    }

private:
    std::mutex mutex_;
};
