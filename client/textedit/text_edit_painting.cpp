// Painting the document of a rich text edit control through its off-screen
// buffer.

#include <mutex>

#include "client/textedit/text_edit_control.h"

namespace {

// Holds the DC entries draw into for the length of one paint.
class PaintScope {
public:
    // Sets the slot for the life of the scope and clears it on every way out. Copying is deleted
    // because the first copy to be destroyed would null the slot while the other still draws.
    PaintScope(ui::DC** slot, ui::DC* dc) : slot_(slot) { *slot_ = dc; }
    ~PaintScope() { *slot_ = nullptr; }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    ui::DC** slot_;
};

}  // namespace

// Draws the entries that meet the clip, in chain order, into whatever DC the caller's PaintScope
// has set. The |= still calls Draw on later entries once one has drawn.
bool CTextEditControl::DrawVisibleEntries(const ui::Rect& clip) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    painted_first = painted_last = -1;
    bool any = false;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->IsVisible(clip)) {
            any |= entry->Draw();
        }
    }
    return any;
}

bool CTextEditControl::PaintDocument() {
    // OnPaint already holds this lock, and DrawVisibleEntries takes it once more, so it must allow
    // the same thread to enter again.
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (first_entry_ != nullptr && first_entry_->rectangle.IsEmpty()) {
        LayoutDocument();
    }
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    const bool made = IsWindow() ? buffer->Create() : buffer->CreateForRect(GetDisplayRect());
    if (!made) {
        return false;
    }
    buffer->FillGradient(false);
    ui::MemoryDC* dc = buffer->GetDC();
    PaintScope scope(&paint_dc_, dc);
    dc->SetTextColor(text_colour);
    dc->SetBkMode(ui::TRANSPARENT);
    const ui::Rect inner = GetInnerRect();
    // The narrower clip lasts only while the entries draw; it is undone before the buffer is
    // handed to the cursor.
    const int32_t saved = dc->SaveDC();
    dc->IntersectClipRect(inner);
    DrawVisibleEntries(GetDisplayRect());
    dc->RestoreDC(saved);
    DrawCaret();
    return true;
}

// Draws into the caller's DC without laying out, filling a background or adding a caret; the clip
// only chooses which entries are drawn.
bool CTextEditControl::DrawEntriesOnto(ui::DC& dc, const ui::Rect& clip) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    PaintScope scope(&paint_dc_, &dc);
    dc.SetTextColor(text_colour);
    dc.SetBkMode(ui::TRANSPARENT);
    return DrawVisibleEntries(clip);
}

void CTextEditControl::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    const ui::Rect client = GetClientRect();
    if (cursor_.CanPaintFromBackground(ui::Size{client.Width(), client.Height()})) {
        // Only the caret changed: the copy of the last paint stands for it.
        dc.DrawImage(0, 0, cursor_.GetBackground());
    } else {
        if (PaintDocument()) {
            dc.BitBlt(0, 0, client.Width(), client.Height(), *GetOffScreenDC()->GetDC(), 0, 0);
        }
        // Outside the if, so the buffer is given up after a failed paint too.
        GetOffScreenDC()->Release();
    }
    // The caret goes straight onto the window after the document, so the saved background holds no
    // caret and can serve the next caret-only paint.
    cursor_.PaintCaret(dc);
}

void CTextEditControl::DrawCaret() {
    if (IsWindow() && GetOffScreenDC()->HasDC()) {
        cursor_.SaveBackground(GetOffScreenDC()->GetDC()->Image());
    }
}
