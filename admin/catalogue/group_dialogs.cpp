/*
 * Supplies the group side of the add and edit dialog, and a complete copy dialog. CAddGroupDialog
 * implements the hooks of its base class for the initial texts, the stored texts and the requests;
 * a null group means add mode. In edit mode the caller's record takes the new texts only after the
 * server accepted them. CCopyGroupDialog handles its own fields and request, and ends with OK only
 * when the group was copied.
 */
#include "admin/catalogue/group_dialogs.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The answers of the add and copy requests.
constexpr int32_t kGroupNameExists = 1;

const NamedRecordDialogDefinition kGroupDialog = {
    IDD_ADD_GROUP,   IDC_GROUP_NAME,     IDC_GROUP_DESCRIPTION, IDS_ADD_GROUP,
    IDS_EDIT_GROUP,  IDS_ADDING_GROUP,   IDS_UPDATING_GROUP,    IDS_GROUP_EXISTS,
    IDS_GROUP_ERROR, kHelpTopicAddGroup, kHelpTopicEditGroup,
};

}  // namespace

// The edited group is borrowed, not copied: the record has to stay valid while the dialog is open,
// because SendUpdate writes to it.
CAddGroupDialog::CAddGroupDialog(CMainFrame* frame, CAdminDataGroup* edited, ui::Window* owner)
    : CNameDescriptionDialog(kGroupDialog, frame, edited == nullptr, owner), edited_(edited) {}

void CAddGroupDialog::GetInitialTexts(CBrixString* name, CBrixString* description) {
    // In add mode both texts are left as the caller passed them.
    if (edited_ != nullptr) {
        *name = edited_->Name;
        *description = edited_->Description;
    }
}

int32_t CAddGroupDialog::SendAdd(const CBrixString& name, const CBrixString& description,
                                 int64_t* id) {
    CMainFrame* frame = GetMainFrame();
    // Without a frame the answer is -1, which is neither success nor kGroupNameExists.
    return frame != nullptr ? frame->AddGroup(name, description, id) : -1;
}

EStoredRecord CAddGroupDialog::ReadStoredTexts(CBrixString* name, CBrixString* description) {
    CMainFrame* frame = GetMainFrame();
    COwnedRecords<CAdminDataGroup> groups;
    if (frame == nullptr || edited_ == nullptr || !frame->GetGroups(groups.list())) {
        // Unreadable means that nothing was learned about the group; kGone below means that the
        // groups were read and its id was not among them.
        return EStoredRecord::kUnreadable;
    }
    EStoredRecord found = EStoredRecord::kGone;
    groups.ForEach([&](CAdminDataGroup& group) {
        // Matched by id, because the name may have been changed since the record was loaded.
        if (group.GroupID == edited_->GroupID) {
            found = EStoredRecord::kFound;
            *name = group.Name;
            *description = group.Description;
        }
    });
    return found;
}

bool CAddGroupDialog::SendUpdate(const CBrixString& name, const CBrixString& description) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || edited_ == nullptr ||
        !frame->UpdateGroup(edited_->GroupID, name, description)) {
        return false;
    }
    edited_->Name = name;
    edited_->Description = description;
    return true;
}

// The id and name are copied, so the source record need not outlive the constructor.
CCopyGroupDialog::CCopyGroupDialog(CMainFrame* frame, const CAdminDataGroup& source,
                                   ui::Window* owner)
    : CAdminNonResizableDialog(IDD_COPY_GROUP, frame, owner),
      source_id_(source.GroupID),
      source_name_(source.Name) {
    BindControl(IDC_COPY_GROUP_SOURCE, &source_edit_);
    BindControl(IDC_COPY_GROUP_NEW_NAME, &name_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CCopyGroupDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    source_edit_.SetWindowText(source_name_);
    source_edit_.SetReadOnly(true);
    ok_.EnableWindow(false);
    name_edit_.SetFocus();
    return false;
}

bool CCopyGroupDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_COPY_GROUP_NEW_NAME && code == ui::EN_CHANGE) {
        // Tested untrimmed, in line with what OnOK sends: " a" goes out with its blank.
        ok_.EnableWindow(!name_edit_.GetWindowText().IsEmpty());
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

void CCopyGroupDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    const CBrixString name = name_edit_.GetWindowText();
    if (frame == nullptr || name.IsEmpty()) {
        return;
    }
    frame->SetStatusTextById(IDS_COPYING_GROUP);
    SetCursorShape(ui::CursorShape::Wait);
    // The request's wait runs the message loop, in which this dialog can be closed. The handle is
    // a local value, so it can still be tested when the members can no longer be touched.
    const ui::WindowHandle self = GetHandle();
    int64_t id = -1;
    const int32_t result = frame->CopyGroup(source_id_, name, &id);
    if (!IsWindowAlive(self)) {
        return;
    }
    SetCursorShape(ui::CursorShape::Arrow);
    frame->ClearStatusText();
    if (result == 0) {
        EndDialog(ui::IDOK);
        return;
    }
    const CBrixString text = result == kGroupNameExists
                                 ? FormatMessageById(IDS_COPY_GROUP_EXISTS, name)
                                 : FormatMessageById(IDS_COPY_GROUP_ERROR, source_name_);
    frame->ShowMessageBox(this, text, ui::MB_ICONERROR);
    // The message box runs the message loop too, so the window is tested again before a member is
    // used.
    if (IsWindowAlive(self)) {
        name_edit_.SetFocus();
    }
}

void CCopyGroupDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicCopyGroup);
    }
}
