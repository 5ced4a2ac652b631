#pragma once

#include <cstdint>

#include "admin_protocol/admin_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CAdminInterface;

// The security groups as a record kind of the lists (see
// catalogue_traits.h).
struct SecurityGroups {
    using Record = CAdminDataGroup;

    static bool List(CAdminInterface& server, CBrixList& list);
    // Name, description on one line, number of users, creation date.
    static CBrixString ColumnText(const Record& group, int32_t column);
    // 2 for a group with users, else 1.
    static int32_t RowImage(const Record& group) { return group.UserCount < 1 ? 1 : 2; }
};
