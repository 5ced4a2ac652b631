#include "client/shell/selector_hover.h"

#include <algorithm>

#include "desktop/ui/toolkit_messages.h"
#include "foundation/time/file_time.h"
#include "platform/ui/active_window.h"
#include "platform/ui/cursor.h"
#include "platform/ui/window.h"

CSelectorHover::CSelectorHover(ui::Window* control, std::function<CBrixString()> text)
    : control_(control), text_(std::move(text)) {
    timer_.SetInterval(kPeriodMs);
    timer_.SetCallback([this] { OnTick(); });
}

CSelectorHover::~CSelectorHover() { timer_.Enable(false); }

void CSelectorHover::StopTracking() {
    tracking_ = false;
    tracked_ = ui::Point{};
    tracking_start_ = GetCurrentFileTime();
}

void CSelectorHover::OnMouseMove(ui::Point point) {
    // The move an appearing tooltip causes comes back at the same point.
    if (point == last_hover_point_) {
        return;
    }
    if (IsShown()) tooltip_->Show(false);
    StopTracking();
    timer_.Enable(true);
    last_hover_point_ = ui::Point{};
}

bool CSelectorHover::IsOverActiveControl(ui::Point screen) const {
    if (!control_->IsWindow() || !control_->IsWindowVisible() || !ui::IsTopLevelActive(control_)) {
        return false;
    }
    control_->ScreenToClient(screen);
    return control_->GetClientRect().Contains(screen);
}

void CSelectorHover::OnTick() {
    const ui::Point cursor = ui::GetCursorPos();
    // The pointer left without a move over the control, or another window
    // (the picker a click opened) came in front: the tooltip goes, and the
    // watch ends until the next move over the control.
    if (!IsOverActiveControl(cursor)) {
        Stop();
        StopTracking();
        return;
    }
    // A tooltip on show is watched only for the pointer's leaving.
    if (IsShown()) {
        return;
    }
    if (!tracking_) {
        tracking_ = true;
        tracked_ = cursor;
        tracking_start_ = GetCurrentFileTime();
        return;
    }
    if (cursor != tracked_) {
        StopTracking();
        return;
    }
    if (MillisecondsBetween(tracking_start_, GetCurrentFileTime()) >= kRestMs) {
        if (control_->IsWindow()) {
            control_->PostMessage(kHoverMessage, 0, ui::MakePointParam(cursor.x, cursor.y));
        }
        StopTracking();
    }
}

void CSelectorHover::OnHoverMessage(int64_t packed_point) {
    if (IsShown() || !control_->IsWindow() || !ui::IsTopLevelActive(control_)) {
        return;
    }
    const ui::Point screen{ui::PointParamX(packed_point), ui::PointParamY(packed_point)};
    ui::Point point = screen;
    control_->ScreenToClient(point);
    if (!control_->GetClientRect().Contains(point)) {
        return;
    }
    // Only a tooltip that shows causes the move to be ignored.
    if (Show(screen)) {
        last_hover_point_ = point;
        timer_.Enable(true);
    }
}

bool CSelectorHover::Show(ui::Point screen) {
    timer_.Enable(false);
    CBrixString text = text_();
    if (!control_->IsWindowVisible() || text.IsEmpty()) {
        return false;
    }
    if (tooltip_ == nullptr) {
        tooltip_ = std::make_unique<CTooltipWindow>();
        tooltip_->owner = control_;
        if (!tooltip_->Create()) return false;
    }
    if (tooltip_->IsShown()) tooltip_->Show(false);
    tooltip_->ClearText();
    // Lines are cut by characters, never inside one.
    if (!text.IsWide()) text.MakeWide();
    const int32_t length = text.GetLength();
    for (int32_t start = 0; start < length; start += kLineLength) {
        if (!tooltip_->AddText(text.Mid(start, std::min(start + kLineLength, length) - 1))) return false;
    }
    return tooltip_->ShowAt(ui::Point{screen.x, screen.y + kBelowCursor}, false);
}

void CSelectorHover::Stop() {
    timer_.Enable(false);
    if (IsShown()) tooltip_->Show(false);
    // With the tooltip gone, a move to where it showed is a move again.
    last_hover_point_ = ui::Point{};
}
