#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/groups_display.h"

// The security groups panel: Add, Edit, Set Group Policy, Copy and Delete.
// A new group takes the two log-in flags of the global options, as the
// server gives them to it.
class CManageGroupsPanel : public CAdminListPanel {
public:
    explicit CManageGroupsPanel(CMainFrame* frame);

    CAdminListDisplay& GetListDisplay() override { return list_; }
    CManageGroupsDisplay& GetList() { return list_; }

    void OnAddGroup();
    void OnEditGroup();
    void OnSetGroupPolicy();
    void OnCopyGroup();
    void OnDeleteGroup();

protected:
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;
    int32_t GetAddCommand() const override;
    int32_t GetEditCommand() const override;
    int32_t GetDeleteCommand() const override;
    void ReleaseRecords() override { list_.DeleteAllRecords(); }

private:
    // The columns fitted, sorted by name, and the group's row selected.
    void ShowGroup(int64_t id);

    CManageGroupsDisplay list_;
};
