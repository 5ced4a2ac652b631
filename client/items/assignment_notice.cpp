/*
 * Asks the server to announce a new assignee, skipping the call when the assignee is unchanged or
 * now -1.
 */
#include "client/items/assignment_notice.h"

#include "client_protocol/client_interface.h"

int32_t SendAssignmentNotice(CClientInterface& client, int64_t item_id, int64_t assignee_before,
                             int64_t assignee_now) {
    if (assignee_now == assignee_before || assignee_now == -1) {
        return 0;
    }
    return client.NotifyItemAssignmentChanged(item_id, assignee_now);
}
