#pragma once

#include <cstdint>

// The tables of the product database, as data: every table's own columns in
// order with their type and index, and how its two time-stamp columns are
// indexed. Opening a database walks this list in order, so in a new database
// it is also the order of the table ids.

enum KorvaneColumnIndex : int32_t {
    kNotIndexed = 0,
    kIndexed = 1,
    kIndexedVolatile = 2,
};

enum KorvaneTimestampIndex : int32_t {
    kBothTimestampsIndexed = 0,
    kCreationTimestampIndexed = 1,
    kNoTimestampIndexed = 2,
};

struct KorvaneColumnDefinition {
    const char* name;
    int32_t type;  // engine column type code
    KorvaneColumnIndex index;
};

struct KorvaneTableDefinition {
    const char* name;
    KorvaneTimestampIndex timestamps;
    const KorvaneColumnDefinition* columns;
    int32_t column_count;
};

extern const char* const kRecordCreationTimestamp;
extern const char* const kRecordLastModTimestamp;
extern const char* const kItemIDColumn;

// The 39 tables in the order they are created.
const KorvaneTableDefinition* GetKorvaneTables(int32_t* count);
// The definition of one table by name (case-insensitive); null when unknown.
const KorvaneTableDefinition* FindKorvaneTable(const char* name);
