#include "server/app/log_on_check_pool.h"

#include <utility>

CLogOnCheckPool::CLogOnCheckPool(int32_t threads, int32_t max_waiting)
    : threads_(threads < 1 ? 1 : threads),
      max_waiting_(static_cast<size_t>(max_waiting < 1 ? 1 : max_waiting)) {}

CLogOnCheckPool::~CLogOnCheckPool() {
    Stop();
}

bool CLogOnCheckPool::Submit(Job job) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_ || waiting_.size() >= max_waiting_) {
            return false;
        }
        // The threads start with the first check: a server nobody logs on to
        // keeps none.
        while (workers_.size() < static_cast<size_t>(threads_)) {
            workers_.emplace_back([this] { Work(); });
        }
        waiting_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void CLogOnCheckPool::Stop() {
    std::deque<Job> dropped;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        dropped.swap(waiting_);
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (Job& job : dropped) {
        job(false);
    }
}

void CLogOnCheckPool::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        job(true);
    }
}
