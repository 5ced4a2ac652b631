/*
 * Ties the workflow list to the diagram editor in the right pane. A selection change runs through
 * FollowSelection, which asks CanClose about unsaved edits and then either opens the new row or
 * puts the selection back on the open one. Code that changes the list itself raises following_
 * meanwhile, so that this path does not run in the middle of it. Modal dialogs may outlive the
 * panel's window, so the handle is taken beforehand and checked with IsWindowAlive before members
 * are used again.
 */
#include "admin/catalogue/manage_workflow_panel.h"

#include "admin/catalogue/copy_record_dialog.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/message_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// The base panel keeps a reference to this, so it must outlive every panel. With content from 0 to
// 1000 the splitter's limits are 250 and 700, which leaves the editor at least 300.
constexpr PaneSplitDefinition kSplit = {IDC_WORKFLOW_SPLITTER, 250, 300,
                                        kAdminOptionManageWorkflowPaneSize};
constexpr int32_t kEditorId = 2;
// Yes, No and Cancel with the stop icon.
constexpr uint32_t kSaveQuestionFlags = ui::MB_YESNOCANCEL | ui::MB_ICONERROR;

}  // namespace

CManageWorkflowPanel::CManageWorkflowPanel(CMainFrame* frame)
    : CManageWorkflowBasePanel(kSplit, frame) {}

CManageWorkflowPanel::~CManageWorkflowPanel() = default;

// The base Create calls this once the splitter exists and the steps and transitions are loaded;
// false makes the panel's own creation fail.
bool CManageWorkflowPanel::CreatePane() {
    editor_ = MakeWorkflowEditorPane();
    return editor_ != nullptr && editor_->CreatePane(this, kEditorId);
}

ui::Window* CManageWorkflowPanel::GetPaneWindow() {
    return editor_ != nullptr ? editor_->GetPaneWindow() : nullptr;
}

bool CManageWorkflowPanel::Create(ui::Window* parent, int32_t id) {
    if (!CManageWorkflowBasePanel::Create(parent, id)) {
        return false;
    }
    // The first workflow, open.
    if (list_.GetDisplayCount() > 0) {
        list_.SelectRow(0);
        OpenWorkflowInEditor(list_.GetFirstSelectedRecordId());
    }
    UpdateToolBarState();
    return true;
}

// The list reports -1 when no row is selected, so callers may pass its answer on unchecked.
bool CManageWorkflowPanel::OpenWorkflowInEditor(int64_t workflow_id) {
    return workflow_id != -1 && editor_ != nullptr && editor_->OpenWorkflow(workflow_id);
}

// The id is only tested against -1: whichever workflow is open gets closed, so the caller must
// first make sure it is this one.
void CManageWorkflowPanel::CloseWorkflowInEditor(int64_t workflow_id) {
    if (workflow_id != -1 && editor_ != nullptr) {
        editor_->CloseWorkflow();
    }
}

bool CManageWorkflowPanel::IsEditorModified() const {
    return editor_ != nullptr && editor_->HasWorkflow() && editor_->IsModified();
}

// True lets the caller leave, and after a No the edits are still in the editor, unsaved, until the
// caller replaces them. Any answer other than Yes or No counts as Cancel.
bool CManageWorkflowPanel::CanClose() {
    CMainFrame* frame = GetMainFrame();
    if (!IsEditorModified() || frame == nullptr) {
        return true;
    }
    const CKorvaneDataWorkflowDefinition* workflow = FindWorkflow(editor_->GetWorkflowId());
    if (workflow == nullptr) {
        return true;
    }
    // Copied, because the name is needed again after a modal question and the step assignment.
    const CBrixString name = workflow->Name;
    const int32_t save = frame->ShowMessageBox(
        this, FormatMessageById(IDS_SAVE_MODIFIED_WORKFLOW, name), kSaveQuestionFlags);
    if (save == ui::IDNO) {
        return true;
    }
    if (save != ui::IDYES) {
        return false;
    }
    // The administrator chose to save: a cancelled assignment of the
    // removed steps' items keeps the workflow here rather than dropping the
    // changes.
    if (!editor_->AssignDeletedSteps()) {
        return false;
    }
    // A second question for a diagram with unreachable steps: Yes saves it as it is, No leaves
    // without saving, Cancel stays.
    if (editor_->HasUnreachableSteps()) {
        const int32_t orphans = frame->ShowMessageBox(
            this, FormatMessageById(IDS_SAVE_ORPHANED_STEPS, name), kSaveQuestionFlags);
        if (orphans == ui::IDNO) {
            return true;
        }
        if (orphans != ui::IDYES) {
            return false;
        }
    }
    return editor_->SaveIfModified();
}

