// Kills a writer at random moments and checks, after each kill, that the
// database opens with every change the writer had finished, that no two live
// blocks share space and that every index answers exactly as a scan does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/files/file_interface.h"
#include "platform/child_process.h"
#include "server/engine/database_manager.h"
#include "server/engine/engine_file.h"
#include "server/engine/tests/engine_test_util.h"
#include "testing/test_child.h"

namespace {

// The last check needs more than half of these rounds to report an unclean stop, so at 50 at least
// 26 must.
constexpr int kKills = 50;
// Stamp stores this base plus the row's version, and the scan subtracts it to get the version
// back: 130000000000000003 means version 3.
constexpr int64_t kStampBase = 130'000'000'000'000'000;

// The values go into the log as they are. The writer and the parent run the same program, so both
// read them alike.
enum Op : int32_t { kInsert = 1, kUpdate, kDelete, kAddBlob, kDeleteBlob, kMaintain };

// One line of the writer's log: an intent before each change, a done after.
struct LogRecord {
    int32_t op;
    int32_t done;
    // What a and b hold depends on op. An insert logs the number, then the row id; an update the
    // row id and the new version; a delete the row id. Adding a BLOB logs k, then its id, and
    // deleting one logs the id. The id of something new is known only afterwards, so its intent
    // carries 0 in b.
    int64_t a;
    int64_t b;
    int64_t pad;
};

// Title, Group, Stamp and Flag all follow from these two numbers. Once ScanDatabase has checked
// the other columns against them, comparing two RowStates compares whole rows.
struct RowState {
    int64_t number;
    int64_t version;
    bool operator==(const RowState& other) const {
        return number == other.number && version == other.version;
    }
};

// Gives the same text for the same pair in both processes, so nothing but the pair has to be
// remembered. The tail comes and goes as versions rise, which makes updates change the length:
// number 4 has none at version 1 (sum 5) and gets one at version 2 (sum 6).
std::string TitleFor(int64_t number, int64_t version) {
    std::string title = "item " + std::to_string(number) + " version " + std::to_string(version);
    if ((number + version) % 3 == 0) {
        title += " and a longer tail that repeats, repeats, repeats to be compressed";
    }
    return title;
}

// Rebuilds a BLOB from k alone, so the scan can check its content without a stored copy. The size
// runs from 100 to 3099 bytes: k = 1 gives 137 and k = 100 gives 100 + 3700 % 3000 = 800.
std::vector<uint8_t> BlobFor(int64_t k) {
    std::vector<uint8_t> bytes(static_cast<size_t>(100 + (k * 37) % 3000));
    std::mt19937 random(static_cast<uint32_t>(k));
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random() % 7);  // compressible, not trivial
    }
    // Must follow the fill, which would otherwise overwrite it. The scan reads k from these first
    // eight bytes and then regenerates the rest.
    EncodeInt64(bytes.data(), k);
    return bytes;
}

// Closes the database before returning, because the first writer opens the same folder from
// another process. A failed ASSERT here returns from this helper only, not from the test.
void CreateSchema(const std::string& folder) {
    CDatabaseManager database;
    database.SetDatabaseFolder(CBrixString(folder.c_str()));
    ASSERT_TRUE(database.Open());
    ASSERT_TRUE(database.CreateTable("Items"));
    ASSERT_TRUE(database.AddColumn("Items", "Number", kColumnInt64, true, true));
    ASSERT_TRUE(database.AddColumn("Items", "Title", kColumnText, true, false));
    ASSERT_TRUE(database.AddColumn("Items", "Group", kColumnInt32, true, false));
    ASSERT_TRUE(database.AddColumn("Items", "Stamp", kColumnFileTime, true, true));
    ASSERT_TRUE(database.AddColumn("Items", "Flag", kColumnBoolean, false, false));
    ASSERT_TRUE(database.Close());
}

