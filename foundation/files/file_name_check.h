#pragma once

#include "foundation/text/brix_string.h"

// Names that stand as one file inside a folder (backup files): the server
// refuses any other, and the administrator's program refuses them as typed,
// by this one rule.

// What keeps a name from standing as one file inside a folder: nothing, or
// the first fault found (empty, a folder separator, "..", a character below
// 0x20 or DEL). Looked for in the name's own width, so that a UTF-16 name
// slips nothing past an 8-bit search.
enum class EFileNameFault { kNone, kEmpty, kSeparator, kParentStep, kControlCharacter };
EFileNameFault FindFileNameFault(const CBrixString& name);

inline bool IsPlainFileName(const CBrixString& name) {
    return FindFileNameFault(name) == EFileNameFault::kNone;
}

// True when the text holds a character below 0x20 or DEL.
bool HasControlCharacter(const CBrixString& text);
