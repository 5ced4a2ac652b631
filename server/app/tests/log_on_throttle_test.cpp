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
    settings.address_failures_per_minute = 0;
    return settings;
}

const std::string kPeer = "10.0.0.1";

TEST(LogOnThrottleTest, EachFailureDoublesTheWaitOfItsAccountFromItsAddress) {
    CLogOnThrottle throttle(Settings());
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 0), 0) << "an account without failures waits";
    // Each attempt fails at once; the next one, right after, waits its turn.
    int64_t now = 0;
    const int64_t expected[] = {100, 200, 400, 400};
    for (int64_t wait : expected) {
        throttle.NoteFailure(kPeer, "ann", now);
        EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", now), wait);
        now += wait;
    }
    EXPECT_EQ(throttle.GetFailures(kPeer, "ann"), 4);
    // Another account from the same address, and the same account from
    // another address, are not held up.
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "bob", now), 0);
    EXPECT_EQ(throttle.ReserveAttempt("10.0.0.2", "ann", now), 0);
}

TEST(LogOnThrottleTest, AttemptsOnManyConnectionsWaitInLineAndTheLineIsBounded) {
    CLogOnThrottle throttle(Settings());
    throttle.NoteFailure(kPeer, "ann", 0);
    throttle.NoteFailure(kPeer, "ann", 0);  // two failures: 200 ms apart
    // Parallel attempts take turns 200 ms apart; past the longest wait they
    // are refused rather than queued.
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 0), 200);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 0), 400);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 0), -1);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 300), 300);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "bob", 0), 0);
}

TEST(LogOnThrottleTest, AQuietAccountIsForgottenAndZeroTurnsTheDelayOff) {
    CLogOnThrottle throttle(Settings());
    throttle.NoteFailure(kPeer, "ann", 0);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "ann", 10001), 0);
    EXPECT_EQ(throttle.GetFailures(kPeer, "ann"), 0);
    throttle.NoteFailure(kPeer, "ann", 20000);
    EXPECT_EQ(throttle.GetFailures(kPeer, "ann"), 1);

    CLogOnThrottleSettings off = Settings();
    off.first_delay_ms = 0;
    CLogOnThrottle none(off);
    for (int i = 0; i < 5; ++i) {
        none.NoteFailure(kPeer, "ann", 0);
        EXPECT_EQ(none.ReserveAttempt(kPeer, "ann", 0), 0);
    }
}

// Guessing many accounts once each from one address meets the looser limit
// per address: past it, every attempt from there is refused until its
// oldest failure is a minute old.
TEST(LogOnThrottleTest, FailuresOfManyAccountsFromOneAddressAreBoundedPerMinute) {
    CLogOnThrottleSettings settings = Settings();
    settings.address_failures_per_minute = 3;
    CLogOnThrottle throttle(settings);
    const char* accounts[] = {"ann", "bob", "cid"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(throttle.ReserveAttempt(kPeer, accounts[i], i * 1000), 0) << accounts[i];
        throttle.NoteFailure(kPeer, accounts[i], i * 1000);
    }
    EXPECT_EQ(throttle.GetAddressFailures(kPeer, 2000), 3);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "dan", 2000), -1);
    EXPECT_EQ(throttle.ReserveAttempt("10.0.0.2", "dan", 2000), 0);
    // The first failure leaves the minute: one more attempt may come.
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "dan", 59999), -1);
    EXPECT_EQ(throttle.ReserveAttempt(kPeer, "dan", 60000), 0);
    EXPECT_EQ(throttle.GetAddressFailures(kPeer, 60000), 2);
    EXPECT_EQ(throttle.GetAddressFailures(kPeer, 62000), 0);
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
