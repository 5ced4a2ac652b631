#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/items/item_field_dialog.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/client_combo_box.h"

// Change Item Type (23024): one of the product's item types other than the
// current one, in the server's order, none chosen at opening; OK is enabled
// once one is. Without both inputs, or when the server does not answer,
// nothing is offered and OK stays disabled.
class CChangeItemTypeDialog : public CItemFieldDialog {
public:
    explicit CChangeItemTypeDialog(ui::Window* parent);

    // ---- Inputs ----
    void SetProductId(int64_t product_id) { product_id_ = product_id; }
    void SetCurrentItemTypeId(int64_t item_type_id) { current_item_type_id_ = item_type_id; }
    // ---- Result after IDOK ----
    int64_t GetItemTypeId() const { return item_type_id_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CClientComboBox& GetItemTypes() { return item_types_; }

protected:
    void FillControls() override;

private:
    CClientComboBox item_types_;
    std::vector<std::unique_ptr<CClientDataItemType>> types_;
    int64_t product_id_ = -1;
    int64_t current_item_type_id_ = -1;
    int64_t item_type_id_ = -1;
};
