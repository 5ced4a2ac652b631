/*
 * Runs the modal form that adds or edits a conversation group. The caller's setters supply the
 * inputs before OnInitDialog, which fills the product list and then, in edit mode, loads the
 * group's own values over them. Control events lead to UpdateControls, which reads the fields back
 * into the result members and then enables or disables OK, the private box and the product list.
 * OnOK reads the fields once more, and the getters hand the results to the caller; the group
 * passed in is never written to.
 */
#include "client/collaboration/conversation_group_dialog.h"

#include <vector>

#include "client/collaboration/dialog_position.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/trimmed_text.h"
#include "client_protocol/client_conversation_records.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kPrivateGroup = 1;

}  // namespace

CAddConversationGroupDialog::CAddConversationGroupDialog(CMainFrame* frame, int32_t caption_id,
                                                         ui::Window* owner)
    : CClientNonResizableDialog(kDialogConversationGroup, owner), frame_(frame), caption_id_(caption_id) {
    SetFrame(frame);
}

ui::ComboBox* CAddConversationGroupDialog::GetProductList() const {
    return dynamic_cast<ui::ComboBox*>(GetDlgItem(kGroupProduct));
}

ui::Button* CAddConversationGroupDialog::GetCheckBox(int32_t id) const {
    return dynamic_cast<ui::Button*>(GetDlgItem(id));
}

// A box missing from the dialog counts as not ticked.
bool CAddConversationGroupDialog::IsChecked(int32_t id) const {
    const ui::Button* box = GetCheckBox(id);
    return box != nullptr && box->GetCheck() != 0;
}

// The order matters: the shown texts must be set before UpdateControls, whose ReadFields needs
// them, and the products must be listed before LoadGroup looks for the group's product among them.
// initialised_ is set last, so that OnProductChanged ignores selection changes made while the
// dialog is being filled.
bool CAddConversationGroupDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    if (frame_ != nullptr) frame_->ReloadProductCache();
    SetWindowText(ui::Resources::String(caption_id_));
    shown_name_ = ShowFieldText(GetDlgItem(kGroupName), name_);
    shown_description_ = ShowFieldText(GetDlgItem(kGroupDescription), description_);
    FillProducts();
    CheckDlgButton(kGroupPrivate, 0);
    if (!add_mode_) {
        LoadGroup();
        CheckDlgButton(kGroupAddAtRoot, 0);
        for (int32_t id : {kGroupAddAtRoot, kGroupPrivate}) {
            if (ui::Window* box = GetDlgItem(id)) {
                box->EnableWindow(false);
                box->ShowWindow(ui::SW_HIDE);
            }
        }
    }
    UpdateControls();
    RestoreDialogPosition(frame_, *this, kClientOptionAddConversationGroupDialogPosition);
    initialised_ = true;
    return result;
}

// Returns false without a frame or list, when the cache holds no product (the list is then left as
// it was), or when no product qualifies. In that last case the list still gets its blank entry.
bool CAddConversationGroupDialog::FillProducts() {
    ui::ComboBox* list = GetProductList();
    if (frame_ == nullptr || list == nullptr) return false;
    std::vector<const CClientDataProduct*> offered;
    bool any = false;
    for (CClientDataProduct* product = frame_->GetFirstProduct(); product != nullptr;
         product = frame_->GetNextProduct()) {
        any = true;
        if (product->ProductActive != 0 && product->WorkflowSchemaID != -1 && product->AccessLevel == 0) {
            offered.push_back(product);
        }
    }
    frame_->EndProductIteration();
    if (!any) return false;
    list->ResetContent();
    // The blank entry carries -1, the id for no product. SelectNoProduct counts on finding it at
    // index 0.
    list->SetItemData(list->AddString(CBrixString()), -1);
    for (const CClientDataProduct* product : offered) {
        list->SetItemData(list->AddString(product->Name), product->ID);
    }
    list->SetCurSel(0);
    return !offered.empty();
}

