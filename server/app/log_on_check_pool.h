#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads for the router's slow work: log-on password checks, and
// setting the clock from time servers. A password hash is slow by design;
// checked here, it holds up only the connection that logs on, not the router
// every request passes. At most `max_waiting` jobs wait for a thread; more
// are refused at once, which bounds the log-ons in progress.
class CLogOnCheckPool {
public:
    // A check. Called with true on a pool thread; with false, not run, when
    // the pool stops before its turn (so it can let go of what it holds).
    using Job = std::function<void(bool run)>;

    static constexpr int32_t kDefaultThreads = 4;
    static constexpr int32_t kDefaultMaxWaiting = 64;

    explicit CLogOnCheckPool(int32_t threads = kDefaultThreads,
                             int32_t max_waiting = kDefaultMaxWaiting);
    ~CLogOnCheckPool();
    CLogOnCheckPool(const CLogOnCheckPool&) = delete;
    CLogOnCheckPool& operator=(const CLogOnCheckPool&) = delete;

    // False, with job not taken, when too many wait or the pool stopped.
    bool Submit(Job job);
    // Ends the threads after the checks they are running; the waiting ones
    // are called with false. Later submissions are refused.
    void Stop();

private:
    void Work();

    const int32_t threads_;
    const size_t max_waiting_;
    // Guards waiting_, stopping_ and the start of the threads.
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
