#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

class CTableColumn;
class CTableManager;

// One column's value of a row being read, inserted or updated.
class CTableRowUpdateInfoValue {
public:
    CTableRowUpdateInfoValue();
    virtual ~CTableRowUpdateInfoValue();
    virtual void Reset();

    // Empties the value to its type's start: no text, zeros, `now` for a time.
    void Clear(int64_t now);
    // The 64-bit key of the value, as indexes and conditions use it.
    int64_t GetKey() const;
    // Copies the value (not its place in the record) from another.
    void CopyValue(const CTableRowUpdateInfoValue& other);

    CTableColumn* column = nullptr;
    CBrixString text;         // current text
    CBrixString stored_text;  // the text as read from the row
    // The text's entry in the table's text store; kNoText for an empty text,
    // which takes no entry and no block.
    static constexpr int64_t kNoText = -1;
    int64_t text_id = kNoText;
    // The text id whose text stored_text holds, as read; -1 when none. A
    // text id's text never changes, so such a text need not be read again.
    int64_t stored_text_id = -1;
    // A text left unread: its id names a stored text, its strings are empty.
    bool TextUnread() const;
    bool boolean = false;
    int32_t int32 = 0;
    int64_t int64 = 0;
    double real = 0.0;
    int64_t file_time = 0;
    int32_t type = 0;
    bool changed = false;
    int32_t offset = 0;
    int32_t size = 0;
};

// A row record of a table and its unpacked values, one per column in column
// order. The table's pending row and previous row are such infos.
class CTableRowUpdateInfo {
public:
    static constexpr int32_t kBucketCount = 19;

    CTableRowUpdateInfo();
    virtual ~CTableRowUpdateInfo();
    CTableRowUpdateInfo(const CTableRowUpdateInfo&) = delete;
    CTableRowUpdateInfo& operator=(const CTableRowUpdateInfo&) = delete;

    virtual void Reset();

    void SetTable(CTableManager* table) { table_ = table; }
    // One value per column of the table, offsets and widths, record buffer.
    bool BuildValues();
    void DeleteValues();
    void ComputeLayout();
    void ClearValues();

    CTableRowUpdateInfoValue* FindValue(int64_t column_id) const;
    CTableRowUpdateInfoValue* GetFirstValue() { return Cast(values_.GetFirst()); }
    CTableRowUpdateInfoValue* GetNextValue() { return Cast(values_.GetNext()); }
    void EndValueIteration() { values_.ResetCursor(); }

    // Writes every value into the record (texts as their ids).
    void Pack();
    // Reads one value from the record; texts are not loaded here.
    void UnpackValue(CTableRowUpdateInfoValue& value) const;

    uint8_t* GetBuffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
    int32_t GetRecordSize() const { return record_size_; }
    int64_t GetRowID() const { return row_id_; }
    void SetRowID(int64_t row) { row_id_ = row; }
    bool HasValues() const { return values_.GetCount() > 0; }

private:
    static CTableRowUpdateInfoValue* Cast(void* value) {
        return static_cast<CTableRowUpdateInfoValue*>(value);
    }

    CTableManager* table_ = nullptr;
    CBrixOptimizedMap values_;  // column id -> value, owned, column order
    int64_t row_id_ = -1;
    std::vector<uint8_t> buffer_;
    int32_t record_size_ = 0;
};
