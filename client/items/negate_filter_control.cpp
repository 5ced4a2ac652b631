/*
 * Runs a small two-state toggle that paints itself over its host's picture. A click or Space goes
 * through Flip, which changes the state, redraws and then tells the host. The owner calls
 * InitHidden, Activate and Deactivate to hide or show the toggle, and these change it without
 * telling the host. Hover messages are passed to the tooltip helper.
 */
#include "client/items/negate_filter_control.h"

#include "client/resources/item_view_resource_ids.h"
#include "desktop/ui/view_header_panel.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

CNegateFilterControl::CNegateFilterControl()
    : hover_(this, [] { return ui::Resources::String(kStringNegateToggleTip); }) {
    SetBorder(false);
}

// The helper was given a pointer to this window, so it is stopped before the window's parts are
// destroyed.
CNegateFilterControl::~CNegateFilterControl() { hover_.Stop(); }

bool CNegateFilterControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    icons_.LoadFromBitmap(kBitmapNegateToggle, kSize);
    return true;
}

bool CNegateFilterControl::InitHidden() {
    if (!IsWindow()) return false;
    MoveWindow(ui::Rect{0, 0, kSize, kSize}, false);
    ShowWindow(ui::SW_HIDE);
    EnableWindow(false);
    not_equal_ = false;
    return true;
}

// Leaves the state alone, so a value set earlier with SetNotEqual is what appears.
bool CNegateFilterControl::Activate() {
    if (!IsWindow()) return false;
    ShowWindow(ui::SW_SHOW);
    EnableWindow(true);
    Redraw();
    return true;
}

bool CNegateFilterControl::Deactivate() {
    if (!IsWindow()) return false;
    ShowWindow(ui::SW_HIDE);
    EnableWindow(false);
    // Set directly rather than through Flip, so going back to equal does not reach the host as a
    // user's change.
    not_equal_ = false;
    Redraw();
    return true;
}

void CNegateFilterControl::NotifyOwner() {
    if (host_ != nullptr) host_->OnNegateToggleChanged(this);
}

std::vector<ui::ShownPart> CNegateFilterControl::GetShownParts() const {
    if (!IsWindow()) return {};
    return {ui::ShownPart{CBrixString(not_equal_ ? "-" : "+"), GetClientRect(), not_equal_}};
}

void CNegateFilterControl::OnPaint(ui::DC& dc) {
    // A toggle without a group always paints; one whose group is not shown leaves its area
    // untouched.
    if (group_ != nullptr && !group_->IsShown()) {
        return;
    }
    PaintFieldBuffered(dc, [this] { DrawState(*GetOffScreenDC()->GetDC()); });
}

void CNegateFilterControl::DrawState(ui::DC& dc) {
    const QImage* behind = host_ == nullptr ? nullptr : host_->GetHostImage();
    ui::Window* host_window = host_ == nullptr ? nullptr : host_->GetHostWindow();
    if (behind != nullptr && !behind->isNull() && host_window != nullptr) {
        // The host's picture is in its client coordinates, so the toggle's screen rectangle is
        // converted first. With the host's client area at screen (100,50) and the toggle at
        // (110,60), the background comes from (10,10).
        ui::Rect mine = GetWindowRect();
        host_window->ScreenToClient(mine);
        dc.DrawImage(0, 0, *behind, mine);
    }
    // The icon sits at the right edge: a client width of 20 puts it at x = 4, and a width of 16 at
    // x = 0.
    icons_.Draw(dc, not_equal_ ? 1 : 0, ui::Point{GetClientRect().Width() - kSize, 0});
}

void CNegateFilterControl::OnLButtonDown(uint32_t, ui::Point point) {
    if (GetClientRect().Contains(point)) Flip();
}

void CNegateFilterControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_SPACE) {
        Flip();
        return;
    }
    CClientNativeDisplayControl::OnKeyDown(key, repeat, flags);
}

void CNegateFilterControl::Flip() {
    not_equal_ = !not_equal_;
    Redraw();
    // Comes after the state change, so a host that calls IsNotEqual from its handler reads the new
    // value.
    NotifyOwner();
}

void CNegateFilterControl::OnMouseMove(uint32_t, ui::Point point) { hover_.OnMouseMove(point); }

int64_t CNegateFilterControl::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == CSelectorHover::kHoverMessage) {
        hover_.OnHoverMessage(l);
        return 0;
    }
    return CClientNativeDisplayControl::OnMessage(message, w, l);
}
