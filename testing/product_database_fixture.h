#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/time/file_time.h"
#include "server/productdb/korvane_database_interface.h"
#include "testing/temp_folder.h"

// A product database in a fresh folder.
class ProductDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db_.SetDatabaseFolder(CBrixString(folder_.Folder().c_str())); }
    void TearDown() override {
        db_.CloseDatabase();
        SetFileTimeSource(nullptr);
    }

    // Rows of a table, or -1 when the select fails.
    int32_t Count(const char* table) {
        if (!db_.BeginQuery() || !db_.SetTable(table) || !db_.Select()) {
            return -1;
        }
        const int32_t rows = db_.GetResults().GetRowCount();
        db_.GetResults().RemoveAll();
        return rows;
    }

    // One int64 or FILETIME cell of a row found by id.
    int64_t Cell(const char* table, int64_t row, const char* column, bool time = false) {
        int64_t value = -12345;
        if (db_.BeginQuery() && db_.SetTable(table) &&
            db_.AddInt64Condition(kItemIDColumn, 0, row) && db_.Select()) {
            if (time) {
                db_.GetResults().GetTimestampValue(0, column, value);
            } else {
                db_.GetResults().GetInt64Value(0, column, value);
            }
        }
        db_.GetResults().RemoveAll();
        return value;
    }

    TempFolder folder_;
    CKorvaneDatabaseInterface db_;
};

// One product database in a fresh folder for every case of a suite: opening
// costs seconds. A suite that also seeds rows once opens it with
// OpenSharedDatabase from its own SetUpTestSuite.
class SharedProductDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenSharedDatabase()); }
    static void TearDownTestSuite() {
        db_->CloseDatabase();
        delete db_;
        delete folder_;
        db_ = nullptr;
        folder_ = nullptr;
    }
    static bool OpenSharedDatabase() {
        folder_ = new TempFolder();
        db_ = new CKorvaneDatabaseInterface();
        db_->SetDatabaseFolder(CBrixString(folder_->Folder().c_str()));
        return db_->OpenDatabase();
    }

    static inline TempFolder* folder_ = nullptr;
    static inline CKorvaneDatabaseInterface* db_ = nullptr;
};

// A clock the test moves by hand.
struct FakeClock {
    static inline int64_t now = 133'000'000'000'000'000;
    static int64_t Read() { return now; }
    static void Install(int64_t start) {
        now = start;
        SetFileTimeSource(&Read);
    }
};
