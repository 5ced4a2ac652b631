#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "server/engine/folded_text_index.h"
#include "server/engine/index_manager.h"

class CTableManager;

// Column type codes as stored in the definition file.
enum ColumnType : int32_t {
    kColumnText = 0,
    kColumnBoolean = 1,
    kColumnInt32 = 2,
    kColumnInt64 = 3,
    kColumnDouble = 4,
    kColumnFileTime = 5,
};

// Bytes a value of the type takes in a row record; 0 for an unknown type.
int32_t GetColumnWidth(int32_t type);

// The name of the row id when it is used as a column.
constexpr const char* kItemIdColumnName = "NO_SQL_COLUMN_ITEM_ID";

// One column of a table, with the index it owns when it is indexed.
class CTableColumn {
public:
    CTableColumn();
    virtual ~CTableColumn();
    CTableColumn(const CTableColumn&) = delete;
    CTableColumn& operator=(const CTableColumn&) = delete;

    virtual void Reset();

    void SetTable(CTableManager* table) { table_ = table; }
    CTableManager* GetTable() const { return table_; }
    void SetName(const CBrixString& name);
    const CBrixString& GetName() const { return name_; }
    int64_t GetID() const { return id_; }
    void SetType(int32_t type) { type_ = type; }
    int32_t GetType() const { return type_; }
    void SetIndexed(bool indexed) { indexed_ = indexed; }
    bool IsIndexed() const { return indexed_; }
    CIndexManager& GetIndex() { return index_; }
    // Equality ignoring case on a text column; in memory only, built by the
    // table on first use.
    CFoldedTextIndex& GetFoldedIndex() { return folded_; }

private:
    CTableManager* table_ = nullptr;
    CBrixString name_;
    int64_t id_ = 0;
    CIndexManager index_;
    CFoldedTextIndex folded_;
    int32_t type_ = kColumnInt64;
    bool indexed_ = false;
};
