/*
 * Lets the user pick one transition for an item: filling the dialog fetches and sorts the choices,
 * the OK button follows the selection, and OnOK keeps the chosen ID for the caller.
 */
#include "client/items/transition_items_dialog.h"

#include "client/items/item_field_records.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "platform/ui/messages.h"

CTransitionItemsDialog::CTransitionItemsDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogTransitionItems, parent, kHelpTransitionItems) {
    BindControl(kTransitionItemsTransition, &transitions_list_);
}

void CTransitionItemsDialog::FillControls() {
    transitions_list_.ResetContent();
    // Without an item, or when the fetch fails, the list stays empty, so OK can't become
    // available.
    if (item_id_ != -1 && FetchItemTransitions(GetMainFrame(), item_id_, &transitions_)) {
        SortRecordsByName(transitions_);
        for (const auto& transition : transitions_) {
            AddEntry(transitions_list_, transition->Name, transition->ID);
        }
    }
    transitions_list_.SetCurSel(-1);
}

void CTransitionItemsDialog::UpdateOKButton() {
    EnableOK(GetSelectedId(transitions_list_) != -1);
}

void CTransitionItemsDialog::OnOK() {
    if (!IsOKAllowed())
        return;
    // Set only here, so the result stays -1 after Cancel.
    transition_id_ = GetSelectedId(transitions_list_);
    EndDialog(ui::IDOK);
}
