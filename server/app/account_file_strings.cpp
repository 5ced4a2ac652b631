/*
 * Places string records inside a caller's buffer and reads them back, with bounds checked before
 * the string manager touches any bytes. Writer and reader both report the reserved size, by which
 * the caller steps to the next record.
 */
#include "server/app/account_file_strings.h"

#include "foundation/storage/coding.h"
#include "foundation/text/vl_string_manager.h"

namespace {

CBrixString AsWritten(const CBrixString& text) {
    return text.GetLength() < 1 ? CBrixString() : text;
}

}  // namespace

int32_t GetAccountStringSize(const CBrixString& text) {
    return CVLStringManager::GetRecordSize(AsWritten(text));
}

bool WriteAccountString(unsigned char* buffer, int32_t size, int32_t at, const CBrixString& text,
                        int32_t* reserved) {
    CBrixString written = AsWritten(text);
    int32_t need = CVLStringManager::GetRecordSize(written);
    // Summed in 64 bits, since a large at plus need could overflow int32_t and slip past the
    // check.
    if (at < 0 || need < 1 || static_cast<int64_t>(at) + need > size) {
        return false;
    }
    CVLStringManager writer;
    if (!writer.SetCursor(static_cast<void*>(buffer + at), buffer + at + need) ||
        !writer.WriteString(written)) {
        return false;
    }
    *reserved = need;
    return true;
}

bool ReadAccountString(const unsigned char* payload, int32_t length, int32_t at, CBrixString* text,
                       int32_t* reserved) {
    if (at < 0 || static_cast<int64_t>(at) + 8 > length) {
        return false;
    }
    int32_t count = DecodeInt32(payload + at);
    uint8_t wide = payload[at + 4];
    if (count < 0 || wide > 1) {
        return false;
    }
    int64_t width = wide ? 2 : 1;
    // The terminator is counted in the text's own width: 3 wide characters reserve (3 + 1) * 2 + 8
    // = 16 bytes, 3 narrow ones 12. A huge stored count cannot overflow in 64 bits.
    int64_t need = (static_cast<int64_t>(count) + 1) * width + 8;
    if (static_cast<int64_t>(at) + need > length) {
        return false;
    }
    CVLStringManager reader;
    if (!reader.SetCursor(static_cast<const void*>(payload + at), payload + length)) {
        return false;
    }
    reader.ReadString(*text);
    if (reader.HasError()) {
        return false;
    }
    *reserved = static_cast<int32_t>(need);
    return true;
}
