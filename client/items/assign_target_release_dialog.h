#pragma once

#include <cstdint>

#include "client/items/item_field_dialog.h"
#include "desktop/ui/client_combo_box.h"

// Assign Target Release (23022): one active release of the given product,
// from the frame's cache. It opens on the items' shared target release, or
// on none, and OK is enabled once another release is chosen. Without a
// product the list stays empty and OK disabled.
class CAssignTargetReleaseDialog : public CItemFieldDialog {
public:
    explicit CAssignTargetReleaseDialog(ui::Window* parent);

    // ---- Input ----
    void SetProductId(int64_t product_id) { product_id_ = product_id; }
    // The target release the items share, shown at opening; -1 for none.
    void SetCurrentReleaseId(int64_t release_id) { current_release_id_ = release_id; }
    // ---- Result after IDOK ----
    int64_t GetTargetReleaseId() const { return target_release_id_; }

    void UpdateOKButton() override;
    void OnOK() override;

    CClientComboBox& GetReleases() { return releases_; }

protected:
    void FillControls() override;

private:
    CClientComboBox releases_;
    int64_t product_id_ = -1;
    int64_t current_release_id_ = -1;
    int64_t target_release_id_ = -1;
};