void CAddConversationGroupDialog::LoadGroup() {
    if (group_ == nullptr || frame_ == nullptr) return;
    shown_name_ = ShowFieldText(GetDlgItem(kGroupName), group_->Name);
    shown_description_ = ShowFieldText(GetDlgItem(kGroupDescription), group_->Description);
    // Taken from the record and not from the list, so pressing OK without touching the list
    // returns the group's product unchanged.
    product_id_ = group_->ProductID;
    // A product not offered leaves the empty entry shown; the id stays.
    if (ui::ComboBox* list = GetProductList()) {
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            if (product_id_ != -1 && list->GetItemData(i) == product_id_) list->SetCurSel(i);
        }
    }
    CheckDlgButton(kGroupPrivate, group_->Type == kPrivateGroup ? 1 : 0);
    UpdateControls();
}

void CAddConversationGroupDialog::ReadFields() {
    name_ = SentFieldText(GetDlgItem(kGroupName), shown_name_);
    description_ = SentFieldText(GetDlgItem(kGroupDescription), shown_description_);
    if (add_mode_) add_at_root_ = IsChecked(kGroupAddAtRoot);
    private_ = IsChecked(kGroupPrivate);
}

// Also refreshes the result members through ReadFields, so name_ is current when OK is decided. OK
// stays disabled while the fields are being read.
void CAddConversationGroupDialog::UpdateControls() {
    if (frame_ == nullptr) return;
    ui::Window* ok = GetDlgItem(ui::IDOK);
    if (ok != nullptr) ok->EnableWindow(false);
    ReadFields();
    if (ok != nullptr) ok->EnableWindow(!name_.IsEmpty());
    EmptyLoneBlank(GetDlgItem(kGroupName));
    EmptyLoneBlank(GetDlgItem(kGroupDescription));
    const bool at_root = IsChecked(kGroupAddAtRoot);
    if (ui::Window* box = GetDlgItem(kGroupPrivate)) box->EnableWindow(privacy_selectable_ || at_root);
    const bool group_private = group_ != nullptr && group_->Type == kPrivateGroup;
    if (ui::ComboBox* list = GetProductList()) {
        // A product needs a group that is not private, and either a root group or the caller's
        // permission. With product_selectable_ false, ticking Add at root opens the list; ticking
        // private closes it again.
        list->EnableWindow((at_root || product_selectable_) && !IsChecked(kGroupPrivate) && !group_private);
    }
}

// Resets the shown entry and the stored id together, so the result matches what the user sees.
void CAddConversationGroupDialog::SelectNoProduct() {
    if (ui::ComboBox* list = GetProductList()) list->SetCurSel(0);
    product_id_ = -1;
}

void CAddConversationGroupDialog::OnProductChanged() {
    if (!initialised_) return;
    ui::ComboBox* list = GetProductList();
    const int32_t chosen = list != nullptr ? list->GetCurSel() : -1;
    product_id_ = chosen >= 0 ? list->GetItemData(chosen) : -1;
    UpdateControls();
}

// Privacy may depend on the root box, so it is cleared on each click. Otherwise unticking the root
// box could leave the private box ticked but disabled.
void CAddConversationGroupDialog::OnAddAtRootClicked() {
    CheckDlgButton(kGroupPrivate, 0);
    UpdateControls();
}

void CAddConversationGroupDialog::OnPrivateClicked() {
    SelectNoProduct();
    UpdateControls();
}

bool CAddConversationGroupDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kGroupName && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    if (id == kGroupProduct && code == ui::CBN_SELCHANGE) {
        OnProductChanged();
        return true;
    }
    if (id == kGroupAddAtRoot && code == ui::BN_CLICKED) {
        OnAddAtRootClicked();
        return true;
    }
    if (id == kGroupPrivate && code == ui::BN_CLICKED) {
        OnPrivateClicked();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

// Typing in the description does not run UpdateControls, so the fields are read again here to
// catch the latest text.
void CAddConversationGroupDialog::OnOK() {
    if (frame_ != nullptr) ReadFields();
    SaveDialogPosition(frame_, *this, kClientOptionAddConversationGroupDialogPosition);
    EndDialog(ui::IDOK);
}

void CAddConversationGroupDialog::OnCancel() {
    SaveDialogPosition(frame_, *this, kClientOptionAddConversationGroupDialogPosition);
    EndDialog(ui::IDCANCEL);
}

void CAddConversationGroupDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(add_mode_ ? kHelpAddGroup : kHelpEditGroup);
}
