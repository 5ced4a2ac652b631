#pragma once

#include "client/items/manage_messages_control.h"
#include "client/shell/main_display_panel.h"

// The message inbox (task-panel command 24088): the tool bar of the
// message commands over the control, which fills the rest and runs them.
class CManageMessagesPanel : public CMainDisplayPanel {
public:
    CManageMessagesPanel() { control_.SetOwnerPanel(this); }

    bool Create(ui::Window* parent, int32_t id) override;
    CManageMessagesControl& GetControl() { return control_; }
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    CManageMessagesControl control_;
};
