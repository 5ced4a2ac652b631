/*
 * Runs requests one after another on a single worker thread, started by the first accepted Post,
 * and posts each non-empty result to the window named with it. A kind stays pending until its
 * request is finished or dropped by Stop, and a second Post of it is refused meanwhile. One mutex
 * guards the queue, the pending set and the stop flag.
 */
#include "desktop/ui/background_requests.h"

#include "platform/ui/message_queue.h"

CBackgroundRequests::~CBackgroundRequests() { Stop(); }

bool CBackgroundRequests::Post(const void* kind, ui::Window* window, std::function<Result()> ask) {
    if (window == nullptr || !ask) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_ || !pending_.insert(kind).second) {
        return false;
    }
    queue_.push_back(Request{kind, window->GetHandle(), std::move(ask)});
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
    return true;
}

bool CBackgroundRequests::IsPending(const void* kind) {
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_.count(kind) != 0;
}

void CBackgroundRequests::WaitUntilIdle() {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return pending_.empty(); });
}

void CBackgroundRequests::Stop() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
        for (const Request& dropped : queue_) {
            // A request already running keeps its kind; Run erases that one itself.
            pending_.erase(dropped.kind);
        }
        queue_.clear();
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CBackgroundRequests::Run() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
        // An empty queue after the wait means Stop was called.
        if (queue_.empty()) {
            return;
        }
        Request request = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while asking, so a slow request doesn't block Post or IsPending.
        hold.unlock();
        Result result = request.ask();
        if (result) {
            ui::PostTask(request.window, std::move(result));
        }
        hold.lock();
        // Erased after posting, so WaitUntilIdle returns only once the result is posted.
        pending_.erase(request.kind);
        changed_.notify_all();
    }
}
