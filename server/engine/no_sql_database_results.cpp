#include "server/engine/no_sql_database_results.h"

#include <cstring>

#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"
#include "server/engine/table_column.h"
#include "server/engine/table_manager.h"
#include "server/engine/table_row_update_info.h"

int CNoSQLDatabaseResultsSortManager::Compare(void* a, void* b) {
    return results_->CompareCells(static_cast<const CNoSQLResultCell*>(a),
                                  static_cast<const CNoSQLResultCell*>(b));
}

CNoSQLDatabaseResults::CNoSQLDatabaseResults() : sorter_(this) {
    Reset();
}

CNoSQLDatabaseResults::~CNoSQLDatabaseResults() = default;

void CNoSQLDatabaseResults::Reset() {
    RemoveAll();
}

bool CNoSQLDatabaseResults::RemoveAll() {
    table_ = nullptr;
    row_count_ = 0;
    positions_.clear();
    columns_.clear();
    types_.clear();
    grid_.clear();
    sort_keys_.clear();
    return true;
}

bool CNoSQLDatabaseResults::Fill(CTableManager* table, const std::vector<CTableColumn*>& columns,
                                 CTableColumn* item_id_column, CInclusionMap& rows) {
    RemoveAll();
    table_ = table;
    columns_ = columns;
    for (size_t i = 0; i < columns_.size(); ++i) {
        positions_[columns_[i]->GetID()] = static_cast<int32_t>(i);
        types_.push_back(columns_[i] == item_id_column ? kColumnInt64 : columns_[i]->GetType());
    }
    if (rows.GetCount() == 0) {
        return true;
    }
    CInclusionMap wanted;
    for (CTableColumn* column : columns_) {
        if (column != item_id_column) {
            wanted.Add(column->GetID());
        }
    }
    size_t width = columns_.size();
    grid_.resize(static_cast<size_t>(rows.GetCount()) * width);
    size_t next = 0;
    for (const CInclusionMapEntry* entry = rows.GetFirst(); entry != nullptr;
         entry = rows.GetNext()) {
        int64_t row = entry->key;
        if (!table->ReadRowColumns(row, wanted)) {
            RemoveAll();
            return false;
        }
        CTableRowUpdateInfo& read = table->GetPendingRow();
        for (size_t i = 0; i < width; ++i) {
            CNoSQLResultCell& cell = grid_[next + i];
            if (columns_[i] == item_id_column) {
                cell.bits = row;
                continue;
            }
            const CTableRowUpdateInfoValue* value = read.FindValue(columns_[i]->GetID());
            if (value == nullptr) {
                RemoveAll();
                return false;
            }
            switch (types_[i]) {
                case kColumnText:
                    cell.text = value->text;
                    break;
                case kColumnBoolean:
                    cell.bits = value->boolean ? 1 : 0;
                    break;
                case kColumnInt32:
                    cell.bits = value->int32;
                    break;
                case kColumnInt64:
                    cell.bits = value->int64;
                    break;
                case kColumnDouble:
                    std::memcpy(&cell.bits, &value->real, sizeof(cell.bits));
                    break;
                default:
                    cell.bits = value->file_time;
                    break;
            }
        }
        next += width;
        ++row_count_;
    }
    return true;
}

const CNoSQLResultCell* CNoSQLDatabaseResults::FindCell(int32_t row, int64_t column_id,
                                                        int32_t type) const {
    if (row < 0 || row >= row_count_) {
        return nullptr;
    }
    auto found = positions_.find(column_id);
    if (found == positions_.end() || types_[static_cast<size_t>(found->second)] != type) {
        return nullptr;
    }
    return &grid_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(found->second)];
}

bool CNoSQLDatabaseResults::GetStringValueByID(int32_t row, int64_t id, CBrixString& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnText);
    return cell != nullptr && (value = cell->text, true);
}

bool CNoSQLDatabaseResults::GetBooleanValueByID(int32_t row, int64_t id, bool& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnBoolean);
    return cell != nullptr && (value = cell->bits != 0, true);
}

bool CNoSQLDatabaseResults::GetIntegerValueByID(int32_t row, int64_t id, int32_t& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnInt32);
    return cell != nullptr && (value = static_cast<int32_t>(cell->bits), true);
}

bool CNoSQLDatabaseResults::GetInt64ValueByID(int32_t row, int64_t id, int64_t& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnInt64);
    return cell != nullptr && (value = cell->bits, true);
}

bool CNoSQLDatabaseResults::GetDoubleValueByID(int32_t row, int64_t id, double& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnDouble);
    if (cell == nullptr) {
        return false;
    }
    std::memcpy(&value, &cell->bits, sizeof(value));
    return true;
}

