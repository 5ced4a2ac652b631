#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/items/item_field_dialog.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/client_combo_box.h"

// Transition Items (23057): one of the transitions the server offers for
// the given item (the first of those selected), by name, none chosen at
// opening. OK needs one.
class CTransitionItemsDialog : public CItemFieldDialog {
public:
    explicit CTransitionItemsDialog(ui::Window* parent);

    // ---- Inputs ----
    void SetItemId(int64_t item_id) { item_id_ = item_id; }
    void SetCurrentStepId(int64_t step_id) { current_step_id_ = step_id; }
    // ---- Result after IDOK ----
    int64_t GetTransitionId() const { return transition_id_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CClientComboBox& GetTransitions() { return transitions_list_; }

protected:
    void FillControls() override;

private:
    CClientComboBox transitions_list_;
    std::vector<std::unique_ptr<CClientDataWorkflowTransition>> transitions_;
    int64_t item_id_ = -1;
    int64_t current_step_id_ = -1;
    int64_t transition_id_ = -1;
};