// What a scan of the database finds.
struct Scan {
    std::map<int64_t, RowState> rows;
    std::map<int64_t, int64_t> blobs;  // BLOB id -> k
    // The parent test expects this list to be empty; the writer takes only the two maps from a
    // scan.
    std::vector<std::string> faults;
};

// Reads everything back through the public calls and reduces it to RowStates and k values. The
// writer uses it to learn its starting state and the parent to judge the result, so both see the
// database in the same way.
Scan ScanDatabase(CDatabaseManager& database) {
    Scan scan;
    CTableManager* table = database.FindTable("Items");
    if (table == nullptr) {
        scan.faults.push_back("no table");
        return scan;
    }
    std::vector<int64_t> ids;
    // The ids are gathered first and the iteration is ended before any row is read, so reading
    // never happens in the middle of a walk. The BLOB loop below keeps the same order.
    for (int64_t row = table->GetFirstRowID(); row != -1; row = table->GetNextRowID()) {
        ids.push_back(row);
    }
    table->EndRowIteration();
    CTableRowUpdateInfo& pending = table->GetPendingRow();
    for (int64_t row : ids) {
        if (!table->ReadRowIntoPending(row)) {
            scan.faults.push_back("unreadable row " + std::to_string(row));
            continue;
        }
        // Number and Stamp say which row and version this claims to be; the remaining columns must
        // then agree. For number 7 at version 3, Group must be 10 % 5 = 0, Flag true and the title
        // without a tail. A row holding columns from two versions fails one of these tests.
        int64_t number = pending.FindValue(GetNameID("Number"))->int64;
        int64_t version = pending.FindValue(GetNameID("Stamp"))->file_time - kStampBase;
        CTableRowUpdateInfoValue* title = pending.FindValue(GetNameID("Title"));
        if (std::string(title->text.GetAnsi()) != TitleFor(number, version) ||
            pending.FindValue(GetNameID("Group"))->int32 != (number + version) % 5 ||
            pending.FindValue(GetNameID("Flag"))->boolean != (version % 2 == 1) ||
            !table->GetTextManager().HasText(title->text_id)) {
            scan.faults.push_back("row " + std::to_string(row) + " mixes versions");
        }
        // A row that mixes versions is still recorded, so the later comparisons also see it.
        scan.rows[row] = {number, version};
    }
    CDictionaryManager& blob_dictionary = database.GetBLOBManager().GetDictionary();
    std::vector<int64_t> blob_ids;
    for (auto* entry = blob_dictionary.GetFirstEntry(); entry != nullptr;
         entry = blob_dictionary.GetNextEntry()) {
        // Deleted entries stay in the dictionary with their flag set, so they have to be skipped
        // here.
        if (entry->deleted == 0) {
            blob_ids.push_back(entry->id);
        }
    }
    blob_dictionary.EndIteration();
    for (int64_t id : blob_ids) {
        void* buffer = nullptr;
        int64_t size = 0;
        // DecodeInt64 needs eight bytes, so anything shorter counts as unreadable. The buffer
        // belongs to the caller and is freed on both paths; it starts as null, which free accepts,
        // in case the call sets nothing.
        if (!database.GetBLOB(id, &buffer, &size) || size < 8) {
            scan.faults.push_back("unreadable BLOB " + std::to_string(id));
            std::free(buffer);
            continue;
        }
        int64_t k = DecodeInt64(static_cast<uint8_t*>(buffer));
        if (std::vector<uint8_t>(static_cast<uint8_t*>(buffer),
                                 static_cast<uint8_t*>(buffer) + size) != BlobFor(k)) {
            scan.faults.push_back("BLOB " + std::to_string(id) + " altered");
        }
        std::free(buffer);
        scan.blobs[id] = k;
    }
    return scan;
}

