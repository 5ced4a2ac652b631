#include "foundation/text/vl_string_manager.h"

#include <bit>
#include <climits>
#include <cstring>

// Records are little-endian and text buffers are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kHeaderSize = 5;  // count and wide flag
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
    cursor_[kHeaderSize] = 0;  // an empty text is still terminated
    if (count > 0) {
        std::memcpy(cursor_ + kHeaderSize, text.GetBuffer(),
                    static_cast<size_t>((count + 1) * width));
    }
    cursor_ += advance;
    return true;
}

bool CVLStringManager::ReadString(CBrixString& text) {
    // Every refusal leaves an empty 8-bit text; a text read replaces the old
    // one in a single step, so a buffer of the right size is reused.
    auto refuse = [&] {
        error_ = true;
        text.Empty();
        return false;
    };
    if (cursor_ == nullptr || error_) {
        return refuse();
    }
    if (end_ != nullptr && Remaining() < kHeaderSize) {
        return refuse();
    }
    int32_t count;
    std::memcpy(&count, cursor_, sizeof(count));
    const uint8_t flag = cursor_[4];
    if (count < 0 || flag > 1) {
        return refuse();
    }
    const bool wide = flag == 1;
    const int64_t width = wide ? 2 : 1;
    const int64_t advance = count * width + kRecordOverhead;
    if (end_ != nullptr && advance > Remaining()) {
        return refuse();
    }
    const uint8_t* characters = cursor_ + kHeaderSize;
    cursor_ += advance;
    if (count == 0) {
        // Keeps the record's width: fields behind a text lie at its reserved
        // size, which for an empty text depends on the width it was written
        // with.
        text.Empty();
        if (wide) {
            text.AssignBytes(characters, 0, true);
        }
        return false;
    }
    // The text ends at its terminator; a count larger than the text only
    // moves the cursor further. The scan stops at count characters, the
    // room the record has, when no terminator comes first.
    int32_t length = 0;
    if (wide) {
        while (length < count && (characters[2 * length] | characters[2 * length + 1]) != 0) {
            ++length;
        }
    } else {
        const void* terminator = std::memchr(characters, 0, static_cast<size_t>(count));
        length = terminator != nullptr
                     ? static_cast<int32_t>(static_cast<const uint8_t*>(terminator) - characters)
                     : count;
    }
    const int64_t bytes = length * width;
    if (bytes > INT32_MAX || !text.AssignBytes(characters, static_cast<int32_t>(bytes), wide)) {
        text.Empty();
        return false;
    }
    return true;
}

int32_t CVLStringManager::GetRecordSize(const CBrixString& text) {
    return text.GetBufferSize() + kRecordOverhead;
}
