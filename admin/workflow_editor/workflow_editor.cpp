/*
 * Runs the workflow drawing pane: it builds the surface and its bars, holds one open workflow at a
 * time, and turns commands into calls on the surface. An id of -1 means that nothing is open, and
 * a new id is set only after a full load. An explicit save compares the stored drawing with the
 * loaded one, settles where the items of removed steps go, compares again, writes the definition
 * and then sends the reassignments. The pane's window may be gone once a dialog or message box
 * returns, so its handle is taken beforehand and tested before members are used again.
 */
#include "admin/workflow_editor/workflow_editor.h"

#include <algorithm>
#include <memory>

#include "admin/catalogue/manage_workflow_panel.h"
#include "admin/catalogue/step_mapping_dialog.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "admin/workflow_editor/workflow_edit_entity_base.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr uint32_t kErrorFlags = ui::MB_OK | ui::MB_ICONERROR;
constexpr uint32_t kDeleteQuestionFlags = ui::MB_YESNO | ui::MB_ICONQUESTION;
// Only Yes lets the save go on; No and Cancel both stop it.
constexpr uint32_t kOrphanQuestionFlags = ui::MB_YESNOCANCEL | ui::MB_ICONERROR;

}  // namespace

// The base class gets the surface's address before any window exists; its layout and scroll
// methods test for the windows themselves.
CWorkflowEditor::CWorkflowEditor() {
    SetBorder(false);
    SetSurface(&surface_);
}

CWorkflowEditor::~CWorkflowEditor() = default;

// The frame and catalogues are set before the window is created, and the surface's owners before
// the surface is. Any failure returns false at once, leaving what was already created in place.
bool CWorkflowEditor::CreatePane(CManageWorkflowPanel* panel, int32_t id) {
    CMainFrame* frame = panel != nullptr ? panel->GetMainFrame() : nullptr;
    if (frame == nullptr) {
        return false;
    }
    panel_ = panel;
    SetMainFrame(frame);
    SetOwnerFrame(frame);
    // The catalogues stay the panel's; the names of steps and transitions are looked up in them
    // later, so the panel must outlive this use.
    SetCatalogues(&panel->GetSteps(), &panel->GetTransitions());
    if (!CAdminNativeDisplayControl::Create(panel, id)) {
        return false;
    }
    CreateCommandToolBar(IDS_WORKFLOW_EDITOR_TOOLBAR, IDR_TOOLBAR_WORKFLOW_EDITOR,
                         IDB_WORKFLOW_EDITOR_TOOLBAR, IDB_WORKFLOW_EDITOR_TOOLBAR_HOT,
                         IDB_WORKFLOW_EDITOR_TOOLBAR_DISABLED);
    surface_.SetMainFrame(frame);
    surface_.SetOwnerFrame(frame);
    surface_.SetOwner(this);
    surface_.SetEditorWindow(this);
    if (!surface_.Create(this, CWorkflowEditControl::kControlId)) {
        return false;
    }
    if (!CreateScrollBars(this)) {
        return false;
    }
    // Comes last, since it places only a surface and bars that already have windows.
    LayoutChildren();
    return true;
}

// ---- Opening and closing ----

bool CWorkflowEditor::OpenWorkflow(int64_t workflow_id) {
    if (workflow_id == -1) {
        return false;
    }
    // Opening the workflow that is already open keeps its unsaved changes. A caller that wants it
    // read again must set workflow_id_ to -1 first, as CheckStoredDrawing does.
    if (workflow_id == workflow_id_) {
        return true;
    }
    // The id is the workflow's only once its drawing is whole: Save would
    // otherwise write a half-loaded drawing over the workflow.
    workflow_id_ = -1;
    const bool loaded = surface_.LoadDefinition(workflow_id);
    if (loaded) {
        workflow_id_ = workflow_id;
        UpdateScrollRanges();
        UpdateScrollPositions();
        LayoutChildren();
    } else {
        surface_.Clear();
    }
    // The choices made for the previous drawing's removed steps must not be sent for this one.
    reassignments_.clear();
    Invalidate();
    surface_.Invalidate();
    return loaded;
}

