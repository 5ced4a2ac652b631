/*
 * Each function builds its dialog on the stack, hands it the item and the current state, and
 * copies the choice out only after OK, so a cancelled dialog leaves the caller with no transition.
 */
#include "client/planning/view_sprint_item_dialogs.h"

#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "platform/ui/messages.h"

bool RunSprintTransitionDialog(CMainFrame* frame, ui::Window* owner, int64_t item_id,
                               int64_t step_id, int64_t* transition_id) {
    CTransitionItemsDialog dialog(owner);
    dialog.SetMainFrame(frame);
    dialog.SetItemId(item_id);
    dialog.SetCurrentStepId(step_id);
    *transition_id = -1;
    if (dialog.DoModal() != ui::IDOK) {
        return false;
    }
    *transition_id = dialog.GetTransitionId();
    return true;
}

bool RunSprintAssignUserDialog(CMainFrame* frame, ui::Window* owner, int64_t item_id,
                               int64_t* user_id, int64_t* transition_id) {
    CAssignUserToItemsDialog dialog(owner);
    dialog.SetMainFrame(frame);
    dialog.SetItemId(item_id);
    dialog.SetOfferTransitions(true);
    // *user_id is read here and written again only after OK, so on Cancel the caller still holds
    // the assignee it passed in, while *transition_id is already -1.
    dialog.SetCurrentUserId(*user_id);
    *transition_id = -1;
    if (dialog.DoModal() != ui::IDOK) {
        return false;
    }
    *user_id = dialog.GetUserId();
    *transition_id = dialog.GetTransitionId();
    return true;
}
