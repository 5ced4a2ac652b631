/*
 * Checks a name character by character, choosing the UTF-16 or UTF-8 walk by how the string is
 * stored. Both walks share one control-character test and stop at the first bad character; an
 * empty text never enters the loop and passes.
 */
#include "server/app/account_name_check.h"

#include <cstdint>

#include "foundation/text/utf8.h"

namespace {

bool IsControl(uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool IsAcceptableWide(const char16_t* units, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDFFF) {
            // The bound on i + 1 is tested before the next unit is read, so a high surrogate at
            // the end is refused. D83D DE00 passes as a pair.
            const bool paired = code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
                                units[i + 1] <= 0xDFFF;
            if (!paired) {
                return false;
            }
            ++i;
            continue;
        }
        if (IsControl(code)) {
            return false;
        }
    }
    return true;
}

bool IsAcceptableUtf8(const char* bytes, int32_t count) {
    for (int32_t at = 0; at < count;) {
        uint32_t code = 0;
        const size_t length = Utf8CharacterAt(bytes + at, static_cast<size_t>(count - at), &code);
        // A zero length must end the walk, as at would otherwise never advance.
        if (length == 0 || IsControl(code)) {
            return false;
        }
        at += static_cast<int32_t>(length);
    }
    return true;
}

}  // namespace

bool IsAcceptableAccountName(const CBrixString& name) {
    // The length comes from the buffer's size: a zero inside the text is a
    // character too, and a control one.
    CBrixString text(name);
    const int32_t count = text.GetLength();
    return text.IsWide() ? IsAcceptableWide(text.GetWide(), count)
                         : IsAcceptableUtf8(text.GetAnsi(), count);
}
