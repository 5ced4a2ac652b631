/*
 * Combines a user selector, created at run time, with a combo box of workflow transitions. A
 * choice in the selector goes through OnSelectionChanged to ChooseUser, which stores the id and
 * sets the flag that OK and the selector's text for nobody depend on. The user id changes with
 * each choice, while the transition is read only in OnOK.
 */
#include "client/items/assign_user_to_items_dialog.h"

#include "client/items/item_field_records.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

// The selector's bottom edge above the transition list.
constexpr int32_t kSelectorGap = 5;

}  // namespace

void CAssignUserSelectControl::OnSelectionChanged(int64_t user_id) { dialog_->ChooseUser(user_id); }

bool CAssignUserSelectControl::UpdateText() {
    const bool named = CUserFilterControl::UpdateText();
    // An id of -1 stands both for no shared assignee and for nobody; only the dialog's flag tells
    // the two apart.
    if (!named && id_ == -1 && dialog_->IsUserChosen()) {
        text_.LoadString(kStringAssignUserNobody);
        return true;
    }
    return named;
}

CAssignUserToItemsDialog::CAssignUserToItemsDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignUserToItems, parent, kHelpAssignUserToItems) {
    BindControl(kAssignUserTransition, &transitions_list_);
}

void CAssignUserToItemsDialog::FillControls() {
    CreateUserSelector();
    FillTransitions();
    // CreateUserSelector may fail, and there is then no window to take the focus.
    if (user_.IsWindow()) {
        user_.SetFocus();
    }
}

void CAssignUserToItemsDialog::ChooseUser(int64_t user_id) {
    user_id_ = user_id;
    // Must be set before UpdateText, which reads it back through IsUserChosen.
    user_chosen_ = true;
    // Nobody has a text only once chosen.
    user_.UpdateText();
    user_.Redraw();
    UpdateOKButton();
}

void CAssignUserToItemsDialog::UpdateOKButton() { EnableOK(user_chosen_); }

void CAssignUserToItemsDialog::CreateUserSelector() {
    user_.SetFrame(GetMainFrame());
    if (!user_.Create(this, kAssignUserSelector)) {
        return;
    }
    user_.SetSelectedUser(user_id_);
    user_.SetInitialSize();
    const ui::Font font = GetFont();
    if (!font.IsNull()) {
        user_.SetFontFrom(&font);
    }
    // Directly above the transition list, as wide, keeping its own height.
    ui::Rect list = transitions_list_.GetWindowRect();
    ScreenToClient(list);
    // With the list's top at 100 and a selector 20 high, the bottom becomes 95 and the top 75.
    const int32_t height = user_.GetWindowRect().Height();
    const int32_t bottom = list.top - kSelectorGap;
    user_.MoveWindow(ui::Rect{list.left, bottom - height, list.right, bottom}, true);
    user_.ShowWindow(ui::SW_SHOW);
}

void CAssignUserToItemsDialog::FillTransitions() {
    transitions_list_.ResetContent();
    transitions_.clear();
    if (offer_transitions_ && FetchItemTransitions(GetMainFrame(), item_id_, &transitions_)) {
        SortRecordsByName(transitions_);
        // The blank entry assigns without a transition.
        AddEntry(transitions_list_, CBrixString(" "), -1);
        for (const auto& transition : transitions_) {
            AddEntry(transitions_list_, transition->Name, transition->ID);
        }
        // The blank entry starts selected, so OK without touching the list gives transition -1.
        transitions_list_.SetCurSel(0);
    }
    // A failed fetch leaves the list without even the blank entry, and so disabled.
    transitions_list_.EnableWindow(offer_transitions_ && transitions_list_.GetCount() > 0);
}

void CAssignUserToItemsDialog::OnOK() {
    // Enter reaches here with OK grey.
    if (!user_chosen_) {
        return;
    }
    transition_id_ = offer_transitions_ ? GetSelectedId(transitions_list_) : -1;
    EndDialog(ui::IDOK);
}
