/*
 * Three dependent combo boxes, where the selected product decides what the release and item type
 * lists hold. FillControls fills them in that order, because the other two lists are built from
 * the product selection. A product change arrives in OnCommand, which refills both lists and then
 * decides again about OK. The selections reach the result members only in OnOK, so until then
 * these keep the values passed to SetCurrentValues.
 */
#include "client/items/assign_product_dialog.h"

#include "client/items/item_field_records.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

CAssignProductDialog::CAssignProductDialog(ui::Window* parent)
    : CItemFieldDialog(kDialogAssignProduct, parent, kHelpAssignProduct) {
    BindControl(kAssignProductProduct, &products_);
    BindControl(kAssignProductRelease, &releases_);
    BindControl(kAssignProductItemType, &item_types_);
}

// A list the items share no value of opens on no choice.
void CAssignProductDialog::FillControls() {
    FillProducts();
    // FillProducts has just selected the first entry. That selection must be cleared before
    // FillReleases runs, or the other lists would show the entries of a product the items do not
    // share.
    if (!SelectEntryById(products_, product_id_))
        products_.SetCurSel(-1);
    FillReleases();
    if (!SelectEntryById(releases_, product_release_id_))
        releases_.SetCurSel(-1);
    FillItemTypes();
    if (!SelectEntryById(item_types_, item_type_id_))
        item_types_.SetCurSel(-1);
}

void CAssignProductDialog::FillProducts() {
    products_.ResetContent();
    if (CMainFrame* frame = GetMainFrame()) {
        // A product without a workflow schema could give its items no step.
        for (auto* product = frame->GetFirstProduct(); product != nullptr; product = frame->GetNextProduct()) {
            if (product->ProductActive != 0 && product->WorkflowSchemaID != -1) {
                AddEntry(products_, product->Name, product->ID);
            }
        }
        // The position of the iteration is kept by the frame, not by this loop, so it is ended
        // explicitly.
        frame->EndProductIteration();
    }
    products_.SetCurSel(0);
}

void CAssignProductDialog::FillReleases() {
    // Recorded together with the fill, so that OnCommand can tell a new product from the same one
    // picked again.
    listed_product_id_ = GetSelectedId(products_);
    FillActiveReleases(releases_, listed_product_id_);
}

void CAssignProductDialog::FillItemTypes() {
    item_types_.ResetContent();
    types_.clear();
    const int64_t product_id = GetSelectedId(products_);
    // Without a product the server is not asked and the list stays empty.
    if (product_id != -1 && FetchProductItemTypes(GetMainFrame(), product_id, &types_)) {
        SortRecordsByName(types_);
        for (const auto& type : types_) {
            AddEntry(item_types_, type->Name, type->ID);
        }
    }
    item_types_.SetCurSel(0);
}

void CAssignProductDialog::UpdateOKButton() {
    const int64_t product = GetSelectedId(products_);
    const int64_t release = GetSelectedId(releases_);
    const int64_t type = GetSelectedId(item_types_);
    // The three ids count as one combination: opened on 5/8/2, choosing release 9 enables OK and
    // going back to 8 disables it again.
    const bool shown =
        product == shown_product_id_ && release == shown_release_id_ && type == shown_item_type_id_;
    EnableOK(product != -1 && release != -1 && type != -1 && !shown);
}

bool CAssignProductDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kAssignProductProduct && code == ui::CBN_SELCHANGE) {
        // The product already chosen keeps its release and item type.
        if (GetSelectedId(products_) == listed_product_id_) {
            return true;
        }
        FillReleases();
        FillItemTypes();
        UpdateOKButton();
        Invalidate();
        return true;
    }
    return CItemFieldDialog::OnCommand(id, code);
}

void CAssignProductDialog::OnOK() {
    if (!IsOKAllowed())
        return;
    product_id_ = GetSelectedId(products_);
    product_release_id_ = GetSelectedId(releases_);
    item_type_id_ = GetSelectedId(item_types_);
    EndDialog(ui::IDOK);
}
