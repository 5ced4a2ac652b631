/*
 * Runs the add and edit dialogs for records that have a name and a description, with control ids,
 * titles and messages taken from a definition. Each text is tracked three ways: as loaded from the
 * record, as the field showed it at first, and as it would be sent. TakeTexts derives the last
 * from the other two and the field, and both the OK button and OnOK rely on it. An add is sent
 * directly, while an edit goes through UpdateMerged, which reads the stored record again first.
 */
#include "admin/catalogue/name_description_dialog.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/stored_text_fields.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/field_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

CNameDescriptionDialog::CNameDescriptionDialog(const NamedRecordDialogDefinition& definition,
                                               CMainFrame* frame, bool add_mode,
                                               ui::Window* owner)
    : CAdminNonResizableDialog(definition.template_id, frame, owner),
      definition_(definition),
      add_mode_(add_mode) {
    BindControl(definition.name_control, &name_edit_);
    BindControl(definition.description_control, &description_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CNameDescriptionDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    // A dialog without a title of its mode keeps its template's caption.
    if (const int32_t title = add_mode_ ? definition_.add_title : definition_.edit_title) {
        SetWindowText(ui::Resources::String(title));
    }
    GetInitialTexts(&loaded_name_, &loaded_description_);
    name_edit_.SetWindowText(loaded_name_);
    description_edit_.SetWindowText(loaded_description_);
    // Read back from the fields rather than copied from the loaded texts, so that later
    // comparisons use what the control really reports.
    shown_name_ = name_edit_.GetWindowText();
    shown_description_ = description_edit_.GetWindowText();
    UpdateOkButton();
    // Filling the fields can raise EN_CHANGE, which OnCommand ignores until the texts to compare
    // with are in place.
    initialised_ = true;
    name_edit_.SetFocus();
    // False tells the toolkit that the focus has been set here and should be left alone.
    return false;
}

// Refreshes name_ and description_ as a side effect, so callers must run it before they read
// either. The result compares them with the loaded texts, not the shown ones.
bool CNameDescriptionDialog::TakeTexts() {
    name_ = SentFieldText(name_edit_.GetWindowText(), shown_name_, loaded_name_);
    description_ =
        SentFieldText(description_edit_.GetWindowText(), shown_description_, loaded_description_);
    return name_ != loaded_name_ || description_ != loaded_description_;
}

// An add needs only a name; an edit also needs a difference. Changing just the description of a
// named record enables OK, and typing the old text back disables it again.
void CNameDescriptionDialog::UpdateOkButton() {
    const bool changed = TakeTexts();
    ok_.EnableWindow(!name_.IsEmpty() && (add_mode_ || changed));
}

bool CNameDescriptionDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE &&
        (id == definition_.name_control || id == definition_.description_control)) {
        if (initialised_ && GetMainFrame() != nullptr) {
            // A lone blank the user typed, never one the record holds.
            ui::Edit& field = id == definition_.name_control ? name_edit_ : description_edit_;
            const CBrixString& shown =
                id == definition_.name_control ? shown_name_ : shown_description_;
            const CBrixString text = field.GetWindowText();
            if (IsLoneBlank(text) && text != shown) {
                field.SetWindowText(CBrixString());
            }
            UpdateOkButton();
        }
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

// Checks the same conditions as the button, on texts taken afresh. After that a nonzero failure is
// a message to show, stay keeps the dialog open without one, and neither closes it with IDOK.
void CNameDescriptionDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    const bool changed = TakeTexts();
    // An edit that changes nothing sends nothing.
    if (name_.IsEmpty() || frame == nullptr || (!add_mode_ && !changed)) {
        return;
    }
    frame->SetStatusTextById(add_mode_ ? definition_.adding_status : definition_.updating_status);
    SetCursorShape(ui::CursorShape::Wait);
    // Sending may let the window be destroyed, so nothing of the dialog is used afterwards until
    // the handle is checked.
    const ui::WindowHandle self = GetHandle();
    int32_t failure = 0;
    bool stay = false;
    if (add_mode_) {
        int64_t id = -1;
        const int32_t result = SendAdd(name_, description_, &id);
        if (result == 0) {
            new_id_ = id;
        } else {
            // Any answer but "exists" is an error, whatever its number.
            failure = result == 1 ? definition_.exists_message : definition_.error_message;
        }
    } else {
        failure = UpdateMerged(&stay);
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
    // The merge may have altered the fields or the loaded texts, so the button is worked out
    // again.
    if (stay) {
        UpdateOkButton();
        name_edit_.SetFocus();
        return;
    }
    EndDialog(ui::IDOK);
}

// Returns a message id, or 0 for none; 0 with stay set means that nothing was sent.
int32_t CNameDescriptionDialog::UpdateMerged(bool* stay) {
    CMainFrame* frame = GetMainFrame();
    if (!HasEditedRecord()) {
        return definition_.error_message;
    }
    CBrixString stored_name;
    CBrixString stored_description;
    const EStoredRecord stored = ReadStoredTexts(&stored_name, &stored_description);
    if (stored == EStoredRecord::kUnreadable) {
        return definition_.error_message;
    }
    // Back to the arrow, because the administrator may now have to answer a message; the wait
    // cursor returns for the send.
    SetCursorShape(ui::CursorShape::Arrow);
    if (stored == EStoredRecord::kGone) {
        *stay = true;
        frame->ReportRecordDeletedElsewhere(this, loaded_name_);
        return 0;
    }
    // The loaded, current and shown texts go in by address so that the merge can update them, and
    // the update below sends name_ and description_ as it left them.
    if (!MergeStoredTextFields(*frame, *this, stored_name,
                               {{&loaded_name_, stored_name, &name_, &name_edit_, &shown_name_},
                                {&loaded_description_, stored_description, &description_,
                                 &description_edit_, &shown_description_}})) {
        *stay = true;
        return 0;
    }
    SetCursorShape(ui::CursorShape::Wait);
    return SendUpdate(name_, description_) ? 0 : definition_.exists_message;
}

void CNameDescriptionDialog::ShowFailure(int32_t message_id) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowMessageBox(this, FormatMessageById(message_id, name_), ui::MB_ICONERROR);
    }
    name_edit_.SetFocus();
}

void CNameDescriptionDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(add_mode_ ? definition_.add_help : definition_.edit_help);
    }
}
