#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <unordered_map>
#include <vector>

#include "foundation/sync/lock_hold.h"
#include "foundation/sync/plain_mutex.h"
#include "foundation/sync/thread_annotations.h"
#include "platform/io_poller.h"
#include "platform/wake_event.h"

class CCommIoThread;

// What an I/O thread calls for one watched descriptor. All calls for one
// handler come from one thread, one at a time; none may wait for the peer,
// so that one connection never holds up the others of its thread.
class CCommIoHandler {
public:
    virtual ~CCommIoHandler() = default;

    // The descriptor is ready; hangup: the peer closed or the connection
    // failed.
    virtual void OnIoReady(bool readable, bool writable, bool hangup) = 0;
    // Once every tick period while watched.
    virtual void OnIoTick() {}
    // Soon after CCommIoHandle::Wake.
    virtual void OnIoWake() {}
};

// One watched descriptor: the thread that watches it and the number it is
// known by there. A copy refers to the same watch; once stopped, every
// operation on it does nothing.
class CCommIoHandle {
public:
    CCommIoHandle() = default;
    CCommIoHandle(CCommIoThread* thread, uint64_t id) : thread_(thread), id_(id) {}

    bool IsEmpty() const { return thread_ == nullptr; }
    // Changes what the descriptor is watched for (PlatformPoller::Interest).
    bool SetInterest(uint32_t interest) const;
    void SetTickPeriod(int32_t milliseconds) const;
    // Has the handler's OnIoWake called soon on its thread.
    void Wake() const;
    // Stops watching. On return no call into the handler runs any more, and
    // none follows, unless the caller is the handler's own thread: there the
    // call under way completes, and none follows.
    void Stop() const;
    // The calling thread is the one that calls the handler.
    bool IsOwnThread() const;

private:
    CCommIoThread* thread_ = nullptr;
    uint64_t id_ = 0;
};

// A fixed set of threads that wait on many descriptors at once, so that a
// connection costs a registration rather than threads of its own. The set
// is started lazily, a thread at a time while every running one has work,
// up to one thread per core; each descriptor goes to the thread that watches
// the fewest. The handler of a descriptor decides what it does with its
// events on that thread: receive, frame and hand on a small request there,
// or wake a caller that waits for its reply.
class CCommIoThreads {
public:
    explicit CCommIoThreads(int max_threads);
    ~CCommIoThreads();
    CCommIoThreads(const CCommIoThreads&) = delete;
    CCommIoThreads& operator=(const CCommIoThreads&) = delete;

    // The process's set, sized by the cores. It lives as long as the process
    // (a process made by fork gets a set of its own).
    static CCommIoThreads& Shared();
    // True on any I/O thread of any set.
    static bool IsIoThread();

    // Watches fd for interest and calls handler for its events, and its
    // OnIoTick every tick_ms (none for 0 or less). An empty handle when the
    // descriptor cannot be watched.
    CCommIoHandle Watch(int fd, uint32_t interest, CCommIoHandler* handler, int32_t tick_ms);

    int GetMaxThreads() const { return max_threads_; }
    int GetThreadCount();
    // The descriptors watched by all threads together.
    int GetWatchedCount();

private:
    CCommIoThread* ChooseThread() REQUIRES(lock_);

    const int max_threads_;
    // Guards threads_.
    CPlainMutex lock_;
    std::vector<std::unique_ptr<CCommIoThread>> threads_ GUARDED_BY(lock_);
};

// One I/O thread: its poller, the handlers it calls, their tick times and
// the wakes asked of them. Reached through CCommIoHandle and CCommIoThreads.
class CCommIoThread {
public:
    CCommIoThread();
    ~CCommIoThread();
    CCommIoThread(const CCommIoThread&) = delete;
    CCommIoThread& operator=(const CCommIoThread&) = delete;

    bool IsValid() const { return poller_.IsValid() && wake_.IsValid(); }
    uint64_t Add(int fd, uint32_t interest, CCommIoHandler* handler, int32_t tick_ms);
    bool SetInterest(uint64_t id, uint32_t interest);
    void SetTickPeriod(uint64_t id, int32_t milliseconds);
    void Wake(uint64_t id);
    void Remove(uint64_t id);
    bool IsOwnThread() const { return std::this_thread::get_id() == thread_id_; }
    int GetWatchedCount();

private:
    struct Watched {
        int fd;
        CCommIoHandler* handler;
        int32_t tick_ms;
        int64_t next_tick;
    };
    // When a tick of a handler is due; stale entries (a removed handler, a
    // changed period) are skipped when they come up.
    struct DueTick {
        int64_t due;
        uint64_t id;
        bool operator>(const DueTick& other) const { return due > other.due; }
    };
    enum class Call { kReady, kTick, kWake };

    void Loop();
    // Calls the handler of id unless it was removed; lock_ is not held.
    void CallHandler(uint64_t id, Call call, const PlatformPoller::Event* event);
    // Milliseconds until the next tick is due.
    int NextWait(int64_t now) REQUIRES(lock_);
    // Calls the handlers of the ready descriptors among count events.
    void CallReady(const PlatformPoller::Event* events, int count);
    // Calls the handlers of every descriptor ready now, without waiting.
    void HearWhatIsReady(PlatformPoller::Event* events);
    // Calls the handlers whose tick is due, after HearWhatIsReady; events
    // is the thread's batch to use for it.
    void RunDueTicks(int64_t now, PlatformPoller::Event* events);

    PlatformPoller poller_;
    PlatformWakeEvent wake_;
    // Guards watched_, ticks_, wakes_, running_, running_loop_ and stopping_,
    // and the poller's watch list with them.
    CPlainMutex lock_;
    // Signalled when a handler's call ends.
    std::condition_variable call_ended_;
    // Signalled when the thread has started its loop.
    std::condition_variable started_;
    bool running_loop_ GUARDED_BY(lock_) = false;
    std::unordered_map<uint64_t, Watched> watched_ GUARDED_BY(lock_);
    std::priority_queue<DueTick, std::vector<DueTick>, std::greater<DueTick>> ticks_
        GUARDED_BY(lock_);
    std::vector<uint64_t> wakes_ GUARDED_BY(lock_);
    // The ticks due and the wakes asked for, taken out to be called; the
    // thread's own, kept so that an idle thread allocates nothing (a process
    // forked meanwhile would find the allocator's lock taken).
    std::vector<uint64_t> due_;
    std::vector<uint64_t> woken_;
    // The handler being called; 0 when none.
    uint64_t running_ GUARDED_BY(lock_) = 0;
    bool stopping_ GUARDED_BY(lock_) = false;
    std::thread::id thread_id_;
    std::thread thread_;
};
