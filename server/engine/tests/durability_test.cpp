// What reaches the device and when: the platform layer reports every sync,
// and the engine's flush and clean stop are held against the files they
// wrote and the files they hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/text/brix_list.h"
#include "platform/posix_file.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/tests/engine_test_util.h"

namespace {

std::mutex synced_lock;
std::vector<std::string> synced_paths;

void RecordSync(const std::string& path) {
    std::lock_guard<std::mutex> hold(synced_lock);
    synced_paths.push_back(std::filesystem::path(path).lexically_normal().string());
}

std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

std::string Normal(CBrixString path) {
    return Normal(std::string(path.GetAnsi()));
}

class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str()));
        ASSERT_TRUE(db_.Open());
        for (const char* table : {"Items", "Comments"}) {
            ASSERT_TRUE(db_.CreateTable(table));
            ASSERT_TRUE(db_.AddColumn(table, "Title", kColumnText, false, false));
            ASSERT_TRUE(db_.AddColumn(table, "Product", kColumnInt64, true, false));
            ASSERT_TRUE(db_.FindTable(table)->Open());
            for (int i = 0; i < 20; ++i) {
                Insert(table, i);
            }
        }
        platform::SetFileSyncObserver(&RecordSync);
    }

    void TearDown() override { platform::SetFileSyncObserver(nullptr); }

    void Insert(const char* table, int n) {
        int32_t id = -1;
        ASSERT_TRUE(db_.BeginInsertRow(table, &id));
        const std::string title = std::string(table) + " row " + std::to_string(n);
        db_.SetStringValue(id, "Title", title.c_str());
        db_.SetInt64Value(id, "Product", n % 3);
        ASSERT_GE(db_.InsertRow(id), 0);
    }

    static std::set<std::string> TakeSynced() {
        std::lock_guard<std::mutex> hold(synced_lock);
        std::set<std::string> paths(synced_paths.begin(), synced_paths.end());
        synced_paths.clear();
        return paths;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<uint8_t>> Snapshot() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder())) {
            if (entry.is_regular_file()) {
                files[Normal(entry.path().string())] = ReadBytes(entry.path().string());
            }
        }
        return files;
    }

    // The path of a table's definition without its extension: the start of
    // the names of all its files.
    std::string Stem(const char* table) {
        const std::filesystem::path definition(Normal(db_.FindTable(table)->GetDefinitionPath()));
        return Normal((definition.parent_path() / definition.stem()).string());
    }

    TempFolder folder_;
    CNoSQLDatabaseInterface db_;
};

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

TEST_F(DurabilityTest, AFlushSyncsEveryFileItWroteAndNoOther) {
    db_.FlushNext();  // what the set-up wrote
    TakeSynced();
    const auto before = Snapshot();

    Insert("Items", 100);
    db_.FlushNext();
    const std::set<std::string> synced = TakeSynced();

    // Each changed file reached the device: in place, or as the temporary
    // file that replaced it whole (folder + name + "." + letters + ".tmp").
    int changed = 0;
    for (const auto& [path, bytes] : Snapshot()) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == bytes) {
            continue;
        }
        ++changed;
        bool found = synced.count(path) > 0;
        for (const std::string& s : synced) {
            found = found || (StartsWith(s, path + ".") && s.size() > 4 &&
                              s.compare(s.size() - 4, 4, ".tmp") == 0);
        }
        EXPECT_TRUE(found) << path << " was written and not synced";
    }
    EXPECT_GE(changed, 3);  // at least the row data, its dictionary entry and its index entry
    // Nothing of the table that was not written.
    const std::string untouched = Stem("Comments");
    for (const std::string& path : synced) {
        EXPECT_FALSE(StartsWith(path, untouched)) << path << " was synced without a write";
    }

    // A flush with nothing written syncs nothing.
    db_.FlushNext();
    EXPECT_TRUE(TakeSynced().empty());
}

TEST_F(DurabilityTest, ACleanStopSyncsEveryFileTheStoresHold) {
    db_.FlushNext();
    TakeSynced();
    // The files the stores keep open: everything but the schema, the
    // definitions and the free-block lists, which are replaced whole.
    CBrixList list;
    list.UseStringKeys();
    ASSERT_TRUE(db_.CollectFileNames(list));
    std::set<std::string> held;
    for (void* value = list.BeginIteration(); value != nullptr; value = list.NextInIteration()) {
        held.insert(Normal(*static_cast<CBrixString*>(value)));
    }
    list.EndIteration();
    const std::set<std::string> whole = {Normal(db_.GetSchemaPath()),
                                         Normal(db_.FindTable("Items")->GetDefinitionPath()),
                                         Normal(db_.FindTable("Comments")->GetDefinitionPath())};
    for (auto it = held.begin(); it != held.end();) {
        const bool replaced_whole = whole.count(*it) > 0 || it->find("_del") != std::string::npos;
        it = replaced_whole ? held.erase(it) : std::next(it);
    }
    // Both tables' data, dictionaries, text stores and indexes.
    EXPECT_GE(held.size(), 10u);

    ASSERT_TRUE(db_.Close());
    const std::set<std::string> synced = TakeSynced();
    for (const std::string& path : held) {
        EXPECT_TRUE(synced.count(path) > 0) << path << " was not synced by the clean stop";
    }
}
