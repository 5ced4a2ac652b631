#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "admin/catalogue/account_edit_lock.h"
#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/record_map.h"
#include "admin/catalogue/users_display.h"
#include "admin/shell/ui/admin_view_header_panel.h"

class CManageUsersPanel;

// The users panel's header: the "User Information" figures.
class CUserSummaryHeader : public CAdminViewHeaderPanel {
public:
    explicit CUserSummaryHeader(CManageUsersPanel* panel) : panel_(panel) {}
    void OnDrawLabels(ui::DC& dc) override;

private:
    CManageUsersPanel* panel_;
};

// The users panel: the accounts with their groups and log-in figures, a
// header that sums them up, and Add, Edit, Select Group, Force Log Out and
// Delete. It holds the account-edit lock while it is open; when another
// administrator holds it the panel says so and opens all the same.
class CManageUsersPanel : public CAdminListPanel {
public:
    static constexpr int32_t kHeaderHeight = 70;

    explicit CManageUsersPanel(CMainFrame* frame);
    ~CManageUsersPanel() override;

    CAdminListDisplay& GetListDisplay() override { return list_; }
    CManageUsersDisplay& GetList() { return list_; }
    CUserSummaryHeader& GetHeader() { return header_; }
    bool HoldsAccountEditLock() const { return lock_.IsHeld(); }

    // The header's label and value pairs, row by row.
    std::vector<std::pair<int32_t, CBrixString>> GetSummary() const;

    void OnAddUser();
    void OnEditUser();
    void OnSelectGroup();
    void OnForceLogOut();
    void OnDeleteUser();

    bool Create(ui::Window* parent, int32_t id) override;
    void LayoutChildren() override;

protected:
    void LoadRecords() override;
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;
    int32_t GetAddCommand() const override;
    int32_t GetEditCommand() const override;
    int32_t GetDeleteCommand() const override;
    void ReleaseRecords() override;

private:
    // The logged-in users and the latest log-in again, and the header.
    void CountSummary();

    CManageUsersDisplay list_;
    CRecordMap<CAdminDataGroup> groups_;
    CUserSummaryHeader header_{this};
    int32_t logged_in_ = 0;
    int64_t latest_login_ = 0;
    CAccountEditLock lock_;
};
