#pragma once

// The steps every table operation of the product database is made of: one
// hold of the database lock around building a query, running it and reading
// or emptying the shared result grid. Conditions, fills and reads are given
// as callables so that each operation states only its table and columns.

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "server/productdb/korvane_database_interface.h"

namespace productdb_steps {

// Stamped insert; the new row id, or -1 when the row could not be written.
template <typename Fill>
int64_t InsertStamped(CKorvaneDatabaseInterface& db, const char* table, Fill fill) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int32_t table_id = -1;
    if (!db.BeginInsertRow(table, &table_id)) {
        return -1;
    }
    fill(table_id);
    return db.InsertRowStamped(table_id);
}

// Stamped insert of a record: its id is set only when the row was written.
template <typename Record, typename Fill>
bool InsertRecord(CKorvaneDatabaseInterface& db, const char* table, Record& record, Fill fill) {
    const int64_t id = InsertStamped(db, table, fill);
    if (id == -1) {
        return false;
    }
    record.ID = id;
    return true;
}

// Row update of one row: the fill sets the changed columns, the commit
// stamps "RecordLastModTimestamp" unless the row holds those values already.
// False when the row cannot be loaded.
template <typename Fill>
bool UpdateRow(CKorvaneDatabaseInterface& db, const char* table, int64_t row, Fill fill) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int32_t table_id = -1;
    if (!db.BeginUpdateRow(table, row, &table_id)) {
        return false;
    }
    fill(table_id);
    return db.CommitRowStamped(table_id);
}

// Selects the rows the conditions give and, when there is at least one,
// returns what `read` makes of the grid; false when nothing matched or the
// select failed. The grid is empty again afterwards.
template <typename Conditions, typename Read>
bool SelectRows(CKorvaneDatabaseInterface& db, const char* table, Conditions conditions,
                Read read) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!db.BeginQuery()) {
        return false;
    }
    db.SetTable(table);
    conditions();
    if (!db.Select()) {
        return false;
    }
    bool result = false;
    if (db.GetResults().GetRowCount() > 0) {
        result = read(db.GetResults());
    }
    db.GetResults().RemoveAll();
    return result;
}

template <typename Conditions>
bool HasRows(CKorvaneDatabaseInterface& db, const char* table, Conditions conditions) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!db.BeginQuery()) {
        return false;
    }
    db.SetTable(table);
    conditions();
    return db.HasMatchingRows();
}

// Set-based delete; true when a row was deleted.
template <typename Conditions>
bool DeleteRows(CKorvaneDatabaseInterface& db, const char* table, Conditions conditions) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!db.BeginQuery()) {
        return false;
    }
    db.SetTable(table);
    conditions();
    return db.Delete();
}

// Set-based update: `build` gives the conditions and the one assignment.
// "RecordLastModTimestamp" is left alone. True when a row changed.
template <typename Build>
bool UpdateRows(CKorvaneDatabaseInterface& db, const char* table, Build build) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!db.BeginQuery()) {
        return false;
    }
    db.SetTable(table);
    build();
    return db.Update();
}

// The number of rows the conditions select (only the row ids are read).
template <typename Conditions>
int32_t CountRows(CKorvaneDatabaseInterface& db, const char* table, Conditions conditions) {
    int32_t count = 0;
    SelectRows(
        db, table,
        [&] {
            db.AddSelectColumn(kItemIDColumn);
            conditions();
        },
        [&](CNoSQLDatabaseResults& results) {
            count = results.GetRowCount();
            return true;
        });
    return count;
}

// An int64 cell of result row 0 with only that column selected; `missing`
// when nothing matched.
template <typename Conditions>
int64_t FirstInt64(CKorvaneDatabaseInterface& db, const char* table, const char* column,
                   int64_t missing, Conditions conditions) {
    int64_t value = missing;
    SelectRows(
        db, table,
        [&] {
            db.AddSelectColumn(column);
            conditions();
        },
        [&](CNoSQLDatabaseResults& results) { return results.GetInt64Value(0, column, value); });
    return value;
}

// Reads cells of the grid by column id, each id looked up once.
class RowCells {
public:
    RowCells(CKorvaneDatabaseInterface& db, const char* table)
        : db_(db), results_(db.GetResults()), table_(table) {}

    int32_t row = 0;

    bool ID(int64_t& value) { return Int64(kItemIDColumn, value); }
    bool Text(const char* column, CBrixString& value) {
        return results_.GetStringValueByID(row, ColumnID(column), value);
    }
    bool Bool(const char* column, bool& value) {
        return results_.GetBooleanValueByID(row, ColumnID(column), value);
    }
    // A flag the client protocol's records hold as a byte: 1 or 0.
    bool Bool(const char* column, uint8_t& value) {
        bool flag = value != 0;
        const bool read = Bool(column, flag);
        value = flag ? 1 : 0;
        return read;
    }
    bool Int(const char* column, int32_t& value) {
        return results_.GetIntegerValueByID(row, ColumnID(column), value);
    }
    bool Int64(const char* column, int64_t& value) {
        return results_.GetInt64ValueByID(row, ColumnID(column), value);
    }
    bool Time(const char* column, int64_t& value) {
        return results_.GetTimestampValueByID(row, ColumnID(column), value);
    }
    int64_t ColumnID(const char* column) {
        for (const auto& [name, id] : ids_) {
            if (name == column) {
                return id;
            }
        }
        const int64_t id = db_.GetColumnID(table_, column);
        ids_.emplace_back(column, id);
        return id;
    }

private:
    CKorvaneDatabaseInterface& db_;
    CNoSQLDatabaseResults& results_;
    CBrixString table_;
    std::vector<std::pair<const char*, int64_t>> ids_;
};

// Tells a record built from a row which database it came from; the client
// protocol's records (items, saved filters, dashboards) name none.
template <typename Record>
void SetDatabase(Record& record, CKorvaneDatabaseInterface& db) {
    if constexpr (requires { record.Database; }) {
        record.Database = &db;
    }
}

// Walks the grid: a new record per row whose row id can be read, filled and
// handed to `keep`; a record that is not kept is destroyed. As with every
// conversion, a row dropped before any record was kept ends the walk.
template <typename Record, typename Fill, typename Keep>
bool ReadRecords(CKorvaneDatabaseInterface& db, const char* table, Fill fill, Keep keep) {
    RowCells cells(db, table);
    const int32_t rows = db.GetResults().GetRowCount();
    bool result = false;
    for (cells.row = 0; cells.row < rows; ++cells.row) {
        auto* record = new (std::nothrow) Record();
        if (record == nullptr) {
            continue;
        }
        SetDatabase(*record, db);
        if (cells.ID(record->ID)) {
            fill(cells, *record);
            if (keep(record)) {
                result = true;
                continue;
            }
        }
        delete record;
        if (!result) {
            return false;
        }
    }
    return result;
}

// The int64 keys of a list made with UseInt64Keys, in list order.
inline std::vector<int64_t> ListKeys(const CBrixList& list) {
    std::vector<int64_t> keys;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        if (e->value != nullptr) {
            keys.push_back(*static_cast<const int64_t*>(e->value));
        }
    }
    return keys;
}

// The ids of an id set that maps each id to a malloc'd copy of itself, in
// insertion order.
inline std::vector<int64_t> ListKeys(CBrixOptimizedMap& set) {
    std::vector<int64_t> keys;
    for (void* value = set.GetFirst(); value != nullptr; value = set.GetNext()) {
        keys.push_back(*static_cast<const int64_t*>(value));
    }
    set.ResetCursor();
    return keys;
}

}  // namespace productdb_steps