// The writer: runs until it is killed; exits with a code only on a failure.
[[noreturn]] void RunWriter(const std::string& folder, const std::string& log_path, uint32_t seed) {
    // Each exit code from 4 to 12 belongs to one failing step. The parent prints it when the
    // writer ends by itself instead of being killed.
    CDatabaseManager database;
    database.SetDatabaseFolder(CBrixString(folder.c_str()));
    if (!database.Open()) {
        platform::ExitProcessNow(4);
    }
    // Each writer after the first inherits the rows and BLOBs that earlier rounds left, so it
    // rebuilds its lists from the database rather than starting empty.
    Scan scan = ScanDatabase(database);
    std::vector<int64_t> rows;
    std::map<int64_t, int64_t> versions;
    int64_t next_number = 0;
    for (const auto& [row, state] : scan.rows) {
        rows.push_back(row);
        versions[row] = state.version;
        // New numbers start above every live one, so the parent can recognise an unlogged insert
        // by its number alone. The same holds for next_k and BLOBs.
        next_number = std::max(next_number, state.number + 1);
    }
    std::vector<int64_t> blobs;
    int64_t next_k = 1;
    for (const auto& [id, k] : scan.blobs) {
        blobs.push_back(id);
        next_k = std::max(next_k, k + 1);
    }
    CFileInterface log;
    if (!log.OpenForReadWrite(CBrixString(log_path.c_str()))) {
        platform::ExitProcessNow(5);
    }
    int64_t log_offset = 0;
    // Appends one record at the running offset. If that fails the writer stops, since without a
    // complete log the parent could not tell which changes were finished.
    auto note = [&](int32_t op, int32_t done, int64_t a, int64_t b) {
        LogRecord record{op, done, a, b, 0};
        if (!WriteAt(log, log_offset, &record, sizeof(record))) {
            platform::ExitProcessNow(6);
        }
        log_offset += sizeof(record);
    };
    std::mt19937 random(seed);
    CTableManager* table = database.FindTable("Items");
    for (;;) {
        uint32_t pick = random() % 100;
        int32_t table_id = -1;
        // Of 100 picks, 35 insert, 30 update, 15 delete, 10 add a BLOB, 7 delete one and 3 do
        // maintenance. With no rows every pick inserts, so the modulo by rows.size() in the next
        // two branches never divides by zero.
        if (pick < 35 || rows.empty()) {
            int64_t number = next_number++;
            note(kInsert, 0, number, 0);
            bool ok =
                database.BeginInsertRow("Items", &table_id) &&
                database.SetInt64Value(table_id, "Number", number) &&
                database.SetStringValue(table_id, "Title", TitleFor(number, 0).c_str()) &&
                database.SetIntegerValue(table_id, "Group", static_cast<int32_t>(number % 5)) &&
                database.SetTimestampValue(table_id, "Stamp", kStampBase) &&
                database.SetBooleanValue(table_id, "Flag", false);
            // The && chain stops at the first call that fails, and InsertRow runs only when all
            // columns were set.
            int64_t row = ok ? database.InsertRow(table_id) : -1;
            if (row == -1) {
                platform::ExitProcessNow(7);
            }
            rows.push_back(row);
            versions[row] = 0;
            note(kInsert, 1, number, row);
        } else if (pick < 65) {
            int64_t row = rows[random() % rows.size()];
            // The map keeps the old version until the commit has succeeded; the new one is only a
            // local value and a log entry until then.
            int64_t version = versions[row] + 1;
            note(kUpdate, 0, row, version);
            if (!database.BeginUpdateRow("Items", row, &table_id)) {
                platform::ExitProcessNow(8);
            }
            // The writer keeps no numbers for its rows, so it takes this one from the pending row
            // that BeginUpdateRow has filled. Title and Group are computed from it and the new
            // version.
            int64_t number = table->GetPendingRow().FindValue(GetNameID("Number"))->int64;
            bool ok =
                database.SetStringValue(table_id, "Title", TitleFor(number, version).c_str()) &&
                database.SetIntegerValue(table_id, "Group",
                                         static_cast<int32_t>((number + version) % 5)) &&
                database.SetTimestampValue(table_id, "Stamp", kStampBase + version) &&
                database.SetBooleanValue(table_id, "Flag", version % 2 == 1) &&
                database.CommitRowUpdate(table_id);
            if (!ok) {
                platform::ExitProcessNow(9);
            }
            versions[row] = version;
            note(kUpdate, 1, row, version);
        } else if (pick < 80) {
            size_t at = random() % rows.size();
            int64_t row = rows[at];
            note(kDelete, 0, row, 0);
            if (!database.DeleteRow("Items", row)) {
                platform::ExitProcessNow(10);
            }
            // Order in the list does not matter, so the last row fills the hole and the removal
            // takes constant time.
            rows[at] = rows.back();
            rows.pop_back();
            note(kDelete, 1, row, 0);
        } else if (pick < 90 || blobs.empty()) {
            int64_t k = next_k++;
            note(kAddBlob, 0, k, 0);
            std::vector<uint8_t> bytes = BlobFor(k);
            int64_t id = database.AddBLOB(bytes.data(), static_cast<int64_t>(bytes.size()));
            if (id == -1) {
                platform::ExitProcessNow(11);
            }
            blobs.push_back(id);
            note(kAddBlob, 1, k, id);
        } else if (pick < 97) {
            size_t at = random() % blobs.size();
            int64_t id = blobs[at];
            note(kDeleteBlob, 0, id, 0);
            if (!database.DeleteBLOB(id)) {
                platform::ExitProcessNow(12);
            }
            blobs[at] = blobs.back();
            blobs.pop_back();
            note(kDeleteBlob, 1, id, 0);
        } else {
            // Maintenance must leave every live row and BLOB as it was. The parent therefore makes
            // no allowance when a kill falls between these two notes.
            note(kMaintain, 0, 0, 0);
            table->PurgeDeletedRows();
            database.GetBLOBManager().Compact();
            table->Flush();
            database.GetBLOBManager().Flush();
            note(kMaintain, 1, 0, 0);
        }
    }
}

