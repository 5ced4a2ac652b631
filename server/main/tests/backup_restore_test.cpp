// Backup settings and results, backups, restores and the integrity
// analysis, through the real administrator library against the real server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "client_protocol/client_catalogue_records.h"
#include "server/main/tests/record_lists.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"

namespace {

namespace fs = std::filesystem;

// Starts real servers, takes backups of them, restores those backups and damages tables, then
// judges the outcome by what the administrator library reports back. Item type names serve as
// markers: one added before TakeBackup has to survive a restore and one added after it has to be
// gone, so the order of those calls carries the meaning. The BackupRestoreTest cases share one
// server, and the first of them reads untouched default settings, so it has to run before
// TakeBackup changes them. The other two tests start their own server, because one needs a
// different command line and the other ruins its data files.
std::vector<std::string> ItemTypeNames(CAdminInterface& admin) {
    CBrixList list;
    EXPECT_TRUE(admin.GetItemTypes(list));
    return TakeRecords<CKorvaneDataItemType>(list, [](auto& t) { return Ansi(t.Name); });
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Success is the status 0. The new id is received because the call takes a place for it, and then
// dropped, since the tests look types up by name.
bool AddItemType(CAdminInterface& admin, const char* name) {
    CKorvaneDataItemType type;
    type.Name = CBrixString(name);
    int64_t id = -1;
    return admin.AddItemType(type, &id) == 0;
}

// "Table_<number>_data.dat": the records of a table's rows.
bool IsTableDataFile(const std::string& name) {
    const std::string prefix = "Table_";
    const std::string suffix = "_data.dat";
    // The size test comes first, so that the subtraction further on cannot wrap on a short name.
    // It also demands at least one character between the two parts: 6 + 9 is 15, so
    // "Table_7_data.dat" with its 16 characters passes and "Table__data.dat" with 15 does not.
    // What stands between is not checked to be digits.
    return name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Enables backups of the fixture's server into its temporary folder under
// the base name, asks for one and waits (bounded) for its result; the
// archive's path, or empty when no backup was written.
std::string TakeBackup(ServerSessionFixture& fixture, const std::string& base_name) {
    CAdminInterface& admin = fixture.Admin();
    CKorvaneDataDatabaseBackupSettings settings;
    // The current settings are read first, so that fields not set below go back to the server as
    // it gave them.
    if (!admin.GetBackupSettings(settings)) {
        return "";
    }
    // Only the backup asked for runs: nothing is scheduled.
    settings.Enabled = true;
    // Both kinds of schedule go off, the daily one and each weekday's. A scheduled run could
    // otherwise add a result that the loop below takes for the one asked for.
    settings.DailyEnabled = false;
    std::fill(std::begin(settings.Day), std::end(settings.Day), false);
    // Without a timestamp the archive is called exactly base_name, which is what lets the path be
    // put together below instead of searched for.
    settings.UseTimestampInFilename = false;
    settings.BaseFilename = CBrixString(base_name.c_str());
    settings.OutputPath = CBrixString(fixture.Server().PathInTemp("backups").c_str());
    // The order matters: old results are cleared after the settings are accepted and before the
    // backup is asked for. The loop below takes any result as this backup's, so a leftover would
    // end the wait at once.
    if (!admin.SetBackupSettings(settings) || !admin.ClearBackupResults() || !admin.StartBackup()) {
        return "";
    }
    // The backup runs at the backup timer's next look.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // A steady clock keeps the limit at one minute even if the system time is set meanwhile. The
    // list is read about five times a second.
    while (std::chrono::steady_clock::now() < give_up) {
        std::vector<BackupResult> results = BackupResults(admin);
        // The first result ends the wait whether it reports success or failure. EXPECT is used
        // because ASSERT returns without a value and so does not compile in a function that
        // returns a string.
        if (!results.empty()) {
            EXPECT_TRUE(results.back().succeeded) << results.back().text;
            EXPECT_EQ(results.back().text, "Backup Completed Successfully");
            const std::string archive = fixture.Server().PathInTemp("backups/" + base_name);
            // A reported success alone is not enough: the archive must also lie where the settings
            // sent it.
            return results.back().succeeded && fs::exists(archive) ? archive : "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}

// SetUpTestSuite runs once, so settings, results and item types left by one test are there for the
// next. After the restore test the server goes on serving the restored folder.
class BackupRestoreTest : public StartedServerSuite<BackupRestoreTest> {
protected:
    // A backup asked for starts within a second, not at the next minute.
    static void SetUpTestSuite() { StartServer({"--backup-check-ms", "1000"}); }

    // Gives a path only and creates nothing; tests that need the folder to exist make it
    // themselves.
    std::string Temp(const std::string& name) { return fixture_->Server().PathInTemp(name); }
};

}  // namespace

TEST_F(BackupRestoreTest, SettingsAreKeptAsSentAndABaseNameThatLeavesItsFolderIsRefused) {
    CKorvaneDataDatabaseBackupSettings fresh;
    ASSERT_TRUE(Admin().GetBackupSettings(fresh));
    EXPECT_FALSE(fresh.Enabled);
    EXPECT_FALSE(fresh.DailyEnabled);
    EXPECT_FALSE(fresh.BackupHasBeenPerformed);
    EXPECT_TRUE(fresh.UseTimestampInFilename);
    EXPECT_TRUE(fresh.BaseFilename.IsEmpty());
    EXPECT_TRUE(fresh.OutputPath.IsEmpty());

    CKorvaneDataDatabaseBackupSettings sent;
    // Starting from the server's own values leaves Enabled false, so the schedule below is stored
    // while backups as a whole stay off.
    sent.CopyFrom(fresh);
    sent.DailyEnabled = true;
    sent.UseTimestampInFilename = false;
    // Two separate days with different times show a mix-up between the slots, which one day or
    // equal times would hide.
    sent.Day[2] = true;
    sent.DayTime[2] = 133000000000000000;
    sent.Day[6] = true;
    sent.DayTime[6] = 133000036000000000;
    sent.BaseFilename = CBrixString("nightly.dat");
    sent.OutputPath = CBrixString(Temp("nightly").c_str());
    ASSERT_TRUE(Admin().SetBackupSettings(sent));
    CKorvaneDataDatabaseBackupSettings read;
    ASSERT_TRUE(Admin().GetBackupSettings(read));
    // The whole is compared first; the two fields after it are checked by themselves, so the test
    // does not rest on IsEqual alone.
    EXPECT_TRUE(read.IsEqual(sent));
    EXPECT_EQ(Ansi(read.BaseFilename), "nightly.dat");
    EXPECT_EQ(read.DayTime[6], sent.DayTime[6]);

    // Names with a parent folder, either kind of slash, a bare ".." or a control character. Each
    // copy differs from the accepted settings in the name only, so nothing else can be the cause
    // of a refusal.
    for (const char* name : {"../nightly.dat", "sub/nightly.dat", "sub\\nightly.dat", "..",
                             "x\nINJECT", "tab\tname"}) {
        SCOPED_TRACE(name);
        CKorvaneDataDatabaseBackupSettings unsafe;
        unsafe.CopyFrom(sent);
        unsafe.BaseFilename = CBrixString(name);
        EXPECT_FALSE(Admin().SetBackupSettings(unsafe));
    }
    // The output folder lies under the server's folders, like a restore's.
    const std::string climbing = "../../../../srv/elsewhere/";
    // An absolute path, a relative one that climbs, one that begins inside the temporary folder
    // and climbs out, and one with a line break. The first is spelled as std::string because the
    // braced list needs a single element type.
    for (const std::string& folder :
         {std::string("/srv/elsewhere/"), climbing, Temp(climbing), Temp("line\nbreak")}) {
        SCOPED_TRACE(folder);
        CKorvaneDataDatabaseBackupSettings unsafe;
        unsafe.CopyFrom(sent);
        unsafe.OutputPath = CBrixString(folder.c_str());
        EXPECT_FALSE(Admin().SetBackupSettings(unsafe));
    }
    // The refused attempts must have left the last accepted settings in place, not a part of their
    // own.
    ASSERT_TRUE(Admin().GetBackupSettings(read));
    EXPECT_EQ(Ansi(read.BaseFilename), "nightly.dat");
    EXPECT_EQ(Ansi(read.OutputPath), Temp("nightly"));

    // The second call finds nothing to clear and must succeed as well.
    EXPECT_TRUE(Admin().ClearBackupResults());
    EXPECT_TRUE(Admin().ClearBackupResults());
    EXPECT_TRUE(BackupResults(Admin()).empty());
}

TEST_F(BackupRestoreTest, ARestoredBackupIsTheDatabaseFromThenOnAlsoAfterARestart) {
    ASSERT_TRUE(AddItemType(Admin(), "Backed Up Type"));
    // The account is made before the backup so that the archive holds it; the log-on after the
    // restore depends on that. It gets no product rights, and reading the item types must work
    // without them.
    const int64_t group = fixture_->AddGroup("restore readers", {});
    ASSERT_GE(fixture_->AddUser("restorer", "restorer-secret", group), 0);
    const std::string archive = TakeBackup(*fixture_, "korvane-backup.dat");
    ASSERT_FALSE(archive.empty());
    ASSERT_TRUE(AddItemType(Admin(), "Type After The Backup"));

    CBrixString log;
    ASSERT_TRUE(Admin().RestoreDatabase(CBrixString(archive.c_str()),
                                        CBrixString(Temp("restored").c_str()), &log))
        << Ansi(log);
    EXPECT_EQ(Ansi(log), "Restore of '" + archive + "' Completed Successfully");
    // The server's properties name the folder now in use.
    CAdminDataServerStatistics statistics;
    // Paths that differ only in a trailing slash are unequal even when normalised, hence the slash
    // added to the expected folder.
    ASSERT_TRUE(Admin().GetServerStatistics(statistics));
    EXPECT_EQ(fs::path(Ansi(statistics.DatabaseFolder)).lexically_normal(),
              fs::path(Temp("restored") + "/").lexically_normal());
    std::vector<std::string> types = ItemTypeNames(Admin());
    EXPECT_TRUE(Contains(types, "Backed Up Type"));
    // The missing type proves that the rows come from the archive and not from the folder served
    // before.
    EXPECT_FALSE(Contains(types, "Type After The Backup"));

    // Clients read the restored database too.
    auto client = fixture_->LogOn("restorer", "restorer-secret");
    ASSERT_NE(client, nullptr);
    CBrixOptimizedMap client_types;
    ASSERT_TRUE(client->GetItemTypes(client_types));
    EXPECT_TRUE(Contains(TakeClientNames<CClientDataItemType>(client_types), "Backed Up Type"));
    client.reset();

    // The first restart shows that the server finds the restored folder again by itself. A type is
    // then added and a second restart shows that later changes are kept there too.
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    types = ItemTypeNames(Admin());
    EXPECT_TRUE(Contains(types, "Backed Up Type"));
    EXPECT_FALSE(Contains(types, "Type After The Backup"));
    ASSERT_TRUE(AddItemType(Admin(), "Type After The Restart"));
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    EXPECT_TRUE(Contains(ItemTypeNames(Admin()), "Type After The Restart"));
}

TEST_F(BackupRestoreTest, ARestoreOutsideTheServersFoldersOrIntoAFullOrHeldFolderIsRefused) {
    // Every refusal comes before the archive is read, so any file will do;
    // this one is no archive at all.
    ASSERT_TRUE(AddItemType(Admin(), "Still Here"));
    fs::create_directories(Temp("backups"));
    const std::string archive = Temp("backups/not-an-archive.dat");
    std::ofstream(archive) << "these bytes are no backup archive";

    // An archive and a folder elsewhere on the machine.
    const fs::path elsewhere =
        fs::temp_directory_path() /
        ("korvane-elsewhere-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Outside the fixture's own temporary folder, which makes it foreign to the server. The
    // clock's count in the name keeps runs apart, and the test removes the folder itself at the
    // end.
    fs::create_directories(elsewhere);
    const fs::path outside_archive = elsewhere / "copied.dat";
    // A real copy, so that the refusal is for where the file lies and not for its absence.
    fs::copy_file(archive, outside_archive, fs::copy_options::overwrite_existing);
    fs::create_directories(Temp("full"));
    std::ofstream(Temp("full/occupied.txt")) << "taken";
    // A folder beside the database that another server serves.
    KorvaneServerProcess neighbour;
    KorvaneServerProcessOptions neighbour_options;
    neighbour_options.database_folder = Temp("held/");
    // The neighbour has to be running while the cases below are tried, since its hold on the
    // folder is what one of them tests.
    ASSERT_TRUE(neighbour.Start(neighbour_options)) << neighbour.Output();

    struct Case {
        const char* name;
        std::string archive;
        std::string folder;
        std::string log;
    };
    // Each row but the last has something wrong with a path or the target folder. In the last both
    // are acceptable, so the refusal concerns the file's content.
    const Case cases[] = {
        {"folder outside", archive, (elsewhere / "restored").string(),
         "Restore Folder Outside The Permitted Folders"},
        {"archive outside", outside_archive.string(), Temp("from-outside"),
         "Archive File Outside The Permitted Folders"},
        {"folder climbing out", archive, Temp("../climbed"),
         "Restore Folder Outside The Permitted Folders"},
        {"relative folder", archive, "relative-restore",
         "Restore Folder Outside The Permitted Folders"},
        {"missing archive", Temp("backups/none.dat"), Temp("from-nothing"),
         "Archive File Not Found"},
        {"no folder", archive, "", "No Restore Folder Given"},
        {"folder not empty", archive, Temp("full"), "Restore Folder Not Empty"},
        {"folder another server holds", archive, Temp("held"),
         "Restore Folder In Use By Another Server"},
        {"no archive", archive, Temp("from-junk"), "Archive File Is Invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting text matches no expected message, so a refusal that leaves the log
        // unwritten fails the comparison.
        CBrixString log("unchanged");
        EXPECT_FALSE(Admin().RestoreDatabase(CBrixString(c.archive.c_str()),
                                             CBrixString(c.folder.c_str()), &log));
        EXPECT_EQ(Ansi(log), c.log);
    }
    EXPECT_FALSE(fs::exists(elsewhere / "restored"));
    EXPECT_FALSE(fs::exists(Temp("from-outside")));
    EXPECT_FALSE(fs::exists(Temp("../climbed")));
    // The database in use is still there and still open.
    EXPECT_TRUE(Contains(ItemTypeNames(Admin()), "Still Here"));
    fs::remove_all(elsewhere);
}

// A server whose command line names its database folder would serve that
// folder again at its next start and undo a restore into another one
// unseen: the restore is refused, says how to restore, and changes nothing.
TEST(CommandLineFolderRestoreTest, ARestoreIsRefusedWithTheWayToRestoreAndChangesNothing) {
    ServerSessionFixture fixture;
    // The folder is the fixture's own one, now merely named on the command line, so the refusal
    // cannot come from an unusual place.
    const std::string folder = fixture.Server().DatabaseFolder();
    ASSERT_TRUE(fixture.Start({"--backup-check-ms", "1000", "--database-folder", folder}))
        << fixture.Failure();
    ASSERT_TRUE(AddItemType(fixture.Admin(), "Backed Up Type"));
    const std::string archive = TakeBackup(fixture, "korvane-backup.dat");
    ASSERT_FALSE(archive.empty());
    ASSERT_TRUE(AddItemType(fixture.Admin(), "Type After The Backup"));

    const std::string restored = fixture.Server().PathInTemp("restored");
    CBrixString log;
    EXPECT_FALSE(fixture.Admin().RestoreDatabase(CBrixString(archive.c_str()),
                                                 CBrixString(restored.c_str()), &log));
    EXPECT_EQ(Ansi(log), "Restore Refused: The Server's Command Line Names Its Database Folder '" +
                             folder +
                             "', Which The Next Start Serves Again; Start The Server Without "
                             "--database-folder To Restore");
    EXPECT_FALSE(fs::exists(restored));
    // The first pass looks at the running server and then restarts it; the second looks at what
    // the restart serves. The type added after the backup must be there both times, as a restore
    // would have lost it.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const std::vector<std::string> types = ItemTypeNames(fixture.Admin());
        EXPECT_TRUE(Contains(types, "Backed Up Type"));
        EXPECT_TRUE(Contains(types, "Type After The Backup"));
        if (start == 1) {
            ASSERT_TRUE(fixture.Restart()) << fixture.Failure();
        }
    }
}

TEST(IntegrityAnalysisTest, ASoundDatabasePassesAndADamagedTableFails) {
    ServerSessionFixture fixture;
    ASSERT_TRUE(fixture.Start()) << fixture.Failure();
    CAdminInterface& admin = fixture.Admin();
    ASSERT_TRUE(admin.ClearBackupResults());
    EXPECT_EQ(admin.AnalyzeDatabaseIntegrity(), 0);
    std::vector<BackupResult> results = BackupResults(admin);
    // An analysis reports into the same list as backups, so the clearing above is what makes
    // exactly one result the right count.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_EQ(results[0].text, "Integrity Analysis Completed Successfully");

    // Rows whose records are gone from the tables' data files.
    int truncated = 0;
    for (const auto& entry : fs::directory_iterator(fixture.Server().DatabaseFolder())) {
        if (IsTableDataFile(entry.path().filename().string())) {
            fs::resize_file(entry.path(), 0);
            ++truncated;
        }
    }
    // If no file name matched, nothing would be damaged and the last check would be made on a
    // sound database.
    ASSERT_GT(truncated, 0);
    EXPECT_EQ(admin.AnalyzeDatabaseIntegrity(), 1);
}
