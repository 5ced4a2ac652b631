/*
 * Converts one table row between typed values, one per column, and the fixed-size byte record kept
 * in the data file. SetTable and then BuildValues come first, as they fix the columns, their
 * offsets and the record buffer. A row is then written by setting values and calling Pack, or read
 * by filling the buffer and calling UnpackValue for the wanted columns. Texts pass through the
 * record as ids, so the caller loads and stores the strings. The walks share the value map's
 * cursor, so one must end before another starts.
 */
#include "server/engine/table_row_update_info.h"

#include <cstring>
#include <new>

#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"
#include "server/engine/table_column.h"
#include "server/engine/table_manager.h"

// ---- CTableRowUpdateInfoValue ----

CTableRowUpdateInfoValue::CTableRowUpdateInfoValue() {
    Reset();
}

CTableRowUpdateInfoValue::~CTableRowUpdateInfoValue() = default;

void CTableRowUpdateInfoValue::Reset() {
    // With the column null, the Clear below leaves type at 0 instead of taking it from a column.
    column = nullptr;
    type = 0;
    offset = 0;
    size = 0;
    Clear(GetCurrentFileTime());
}

void CTableRowUpdateInfoValue::Clear(int64_t now) {
    if (column != nullptr) {
        type = column->GetType();
    }
    text.Empty();
    stored_text.Empty();
    text_id = -1;
    stored_text_id = -1;
    boolean = false;
    int32 = 0;
    int64 = 0;
    real = 0.0;
    file_time = now;
    changed = false;
}

// Example: unpacking id 42 into a cleared value gives text_id 42 and stored_text_id -1, so the
// text is unread until a reader fills the strings and sets stored_text_id to 42.
bool CTableRowUpdateInfoValue::TextUnread() const {
    return type == kColumnText && text_id != kNoText && stored_text_id != text_id;
}

int64_t CTableRowUpdateInfoValue::GetKey() const {
    switch (type) {
        case kColumnText:
            // Different texts can share a hash, so equal keys do not prove equal texts. An unread
            // text gives the empty string's key: load it first.
            return static_cast<int64_t>(text.GetHash());
        case kColumnBoolean:
            return boolean ? 1 : 0;
        case kColumnInt32:
            return int32;
        case kColumnInt64:
            return int64;
        // The key is the bit pattern, not a conversion, which would turn both 1.25 and 1.5 into 1.
        case kColumnDouble: {
            int64_t bits = 0;
            std::memcpy(&bits, &real, sizeof(bits));
            return bits;
        }
        case kColumnFileTime:
            return file_time;
        default:
            return 0;
    }
}

// The target keeps its own type and changed flag, so both values should be of the same column
// type.
void CTableRowUpdateInfoValue::CopyValue(const CTableRowUpdateInfoValue& other) {
    text = other.text;
    stored_text = other.stored_text;
    text_id = other.text_id;
    stored_text_id = other.stored_text_id;
    boolean = other.boolean;
    int32 = other.int32;
    int64 = other.int64;
    real = other.real;
    file_time = other.file_time;
}

// ---- CTableRowUpdateInfo ----

CTableRowUpdateInfo::CTableRowUpdateInfo() {
    Reset();
}

CTableRowUpdateInfo::~CTableRowUpdateInfo() {
    DeleteValues();
}

void CTableRowUpdateInfo::Reset() {
    DeleteValues();
    row_id_ = -1;
    table_ = nullptr;
    buffer_.clear();
    record_size_ = 0;
    values_.SetBucketCount(kBucketCount);
}

void CTableRowUpdateInfo::DeleteValues() {
    // The map holds plain pointers, so the values are freed before it is emptied; pointers got
    // from FindValue are invalid afterwards.
    for (void* value = values_.GetFirst(); value != nullptr; value = values_.GetNext()) {
        delete Cast(value);
    }
    values_.RemoveAll();
    buffer_.clear();
    record_size_ = 0;
}

