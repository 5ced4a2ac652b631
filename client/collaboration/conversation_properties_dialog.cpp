/*
 * Fills a read-only properties dialog once, when it opens, from the tree entry it was given.
 * OnInitDialog picks the group or the topic layout, and both take product and privacy from a group
 * entry: the group itself, or the topic's parent looked up in the tree. The frame supplies user
 * and product names as well as the options that hold the dialog's position, which is restored on
 * opening and saved on OK and Cancel alike. The tree and the entry are kept as plain pointers, so
 * they must outlive the dialog.
 */
#include "client/collaboration/conversation_properties_dialog.h"

#include "client/collaboration/dialog_position.h"
#include "client/collaboration/navigation_display.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "foundation/time/date_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

CConversationPropertiesDialog::CConversationPropertiesDialog(CMainFrame* frame, CNavigationDisplay* tree,
                                                             CNavigationDisplayEntry* entry,
                                                             ui::Window* owner)
    : CClientNonResizableDialog(kDialogConversationProperties, owner), frame_(frame), tree_(tree), entry_(entry) {
    SetFrame(frame);
}

bool CConversationPropertiesDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    // The helpers below use frame_, tree_ and entry_ without checking them, so this test is what
    // they rely on. With one of them null the dialog opens with its fields unfilled.
    if (frame_ != nullptr && tree_ != nullptr && entry_ != nullptr) {
        if (entry_->GetGroup() != nullptr) {
            ShowGroup();
        } else if (entry_->GetDocument() != nullptr) {
            ShowTopic();
        }
    }
    RestoreDialogPosition(frame_, *this, kClientOptionConversationPropertiesDialogPosition);
    return result;
}

CBrixString CConversationPropertiesDialog::UserName(int64_t user_id) const {
    const CClientDataUser* user = frame_->FindUser(user_id);
    // A creator who is not among the frame's users still gets a text, so the field does not stay
    // blank.
    return user != nullptr ? user->FullName : ui::Resources::String(kStringUnknownUser);
}

void CConversationPropertiesDialog::ShowGroupContext(const CNavigationDisplayEntry& group) {
    const int64_t product_id = group.GetInheritedProductId();
    CBrixString product;
    if (product_id == -1) {
        // -1 means that neither the group nor one above it has a product. An id the frame cannot
        // find is a different case: product stays empty and the field is shown blank.
        product = ui::Resources::String(kStringNoProductAssociation);
    } else if (const CClientDataProduct* record = frame_->FindProduct(product_id)) {
        product = record->Name;
    }
    SetDlgItemText(kPropertiesProduct, product);
    SetDlgItemText(kPropertiesStatus, ui::Resources::String(group.IsPrivate() ? kStringPrivate : kStringPublic));
}

void CConversationPropertiesDialog::ShowGroup() {
    const CClientDataConversationGroup& group = *entry_->GetGroup();
    SetWindowText(ui::Resources::String(kStringGroupProperties));
    SetDlgItemText(kPropertiesTitle, group.Name);
    SetDlgItemText(kPropertiesCreatedBy, UserName(group.CreationUserID));
    SetDlgItemText(kPropertiesCreated, FormatDateText(group.RecordCreationTimestamp, true, false));
    ShowGroupContext(*entry_);
    CBrixString count;
    count.Format("%ld", static_cast<long>(entry_->CountDescendants()));
    // The count covers the entries present in the tree, which is why the subtree has to be loaded
    // before the dialog opens.
    SetDlgItemText(kPropertiesChildren, count);
    SetDlgItemText(kPropertiesRights,
                   ui::Resources::String(group.MayChange != 0 ? kStringRightsEdit : kStringRightsReadOnly));
}

void CConversationPropertiesDialog::ShowTopic() {
    const CClientDataConversationDocument& topic = *entry_->GetDocument();
    SetWindowText(ui::Resources::String(kStringTopicProperties));
    SetDlgItemText(kPropertiesTitle, topic.Title);
    SetDlgItemText(kPropertiesCreatedBy, UserName(topic.UserID));
    SetDlgItemText(kPropertiesCreated, FormatDateText(topic.RecordCreationTimestamp, true, false));
    // If the parent group has no entry in the tree, product and status are left as the dialog
    // template has them.
    if (const CNavigationDisplayEntry* group = tree_->FindEntryById(topic.ParentGroupID)) {
        ShowGroupContext(*group);
    }
    // The strongest right wins: MayChange gives edit whatever MayWrite says, MayWrite alone gives
    // comment only, and with neither the topic is read only.
    int32_t rights = kStringRightsReadOnly;
    if (topic.MayChange != 0) {
        rights = kStringRightsEdit;
    } else if (topic.MayWrite != 0) {
        rights = kStringRightsCommentOnly;
    }
    SetDlgItemText(kPropertiesRights, ui::Resources::String(rights));
    // A topic shows no count of entries below it, so both the number and its label are hidden, and
    // disabled as well so that they cannot take input.
    for (int32_t id : {kPropertiesChildren, kPropertiesChildrenLabel}) {
        if (ui::Window* window = GetDlgItem(id)) {
            window->EnableWindow(false);
            window->ShowWindow(ui::SW_HIDE);
        }
    }
}

void CConversationPropertiesDialog::OnOK() {
    SaveDialogPosition(frame_, *this, kClientOptionConversationPropertiesDialogPosition);
    EndDialog(ui::IDOK);
}

void CConversationPropertiesDialog::OnCancel() {
    SaveDialogPosition(frame_, *this, kClientOptionConversationPropertiesDialogPosition);
    EndDialog(ui::IDCANCEL);
}
