#pragma once

#include "foundation/text/brix_string.h"

namespace ui {

// The rich text editor's formatting string on the clipboard, beside the
// text a copy put there: its 8-bit characters and one NUL under
// kFormattingMimeType, through the desktop services.

// False for an empty string.
bool PutFormattingOnClipboard(const CBrixString& formatting);
bool HasFormattingOnClipboard();
// The characters up to the first NUL; false when the clipboard holds none.
bool GetFormattingFromClipboard(CBrixString* formatting);

}  // namespace ui
