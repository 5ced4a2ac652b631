/*
 * Keeps the rows of a select in memory and answers typed reads and sorts from that copy. Fill
 * reads each row of a set once: numbers, booleans and dates go into one array of 64-bit values,
 * texts into one shared byte buffer reached through cells. The Get methods look a column up by id,
 * check its type and decode what Fill stored, without reading the table again. A sort gives the
 * sorter pointers into the value array and moves the rows only once the order is known. A failed
 * Fill leaves the results empty.
 */
#include "server/engine/no_sql_database_results.h"

#include <algorithm>
#include <cstring>

#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"
#include "server/engine/table_column.h"
#include "server/engine/table_manager.h"
#include "server/engine/table_row_update_info.h"

namespace {

constexpr size_t kKeptTextBytes = 4 << 20;

}  // namespace

// SortByColumnID fills the elements with addresses inside values_, one per row at the sort column,
// so these casts hold only for elements built there.
int CNoSQLDatabaseResultsSortManager::Compare(void* a, void* b) {
    return results_->CompareRows(static_cast<const int64_t*>(a), static_cast<const int64_t*>(b));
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
    text_slots_.clear();
    text_width_ = 0;
    values_.clear();
    // The room for texts is kept for the next results unless a large result
    // grew it.
    if (text_bytes_.capacity() > kKeptTextBytes) {
        // clear() keeps a vector's capacity, so the memory is given back by a swap with an empty
        // temporary, which frees the old buffer at the end of the statement.
        std::vector<uint8_t>().swap(text_bytes_);
    }
    text_bytes_.clear();
    text_cells_.clear();
    text_rows_.clear();
    sort_keys_.clear();
    return true;
}

