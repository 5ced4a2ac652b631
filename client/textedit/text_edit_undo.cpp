// The undo history of a rich text edit control: whole-document snapshots
// before and after each edit, at most 25 of them.

#include <mutex>

#include "client/textedit/text_edit_control.h"

// Takes the before snapshot, so it must run ahead of the edit, with CaptureAfterState called once
// the edit is done. ClearRedoList and CaptureUndoState take the document lock again, so it must
// let the same thread enter more than once.
bool CTextEditControl::PushUndoEntry() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    ClearRedoList();
    auto entry = std::make_unique<CTextEditUndoEntry>();
    entry->owner = this;
    CaptureUndoState(entry.get(), &entry->before);
    undo_list_.push_front(std::move(entry));
    // New entries go in at the front, so trimming from the back drops the oldest edit.
    while (undo_list_.size() > kUndoLimit) {
        undo_list_.pop_back();
    }
    return true;
}

// Fills the front entry, the one PushUndoEntry added last. Without this call the after state stays
// empty, and Redo would restore an empty text.
bool CTextEditControl::CaptureAfterState() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (undo_list_.empty()) {
        return false;
    }
    CTextEditUndoEntry* newest = undo_list_.front().get();
    return CaptureUndoState(newest, &newest->after);
}

bool CTextEditControl::CaptureUndoState(CTextEditUndoEntry* entry, CTextEditUndoState* state) {
    if (entry == nullptr || entry->owner == nullptr || state == nullptr) {
        return false;
    }
    CTextEditControl& owner = *entry->owner;
    std::lock_guard<CBrixLock> hold(owner.document_lock_);
    owner.StoreImagePositions(true);
    // The formatting string renumbers the fonts; the typing font's id is
    // taken after it.
    state->formatting = owner.GetFormattingString();
    state->current_font_id = owner.fonts_.GetCurrentFontId();
    state->image_layout = owner.GetImageLayoutText();
    state->text = CTextEditString(u"");
    owner.GetStyledTextWithBreaks(&state->text);
    state->caret = owner.GetCaretPosition();
    state->caret_shown = owner.cursor_.IsActive();
    return true;
}

bool CTextEditControl::Undo() { return StepHistory(&undo_list_, &redo_list_, true); }

bool CTextEditControl::Redo() { return StepHistory(&redo_list_, &undo_list_, false); }

// Restores the front entry of one list and moves it to the front of the other. After edits A and
// B, Undo puts back B's before state and makes B the next redo; Redo then puts back B's after
// state.
bool CTextEditControl::StepHistory(UndoList* from, UndoList* to, bool before) {
    bool restored = false;
    {
        std::lock_guard<CBrixLock> hold(document_lock_);
        if (!from->empty()) {
            std::unique_ptr<CTextEditUndoEntry> entry = std::move(from->front());
            from->pop_front();
            restored = entry->Restore(before ? entry->before : entry->after);
            to->push_front(std::move(entry));
        }
    }
    // Redrawing and marking come after the inner block, when this function has let go of the lock.
    RedrawControl();
    if (restored) {
        MarkModified();
    }
    return restored;
}

bool CTextEditControl::ClearRedoList() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool had = !redo_list_.empty();
    redo_list_.clear();
    return had;
}

void CTextEditControl::ClearUndoLists() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    undo_list_.clear();
    redo_list_.clear();
}
