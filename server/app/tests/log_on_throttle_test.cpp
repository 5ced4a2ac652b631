#include "server/app/log_on_throttle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "server/app/log_on_check_pool.h"

namespace {

CLogOnThrottleSettings Settings() {
    CLogOnThrottleSettings settings;
    settings.first_delay_ms = 100;
    settings.max_delay_ms = 400;
    settings.forget_after_ms = 10000;
    return settings;
}

TEST(LogOnThrottleTest, EachFailureDoublesTheWaitUpToTheLongest) {
    CLogOnThrottle throttle(Settings());
    const std::string peer = "10.0.0.1";
    EXPECT_EQ(throttle.ReserveAttempt(peer, 0), 0) << "an address without failures waits";
    // Each attempt fails at once; the next one, right after, waits its turn.
    int64_t now = 0;
    const int64_t expected[] = {100, 200, 400, 400};
    for (int64_t wait : expected) {
        throttle.NoteFailure(peer, now);
        EXPECT_EQ(throttle.ReserveAttempt(peer, now), wait);
        now += wait;
    }
    EXPECT_EQ(throttle.GetFailures(peer), 4);
    // Other addresses are not held up.
    EXPECT_EQ(throttle.ReserveAttempt("10.0.0.2", now), 0);
}

TEST(LogOnThrottleTest, AttemptsOnManyConnectionsWaitInLineAndTheLineIsBounded) {
    CLogOnThrottle throttle(Settings());
    const std::string peer = "10.0.0.1";
    throttle.NoteFailure(peer, 0);
    throttle.NoteFailure(peer, 0);  // two failures: 200 ms apart
    // Parallel attempts take turns 200 ms apart; past the longest wait they
    // are refused rather than queued.
    EXPECT_EQ(throttle.ReserveAttempt(peer, 0), 200);
    EXPECT_EQ(throttle.ReserveAttempt(peer, 0), 400);
    EXPECT_EQ(throttle.ReserveAttempt(peer, 0), -1);
    EXPECT_EQ(throttle.ReserveAttempt(peer, 300), 300);
}

TEST(LogOnThrottleTest, AQuietAddressIsForgottenAndZeroTurnsTheDelayOff) {
    CLogOnThrottle throttle(Settings());
    throttle.NoteFailure("10.0.0.1", 0);
    EXPECT_EQ(throttle.ReserveAttempt("10.0.0.1", 10001), 0);
    EXPECT_EQ(throttle.GetFailures("10.0.0.1"), 0);
    throttle.NoteFailure("10.0.0.1", 20000);
    EXPECT_EQ(throttle.GetFailures("10.0.0.1"), 1);

    CLogOnThrottleSettings off = Settings();
    off.first_delay_ms = 0;
    CLogOnThrottle none(off);
    for (int i = 0; i < 5; ++i) {
        none.NoteFailure("10.0.0.1", 0);
        EXPECT_EQ(none.ReserveAttempt("10.0.0.1", 0), 0);
    }
}

// A delayed check holds no thread while it waits: a check submitted after it
// without a delay runs first.
TEST(LogOnCheckPoolTest, DelayedChecksWaitWithoutHoldingAThread) {
    CLogOnCheckPool pool(1, 2);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> done{0};
    auto job = [&](int id) {
        return [&, id](bool run) {
            if (run) {
                std::lock_guard<std::mutex> hold(mutex);
                order.push_back(id);
            }
            ++done;
        };
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pool.Submit(job(1), 150));
    ASSERT_TRUE(pool.Submit(job(2), 100));
    EXPECT_FALSE(pool.Submit(job(9), 100)) << "more delayed checks than the bound";
    ASSERT_TRUE(pool.Submit(job(3)));
    while (done < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    // Stopping lets go of delayed checks unrun.
    ASSERT_TRUE(pool.Submit(job(4), 60000));
    pool.Stop();
    EXPECT_EQ(done, 4);
    EXPECT_EQ(order.size(), 3u);
}

}  // namespace
