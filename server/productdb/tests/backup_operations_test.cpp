/*
 * Tests for database backups: how archive names, paths and result texts are built, and what a run
 * leaves on disk, in the result list and in the settings. The name and text cases call static
 * functions and need no database. The others share one opened database, so each starts by clearing
 * the results and taking a new output folder, and configures the settings it needs. A fake clock
 * makes stamps and recorded times exact.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/text/owned_records.h"
#include "foundation/text/regional_format.h"
#include "foundation/time/date_text.h"
#include "testing/product_database_fixture.h"

namespace {

// The stamp goes before the first "." that is not the leading character. A name without such a dot
// gets ".dat" after the stamp, and with stamping off the name is returned unchanged.
TEST(BackupNamesTest, StampGoesBeforeTheExtensionOrBringsOne) {
    // The stamp's layout follows the regional format, so it is fixed before any stamp is made; the
    // length check below depends on it.
    SetRegionalFormat(kRegionalFormatMonthFirst);
    const int64_t t = 133'500'000'000'000'000;
    // Made by the same formatter as the names under test. Its 22 characters are 14 digits, two
    // letters for the marker and six underscores.
    const std::string stamp = CBrixString(FormatFileTimeStamp(t)).GetAnsi();
    // "%m_%d_%Y_%I_%M_%S_%p": six numbers and the AM/PM marker.
    ASSERT_EQ(stamp.size(), 22u) << stamp;
    struct Case {
        const char* base;
        bool use_stamp;
        std::string expected;
        bool wide = false;  // sent in UTF-16, as the administrator does
    };
    // "a.b.c" shows that the first dot counts, not the last: the stamp lands after "a" and ".b.c"
    // is kept whole. ".nightly.bak" shows the search passing over the leading dot and stopping at
    // the second.
    const Case cases[] = {
        {"nightly.bak", true, "nightly_" + stamp + ".bak"},
        {"KorvaneDatabase.dat", true, "KorvaneDatabase_" + stamp + ".dat", true},
        {"nightly", true, "nightly_" + stamp + ".dat", true},
        {"nightly", true, "nightly_" + stamp + ".dat"},
        {".nightly", true, ".nightly_" + stamp + ".dat"},  // a leading "." is no extension
        {".nightly.bak", true, ".nightly_" + stamp + ".bak"},
        {"a.b.c", true, "a_" + stamp + ".b.c"},
        {"nightly", false, "nightly"},
        {"nightly.bak", false, "nightly.bak"},
    };
    for (const Case& c : cases) {
        CBrixString base(c.base);
        if (c.wide) {
            // Called for its effect on the string; the returned pointer is not needed. The name
            // must come out the same from either width.
            base.GetWide();
        }
        CBrixString name = CKorvaneDatabaseInterface::MakeBackupFileName(base, c.use_stamp, t);
        EXPECT_EQ(std::string(name.GetAnsi()), c.expected) << c.base << (c.wide ? " (wide)" : "");
    }
    // A folder with or without its closing slash gives the same path, with exactly one slash
    // before the name.
    CBrixString with = CKorvaneDatabaseInterface::MakeBackupPath("/srv/out/", "a.dat");
    CBrixString without = CKorvaneDatabaseInterface::MakeBackupPath("/srv/out", "a.dat");
    EXPECT_STREQ(with.GetAnsi(), "/srv/out/a.dat");
    EXPECT_STREQ(without.GetAnsi(), "/srv/out/a.dat");
}

TEST(BackupNamesTest, OnlyPlainNamesPassInEitherWidth) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Either kind of slash disqualifies a name, and so does ".." anywhere, even in "x..y" where it
    // is not a path step. Single dots are accepted, also at the start.
    const Case cases[] = {
        {"", false},        {"../nightly", false}, {"sub/nightly", false}, {"a\\b", false},
        {"..", false},      {"x..y", false},       {"/etc/passwd", false}, {"nightly", true},
        {".nightly", true}, {"a.b.c", true},
    };
    for (const Case& c : cases) {
        CBrixString narrow(c.name);
        CBrixString wide(c.name);
        // Converts the same text so both widths go through the check. The assertion after it makes
        // sure the second string really is wide; otherwise the narrow case would just run twice.
        wide.MakeWide();
        ASSERT_TRUE(wide.IsWide());
        EXPECT_EQ(CKorvaneDatabaseInterface::IsPlainFileName(narrow), c.plain) << c.name;
        EXPECT_EQ(CKorvaneDatabaseInterface::IsPlainFileName(wide), c.plain) << c.name << " (wide)";
    }
}

TEST(BackupNamesTest, ResultTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Only code 4 puts the output path into its text. Code 6 and the unlisted -1 share the general
    // message.
    const Case backup[] = {
        {0, "Backup Completed Successfully"},
        {1, "No Database Output File Given"},
        {2, "The Database Is Invalid - No Files In Database Folder"},
        {3, "Integrity Check Failed"},
        {4, "Unable to Write to Output File '/o/a.dat'"},
        {5, "Error Processing Database Content to Backup Archive"},
        {6, "General Error Occurred Performing Backup"},
        {-1, "General Error Occurred Performing Backup"},
    };
    for (const Case& c : backup) {
        CBrixString text = CKorvaneDatabaseInterface::GetBackupResultText(c.code, "/o/a.dat");
        EXPECT_STREQ(text.GetAnsi(), c.text) << c.code;
    }
    // Several codes share a text on purpose of this table: 1, 2 and 4 read alike, as do 6 and 10.
    // Codes 13, 14 and -1 all give the general error.
    const Case integrity[] = {
        {0, "Integrity Analysis Completed Successfully"},
        {1, "Integrity Analysis - Invalid Text Entries Exist"},
        {2, "Integrity Analysis - Invalid Text Entries Exist"},
        {3, "Integrity Analysis - Unable to Read Text Entry"},
        {4, "Integrity Analysis - Invalid Text Entries Exist"},
        {5, "Integrity Analysis - Column Data Type Mismatch"},
        {6, "Integrity Analysis - Unable to Read Table Record"},
        {7, "Integrity Analysis - Deleted Entries Exist"},
        {8, "Integrity Analysis - Not All Entries In Index"},
        {9, "Integrity Analysis - Index Entry Does Not Exist"},
        {10, "Integrity Analysis - Unable to Read Table Record"},
        {11, "Integrity Analysis - Index Column Type Incorrect"},
        {12, "Integrity Analysis - Index Value Container Mismatch"},
        {13, "Integrity Analysis - General Error"},
        {14, "Integrity Analysis - General Error"},
        {-1, "Integrity Analysis - General Error"},
    };
    for (const Case& c : integrity) {
        CBrixString text = CKorvaneDatabaseInterface::GetIntegrityResultText(c.code);
        EXPECT_STREQ(text.GetAnsi(), c.text) << c.code;
    }
}

// One database for every case (opening costs seconds); each case starts
// with no results and a fresh output folder.
class BackupOperationsTest : public SharedProductDatabaseTest {
protected:
    void SetUp() override {
        // Each case starts at the same fake time, so recorded times can be compared for equality.
        FakeClock::Install(133'200'000'000'000'000);
        db_->ClearBackupResults();
        // Neither nested level exists yet, so the first successful run also shows that missing
        // output folders are made.
        out_ = out_folder_.Folder() + "nested/deeper";
    }
    // The time source is global; taking the fake out keeps it from reaching tests that run later.
    void TearDown() override { SetFileTimeSource(nullptr); }

    // The return value of GetBackupResults is ignored because an empty table is a normal answer
    // here and simply counts as 0. The list holds allocated records, which must be freed before it
    // goes out of scope.
    int32_t Count() {
        CBrixList results;
        db_->GetBackupResults(results);
        const int32_t count = results.GetCount();
        DeleteOwnedRecords<CKorvaneDataDatabaseBackupResults>(results);
        return count;
    }

    // Reads the stored settings first so that the day times and the last backup time survive the
    // write. A failed ASSERT leaves only this helper, not the test that called it.
    void Configure(bool enabled, const char* base, bool stamp) {
        CKorvaneDataDatabaseBackupSettings settings;
        ASSERT_TRUE(db_->GetBackupSettings(settings));
        settings.Enabled = enabled;
        settings.BaseFilename = base;
        settings.UseTimestampInFilename = stamp;
        settings.OutputPath = out_.c_str();
        ASSERT_TRUE(db_->SetBackupSettings(settings));
    }

    // What a run records in the settings.
    struct Recorded {
        int64_t LastBackupTime = 0;
        bool BackupHasBeenPerformed = false;
    };
    // Uses EXPECT because ASSERT returns without a value and so cannot be used in a function that
    // returns one.
    Recorded Settings() {
        CKorvaneDataDatabaseBackupSettings settings;
        EXPECT_TRUE(db_->GetBackupSettings(settings));
        return {settings.LastBackupTime, settings.BackupHasBeenPerformed};
    }

    // The newest result's text, or "" when there is none.
    std::string NewestText() {
        // Results are listed oldest first, so the newest is at the tail. Its text is copied out
        // before the records are freed.
        CBrixList results;
        std::string text;
        if (db_->GetBackupResults(results)) {
            text = static_cast<CKorvaneDataDatabaseBackupResults*>(results.GetTailValue())
                       ->LogText.GetAnsi();
        }
        DeleteOwnedRecords<CKorvaneDataDatabaseBackupResults>(results);
        return text;
    }

    TempFolder out_folder_;
    std::string out_;
};

TEST_F(BackupOperationsTest, WritesTheArchiveAndRecordsIt) {
    Configure(true, "nightly.bak", true);
    const int64_t before = Settings().LastBackupTime;
    // Moves the clock so that the new LastBackupTime must differ from the old one. It then stands
    // still, which lets the expected file name be worked out after the run.
    FakeClock::now += kFileTimeHour;
    ASSERT_TRUE(db_->BackupDatabase());
    const std::string name = CBrixString(CKorvaneDatabaseInterface::MakeBackupFileName(
                                             "nightly.bak", true, FakeClock::now))
                                 .GetAnsi();
    EXPECT_TRUE(std::filesystem::is_regular_file(out_ + "/" + name)) << name;
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(NewestText(), "Backup Completed Successfully");
    const Recorded after = Settings();
    EXPECT_TRUE(after.BackupHasBeenPerformed);
    EXPECT_EQ(after.LastBackupTime, FakeClock::now);
    EXPECT_NE(after.LastBackupTime, before);

    // Without the stamp the name is used as it is and the next run overwrites.
    Configure(true, "plain", false);
    // Both runs write to "plain", with no ".dat" added. The file is replaced, but each run still
    // records a result: one from above plus two makes three.
    ASSERT_TRUE(db_->BackupDatabase());
    ASSERT_TRUE(db_->BackupDatabase());
    EXPECT_TRUE(std::filesystem::is_regular_file(out_ + "/plain"));
    EXPECT_EQ(Count(), 3);
}

TEST_F(BackupOperationsTest, RefusalsRecordNothing) {
    struct Case {
        bool enabled;
        const char* base;
    };
    // One disabled configuration and three unusable names: empty, one that climbs out of the
    // folder and one that goes into a subfolder. All are refused before a result or a time is
    // recorded.
    for (const Case& c : {Case{false, "nightly"}, Case{true, ""}, Case{true, "../escape"},
                          Case{true, "sub/escape"}}) {
        Configure(c.enabled, c.base, false);
        const Recorded before = Settings();
        EXPECT_FALSE(db_->BackupDatabase()) << c.base;
        EXPECT_EQ(Count(), 0) << c.base;
        EXPECT_EQ(Settings().LastBackupTime, before.LastBackupTime) << c.base;
    }
    // With the output folder at "nested/deeper", "../escape" would land exactly here.
    EXPECT_FALSE(std::filesystem::exists(out_folder_.Folder() + "nested/escape"));
}

TEST_F(BackupOperationsTest, FailedRunIsNotTheSlotsBackupAndIsRecordedOncePerSlot) {
    Configure(true, "blocked", false);
    // A folder where the archive should go: the engine cannot write it.
    std::filesystem::create_directories(out_ + "/blocked");
    const Recorded before = Settings();
    // The slot is the scheduled time a run is made for. It stays fixed while the clock moves, so
    // the three ticks below are three attempts at one slot.
    const int64_t slot = FakeClock::now - kFileTimeHour;

    for (int tick = 0; tick < 3; ++tick) {
        FakeClock::now += kFileTimeMinute;
        EXPECT_FALSE(db_->BackupDatabase(slot));
    }
    // Three failed attempts at one slot leave one result, which keeps a lasting fault from filling
    // the list minute by minute.
    EXPECT_EQ(Count(), 1);
    const std::string text = NewestText();
    // The engine cannot create the file: its general failure.
    EXPECT_EQ(text, "General Error Occurred Performing Backup");
    const Recorded after = Settings();
    // A failed run leaves the last backup time alone, so the slot still counts as not backed up
    // and can be tried again.
    EXPECT_EQ(after.LastBackupTime, before.LastBackupTime);
    EXPECT_EQ(after.BackupHasBeenPerformed, before.BackupHasBeenPerformed);

    // The next day's slot records its own failure; a requested run always does.
    EXPECT_FALSE(db_->BackupDatabase(slot + kFileTimeDay));
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(db_->BackupDatabase());
    EXPECT_FALSE(db_->BackupDatabase());
    // One result for the first slot, one for the next day's, and one for each of the two runs
    // requested without a slot.
    EXPECT_EQ(Count(), 4);

    // Once the way is clear the same slot succeeds and becomes the backup.
    std::filesystem::remove(out_ + "/blocked");
    // An earlier failure recorded for this slot does not stop a retry. The time stored on success
    // is the clock's, not the slot's.
    EXPECT_TRUE(db_->BackupDatabase(slot + kFileTimeDay));
    EXPECT_EQ(Settings().LastBackupTime, FakeClock::now);
    EXPECT_EQ(NewestText(), "Backup Completed Successfully");
}

TEST_F(BackupOperationsTest, SettingsWithTimesOfZeroAreStillRead) {
    // A day nobody set and a database never backed up store 0: the settings
    // must still be readable, or no scheduled backup would ever run.
    CKorvaneDataDatabaseBackupSettings before;
    ASSERT_TRUE(db_->GetBackupSettings(before));
    CKorvaneDataDatabaseBackupSettings zeros;
    // Starts from the stored settings so that only the two zeroed times differ. DayTime[3] is
    // checked later to show that a zero does not disturb its neighbour.
    zeros.CopyFrom(before);
    zeros.LastBackupTime = 0;
    zeros.DayTime[2] = 0;
    ASSERT_TRUE(db_->SetBackupSettings(zeros));
    CKorvaneDataDatabaseBackupSettings read;
    ASSERT_TRUE(db_->GetBackupSettings(read));
    EXPECT_EQ(read.LastBackupTime, 0);
    EXPECT_EQ(read.DayTime[2], 0);
    EXPECT_EQ(read.DayTime[3], before.DayTime[3]);
    // The database is shared with the other cases, so the original settings are put back.
    ASSERT_TRUE(db_->SetBackupSettings(before));
}

TEST_F(BackupOperationsTest, IntegrityAnalysisRecordsItsOutcome) {
    // Analysis outcomes go into the same result list as backups, which is why the helpers for
    // backup results find this one.
    EXPECT_TRUE(db_->AnalyseDatabaseIntegrity());
    EXPECT_EQ(NewestText(), "Integrity Analysis Completed Successfully");
    EXPECT_EQ(Count(), 1);
}

}  // namespace
