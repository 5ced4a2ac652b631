#pragma once

#include <cstdint>

#include "client/textedit/text_edit_selection_manager.h"
#include "client/textedit/text_edit_string.h"
#include "foundation/text/brix_string.h"

class CTextEditControl;

// One snapshot of a rich text document: its styled text (document lines
// joined by CR LF), formatting string, image layout text, the caret and the
// typing font. Restoring one brings back fonts, bullets, horizontal lines
// and picture places with the text.
class CTextEditUndoState {
public:
    virtual ~CTextEditUndoState() = default;

    TextEditPosition caret{0, 0};
    bool caret_shown = false;
    CTextEditString text;
    CBrixString formatting;
    CBrixString image_layout;
    int64_t current_font_id = -1;
};

// One edit of a rich text document: the document before and after it.
class CTextEditUndoEntry {
public:
    virtual ~CTextEditUndoEntry() = default;

    // Puts a state back into the owner; false without one.
    bool Restore(const CTextEditUndoState& state);

    CTextEditControl* owner = nullptr;
    CTextEditUndoState before;
    CTextEditUndoState after;
};
