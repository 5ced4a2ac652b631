#pragma once

// The few shapes that nearly every operation on one table takes: read one
// row by id, read a list, look a name up, insert stamped, update stamped,
// count, and pick one value out of the first result row. Each takes the
// database lock for its whole run; the lock is re-entrant, so an operation
// may hold it around several of them.

#include <cstdint>
#include <initializer_list>
#include <mutex>

#include "server/engine/no_sql_where_clause.h"
#include "server/productdb/korvane_database_interface.h"

namespace korvane_rows {

// Conditions joined by AND. A failed call marks the clause failed, so the run
// that follows fails instead of going ahead with a condition missing.
class ConditionChain {
public:
    explicit ConditionChain(CKorvaneDatabaseInterface& db) : db_(db) {}

    ConditionChain& Int64(const char* column, int64_t value, int32_t op = kNoSQLEqual) {
        if (Connect()) {
            ok_ = db_.AddInt64Condition(column, op, value);
        }
        return *this;
    }
    ConditionChain& Int32(const char* column, int32_t value) {
        if (Connect()) {
            ok_ = db_.AddIntegerCondition(column, kNoSQLEqual, value);
        }
        return *this;
    }
    ConditionChain& Bool(const char* column, bool value) {
        if (Connect()) {
            ok_ = db_.AddBooleanCondition(column, kNoSQLEqual, value);
        }
        return *this;
    }
    ConditionChain& TextNoCase(const char* column, const CBrixString& value) {
        if (Connect()) {
            ok_ = db_.AddStringCondition(column, kNoSQLEqualNoCase, value);
        }
        return *this;
    }
    ConditionChain& ID(int64_t row_id) { return Int64(kItemIDColumn, row_id); }

    bool ok() const { return ok_; }

private:
    bool Connect() {
        if (ok_ && !first_) {
            ok_ = db_.AddLogicalOperator(kNoSQLAnd);
        }
        first_ = false;
        return ok_;
    }

    CKorvaneDatabaseInterface& db_;
    bool first_ = true;
    bool ok_ = true;
};

// Begins a query on the table with the given result columns (none: every
// column) and lets `where` add its conditions to the chain.
template <typename Where>
bool BeginOn(CKorvaneDatabaseInterface& db, const char* table,
             std::initializer_list<const char*> columns, Where where) {
    if (!db.BeginQuery() || !db.SetTable(table)) {
        return false;
    }
    for (const char* column : columns) {
        if (!db.AddSelectColumn(column)) {
            return false;
        }
    }
    ConditionChain chain(db);
    where(chain);
    return chain.ok();
}

inline void NoConditions(ConditionChain&) {}

// Selects the row with the id and, when it came back and its id could be read
// into the record, lets `read` take the columns of result row 0.
template <typename Record, typename Read>
bool ReadByID(CKorvaneDatabaseInterface& db, const char* table, int64_t id, Record& record,
              Read read) {
    if (id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!BeginOn(db, table, {}, [&](ConditionChain& c) { c.ID(id); }) || !db.Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    bool found = false;
    if (results.GetRowCount() > 0) {
        int64_t row_id = -1;
        if (results.GetInt64Value(0, kItemIDColumn, row_id)) {
            record.ID = row_id;
            read(results);
            found = true;
        }
    }
    results.RemoveAll();
    return found;
}

// Selects the rows that `where` names and converts them into the list.
template <typename List, typename Where>
bool ListRead(CKorvaneDatabaseInterface& db, const char* table, List& list,
              bool (CKorvaneDatabaseInterface::*convert)(List&), Where where) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!BeginOn(db, table, {}, where) || !db.Select()) {
        return false;
    }
    bool converted = false;
    if (db.GetResults().GetRowCount() > 0) {
        converted = (db.*convert)(list);
    }
    db.GetResults().RemoveAll();
    return converted;
}

// The int64 `column` of result row 0 of the rows that `where` names; -1 when
// none matched. The row id is read when `column` is the id column.
template <typename Where>
int64_t FirstInt64(CKorvaneDatabaseInterface& db, const char* table, const char* column,
                   Where where) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int64_t value = -1;
    if (!BeginOn(db, table, {column}, where) || !db.Select()) {
        return value;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    if (results.GetRowCount() > 0 && !results.GetInt64Value(0, column, value)) {
        value = -1;
    }
    results.RemoveAll();
    return value;
}

// The id of the first row whose Name equals the name ignoring case, or -1.
inline int64_t FindIDByName(CKorvaneDatabaseInterface& db, const char* table,
                            const CBrixString& name) {
    if (name.IsEmpty()) {
        return -1;
    }
    return FirstInt64(db, table, kItemIDColumn,
                      [&](ConditionChain& c) { c.TextNoCase("Name", name); });
}

// The number of rows that `where` names, selecting the id column only.
template <typename Where>
int32_t CountRows(CKorvaneDatabaseInterface& db, const char* table, Where where) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!BeginOn(db, table, {kItemIDColumn}, where) || !db.Select()) {
        return 0;
    }
    const int32_t rows = db.GetResults().GetRowCount();
    db.GetResults().RemoveAll();
    return rows;
}

// Whether any row matches, without reading one.
template <typename Where>
bool AnyRow(CKorvaneDatabaseInterface& db, const char* table, Where where) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    return BeginOn(db, table, {kItemIDColumn}, where) && db.HasMatchingRows();
}

// Deletes every row that `where` names; true when one was deleted.
template <typename Where>
bool DeleteWhere(CKorvaneDatabaseInterface& db, const char* table, Where where) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    return BeginOn(db, table, {}, where) && db.Delete();
}

// Begins the insert, lets `fill` set every column, inserts with both stamps;
// the record takes the new id only when the row is in.
template <typename Record, typename Fill>
bool InsertStamped(CKorvaneDatabaseInterface& db, const char* table, Record& record, Fill fill) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int32_t table_id = -1;
    if (!db.BeginInsertRow(table, &table_id)) {
        return false;
    }
    fill(table_id);
    const int64_t id = db.InsertRowStamped(table_id);
    if (id == -1) {
        return false;
    }
    record.ID = id;
    return true;
}

// Rewrites the listed columns of one row and its last-modification stamp,
// unless they hold those values already (`changed` tells which); false,
// writing nothing, when the row does not exist.
template <typename Fill>
bool UpdateStamped(CKorvaneDatabaseInterface& db, const char* table, int64_t row_id, Fill fill,
                   bool* changed = nullptr) {
    if (row_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int32_t table_id = -1;
    if (!db.BeginUpdateRow(table, row_id, &table_id)) {
        return false;
    }
    fill(table_id);
    return db.CommitRowStamped(table_id, changed);
}

}  // namespace korvane_rows
