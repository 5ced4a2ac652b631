/*
 * Shows a date range as one line of text and lets the user change it in a modal dialog. A click or
 * OpenPicker leads to SelectRange, which hands the current state to the dialog, takes back an
 * accepted one, repaints and then calls OnRangeChanged. Painting builds the text afresh from the
 * same fields, so a change to them only needs a Redraw.
 */
#include "client/shell/date_range_control.h"

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/select_date_range_dialog.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

CDateRangeControl::CDateRangeControl()
    : start_(GetCurrentFileTime()), end_(start_) {
    SetBorder(true);
}

bool CDateRangeControl::Create(ui::Window* parent, int32_t id) {
    if (!CNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    icons_.LoadFromBitmap(kBitmapDateRangeIcon, 16);
    return true;
}

// Leaves range_set_ and kind_ alone: after ResetToNow the text stays empty until SetRangeSet(true)
// as well.
bool CDateRangeControl::SetRange(int64_t start, int64_t end) {
    start_ = start;
    end_ = end;
    Redraw();
    return true;
}

// Does not call OnRangeChanged, so a caller that filters by the range has to act on the reset
// itself.
void CDateRangeControl::ResetToNow() {
    range_set_ = false;
    kind_ = 0;
    start_ = GetCurrentFileTime();
    end_ = start_;
    Redraw();
}

bool CDateRangeControl::OnRangeChanged(int64_t, int64_t, bool) { return false; }

void CDateRangeControl::SelectRange() {
    CSelectDateRangeDialog dialog(this);
    dialog.SetFrame(GetMainFrame());
    dialog.SetRange(start_, end_, range_set_, kind_);
    if (dialog.DoModal() != ui::IDOK) {
        return;
    }
    // A cleared dialog counts as no range here, which makes the shown text empty.
    range_set_ = dialog.IsRangeSet() && !dialog.IsCleared();
    kind_ = dialog.GetKind();
    start_ = dialog.GetStart();
    end_ = dialog.GetEnd();
    Redraw();
    // Called last, so an override that reads the getters finds the new range.
    OnRangeChanged(start_, end_, dialog.IsRangeSet());
}

CBrixString CDateRangeControl::GetRangeText() const {
    if (!range_set_) {
        return CBrixString();
    }
    CBrixString start = FormatDateText(start_, true, false);
    // For kind 8 the stored end is not shown; the fixed text takes its place.
    CBrixString end = kind_ == 8 ? ui::Resources::String(kStringCurrentTime)
                                 : FormatDateText(end_, true, false);
    CBrixString format = ui::Resources::String(kStringRangeTo);
    format.MakeAnsi();
    start.MakeAnsi();
    end.MakeAnsi();
    CBrixString line;
    line.Format(&format, start.GetAnsi(), end.GetAnsi());
    return line;
}

bool CDateRangeControl::DrawRangeText() {
    ui::MemoryDC* dc = GetOffScreenDC()->GetDC();
    const CBrixString text = GetRangeText();
    if (dc == nullptr || text.IsEmpty()) {
        return false;
    }
    const int32_t height = GetClientRect().Height();
    const int32_t text_height = dc->GetTextExtent(text).cy;
    // Centres the line: a height of 20 and text 14 high start it at 3. Taller text starts at 0,
    // which keeps its top in view.
    return dc->TextOut(5, text_height < height ? (height - text_height) / 2 : 0, text);
}

bool CDateRangeControl::DrawSelectIcon() {
    ui::MemoryDC* dc = GetOffScreenDC()->GetDC();
    if (dc == nullptr || icons_.GetImageCount() < 1) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    // A 16 pixel icon in a height of 20 sits at y 2. At a width of 200 it starts at x 180, leaving
    // 4 pixels to its right.
    const int32_t y = client.Height() < 17 ? 0 : (client.Height() - 16) / 2;
    return icons_.Draw(*dc, 0, ui::Point{client.Width() - 20, y});
}

void CDateRangeControl::OnPaint(ui::DC& dc) {
    PaintFieldBuffered(dc, [this] {
        // The font is chosen first because DrawRangeText measures the text with it.
        SelectControlFont();
        DrawRangeText();
        DrawSelectIcon();
    });
}

void CDateRangeControl::OnLButtonDown(uint32_t, ui::Point point) {
    if (GetClientRect().Contains(point)) {
        SelectRange();
    }
}

bool CDateRangeControl::OpenPicker() {
    SelectRange();
    return true;
}
