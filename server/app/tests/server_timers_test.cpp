/*
 * Tests the periodic timers: the notification manager on its own, then the notification and clock
 * timers inside a test server. Notifications are queued by the test's thread and handed on by the
 * timer's thread, so the counters shared between the two are atomic and results are read after the
 * timer has stopped. The server tests follow the timers from WireMembers to Shutdown and check
 * that the stored option decides whether the clock is set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "admin_protocol/server_options.h"
#include "testing/temp_data_folders.h"
#include "server/app/notification_manager.h"
#include "server/app/server_notification_manager.h"
#include "server/app/tests/jobs_test_server.h"
#include "testing/temp_data_folders.h"

namespace {

// Counts destroyed notifications. It lives outside the manager so that it can still be read after
// the manager is gone, and tests that use it reset it first.
std::atomic<int32_t> g_deleted{0};

class CountedNotification : public CCommNotification {
public:
    explicit CountedNotification(int32_t kind) : CCommNotification(kind) {}
    ~CountedNotification() override { ++g_deleted; }
};

class RecordingNotificationManager : public CCommNotificationManager {
public:
    explicit RecordingNotificationManager(int32_t period) : CCommNotificationManager(period) {}
    // The timer's thread calls ProcessNotification, which uses the members below. It has to end
    // here, because they are already destroyed when the base destructor runs.
    ~RecordingNotificationManager() override { Shutdown(); }
    // Only looks at the notification; the manager deletes it afterwards, so deleting it here would
    // free it twice.
    bool ProcessNotification(CCommNotification* notification) override {
        kinds.push_back(notification->GetKind());
        ++processed;
        return true;
    }
    std::vector<int32_t> kinds;  // written on the timer's thread only
    std::atomic<int32_t> processed{0};
};

TEST(NotificationManagerTest, TicksHandEveryPendingNotificationOnAndDeleteIt) {
    g_deleted = 0;
    RecordingNotificationManager manager(5);
    EXPECT_EQ(manager.GetPeriod(), 5);
    EXPECT_FALSE(manager.AddNotification(nullptr));
    // Kind 7 shows that neither adding nor ticking filters by kind.
    for (int32_t kind : {0, 1, 7}) {
        ASSERT_TRUE(manager.AddNotification(new CountedNotification(kind)));
    }
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(WaitUntil([&] { return manager.processed == 3; }));
    // The count reaches 3 inside the last call, before that notification is deleted. Stopping
    // first lets the tick finish, so the deletion count and the plain vector can be read.
    manager.Stop();
    // The extra parentheses keep the macro from splitting its arguments at the commas in the
    // braces.
    EXPECT_EQ(manager.kinds, (std::vector<int32_t>{0, 1, 7}));
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_EQ(g_deleted, 3);
}

TEST(NotificationManagerTest, StopDropsWhatIsPendingAndTheDestructorWhatCameAfter) {
    g_deleted = 0;
    {
        RecordingNotificationManager manager(CCommNotificationManager::kNotificationPeriod);
        manager.AddNotification(new CountedNotification(0));
        manager.AddNotification(new CountedNotification(1));
        // The manager was never started, so both notifications are still pending; Stop deletes
        // them without processing them.
        EXPECT_TRUE(manager.Stop());
        EXPECT_FALSE(manager.IsEnabled());
        EXPECT_EQ(manager.GetPendingCount(), 0);
        EXPECT_EQ(g_deleted, 2);
        EXPECT_EQ(manager.processed, 0);
        // The thread outlives Stop: the manager starts again.
        EXPECT_TRUE(manager.Start());
        EXPECT_TRUE(manager.HasStarted());
        manager.Stop();
        // Added after the last Stop, so only the destructor can delete it, raising the count from
        // 2 to 3 at the end of the scope.
        manager.AddNotification(new CountedNotification(1));
    }
    EXPECT_EQ(g_deleted, 3);
}

TEST(NotificationManagerTest, OnlyKindsZeroAndOneAreKnown) {
    const struct {
        int32_t kind;
        bool unknown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {-1, true}, {109, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(CCommNotificationManager::IsUnknownKind(c.kind), c.unknown) << c.kind;
    }
}

class ServerTimersTest : public TempDataFolders {
protected:
    JobsTestServer server_;
};

TEST_F(ServerTimersTest, NotificationTimerRunsFromWiringUntilShutdown) {
    CKorvaneServerNotificationManager& notifications = server_.GetNotificationManager();
    EXPECT_EQ(notifications.GetPeriod(), 750);
    EXPECT_FALSE(notifications.IsEnabled());
    server_.SetTimeSynchronizationEnabled(false);
    server_.WireMembers();
    EXPECT_TRUE(notifications.IsEnabled());
    // Stopped by hand to show that LoadAdministrators turns the timer on again.
    notifications.Stop();
    server_.LoadAdministrators();
    EXPECT_TRUE(notifications.IsEnabled());
    // Whether a tick takes it or the shutdown drops it, nothing may be pending afterwards.
    notifications.AddNotification(new CCommNotification(0));
    server_.Shutdown();
    EXPECT_FALSE(notifications.IsEnabled());
    EXPECT_EQ(notifications.GetPendingCount(), 0);
}

TEST_F(ServerTimersTest, ClockIsNeverSetWhileTheOptionIsOff) {
    CKorvaneServerSynchronizationTimer& timer = server_.GetSynchronizationTimer();
    EXPECT_EQ(timer.GetPeriod(), 3600 * 1000);
    // With a period of 1 ms instead of an hour, a timer started by mistake would soon set the
    // clock and be noticed.
    timer.SetPeriod(1);
    server_.SetTimeSynchronizationEnabled(false);
    EXPECT_FALSE(server_.WireMembers());
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(server_.GetTimeSynchronizationEnabled());
    server_.Shutdown();
    EXPECT_EQ(server_.clock_settings, 0);
}

// The host keeps its own time: an absent option is written off. Turned on by
// an administrator, the clock is set at once, then each period.
TEST_F(ServerTimersTest, AbsentOptionIsWrittenOffAndOnceTurnedOnTheClockIsSetEachPeriod) {
    CKorvaneServerSynchronizationTimer& timer = server_.GetSynchronizationTimer();
    timer.SetPeriod(1);
    EXPECT_FALSE(server_.WireMembers());
    // Starts as true, so the false checked below must come from the stored option.
    bool enabled = true;
    EXPECT_TRUE(
        server_.GetServerOptions().GetBoolean(kServerOptionTimeSynchronization, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_EQ(server_.clock_settings, 0);

    // Changing the option does not touch the timer. StartTimeSynchronization applies it, and the
    // same call stops the timer once the option is off.
    ASSERT_TRUE(server_.SetTimeSynchronizationEnabled(true));
    server_.StartTimeSynchronization();
    EXPECT_TRUE(timer.IsEnabled());
    // The first tick comes at once, the later ones each period.
    EXPECT_TRUE(WaitUntil([&] { return server_.clock_settings >= 3; }));

    // Turned off, the timer stops and no tick is left running.
    server_.SetTimeSynchronizationEnabled(false);
    server_.StartTimeSynchronization();
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(timer.IsTicking());
}

}  // namespace
