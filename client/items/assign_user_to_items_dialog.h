#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/items/item_field_dialog.h"
#include "client/shell/single_filter_controls.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/client_combo_box.h"

class CAssignUserToItemsDialog;

// The user selector of Assign User to Items: a choice becomes the dialog's
// user; nobody, once chosen, shows as "(Nobody)".
class CAssignUserSelectControl : public CUserFilterControl {
public:
    explicit CAssignUserSelectControl(CAssignUserToItemsDialog* dialog) : dialog_(dialog) {}
    void OnSelectionChanged(int64_t user_id) override;
    bool UpdateText() override;

private:
    CAssignUserToItemsDialog* dialog_;
};

// Assign User to Items (23023): a user (none when the user picks nobody)
// and, when transitions are offered, optionally one of the given item's
// transitions, by name behind a blank first entry. It opens on the items'
// common assignee, and OK is enabled once a user (or nobody) was chosen:
// OK on what the dialog only showed would store a default.
// The Manage Items panel and the sprint board use it.
//
//   CAssignUserToItemsDialog dialog(parent);
//   dialog.SetMainFrame(frame);
//   dialog.SetItemId(first_item);
//   dialog.SetCurrentUserId(common_assignee);  // -1: none shared
//   dialog.SetOfferTransitions(same_product_type_and_step);
//   if (dialog.DoModal() == ui::IDOK) use(dialog.GetUserId(), dialog.GetTransitionId());
class CAssignUserToItemsDialog : public CItemFieldDialog {
public:
    explicit CAssignUserToItemsDialog(ui::Window* parent);

    // ---- Inputs ----
    void SetItemId(int64_t item_id) { item_id_ = item_id; }
    void SetOfferTransitions(bool offered) { offer_transitions_ = offered; }
    // The assignee the items share, shown at opening; -1 when they share none.
    void SetCurrentUserId(int64_t user_id) { user_id_ = user_id; }
    // ---- Results after IDOK (-1: none) ----
    int64_t GetUserId() const { return user_id_; }
    int64_t GetTransitionId() const { return transition_id_; }
    // The selector's choice: OK is enabled from now on.
    void ChooseUser(int64_t user_id);
    bool IsUserChosen() const { return user_chosen_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CAssignUserSelectControl& GetUserSelector() { return user_; }
    CClientComboBox& GetTransitions() { return transitions_list_; }

protected:
    void FillControls() override;
    bool TakesFirstFocus() const override { return false; }

private:
    void CreateUserSelector();
    void FillTransitions();

    CAssignUserSelectControl user_{this};
    CClientComboBox transitions_list_;
    std::vector<std::unique_ptr<CClientDataWorkflowTransition>> transitions_;
    int64_t item_id_ = -1;
    bool offer_transitions_ = false;
    int64_t user_id_ = -1;
    int64_t transition_id_ = -1;
    bool user_chosen_ = false;
};
