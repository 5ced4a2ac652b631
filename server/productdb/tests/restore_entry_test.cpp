/*
 * Backs up a small database before each test, then calls RestoreDatabase and checks which database
 * is open afterwards. The message for user 7 is written before the backup and marks the saved
 * content; messages for user 8 come later and must be gone after a restore. A successful restore
 * moves db_ to the new folder, while a refusal leaves it open where it was and puts the reason
 * into the log text. Restore folders must lie below a permitted root, either the default one or
 * those added by AddRestoreRoot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/productdb/tests/tables_test_util.h"

namespace {

class RestoreEntryTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        std::filesystem::create_directories(folder_.Path("backups"));
        CKorvaneDataMessage message;
        message.Text = "before the backup";
        message.RecipientUserID = 7;
        ASSERT_TRUE(db_.AddMessage(message));
        archive_ = folder_.Text("backups/nightly.bak");
        ASSERT_EQ(db_.Backup(archive_), 0);
        ASSERT_TRUE(db_.IsOpen());
    }

    // The result of GetUserMessages is ignored because the count of the list already answers the
    // question. The count is taken before the records are freed.
    int32_t Messages(int64_t user) {
        CBrixList messages;
        db_.GetUserMessages(user, messages);
        const int32_t count = messages.GetCount();
        FreeList<CKorvaneDataMessage>(messages);
        return count;
    }

    CBrixString archive_;
};

TEST_F(RestoreEntryTest, RestoredArchiveIsTheOpenDatabase) {
    CKorvaneDataMessage later;
    later.Text = "after the backup";
    later.RecipientUserID = 8;
    ASSERT_TRUE(db_.AddMessage(later));

    // The old text shows that the log is replaced and not appended to.
    CBrixString log = "stale";
    ASSERT_TRUE(db_.RestoreDatabase(archive_, folder_.Text("restored/"), log));
    EXPECT_EQ(std::string(log.GetAnsi()),
              "Restore of '" + folder_.Path("backups/nightly.bak") + "' Completed Successfully");
    ASSERT_TRUE(db_.IsOpen());
    EXPECT_EQ(std::string(CBrixString(db_.GetDatabaseFolder()).GetAnsi()),
              folder_.Path("restored/"));
    EXPECT_EQ(Messages(7), 1);
    EXPECT_EQ(Messages(8), 0);  // written after the backup
    // The restored database works: a write survives a reopen.
    ASSERT_TRUE(db_.AddMessage(later));
    Reopen();
    EXPECT_EQ(Messages(8), 1);
}

TEST_F(RestoreEntryTest, RefusalsLeaveTheDatabaseOpen) {
    std::filesystem::create_directories(folder_.Path("busy"));
    WriteBytes(folder_.Path("busy/file.dat"), {1, 2, 3});
    WriteBytes(folder_.Path("backups/broken.bak"), {1, 2, 3, 4});
    TempFolder outside;
    const std::string elsewhere = outside.Folder();
    // Each refusal says why.
    const char* kOutside = "Restore Folder Outside The Permitted Folders";
    // Each case has one thing wrong, so its log text shows which check refused it. The folder
    // "stepping up" begins with a permitted path as text but resolves to x beside the test folder,
    // so comparing prefixes would not be enough. The root itself is refused too: the target must
    // lie below it.
    struct Case {
        const char* name;
        std::string archive, folder;
        const char* log;
    } cases[] = {
        {"no such archive", folder_.Path("backups/none.bak"), folder_.Path("new/"),
         "Archive File Not Found"},
        {"empty folder text", folder_.Path("backups/nightly.bak"), "", "No Restore Folder Given"},
        {"folder not empty", folder_.Path("backups/nightly.bak"), folder_.Path("busy/"),
         "Restore Folder Not Empty"},
        {"damaged archive", folder_.Path("backups/broken.bak"), folder_.Path("new/"),
         "Archive File Is Invalid"},
        // Paths from a request stay under the roots.
        {"folder outside the roots", folder_.Path("backups/nightly.bak"), elsewhere + "db/",
         kOutside},
        {"folder stepping up", folder_.Path("backups/nightly.bak"),
         folder_.Path("backups/../../x/"), kOutside},
        {"relative folder", folder_.Path("backups/nightly.bak"), "restored/", kOutside},
        {"the root itself", folder_.Path("backups/nightly.bak"), folder_.Folder(), kOutside},
    };
    for (const Case& c : cases) {
        CBrixString log = "stale";
        EXPECT_FALSE(
            db_.RestoreDatabase(CBrixString(c.archive.c_str()), CBrixString(c.folder.c_str()), log))
            << c.name;
        EXPECT_EQ(std::string(log.GetAnsi()), c.log) << c.name;
        ASSERT_TRUE(db_.IsOpen()) << c.name;
        // After every refusal the database must still be the one in db/, and the message must be
        // readable, not just the open flag set.
        EXPECT_EQ(std::string(CBrixString(db_.GetDatabaseFolder()).GetAnsi()), folder_.Path("db/"))
            << c.name;
        EXPECT_EQ(Messages(7), 1) << c.name;
    }
}

TEST_F(RestoreEntryTest, ConfiguredRootsReplaceTheDefault) {
    std::filesystem::create_directories(folder_.Path("roots/a"));
    // Adding one root switches the default off instead of extending it, so the target that the
    // first test could use is refused here.
    db_.AddRestoreRoot(folder_.Text("roots/a"));
    CBrixString log;
    // The database's own surroundings are no longer a root.
    EXPECT_FALSE(db_.RestoreDatabase(archive_, folder_.Text("restored/"), log));
    EXPECT_EQ(std::string(log.GetAnsi()), "Restore Folder Outside The Permitted Folders");
    // Archives may still come from the folder backups are written to.
    CKorvaneDataDatabaseBackupSettings settings;
    // The settings are read first and written back with one field changed, so the others keep
    // their values.
    ASSERT_TRUE(db_.GetBackupSettings(settings));
    settings.OutputPath = folder_.Text("backups");
    ASSERT_TRUE(db_.SetBackupSettings(settings));
    // The archive lies outside roots/a and is accepted because its folder is now the backup output
    // path. That path permits reading archives; the restore target still has to be below the
    // configured root.
    ASSERT_TRUE(db_.RestoreDatabase(archive_, folder_.Text("roots/a/restored"), log));
    EXPECT_EQ(Messages(7), 1);
    db_.ClearRestoreRoots();
}

}  // namespace
