/*
 * Runs a top-level window that stacks its bars and gives the room left to a view. CreateFrame
 * comes first, as the bars are made as children of the frame's window. Changes to the bars or the
 * view made through the frame, and each resize, end in RecalcLayout, which measures afresh the
 * bars that are not hidden. The frame owns the bars it makes, but holds the view and an adopted
 * status bar by handles that can expire.
 */
#include "platform/ui/main_frame.h"

#include <QWidget>

#include "platform/ui/message_queue.h"

namespace ui {

MainFrame::MainFrame() = default;

// Virtual calls made during this body still reach MainFrame's overrides; from the base destructor
// they would not.
MainFrame::~MainFrame() {
    // The bars' widgets go with the frame's.
    DestroyWindow();
}

bool MainFrame::CreateFrame(const CBrixString& title, const Rect& rect, uint32_t style) {
    if (!CreateEx(nullptr, 0, style | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, rect, title)) {
        return false;
    }
    // A click on a bar, or on the frame between its views, leaves the
    // keyboard in the view that has it: the frame itself takes it no more
    // than its bars do.
    GetClientWidget()->setFocusPolicy(Qt::NoFocus);
    return true;
}

// The program ends with its main window, as it does on the desktop.
void MainFrame::OnDestroy() { PostQuitMessage(0); }

Ribbon* MainFrame::CreateRibbon() {
    if (!IsWindow() || ribbon_) return ribbon_.get();
    auto ribbon = std::make_unique<Ribbon>();
    if (!ribbon->CreateControl(this, AFX_IDW_RIBBON_BAR, WS_CHILD | WS_VISIBLE, Rect{}, CBrixString())) {
        return nullptr;
    }
    ribbon->SetCommandTarget(this);
    // Stored only once it is made, so a failure leaves ribbon_ null, and before RecalcLayout,
    // which reads it.
    ribbon_ = std::move(ribbon);
    RecalcLayout();
    return ribbon_.get();
}

StatusBar* MainFrame::CreateStatusBar(const int32_t* pane_ids, int32_t count) {
    if (!IsWindow()) return nullptr;
    auto bar = std::make_unique<StatusBar>();
    if (!bar->CreateControl(this, AFX_IDW_STATUS_BAR, WS_CHILD | WS_VISIBLE, Rect{}, CBrixString()) ||
        !bar->SetIndicators(pane_ids, count)) {
        return nullptr;
    }
    // Destroys an earlier bar made here, so pointers to that one go stale; after a failure above,
    // the earlier bar stays.
    status_bar_ = std::move(bar);
    RecalcLayout();
    return status_bar_.get();
}

void MainFrame::SetStatusBar(StatusBar* bar) {
    adopted_status_bar_ = bar != nullptr ? bar->GetHandle() : WindowHandle();
    RecalcLayout();
}

StatusBar* MainFrame::GetStatusBar() const {
    if (status_bar_) return status_bar_.get();
    const std::shared_ptr<WindowAnchor> anchor = adopted_status_bar_.lock();
    // The cast holds because the handle is filled by SetStatusBar, which takes a StatusBar.
    return anchor ? static_cast<StatusBar*>(anchor->window) : nullptr;
}

bool MainFrame::IsMinimized() const { return IsWindow() && GetWidget()->isMinimized(); }

ToolBar* MainFrame::AddToolBar(int32_t resource_id, const CBrixString& title) {
    if (!IsWindow()) return nullptr;
    auto bar = std::make_unique<ToolBar>();
    // The first tool bar gets 0xE810 and the second 0xE811, clear of the status bar's 0xE801 and
    // the ribbon's 0xE806.
    const int32_t id = AFX_IDW_TOOLBAR + 0x10 + static_cast<int32_t>(tool_bars_.size());
    if (!bar->CreateControl(this, id, WS_CHILD | WS_VISIBLE, Rect{}, title) ||
        !bar->LoadToolBar(resource_id)) {
        return nullptr;
    }
    bar->SetCommandTarget(this);
    tool_bars_.push_back(std::move(bar));
    RecalcLayout();
    return tool_bars_.back().get();
}

ToolBar* MainFrame::GetToolBar(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(tool_bars_.size())) return nullptr;
    return tool_bars_[static_cast<size_t>(index)].get();
}