std::vector<LogRecord> ReadLog(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    // The division drops a record cut short by the kill: 70 bytes give two records of 32 and
    // ignore the last 6. An intent torn this way belongs to a change that had not begun.
    std::vector<LogRecord> records(bytes.size() / sizeof(LogRecord));
    if (!records.empty()) {
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(LogRecord));
    }
    return records;
}

// Every live block of a store lies inside its file and apart from the others.
void ExpectNoOverlap(CDictionaryManager& dictionary, CDataStore& data, const char* store) {
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (auto* entry = dictionary.GetFirstEntry(); entry != nullptr;
         entry = dictionary.GetNextEntry()) {
        if (entry->deleted == 0) {
            blocks.emplace_back(entry->location, entry->size);
        }
    }
    dictionary.EndIteration();
    // Sorted by location, it is enough to compare each block with the one before it. Blocks may
    // touch but not overlap: one at 0 of size 10 allows the next to start at 10.
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(data.HoldsBlock(blocks[i].first, blocks[i].second)) << store;
        if (i > 0) {
            EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first)
                << store << " blocks overlap";
        }
    }
}

// Every index holds exactly the (key, row) pairs a scan of the rows gives.
void ExpectIndexesMatchScan(CTableManager& table, const std::map<int64_t, RowState>& rows) {
    for (const char* name : {"Number", "Title", "Group", "Stamp"}) {
        CTableColumn* column = table.FindColumn(name);
        std::set<std::pair<int64_t, int64_t>> expected;
        for (const auto& [row, state] : rows) {
            // Loads one column of the row into the pending row, whose value then supplies the key
            // the index should hold. A failed read returns from this helper, and the HasFailure
            // check in the test stops the rounds.
            ASSERT_TRUE(table.ReadRowColumn(row, column->GetID()));
            expected.insert({table.GetPendingRow().FindValue(column->GetID())->GetKey(), row});
        }
        std::set<std::pair<int64_t, int64_t>> actual;
        // Counts every pair visited. The set would hide a pair that an index lists twice, so the
        // count is compared with the expected size as well.
        size_t pairs = 0;
        CIndexManager& index = column->GetIndex();
        // An index is either volatile, walked pair by pair, or made of containers that each hold
        // one key and its rows. Both walks yield the same (key, row) pairs, and only the container
        // walk has to be ended.
        if (index.IsVolatile()) {
            int64_t key = 0;
            int64_t row = 0;
            for (bool more = index.GetFirstPair(&key, &row); more;
                 more = index.GetVolatileIndex().GetNext(&key, &row)) {
                actual.insert({key, row});
                ++pairs;
            }
        } else {
            for (CIndexManagerContainer* container = index.GetFirstContainer();
                 container != nullptr; container = index.GetNextContainer()) {
                container->ForEachRow([&](int64_t row) {
                    actual.insert({container->GetKey(), row});
                    ++pairs;
                });
            }
            index.EndContainerIteration();
        }
        EXPECT_EQ(actual, expected) << name;
        EXPECT_EQ(pairs, expected.size()) << name;
    }
}

}  // namespace

