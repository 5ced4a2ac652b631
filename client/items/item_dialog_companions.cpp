#include "client/items/item_dialog_companions.h"

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"

void CAddItemTabManager::OnTabSelected(CTabControlTab* tab) {
    if (owner_ != nullptr) {
        owner_->OnTabSelected(tab);
    }
}

void CAddItemTextEditor::OnModified() {
    changed_ = true;
    if (owner_ != nullptr) {
        owner_->OnContentChanged();
    }
}

void CAddItemAttachmentsControl::OnDeleteKey() {
    if (owner_ != nullptr) {
        owner_->RemoveSelectedAttachments();
    }
}

void CAddItemDateSelection::OnTimeSelected() {
    if (owner_ != nullptr) {
        owner_->UpdateOKButton();
    }
}

void CItemDialogHeaderPanel::OnDrawLabels(ui::DC& dc) {
    if (owner_ != nullptr) {
        owner_->DrawGroupLabels(dc);
    }
}

void CEditItemAssignedUserFilter::OnSelectionChanged(int64_t user_id) {
    if (owner_ != nullptr) {
        owner_->SetChosenAssignedUser(user_id);
    }
}

void CEditItemResolutionUserFilter::OnSelectionChanged(int64_t user_id) {
    if (owner_ != nullptr) {
        owner_->SetChosenResolvingUser(user_id);
    }
}