void CWorkflowEditor::CloseWorkflow() {
    surface_.ClearAndRedraw();
    // Also an empty drawing: the panel deletes workflows and relies on the
    // editor holding none afterwards.
    workflow_id_ = -1;
    reassignments_.clear();
    // The ranges are worked out after the surface is emptied, so that the bars follow the empty
    // drawing.
    UpdateScrollRanges();
    UpdateScrollPositions();
}

// ---- Saving ----

bool CWorkflowEditor::AssignDeletedSteps() {
    // Choices from an earlier attempt go first. The early return below therefore leaves an empty
    // map, which SendStepReassignments treats as nothing to send.
    reassignments_.clear();
    CMainFrame* frame = GetMainFrame();
    if (!surface_.AnyRemovedStepHoldsItems() || frame == nullptr) {
        return true;
    }
    const ui::WindowHandle self = GetHandle();
    CManageStepMappingDialog dialog(frame, this);
    dialog.AddStepEntries(surface_.GetStepIds());
    dialog.CollectStepsWithItems(workflow_id_, surface_.GetRemovedSteps());
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return false;
    }
    for (const auto& [removed, target] : dialog.GetMapping()) {
        reassignments_[removed] = target;
    }
    // Confirming the dialog without naming any target counts as a refusal, and OnSaveWorkflow then
    // writes nothing.
    return !reassignments_.empty();
}

bool CWorkflowEditor::SendStepReassignments() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return true;
    }
    // Starts as true so that an empty map takes the success path below, where the surface forgets
    // its removed steps.
    bool sent = true;
    if (!reassignments_.empty()) {
        CBrixOptimizedMap mapping;
        for (const auto& [removed, target] : reassignments_) {
            mapping.SetAt64(removed, target);
        }
        sent = frame->GetAdminInterface().SendStepMapping(mapping);
        mapping.RemoveAllAndFreeValues();
    }
    if (sent) {
        // Only success forgets the removed steps. After a failure the surface still knows them, so
        // the next save can ask again where their items go.
        reassignments_.clear();
        surface_.ForgetRemovedSteps();
    } else {
        // The definition went out, the items did not move: Save stays
        // available to try again.
        surface_.SetModified(true);
    }
    return sent;
}

CWorkflowEditor::StoredDrawing CWorkflowEditor::CheckStoredDrawing() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !HasWorkflow()) {
        return StoredDrawing::kUnreadable;
    }
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    const ui::WindowHandle self = GetHandle();
    const bool read = frame->GetAdminInterface().GetWorkflowDefinition(
        workflow_id_, steps.list(), transitions.list());
    if (!IsWindowAlive(self) || !read) {
        return StoredDrawing::kUnreadable;
    }
    // The comparison is with the drawing as it was loaded, not as it has been edited, so the
    // administrator's own unsaved changes do not count as a change in the store.
    if (CStoredDiagram(steps.list(), transitions.list()) == surface_.GetLoadedDiagram()) {
        return StoredDrawing::kUnchanged;
    }
    // A drawing is saved whole: another administrator's save since this
    // one was loaded would be lost without a word.
    const int64_t workflow_id = workflow_id_;
    if (frame->AskToLoadStoredRecord(this, OpenWorkflowName()) && IsWindowAlive(self)) {
        // OpenWorkflow returns at once for the id already open, so the id is dropped to force a
        // fresh load. Should that load fail, no workflow stays open.
        workflow_id_ = -1;
        OpenWorkflow(workflow_id);
    }
    // The answer is the same whether the stored drawing was loaded or declined: either way the
    // caller must not write the drawing it had.
    return StoredDrawing::kChanged;
}

bool CWorkflowEditor::SaveIfModified() {
    if (!surface_.IsModified()) {
        return false;
    }
    const ui::WindowHandle self = GetHandle();
    switch (CheckStoredDrawing()) {
    case StoredDrawing::kUnchanged:
        // The definition goes first, and the items move only if it was written. No question about
        // removed steps is asked here: what is sent is the map an earlier AssignDeletedSteps
        // filled.
        return surface_.SaveDefinition() && SendStepReassignments();
    case StoredDrawing::kChanged:
        // Loaded again, nothing is left to save; kept, it stays to decide.
        return IsWindowAlive(self) && !surface_.IsModified();
    case StoredDrawing::kUnreadable:
    default:
        return false;
    }
}

