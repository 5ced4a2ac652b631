/*
 * Carries a panel from creation to closing: CreateContent makes and fits its window, Relayout fits
 * it again after a size change, and ClosePanel ends it. SetMainFrame must come before
 * CreateContent, which fails without a frame.
 */
#include "admin/shell/ui/admin_task_panel_control_base.h"

#include "admin/shell/ui/main_frame.h"

CAdminTaskPanelControlBase::~CAdminTaskPanelControlBase() = default;

CAdministratorOptions* CAdminTaskPanelControlBase::GetAdminOptions() {
    return frame_ != nullptr ? frame_->GetAdministratorOptions() : nullptr;
}

COptions* CAdminTaskPanelControlBase::GetOptions() { return GetAdminOptions(); }

CAdministratorInterface* CAdminTaskPanelControlBase::GetAdminInterface() {
    return frame_ != nullptr ? &frame_->GetAdminInterface() : nullptr;
}

// The container must also be a CTaskPanelHost. Host and frame are set before Create, so they are
// known while the window is being made.
bool CAdminTaskPanelControlBase::CreateContent(ui::Window* container, int32_t id) {
    auto* host = dynamic_cast<CTaskPanelHost*>(container);
    if (host == nullptr || frame_ == nullptr) {
        return false;
    }
    SetContainer(host);
    SetOwnerFrame(frame_);
    if (!Create(container, id)) {
        return false;
    }
    FitToParent();
    return true;
}

bool CAdminTaskPanelControlBase::Relayout() {
    if (!IsWindow() || frame_ == nullptr || GetContainer() == nullptr) {
        return false;
    }
    // Only the sizes are compared; a mere move does not cause a new layout.
    const ui::Rect area = GetContainer()->GetPanelAreaRect();
    const ui::Rect window = GetWindowRect();
    if (area.Width() == window.Width() && area.Height() == window.Height()) {
        return false;
    }
    return FitToParent();
}

void CAdminTaskPanelControlBase::ClosePanel() {
    // Saved first, while the window still exists to be read.
    SaveSettings();
    DestroyWindow();
}
