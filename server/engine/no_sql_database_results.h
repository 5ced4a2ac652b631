#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/text/brix_string.h"
#include "foundation/text/column_text_sort_context.h"
#include "foundation/text/inclusion_map.h"
#include "foundation/text/sort_manager.h"

class CTableColumn;
class CTableManager;
class CNoSQLDatabaseResults;

// Orders the rows by the sort column: its elements point at the rows' values
// of that column.
class CNoSQLDatabaseResultsSortManager : public CSortManager {
public:
    explicit CNoSQLDatabaseResultsSortManager(CNoSQLDatabaseResults* results) : results_(results) {}
    int Compare(void* a, void* b) override;

private:
    CNoSQLDatabaseResults* results_;
};

// The rows of the last select, in the row set's order until sorted by a
// column: one 64-bit value per row and result column (a double by its bit
// pattern; unused for texts), and one text per row and text column.
class CNoSQLDatabaseResults {
public:
    CNoSQLDatabaseResults();
    virtual ~CNoSQLDatabaseResults();
    CNoSQLDatabaseResults(const CNoSQLDatabaseResults&) = delete;
    CNoSQLDatabaseResults& operator=(const CNoSQLDatabaseResults&) = delete;

    virtual void Reset();
    bool RemoveAll();

    // Takes the table and the result columns, then reads every row of the set
    // in its order. False (and empty) when a row cannot be read.
    bool Fill(CTableManager* table, const std::vector<CTableColumn*>& columns,
              CTableColumn* item_id_column, CInclusionMap& rows);

    int32_t GetRowCount() const { return row_count_; }
    int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    const std::vector<CTableColumn*>& GetColumns() const { return columns_; }
    CTableManager* GetTable() const { return table_; }

    bool GetStringValue(int32_t row, const CBrixString& column, CBrixString& value);
    bool GetBooleanValue(int32_t row, const CBrixString& column, bool& value);
    bool GetIntegerValue(int32_t row, const CBrixString& column, int32_t& value);
    bool GetInt64Value(int32_t row, const CBrixString& column, int64_t& value);
    bool GetDoubleValue(int32_t row, const CBrixString& column, double& value);
    bool GetTimestampValue(int32_t row, const CBrixString& column, int64_t& value);
    bool GetStringValueByID(int32_t row, int64_t column_id, CBrixString& value);
    bool GetBooleanValueByID(int32_t row, int64_t column_id, bool& value);
    bool GetIntegerValueByID(int32_t row, int64_t column_id, int32_t& value);
    bool GetInt64ValueByID(int32_t row, int64_t column_id, int64_t& value);
    bool GetDoubleValueByID(int32_t row, int64_t column_id, double& value);
    bool GetTimestampValueByID(int32_t row, int64_t column_id, int64_t& value);

    bool SortByColumn(const CBrixString& column, bool ascending);
    bool SortByColumnID(int64_t column_id, bool ascending);

private:
    friend class CNoSQLDatabaseResultsSortManager;
    // The column's position, or -1 when the row or column is out of range or
    // the column's type is not the one asked for.
    int32_t FindPosition(int32_t row, int64_t column_id, int32_t type) const;
    int64_t Bits(int32_t row, int32_t position) const {
        return values_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(position)];
    }
    // A text cell: where its characters lie in text_bytes_, and its width.
    struct TextCell {
        size_t offset = 0;
        int32_t bytes = 0;
        bool wide = false;
    };
    const TextCell& Cell(int32_t row, int32_t position) const {
        return text_cells_[text_rows_[static_cast<size_t>(row)] +
                           static_cast<size_t>(text_slots_[static_cast<size_t>(position)])];
    }
    CBrixString Text(int32_t row, int32_t position) const;
    int CompareRows(const int64_t* a, const int64_t* b) const;

    CTableManager* table_ = nullptr;
    int32_t row_count_ = 0;
    std::unordered_map<int64_t, int32_t> positions_;  // column id -> position
    std::vector<CTableColumn*> columns_;
    std::vector<int32_t> types_;
    std::vector<int32_t> text_slots_;  // per position: its place among the texts, or -1
    size_t text_width_ = 0;            // text columns
    std::vector<int64_t> values_;      // row-major
    // The characters of every text one after the other, and a cell per text:
    // each row's cells side by side, rows in the order they were read;
    // text_rows_ gives each result row's first cell (a sort moves only it).
    std::vector<uint8_t> text_bytes_;
    std::vector<TextCell> text_cells_;
    std::vector<size_t> text_rows_;
    CNoSQLDatabaseResultsSortManager sorter_;
    // During a sort: the sort column, and a text key per row for texts.
    int32_t sort_position_ = 0;
    std::vector<std::unique_ptr<CColumnTextSortContext>> sort_keys_;
};
