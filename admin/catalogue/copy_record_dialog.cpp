/*
 * Asks for a new name in a modal dialog and leaves the copy request to a derived class through
 * SendCopy. A definition supplies the control ids, messages and help topic, so the same code
 * serves workflows and workflow schemas. Typing runs ApplyFieldRules, which switches OK; OnOK then
 * reads the name again, sends it, and either keeps the new id and closes or shows an error and
 * stays open.
 */
#include "admin/catalogue/copy_record_dialog.h"

#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/field_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// A dialog keeps a reference to its definition, not a copy, so a definition has to outlive the
// dialog, as these constants do.
const CopyRecordDialogDefinition kCopyWorkflow = {
    IDD_COPY_WORKFLOW,       IDC_WORKFLOW_TO_COPY,    IDC_NEW_WORKFLOW_NAME, IDS_COPYING_WORKFLOW,
    IDS_COPY_WORKFLOW_EXISTS, IDS_COPY_WORKFLOW_ERROR, kHelpTopicCopyWorkflow};

const CopyRecordDialogDefinition kCopyWorkflowSchema = {
    IDD_COPY_WORKFLOW_SCHEMA,        IDC_WORKFLOW_SCHEMA_TO_COPY,
    IDC_NEW_WORKFLOW_SCHEMA_NAME,    IDS_COPYING_WORKFLOW_SCHEMA,
    IDS_COPY_WORKFLOW_SCHEMA_EXISTS, IDS_COPY_WORKFLOW_SCHEMA_ERROR,
    kHelpTopicCopyWorkflowSchema};

}  // namespace

const CopyRecordDialogDefinition& GetCopyWorkflowDefinition() { return kCopyWorkflow; }
const CopyRecordDialogDefinition& GetCopyWorkflowSchemaDefinition() {
    return kCopyWorkflowSchema;
}

CCopyRecordDialog::CCopyRecordDialog(const CopyRecordDialogDefinition& definition,
                                     CMainFrame* frame, int64_t source_id,
                                     const CBrixString& source_name, ui::Window* owner)
    : CAdminNonResizableDialog(definition.template_id, frame, owner),
      definition_(definition),
      source_id_(source_id),
      source_name_(source_name) {
    BindControl(definition.source_control, &source_edit_);
    BindControl(definition.name_control, &name_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CCopyRecordDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    source_edit_.SetWindowText(source_name_);
    ok_.EnableWindow(false);
    // Change notices that arrive before this point are consumed by OnCommand without applying the
    // rules.
    initialised_ = true;
    name_edit_.SetFocus();
    return false;
}

void CCopyRecordDialog::ApplyFieldRules() {
    if (IsLoneBlank(name_edit_.GetWindowText())) {
        // If this raises another change notice, the nested pass finds an empty text, which is no
        // lone blank, and goes no deeper.
        name_edit_.SetWindowText(CBrixString());
    }
    // Two blanks stay in the field but trim to nothing, so OK stays disabled.
    ok_.EnableWindow(!TrimmedText(name_edit_.GetWindowText()).IsEmpty());
}

bool CCopyRecordDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE && id == definition_.name_control) {
        if (initialised_) {
            ApplyFieldRules();
        }
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

void CCopyRecordDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    name_ = TrimmedText(name_edit_.GetWindowText());
    // Enter reaches OK even while the button is disabled.
    if (frame == nullptr || source_id_ == -1 || name_.IsEmpty()) {
        return;
    }
    frame->SetStatusTextById(definition_.copying_status);
    SetCursorShape(ui::CursorShape::Wait);
    int64_t id = -1;
    const int32_t result = SendCopy(source_id_, name_, &id);
    SetCursorShape(ui::CursorShape::Arrow);
    frame->ClearStatusText();
    if (result == 0) {
        // Stored on success alone: after a failure or a cancel GetNewId still answers -1, although
        // GetName may hold the last name tried.
        new_id_ = id;
        EndDialog(ui::IDOK);
        return;
    }
    // Any answer but "exists" is an error, whatever its number.
    const CBrixString text = result == 1
                                 ? FormatMessageById(definition_.exists_message, name_)
                                 : FormatMessageById(definition_.error_message, source_name_);
    frame->ShowMessageBox(this, text, ui::MB_ICONERROR);
    name_edit_.SetFocus();
}

void CCopyRecordDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(definition_.help_topic);
    }
}
