// The scheduled backup of the real server: a due backup whose output folder
// cannot be made is recorded as failed once for its slot, and once the folder
// can be made the backup runs once. The server's backup timer looks at the
// schedule once a minute, so this test takes a few minutes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/file_time.h"
#include "foundation/local_calendar.h"
#include "server/main/tests/record_lists.h"
#include "server/main/tests/server_session_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    bool succeeded;
    std::string text;
};

std::vector<Result> BackupResults(CAdminInterface& admin) {
    CBrixList list;
    EXPECT_TRUE(admin.GetBackupResults(list));
    return TakeRecords<CKorvaneDataDatabaseBackupResults>(list, [](auto& r) {
        return Result{r.BackupRC, Ansi(r.LogText)};
    });
}

// Local minutes since midnight of a file time.
int32_t LocalMinuteOfDay(int64_t t) {
    SYSTEMTIME local;
    return ToLocalSystemTime(t, &local) ? local.wHour * 60 + local.wMinute : -1;
}

// Polls the results (bounded) until there are `count` of them.
std::vector<Result> WaitForResults(CAdminInterface& admin, size_t count) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::vector<Result> results = BackupResults(admin);
    while (results.size() < count && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        results = BackupResults(admin);
    }
    return results;
}

// Long enough for the once-a-minute timer to tick at least once more.
void WaitForAnotherTick() {
    std::this_thread::sleep_for(std::chrono::seconds(65));
}

TEST(ScheduledBackupTest, AFailingFolderIsRecordedOnceAndTheDueBackupRunsOnce) {
    // The schedule is every day a minute from now, local time (settings
    // stored for the first time count as backed up when stored): the test
    // must not run across midnight, where "today" would change under it.
    const int32_t minute = LocalMinuteOfDay(GetCurrentFileTime());
    ASSERT_GE(minute, 0);
    if (minute > 24 * 60 - 10) {
        const int32_t wait = 24 * 60 - minute + 1;
        std::this_thread::sleep_for(std::chrono::minutes(wait));
    }

    ServerSessionFixture fixture;
    ASSERT_TRUE(fixture.Start()) << fixture.Failure();
    CAdminInterface& admin = fixture.Admin();

    // A regular file where a folder would have to be: the output folder
    // below it cannot be made.
    const std::string blocker = fixture.Server().PathInTemp("blocker");
    std::ofstream(blocker) << "not a folder";
    const std::string unmakeable = blocker + "/backups";
    const std::string output = fixture.Server().PathInTemp("scheduled-backups");

    CKorvaneDataDatabaseBackupSettings settings;
    ASSERT_TRUE(admin.GetBackupSettings(settings));
    settings.Enabled = true;
    settings.UseTimestampInFilename = false;
    settings.BaseFilename = CBrixString("nightly");
    settings.OutputPath = CBrixString(unmakeable.c_str());
    const int64_t in_a_minute = GetCurrentFileTime() + kFileTimeMinute;
    for (int day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
        settings.Day[day] = true;
        settings.DayTime[day] = in_a_minute;
    }
    ASSERT_TRUE(admin.SetBackupSettings(settings));
    ASSERT_TRUE(admin.ClearBackupResults());

    std::vector<Result> results = WaitForResults(admin, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_EQ(results[0].text, "Unable to create output path '" + unmakeable + "/nightly'.");
    // Still due (nothing was backed up), but the slot's failure stands once.
    WaitForAnotherTick();
    EXPECT_EQ(BackupResults(admin).size(), 1u);

    ASSERT_TRUE(admin.GetBackupSettings(settings));
    settings.OutputPath = CBrixString(output.c_str());
    ASSERT_TRUE(admin.SetBackupSettings(settings));
    results = WaitForResults(admin, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].succeeded) << results[1].text;
    EXPECT_TRUE(fs::exists(fs::path(output) / "nightly"));
    ASSERT_TRUE(admin.GetBackupSettings(settings));
    EXPECT_TRUE(settings.BackupHasBeenPerformed);

    // Backed up since the scheduled time: no longer due.
    WaitForAnotherTick();
    EXPECT_EQ(BackupResults(admin).size(), 2u);
}

}  // namespace