// Lays out the columns, lists the rows in reading order, then reads each one into its own place.
// row_count_ is set only after the last row. An empty set still leaves the table and columns in
// place and returns true.
bool CNoSQLDatabaseResults::Fill(CTableManager* table, const std::vector<CTableColumn*>& columns,
                                 CTableColumn* item_id_column, CInclusionMap& rows) {
    RemoveAll();
    table_ = table;
    columns_ = columns;
    for (size_t i = 0; i < columns_.size(); ++i) {
        // For a column listed twice the later position wins, so lookups by id go to the last one.
        // Text columns number their slots from 0: text, int32, text give slots 0, -1, 1.
        positions_[columns_[i]->GetID()] = static_cast<int32_t>(i);
        types_.push_back(columns_[i] == item_id_column ? kColumnInt64 : columns_[i]->GetType());
        text_slots_.push_back(types_[i] == kColumnText ? static_cast<int32_t>(text_width_++) : -1);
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
    // The rows keep the set's order but are read in the order of their ids,
    // which is by and large where their records and texts lie in the files:
    // so rows that lie close together are read one after the other.
    std::vector<std::pair<int64_t, size_t>> reads;  // row id, place in the results
    reads.reserve(static_cast<size_t>(rows.GetCount()));
    for (const CInclusionMapEntry* entry = rows.GetFirst(); entry != nullptr;
         entry = rows.GetNext()) {
        reads.emplace_back(entry->key, reads.size());
    }
    // A set in the order 30, 10, 20 gives the pairs (30,0), (10,1), (20,2), sorted to (10,1),
    // (20,2), (30,0). Row 10 is read first, yet its values land at place 1.
    std::sort(reads.begin(), reads.end());
    const size_t width = columns_.size();
    values_.resize(reads.size() * width);
    // A row's texts are copied straight from where they were read, rows in
    // the order they are read; a text column without a text keeps its empty
    // cell.
    text_cells_.resize(reads.size() * text_width_);
    text_rows_.resize(reads.size());
    // A column given twice has its text taken into the slot of its last
    // place and copied to the others.
    std::vector<int32_t> text_taken_at(width, -1);
    for (size_t i = 0; i < width; ++i) {
        // With text columns A, B, A the slots are 0, 1, 2 and positions_ maps A to 2, so this
        // holds 2, 1, 2: A's text arrives in slot 2 and slot 0 is copied from it.
        text_taken_at[i] = text_slots_[static_cast<size_t>(positions_[columns_[i]->GetID()])];
    }
    size_t text_row = 0;
    // Receives the texts of the row being read. It sees text_row by reference, so the loop below
    // must set that before each read, or the text would land in another row's cells.
    const CTableManager::TextTaker take_text = [&](int64_t column_id,
                                                   const CTextManager::TextBytes& text) {
        auto found = positions_.find(column_id);
        if (found == positions_.end() || text_slots_[static_cast<size_t>(found->second)] < 0) {
            return false;
        }
        TextCell& cell =
            text_cells_[text_row +
                        static_cast<size_t>(text_slots_[static_cast<size_t>(found->second)])];
        // The cell holds an offset, not a pointer, because the insert may move the buffer as it
        // grows. The offset is the size before the insert, so this line has to come first.
        cell = TextCell{text_bytes_.size(), text.bytes, text.wide};
        text_bytes_.insert(text_bytes_.end(), text.characters, text.characters + text.bytes);
        return true;
    };
    for (size_t n = 0; n < reads.size(); ++n) {
        const auto& [row, place] = reads[n];
        int64_t* values = &values_[place * width];
        // Cells follow the reading order and values the set's order. With two text columns the row
        // read third has its cells at 4 and 5, whatever its place.
        text_row = text_rows_[place] = n * text_width_;
        if (!table->ReadRowColumns(row, wanted, take_text)) {
            RemoveAll();
            return false;
        }
        CTableRowUpdateInfo& read = table->GetPendingRow();
        for (size_t i = 0; i < width; ++i) {
            if (columns_[i] == item_id_column) {
                values[i] = row;
                continue;
            }
            const CTableRowUpdateInfoValue* value = read.FindValue(columns_[i]->GetID());
            if (value == nullptr) {
                RemoveAll();
                return false;
            }
            switch (types_[i]) {
                case kColumnText:
                    // The two differ only at an earlier place of a repeated column. Both cells
                    // then refer to the same bytes.
                    if (text_taken_at[i] != text_slots_[i]) {
                        text_cells_[text_row + static_cast<size_t>(text_slots_[i])] =
                            text_cells_[text_row + static_cast<size_t>(text_taken_at[i])];
                    }
                    break;
                case kColumnBoolean:
                    values[i] = value->boolean ? 1 : 0;
                    break;
                case kColumnInt32:
                    values[i] = value->int32;
                    break;
                case kColumnInt64:
                    values[i] = value->int64;
                    break;
                case kColumnDouble:
                    // Copied bit for bit, since an assignment would convert the number and drop
                    // its fraction.
                    std::memcpy(&values[i], &value->real, sizeof(values[i]));
                    break;
                default:
                    values[i] = value->file_time;
                    break;
            }
        }
    }
    row_count_ = static_cast<int32_t>(reads.size());
    return true;
}

// The typed getters all pass through here, because Bits and Cell check nothing themselves. The
// type must match exactly: an int32 column cannot be read with GetInt64ValueByID.
int32_t CNoSQLDatabaseResults::FindPosition(int32_t row, int64_t column_id, int32_t type) const {
    if (row < 0 || row >= row_count_) {
        return -1;
    }
    auto found = positions_.find(column_id);
    if (found == positions_.end() || types_[static_cast<size_t>(found->second)] != type) {
        return -1;
    }
    return found->second;
}

CBrixString CNoSQLDatabaseResults::Text(int32_t row, int32_t position) const {
    const TextCell& cell = Cell(row, position);
    CBrixString text;
    text.AssignBytes(text_bytes_.data() + cell.offset, cell.bytes, cell.wide);
    return text;
}

bool CNoSQLDatabaseResults::GetStringValueByID(int32_t row, int64_t id, CBrixString& value) {
    const int32_t position = FindPosition(row, id, kColumnText);
    if (position < 0) {
        return false;
    }
    const TextCell& cell = Cell(row, position);
    value.AssignBytes(text_bytes_.data() + cell.offset, cell.bytes, cell.wide);
    return true;
}

bool CNoSQLDatabaseResults::GetBooleanValueByID(int32_t row, int64_t id, bool& value) {
    const int32_t position = FindPosition(row, id, kColumnBoolean);
    // The comma expression assigns only when the position is valid; otherwise the caller's
    // variable keeps its old content.
    return position >= 0 && (value = Bits(row, position) != 0, true);
}

bool CNoSQLDatabaseResults::GetIntegerValueByID(int32_t row, int64_t id, int32_t& value) {
    const int32_t position = FindPosition(row, id, kColumnInt32);
    return position >= 0 && (value = static_cast<int32_t>(Bits(row, position)), true);
}

bool CNoSQLDatabaseResults::GetInt64ValueByID(int32_t row, int64_t id, int64_t& value) {
    const int32_t position = FindPosition(row, id, kColumnInt64);
    return position >= 0 && (value = Bits(row, position), true);
}

bool CNoSQLDatabaseResults::GetDoubleValueByID(int32_t row, int64_t id, double& value) {
    const int32_t position = FindPosition(row, id, kColumnDouble);
    if (position < 0) {
        return false;
    }
    const int64_t bits = Bits(row, position);
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

// False comes with two different values: the current time when there is no such date cell, and 0
// when the cell holds 0.
bool CNoSQLDatabaseResults::GetTimestampValueByID(int32_t row, int64_t id, int64_t& value) {
    const int32_t position = FindPosition(row, id, kColumnFileTime);
    if (position < 0) {
        value = GetCurrentFileTime();
        return false;
    }
    // A stored 0 means "no date": it reads as 0, never as now.
    value = Bits(row, position);
    return value != 0;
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

// The pointers lead back to their rows by the distance from the start of values_: with 3 columns,
// position 1 of row 2 is element 7, and 7 / 3 gives 2. This holds only while values_ stays in
// place, so the rows must not move during a sort.
int CNoSQLDatabaseResults::CompareRows(const int64_t* a, const int64_t* b) const {
    const size_t width = columns_.size();
    const auto row_a = static_cast<int32_t>(static_cast<size_t>(a - values_.data()) / width);
    const auto row_b = static_cast<int32_t>(static_cast<size_t>(b - values_.data()) / width);
    switch (types_[static_cast<size_t>(sort_position_)]) {
        case kColumnText: {
            const CColumnTextSortContext* key_a =
                static_cast<size_t>(row_a) < sort_keys_.size() ? sort_keys_[row_a].get() : nullptr;
            const CColumnTextSortContext* key_b =
                static_cast<size_t>(row_b) < sort_keys_.size() ? sort_keys_[row_b].get() : nullptr;
            if (key_a != nullptr && key_b != nullptr) {
                return key_a->Compare(*key_b);
            }
            return Text(row_a, sort_position_).CompareNoCase(Text(row_b, sort_position_));
        }
        case kColumnBoolean:
            return (*a != 0 ? 1 : 0) - (*b != 0 ? 1 : 0);
        case kColumnDouble: {
            double x = 0;
            double y = 0;
            std::memcpy(&x, a, sizeof(x));
            std::memcpy(&y, b, sizeof(y));
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case kColumnInt32:
            return static_cast<int32_t>(*a) < static_cast<int32_t>(*b)
                       ? -1
                       : (static_cast<int32_t>(*a) > static_cast<int32_t>(*b) ? 1 : 0);
        default:
            return *a < *b ? -1 : (*a > *b ? 1 : 0);
    }
}

bool CNoSQLDatabaseResults::SortByColumn(const CBrixString& column, bool ascending) {
    return SortByColumnID(GetNameID(column), ascending);
}

// A result with fewer than two rows returns false just as an unknown column does, although there
// is nothing to put in order.
bool CNoSQLDatabaseResults::SortByColumnID(int64_t column_id, bool ascending) {
    auto found = positions_.find(column_id);
    if (row_count_ < 2 || found == positions_.end()) {
        return false;
    }
    sort_position_ = found->second;
    const size_t width = columns_.size();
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
        slots[row] =
            &values_[static_cast<size_t>(row) * width + static_cast<size_t>(sort_position_)];
        if (text) {
            // Each text gets its key once, before the sort, instead of at every comparison. The
            // keys are indexed by the row's place before the sort, which is what CompareRows works
            // out.
            sort_keys_[static_cast<size_t>(row)] = std::make_unique<CColumnTextSortContext>();
            sort_keys_[static_cast<size_t>(row)]->SetText(Text(row, sort_position_));
        }
    }
    sorter_.SetDirection(ascending ? 0 : 1);
    bool sorted = sorter_.Sort(elements);
    if (sorted) {
        std::vector<int64_t> values(values_.size());
        std::vector<size_t> text_rows(text_rows_.size());
        for (size_t i = 0; i < static_cast<size_t>(row_count_); ++i) {
            // slots is now in sorted order while values_ still has the old one. With 2 columns,
            // element 5 in slots[0] means that old row 2 becomes row 0, so elements 4 and 5 go to
            // 0 and 1. New arrays keep rows not yet copied from being overwritten.
            const size_t from =
                static_cast<size_t>(static_cast<int64_t*>(slots[i]) - values_.data()) / width;
            std::copy_n(values_.begin() + static_cast<std::ptrdiff_t>(from * width), width,
                        values.begin() + static_cast<std::ptrdiff_t>(i * width));
            text_rows[i] = text_rows_[from];
        }
        values_ = std::move(values);
        text_rows_ = std::move(text_rows);
    }
    sort_keys_.clear();
    return sorted;
}
