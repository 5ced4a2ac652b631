#pragma once

#include "client/planning/sprint_list.h"
#include "client/shell/main_display_panel.h"

// The sprints panel (24106): the sprint list with its tool bar, filling the
// panel.
class CManageSprintsPanel : public CMainDisplayPanel {
public:
    CManageSprintsPanel() { control_.SetOwnerPanel(this); }

    bool Create(ui::Window* parent, int32_t id) override;
    CManageSprintsControl& GetControl() { return control_; }
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    ui::Window* GetKeyboardControl() override { return &control_.GetDisplay(); }

private:
    CManageSprintsControl control_;
};
