/*
 * Draws a captioned frame in an off-screen buffer and copies it to the window in one step. A box
 * gets its window either from CreateWithCaption or from a template followed by AttachControls;
 * both give it a bold version of the parent's font and the same child and clipping styles. The
 * caption comes from the string table, from SetCaption or, while it is still empty, from the
 * window's own text.
 */
#include "desktop/ui/group_box.h"

#include "desktop/ui/rounded_frame.h"
#include "platform/ui/resources.h"

CGroupBox::CGroupBox() { SetBorder(false); }

void CGroupBox::TakeParentFont(ui::Window* parent) {
    ui::Font source = parent->GetFont().IsNull() ? ui::GetDialogFont() : parent->GetFont();
    ui::LogFont bold = source.GetLogFont();
    bold.weight = ui::FW_BOLD;
    bold.quality = ui::CLEARTYPE_QUALITY;
    // The old font is deleted before the new one is made in the same member. If Create fails, the
    // control is not given the new font.
    bold_font_.Delete();
    if (bold_font_.Create(bold)) {
        SetFontFrom(&bold_font_);
    }
}

bool CGroupBox::CreateWithCaption(ui::Window* parent, int32_t id, int32_t caption_id) {
    const bool created = Create(parent, id);
    if (created && parent != nullptr) {
        TakeParentFont(parent);
        SetCaptionFromString(caption_id);
        ModifyStyle(0, ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN);
    }
    return created;
}

bool CGroupBox::AttachControls(ui::Window* parent, CControlOwnerFrame* owner_frame) {
    if (parent == nullptr) {
        return false;
    }
    TakeParentFont(parent);
    SetOwnerFrame(owner_frame);
    ModifyStyle(0, ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN);
    if (caption_.IsEmpty()) {
        caption_ = GetWindowText();
    }
    return true;
}

bool CGroupBox::MoveBy(int32_t dx, int32_t dy) {
    ui::Window* parent = GetParent();
    if (parent == nullptr || !IsWindow()) {
        return false;
    }
    ui::Rect rect = GetWindowRect();
    // Window rectangles are in screen coordinates while a child is placed in its parent's client
    // coordinates, so the rectangle is converted before it is shifted.
    parent->ScreenToClient(rect);
    rect.Offset(dx, dy);
    return MoveWindow(rect, false);
}

bool CGroupBox::SetRightMargin(int32_t margin) {
    ui::Window* parent = GetParent();
    if (parent == nullptr || !IsWindow()) {
        return false;
    }
    ui::Rect rect = GetWindowRect();
    parent->ScreenToClient(rect);
    // Only the right edge moves, so the width changes: a parent 400 wide with margin 10 puts it at
    // 390.
    rect.right = parent->GetClientRect().Width() - margin;
    return MoveWindow(rect, false);
}

bool CGroupBox::SetCaptionFromString(int32_t string_id) {
    const CBrixString text = ui::Resources::String(string_id);
    // A missing or empty string leaves the earlier caption in place.
    if (text.IsEmpty()) {
        return false;
    }
    caption_ = text;
    return true;
}

void CGroupBox::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    if (caption_.IsEmpty()) {
        caption_ = GetWindowText();
    }
    const ui::Rect client = GetClientRect();
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    if (buffer->Create() && buffer->FillGradient(false)) {
        BeginBufferedDraw();
        ui::MemoryDC* memory = buffer->GetDC();
        // The order matters: frame first, then the filled patch that breaks its line, then the
        // text on the patch. With caption_x 12 and a text 50 by 13, the patch runs from x 9 to 65
        // and y 0 to 15, across the frame line at y 7.
        DrawRoundedFrame(memory, ui::Rect{client.left + 1, client.top + 7, client.right - 1, client.bottom - 1},
                         kFrameColour, false);
        if (!caption_.IsEmpty()) {
            const ui::Size extent = memory->GetTextExtent(caption_);
            // The caption's background cuts the frame line behind it.
            DrawRoundedFrame(memory,
                             ui::Rect{caption_x - 3, client.top, caption_x + extent.cx + 3,
                                      client.top + extent.cy + 2},
                             background_, true);
            memory->SetBkMode(ui::TRANSPARENT);
            memory->SetTextColor(caption_colour);
            memory->TextOut(caption_x, 0, caption_);
        }
        SelectControlFont();
        if (frame_only_) {
            // Keeps the copy off the inside, where the controls are: in a 200 by 100 box, x 3 to
            // 197 and y 15 to 97 stay untouched. The clip is reset after the copy.
            dc.ExcludeClipRect(ui::Rect{client.left + 3, client.top + 15, client.right - 3, client.bottom - 3});
        }
        dc.BitBlt(0, 0, client.Width(), client.Height(), *memory, 0, 0);
        dc.SelectClipRect(nullptr);
    }
    // Outside the test, so the buffer is released even when Create or FillGradient failed.
    buffer->Release();
}