// Empty when there is no panel or the panel does not know the workflow.
CBrixString CWorkflowEditor::OpenWorkflowName() {
    const CKorvaneDataWorkflowDefinition* workflow =
        panel_ != nullptr ? panel_->FindWorkflow(workflow_id_) : nullptr;
    return workflow != nullptr ? CBrixString(workflow->Name) : CBrixString();
}

void CWorkflowEditor::OnSaveWorkflow() {
    CMainFrame* frame = GetMainFrame();
    if (!HasWorkflow() || panel_ == nullptr || frame == nullptr || !surface_.IsModified() ||
        panel_->FindWorkflow(workflow_id_) == nullptr) {
        return;
    }
    const CBrixString name = OpenWorkflowName();
    const ui::WindowHandle self = GetHandle();
    surface_.ClearSelection();
    // Told first, before any question about this drawing, when another
    // administrator saved the workflow meanwhile; and again just before
    // the drawing goes, in case a save came while the questions were open.
    StoredDrawing stored = CheckStoredDrawing();
    bool go_on = stored == StoredDrawing::kUnchanged && IsWindowAlive(self);
    if (go_on && surface_.HasUnreachableSteps()) {
        go_on = frame->ShowMessageBox(this, FormatMessageById(IDS_SAVE_ORPHANED_STEPS, name),
                                      kOrphanQuestionFlags) == ui::IDYES;
    }
    // The order of the tests matters: the second comparison runs only after the mapping dialog was
    // settled. If the administrator cancels there, stored keeps its kUnchanged from the first
    // check and no error is shown further down.
    if (go_on && IsWindowAlive(self) && AssignDeletedSteps() && IsWindowAlive(self) &&
        (stored = CheckStoredDrawing()) == StoredDrawing::kUnchanged && IsWindowAlive(self)) {
        const bool saved = surface_.SaveDefinition() && SendStepReassignments();
        if (!saved && IsWindowAlive(self)) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_SAVE_WORKFLOW_ERROR, name),
                                  kErrorFlags);
        }
    }
    // Covers an unreadable answer from either check. A changed drawing was already announced by
    // CheckStoredDrawing, and a failed write leaves stored at kUnchanged, so one save does not
    // show two error boxes.
    if (stored == StoredDrawing::kUnreadable && IsWindowAlive(self)) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_SAVE_WORKFLOW_ERROR, name), kErrorFlags);
    }
    if (IsWindowAlive(self)) {
        // Also reached when the administrator cancelled, so that abandoned choices do not linger
        // until a later save.
        reassignments_.clear();
        surface_.Invalidate();
    }
}

// ---- Deleting ----

bool CWorkflowEditor::DeleteSelectedEntity() {
    CMainFrame* frame = GetMainFrame();
    CWorkflowEditEntityBase* selection = surface_.GetSelection();
    if (!HasWorkflow() || panel_ == nullptr || panel_->FindWorkflow(workflow_id_) == nullptr ||
        frame == nullptr || !surface_.IsEditingEnabled() || selection == nullptr) {
        return false;
    }
    // A pending entity is not yet part of the drawing, so it is dropped without a question.
    if (selection->IsPending()) {
        return surface_.DeleteSelectedEntity();
    }
    // Copied out before the question because the error message below needs the name after the
    // deletion was tried. The selection pointer itself is not used again once the box has been
    // open.
    const CBrixString name = selection->GetName();
    const int32_t question = selection->GetKind() == CWorkflowEditEntityBase::kStep
                                 ? IDS_DELETE_DIAGRAM_STEP
                                 : IDS_DELETE_DIAGRAM_TRANSITION;
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(this, FormatMessageById(question, name), kDeleteQuestionFlags) !=
            ui::IDYES ||
        !IsWindowAlive(self)) {
        return false;
    }
    if (!surface_.DeleteSelectedEntity()) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_DIAGRAM_ENTITY_ERROR, name),
                              kErrorFlags);
        return false;
    }
    return true;
}

// ---- Scrolling and layout ----

void CWorkflowEditor::RefreshView() {
    // Only the positions follow here; the ranges are set on opening, closing and resizing.
    UpdateScrollPositions();
    surface_.Invalidate();
    Invalidate();
}

