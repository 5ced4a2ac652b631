#include "desktop/ui/task_panel_control_base.h"

#include "platform/ui/tool_bar.h"

bool CTaskPanelControlBase::FitToParent() {
    if (GetOwnerFrame() == nullptr || container_ == nullptr || !IsWindow()) {
        return false;
    }
    MoveWindow(container_->GetPanelAreaRect(), false);
    RepositionControlBars();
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
    if (control != nullptr && control->IsWindow() && control->IsWindowVisible() &&
        control->IsWindowEnabled()) {
        control->SetFocus();
    }
}
