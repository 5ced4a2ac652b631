#pragma once

#include "foundation/text/brix_string.h"

// Whether a text may name an account or a security group: every character is
// well formed (UTF-8 in 8-bit text, no lone surrogate in UTF-16) and none is
// a control character (U+0000 to U+001F, U+007F to U+009F). Such names
// reach file records, logs and every administrator's list; a name that is no
// text cannot be shown, typed or logged faithfully. An empty text passes:
// whether a name may be empty is the request's own rule.
bool IsAcceptableAccountName(const CBrixString& name);
