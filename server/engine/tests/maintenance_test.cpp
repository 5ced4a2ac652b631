/*
 * Exercises the upkeep of a whole database: the purge of an idle one, the integrity check with its
 * repairs, and backup and restore. The fixture opens a database in a temporary folder; a test
 * fills it, damages or archives it, and then compares result codes, row counts and file bytes.
 * Backup and restore work on the open database and close its files on the way, so the tests also
 * check that it is open afterwards and on which folder. The timers run on their own threads, so
 * the purge test takes the database lock before it looks at the table.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/options/encrypt.h"
#include "platform/folder_lock.h"
#include "server/engine/database_backup.h"
#include "server/engine/database_integrity.h"
#include "server/engine/engine_file.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

// The folder is declared before the database, so the database is destroyed first and its folder
// outlives it.
class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
    }

    // Row i gets Product i % 7 and Owner i % 3, and its id goes to ids_[i]; the counts the tests
    // expect follow from this. Product and Owner are both indexed, and the last argument gives
    // Owner the flat index layout. An ASSERT in here leaves only this method, so a test goes on
    // after a failed fill.
    void Fill(int rows) {
        ASSERT_TRUE(db_.CreateTable("Items"));
        ASSERT_TRUE(db_.AddColumn("Items", "Title", kColumnText, false, false));
        ASSERT_TRUE(db_.AddColumn("Items", "Product", kColumnInt64, true, false));
        ASSERT_TRUE(db_.AddColumn("Items", "Owner", kColumnInt32, true, true));
        ASSERT_TRUE(db_.FindTable("Items")->Open());
        for (int i = 0; i < rows; ++i) {
            int32_t table = -1;
            ASSERT_TRUE(db_.BeginInsertRow("Items", &table));
            std::string title = "Item number " + std::to_string(i) + " of the tracker";
            db_.SetStringValue(table, "Title", title.c_str());
            db_.SetInt64Value(table, "Product", i % 7);
            db_.SetIntegerValue(table, "Owner", i % 3);
            ids_.push_back(db_.InsertRow(table));
            ASSERT_GE(ids_.back(), 0);
        }
    }

    CTableManager* Items() { return db_.FindTable("Items"); }
    CIndexManager& Index(const char* column) { return Items()->FindColumn(column)->GetIndex(); }

    // The database is a parameter because the restore test also counts in a second one. The query
    // replaces the results the database held before.
    int32_t CountProduct(CNoSQLDatabaseInterface& db, int64_t product) {
        db.BeginQuery();
        db.SetTable("Items");
        db.AddInt64Condition("Product", 0, product);
        EXPECT_TRUE(db.Select());
        return db.GetResults().GetRowCount();
    }

    TempFolder folder_;
    CNoSQLDatabaseInterface db_;
    std::vector<int64_t> ids_;
};

// Polls every 20 ms. The condition is tried once more after the deadline, so a thread that was
// held up past it still sees a result that arrived in time, and a wait of 0 ms still checks once.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

}  // namespace

TEST_F(MaintenanceTest, PurgeRunsAfterTheIdleTimeEvenWhileFlushesKeepRunning) {
    db_.GetPurgeTimer().SetPeriod(30);
    db_.GetFlushTimer().SetPeriod(10);
    db_.SetFlushIdleTime(0);       // flushes renew the activity stamp all the time
    db_.GetPurgeTimer().Enable();  // wakes the threads to take the new periods
    db_.GetFlushTimer().Enable();
    // Without tables nothing purges.
    db_.SetPurgeIdleTime(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(db_.GetIdlePurgeCount(), 0);

    // Raised before the fill, because with 50 ms a tick could purge between the deletes and the
    // check that there is something to compact.
    db_.SetPurgeIdleTime(400);
    Fill(20);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(db_.DeleteRow("Items", ids_[static_cast<size_t>(i)]));
    }
    ASSERT_TRUE(Items()->GetDictionary().NeedsCompaction());
    {
        // While a request holds the database lock the ticks pass by.
        std::lock_guard<CBrixLock> request(db_.GetLock());
        // 700 ms is well past the idle time of 400 ms, so a purge is due and the held lock is what
        // keeps the count at zero.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_EQ(db_.GetIdlePurgeCount(), 0);
    }
    // Flushes tick every 10 ms meanwhile. If they counted as activity, 400 quiet milliseconds
    // would never come about and this wait would run out.
    ASSERT_TRUE(WaitFor([&] { return db_.GetIdlePurgeCount() > 0; }, 5000));
    std::lock_guard<CBrixLock> hold(db_.GetLock());
    EXPECT_FALSE(Items()->GetDictionary().NeedsCompaction());
    EXPECT_EQ(Items()->GetRowCount(), 15);
    // One purge per quiet spell.
    int32_t purges = db_.GetIdlePurgeCount();
    // The lock is given up by hand so that the ticks could purge again if they wanted to, and it
    // must be taken back before the scope ends, because the guard unlocks it there. 600 ms is
    // again longer than the idle time.
    db_.GetLock().Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    db_.GetLock().Lock();
    EXPECT_EQ(db_.GetIdlePurgeCount(), purges);
}

TEST_F(MaintenanceTest, IntegrityCheckFindsIndexFaultsAndRepairsThem) {
    Fill(30);
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityOk);
    struct Fault {
        const char* name;
        int32_t code;
        void (*inject)(CIndexManager& index, int64_t row);
    };
    // The first fault changes the number of entries. The other two take one out and put one in, so
    // the count still agrees and the check has to look at keys and rows. Both use row % 7 as the
    // row's key, which holds only while row ids follow the insert order from 0: row 4 has Product
    // 4.
    const Fault faults[] = {
        {"extra entry", kIntegrityIndexCount,
         [](CIndexManager& index, int64_t) { index.AddRow(5000, 3); }},
        {"wrong key", kIntegrityIndexWrongKey,
         [](CIndexManager& index, int64_t row) {
             index.RemoveRow(row, row % 7);
             index.AddRow(row, 99);
         }},
        {"row that is gone", kIntegrityIndexNoRow,
         [](CIndexManager& index, int64_t row) {
             index.RemoveRow(row, row % 7);
             index.AddRow(7777, row % 7);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.inject(Index("Product"), ids_[4]);
        // Checking the table alone reports the fault and leaves it in place; the check of the
        // whole database, next, rebuilds the index and so returns OK.
        EXPECT_EQ(Items()->VerifyIndexes(), fault.code);
        EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityOk);  // rebuilt
        EXPECT_EQ(Items()->VerifyIndexes(), kIntegrityOk);
        // Of 30 rows, 4, 11, 18 and 25 have Product 4. A rebuild that left row 4 under key 99
        // would give 3.
        EXPECT_EQ(CountProduct(db_, 4), 4);
    }
    // The flat layout is checked by its count.
    Index("Owner").AddRow(5000, 1);
    // The index now has 31 entries for 30 rows.
    EXPECT_EQ(Items()->VerifyIndexes(), kIntegrityIndexCount);
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityOk);
}

TEST_F(MaintenanceTest, IntegrityCheckReportsWhatItCannotRepair) {
    Fill(10);
    // A text of a row flagged deleted in the text store.
    ASSERT_TRUE(Items()->ReadRowIntoPending(ids_[2]));
    // The text id is known only from the row's stored values, so the row has to be read into the
    // pending row first.
    int64_t text_id = Items()->GetPendingRow().FindValue(GetNameID("Title"))->text_id;
    ASSERT_GE(text_id, 0);
    // The row itself still refers to this text. An index can be rebuilt from the rows, but a lost
    // text has no second source, so the code stays.
    ASSERT_TRUE(Items()->GetTextManager().DeleteEntry(text_id));
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityTextDeleted);
    // A row whose record lies past the end of the data file.
    CBrixString data_path = Items()->GetDataStore().GetFileName();
    // Cutting the file to nothing puts the records of all rows past its end. The deleted text is
    // still there, yet the unreadable row is what gets reported now.
    std::filesystem::resize_file(data_path.GetAnsi(), 0);
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityRowUnreadable);
}

TEST_F(MaintenanceTest, ATableWithoutColumnsFailsTheCheck) {
    ASSERT_TRUE(db_.CreateTable("Bare"));
    EXPECT_EQ(db_.VerifyIntegrity(), kIntegrityNoColumns);
    // A backup runs the integrity check first, and a failed check must leave no archive behind
    // that could be taken for a good one.
    EXPECT_EQ(db_.Backup(CBrixString(folder_.Path("out/backup.bak").c_str())), kBackupCheckFailed);
    EXPECT_FALSE(folder_.Exists("out/backup.bak"));
}

TEST_F(MaintenanceTest, BackupRestoresIntoAnEmptyFolderAndPassesTheCheck) {
    Fill(200);
    for (int i = 0; i < 20; ++i) {
        // Takes out rows 0, 3, 6 and so on up to 57, which leaves 180 of 200.
        db_.DeleteRow("Items", ids_[static_cast<size_t>(i * 3)]);
    }
    std::vector<uint8_t> blob(5000);
    for (size_t i = 0; i < blob.size(); ++i) {
        blob[i] = static_cast<uint8_t>(i * 7 + i / 100);
    }
    int64_t blob_id = db_.AddBLOB(blob.data(), static_cast<int64_t>(blob.size()));
    ASSERT_GE(blob_id, 0);
    db_.SetBackupChunkSize(1000);  // many chunks per file, some imploded
    TempFolder elsewhere;
    CBrixString archive(elsewhere.Path("archives/one.bak").c_str());
    EXPECT_EQ(db_.Backup(CBrixString("")), kBackupNoPath);
    ASSERT_EQ(db_.Backup(archive), kBackupDone);
    EXPECT_TRUE(db_.IsOpen());
    // Rows 5, 12 and so on up to 194 have Product 5, 28 in all; the deletes took 12, 33 and 54 of
    // them, which leaves 25.
    EXPECT_EQ(CountProduct(db_, 5), 25);

    // Another database restores the archive and moves onto it.
    TempFolder other;
    CNoSQLDatabaseInterface restored;
    restored.SetDatabaseFolder(CBrixString(other.Folder().c_str()));
    ASSERT_TRUE(restored.Open());
    std::string target = elsewhere.Path("restored");
    // This failure comes first on purpose: the same target is used again next, so a missing
    // archive must not leave anything in it.
    EXPECT_EQ(restored.Restore(CBrixString(elsewhere.Path("none.bak").c_str()),
                               CBrixString(target.c_str())),
              kRestoreNoArchive);
    ASSERT_EQ(restored.Restore(archive, CBrixString(target.c_str())), kRestoreDone);
    CBrixString now_at = restored.GetDatabaseFolder();
    // A successful restore moves the database onto the target, and the folder is reported with a
    // closing slash.
    EXPECT_EQ(std::string(now_at.GetAnsi()), target + "/");
    EXPECT_EQ(restored.VerifyIntegrity(), kIntegrityOk);
    EXPECT_EQ(restored.GetRowCount("Items"), 180);
    EXPECT_EQ(CountProduct(restored, 5), 25);
    void* bytes = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(restored.GetBLOB(blob_id, &bytes, &size));
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size),
        blob);
    // GetBLOB hands over a buffer that the caller has to free; the comparison above works on a
    // copy.
    free(bytes);
    // Every restored file equals its original byte for byte.
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        std::string name = entry.path().filename().string();
        // Names with "_open" in them are left out of the comparison. For the rest it matters that
        // no row or blob has changed in either database since the backup.
        if (name.find("_open") == std::string::npos) {
            EXPECT_EQ(ReadBytes(entry.path().string()), ReadBytes(folder_.Path(name))) << name;
        }
    }
    // A folder that holds anything is refused; one that another database
    // holds is named as in use, since no emptying would free it.
    EXPECT_EQ(restored.Restore(archive, CBrixString(target.c_str())), kRestoreFolderNotEmpty);
    EXPECT_EQ(restored.Restore(archive, CBrixString(folder_.Folder().c_str())),
              kRestoreFolderInUse);
}

// Hand-made archives: a file table entry that climbs out of the folder, and
// lengths larger than the archive, are refused before anything is written.
TEST_F(MaintenanceTest, CraftedArchivesAreRefused) {
    TempFolder work;
    const int64_t id = 4242;
    // The key text comes from the archive id, so the id written into the header must be this same
    // one, or the table and the data would not decipher.
    CBrixString key = CDatabaseManager::MakeArchiveKeyText(id);
    // One file table record takes 140 bytes: the name, zero-filled, in the first 120, then the
    // offset at 120, the byte count at 128 and the chunk count at 136.
    struct Entry {
        std::string name;
        int64_t offset;
        int64_t bytes;
        int32_t chunks;
    };
    // The lengths written ahead of a chunk's data. A fourth 8-byte field, written as 0, follows
    // them, so a chunk header takes 32 bytes.
    struct Chunk {
        int64_t source;
        int64_t stored;
        int64_t enciphered;
    };
    // Writes an archive with one chunk and returns its path. A negative override stores the true
    // size of the table; any other value is stored as it is, while the table itself keeps its true
    // length. Each call replaces the file of the call before.
    auto build = [&](int32_t version, int64_t table_size_override,
                     const std::vector<Entry>& entries, const Chunk& chunk) {
        CEncrypt cipher;
        int64_t table_size = cipher.GetEncryptedSize(static_cast<int64_t>(entries.size()) * 140);
        std::vector<uint8_t> table(static_cast<size_t>(table_size), 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            uint8_t* p = table.data() + i * 140;
            std::memcpy(p, entries[i].name.data(), entries[i].name.size());
            EncodeInt64(p + 120, entries[i].offset);
            EncodeInt64(p + 128, entries[i].bytes);
            EncodeInt32(p + 136, entries[i].chunks);
        }
        // The table is enciphered in place, which is why it was sized with GetEncryptedSize: 140
        // bytes need 144.
        cipher.EncryptWithKeyText(table.data(), table_size, key);
        std::vector<uint8_t> bytes = HeaderPrefix("BackupData", version);
        AppendLE(bytes, id, 8);
        AppendLE(bytes, table_size_override >= 0 ? table_size_override : table_size, 8);
        AppendLE(bytes, static_cast<int64_t>(entries.size()), 4);
        bytes.insert(bytes.end(), table.begin(), table.end());
        std::vector<uint8_t> data(16, 'x');
        cipher.EncryptWithKeyText(data.data(), 16, key);
        AppendLE(bytes, chunk.source, 8);
        AppendLE(bytes, chunk.stored, 8);
        AppendLE(bytes, chunk.enciphered, 8);
        AppendLE(bytes, 0, 8);
        bytes.insert(bytes.end(), data.begin(), data.end());
        WriteBytes(work.Path("crafted.bak"), bytes);
        return CBrixString(work.Path("crafted.bak").c_str());
    };
    // The 74 bytes are the 54 of the prefix, the id and the table size with 8 each, and the entry
    // count with 4. The first chunk therefore starts at 218.
    const int64_t start = 74 + 144;  // header and one enciphered entry
    const Chunk good{16, 16, 16};
    struct Case {
        const char* what;
        int32_t version;
        int64_t table_size;
        std::vector<Entry> entries;
        Chunk chunk;
        int32_t code;
    };
    // The sound entry has 48 bytes, a chunk header of 32 and 16 of data. The broken cases each
    // change one thing in it, so the code can be traced to that: offset 80, for one, lies between
    // 74 and 218 and so inside the table, and 1000 chunk headers cannot fit into 48 bytes.
    const Case cases[] = {
        {"sound", 1, -1, {{"Plain.dat", start, 48, 1}}, good, kRestoreDone},
        {"version 2", 2, -1, {{"Plain.dat", start, 48, 1}}, good, kRestoreBadArchive},
        {"parent folder", 1, -1, {{"../escape.dat", start, 48, 1}}, good, kRestoreBadFileTable},
        {"folder part", 1, -1, {{"sub/escape.dat", start, 48, 1}}, good, kRestoreBadFileTable},
        {"table past the end",
         1,
         1 << 30,
         {{"Plain.dat", start, 48, 1}},
         good,
         kRestoreBadFileTable},
        {"bytes past the end",
         1,
         -1,
         {{"Plain.dat", start, 1 << 30, 1}},
         good,
         kRestoreBadFileTable},
        {"offset inside the table", 1, -1, {{"Plain.dat", 80, 48, 1}}, good, kRestoreBadFileTable},
        {"too many chunks", 1, -1, {{"Plain.dat", start, 48, 1000}}, good, kRestoreBadFileTable},
        {"huge source",
         1,
         -1,
         {{"Plain.dat", start, 48, 1}},
         {int64_t{1} << 40, 16, 16},
         kRestoreBadArchive},
        {"huge cipher length",
         1,
         -1,
         {{"Plain.dat", start, 48, 1}},
         {16, 16, int64_t{1} << 40},
         kRestoreBadArchive},
        {"negative stored length",
         1,
         -1,
         {{"Plain.dat", start, 48, 1}},
         {16, -16, 16},
         kRestoreBadArchive},
        // Restored nothing, so it must not report a restore.
        {"no file at all", 1, -1, {}, good, kRestoreCannotOpenDatabase},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBrixString archive = build(c.version, c.table_size, c.entries, c.chunk);
        // A new target for each case, since files left by an earlier one would have the next
        // refused as not empty.
        std::string target = work.Path("target" + std::to_string(n++));
        // The archive holds no database (no schema), so even the sound one is
        // not taken into use, after its file was written.
        int32_t code = db_.Restore(archive, CBrixString(target.c_str()));
        // In the table kRestoreDone means that the file is unpacked, not that the call returns
        // this code.
        if (c.code == kRestoreDone) {
            EXPECT_TRUE(code == kRestoreCannotOpenDatabase || code == kRestoreCheckFailed) << code;
            EXPECT_EQ(ReadBytes(target + "/Plain.dat"), std::vector<uint8_t>(16, 'x'));
        } else {
            EXPECT_EQ(code, c.code);
        }
        // From a target folder directly under the work folder, "../escape.dat" would land exactly
        // here.
        EXPECT_FALSE(work.Exists("escape.dat"));
        EXPECT_TRUE(db_.IsOpen());
        CBrixString still_at = db_.GetDatabaseFolder();
        EXPECT_EQ(std::string(still_at.GetAnsi()), folder_.Folder());
    }
}

// A backup and a restore close the database's files but never let its
// folder go, so that no other server opens it meanwhile; a restore moves the
// claim to the restored folder only once that is in use.
TEST_F(MaintenanceTest, BackupAndRestoreKeepTheFolderClaimedAndRestoreMovesTheClaim) {
    Fill(30);
    const CBrixString here(folder_.Folder().c_str());
    // Tells whether a folder is free by opening it with a second database, which is gone again
    // when the lambda returns. The claim also holds between two databases of one process, so no
    // second process is needed.
    auto opens = [](const CBrixString& folder) {
        CNoSQLDatabaseInterface other;
        other.SetDatabaseFolder(folder);
        return other.Open();
    };
    TempFolder elsewhere;
    const CBrixString archive = elsewhere.Text("one.bak");
    ASSERT_EQ(db_.Backup(archive), kBackupDone);
    EXPECT_FALSE(opens(here));

    // A failed restore goes back to the folder it held all along.
    WriteBytes(elsewhere.Path("bad.bak"), HeaderPrefix("BackupData", 2));
    const CBrixString failed_target = elsewhere.Text("failed");
    EXPECT_EQ(db_.Restore(elsewhere.Text("bad.bak"), failed_target), kRestoreBadArchive);
    EXPECT_FALSE(opens(here));
    // The failed restore must not keep a claim on its target either.
    EXPECT_TRUE(opens(failed_target));

    const CBrixString target = elsewhere.Text("restored");
    ASSERT_EQ(db_.Restore(archive, target), kRestoreDone);
    // The claim has moved: the restored folder is now taken and the old one is free for others.
    EXPECT_FALSE(opens(target));
    EXPECT_TRUE(opens(here));
    EXPECT_EQ(db_.GetRowCount("Items"), 30);
}

// A restore never writes into a folder another server holds, and a folder
// whose only file is a lock nobody holds any more counts as empty.
TEST_F(MaintenanceTest, ARestoreIntoAClaimedFolderIsRefusedAndAnUnclaimedLockFileIsNoContent) {
    Fill(10);
    TempFolder elsewhere;
    const CBrixString archive = elsewhere.Text("one.bak");
    ASSERT_EQ(db_.Backup(archive), kBackupDone);
    const std::string target = elsewhere.Path("target");
    std::filesystem::create_directories(target);
    platform::FolderLock other_server;
    // Uses the lock file name of the engine itself, so the restore meets the same lock that
    // another server would hold.
    ASSERT_EQ(other_server.Acquire(target, CDatabaseManager::kFolderLockFileName, nullptr),
              platform::FolderLockResult::kLocked);

    EXPECT_EQ(db_.Restore(archive, CBrixString(target.c_str())), kRestoreFolderInUse);
    // The one entry is the lock file, so the refused restore has written nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(std::string(CBrixString(db_.GetDatabaseFolder()).GetAnsi()), folder_.Folder());

    other_server.Release();
    // The target is the same folder as before with its lock released, so the claim alone had stood
    // in the way.
    ASSERT_EQ(db_.Restore(archive, CBrixString(target.c_str())), kRestoreDone);
    EXPECT_EQ(db_.GetRowCount("Items"), 10);
}
