/*
 * Places one comment's display entries in the editor's buffer and outlines the body when the entry
 * is selected. CCommentEditorEntry::Layout calls RelayoutLines when the text has to wrap again,
 * then sets origin and scroll_offset, on which the visibility test depends. Painting arrives from
 * the entry's Draw through PaintBody, while changes travel the other way, through MarkModified to
 * the editor.
 */
#include "client/collaboration/comment_editor_edit_control.h"

#include <mutex>

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/comment_editor_entry.h"

CCommentEditorEditControl::CCommentEditorEditControl() {
    ShowCaret(false);
    GetCursor().ShowCaret(false);
}

bool CCommentEditorEditControl::Create(ui::Window*, int32_t) {
    return true;
}

COffScreenDeviceContext* CCommentEditorEditControl::GetOffScreenDC() {
    return comment_editor_ != nullptr ? comment_editor_->GetOffScreenDC()
                                      : CTextEditControl::GetOffScreenDC();
}

void CCommentEditorEditControl::MarkModified() {
    // The flag is already set when the editor hears of the change; CConversationCommentsEditor
    // answers SetModified by saving at once.
    modified = true;
    if (comment_editor_ != nullptr) {
        comment_editor_->SetModified();
    }
}

bool CCommentEditorEditControl::IsEntryVisible(const CTextEditDisplayEntryBase& entry,
                                               const ui::Rect& paint_rect) const {
    if (entry.rectangle.IsEmpty()) {
        return false;
    }
    // With origin.y 126 and a scroll offset of 100, an entry at 40 to 60 lands at 66 to 86. A
    // paint rectangle ending at 66 only touches it, so it does not count as visible.
    const int32_t top = entry.rectangle.top + origin.y - scroll_offset.y;
    const int32_t bottom = entry.rectangle.bottom + origin.y - scroll_offset.y;
    return bottom > paint_rect.top && top < paint_rect.bottom;
}

bool CCommentEditorEditControl::RelayoutLines() {
    std::lock_guard<CBrixLock> hold(GetDocumentLock());
    RebuildLineEntries();
    return LayoutDocument();
}

bool CCommentEditorEditControl::DrawVisibleEntries(const ui::Rect& paint_rect) {
    std::lock_guard<CBrixLock> hold(GetDocumentLock());
    painted_first = painted_last = -1;
    bool any = false;
    for (CTextEditDisplayEntryBase* entry = GetFirstEntry(); entry != nullptr;
         entry = entry->next) {
        if (IsEntryVisible(*entry, paint_rect)) {
            // The |= still calls Draw after an earlier entry has drawn; a short-circuiting test
            // would skip the rest.
            any |= entry->Draw();
        }
    }
    return any;
}

bool CCommentEditorEditControl::PaintBody(ui::DC& dc, const ui::Rect& paint_rect) {
    std::lock_guard<CBrixLock> hold(GetDocumentLock());
    if (GetFirstEntry() != nullptr && !IsLaidOut()) {
        LayoutDocument();
    }
    // Drawn before the text, so that the text lies on top wherever the two meet.
    if (entry_ != nullptr && entry_->IsSelected()) {
        DrawSelectionFrame(dc);
    }
    return DrawEntriesOnto(dc, paint_rect);
}

bool CCommentEditorEditControl::DrawVerticalLine(ui::DC& dc, int32_t x, int32_t y, int32_t length,
                                                 ui::COLORREF colour) {
    const ui::Pen previous = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc.MoveTo(x, y);
    dc.LineTo(x, y + length);
    dc.SelectPen(previous);
    return true;
}

bool CCommentEditorEditControl::DrawSelectionFrame(ui::DC& dc) {
    if (entry_ == nullptr || comment_editor_ == nullptr) {
        return false;
    }
    const ui::Rect body = entry_->GetBodyRect();
    const int32_t offset = comment_editor_->GetVerticalOffset();
    const int32_t top = body.top - offset;
    const int32_t bottom = body.bottom - offset;
    // The frame spans the usable width, not body.right, which ends where the measured document
    // ends.
    const int32_t right = GetDisplayRect().right - 1 - comment_editor_->GetVerticalBarAllowance();
    DrawVerticalLine(dc, body.left, top, body.Height(), kSelectionColour);
    DrawVerticalLine(dc, right, top, body.Height(), kSelectionColour);
    // There is no top edge here: the header band's own frame closes the body at the top.
    const ui::Pen previous = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kSelectionColour});
    dc.MoveTo(body.left, bottom - 1);
    dc.LineTo(right + 1, bottom - 1);
    dc.SelectPen(previous);
    return true;
}
