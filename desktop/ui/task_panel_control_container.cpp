/*
 * Lays a navigation strip and one content panel side by side over the frame's client area, and
 * swaps the content panel as commands are chosen. OpenPanel closes the old panel, creates the new
 * one, fits it and then marks its item in the strip; ClosePanel undoes this. The frame and the
 * navigation panel are plain pointers that the container does not own, while it owns the content
 * panel. Painting also checks the frame's height, so a resize is picked up there.
 */
#include "desktop/ui/task_panel_control_container.h"

#include <algorithm>

CTaskPanelControlContainer::CTaskPanelControlContainer() = default;

CTaskPanelControlContainer::~CTaskPanelControlContainer() {
    // Calls the navigation panel if a content panel is open, so that pointer must still be valid
    // or null here.
    ClosePanel();
    DestroyWindow();
}

bool CTaskPanelControlContainer::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr || frame_ == nullptr) return false;
    // A container shows nothing of its own to type into: Tab passes it by.
    return CreateEx(parent, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{});
}

bool CTaskPanelControlContainer::Relayout() {
    if (frame_ == nullptr || !IsWindow()) return false;
    ui::Rect area;
    // The container moves first, because GetPanelAreaRect, which a content panel may fit itself
    // to, reads its client area.
    if (frame_->GetClientAreaRect(area)) MoveWindow(area, false);
    if (taskPanel_ != nullptr) taskPanel_->FitToDisplayArea();
    if (current_ != nullptr) current_->FitToParent();
    return true;
}

void CTaskPanelControlContainer::SetActive(bool active) {
    active_ = active;
    if (IsWindow()) ShowWindow(active ? ui::SW_SHOW : ui::SW_HIDE);
}

ui::Rect CTaskPanelControlContainer::GetTaskPanelRect() const {
    ui::Rect rect;
    if (!IsWindow()) return rect;
    rect = GetClientRect();
    if (rect.Width() > 0 && rect.Height() > 0) rect.right = rect.left + taskPanelWidth_;
    return rect;
}

ui::Rect CTaskPanelControlContainer::GetPanelAreaRect() const {
    ui::Rect rect;
    if (frame_ == nullptr || !IsWindow()) return rect;
    rect = GetClientRect();
    // A client area 1000 wide with the default strip of 255 leaves 255 to 1000, a width of 745. An
    // empty area is left alone, as shifting its left edge would make the width negative.
    if (rect.Width() > 0 && rect.Height() > 0) rect.left += taskPanelWidth_;
    return rect;
}

bool CTaskPanelControlContainer::Redraw() {
    if (!IsWindow()) return false;
    return RedrawWindow();
}

bool CTaskPanelControlContainer::RelayoutIfHeightChanged() {
    if (frame_ == nullptr || !IsWindow()) return false;
    ui::Rect area;
    // Only the height is compared; a change of width alone does not cause a new layout here.
    if (!frame_->GetClientAreaRect(area) || area.Height() == GetClientRect().Height()) return false;
    Relayout();
    return true;
}

bool CTaskPanelControlContainer::CanClose() { return current_ == nullptr || current_->CanClose(); }

bool CTaskPanelControlContainer::OpenPanel(int32_t command, std::unique_ptr<CTaskPanelContent> panel) {
    if (frame_ == nullptr || command == currentCommand_ || !CanClose()) return false;
    ClosePanel();
    // Set after the old panel has closed, since ClosePanel leaves the command as it was.
    currentCommand_ = command;
    if (panel == nullptr || !panel->CreateContent(this, kContentPanelId)) return false;
    current_ = std::move(panel);
    current_->FitToParent();
    // Must follow ClosePanel, which clears the selection in the strip.
    if (taskPanel_ != nullptr) taskPanel_->SelectItem(command);
    Redraw();
    return true;
}

bool CTaskPanelControlContainer::Close() {
    OnClose();
    return true;
}

void CTaskPanelControlContainer::OnClose() {
    ClosePanel();
    ui::Window::OnClose();
}

bool CTaskPanelControlContainer::Reset() {
    // OpenPanel refuses the command already held, so zeroing it lets the same panel be opened
    // again.
    currentCommand_ = 0;
    ClosePanel();
    return true;
}

bool CTaskPanelControlContainer::ClosePanel() {
    if (current_ == nullptr) return false;
    // Moved out first, so a call that comes back during closing finds no current panel and a
    // nested ClosePanel returns false.
    std::unique_ptr<CTaskPanelContent> panel = std::move(current_);
    panel->ClosePanel();
    panel.reset();
    if (taskPanel_ != nullptr) taskPanel_->ClearSelectedItem();
    Invalidate();
    return true;
}

bool CTaskPanelControlContainer::FocusPanel() {
    // Finds the window by the id that OpenPanel passed to CreateContent.
    ui::Window* panel = current_ != nullptr ? GetDlgItem(kContentPanelId) : nullptr;
    if (panel == nullptr || !panel->IsWindow()) return false;
    panel->SetFocus();
    return true;
}

bool CTaskPanelControlContainer::ShowDefaultPanelWithKeyboard() {
    return ShowDefaultPanel() && FocusPanel();
}

bool CTaskPanelControlContainer::PaintEmptyArea(ui::DC& dc) {
    const ui::Rect area = GetPanelAreaRect();
    // Also covers a client area narrower than the strip, where the width comes out negative.
    if (area.Width() < 1 || area.Height() < 1) return false;
    ui::MemoryDC buffer(area.Width(), area.Height(), kBackgroundColour);
    return dc.BitBlt(taskPanelWidth_, 0, area.Width(), area.Height(), buffer, 0, 0);
}

bool CTaskPanelControlContainer::SetTaskPanelItemEnabled(int32_t groupKey, int32_t command, bool enabled) {
    return taskPanel_ != nullptr && taskPanel_->SetItemEnabled(groupKey, command, enabled);
}

bool CTaskPanelControlContainer::QueryCurrentPanel() { return current_ != nullptr && current_->QueryPanel(); }

void CTaskPanelControlContainer::OnPaint(ui::DC& dc) {
    RelayoutIfHeightChanged();
    if (current_ != nullptr) {
        current_->Redraw();
    } else {
        PaintEmptyArea(dc);
    }
}

void CTaskPanelControlContainer::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (current_ != nullptr) current_->OnPanelKeyDown(key, repeat, flags);
}

bool CTaskPanelControlContainer::OnMouseWheel(uint32_t, int32_t delta, ui::Point) {
    if (taskPanel_ != nullptr) taskPanel_->OnMouseWheel(delta);
    // Reported as handled even when there is no navigation panel to scroll.
    return true;
}
