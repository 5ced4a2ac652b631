#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/ui/window.h"

// Requests that timers start (the inbox check, refreshes) wait for their
// replies on a thread of their own, never on the window's: the window goes
// on taking input meanwhile, so no click is dropped, and each result comes
// back to its window on the GUI thread. A request the user started waits
// on the GUI thread instead, where input is shut out until its reply.
//
// The requests run one after another in the order posted. A kind of
// request (any key the poster chooses) is queued or under way at most once:
// a tick that finds its last request not done yet posts none. The owner of
// the connection stops the thread after closing the connection, which ends
// a wait still under way.
class CBackgroundRequests {
public:
    // What a request hands back: run on the GUI thread.
    using Result = std::function<void()>;

    CBackgroundRequests() = default;
    ~CBackgroundRequests();
    CBackgroundRequests(const CBackgroundRequests&) = delete;
    CBackgroundRequests& operator=(const CBackgroundRequests&) = delete;

    // Queues ask, which runs on the requests' thread; the function it
    // returns runs on the GUI thread while window still exists (else it is
    // dropped). False, with nothing queued, without a window, once stopped,
    // or while a request of the kind is queued or under way.
    bool Post(const void* kind, ui::Window* window, std::function<Result()> ask);
    bool IsPending(const void* kind);
    // Until every request posted so far has ended (their results may still
    // be on their way to the windows).
    void WaitUntilIdle();
    // Drops what is still queued and ends the thread once the request under
    // way has ended.
    void Stop();

private:
    struct Request {
        const void* kind;
        ui::WindowHandle window;
        std::function<Result()> ask;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> queue_;
    std::set<const void*> pending_;
    bool stopping_ = false;
    std::thread thread_;
};
