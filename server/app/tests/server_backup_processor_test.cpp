#include "server/app/server_backup_processor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/time/file_time.h"
#include "server/app/server_database_dispatcher.h"
#include "server/app/tests/jobs_test_server.h"
#include "server/productdb/korvane_database_interface.h"
#include "testing/product_database_fixture.h"
#include "testing/time_fixture.h"

namespace {

namespace fs = std::filesystem;

enum { kMonday = 0, kSaturday = 5, kSunday = 6 };

TEST(BackupScheduleTest, SundayAtTwoIsDueFromTwoLocalTimeUntilItHasRun) {
    TimeZoneScope zone("Europe/Berlin");
    CKorvaneDataDatabaseBackupSettings settings;
    settings.Enabled = true;
    // Set on a summer day: only its local time of day, 02:00, counts.
    settings.Day[kSunday] = true;
    settings.DayTime[kSunday] = Local(2026, 7, 5, 2, 0);
    settings.DayTime[kSaturday] = Local(2026, 7, 4, 1, 0);  // not enabled
    const int64_t saturday_night = Local(2026, 11, 7, 23, 0);
    const int64_t sunday_two = Local(2026, 11, 8, 2, 0);  // winter time now

    struct Case {
        const char* what;
        int64_t now;
        int64_t last_backup;
        bool today;
        bool reached;
        bool due;
    };
    const Case cases[] = {
        {"Saturday noon", Local(2026, 11, 7, 12, 0), saturday_night - kFileTimeDay, false, false,
         false},
        {"Sunday 01:59", Local(2026, 11, 8, 1, 59), saturday_night, true, false, false},
        {"Sunday 02:00", sunday_two, saturday_night, true, true, true},
        {"Sunday 23:59", Local(2026, 11, 8, 23, 59), saturday_night, true, true, true},
        {"Sunday after the run", Local(2026, 11, 8, 9, 0), sunday_two + kFileTimeMinute, true, true,
         false},
        {"Monday 00:00", Local(2026, 11, 9, 0, 0), saturday_night, false, false, false},
        {"summer Sunday 02:00", Local(2026, 7, 12, 2, 0), Local(2026, 7, 11, 23, 0), true, true,
         true},
        {"summer Sunday 01:30", Local(2026, 7, 12, 1, 30), Local(2026, 7, 11, 23, 0), true, false,
         false},
    };
    for (const Case& c : cases) {
        settings.LastBackupTime = c.last_backup;
        EXPECT_EQ(CKorvaneServerBackupProcessor::IsScheduledToday(settings, c.now), c.today)
            << c.what;
        if (c.today) {
            EXPECT_EQ(CKorvaneServerBackupProcessor::IsScheduledTimeReached(settings, c.now),
                      c.reached)
                << c.what;
        }
        EXPECT_EQ(CKorvaneServerBackupProcessor::IsBackupDue(settings, c.now), c.due) << c.what;
    }

    // Across the change of clocks the time stays 02:00 local: one hour
    // earlier in UTC in summer than in winter.
    const int64_t winter =
        CKorvaneServerBackupProcessor::GetScheduledTimeToday(settings, Local(2026, 11, 8, 12, 0));
    const int64_t summer =
        CKorvaneServerBackupProcessor::GetScheduledTimeToday(settings, Local(2026, 7, 12, 12, 0));
    EXPECT_EQ(winter, sunday_two);
    EXPECT_EQ(winter % kFileTimeDay, 1 * kFileTimeHour);
    EXPECT_EQ(summer % kFileTimeDay, 0);
}

TEST(BackupScheduleTest, MondayIsTheFirstDayEntry) {
    TimeZoneScope zone("UTC");
    CKorvaneDataDatabaseBackupSettings settings;
    settings.Day[kMonday] = true;
    settings.DayTime[kMonday] = Local(2026, 1, 1, 6, 30);
    const int64_t monday = Local(2026, 11, 9, 10, 0);
    EXPECT_TRUE(CKorvaneServerBackupProcessor::IsScheduledToday(settings, monday));
    EXPECT_FALSE(CKorvaneServerBackupProcessor::IsScheduledToday(settings, monday + kFileTimeDay));
    EXPECT_EQ(CKorvaneServerBackupProcessor::GetScheduledTimeToday(settings, monday),
              Local(2026, 11, 9, 6, 30));

    // A time that is no date: "now" would be the scheduled time at every
    // tick, so the day counts as not scheduled.
    settings.DayTime[kMonday] = -1;
    settings.LastBackupTime = monday - kFileTimeDay;
    EXPECT_EQ(CKorvaneServerBackupProcessor::GetScheduledTimeToday(settings, monday), monday);
    EXPECT_FALSE(CKorvaneServerBackupProcessor::IsScheduledToday(settings, monday));
    EXPECT_FALSE(CKorvaneServerBackupProcessor::IsBackupDue(settings, monday));
}

// The dispatcher as the backup processor sees it: a lock and a database
// that the test opens and closes.
class TestDispatcher : public CKorvaneServerDatabaseDispatcher {
public:
    explicit TestDispatcher(CKorvaneDatabaseInterface* database) : database_(database) {}
    ~TestDispatcher() override { Shutdown(); }
    bool OpenDatabase(const CBrixString&) override { return open = true; }
    bool CloseDatabase() override { return open = false; }
    bool SynchronizeDatabaseUsers() override { return false; }
    CKorvaneDatabaseInterface& GetDatabase() override { return *database_; }
    CBrixLock& GetLock() override { return lock_; }
    bool IsDatabaseOpen() override { return open; }

