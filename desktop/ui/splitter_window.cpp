/*
 * Moves and paints an eight-pixel bar along one axis and tells the parent where the user dragged
 * it. position_ is the bar's centre line in the parent's coordinates and the margins give its
 * extent on the other axis; Place turns both into a window rectangle. A drag runs from OnMouseMove
 * through SetPosition to NotifyParent, while a direct call of SetPosition or ClampPosition posts
 * nothing.
 */
#include "desktop/ui/splitter_window.h"

#include <utility>

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/cursor_placement.h"
#include "platform/ui/message_queue.h"

namespace {

// The bar's eight lines, from its top row (or left column) on.
constexpr ui::COLORREF kLines[8] = {ui::RGB(249, 249, 251), ui::RGB(219, 219, 230), ui::RGB(203, 207, 211),
                                ui::RGB(203, 207, 211), ui::RGB(203, 207, 211), ui::RGB(169, 177, 184),
                                ui::RGB(150, 159, 169), ui::RGB(203, 207, 211)};
constexpr int32_t kHalf = 4;

}  // namespace

bool CSplitterWindow::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr) {
        return false;
    }
    parent_ = parent;
    id_ = id;
    // The bar starts with an empty rectangle and gets its size from the next SetMargins,
    // SetPosition or ClampPosition; values set before the window exists are stored but place
    // nothing.
    if (!CreateEx(parent, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 0, 0})) {
        return false;
    }
    ShowWindow(ui::SW_SHOW);
    return true;
}

void CSplitterWindow::NotifyParent() {
    if (parent_ != nullptr) {
        ui::PostMessage(parent_, ui::kMsgSplitterMoved, static_cast<uint64_t>(position_), id_);
    }
}

void CSplitterWindow::Place() {
    if (!IsWindow() || parent_ == nullptr) {
        return;
    }
    // Position 100 covers 96 up to 104, the end excluded, which gives room for exactly the eight
    // lines of kLines.
    if (orientation == kHorizontal) {
        MoveWindow(ui::Rect{margin_left_, position_ - kHalf, margin_right_, position_ + kHalf}, false);
    } else if (orientation == kVertical) {
        MoveWindow(ui::Rect{position_ - kHalf, margin_top_, position_ + kHalf, margin_bottom_}, false);
    }
}

void CSplitterWindow::SetPosition(int32_t position) {
    position_ = position;
    Place();
    RedrawWindow();
}

void CSplitterWindow::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    margin_left_ = left;
    margin_top_ = top;
    margin_right_ = right;
    margin_bottom_ = bottom;
    Place();
    RedrawWindow();
}

bool CSplitterWindow::ClampPosition() {
    if (maximum < minimum) {
        std::swap(minimum, maximum);
    }
    const int32_t before = position_;
    if (position_ > maximum) {
        position_ = maximum;
    } else if (position_ < minimum) {
        position_ = minimum;
    }
    Place();
    return position_ != before;
}

bool CSplitterWindow::GetRectInParent(ui::Rect* rect) const {
    if (parent_ == nullptr || !IsWindow()) {
        return false;
    }
    *rect = GetWindowRect();
    parent_->ScreenToClient(*rect);
    return true;
}

void CSplitterWindow::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    for (int32_t line = 0; line < 8; ++line) {
        if (orientation == kHorizontal) {
            dc.FillSolidRect(client.left, line, client.Width(), 1, kLines[line]);
        } else if (orientation == kVertical) {
            dc.FillSolidRect(line, client.top, 1, client.Height(), kLines[line]);
        }
    }
}

void CSplitterWindow::ChooseCursor() {
    if (!IsCursorOverWindow(this)) {
        SetCursorShape(ui::CursorShape::Arrow);
    } else if (has_drag_cursor) {
        SetCursorShape(orientation == kHorizontal ? ui::CursorShape::SizeNS : ui::CursorShape::SizeWE);
    }
}

void CSplitterWindow::OnLButtonDown(uint32_t, ui::Point) {
    dragging_ = true;
    ChooseCursor();
    SetCapture();
}

void CSplitterWindow::OnMouseMove(uint32_t, ui::Point point) {
    if (!dragging_ || (orientation != kHorizontal && orientation != kVertical)) {
        ChooseCursor();
        return;
    }
    // The point is relative to the bar, whose centre is at 4: at position 100 a point at 7 gives
    // 103, and once the bar has moved the same cursor spot reads 4 again.
    const int32_t offset = orientation == kHorizontal ? point.y - kHalf : point.x - kHalf;
    const int32_t candidate = position_ + offset;
    // Both limits are excluded here: with limits 50 and 200 a drag reaches 51 to 199, though
    // ClampPosition accepts 50 and 200 themselves.
    if (candidate > minimum && candidate < maximum) {
        // NotifyParent posts position_, so the new position has to be stored first.
        SetPosition(candidate);
        NotifyParent();
        return;
    }
    // The bar stays within its limits; so does the cursor.
    ui::Point centre{kHalf, kHalf};
    // The cursor keeps its place along the bar and is pulled back to the centre line on the drag
    // axis only.
    if (orientation == kHorizontal) {
        centre.x = point.x;
    } else {
        centre.y = point.y;
    }
    ClientToScreen(centre);
    ui::SetCursorPos(centre);
}

void CSplitterWindow::OnLButtonUp(uint32_t, ui::Point) {
    dragging_ = false;
    ChooseCursor();
    ReleaseCapture();
}

