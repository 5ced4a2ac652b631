/*
 * Offers a product's item types except the current one and hands back the id chosen. The OK state
 * follows the selection in the list, and the id is stored just before the dialog ends.
 */
#include "client/items/change_item_type_dialog.h"

#include "client/items/item_field_records.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "platform/ui/messages.h"

CChangeItemTypeDialog::CChangeItemTypeDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogChangeItemType, parent, kHelpChangeItemType) {
    BindControl(kChangeItemTypeType, &item_types_);
}

void CChangeItemTypeDialog::FillControls() {
    item_types_.ResetContent();
    types_.clear();
    // The ids are tested first, so no types are fetched while either is still -1.
    if (product_id_ != -1 && current_item_type_id_ != -1 &&
        FetchProductItemTypes(GetMainFrame(), product_id_, &types_)) {
        for (const auto& type : types_) {
            if (type->ID != current_item_type_id_) {
                AddEntry(item_types_, type->Name, type->ID);
            }
        }
    }
    item_types_.SetCurSel(-1);
}

void CChangeItemTypeDialog::UpdateOKButton() {
    EnableOK(GetSelectedId(item_types_) != -1);
}

void CChangeItemTypeDialog::OnOK() {
    // A refused OK leaves the dialog open and item_type_id_ unchanged.
    if (!IsOKAllowed())
        return;
    item_type_id_ = GetSelectedId(item_types_);
    EndDialog(ui::IDOK);
}
