/*
 * Keeps a content panel's tool bar behind its other controls, fits the panel into the area its
 * container reports, and hands on the keyboard focus it is given. Adding a control and fitting the
 * panel both restore the bar's last place, one in the child list and the other in the tab order.
 * The container may be unset: fitting then fails and the background falls back to white.
 */
#include "desktop/ui/task_panel_control_base.h"

#include "platform/ui/tool_bar.h"

bool CTaskPanelControlBase::CreateToolBar(int32_t title_id, int32_t tool_bar_id, int32_t normal_id,
                                          int32_t hot_id, int32_t disabled_id, int32_t position,
                                          int32_t image_width) {
    if (!CNativeDisplayControl::CreateToolBar(title_id, tool_bar_id, normal_id, hot_id, disabled_id, position,
                                              image_width)) {
        return false;
    }
    GetToolBar()->SetTabStop(true);
    // Runs the override below with the bar itself as the child, so it is added once and not moved.
    AddChildControl(GetToolBar());
    return true;
}

bool CTaskPanelControlBase::AddChildControl(ui::Window* child) {
    if (!CNativeDisplayControl::AddChildControl(child)) {
        return false;
    }
    ui::ToolBar* bar = GetToolBar();
    // Taking the bar out and adding it again puts it last: A, bar, then a new B ends as A, B, bar.
    // If the removal returns false, the bar is not added.
    if (bar != nullptr && child != bar && RemoveChildControl(bar)) {
        CNativeDisplayControl::AddChildControl(bar);
    }
    return true;
}

bool CTaskPanelControlBase::FitToParent() {
    if (GetOwnerFrame() == nullptr || container_ == nullptr || !IsWindow()) {
        return false;
    }
    MoveWindow(container_->GetPanelAreaRect(), false);
    // Comes after the move, so the bars are placed by the panel's new size.
    RepositionControlBars();
    // Qt's order too, which Tab from outside the panel follows: controls
    // made since stand after the bar.
    if (ui::ToolBar* bar = GetToolBar(); bar != nullptr) bar->PlaceLastInTabOrder(*this);
    return true;
}

ui::COLORREF CTaskPanelControlBase::GetBackgroundColour() {
    return container_ != nullptr ? container_->GetBackgroundColour() : ui::RGB(255, 255, 255);
}

bool CTaskPanelControlBase::UpdateToolBarState() {
    if (!HasCommandBars() || GetToolBar() == nullptr) {
        return false;
    }
    GetToolBar()->UpdateCommands();
    return true;
}

void CTaskPanelControlBase::OnSetFocus(ui::Window* old_focus) {
    CNativeDisplayControl::OnSetFocus(old_focus);
    ui::Window* control = GetKeyboardControl();
    // A control that is missing, hidden or disabled falls through to the search below.
    if (control != nullptr && control->IsWindow() && control->IsWindowVisible() &&
        control->IsWindowEnabled()) {
        control->SetFocus();
        return;
    }
    // A panel without a list of its own gives the keyboard to its first
    // control: the panel itself shows no mark of it.
    for (ui::Window* child : GetChildControls()) {
        // The tool bar is passed over; when no other child qualifies, the focus stays on the
        // panel.
        if (child->IsWindowVisible() && child->IsWindowEnabled() && child != GetToolBar()) {
            child->SetFocus();
            return;
        }
    }
}
