#include "client/planning/view_sprint_item_dialogs.h"

bool RunSprintTransitionDialog(CMainFrame*, ui::Window*, int64_t, int64_t, int64_t* transition_id) {
    *transition_id = -1;
    return false;
}

bool RunSprintAssignUserDialog(CMainFrame*, ui::Window*, int64_t, int64_t* user_id,
                               int64_t* transition_id) {
    *user_id = -1;
    *transition_id = -1;
    return false;
}
