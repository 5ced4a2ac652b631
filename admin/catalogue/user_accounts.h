#pragma once

#include <cstdint>

#include "admin_protocol/admin_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CAdminInterface;

// The user accounts as a record kind of the lists (see catalogue_traits.h):
// the accounts the users log in with, listed with their log-in figures.
struct UserAccounts {
    using Record = CAdminDataUser;
    // The group column, which only a list that knows the groups fills.
    static constexpr int32_t kGroupColumn = 6;

    // Every active account (request 48 with its flag set).
    static bool List(CAdminInterface& server, CBrixList& list);
    // The texts of the users list; the group column empty.
    static CBrixString ColumnText(const Record& user, int32_t column);
    // 2 for a logged-in user, else 1.
    static int32_t RowImage(const Record& user) { return user.LoggedIn ? 2 : 1; }
};
