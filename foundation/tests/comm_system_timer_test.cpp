/*
 * Checks a restartable worker thread and a periodic timer by overriding their callbacks to count
 * calls in atomics. The tests poll those counters with a bounded wait, and use a pair of events to
 * hold a tick open while they disable the timer.
 */
#include "foundation/workers/comm_system_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/workers/comm_threaded_executor.h"

namespace {

using std::chrono::milliseconds;

// Runs until told to stop, counting how often a thread was started.
class LoopingExecutor : public CCommThreadedExecutor {
public:
    // The thread uses members of this class, and those are destroyed before the base destructor
    // runs, so it has to be stopped here. CountingTimer shuts down in its own destructor for the
    // same reason.
    ~LoopingExecutor() override { Stop(); }
    bool Run() override {
        other_thread = std::this_thread::get_id() != test_thread;
        ++runs;
        while (IsRunning()) {
            std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }
    std::atomic<int> runs{0};
    std::atomic<bool> other_thread{false};
    std::thread::id test_thread = std::this_thread::get_id();
};

// Gives up after 5000 sleeps of at least 1 ms, so a missing call fails the test instead of hanging
// it.
bool WaitUntil(const std::atomic<int>& value, int at_least) {
    for (int i = 0; i < 5000 && value < at_least; ++i) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    return value >= at_least;
}

TEST(CommThreadedExecutor, RunsOnItsOwnThreadAndRestartStopsTheOldOne) {
    LoopingExecutor executor;
    ASSERT_TRUE(executor.Start());
    EXPECT_TRUE(executor.HasStarted());
    ASSERT_TRUE(WaitUntil(executor.runs, 1));
    EXPECT_TRUE(executor.other_thread);
    ASSERT_TRUE(executor.Start());  // would hang if the first thread were left looping
    EXPECT_TRUE(WaitUntil(executor.runs, 2));
    EXPECT_TRUE(executor.Stop());
    EXPECT_FALSE(executor.Stop());  // nothing left to stop
}

// Counts ticks; a tick can be held open to test disabling during one.
class CountingTimer : public CCommSystemTimer {
public:
    ~CountingTimer() override { Shutdown(); }
    void OnTimer() override {
        ++ticks;
        if (hold_tick) {
            entered.Set();
            // Stays inside the tick until the test sets release; finished then proves that the
            // tick ran to its end.
            release.Wait(CBrixEvent::kInfinite);
            ++finished;
        }
    }
    std::atomic<int> ticks{0};
    std::atomic<int> finished{0};
    std::atomic<bool> hold_tick{false};
    CBrixEvent entered{true};
    CBrixEvent release{true};
};

TEST(CommSystemTimer, EnableTicksAtOnceThenEveryPeriod) {
    CountingTimer timer;
    timer.SetPeriod(60000);
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(timer.ticks, 0);  // disabled from construction
    timer.Enable();
    ASSERT_TRUE(WaitUntil(timer.ticks, 1));  // long before the 60 s period
    timer.SetPeriod(5);
    timer.Enable();
    EXPECT_TRUE(WaitUntil(timer.ticks, 4));
    timer.Disable();
    // A tick already under way may outlast Disable, so the count is read only after waiting for
    // it.
    timer.WaitForTick();
    const int after_disable = timer.ticks;
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(timer.ticks, after_disable);
}

TEST(CommSystemTimer, DisableLetsTheRunningTickFinishAndWaitForTickWaits) {
    CountingTimer timer;
    timer.hold_tick = true;
    timer.Enable();
    ASSERT_TRUE(timer.entered.Wait(5000));
    timer.Disable();
    EXPECT_TRUE(timer.IsTicking());
    // The test thread is about to block in WaitForTick, so another thread has to let the tick go.
    std::thread releaser([&] {
        std::this_thread::sleep_for(milliseconds(20));
        timer.release.Set();
    });
    timer.WaitForTick();
    EXPECT_EQ(timer.finished, 1);
    EXPECT_FALSE(timer.IsTicking());
    releaser.join();
}

TEST(CommSystemTimer, ShutdownEndsTheThreadWithoutWaitingAPeriod) {
    auto start = std::chrono::steady_clock::now();
    {
        CountingTimer timer;
        timer.SetPeriod(60000);
        timer.Enable();
        ASSERT_TRUE(WaitUntil(timer.ticks, 1));
    }
    // Well under the 60 s period, so a shutdown that slept the period out would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