bool CNoSQLDatabaseResults::GetTimestampValueByID(int32_t row, int64_t id, int64_t& value) {
    const CNoSQLResultCell* cell = FindCell(row, id, kColumnFileTime);
    if (cell == nullptr) {
        value = GetCurrentFileTime();
        return false;
    }
    // A stored 0 means "no date": it reads as 0, never as now.
    value = cell->bits;
    return cell->bits != 0;
}

bool CNoSQLDatabaseResults::GetStringValue(int32_t row, const CBrixString& column,
                                           CBrixString& value) {
    return GetStringValueByID(row, GetNameID(column), value);
}

bool CNoSQLDatabaseResults::GetBooleanValue(int32_t row, const CBrixString& column, bool& value) {
    return GetBooleanValueByID(row, GetNameID(column), value);
}

bool CNoSQLDatabaseResults::GetIntegerValue(int32_t row, const CBrixString& column,
                                            int32_t& value) {
    return GetIntegerValueByID(row, GetNameID(column), value);
}

bool CNoSQLDatabaseResults::GetInt64Value(int32_t row, const CBrixString& column, int64_t& value) {
    return GetInt64ValueByID(row, GetNameID(column), value);
}

bool CNoSQLDatabaseResults::GetDoubleValue(int32_t row, const CBrixString& column, double& value) {
    return GetDoubleValueByID(row, GetNameID(column), value);
}

bool CNoSQLDatabaseResults::GetTimestampValue(int32_t row, const CBrixString& column,
                                              int64_t& value) {
    return GetTimestampValueByID(row, GetNameID(column), value);
}

int CNoSQLDatabaseResults::CompareCells(const CNoSQLResultCell* a,
                                        const CNoSQLResultCell* b) const {
    switch (types_[static_cast<size_t>(sort_position_)]) {
        case kColumnText: {
            size_t width = columns_.size();
            size_t row_a = static_cast<size_t>(a - grid_.data()) / width;
            size_t row_b = static_cast<size_t>(b - grid_.data()) / width;
            const CColumnTextSortContext* key_a =
                row_a < sort_keys_.size() ? sort_keys_[row_a].get() : nullptr;
            const CColumnTextSortContext* key_b =
                row_b < sort_keys_.size() ? sort_keys_[row_b].get() : nullptr;
            if (key_a != nullptr && key_b != nullptr) {
                return key_a->Compare(*key_b);
            }
            return a->text.CompareNoCase(b->text);
        }
        case kColumnBoolean:
            return (a->bits != 0 ? 1 : 0) - (b->bits != 0 ? 1 : 0);
        case kColumnDouble: {
            double x = 0;
            double y = 0;
            std::memcpy(&x, &a->bits, sizeof(x));
            std::memcpy(&y, &b->bits, sizeof(y));
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case kColumnInt32:
            return static_cast<int32_t>(a->bits) < static_cast<int32_t>(b->bits)
                       ? -1
                       : (static_cast<int32_t>(a->bits) > static_cast<int32_t>(b->bits) ? 1 : 0);
        default:
            return a->bits < b->bits ? -1 : (a->bits > b->bits ? 1 : 0);
    }
}

bool CNoSQLDatabaseResults::SortByColumn(const CBrixString& column, bool ascending) {
    return SortByColumnID(GetNameID(column), ascending);
}

bool CNoSQLDatabaseResults::SortByColumnID(int64_t column_id, bool ascending) {
    auto found = positions_.find(column_id);
    if (row_count_ < 2 || found == positions_.end()) {
        return false;
    }
    sort_position_ = found->second;
    size_t width = columns_.size();
    CSortManagerElementArray elements;
    if (!elements.Allocate(row_count_)) {
        return false;
    }
    void** slots = elements.GetElements();
    bool text = types_[static_cast<size_t>(sort_position_)] == kColumnText;
    sort_keys_.clear();
    if (text) {
        sort_keys_.resize(static_cast<size_t>(row_count_));
    }
    for (int32_t row = 0; row < row_count_; ++row) {
        CNoSQLResultCell* cell =
            &grid_[static_cast<size_t>(row) * width + static_cast<size_t>(sort_position_)];
        slots[row] = cell;
        if (text) {
            sort_keys_[static_cast<size_t>(row)] = std::make_unique<CColumnTextSortContext>();
            sort_keys_[static_cast<size_t>(row)]->SetText(cell->text);
        }
    }
    sorter_.SetDirection(ascending ? 0 : 1);
    bool sorted = sorter_.Sort(elements);
    if (sorted) {
        std::vector<CNoSQLResultCell> reordered(grid_.size());
        for (int32_t i = 0; i < row_count_; ++i) {
            size_t from =
                static_cast<size_t>(static_cast<CNoSQLResultCell*>(slots[i]) - grid_.data()) /
                width;
            for (size_t c = 0; c < width; ++c) {
                reordered[static_cast<size_t>(i) * width + c] = std::move(grid_[from * width + c]);
            }
        }
        grid_ = std::move(reordered);
    }
    sort_keys_.clear();
    return sorted;
}
