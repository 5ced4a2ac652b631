/*
 * Puts a saved document state back into the control that owns the undo entry. Content goes in
 * first, then the layout, then the caret and scrolling that depend on it. The document lock is
 * held throughout, and an entry without an owner changes nothing.
 */
#include "client/textedit/text_edit_undo_entry.h"

#include <mutex>

#include "client/textedit/text_edit_control.h"

bool CTextEditUndoEntry::Restore(const CTextEditUndoState& state) {
    if (owner == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(owner->GetDocumentLock());
    owner->SetStyledTextWithBreaks(state.text);
    owner->SetFormattingString(state.formatting);
    // Only pictures the document still holds come back; the others hide.
    owner->GetPictureLayout().ReplaceFromLayoutText(state.image_layout);
    owner->ApplyImageLayout();
    owner->MeasureLargestPicture();
    owner->LayoutDocument();
    owner->GetCursor().SetCaretPosition(state.caret.line, state.caret.index);
    owner->ShowCaret(state.caret_shown);
    // The saved id follows the numbering of the saved formatting string, so that string must be
    // back first.
    owner->GetFonts().SetCurrentFontId(state.current_font_id);
    owner->ScrollLineIntoView(state.caret.line);
    owner->ClearSelection();
    owner->UpdateOwnerScrollRanges();
    owner->UpdateOwnerScrollPositions();
    if (CTextEditOwnerEditor* editor = owner->GetOwnerEditor()) {
        editor->RefreshToolBar();
        editor->SyncSizeBox();
    }
    return true;
}
