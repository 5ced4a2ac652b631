#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/brix_string.h"

class CClientDataConversationGroup;
class CMainFrame;
namespace ui {
class Button;
class ComboBox;
}

// Add or Edit Conversation Group (23004): a name, a description, a product
// and, when a group is added, whether it goes to the root and whether it is
// private. It sends nothing: the caller reads the trimmed results after OK.
// Private groups take no product; with product or privacy not selectable,
// they can be chosen only for a group added at the root. Offered are the
// active products with a workflow schema on which the user has full
// control.
class CAddConversationGroupDialog : public CClientNonResizableDialog {
public:
    CAddConversationGroupDialog(CMainFrame* frame, int32_t caption_id, ui::Window* owner = nullptr);

    // ---- Inputs ----
    void SetAddMode(bool add) { add_mode_ = add; }
    void SetProductSelectable(bool on) { product_selectable_ = on; }
    void SetPrivacySelectable(bool on) { privacy_selectable_ = on; }
    // Edit mode: the group shown (not changed; not owned).
    void SetGroup(const CClientDataConversationGroup* group) { group_ = group; }
    void SetName(const CBrixString& name) { name_ = name; }
    void SetDescription(const CBrixString& description) { description_ = description; }

    // ---- Results after OK ----
    const CBrixString& GetName() const { return name_; }
    const CBrixString& GetDescription() const { return description_; }
    int64_t GetProductId() const { return product_id_; }
    bool IsAddAtRoot() const { return add_at_root_; }
    bool IsPrivate() const { return private_; }

    ui::ComboBox* GetProductList() const;
    ui::Button* GetCheckBox(int32_t id) const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // OK while there is a name; a lone blank is removed; the check boxes
    // and the product list follow the rules above.
    void UpdateControls();
    void ReadFields();
    bool FillProducts();
    void LoadGroup();
    void OnProductChanged();
    void OnAddAtRootClicked();
    void OnPrivateClicked();

private:
    bool IsChecked(int32_t id) const;
    void SelectNoProduct();

    CMainFrame* frame_;
    int32_t caption_id_;
    // The texts as SentFieldText reads them.
    CBrixString name_;
    CBrixString description_;
    ShownFieldText shown_name_;
    ShownFieldText shown_description_;
    bool initialised_ = false;
    bool add_mode_ = true;
    bool product_selectable_ = true;
    bool privacy_selectable_ = true;
    bool add_at_root_ = false;
    int64_t product_id_ = -1;
    bool private_ = false;
    const CClientDataConversationGroup* group_ = nullptr;
};
