/*
 * Lets a test insert a complete row while naming just the columns it cares about. SeedRow looks up
 * the table's definition, walks its columns and picks for each either the given SeedValue or a
 * default, then calls the setter that fits the column type. The row is begun, filled and inserted
 * under one hold of the database lock.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "foundation/time/file_time.h"
#include "server/engine/table_column.h"
#include "server/productdb/korvane_database_interface.h"

// One column's value of a seeded row: a number for every type but text.
struct SeedValue {
    // Compared with case; a name that matches no column has no effect, and of two entries for one
    // column the first counts.
    const char* column;
    int64_t number = 0;
    const char* text = nullptr;
};

// Inserts a row that sets every column of the table: the given values, and
// otherwise -1 for a column named "...ID", empty texts, 0, false, and now for
// times (both stamps included). The new row id, or -1.
inline int64_t SeedRow(CKorvaneDatabaseInterface& db, const char* table,
                       std::initializer_list<SeedValue> values) {
    const KorvaneTableDefinition* definition = FindKorvaneTable(table);
    if (definition == nullptr) {
        return -1;
    }
    // Held until the return, so no other thread that takes this lock can get between
    // BeginInsertRow, the setters and InsertRow.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    int32_t id = -1;
    if (!db.BeginInsertRow(table, &id)) {
        return -1;
    }
    // Read once, so both stamps and all defaulted times of the row are equal.
    const int64_t now = GetCurrentFileTime();
    auto given = [&](const char* column) -> const SeedValue* {
        for (const SeedValue& value : values) {
            if (std::strcmp(value.column, column) == 0) {
                return &value;
            }
        }
        return nullptr;
    };
    for (const char* stamp : {kRecordCreationTimestamp, kRecordLastModTimestamp}) {
        const SeedValue* value = given(stamp);
        db.SetTimestampValue(id, stamp, value != nullptr ? value->number : now);
    }
    for (int32_t i = 0; i < definition->column_count; ++i) {
        const KorvaneColumnDefinition& column = definition->columns[i];
        const SeedValue* value = given(column.name);
        const size_t length = std::strlen(column.name);
        // "ItemID" qualifies, but a column named just "ID" does not. The length test also keeps
        // the pointer from moving before the start of a short name.
        const bool is_id = length > 2 && std::strcmp(column.name + length - 2, "ID") == 0;
        const int64_t number = value != nullptr ? value->number : (is_id ? -1 : 0);
        switch (column.type) {
            case kColumnText:
                db.SetStringValue(id, column.name,
                                  value != nullptr && value->text != nullptr ? value->text : "");
                break;
            case kColumnBoolean:
                db.SetBooleanValue(id, column.name, number != 0);
                break;
            case kColumnInt32:
                db.SetIntegerValue(id, column.name, static_cast<int32_t>(number));
                break;
            case kColumnInt64:
                db.SetInt64Value(id, column.name, number);
                break;
            case kColumnDouble:
                db.SetDoubleValue(id, column.name, static_cast<double>(number));
                break;
            case kColumnFileTime:
                // A given 0 is written as 0; the current time is used only when the column was not
                // named.
                db.SetTimestampValue(id, column.name, value != nullptr ? number : now);
                break;
            default:
                break;
        }
    }
    return db.InsertRow(id);
}