    std::atomic<bool> open{true};

private:
    CKorvaneDatabaseInterface* database_;
    CBrixLock lock_;
};

// One database for every case (opening costs seconds); each case starts
// with no results, no last backup and a fresh output folder.
class BackupProcessorTest : public SharedProductDatabaseTest {
protected:
    void SetUp() override {
        db_->ClearBackupResults();
        // The processor and the database share this clock.
        now_ = GetCurrentFileTime();
        SetFileTimeSource(&ReadClock);
        previous_backup_ = StartOfDay(now_) - kFileTimeDay;
    }
    void TearDown() override {
        processor_.Shutdown();
        SetFileTimeSource(nullptr);
    }

    static int64_t ReadClock() { return now_; }

    // Every day at local midnight, or no day at all.
    void Configure(bool enabled, const std::string& output, const char* base, bool every_day) {
        CKorvaneDataDatabaseBackupSettings settings;
        ASSERT_TRUE(db_->GetBackupSettings(settings));
        settings.Enabled = enabled;
        settings.OutputPath = output.c_str();
        settings.BaseFilename = base;
        settings.UseTimestampInFilename = true;
        // The day before: a stored time of 0 would not read back.
        settings.LastBackupTime = previous_backup_;
        settings.BackupHasBeenPerformed = false;
        for (int day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
            settings.Day[day] = every_day;
            settings.DayTime[day] = StartOfDay(now_);
        }
        ASSERT_TRUE(db_->SetBackupSettings(settings));
    }

    int64_t LastBackupTime() {
        CKorvaneDataDatabaseBackupSettings settings;
        EXPECT_TRUE(db_->GetBackupSettings(settings));
        return settings.LastBackupTime;
    }

    // The results' texts, oldest first.
    std::vector<std::string> Results() {
        CBrixList results;
        std::vector<std::string> texts;
        db_->GetBackupResults(results);
        for (void* v = results.BeginIteration(); v != nullptr; v = results.NextInIteration()) {
            auto* result = static_cast<CKorvaneDataDatabaseBackupResults*>(v);
            texts.push_back(result->LogText.GetAnsi());
            delete result;
        }
        results.EndIteration();
        results.RemoveAll();
        return texts;
    }

    static int32_t FilesIn(const std::string& folder) {
        int32_t count = 0;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }

    // A tick that backs up checks the whole database first: on a loaded
    // machine that takes seconds.
    static constexpr int kTickLimit = 180000;

    // Wakes the processor for one tick now and waits until it has ended.
    void TickOnce() {
        const int64_t before = processor_.GetTickCount();
        processor_.Enable();
        ASSERT_TRUE(WaitUntil([&] { return processor_.GetTickCount() > before; }, kTickLimit));
    }

    // Lets the processor tick at least `count` more times with a short
    // period, then stops it.
    void TickMany(int64_t count) {
        const int64_t until = processor_.GetTickCount() + count;
        processor_.SetPeriod(1);
        processor_.Enable();
        ASSERT_TRUE(WaitUntil([&] { return processor_.GetTickCount() >= until; }, kTickLimit));
        processor_.Disable();
        processor_.WaitForTick();
        processor_.SetPeriod(CKorvaneServerBackupProcessor::kBackupPeriod);
    }

