#pragma once

#include "foundation/text/brix_string.h"

namespace ui {

// Unicode case mapping and character classes for the desktop programs'
// texts. The foundation's own case folding knows ASCII only; words typed in
// the editor and kept in the word list may hold any letter.

// The text lower- or upper-cased by Unicode's full rules ("ß" upper-cases to
// "SS"), in the width it came in.
CBrixString ToLowerCase(const CBrixString& text);
CBrixString ToUpperCase(const CBrixString& text);

// One code point's simple mapping (one character to one character).
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);
bool IsUpperChar(char32_t c);
bool IsLowerChar(char32_t c);
bool IsLetterChar(char32_t c);
bool IsDigitChar(char32_t c);
// Printable: not a control, format, surrogate, unassigned or private code.
bool IsPrintableChar(char32_t c);

}  // namespace ui
