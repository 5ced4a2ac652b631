/*
 * Runs the form for a new or an edited user and sends the request itself, staying open when it
 * fails. Each text change leads to ApplyFieldRules, which calls TakeTexts to work out the names to
 * send and whether OK is enabled. OnOK then adds the user or hands over to UpdateMerged, which
 * reads the stored record again before writing. For each name three values work together: the one
 * loaded, the one the field showed for it and the one to send.
 */
#include "admin/catalogue/add_user_dialog.h"

#include <utility>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/stored_text_fields.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The answers of the add request.
constexpr int32_t kAdded = 0;
constexpr int32_t kNameExists = 1;

}  // namespace

CAddUserDialog::CAddUserDialog(CMainFrame* frame, CAdminDataUser* edited, ui::Window* owner)
    : CAdminNonResizableDialog(IDD_ADD_USER, frame, owner), edited_(edited) {
    BindControl(IDC_USER_NAME, &name_edit_);
    BindControl(IDC_USER_FULL_NAME, &full_name_edit_);
    BindControl(IDC_USER_PASSWORD, &password_edit_);
    BindControl(IDC_USER_CONFIRM, &confirm_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CAddUserDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    SetWindowText(ui::Resources::String(edited_ == nullptr ? IDS_ADD_USER : IDS_EDIT_USER));
    if (edited_ != nullptr) {
        loaded_name_ = edited_->UserName;
        loaded_full_name_ = edited_->FullName;
        name_edit_.SetWindowText(loaded_name_);
        full_name_edit_.SetWindowText(loaded_full_name_);
        // Read back from the field rather than copied from the record, since the two can differ.
        // SentFieldText needs the shown text to tell an untouched field from a typed one.
        shown_name_ = name_edit_.GetWindowText();
        shown_full_name_ = full_name_edit_.GetWindowText();
    }
    ApplyFieldRules();
    // Until this is set, OnCommand ignores change notices, so filling the fields above cannot run
    // the rules on a half-loaded form.
    initialised_ = true;
    name_edit_.SetFocus();
    return false;
}

// Overwrites user_name_ and full_name_ on each call. In an edit, untouched names and an empty
// password give false, while a typed password alone gives true; adding gives true whatever the
// fields hold.
bool CAddUserDialog::TakeTexts() {
    user_name_ = SentFieldText(name_edit_.GetWindowText(), shown_name_, loaded_name_);
    full_name_ =
        SentFieldText(full_name_edit_.GetWindowText(), shown_full_name_, loaded_full_name_);
    return edited_ == nullptr || user_name_ != loaded_name_ || full_name_ != loaded_full_name_ ||
           !password_edit_.GetWindowText().IsEmpty();
}

void CAddUserDialog::ApplyFieldRules() {
    const bool passwords_match = password_edit_.GetWindowText() == confirm_edit_.GetWindowText();
    // Must come before the next line, which tests the names that this call fills in.
    const bool changes = TakeTexts();
    ok_.EnableWindow(!user_name_.IsEmpty() && !full_name_.IsEmpty() && passwords_match && changes);
    // Two masked fields look alike: the user is told why OK stays grey.
    SetDlgItemText(IDC_USER_PASSWORD_HINT, passwords_match
                                               ? CBrixString()
                                               : ui::Resources::String(IDS_PASSWORDS_DIFFER));
    // A lone blank the user typed, never one the record holds.
    for (auto [field, shown] : {std::pair{&name_edit_, &shown_name_},
                                std::pair{&full_name_edit_, &shown_full_name_}}) {
        const CBrixString text = field->GetWindowText();
        if (IsLoneBlank(text) && text != *shown) {
            field->SetWindowText(CBrixString());
        }
    }
}

bool CAddUserDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE && (id == IDC_USER_NAME || id == IDC_USER_FULL_NAME ||
                                  id == IDC_USER_PASSWORD || id == IDC_USER_CONFIRM)) {
        if (initialised_) {
            ApplyFieldRules();
        }
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

void CAddUserDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    // Enter reaches OK even while the button is disabled.
    if (frame == nullptr || !ok_.IsWindowEnabled()) {
        return;
    }
    TakeTexts();
    const CBrixString password = password_edit_.GetWindowText();
    frame->SetStatusTextById(edited_ == nullptr ? IDS_ADDING_USER : IDS_UPDATING_USER);
    SetCursorShape(ui::CursorShape::Wait);
    const ui::WindowHandle self = GetHandle();
    int32_t failure = 0;
    // Three outcomes follow: a failure id shows its message, stay keeps the dialog open without a
    // further one, and neither closes it with OK.
    bool stay = false;
    if (edited_ == nullptr) {
        int64_t id = -1;
        const int32_t result = frame->AddUser(user_name_, full_name_, password, &id);
        if (result == kAdded) {
            new_id_ = id;
        } else {
            // Results other than the two named codes share the general error message.
            failure = result == kNameExists ? IDS_USER_EXISTS : IDS_USER_ERROR;
        }
    } else {
        failure = UpdateMerged(password, &stay);
    }
    if (!IsWindowAlive(self)) {
        return;
    }
    SetCursorShape(ui::CursorShape::Arrow);
    frame->ClearStatusText();
    if (failure != 0) {
        ShowFailure(failure);
        return;
    }
    if (stay) {
        // The merge gets the fields and the loaded names by address and may have changed them, so
        // the state of OK is worked out again.
        ApplyFieldRules();
        name_edit_.SetFocus();
        return;
    }
    EndDialog(ui::IDOK);
}

