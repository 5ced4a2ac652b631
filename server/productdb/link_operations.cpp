// Links between items (read in both directions), whether an item has a
// change-data row, and the number the next new item gets.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// Each row holds one link in the direction it was added, so code that looks for a link must test
// both the source and target columns.
constexpr const char* kLinkTable = "KorvaneItemLink";

}  // namespace

// The pair is stored in the order given. An insert result of -1 means failure and becomes false.
bool CKorvaneDatabaseInterface::AddItemLink(int64_t source_item_id, int64_t target_item_id) {
    return InsertStamped(*this, kLinkTable, [&](int32_t table) {
               SetInt64Value(table, "SourceItemID", source_item_id);
               SetInt64Value(table, "TargetItemID", target_item_id);
           }) != -1;
}

// The order of the two items doesn't matter: a link stored as (5, 8) is removed by a call with (8,
// 5) as well. An id of -1 is rejected before the lock is taken.
bool CKorvaneDatabaseInterface::DeleteItemLink(int64_t item_a, int64_t item_b) {
    if (item_a == -1 || item_b == -1) {
        return false;
    }
    // One hold covers both deletes, so another thread that takes this lock can't act between them.
    std::lock_guard<CBrixLock> hold(GetLock());
    const bool forward = DeleteRows(*this, kLinkTable, [&] {
        AddInt64Condition("SourceItemID", kNoSQLEqual, item_a);
        AddInt64Condition("TargetItemID", kNoSQLEqual, item_b);
    });
    // Runs whatever the first delete returned, because a pair may be stored in both directions.
    // Folding the call into the || below would skip it whenever the first succeeded.
    const bool backward = DeleteRows(*this, kLinkTable, [&] {
        AddInt64Condition("SourceItemID", kNoSQLEqual, item_b);
        AddInt64Condition("TargetItemID", kNoSQLEqual, item_a);
    });
    return forward || backward;
}

bool CKorvaneDatabaseInterface::ItemLinkExists(int64_t item_a, int64_t item_b) {
    if (item_a == -1 || item_b == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The reverse direction is queried only when the forward one finds nothing.
    return HasRows(*this, kLinkTable,
                   [&] {
                       AddInt64Condition("SourceItemID", kNoSQLEqual, item_a);
                       AddInt64Condition("TargetItemID", kNoSQLEqual, item_b);
                   }) ||
           HasRows(*this, kLinkTable, [&] {
               AddInt64Condition("SourceItemID", kNoSQLEqual, item_b);
               AddInt64Condition("TargetItemID", kNoSQLEqual, item_a);
           });
}

// Adds to the caller's map without clearing it. Ids already present don't count as added, so a
// second call with the same map finds nothing new.
bool CKorvaneDatabaseInterface::GetItemLinks(int64_t item_id, CBrixOptimizedMap& items) {
    if (item_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kLinkTable,
        [&] {
            AddInt64Condition("SourceItemID", kNoSQLEqual, item_id);
            AddLogicalOperator(kNoSQLOr);
            AddInt64Condition("TargetItemID", kNoSQLEqual, item_id);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kLinkTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t source = -1;
                int64_t target = -1;
                cells.Int64("SourceItemID", source);
                cells.Int64("TargetItemID", target);
                // Picks the far end of the link. For item 7, rows (7, 9), (12, 7) and (9, 7) give
                // 9, 12 and 9; the lookup below drops the repeated 9.
                const int64_t other = source == item_id ? target : source;
                if (items.Lookup(other) == nullptr && items.SetAt64(other, other)) {
                    added = true;
                }
            }
            return added;
        });
}

bool CKorvaneDatabaseInterface::HasItemLinks(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return HasRows(*this, kLinkTable, [&] {
        // Only the existence of a row matters here, so a single column is selected.
        AddSelectColumn(kItemIDColumn);
        AddInt64Condition("SourceItemID", kNoSQLEqual, item_id);
        AddLogicalOperator(kNoSQLOr);
        AddInt64Condition("TargetItemID", kNoSQLEqual, item_id);
    });
}

bool CKorvaneDatabaseInterface::HasChangeDataMap(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return HasRows(*this, "KorvaneKVChangeDataMap", [&] {
        AddSelectColumn(kItemIDColumn);
        AddInt64Condition("ItemID", kNoSQLEqual, item_id);
    });
}

// Reading doesn't advance the number; a caller that uses it has to store the following one through
// SetNextItemNumber.
int64_t CKorvaneDatabaseInterface::GetNextItemNumber() {
    return FirstInt64(*this, "KorvaneIndexes", "NextItemNumber", 0, [] {});
}

bool CKorvaneDatabaseInterface::SetNextItemNumber(int64_t number) {
    // No condition is added, so the update isn't limited to a particular row.
    return UpdateRows(*this, "KorvaneIndexes",
                      [&] { SetInt64ColumnValue("NextItemNumber", number); });
}
