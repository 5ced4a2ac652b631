/*
 * Shows a stored time as text beside a calendar picture and lets a mouse press replace it through
 * a modal calendar dialog. The press runs ShowCalendar, the dialog picks a value, and SetTime
 * stores and repaints it before OnTimeSelected tells the subclass. The dialog is a process-wide
 * pointer set through SetCurrent; while it is null, a press changes nothing. Painting goes into
 * the off-screen DC.
 */
#include "desktop/ui/time_selection_control.h"

#include "desktop/ui/rounded_frame.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"

namespace {

// The one slot behind Current and SetCurrent. It holds a plain pointer and deletes nothing, so
// whoever registers a dialog keeps it alive or sets null before destroying it.
CTimeSelectionCalendarDialog*& CurrentCalendar() {
    static CTimeSelectionCalendarDialog* dialog = nullptr;
    return dialog;
}

}  // namespace

CTimeSelectionCalendarDialog* CTimeSelectionCalendarDialog::Current() { return CurrentCalendar(); }
void CTimeSelectionCalendarDialog::SetCurrent(CTimeSelectionCalendarDialog* dialog) {
    CurrentCalendar() = dialog;
}

// The clock gives the calendar a sensible starting day, yet has_time_ stays false, so the field is
// blank until SetTime.
CTimeSelectionControl::CTimeSelectionControl() : time_(GetCurrentFileTime()) { SetBorder(true); }

bool CTimeSelectionControl::CreateWithImages(ui::Window* parent, int32_t id, int32_t bitmap_id) {
    // The control base's window: a subclass's Create may come here itself.
    const bool created = CNativeDisplayControl::Create(parent, id);
    // The outcome of LoadImages is not passed on: true here speaks for the window alone.
    if (created && parent != nullptr) {
        LoadImages(bitmap_id);
    }
    return created;
}

// Needs this control's window to exist already, as a child of the dialog that holds the item.
bool CTimeSelectionControl::ReplaceDialogItem(int32_t item_id) {
    ui::Window* parent = GetParent();
    ui::Window* item = parent != nullptr ? parent->GetDlgItem(item_id) : nullptr;
    if (item == nullptr || !IsWindow()) {
        return false;
    }
    // The item's rectangle comes in screen coordinates, while a child window is moved in its
    // parent's client coordinates.
    ui::Rect rect = item->GetWindowRect();
    parent->ScreenToClient(rect);
    MoveWindow(rect, false);
    item->EnableWindow(false);
    item->ShowWindow(ui::SW_HIDE);
    BringWindowToTop();
    return true;
}

// Does not call OnTimeSelected, so a value set by code is not reported as the user's choice.
bool CTimeSelectionControl::SetTime(int64_t time) {
    time_ = time;
    has_time_ = true;
    Redraw();
    return true;
}

bool CTimeSelectionControl::LoadImages(int32_t bitmap_id) {
    // The bitmap is cut into pictures 16 pixels wide; a 48-pixel strip gives three.
    pictures_.LoadFromBitmap(bitmap_id, 16);
    return pictures_.IsValid();
}

bool CTimeSelectionControl::DrawFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                          ui::COLORREF colour, bool filled) {
    return DrawRoundedFrame(GetOffScreenDC()->GetDC(), ui::Rect{left, top, right, bottom}, colour, filled);
}

bool CTimeSelectionControl::DrawImage(int32_t x, int32_t y, int32_t picture) {
    ui::MemoryDC* dc = GetOffScreenDC()->GetDC();
    return dc != nullptr && picture < pictures_.GetImageCount() && pictures_.Draw(*dc, picture, ui::Point{x, y});
}

CBrixString CTimeSelectionControl::GetTimeText() const {
    return has_time_ ? FormatDateText(time_, !date_only_, false) : CBrixString();
}

bool CTimeSelectionControl::DrawTimeText() {
    ui::MemoryDC* dc = GetOffScreenDC()->GetDC();
    const CBrixString text = GetTimeText();
    if (dc == nullptr || text.IsEmpty()) {
        return false;
    }
    const int32_t height = GetClientRect().Height();
    const int32_t text_height = dc->GetTextExtent(text).cy;
    // Centres the text: a 14-pixel line in a 20-pixel field starts at 3. Text too tall for the
    // field starts at 0, so its top stays visible.
    return dc->TextOut(5, text_height < height ? (height - text_height) / 2 : 0, text);
}

bool CTimeSelectionControl::DrawCalendarButton() {
    const ui::Rect client = GetClientRect();
    const int32_t y = client.Height() < 17 ? 0 : (client.Height() - 16) / 2;
    // A 16-pixel picture placed 20 pixels from the right edge leaves a gap of 4.
    return DrawImage(client.right - 20, y, 0);
}

void CTimeSelectionControl::OnPaint(ui::DC& dc) {
    PaintFieldBuffered(dc, [this] {
        DrawTimeText();
        DrawCalendarButton();
        SelectControlFont();
    });
}

void CTimeSelectionControl::OnLButtonDown(uint32_t, ui::Point point) {
    // The whole field reacts, not just the calendar picture.
    if (GetClientRect().Contains(point)) {
        ShowCalendar();
    }
}

// May be called on a window that exists already, which then just gets its pictures and font.
// CreateWithImages names the base class's Create explicitly, so it does not come back into this
// override.
bool CTimeSelection::Create(ui::Window* parent, int32_t id) {
    if (IsWindow()) {
        LoadImages(kCalendarBitmap);
    } else if (!CreateWithImages(parent, id, kCalendarBitmap)) {
        return false;
    }
    if (IsWindow() && parent != nullptr && !parent->GetFont().IsNull()) {
        const ui::Font font = parent->GetFont();
        SetFontFrom(&font);
    }
    return IsWindow();
}

void CTimeSelection::ShowCalendar() {
    CTimeSelectionCalendarDialog* dialog = CTimeSelectionCalendarDialog::Current();
    if (dialog == nullptr) {
        return;
    }
    int64_t result = GetTime();
    // With no time set yet, GetTime still gives the moment of construction, and the calendar opens
    // there. Cancelling leaves both the time and has_time_ as they were.
    if (dialog->Pick(this, ui::GetCursorPos(), GetTime(), 0, IsDateOnly(), &result)) {
        SetHasTime(true);
        SetTime(result);
        OnTimeSelected();
    }
}