void CWorkflowEditor::LayoutChildren() {
    if (!IsWindow()) {
        return;
    }
    LayoutSurface(GetContentRect());
    Invalidate();
    RepositionControlBars();
}

// The order matters: the layout gives the surface its new size, the ranges are computed from that
// size, and the positions are set within the new ranges.
void CWorkflowEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CDiagramPaneControl::OnSize(type, cx, cy);
    surface_.ComputeExtent();
    LayoutChildren();
    UpdateScrollRanges();
    UpdateScrollPositions();
}

void CWorkflowEditor::OnHScroll(int32_t code, int32_t position, ui::Window* bar) {
    ScrollSurface(false, code, position, bar);
}

void CWorkflowEditor::OnVScroll(int32_t code, int32_t position, ui::Window* bar) {
    ScrollSurface(true, code, position, bar);
}

// ---- Commands ----

bool CWorkflowEditor::IsCommandEnabled(int32_t command, bool* enabled) {
    // The return value says whether the command belongs to this pane; its state goes to *enabled,
    // which is left untouched for an unknown command.
    const bool open = HasWorkflow();
    const size_t steps = surface_.GetSteps().size();
    const bool placed_selection =
        surface_.GetSelection() != nullptr && !surface_.IsSelectionPending();
    switch (command) {
    case ID_WORKFLOW_SAVE:
        *enabled = open && surface_.IsModified();
        return true;
    case ID_WORKFLOW_ADD_STEP:
        *enabled = open;
        return true;
    // A transition cannot end at its own source, so it takes at least two steps.
    case ID_WORKFLOW_ADD_TRANSITION:
        *enabled = open && steps > 1;
        return true;
    case ID_WORKFLOW_ENTRY_STEP:
    case ID_WORKFLOW_IN_PROGRESS_STEP:
    case ID_WORKFLOW_RESOLVE_STEP:
    case ID_WORKFLOW_DEFER_STEP:
    case ID_WORKFLOW_TERMINAL_STEP:
        *enabled = open && steps > 1 && surface_.IsSelectionStep() && placed_selection;
        return true;
    case ID_WORKFLOW_EDIT_ENTITY:
    case ID_WORKFLOW_DELETE_ENTITY:
        *enabled = open && placed_selection;
        return true;
    // Needs something drawn, but does not ask for an open workflow.
    case ID_WORKFLOW_PUBLISH_PDF:
        *enabled = steps > 0;
        return true;
    case ui::ID_HELP:
        *enabled = true;
        return true;
    default:
        return false;
    }
}

// Commands that work on the drawing hand the focus back to the surface, because its Tab handling
// acts only while it has the focus.
void CWorkflowEditor::RunCommand(int32_t id) {
    switch (id) {
    case ID_WORKFLOW_SAVE:
        OnSaveWorkflow();
        break;
    case ID_WORKFLOW_ADD_STEP:
        surface_.StartNewStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_ADD_TRANSITION:
        surface_.StartNewTransition();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_ENTRY_STEP:
        surface_.SetSelectedAsEntryStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_IN_PROGRESS_STEP:
        surface_.SetSelectedAsInProgressStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_RESOLVE_STEP:
        surface_.SetSelectedAsResolveStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_DEFER_STEP:
        surface_.SetSelectedAsDeferStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_TERMINAL_STEP:
        surface_.SetSelectedAsTerminalStep();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_EDIT_ENTITY:
        surface_.EditSelectedEntity();
        surface_.SetFocus();
        break;
    case ID_WORKFLOW_DELETE_ENTITY:
        // This is the pane's own method, which asks first and then calls the surface's method of
        // the same name.
        DeleteSelectedEntity();
        break;
    case ID_WORKFLOW_PUBLISH_PDF:
        OnPublishToPDF();
        break;
    case ui::ID_HELP:
        ShowHelp(kHelpTopicWorkflowEditor);
        break;
    default:
        break;
    }
}

// Must run before the panel asks for its editor pane; each call of the factory makes a new editor
// owned by the caller.
void RegisterWorkflowEditorPane() {
    SetWorkflowEditorFactory([] { return std::make_unique<CWorkflowEditor>(); });
}
