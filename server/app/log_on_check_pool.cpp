/*
 * Runs submitted jobs on a fixed set of threads that share one lock and one condition variable. A
 * job enters waiting_ directly, or delayed_ first under the time it falls due, and the worker loop
 * moves it over once that time has come. Stop takes both queues and the threads out under the
 * lock, then joins and calls back outside it, so an accepted job is called once, with true or with
 * false.
 */
#include "server/app/log_on_check_pool.h"

#include <utility>

CLogOnCheckPool::CLogOnCheckPool(int32_t threads, int32_t max_delayed)
    : threads_(threads < 1 ? 1 : threads),
      max_delayed_(static_cast<size_t>(max_delayed < 1 ? 1 : max_delayed)) {}

CLogOnCheckPool::~CLogOnCheckPool() {
    Stop();
}

bool CLogOnCheckPool::Submit(Job job, int64_t delay_ms) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        const bool delayed = delay_ms > 0;
        // Tested under the same lock Stop sets the flag under, so no job can enter a queue that
        // Stop has already emptied.
        if (stopping_ || (delayed && delayed_.size() >= max_delayed_)) {
            return false;
        }
        // The threads start with the first check: a server nobody logs on to
        // keeps none.
        while (workers_.size() < static_cast<size_t>(threads_)) {
            workers_.emplace_back([this] { Work(); });
        }
        if (delayed) {
            delayed_.emplace(Clock::now() + std::chrono::milliseconds(delay_ms), std::move(job));
        } else {
            waiting_.push_back(std::move(job));
        }
    }
    // Every thread: one of them may now have to wait for an earlier time.
    wake_.notify_all();
    return true;
}

void CLogOnCheckPool::Stop() {
    std::deque<Job> dropped;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        dropped.swap(waiting_);
        for (auto& entry : delayed_) {
            dropped.push_back(std::move(entry.second));
        }
        delayed_.clear();
        // The swap leaves the member empty, so the destructor's call after an earlier Stop finds
        // nothing to join.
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
            for (;;) {
                QueueDueJobs();
                if (stopping_ || !waiting_.empty()) {
                    break;
                }
                if (delayed_.empty()) {
                    wake_.wait(hold);
                } else {
                    // A copy: another thread may take the job while this one waits.
                    const Clock::time_point due = delayed_.begin()->first;
                    wake_.wait_until(hold, due);
                }
            }
            // Nothing waiting here means stopping_ ended the inner loop.
            if (waiting_.empty()) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Runs without lock_, so a slow job holds up neither Submit nor the other threads.
        job(true);
    }
}

// The map is sorted by due time, so the first entry still ahead ends the loop.
void CLogOnCheckPool::QueueDueJobs() {
    const Clock::time_point now = Clock::now();
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
        waiting_.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
    }
}