void CManageWorkflowPanel::OnListEscapeKey() {
    if (editor_ != nullptr) {
        editor_->CancelPending();
    }
}

void CManageWorkflowPanel::OnListSelectionChanged() {
    CManageWorkflowBasePanel::OnListSelectionChanged();
    FollowSelection();
}

// With workflow 5 open and modified, a click on row 8 asks first: No opens 8, Cancel selects row 5
// again. That reselection can report a change of its own, which following_ stops from asking a
// second time.
void CManageWorkflowPanel::FollowSelection() {
    if (following_ || editor_ == nullptr) {
        return;
    }
    const int64_t selected = list_.GetFirstSelectedRecordId();
    if (selected == -1 || selected == editor_->GetWorkflowId()) {
        return;
    }
    following_ = true;
    const ui::WindowHandle self = GetHandle();
    if (CanClose()) {
        if (IsWindowAlive(self)) {
            // Read again, since the selection may have moved during the question and such moves
            // were ignored while following_ was up.
            OpenWorkflowInEditor(list_.GetFirstSelectedRecordId());
        }
    } else if (IsWindowAlive(self)) {
        list_.SelectRecordRow(editor_->GetWorkflowId());
    }
    // The flag is a member, so it may be lowered only while the panel still exists.
    if (IsWindowAlive(self)) {
        following_ = false;
        UpdateToolBarState();
    }
}

// Opens the new workflow without the leave check, so callers must have ruled out unsaved edits
// before their dialog. The list takes over the released record.
void CManageWorkflowPanel::ShowNewWorkflow(int64_t id, const CBrixString& name,
                                           const CBrixString& description) {
    auto record = std::make_unique<CKorvaneDataWorkflowDefinition>();
    record->ID = id;
    record->Name = name;
    record->Description = description;
    following_ = true;
    list_.AddOrReplaceRecord(id, record.release());
    OpenWorkflowInEditor(id);
    following_ = false;
    ShowChangedRow(id);
}

void CManageWorkflowPanel::OnCopy() {
    CMainFrame* frame = GetMainFrame();
    const CKorvaneDataWorkflowDefinition* source = list_.GetFirstSelectedRecord();
    if (frame == nullptr || source == nullptr || IsEditorModified()) {
        return;
    }
    const CBrixString description = source->Description;
    const ui::WindowHandle self = GetHandle();
    CCopyDialog<WorkflowCatalogue> dialog(GetCopyWorkflowDefinition(), frame, *source, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    ShowNewWorkflow(dialog.GetNewId(), dialog.GetName(), description);
}

bool CManageWorkflowPanel::RunCommand(int32_t command) {
    const ui::WindowHandle self = GetHandle();
    switch (command) {
    case ID_ADD_WORKFLOW: {
        if (IsEditorModified()) {
            return true;
        }
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr) {
            return true;
        }
        CNamedRecordDialog<WorkflowCatalogue> dialog(frame, nullptr, this);
        if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self)) {
            ShowNewWorkflow(dialog.GetNewId(), dialog.GetName(), dialog.GetDescription());
        }
        return true;
    }
    case ID_EDIT_WORKFLOW:
        if (!IsEditorModified()) {
            following_ = true;
            OnEdit();
            if (IsWindowAlive(self)) {
                following_ = false;
            }
        }
        return true;
    case ID_COPY_WORKFLOW:
        OnCopy();
        return true;
    case ID_DELETE_WORKFLOW: {
        // The id is read before the delete, which can take the selection with it. Afterwards a
        // missing record is the sign that the delete went through; a cancelled one leaves the
        // record, and the editor keeps its workflow.
        const int64_t id = list_.GetFirstSelectedRecordId();
        following_ = true;
        OnDelete();
        if (!IsWindowAlive(self)) {
            return true;
        }
        following_ = false;
        // Deleted: the editor showed it, and shows nothing now.
        if (id != -1 && list_.FindRecord(id) == nullptr && editor_ != nullptr &&
            editor_->GetWorkflowId() == id) {
            CloseWorkflowInEditor(id);
        }
        return true;
    }
    default:
        return CManageWorkflowBasePanel::RunCommand(command);
    }
}

// Delete has no case here, so the base decides its state whether or not the editor is modified.
bool CManageWorkflowPanel::GetCommandState(int32_t command, bool* enabled) {
    switch (command) {
    case ID_ADD_WORKFLOW:
        *enabled = !IsEditorModified();
        return true;
    case ID_EDIT_WORKFLOW:
    case ID_COPY_WORKFLOW:
        *enabled = !IsEditorModified() && list_.GetFirstSelectedRecord() != nullptr;
        return true;
    default:
        return CManageWorkflowBasePanel::GetCommandState(command, enabled);
    }
}
