#pragma once

#include "foundation/text/brix_string.h"
#include "platform/ui/window.h"

// Opens a document the program has just written (a published PDF) with the
// desktop's handler. Where nothing could open it the user would not know
// where it went: the answer is then the sentence that says it was saved and
// where, for the caller's message box; empty when it opened.
CBrixString OpenPublishedDocument(const CBrixString& path, ui::Window* owner);
