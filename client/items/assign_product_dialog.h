#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/items/item_field_dialog.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/client_combo_box.h"

// Assign Product (23021): a product, one of its releases and one of its
// item types. Products are the cached active ones with a workflow schema;
// changing the product refills the releases (active ones of the product)
// and the item types (asked of the server, by name). OK needs all three.
// It opens on the items' own values where they share them, the first
// entries elsewhere.
//
//   CAssignProductDialog dialog(panel);
//   dialog.SetMainFrame(frame);
//   dialog.SetCurrentValues(product, release, item_type);  // -1: not shared
//   if (dialog.DoModal() == ui::IDOK) use(dialog.GetProductId(),
//       dialog.GetProductReleaseId(), dialog.GetItemTypeId());
class CAssignProductDialog : public CItemFieldDialog {
public:
    explicit CAssignProductDialog(ui::Window* parent);

    // ---- Inputs: what the items share, selected at opening ----
    void SetCurrentValues(int64_t product_id, int64_t product_release_id, int64_t item_type_id) {
        product_id_ = shown_product_id_ = product_id;
        product_release_id_ = shown_release_id_ = product_release_id;
        item_type_id_ = shown_item_type_id_ = item_type_id;
    }

    // ---- Results after IDOK ----
    int64_t GetProductId() const { return product_id_; }
    int64_t GetProductReleaseId() const { return product_release_id_; }
    int64_t GetItemTypeId() const { return item_type_id_; }

    void UpdateOKButton() override;
    void OnOK() override;
    bool OnCommand(int32_t id, int32_t code) override;

    CClientComboBox& GetProducts() { return products_; }
    CClientComboBox& GetReleases() { return releases_; }
    CClientComboBox& GetItemTypes() { return item_types_; }

protected:
    void FillControls() override;

private:
    void FillProducts();
    // The releases and item types of the selected product.
    void FillReleases();
    void FillItemTypes();

    CClientComboBox products_;
    CClientComboBox releases_;
    CClientComboBox item_types_;
    std::vector<std::unique_ptr<CClientDataItemType>> types_;
    // The product the release and item type lists hold those of.
    int64_t listed_product_id_ = -1;
    int64_t product_id_ = -1;
    int64_t product_release_id_ = -1;
    int64_t item_type_id_ = -1;
    int64_t shown_product_id_ = -1;
    int64_t shown_release_id_ = -1;
    int64_t shown_item_type_id_ = -1;
};
