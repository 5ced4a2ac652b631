#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A few threads for the router's slow work: log-on password checks, and
// setting the clock from time servers. A password hash is slow by design;
// checked here, it holds up only the connection that logs on, not the router
// every request passes. The threads bound the checks that run at once; the
// jobs waiting for one are not refused, for a log-on refused because others
// came at the same moment would read as a wrong password. What bounds them
// is the connections: each has at most one log-on under check (its later
// requests wait behind it), the listeners cap the connections, and the
// router skips the check of a connection that closed meanwhile. Jobs given a
// delay wait apart, at most `max_delayed` of them, and hold no thread while
// they wait.
class CLogOnCheckPool {
public:
    // A check. Called with true on a pool thread; with false, not run, when
    // the pool stops before its turn (so it can let go of what it holds).
    using Job = std::function<void(bool run)>;

    static constexpr int32_t kDefaultThreads = 4;
    static constexpr int32_t kDefaultMaxDelayed = 256;

    explicit CLogOnCheckPool(int32_t threads = kDefaultThreads,
                             int32_t max_delayed = kDefaultMaxDelayed);
    ~CLogOnCheckPool();
    CLogOnCheckPool(const CLogOnCheckPool&) = delete;
    CLogOnCheckPool& operator=(const CLogOnCheckPool&) = delete;

    // False, with job not taken, when the pool stopped, or for a job with a
    // delay when too many delayed ones wait. A job with a delay waits that
    // many milliseconds before it queues.
    bool Submit(Job job, int64_t delay_ms = 0);
    // Ends the threads after the checks they are running; the waiting ones
    // are called with false. Later submissions are refused.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    void Work();
    // Moves the delayed jobs that are due to the waiting ones; lock_ is held.
    void QueueDueJobs();

    const int32_t threads_;
    const size_t max_delayed_;
    // Guards waiting_, delayed_, stopping_ and the start of the threads.
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::multimap<Clock::time_point, Job> delayed_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
