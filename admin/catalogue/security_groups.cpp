/*
 * Supplies the groups list with its records, fetched through the admin interface, and with the
 * text of each cell; a column index outside 0 to 3 gives an empty string.
 */
#include "admin/catalogue/security_groups.h"

#include "admin/catalogue/list_row_text.h"
#include "admin/shell/admin_interface.h"

bool SecurityGroups::List(CAdminInterface& server, CBrixList& list) {
    return server.GetGroups(list);
}

CBrixString SecurityGroups::ColumnText(const Record& group, int32_t column) {
    switch (column) {
        case 0:
            return group.Name;
        case 1:
            return RowDescriptionText(group.Description);
        case 2:
            return RowCountText(group.UserCount);
        case 3:
            return RowDateText(group.RecordCreationTimestamp);
        default:
            return CBrixString();
    }
}
