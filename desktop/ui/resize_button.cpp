/*
 * Turns a mouse drag on a small corner grip into a stream of size changes for the parent. A press
 * sets the reference point and captures the mouse, each move during the drag posts its distance
 * from the last point, and the release ends the drag. The parent is expected to resize itself and
 * then call SetPlacementRect, which moves the grip to the new corner and resets the reference.
 */
#include "desktop/ui/resize_button.h"

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/message_queue.h"

bool PointInWindow(const ui::Window* window, ui::Point point) {
    if (window == nullptr || !window->IsWindow()) {
        return false;
    }
    ui::Rect rect = window->GetWindowRect();
    window->ScreenToClient(rect);
    return rect.Contains(point);
}

bool CResizeButton::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr) {
        return false;
    }
    // Kept even when CreateEx fails, so a set parent_ does not prove that there is a window;
    // SetPlacementRect tests both.
    parent_ = parent;
    id_ = id;
    if (!CreateEx(parent, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 0, 0})) {
        return false;
    }
    ShowWindow(ui::SW_SHOW);
    return true;
}

void CResizeButton::NotifyDrag() {
    if (parent_ != nullptr) {
        ui::PostMessage(parent_, ui::kMsgGrowBy, static_cast<uint64_t>(static_cast<int64_t>(last_change_.cx)),
                        last_change_.cy);
    }
}

bool CResizeButton::SetPlacementRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    placement_ = ui::Rect{left, top, right, bottom};
    if (!IsWindow() || parent_ == nullptr) {
        return false;
    }
    MoveWindow(right - kSize, bottom - kSize, kSize, kSize, false);
    const ui::Rect client = GetClientRect();
    // Mouse points are relative to the grip, which has just moved, so the old reference no longer
    // applies; a 12 x 12 client area gives (6, 6).
    reference_ = ui::Point{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    return true;
}

void CResizeButton::DrawDots(ui::DC& dc, int32_t offset, ui::COLORREF colour) const {
    const ui::Rect client = GetClientRect();
    const int32_t w = client.Width();
    const int32_t h = client.Height();
    // Rows of three, two and one dot, climbing towards the top-right.
    const int32_t rows[3] = {h - offset - 2, h - offset - 6, h - offset - 10};
    // In a 12 x 12 client area with offset 1, the dots start at x 9, 5 and 1 and the rows at y 9,
    // 5 and 1.
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t dot = 0; dot < 3 - row; ++dot) {
            dc.FillSolidRect(w - offset - 2 - 4 * dot, rows[row], 2, 2, colour);
        }
    }
}

void CResizeButton::OnPaint(ui::DC& dc) {
    dc.FillSolidRect(GetClientRect(), background_);
    DrawDots(dc, 1, highlight_);
    // Painted last, one pixel further up and left, so a light edge remains at each dot's lower
    // right.
    DrawDots(dc, 2, shadow_);
}

void CResizeButton::ChooseCursor() {
    const bool over = IsCursorOverWindow(this);
    SetCursorShape(over ? ui::CursorShape::SizeNWSE : ui::CursorShape::Arrow);
}

void CResizeButton::OnLButtonDown(uint32_t, ui::Point point) {
    dragging_ = true;
    ChooseCursor();
    reference_ = point;
    SetCapture();
}

void CResizeButton::OnMouseMove(uint32_t, ui::Point point) {
    if (!dragging_) {
        ChooseCursor();
        return;
    }
    last_change_ = ui::Size{point.x - reference_.x, point.y - reference_.y};
    // Each request carries only the movement since the last one: x going 6, 9, 11 posts 3 and then
    // 2, not 5.
    reference_ = point;
    NotifyDrag();
}

void CResizeButton::OnLButtonUp(uint32_t, ui::Point) {
    dragging_ = false;
    ChooseCursor();
    ReleaseCapture();
}

int64_t CResizeButton::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    const ui::Point point{ui::PointParamX(l), ui::PointParamY(l)};
    switch (message) {
    case ui::WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<uint32_t>(w), point);
        return 0;
    case ui::WM_LBUTTONUP:
        OnLButtonUp(static_cast<uint32_t>(w), point);
        return 0;
    case ui::WM_MOUSEMOVE:
        OnMouseMove(static_cast<uint32_t>(w), point);
        return 0;
    default:
        return ui::Window::OnMessage(message, w, l);
    }
}

