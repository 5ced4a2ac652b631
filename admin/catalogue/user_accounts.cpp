/*
 * Fetches the user accounts and turns a record into the texts of its list row, so that a list can
 * show accounts without knowing their fields. List fills the caller's list, and ColumnText then
 * gives the text for one column of one record.
 */
#include "admin/catalogue/user_accounts.h"

#include "admin/catalogue/list_row_text.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/admin_interface.h"
#include "foundation/time/date_text.h"
#include "platform/ui/resources.h"

bool UserAccounts::List(CAdminInterface& server, CBrixList& list) {
    return server.GetUsers(list, true);
}

CBrixString UserAccounts::ColumnText(const Record& user, int32_t column) {
    switch (column) {
        case 0:
            return user.UserName;
        case 1:
            return user.FullName;
        case 2:
            return RowDateText(user.RecordCreationTimestamp);
        case 3:
            // A new account holds a time without ever having logged in.
            return user.LoginCount > 0 ? FormatDateText(user.LastLoginTimestamp, true, true)
                                       : ui::Resources::String(IDS_NEVER_LOGGED_IN);
        case 4:
            return RowCountText(user.LoginCount);
        case 5:
            return ui::Resources::String(user.LoggedIn ? IDS_USER_LOGGED_IN_YES
                                                       : IDS_USER_LOGGED_IN_NO);
        // Column 6, kGroupColumn, also ends here and gets an empty text, since the record alone is
        // not used to name a group.
        default:
            return CBrixString();
    }
}