// The writer is this test run again in a process of its own.
TEST(CrashTest, KilledWriterLosesNothingItFinished) {
    // The child finds a seed in its settings and enters RunWriter, which never returns, so
    // everything below runs in the parent alone.
    if (const std::string seed = test_child::Setting("seed"); !seed.empty()) {
        RunWriter(test_child::Setting("folder"), test_child::Setting("log"),
                  static_cast<uint32_t>(std::stoul(seed)));
    }
    TempFolder folder;
    CreateSchema(folder.Folder());
    std::map<int64_t, RowState> rows;  // what the last check found
    std::map<int64_t, int64_t> blobs;
    // A fixed seed repeats the writers' seeds and the logged amounts to wait for. The exact moment
    // of a kill still depends on timing.
    std::mt19937 random(12345);
    int unclean = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        std::string log_path = folder.Path("writer.log");
        // Emptied before the writer starts, so the log holds this round's records only and its
        // size measures this writer's progress.
        WriteBytes(log_path, {});
        uint32_t seed = static_cast<uint32_t>(random());
        const int pid = test_child::Start(
            {{"folder", folder.Folder()}, {"log", log_path}, {"seed", std::to_string(seed)}});
        ASSERT_GT(pid, 0);
        // Let the writer log a random number of steps, then stop it at a
        // random moment.
        std::error_code ignored;
        // Waits for 1 to 60 records. A finished change writes two, so 10 records, or 320 bytes,
        // mean five changes.
        uintmax_t logged = (1 + random() % 60) * sizeof(LogRecord);
        // Gives up after 40000 waits of at least 250 microseconds, about ten seconds, so a stuck
        // writer cannot hang the test.
        for (int wait = 0; wait < 40000 && std::filesystem::file_size(log_path, ignored) < logged;
             ++wait) {
            platform::SleepMicroseconds(250);
        }
        platform::SleepMicroseconds(static_cast<long>(random() % 1500));
        ASSERT_TRUE(platform::KillProcess(pid));
        bool killed = false;
        int code = 0;
        ASSERT_TRUE(platform::WaitForProcess(pid, &killed, &code));
        // A writer that ended by itself hit a failed step, which is an error even if the database
        // looks right.
        ASSERT_TRUE(killed) << "writer failed with code " << code;

        // The finished changes, and the one change in flight if any.
        std::vector<LogRecord> log = ReadLog(log_path);
        // The writer makes one change at a time, so only the last intent can lack its done record.
        // The pointer aims into log, which must stay unchanged while it is used.
        const LogRecord* in_flight = nullptr;
        for (const LogRecord& record : log) {
            if (record.done == 0) {
                in_flight = &record;
                continue;
            }
            in_flight = nullptr;
            switch (record.op) {
                case kInsert:
                    // Only done records alter the expected state. For an insert b is the new row
                    // id and a its number, and the version starts at 0.
                    rows[record.b] = {record.a, 0};
                    break;
                case kUpdate:
                    rows[record.a].version = record.b;
                    break;
                case kDelete:
                    rows.erase(record.a);
                    break;
                case kAddBlob:
                    blobs[record.b] = record.a;
                    break;
                case kDeleteBlob:
                    blobs.erase(record.a);
                    break;
                default:
                    break;
            }
        }

        CDatabaseManager database;
        database.SetDatabaseFolder(CBrixString(folder.Folder().c_str()));
        ASSERT_TRUE(database.Open()) << "kill " << kill;
        unclean += database.WasUncleanStop() ? 1 : 0;
        Scan scan = ScanDatabase(database);
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(scan.faults.empty()) << scan.faults.front();

        // Rows: as finished, except what the change in flight touched.
        for (const auto& [row, state] : rows) {
            auto found = scan.rows.find(row);
            // A missing row is accepted only when its own delete was in flight. If that delete did
            // not take hold, the row must still equal its last finished state.
            bool deleting = in_flight && in_flight->op == kDelete && in_flight->a == row;
            if (found == scan.rows.end()) {
                EXPECT_TRUE(deleting) << "row " << row << " lost at kill " << kill;
                continue;
            }
            bool updating = in_flight && in_flight->op == kUpdate && in_flight->a == row;
            // An update in flight may be there completely or not at all. With version 4 finished
            // and 5 in the intent, both pass and anything else fails; a blend of the two is
            // already among the scan's faults.
            EXPECT_TRUE(found->second == state ||
                        (updating && found->second == RowState{state.number, in_flight->b}))
                << "row " << row << " at kill " << kill;
        }
        for (const auto& [row, state] : scan.rows) {
            // An unlogged insert has no row id in the log, so the row is recognised by its number
            // and by version 0.
            if (rows.count(row) == 0) {
                EXPECT_TRUE(in_flight && in_flight->op == kInsert && in_flight->a == state.number &&
                            state.version == 0)
                    << "unexpected row " << row << " at kill " << kill;
            }
        }
        for (const auto& [id, k] : blobs) {
            auto found = scan.blobs.find(id);
            bool deleting = in_flight && in_flight->op == kDeleteBlob && in_flight->a == id;
            EXPECT_TRUE((found != scan.blobs.end() && found->second == k) ||
                        (found == scan.blobs.end() && deleting))
                << "BLOB " << id << " at kill " << kill;
        }
        for (const auto& [id, k] : scan.blobs) {
            // As with rows, the id of an unlogged BLOB is unknown, so k from the intent has to
            // match the k read from its content.
            if (blobs.count(id) == 0) {
                EXPECT_TRUE(in_flight && in_flight->op == kAddBlob && in_flight->a == k)
                    << "unexpected BLOB " << id << " at kill " << kill;
            }
        }

        CTableManager* table = database.FindTable("Items");
        ExpectNoOverlap(table->GetDictionary(), table->GetDataStore(), "rows");
        ExpectNoOverlap(table->GetTextManager().GetDictionary(),
                        table->GetTextManager().GetDataStore(), "texts");
        ExpectNoOverlap(database.GetBLOBManager().GetDictionary(),
                        database.GetBLOBManager().GetDataStore(), "BLOBs");
        ExpectIndexesMatchScan(*table, scan.rows);
        // Every live text belongs to a live row: none was orphaned by a kill.
        EXPECT_EQ(table->GetTextManager().GetDictionary().GetLiveCount(),
                  static_cast<int32_t>(scan.rows.size()))
            << "kill " << kill;
        // Stops at the first broken round, including one where an ASSERT only left a helper, so
        // that later rounds do not build on a bad state.
        if (HasFailure()) {
            return;
        }
        // The change in flight may have gone either way, so what was found becomes the base for
        // the next round. Keeping the old maps would make an insert that got through look
        // unexpected next time.
        rows = scan.rows;
        blobs = scan.blobs;
        // The next writer opens the same folder, so this process has to let go of it first.
        ASSERT_TRUE(database.Close());
    }
    EXPECT_GT(rows.size(), 0u);
    // Keeps the test from passing on kills that all came while nothing was open.
    EXPECT_GT(unclean, kKills / 2);
}
