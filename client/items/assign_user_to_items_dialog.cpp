#include "client/items/assign_user_to_items_dialog.h"

#include "client/items/item_field_records.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

// The selector's bottom edge above the transition list.
constexpr int32_t kSelectorGap = 5;

}  // namespace

void CAssignUserSelectControl::OnSelectionChanged(int64_t user_id) { dialog_->SetUserId(user_id); }

CAssignUserToItemsDialog::CAssignUserToItemsDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignUserToItems, parent, kHelpAssignUserToItems) {
    BindControl(kAssignUserTransition, &transitions_list_);
}

void CAssignUserToItemsDialog::FillControls() {
    CreateUserSelector();
    FillTransitions();
    if (user_.IsWindow()) {
        user_.SetFocus();
    }
}

void CAssignUserToItemsDialog::CreateUserSelector() {
    user_.SetFrame(GetMainFrame());
    user_.SetInitialSize();
    if (!user_.Create(this, kAssignUserSelector)) {
        return;
    }
    const ui::Font font = GetFont();
    if (!font.IsNull()) {
        user_.SetFontFrom(&font);
    }
    // Directly above the transition list, as wide, keeping its own height.
    ui::Rect list = transitions_list_.GetWindowRect();
    ScreenToClient(list);
    const int32_t height = user_.GetWindowRect().Height();
    const int32_t bottom = list.top - kSelectorGap;
    user_.MoveWindow(ui::Rect{list.left, bottom - height, list.right, bottom}, true);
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
        transitions_list_.SetCurSel(0);
    }
    transitions_list_.EnableWindow(offer_transitions_ && transitions_list_.GetCount() > 0);
}

void CAssignUserToItemsDialog::OnOK() {
    transition_id_ = offer_transitions_ ? GetSelectedId(transitions_list_) : -1;
    EndDialog(ui::IDOK);
}
