/*
 * Hosts the sprint control in a main display panel, stretches it over the panel on every resize
 * and offers it commands before the base class sees them. Help is answered here, ahead of the
 * control.
 */
#include "client/planning/sprint_panel.h"

#include "client/resources/planning_resource_ids.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr int32_t kControlId = 101;

}  // namespace

bool CManageSprintsPanel::Create(ui::Window* parent, int32_t id) {
    if (!CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    // The list takes the keyboard given to the panel; the panel is no stop.
    ModifyStyle(ui::WS_TABSTOP, 0);
    if (GetMainFrame() == nullptr) {
        return true;
    }
    control_.SetMainFrame(GetMainFrame());
    // Must come before CreateIn, which makes the tool bar only when an owner panel is set.
    control_.SetOwnerPanel(this);
    if (!control_.CreateIn(this, kControlId)) {
        return false;
    }
    ResizeControl(*this, control_);
    return true;
}

bool CManageSprintsPanel::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        if (GetMainFrame() != nullptr) {
            GetMainFrame()->ShowHelpTopic(kHelpSprints);
        }
        Invalidate();
        return true;
    }
    // The control may have no window, as Create stops early without a frame.
    if (control_.IsWindow() && control_.OnCommand(id, code)) {
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

void CManageSprintsPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    ResizeControl(*this, control_);
}