    TempFolder out_;
    static inline std::atomic<int64_t> now_{0};
    int64_t previous_backup_ = 0;
    TestDispatcher dispatcher_{db_};
    CKorvaneServerBackupProcessor processor_{&dispatcher_};
};

TEST_F(BackupProcessorTest, FirstTickOnlyArmsThenADueBackupRunsOnce) {
    EXPECT_EQ(processor_.GetPeriod(), 60000);
    const std::string output = out_.Path("nested/backups");
    Configure(true, output, "korvane.dat", true);

    TickOnce();
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(fs::exists(output));

    TickMany(3);
    EXPECT_EQ(Results(), std::vector<std::string>{"Backup Completed Successfully"});
    EXPECT_EQ(FilesIn(output), 1);
    EXPECT_GE(LastBackupTime(), StartOfDay(now_));

    // The next day's slot is due again.
    now_ += kFileTimeDay;
    TickMany(3);
    EXPECT_EQ(Results().size(), 2u);
    EXPECT_EQ(FilesIn(output), 2);
    EXPECT_EQ(LastBackupTime(), now_);
}

TEST_F(BackupProcessorTest, OutputFolderThatCannotBeMadeIsRecordedOncePerSlot) {
    // A file stands where a folder of the path should be.
    WriteBytes(out_.Path("plain_file"), {1, 2, 3});
    const std::string output = out_.Path("plain_file/backups");
    Configure(true, output, "korvane.dat", true);
    TickOnce();

    TickMany(3);
    const std::string failure = "Unable to create output path '" + output + "/korvane.dat'.";
    EXPECT_EQ(Results(), std::vector<std::string>{failure});
    // A failure is not the day's backup.
    EXPECT_EQ(LastBackupTime(), previous_backup_);

    now_ += kFileTimeDay;
    TickMany(3);
    EXPECT_EQ(Results(), (std::vector<std::string>{failure, failure}));

    // An empty base name is refused the same way, in its own slot.
    Configure(true, out_.Path("fine"), "", true);
    now_ += kFileTimeDay;
    TickMany(3);
    ASSERT_EQ(Results().size(), 3u);
    EXPECT_EQ(Results()[2], "Unable to create output path '" + out_.Path("fine") + "/'.");
}

TEST_F(BackupProcessorTest, ArchiveThatCannotBeWrittenIsRecordedOncePerSlot) {
    const std::string output = out_.Path("backups");
    Configure(true, output, "korvane.dat", true);
    {
        // Without a time stamp the archive's name is known: a folder of that
        // name keeps it from being written.
        CKorvaneDataDatabaseBackupSettings settings;
        ASSERT_TRUE(db_->GetBackupSettings(settings));
        settings.UseTimestampInFilename = false;
        ASSERT_TRUE(db_->SetBackupSettings(settings));
    }
    fs::create_directories(output + "/korvane.dat");
    TickOnce();
    TickMany(3);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_NE(Results()[0], "Backup Completed Successfully");
    EXPECT_EQ(LastBackupTime(), previous_backup_);

    // Once the way is clear the next tick makes the slot's backup.
    fs::remove(output + "/korvane.dat");
    TickMany(3);
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1], "Backup Completed Successfully");
}

TEST_F(BackupProcessorTest, BackupNowRunsOnceAtTheNextTickAndIsForgottenWhenItCannotRun) {
    const std::string output = out_.Path("backups");
    // No day scheduled: only requests back up.
    Configure(true, output, "korvane.dat", false);
    TickOnce();  // arms

    // Asked while open, then the database closes before the tick.
    ASSERT_TRUE(processor_.RequestBackupNow());
    dispatcher_.CloseDatabase();
    TickOnce();
    EXPECT_FALSE(processor_.IsBackupRequested());
    // Asked while closed: refused outright.
    EXPECT_FALSE(processor_.RequestBackupNow());
    EXPECT_FALSE(processor_.IsBackupRequested());
    dispatcher_.OpenDatabase(CBrixString());
    TickOnce();
    EXPECT_TRUE(Results().empty());

    // Requests before one tick give one backup.
    ASSERT_TRUE(processor_.RequestBackupNow());
    ASSERT_TRUE(processor_.RequestBackupNow());
    TickOnce();
    EXPECT_EQ(Results(), std::vector<std::string>{"Backup Completed Successfully"});
    TickOnce();
    EXPECT_EQ(Results().size(), 1u);

    // With backups disabled a request is dropped.
    Configure(false, output, "korvane.dat", false);
    ASSERT_TRUE(processor_.RequestBackupNow());
    TickOnce();
    EXPECT_FALSE(processor_.IsBackupRequested());
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_EQ(FilesIn(output), 1);
}

}  // namespace
