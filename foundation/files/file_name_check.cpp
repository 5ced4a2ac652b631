/*
 * Decides whether a text can name one file in a folder by running its checks in a fixed order and
 * stopping at the first hit, so "../a" is reported as kSeparator and not as kParentStep.
 */
#include "foundation/files/file_name_check.h"

#include <cstdint>

EFileNameFault FindFileNameFault(const CBrixString& name) {
    if (name.IsEmpty()) {
        return EFileNameFault::kEmpty;
    }
    for (const char* separator : {"/", "\\"}) {
        if (name.Find(CBrixString(separator)) >= 0) {
            return EFileNameFault::kSeparator;
        }
    }
    // Looked for anywhere in the name, so "a..b" is refused too.
    if (name.Find(CBrixString("..")) >= 0) {
        return EFileNameFault::kParentStep;
    }
    return HasControlCharacter(name) ? EFileNameFault::kControlCharacter : EFileNameFault::kNone;
}

bool HasControlCharacter(const CBrixString& text) {
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const uint32_t c = text.IsWide() ? static_cast<const char16_t*>(text.GetBuffer())[i]
                                         : static_cast<const unsigned char*>(text.GetBuffer())[i];
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}
