#include "foundation/text/vl_string_manager.h"

#include <bit>
#include <climits>
#include <cstring>

// Records are little-endian and text buffers are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kEntryHeaderSize = 5;  // count and wide flag
constexpr int kRecordOverhead = 8;

}  // namespace

bool CVLStringManager::SetCursor(void* pointer) {
    if (pointer == nullptr) {
        return false;
    }
    cursor_ = static_cast<uint8_t*>(pointer);
    end_ = nullptr;
    writable_ = true;
    error_ = false;
    return true;
}

bool CVLStringManager::SetCursor(void* pointer, const void* end) {
    if (!SetCursor(static_cast<const void*>(pointer), end)) {
        return false;
    }
    writable_ = true;
    return true;
}

bool CVLStringManager::SetCursor(const void* pointer, const void* end) {
    if (pointer == nullptr || end == nullptr || end < pointer) {
        return false;
    }
    // The cursor is only written through when the buffer was given writable.
    cursor_ = static_cast<uint8_t*>(const_cast<void*>(pointer));
    end_ = static_cast<const uint8_t*>(end);
    writable_ = false;
    error_ = false;
    return true;
}

bool CVLStringManager::WriteString(const CBrixString& text) {
    if (cursor_ == nullptr || error_ || !writable_) {
        error_ = true;
        return false;
    }
    const int32_t count = text.GetLength();
    const bool wide = text.IsWide();
    const int64_t width = wide ? 2 : 1;
    const int64_t advance = count * width + kRecordOverhead;
    if (end_ != nullptr && advance > Remaining()) {
        error_ = true;
        return false;
    }
    std::memcpy(cursor_, &count, sizeof(count));
    cursor_[4] = wide ? 1 : 0;
    cursor_[kEntryHeaderSize] = 0;  // an empty text is still terminated
    if (count > 0) {
        std::memcpy(cursor_ + kEntryHeaderSize, text.GetBuffer(),
                    static_cast<size_t>((count + 1) * width));
    }
    cursor_ += advance;
    return true;
}

bool CVLStringManager::ReadString(CBrixString& text) {
    const uint8_t* characters = nullptr;
    int32_t bytes = 0;
    bool wide = false;
    if (!ReadStringBytes(&characters, &bytes, &wide)) {
        // Empty, refused or too long; an empty record keeps its width:
        // fields behind a text lie at its reserved size, which for an empty
        // text depends on the width it was written with.
        text.Empty();
        if (wide) {
            text.AssignBytes(characters, 0, true);
        }
        return false;
    }
    // One step from the old text to the new, so a buffer of the right size
    // is written over in place.
    if (!text.AssignBytes(characters, bytes, wide)) {
        text.Empty();
        return false;
    }
    return true;
}

bool CVLStringManager::ReadStringBytes(const uint8_t** characters, int32_t* bytes, bool* wide) {
    *characters = nullptr;
    *bytes = 0;
    *wide = false;
    if (cursor_ == nullptr || error_ || (end_ != nullptr && Remaining() < kEntryHeaderSize)) {
        error_ = true;
        return false;
    }
    int32_t count;
    std::memcpy(&count, cursor_, sizeof(count));
    const uint8_t flag = cursor_[4];
    if (count < 0 || flag > 1) {
        error_ = true;
        return false;
    }
    const int64_t width = flag == 1 ? 2 : 1;
    const int64_t advance = count * width + kRecordOverhead;
    if (end_ != nullptr && advance > Remaining()) {
        error_ = true;
        return false;
    }
    const uint8_t* text = cursor_ + kEntryHeaderSize;
    cursor_ += advance;
    if (count == 0) {
        *characters = text;
        *wide = flag == 1;
        return false;
    }
    // The text ends at its terminator; a count larger than the text only
    // moves the cursor further. The scan stops at count characters, the
    // room the record has, when no terminator comes first.
    int32_t length = 0;
    if (flag == 1) {
        while (length < count && (text[2 * length] | text[2 * length + 1]) != 0) {
            ++length;
        }
    } else {
        const void* terminator = std::memchr(text, 0, static_cast<size_t>(count));
        length = terminator != nullptr
                     ? static_cast<int32_t>(static_cast<const uint8_t*>(terminator) - text)
                     : count;
    }
    if (length * width > INT32_MAX) {
        return false;
    }
    *characters = text;
    *bytes = static_cast<int32_t>(length * width);
    *wide = flag == 1;
    return true;
}

int32_t CVLStringManager::GetRecordSize(const CBrixString& text) {
    return text.GetBufferSize() + kRecordOverhead;
}
