// The scheduled backup of the real server: a due backup runs once, and one
// whose output folder cannot be made is recorded as failed once for its slot.
// The server runs with its backup timer looking at the schedule every second
// rather than every minute.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "server/main/tests/record_lists.h"
#include "testing/server_session_fixture.h"

namespace {

namespace fs = std::filesystem;

// Local minutes since midnight of a file time.
int32_t LocalMinuteOfDay(int64_t t) {
    SYSTEMTIME local;
    return ToLocalSystemTime(t, &local) ? local.wHour * 60 + local.wMinute : -1;
}

// Polls the results (bounded) until there are `count` of them.
std::vector<BackupResult> WaitForResults(CAdminInterface& admin, size_t count) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::vector<BackupResult> results = BackupResults(admin);
    while (results.size() < count && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        results = BackupResults(admin);
    }
    return results;
}

constexpr int kBackupCheckMs = 1000;

// Long enough for the timer to tick a few times more.
void WaitForMoreTicks() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kBackupCheckMs + 500));
}

// The real server with backups scheduled every day a few seconds from now,
// local time, into `folder` under the base name "nightly". Settings stored
// for the first time count as backed up when stored, so the schedule lies
// ahead of that. Waits first when midnight is near, where "today" would
// change under the test.
class ScheduledBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int32_t minute = LocalMinuteOfDay(GetCurrentFileTime());
        ASSERT_GE(minute, 0);
        if (minute > 24 * 60 - 6) {
            std::this_thread::sleep_for(std::chrono::minutes(24 * 60 - minute + 1));
        }
        ASSERT_TRUE(fixture_.Start({"--backup-check-ms", std::to_string(kBackupCheckMs)}))
            << fixture_.Failure();
    }

    CAdminInterface& Admin() { return fixture_.Admin(); }
    std::string Temp(const std::string& name) { return fixture_.Server().PathInTemp(name); }

    void Schedule(const std::string& folder) {
        CKorvaneDataDatabaseBackupSettings settings;
        ASSERT_TRUE(Admin().GetBackupSettings(settings));
        settings.Enabled = true;
        settings.UseTimestampInFilename = false;
        settings.BaseFilename = CBrixString("nightly");
        settings.OutputPath = CBrixString(folder.c_str());
        const int64_t soon = GetCurrentFileTime() + 5 * kFileTimeSecond;
        for (int day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
            settings.Day[day] = true;
            settings.DayTime[day] = soon;
        }
        ASSERT_TRUE(Admin().SetBackupSettings(settings));
        ASSERT_TRUE(Admin().ClearBackupResults());
    }

    ServerSessionFixture fixture_;
};

TEST_F(ScheduledBackupTest, ADueBackupRunsOnce) {
    const std::string output = Temp("scheduled-backups");
    Schedule(output);
    std::vector<BackupResult> results = WaitForResults(Admin(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].succeeded) << results[0].text;
    EXPECT_TRUE(fs::exists(fs::path(output) / "nightly"));
    CKorvaneDataDatabaseBackupSettings settings;
    ASSERT_TRUE(Admin().GetBackupSettings(settings));
    EXPECT_TRUE(settings.BackupHasBeenPerformed);

    // Backed up since the scheduled time: no longer due.
    WaitForMoreTicks();
    EXPECT_EQ(BackupResults(Admin()).size(), 1u);
}

TEST_F(ScheduledBackupTest, AFolderThatCannotBeMadeIsRecordedOncePerSlot) {
    // A regular file where a folder would have to be.
    const std::string blocker = Temp("blocker");
    std::ofstream(blocker) << "not a folder";
    const std::string unmakeable = blocker + "/backups";
    Schedule(unmakeable);
    std::vector<BackupResult> results = WaitForResults(Admin(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_EQ(results[0].text, "Unable to create output path '" + unmakeable + "/nightly'.");

    // Still due (nothing was backed up), but the slot's failure stands once.
    WaitForMoreTicks();
    EXPECT_EQ(BackupResults(Admin()).size(), 1u);
}

}  // namespace
