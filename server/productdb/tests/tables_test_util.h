#pragma once

#include <filesystem>
#include <mutex>

#include "foundation/text/owned_records.h"
#include "server/productdb/operation_steps.h"
#include "testing/product_database_fixture.h"

// A product database in "db/" of a fresh folder, so that the folder around it
// can hold archives and restore targets; with helpers that write the rows of
// tables whose adders live elsewhere.
using productdb_steps::ListKeys;

class TablesTest : public ProductDatabaseTest {
protected:
    void SetUp() override {
        db_.SetDatabaseFolder(folder_.Text("db/"));
        FakeClock::Install(133'300'000'000'000'000);
        ASSERT_TRUE(db_.OpenDatabase());
    }

    void Reopen() {
        ASSERT_TRUE(db_.CloseDatabase());
        ASSERT_TRUE(db_.OpenDatabase());
    }

    int64_t AddComment(int64_t item_id, int32_t type) {
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t table = -1;
        if (!db_.BeginInsertRow("KorvaneComment", &table)) {
            return -1;
        }
        for (const char* text : {"Text", "TextIL", "TextTL"}) {
            db_.SetStringValue(table, text, "c");
        }
        db_.SetInt64Value(table, "ItemID", item_id);
        db_.SetInt64Value(table, "ConversationDocumentID", -1);
        db_.SetInt64Value(table, "UserID", 1);
        db_.SetIntegerValue(table, "CommentType", type);
        return db_.InsertRowStamped(table);
    }

    // A saved filter row with only its owner and name set.
    int64_t AddSavedFilter(int64_t user_id, const char* name) {
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t table = -1;
        if (!db_.BeginInsertRow("KorvaneUserItemFilter", &table)) {
            return -1;
        }
        // An insert sets every column: zeros first, then the two that matter.
        const KorvaneTableDefinition* def = FindKorvaneTable("KorvaneUserItemFilter");
        for (int32_t i = 0; i < def->column_count; ++i) {
            const KorvaneColumnDefinition& c = def->columns[i];
            switch (c.type) {
                case 0:
                    db_.SetStringValue(table, c.name, "");
                    break;
                case 1:
                    db_.SetBooleanValue(table, c.name, false);
                    break;
                case 2:
                    db_.SetIntegerValue(table, c.name, 0);
                    break;
                case 3:
                    db_.SetInt64Value(table, c.name, -1);
                    break;
                default:
                    db_.SetTimestampValue(table, c.name, 0);
                    break;
            }
        }
        db_.SetInt64Value(table, "UserID", user_id);
        db_.SetStringValue(table, "Name", name);
        return db_.InsertRowStamped(table);
    }

    // Frees the records of a list and empties it.
    template <typename Record>
    static void FreeList(CBrixList& list) {
        DeleteOwnedRecords<Record>(list);
    }

    template <typename Record>
    static void FreeMap(CBrixOptimizedMap& map) {
        DeleteOwnedRecords<Record>(map);
    }

    // The keys of a map filled with SetAt64, in insertion order.
    static std::vector<int64_t> Keys(CBrixOptimizedMap& map) {
        std::vector<int64_t> keys;
        for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
            keys.push_back(*static_cast<int64_t*>(v));
        }
        return keys;
    }

    static CBrixList& Ids(CBrixList& list, std::initializer_list<int64_t> ids) {
        list.UseInt64Keys();
        for (int64_t id : ids) {
            list.AddKey(&id);
        }
        return list;
    }
};