bool MainFrame::ShowStatusBar(bool show) {
    StatusBar* bar = GetStatusBar();
    if (bar == nullptr) return false;
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    RecalcLayout();
    return true;
}

bool MainFrame::IsStatusBarVisible() const {
    const StatusBar* bar = GetStatusBar();
    // isHidden tells of the bar alone; isVisible would also be false while the frame is not on
    // screen, and the layout would then leave the bar out.
    return bar != nullptr && bar->IsWindow() && !bar->GetWidget()->isHidden();
}

void MainFrame::SetView(Window* view) {
    view_ = view != nullptr ? view->GetHandle() : WindowHandle();
    RecalcLayout();
}

Window* MainFrame::GetView() const {
    const std::shared_ptr<WindowAnchor> anchor = view_.lock();
    return anchor ? anchor->window : nullptr;
}

// Adds up the same heights as RecalcLayout, so a change to one must be made in the other. In a
// client area 600 high with a ribbon of 90, one tool bar of 30 and a status bar of 20, the view
// runs from 120 to 580.
Rect MainFrame::GetViewRect() const {
    Rect area = GetClientRect();
    if (ribbon_ && ribbon_->IsWindow() && !ribbon_->GetWidget()->isHidden()) {
        area.top += ribbon_->GetWidget()->sizeHint().height();
    }
    for (const auto& bar : tool_bars_) {
        if (bar->IsWindow() && !bar->GetWidget()->isHidden()) {
            area.top += bar->GetWidget()->sizeHint().height();
        }
    }
    if (IsStatusBarVisible()) {
        area.bottom -= GetStatusBar()->GetWidget()->sizeHint().height();
    }
    // Bars taller than the window would put the bottom above the top; the area becomes empty
    // instead.
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

void MainFrame::RecalcLayout() {
    if (!IsWindow()) return;
    const Rect client = GetClientRect();
    int32_t top = 0;
    if (ribbon_ && ribbon_->IsWindow() && !ribbon_->GetWidget()->isHidden()) {
        const int32_t height = ribbon_->GetWidget()->sizeHint().height();
        ribbon_->MoveWindow(Rect{0, top, client.right, top + height});
        top += height;
    }
    for (const auto& bar : tool_bars_) {
        if (bar->IsWindow() && !bar->GetWidget()->isHidden()) {
            const int32_t height = bar->GetWidget()->sizeHint().height();
            bar->MoveWindow(Rect{0, top, client.right, top + height});
            top += height;
        }
    }
    if (IsStatusBarVisible()) {
        StatusBar* bar = GetStatusBar();
        const int32_t height = bar->GetWidget()->sizeHint().height();
        bar->MoveWindow(Rect{0, client.bottom - height, client.right, client.bottom});
    }
    if (Window* view = GetView(); view != nullptr && view->IsWindow()) {
        view->MoveWindow(GetViewRect());
    }
}

void MainFrame::UpdateCommands() { CommandBar::UpdateAll(); }

bool MainFrame::OnCommand(int32_t id, int32_t code) {
    Window* view = GetView();
    const bool handled = view != nullptr && view->OnCommand(id, code);
    // The command may have changed what the bars should show, so states are asked for again,
    // handled or not.
    UpdateCommands();
    return handled;
}

bool MainFrame::OnUpdateCommand(CommandState& state) {
    Window* view = GetView();
    return view != nullptr && view->OnUpdateCommand(state);
}

void MainFrame::OnSize(int32_t, int32_t, int32_t) { RecalcLayout(); }

}  // namespace ui
