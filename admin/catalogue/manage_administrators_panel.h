#pragma once

#include <cstdint>
#include <memory>

#include "admin/catalogue/account_edit_lock.h"
#include "admin/catalogue/admin_list_panel.h"
#include "admin_protocol/admin_records.h"

// A row of the administrators list; it owns its account.
class CAdministratorEntry : public CAdminListEntry {
public:
    explicit CAdministratorEntry(CAdminDataAdministrator* account) : account_(account) {}
    CAdminDataAdministrator& GetAccount() { return *account_; }

private:
    std::unique_ptr<CAdminDataAdministrator> account_;
};

// The administrator accounts, in the order of their names.
class CManageAdminDisplay : public CAdminListDisplay {
public:
    CManageAdminDisplay() : CAdminListDisplay(EAdminList::kAdministrators) {}

    bool RefreshList() override;
    // The account of the first selected row; null for none.
    CAdminDataAdministrator* GetFirstSelectedAccount();
};

// The administrators panel: Add, Edit and Delete of the administrator
// accounts, enabled by the right to edit them of the administrator logged
// in here (the server changes no account, not even the own one, for an
// administrator without it). It holds the account-edit lock while it is
// open.
class CManageAdministratorsPanel : public CAdminListPanel {
public:
    explicit CManageAdministratorsPanel(CMainFrame* frame);

    CAdminListDisplay& GetListDisplay() override { return list_; }
    CManageAdminDisplay& GetList() { return list_; }
    bool HoldsAccountEditLock() const { return lock_.IsHeld(); }

    void OnAddAdministrator();
    void OnEditAdministrator();
    // from_key: the Delete key, which leaves the right to the server.
    void OnDeleteAdministrator(bool from_key);

    void OnListDeleteKey() override { OnDeleteAdministrator(true); }

protected:
    void LoadRecords() override;
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;
    int32_t GetAddCommand() const override;
    int32_t GetEditCommand() const override;
    int32_t GetDeleteCommand() const override;
    void ReleaseRecords() override;

private:
    bool MayEditAdministrators();
    bool CanEditSelected();

    CManageAdminDisplay list_;
    CAccountEditLock lock_;
};
