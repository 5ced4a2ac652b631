/*
 * Reloads the users list together with the groups that name each user's group, and finds the
 * records behind the selected rows. RefreshList fills the group map before the base reload, so
 * GetColumnText can look up a user's GroupID once the rows ask for their text.
 */
#include "admin/catalogue/users_display.h"

CManageUsersDisplay::CManageUsersDisplay(EAdminList list)
    : CCatalogueDisplay<UserAccounts>(list) {}

bool CManageUsersDisplay::RefreshList() {
    if (groups_ != nullptr) {
        groups_->RemoveAll();
        if (CMainFrame* frame = GetMainFrame()) {
            // Kept in a local because this window may be destroyed during the request, after which
            // no member may be touched.
            const ui::WindowHandle self = GetHandle();
            CBrixList list;
            frame->GetAdminInterface().GetGroups(list);
            // Only the local list holds the fetched groups at this point, so they are deleted
            // before leaving, without touching groups_.
            if (!IsWindowAlive(self)) {
                DeleteOwnedRecords<CAdminDataGroup>(list);
                return false;
            }
            for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
                auto* group = static_cast<CAdminDataGroup*>(value);
                groups_->Insert(group->GroupID, group);
            }
        }
    }
    const ui::WindowHandle self = GetHandle();
    const bool loaded = CCatalogueDisplay<UserAccounts>::RefreshList();
    // The window test comes first because refreshed_ is a member; the callback also runs when the
    // load failed.
    if (IsWindowAlive(self) && refreshed_) {
        refreshed_();
    }
    return loaded;
}

std::vector<CAdminDataUser*> CManageUsersDisplay::GetSelectedRecords() {
    std::vector<CColumnViewControlEntry*> rows;
    GetSelectedEntries(rows);
    std::vector<CAdminDataUser*> users;
    for (CColumnViewControlEntry* entry : rows) {
        auto* row = dynamic_cast<CAdminListEntry*>(entry);
        if (CAdminDataUser* user = row != nullptr ? FindRecord(row->GetRecordId()) : nullptr) {
            users.push_back(user);
        }
    }
    return users;
}

CBrixString CManageUsersDisplay::GetColumnText(const CAdminDataUser& user, int32_t column) {
    if (column == UserAccounts::kGroupColumn) {
        // A GroupID of -1, or one missing from the map, gives an empty cell.
        CAdminDataGroup* group =
            groups_ != nullptr && user.GroupID != -1 ? groups_->Find(user.GroupID) : nullptr;
        return group != nullptr ? group->Name : CBrixString();
    }
    return UserAccounts::ColumnText(user, column);
}

CSelectUserDisplay::CSelectUserDisplay() : CManageUsersDisplay(EAdminList::kSelectUser) {
    SetMultipleSelection(false);
}