bool CTableRowUpdateInfo::BuildValues() {
    DeleteValues();
    if (table_ == nullptr) {
        return false;
    }
    // The table's owners call this with its lock held; taking it again makes
    // the walk of its columns safe from any caller.
    CLockHold hold(table_->GetLock());
    for (CTableColumn* column = table_->GetFirstColumn(); column != nullptr;
         column = table_->GetNextColumn()) {
        auto* value = new (std::nothrow) CTableRowUpdateInfoValue();
        if (value == nullptr) {
            // The cursor is the table's, not this walk's, so an early exit must end the iteration
            // too.
            table_->EndColumnIteration();
            return false;
        }
        value->column = column;
        value->type = column->GetType();
        value->Clear(GetCurrentFileTime());
        if (!values_.SetAtPointer(column->GetID(), value)) {
            delete value;
            table_->EndColumnIteration();
            return false;
        }
    }
    table_->EndColumnIteration();
    ComputeLayout();
    buffer_.assign(static_cast<size_t>(record_size_), 0);
    return true;
}

void CTableRowUpdateInfo::ComputeLayout() {
    int32_t offset = 0;
    for (void* item = values_.GetFirst(); item != nullptr; item = values_.GetNext()) {
        CTableRowUpdateInfoValue* value = Cast(item);
        // Values lie end to end without padding: widths of 8, 1 and 4 give offsets 0, 8 and 9 and
        // a record of 13 bytes.
        value->offset = offset;
        value->size = GetColumnWidth(value->type);
        offset += value->size;
    }
    values_.ResetCursor();
    record_size_ = offset;
}

// The record buffer and the row id stay as they are; old bytes remain until Pack or a read
// replaces them.
void CTableRowUpdateInfo::ClearValues() {
    // One reading of the clock for the row: a row is cleared twice per
    // update, and the clock is slow beside the rest of a clear.
    const int64_t now = GetCurrentFileTime();
    for (void* item = values_.GetFirst(); item != nullptr; item = values_.GetNext()) {
        Cast(item)->Clear(now);
    }
    values_.ResetCursor();
}

CTableRowUpdateInfoValue* CTableRowUpdateInfo::FindValue(int64_t column_id) const {
    return Cast(values_.Lookup(column_id));
}

void CTableRowUpdateInfo::Pack() {
    if (buffer_.size() < static_cast<size_t>(record_size_)) {
        return;
    }
    for (void* item = values_.GetFirst(); item != nullptr; item = values_.GetNext()) {
        CTableRowUpdateInfoValue* value = Cast(item);
        uint8_t* at = buffer_.data() + value->offset;
        switch (value->type) {
            case kColumnText:
                // The text must already be in the text store, with its new id set here, before the
                // row is packed.
                EncodeInt64(at, value->text_id);
                break;
            case kColumnBoolean:
                at[0] = value->boolean ? 1 : 0;
                break;
            case kColumnInt32:
                EncodeInt32(at, value->int32);
                break;
            case kColumnInt64:
                EncodeInt64(at, value->int64);
                break;
            case kColumnDouble: {
                int64_t bits = 0;
                std::memcpy(&bits, &value->real, sizeof(bits));
                EncodeInt64(at, bits);
                break;
            }
            case kColumnFileTime:
                EncodeInt64(at, value->file_time);
                break;
            default:
                break;
        }
    }
    values_.ResetCursor();
}

void CTableRowUpdateInfo::UnpackValue(CTableRowUpdateInfoValue& value) const {
    // A value outside the buffer keeps what it held: offset 8 with size 4 needs at least 12 bytes.
    // Size 0 means no layout yet.
    if (value.offset < 0 || value.size <= 0 ||
        static_cast<size_t>(value.offset) + static_cast<size_t>(value.size) > buffer_.size()) {
        return;
    }
    const uint8_t* at = buffer_.data() + value.offset;
    switch (value.type) {
        case kColumnText:
            // The strings and stored_text_id are untouched. If the new id equals stored_text_id,
            // the text already held is still the right one.
            value.text_id = DecodeInt64(at);
            break;
        case kColumnBoolean:
            value.boolean = at[0] != 0;
            break;
        case kColumnInt32:
            value.int32 = DecodeInt32(at);
            break;
        case kColumnInt64:
            value.int64 = DecodeInt64(at);
            break;
        case kColumnDouble: {
            int64_t bits = DecodeInt64(at);
            std::memcpy(&value.real, &bits, sizeof(bits));
            break;
        }
        case kColumnFileTime:
            value.file_time = DecodeInt64(at);
            break;
        default:
            break;
    }
}
