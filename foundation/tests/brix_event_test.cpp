/*
 * Checks how long a signal lasts in auto-reset and manual-reset events, and that it passes between
 * threads.
 */
#include "foundation/sync/brix_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(BrixEvent, AutoResetReleasesOneWait) {
    std::unique_ptr<CBrixEvent> event(CreateAutoResetEvent());
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(WaitForEvent(event.get(), 0));
    event->Set();
    EXPECT_TRUE(WaitForEvent(event.get(), 0));
    // The wait before this one took the signal, so this one runs out its 10 ms.
    EXPECT_FALSE(WaitForEvent(event.get(), 10));
    EXPECT_FALSE(WaitForEvent(nullptr, 0));
}

TEST(BrixEvent, ManualResetStaysSetUntilReset) {
    std::unique_ptr<CBrixEvent> event(CreateManualResetEvent());
    event->Set();
    EXPECT_TRUE(WaitForEvent(event.get(), 0));
    EXPECT_TRUE(WaitForEvent(event.get(), 0));
    event->Reset();
    EXPECT_FALSE(WaitForEvent(event.get(), 0));
}

TEST(BrixEvent, WakesAWaiterOnAnotherThread) {
    std::unique_ptr<CBrixEvent> go(CreateAutoResetEvent());
    std::unique_ptr<CBrixEvent> done(CreateManualResetEvent());
    std::thread worker([&] {
        if (WaitForEvent(go.get(), CBrixEvent::kInfinite)) {
            done->Set();
        }
    });
    // This may run before the worker waits; the flag stays set until then, so the signal is not
    // lost.
    go->Set();
    EXPECT_TRUE(WaitForEvent(done.get(), 10000));
    worker.join();
}

}  // namespace
