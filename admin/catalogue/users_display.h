#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/user_accounts.h"

// The users list: every active account, one row each, several selectable.
// Given a map of the security groups it also reloads them with the users
// and names each user's group.
class CManageUsersDisplay : public CCatalogueDisplay<UserAccounts> {
public:
    explicit CManageUsersDisplay(EAdminList list = EAdminList::kUsers);

    // Groups by group id; null leaves the group column empty.
    void SetGroups(CRecordMap<CAdminDataGroup>* groups) { groups_ = groups; }
    // Called after every reload (F5 too).
    void SetOnRefreshed(std::function<void()> refreshed) { refreshed_ = std::move(refreshed); }

    bool RefreshList() override;
    // The records of the selected rows in list order.
    std::vector<CAdminDataUser*> GetSelectedRecords();

protected:
    int64_t RecordId(const CAdminDataUser& user) const override { return user.UserID; }
    CBrixString GetColumnText(const CAdminDataUser& user, int32_t column) override;

private:
    CRecordMap<CAdminDataGroup>* groups_ = nullptr;
    std::function<void()> refreshed_;
};

// The list of the Select User dialog: one row at a time and its own column
// layout; the dialog gives it the groups that name each user's group.
class CSelectUserDisplay : public CManageUsersDisplay {
public:
    CSelectUserDisplay();
};