// Returns a message id for the caller to show, 0 with *stay set when the dialog must remain open,
// or plain 0 once the update went through. The caller has checked the frame already.
int32_t CAddUserDialog::UpdateMerged(const CBrixString& password, bool* stay) {
    CMainFrame* frame = GetMainFrame();
    // The whole record goes: what another administrator changed since the
    // dialog opened is merged in first, never overwritten unseen.
    COwnedRecords<CAdminDataUser> users;
    if (!frame->GetUsers(users.list())) {
        return IDS_USER_ERROR;
    }
    // Points into the records that users owns, so it is valid only as long as users is.
    const CAdminDataUser* stored = nullptr;
    users.ForEach([&](CAdminDataUser& user) {
        if (user.UserID == edited_->UserID) {
            stored = &user;
        }
    });
    SetCursorShape(ui::CursorShape::Arrow);
    const ui::WindowHandle self = GetHandle();
    if (stored == nullptr) {
        *stay = true;
        frame->ReportRecordDeletedElsewhere(this, loaded_name_);
        return 0;
    }
    // Each entry holds one name as loaded, as stored now and as about to be sent, with its field
    // and shown text. When the merge answers false, nothing is sent.
    if (!MergeStoredTextFields(*frame, *this, stored->UserName,
                               {{&loaded_name_, stored->UserName, &user_name_, &name_edit_,
                                 &shown_name_},
                                {&loaded_full_name_, stored->FullName, &full_name_,
                                 &full_name_edit_, &shown_full_name_}})) {
        *stay = true;
        return 0;
    }
    SetCursorShape(ui::CursorShape::Wait);
    if (!frame->UpdateUser(edited_->UserID, user_name_, full_name_, password)) {
        return IDS_USER_EXISTS;
    }
    // The caller's record takes the new names only after the server accepted them, and only if the
    // dialog outlived the request.
    if (IsWindowAlive(self)) {
        edited_->UserName = user_name_;
        edited_->FullName = full_name_;
    }
    return 0;
}

void CAddUserDialog::ShowFailure(int32_t message_id) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowMessageBox(this, FormatMessageById(message_id, user_name_), ui::MB_ICONERROR);
    }
    name_edit_.SetFocus();
}

void CAddUserDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(edited_ == nullptr ? kHelpTopicAddUser : kHelpTopicEditUser);
    }
}
