#pragma once

#include "foundation/text/brix_string.h"

// The name an attachment is saved under inside a chosen folder. The name
// comes from the server and another user chose it, so only its last
// component counts: "../x" gives "x" and "a\b" gives "b". Empty when
// nothing usable is left: an empty name, ".", "..", a trailing separator or
// a NUL character.
CBrixString GetAttachmentSaveName(const CBrixString& name);
