/*
 * Runs the editable workflow drawing: it loads and saves it, answers mouse and keys, and paints
 * through an off-screen buffer. A new step or transition waits in its own pending pointer and
 * joins the owned lists once a picker dialog has given it an id. selection_ is a plain pointer to
 * a listed or pending entity, so it must be cleared whenever that entity is destroyed. Code that
 * runs a modal dialog keeps the window handle and checks it afterwards, before touching members.
 * Positions are kept in drawing coordinates; offset_ turns them into screen positions.
 */
#include "admin/workflow_editor/workflow_edit_control.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "admin/workflow_editor/workflow_editor_base.h"
#include "desktop/ui/diagram_grid.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"

namespace {

// The cursors over something that can be dragged, and over what can be
// selected only.
constexpr ui::CursorShape kDragCursor = ui::CursorShape::SizeAll;
constexpr ui::CursorShape kSelectCursor = ui::CursorShape::Hand;

std::set<int64_t> TransitionIdsOf(const std::vector<CWorkflowEditEntityTransition*>& transitions) {
    std::set<int64_t> ids;
    for (const CWorkflowEditEntityTransition* t : transitions) {
        ids.insert(t->GetTransitionId());
    }
    return ids;
}

}  // namespace

CWorkflowEditControl::CWorkflowEditControl() { SetBorder(false); }

// The entities have this control as their owner, so they are destroyed here while it is still
// whole; the base destructor would run only after the control's own members and overrides are
// gone.
CWorkflowEditControl::~CWorkflowEditControl() {
    pending_transition_.reset();
    pending_step_.reset();
    ClearEntities();
}

bool CWorkflowEditControl::Create(ui::Window* parent, int32_t id) {
    if (!CAdminNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // Marks that fail to load do not fail Create, since the diagram's interface allows for their
    // absence.
    step_images_.LoadFromBitmap(IDB_WORKFLOW_STEP_ICONS, 16);
    return true;
}

ui::Font CWorkflowEditControl::GetDiagramFont() const {
    const ui::Font* font = OnGetFont();
    return font != nullptr ? *font : ui::GetDialogFont();
}

bool CWorkflowEditControl::GetTextExtent(const CBrixString& text, ui::Size* size) {
    return CWorkflowDiagram::GetTextExtent(text, size);
}

// ---- Loading and saving ----

bool CWorkflowEditControl::LoadDefinition(int64_t workflow_id) {
    // Clearing comes before every check, so a load that fails early leaves an empty drawing and
    // not the previous workflow.
    Clear();
    Invalidate();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || owner_ == nullptr || workflow_id == -1 || !owner_->HasCatalogues()) {
        return false;
    }
    CWaitCursorScope wait(this);
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    CAdminInterface& server = frame->GetAdminInterface();
    if (!server.GetWorkflowDefinition(workflow_id, steps.list(), transitions.list())) {
        return false;
    }
    // Snapshot of the stored records, which SaveDefinition compares with the drawing to tell
    // whether there is anything to save.
    loaded_diagram_ = CStoredDiagram(steps.list(), transitions.list());
    bool loaded = true;
    // Notifications are asked for by schema and item type as well as workflow and step, so without
    // both ids no step gets a marker and the server is not asked.
    const bool markers = notification_markers_ && GetSchemaId() != -1 && GetItemTypeId() != -1;
    steps.ForEach([&](CKorvaneDataWorkflowDefinitionStep& record) {
        auto step = std::make_unique<CWorkflowEditEntityStep>();
        step->SetOwner(this);
        step->SetRecordId(record.ID);
        step->SetStepId(record.StepID);
        step->SetEntryStep(record.EntryStep);
        step->SetDeferStep(record.DeferStep);
        step->SetTerminalStep(record.TerminalStep);
        step->SetResolveStep(record.ResolveStep);
        step->SetInProgressStep(record.InProgressStep);
        step->SetDrawingRect(ui::Rect{record.DrawingCoordLeft, record.DrawingCoordTop,
                                      record.DrawingCoordRight, record.DrawingCoordBottom});
        // The screen rectangle follows from the drawing rectangle and the scroll offsets, which
        // Clear has just set to zero.
        step->UpdateScreenRect();
        if (markers) {
            step->SetNotificationMarker(server.HasStepNotifications(
                GetSchemaId(), workflow_id, GetItemTypeId(), record.StepID));
        }
        step->SetName(owner_->GetStepName(record.StepID));
        step->FitToName();
        // The stored rectangle is handed over once more after FitToName has worked on the box;
        // SaveDefinition takes its coordinates from GetBoxToStore, not from the drawing rectangle.
        step->KeepStoredBox(ui::Rect{record.DrawingCoordLeft, record.DrawingCoordTop,
                                     record.DrawingCoordRight, record.DrawingCoordBottom});
        // A repeated step id would hide the first step under the same key.
        loaded = InsertStep(std::move(step)) && loaded;
    });
    // Runs after all steps are in the list, because the two ends are looked up there by id.
    transitions.ForEach([&](CKorvaneDataWorkflowDefinitionTransition& record) {
        auto transition = std::make_unique<CWorkflowEditEntityTransition>();
        transition->SetOwner(this);
        transition->SetRecordId(record.ID);
        transition->SetTransitionId(record.TransitionID);
        // An id without a step gives null. Such a transition is still added to the drawing, but
        // SaveDefinition leaves it out.
        transition->SetSourceStep(FindStep(record.SourceStepID));
        transition->SetTargetStep(FindStep(record.TargetStepID));
        transition->SetName(owner_->GetTransitionName(record.TransitionID));
        // Needs both ends set. It fills the steps' own transition lists, which DeleteStep and
        // HasUnreachableSteps go by.
        transition->RegisterWithSteps();
        transition->UpdateScreenRect();
        AddTransition(std::move(transition));
    });
    ComputeExtent();
    return loaded;
}

bool CWorkflowEditControl::SaveDefinition() {
    // A half-placed entity is given up first; it is in neither list and would not be stored.
    CancelPendingOperation();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || owner_ == nullptr) {
        return false;
    }
    const int64_t workflow_id = owner_->GetOpenWorkflowId();
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    for (const auto& step : GetSteps()) {
        auto* record = new CKorvaneDataWorkflowDefinitionStep;
        record->WorkflowID = workflow_id;
        record->StepID = step->GetStepId();
        const ui::Rect box = step->GetBoxToStore();
        record->DrawingCoordLeft = box.left;
        record->DrawingCoordTop = box.top;
        record->DrawingCoordRight = box.right;
        record->DrawingCoordBottom = box.bottom;
        record->EntryStep = step->IsEntryStep();
        record->DeferStep = step->IsDeferStep();
        record->TerminalStep = step->IsTerminalStep();
        record->ResolveStep = step->IsResolveStep();
        record->InProgressStep = step->IsInProgressStep();
        steps.list().AddTail(record);
    }
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    for (const auto& t : GetTransitions()) {
        // With an end missing there is no pair of step ids to write.
        if (t->GetSourceStep() == nullptr || t->GetTargetStep() == nullptr) {
            continue;
        }
        auto* record = new CKorvaneDataWorkflowDefinitionTransition;
        record->WorkflowID = workflow_id;
        record->SourceStepID = t->GetSourceStep()->GetStepId();
        record->TargetStepID = t->GetTargetStep()->GetStepId();
        record->TransitionID = t->GetTransitionId();
        transitions.list().AddTail(record);
    }
    // A drawing brought back to what is stored (a step moved and moved
    // back) is no change: the stored records keep their ids.
    CStoredDiagram drawn(steps.list(), transitions.list());
    // Equal drawings return success without a call to the server.
    if (drawn == loaded_diagram_) {
        modified_ = false;
        return true;
    }
    CWaitCursorScope wait(this);
    // A failed save returns with modified_ and loaded_diagram_ untouched, so the next attempt
    // still sees the difference.
    if (!frame->GetAdminInterface().SaveWorkflowDefinition(workflow_id, steps.list(),
                                                           transitions.list())) {
        return false;
    }
    // The removed steps stay until their items have moved (the editor
    // forgets them once the reassignment went through too).
    modified_ = false;
    loaded_diagram_ = drawn;
    return true;
}

bool CWorkflowEditControl::Clear() {
    // Comes first because it follows selection_, which must still point to a live entity. The
    // pointer is then cleared before ClearEntities destroys what it may refer to.
    CancelPendingOperation();
    const bool any = !GetSteps().empty() || !GetTransitions().empty();
    offset_ = ui::Point{};
    selection_ = nullptr;
    modified_ = false;
    loaded_diagram_ = CStoredDiagram();
    ClearEntities();
    removed_steps_.clear();
    extent_ = ui::Size{};
    return any;
}

bool CWorkflowEditControl::ClearAndRedraw() {
    const bool any = Clear();
    Invalidate();
    return any;
}

// Steps are asked before transitions, so a box wins over a curve at the same point; among entities
// of one kind the earlier in the list wins.
CWorkflowEditEntityBase* CWorkflowEditControl::HitTest(ui::Point point) {
    for (const auto& step : GetSteps()) {
        if (step->HitTest(point)) {
            return step.get();
        }
    }
    for (const auto& t : GetTransitions()) {
        if (t->HitTest(point)) {
            return t.get();
        }
    }
    return nullptr;
}

std::set<int64_t> CWorkflowEditControl::GetStepIds() const {
    std::set<int64_t> ids;
    for (const auto& step : GetSteps()) {
        ids.insert(step->GetStepId());
    }
    return ids;
}

bool CWorkflowEditControl::IsSelectionPending() const {
    return selection_ != nullptr && selection_->IsPending();
}

bool CWorkflowEditControl::IsSelectionStep() const {
    return selection_ != nullptr && selection_->GetKind() == CWorkflowEditEntityBase::kStep;
}

// ---- Placing new entities ----

bool CWorkflowEditControl::StartNewStep() {
    CancelPendingOperation();
    DeselectAll();
    // The new step is kept apart from GetSteps(), so hit tests, the extent and saving pass it by
    // until PlaceNewStep inserts it.
    pending_step_ = std::make_unique<CWorkflowEditEntityStep>();
    pending_step_->SetOwner(this);
    pending_step_->SetDragging(true);
    pending_step_->SetHighlighted(true);
    pending_step_->SetPending(true);
    pending_step_->UpdateDrawingRect();
    // Selecting the pending step is what makes IsSelectionPending true, sends the next click to
    // PlaceNewStep and lets CancelPendingOperation find it.
    selection_ = pending_step_.get();
    Invalidate();
    return true;
}

bool CWorkflowEditControl::StartNewTransition() {
    CancelPendingOperation();
    DeselectAll();
    transition_candidate_ = nullptr;
    // Begins without source or target. Two clicks on steps supply them in that order, and the
    // second one opens the picker.
    pending_transition_ = std::make_unique<CWorkflowEditEntityTransition>();
    pending_transition_->SetOwner(this);
    pending_transition_->SetDragging(true);
    pending_transition_->SetHighlighted(true);
    pending_transition_->SetPending(true);
    selection_ = pending_transition_.get();
    Invalidate();
    return true;
}

void CWorkflowEditControl::PlaceNewStep(ui::Point point) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || pending_step_ == nullptr) {
        return;
    }
    // The box is put at the clicked point before the dialog opens, so the chosen step will stand
    // there.
    pending_step_->MoveTo(point);
    const ui::WindowHandle self = GetHandle();
    CSelectStepDialog dialog(frame, editor_window_ != nullptr ? editor_window_ : this);
    // A step may be drawn once in a workflow, so the picker leaves out those already present.
    dialog.SetExcludedIds(GetStepIds());
    const bool chosen = dialog.DoModal() == ui::IDOK && dialog.GetRecordId() != -1;
    // The dialog runs its own message loop, during which the window may close or the pending step
    // may be cancelled. The handle is tested first because members of a destroyed control must not
    // be read.
    if (!IsWindowAlive(self) || pending_step_ == nullptr) {
        return;
    }
    const int64_t id = dialog.GetRecordId();
    if (!chosen || FindStep(id) != nullptr) {
        // A step already drawn stays pending rather than hide the other.
        if (!chosen) {
            CancelPendingOperation();
        }
        return;
    }
    pending_step_->SetStepId(id);
    pending_step_->SetName(dialog.GetRecordName());
    pending_step_->SetDragging(false);
    pending_step_->SetHighlighted(false);
    pending_step_->SetPending(false);
    pending_step_->FitToName();
    // The first step of an empty drawing becomes its entry step. This is tested before InsertStep,
    // after which the list is no longer empty.
    if (GetSteps().empty()) {
        pending_step_->SetEntryStep(true);
    }
    // Cleared before the insertion, because a step that InsertStep refuses is deleted and
    // selection_ would be left pointing to it.
    selection_ = nullptr;
    if (InsertStep(std::move(pending_step_))) {
        // A step that was removed and is drawn again no longer counts as removed, so its items are
        // not asked about.
        removed_steps_.erase(id);
        modified_ = true;
    }
    ComputeExtent();
    UpdateScrollBars();
    Invalidate();
}

void CWorkflowEditControl::ClickWhileDrawingTransition(ui::Point point) {
    CWorkflowEditEntityTransition* t = pending_transition_.get();
    // The cast gives null for empty ground and for a transition, so such a click is ignored and
    // the drawing goes on.
    auto* step = dynamic_cast<CWorkflowEditEntityStep*>(HitTest(point));
    if (t == nullptr || step == nullptr || step == t->GetSourceStep() || !t->CanConnectTo(step)) {
        return;
    }
    step->SetHighlighted(true);
    // The first accepted click sets the source and returns; the next one on another step falls
    // through to set the target.
    if (t->GetSourceStep() == nullptr) {
        t->SetSourceStep(step);
        Invalidate();
        return;
    }
    t->SetTargetStep(step);
    // The mouse is let go before the modal dialog opens, which needs it for itself.
    ReleaseCapture();
    PlaceNewTransition();
}

void CWorkflowEditControl::PlaceNewTransition() {
    CMainFrame* frame = GetMainFrame();
    CWorkflowEditEntityTransition* t = pending_transition_.get();
    if (frame == nullptr || t == nullptr) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CSelectTransitionDialog dialog(frame, editor_window_ != nullptr ? editor_window_ : this);
    // Only the ids already in use between these two steps, in either direction, are left out; the
    // same transition may still join other steps.
    dialog.SetExcludedIds(
        TransitionIdsOf(CollectTransitionsBetween(t->GetSourceStep(), t->GetTargetStep())));
    const bool chosen = dialog.DoModal() == ui::IDOK && dialog.GetRecordId() != -1;
    // Comparing with t also catches a pending transition that was cancelled or replaced while the
    // dialog was open.
    if (!IsWindowAlive(self) || pending_transition_.get() != t) {
        return;
    }
    if (!chosen) {
        CancelPendingOperation();
        return;
    }
    t->SetTransitionId(dialog.GetRecordId());
    t->SetName(dialog.GetRecordName());
    t->SetDragging(false);
    t->SetHighlighted(false);
    t->SetPending(false);
    t->Detach();
    t->RegisterWithSteps();
    // Route needs both ends and finishes by spreading the transitions of both steps, so the new
    // one is registered with them beforehand.
    t->Route();
    selection_ = nullptr;
    transition_candidate_ = nullptr;
    AddTransition(std::move(pending_transition_));
    modified_ = true;
    ComputeExtent();
    UpdateScrollBars();
    Invalidate();
}

// Gives up a pending entity and also drops an ordinary selection, so it returns true whenever
// something was selected, not just when a placement was cancelled.
bool CWorkflowEditControl::CancelPendingOperation() {
    if (selection_ == nullptr) {
        return false;
    }
    if (selection_->GetKind() == CWorkflowEditEntityBase::kTransition) {
        ReleaseCapture();
    }
    if (selection_->IsPending()) {
        // Detached while the object still exists; the resets below destroy it.
        selection_->Detach();
        pending_step_.reset();
        pending_transition_.reset();
        transition_candidate_ = nullptr;
    }
    // After the resets selection_ may point to a destroyed entity, so nothing may read it between
    // there and here.
    selection_ = nullptr;
    DeselectAll();
    Invalidate();
    return true;
}

// ---- Changing the drawing ----

bool CWorkflowEditControl::EditSelectedEntity() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || selection_ == nullptr || !editing_enabled_ || selection_->IsPending()) {
        return false;
    }
    const ui::WindowHandle self = GetHandle();
    ui::Window* owner = editor_window_ != nullptr ? editor_window_ : this;
    bool edited = false;
    if (auto* step = dynamic_cast<CWorkflowEditEntityStep*>(selection_)) {
        CSelectStepDialog dialog(frame, owner);
        dialog.SetExcludedIds(GetStepIds());
        // The order of the tests matters: the window check stands before the first use of
        // selection_, as the control may be gone after the dialog. A selection that changed
        // meanwhile, or an id that is already drawn, leaves the step as it was.
        if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self) && dialog.GetRecordId() != -1 &&
            selection_ == step && FindStep(dialog.GetRecordId()) == nullptr) {
            const int64_t old_id = step->GetStepId();
            // The step is taken out and inserted again under its new id, which keeps ids unique.
            // It stays the same object, so transitions pointing to it remain valid; its place in
            // the list moves to the end.
            std::unique_ptr<CWorkflowEditEntityStep> moved = RemoveStep(old_id);
            // Changing step 5 into 8 puts 5 among the removed steps. Changing it back to 5 later
            // takes 5 out again and puts 8 in.
            removed_steps_.insert(old_id);
            moved->SetStepId(dialog.GetRecordId());
            moved->SetName(dialog.GetRecordName());
            moved->SetDragging(false);
            moved->SetHighlighted(false);
            moved->ResetToCentre();
            moved->FitToName();
            removed_steps_.erase(dialog.GetRecordId());
            InsertStep(std::move(moved));
            edited = true;
        }
    } else if (auto* t = dynamic_cast<CWorkflowEditEntityTransition*>(selection_)) {
        CSelectTransitionDialog dialog(frame, owner);
        dialog.SetExcludedIds(
            TransitionIdsOf(CollectTransitionsBetween(t->GetSourceStep(), t->GetTargetStep())));
        if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self) && dialog.GetRecordId() != -1 &&
            selection_ == t) {
            t->UnregisterFromSteps();
            t->SetTransitionId(dialog.GetRecordId());
            t->SetName(dialog.GetRecordName());
            t->SetDragging(false);
            t->SetHighlighted(false);
            t->RegisterWithSteps();
            // The label is laid out again because the name it shows has changed.
            t->ResetLabel();
            edited = true;
        }
    }
    if (!IsWindowAlive(self)) {
        return false;
    }
    if (edited) {
        modified_ = true;
    }
    // A renamed step has been fitted to its new name, so the curves attached to it need new end
    // points.
    RerouteAllTransitions();
    ComputeExtent();
    Invalidate();
    return edited;
}

bool CWorkflowEditControl::DeleteStep(CWorkflowEditEntityStep* step) {
    // A copy, because unregistering a transition changes the step's own list while this loop runs.
    const std::vector<CWorkflowEditEntityTransition*> transitions = step->GetTransitions();
    for (CWorkflowEditEntityTransition* t : transitions) {
        // Holding the removed transition until the end of the round keeps t valid for
        // UnregisterFromSteps.
        std::unique_ptr<CWorkflowEditEntityTransition> removed = RemoveTransition(t);
        t->UnregisterFromSteps();
    }
    const int64_t id = step->GetStepId();
    std::unique_ptr<CWorkflowEditEntityStep> removed = RemoveStep(id);
    if (removed == nullptr) {
        return false;
    }
    // Remembered so that AnyRemovedStepHoldsItems can ask whether items still stand in this step.
    removed_steps_.insert(id);
    return true;
}

bool CWorkflowEditControl::DeleteSelectedEntity() {
    if (selection_ == nullptr || !editing_enabled_) {
        return false;
    }
    // An entity still being placed is cancelled, which does not count as a deletion.
    if (selection_->IsPending()) {
        CancelPendingOperation();
        return false;
    }
    bool deleted = false;
    if (auto* step = dynamic_cast<CWorkflowEditEntityStep*>(selection_)) {
        deleted = DeleteStep(step);
    } else if (auto* t = dynamic_cast<CWorkflowEditEntityTransition*>(selection_)) {
        std::unique_ptr<CWorkflowEditEntityTransition> removed = RemoveTransition(t);
        if (removed != nullptr) {
            removed->UnregisterFromSteps();
            deleted = true;
        }
    }
    if (deleted) {
        // The entity has just been destroyed, so the pointer must go before anything paints or
        // reads the selection.
        selection_ = nullptr;
    }
    modified_ = true;
    RerouteAllTransitions();
    if (deleted) {
        ComputeExtent();
        Invalidate();
    }
    return deleted;
}

// Takes the role as a pointer to its setter, clears that role on all steps, clears all five roles
// on the selected step and then sets the one asked for. If A is the entry step and B the resolve
// step, making B the entry step leaves A without a role and the drawing without a resolve step.
bool CWorkflowEditControl::SetSelectedRole(RoleSetter setter) {
    auto* selected = dynamic_cast<CWorkflowEditEntityStep*>(selection_);
    if (selected == nullptr || selected->IsPending()) {
        return false;
    }
    for (const auto& step : GetSteps()) {
        (step.get()->*setter)(false);
    }
    selected->SetEntryStep(false);
    selected->SetDeferStep(false);
    selected->SetTerminalStep(false);
    selected->SetResolveStep(false);
    selected->SetInProgressStep(false);
    (selected->*setter)(true);
    modified_ = true;
    Invalidate();
    return true;
}

bool CWorkflowEditControl::SetSelectedAsEntryStep() {
    return SetSelectedRole(&CWorkflowEditEntityBase::SetEntryStep);
}
bool CWorkflowEditControl::SetSelectedAsInProgressStep() {
    return SetSelectedRole(&CWorkflowEditEntityBase::SetInProgressStep);
}
bool CWorkflowEditControl::SetSelectedAsResolveStep() {
    return SetSelectedRole(&CWorkflowEditEntityBase::SetResolveStep);
}
bool CWorkflowEditControl::SetSelectedAsDeferStep() {
    return SetSelectedRole(&CWorkflowEditEntityBase::SetDeferStep);
}
bool CWorkflowEditControl::SetSelectedAsTerminalStep() {
    return SetSelectedRole(&CWorkflowEditEntityBase::SetTerminalStep);
}

bool CWorkflowEditControl::ClearSelection() {
    const bool had = selection_ != nullptr;
    // A pending entity is destroyed by the cancellation; an ordinary selection just loses its
    // highlight, and the repaint is then left to the caller.
    if (had && selection_->IsPending()) {
        CancelPendingOperation();
    }
    selection_ = nullptr;
    DeselectAll();
    return had;
}

void CWorkflowEditControl::DeselectAll() {
    for (const auto& step : GetSteps()) {
        step->SetHighlighted(false);
    }
    for (const auto& t : GetTransitions()) {
        t->SetHighlighted(false);
    }
}

// ---- Questions about the drawing ----

bool CWorkflowEditControl::HasUnreachableSteps() {
    const auto& steps = GetSteps();
    auto entry = std::find_if(steps.begin(), steps.end(),
                              [](const auto& step) { return step->IsEntryStep(); });
    // Without an entry step there is nowhere to start from, so no step is reported as unreachable.
    if (entry == steps.end()) {
        return false;
    }
    // Walks from the entry step along the transitions, with to_visit as a stack. With A as entry
    // and transitions A to B and C to B, reached ends as A and B; 2 differs from 3 steps, so the
    // answer is true.
    std::set<const CWorkflowEditEntityStep*> reached;
    std::vector<const CWorkflowEditEntityStep*> to_visit = {entry->get()};
    while (!to_visit.empty()) {
        const CWorkflowEditEntityStep* step = to_visit.back();
        to_visit.pop_back();
        // insert reports false for a step already seen, which ends the walk on cycles and where
        // several paths meet.
        if (!reached.insert(step).second) {
            continue;
        }
        for (const CWorkflowEditEntityTransition* t : step->GetTransitions()) {
            // A step's list holds its incoming transitions as well, so only those that start here
            // are followed.
            if (t->GetSourceStep() == step && t->GetTargetStep() != nullptr) {
                to_visit.push_back(t->GetTargetStep());
            }
        }
    }
    return reached.size() != steps.size();
}

// Asks the server about one removed step after another and stops at the first that still holds
// items.
bool CWorkflowEditControl::AnyRemovedStepHoldsItems() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || owner_ == nullptr || removed_steps_.empty()) {
        return false;
    }
    for (int64_t step : removed_steps_) {
        int32_t count = 0;
        if (frame->GetAdminInterface().GetStepItemCount(owner_->GetOpenWorkflowId(), step,
                                                         &count) &&
            count > 0) {
            return true;
        }
    }
    return false;
}

void CWorkflowEditControl::ComputeExtent() {
    // Measured afresh from the origin, so the extent can shrink too. Boxes ending at (100, 50) and
    // (80, 120) give an extent of 100 by 120, whatever the scroll offset.
    extent_ = ui::Size{};
    const auto grow = [&](const ui::Rect& box) {
        extent_.cx = std::max(extent_.cx, box.right);
        extent_.cy = std::max(extent_.cy, box.bottom);
    };
    for (const auto& step : GetSteps()) {
        grow(step->GetDrawingRect());
    }
    for (const auto& t : GetTransitions()) {
        grow(t->GetDrawingRect());
    }
}

// ---- Painting ----

void CWorkflowEditControl::PaintEntities() {
    for (const auto& step : GetSteps()) {
        step->Draw();
    }
    for (const auto& t : GetTransitions()) {
        t->Draw();
    }
    // Drawn once more at the end so that the selection lies on top; for a pending entity, which is
    // in neither list, this is the only call that draws it.
    if (selection_ != nullptr) {
        selection_->Draw();
    }
}

void CWorkflowEditControl::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    // Everything is drawn into the buffer and copied to the window in a single step, so no
    // half-drawn state shows. If the buffer cannot be made, nothing is painted.
    if (buffer->Create() && buffer->FillGradient(false)) {
        SelectControlFont();
        const ui::Rect client = GetClientRect();
        DrawDiagramGrid(*buffer->GetDC(), client.Width(), client.Height());
        PaintEntities();
        dc.BitBlt(0, 0, client.Width(), client.Height(), *buffer->GetDC(), 0, 0);
    }
}

bool CWorkflowEditControl::RenderToImage(CBrixImage* image) {
    if (image == nullptr) {
        return false;
    }
    CWaitCursorScope wait(this);
    const ui::Rect client = GetClientRect();
    // Covers the whole drawing plus 5 pixels, or the window where that is larger: an extent of
    // 1200 by 400 in a client area of 800 by 600 gives 1205 by 600. The grid of OnPaint is left
    // out and the ground is white.
    const ui::Rect area{0, 0, std::max(extent_.cx + 5, client.Width()),
                        std::max(extent_.cy + 5, client.Height())};
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = ui::RGB(255, 255, 255);
    if (area.Width() < 1 || area.Height() < 1 || !buffer->CreateForRect(area) ||
        !buffer->FillGradient(false)) {
        return false;
    }
    SelectControlFont();
    PaintEntities();
    // The image gets its own copy of the pixels, since the buffer is released on the next line.
    const bool copied = ui::LoadFromBitmap(*image, buffer->GetDC()->Image().copy());
    buffer->Release();
    return copied;
}

std::vector<ui::ShownPart> CWorkflowEditControl::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    const auto add = [&](const CWorkflowEditEntityBase& entity) {
        ui::Rect rect = entity.GetDrawingRect();
        // Turns drawing coordinates into window coordinates: with the view scrolled 100 to the
        // right, a box at 300 is reported at 200.
        rect.Offset(-offset_.x, -offset_.y);
        parts.push_back(ui::ShownPart{entity.GetName(), rect, entity.IsHighlighted()});
    };
    for (const auto& step : GetSteps()) add(*step);
    for (const auto& transition : GetTransitions()) add(*transition);
    // The step or transition being placed shows where the pointer is.
    if (IsSelectionPending()) add(*selection_);
    return parts;
}

void CWorkflowEditControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CAdminNativeDisplayControl::OnSize(type, cx, cy);
    ComputeExtent();
}

// ---- Scrolling ----

bool CWorkflowEditControl::UpdateScrollBars() {
    if (owner_ == nullptr) {
        return false;
    }
    // Ranges are updated before positions, because a position is placed within its range.
    const bool ranged = owner_->UpdateScrollRanges();
    owner_->UpdateScrollPositions();
    return ranged;
}

bool CWorkflowEditControl::ScrollIntoView(const ui::Rect& drawing_rect) {
    ui::Rect visible = GetClientRect();
    visible.Offset(offset_.x, offset_.y);
    // The right and bottom edges of the view are outside it, as usual for a rectangle. Testing two
    // opposite corners is enough to know that the whole rectangle is visible.
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom;
    };
    if (inside(drawing_rect.left, drawing_rect.top) &&
        inside(drawing_rect.right, drawing_rect.bottom)) {
        return false;
    }
    // With 800 pixels visible from 0, a rectangle ending at 900 gives the offset 900 + 0 - 800 =
    // 100, which brings its right edge to the edge of the view.
    if (drawing_rect.right > visible.right) {
        offset_.x = drawing_rect.right + visible.left - visible.right;
    }
    // With the view starting at 100, a rectangle starting at 50 changes the offset from 100 to 50.
    if (drawing_rect.left < visible.left) {
        offset_.x += drawing_rect.left - visible.left;
    }
    if (drawing_rect.bottom > visible.bottom) {
        offset_.y = drawing_rect.bottom + visible.top - visible.bottom;
    }
    if (drawing_rect.top < visible.top) {
        offset_.y += drawing_rect.top - visible.top;
    }
    offset_.x = std::max(0, offset_.x);
    offset_.y = std::max(0, offset_.y);
    // The entities' screen rectangles depend on the offsets, so they are brought up to date before
    // the extent and the scroll bars.
    UpdateScreenRects();
    ComputeExtent();
    UpdateScrollBars();
    return true;
}

// Works out the new offset for either scroll bar. One switch is enough because Windows gives the
// vertical codes the same values as the horizontal ones, such as SB_LINEUP and SB_LINELEFT.
int32_t CWorkflowEditControl::ScrolledOffset(int32_t offset, int32_t code, int32_t position,
                                             bool vertical) {
    switch (code) {
    case ui::SB_LINELEFT:
    case ui::SB_PAGELEFT:
        offset -= kScrollStep;
        break;
    case ui::SB_LINERIGHT:
    case ui::SB_PAGERIGHT:
        offset += kScrollStep;
        break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK:
        offset = position;
        break;
    // Jumping to an end is done for the vertical bar; for the horizontal one the offset stays as
    // it is.
    case ui::SB_TOP:
        offset = vertical ? 0 : offset;
        break;
    case ui::SB_BOTTOM:
        offset = vertical && owner_ != nullptr ? owner_->GetScrollMaximum(true) : offset;
        break;
    default:
        break;
    }
    const int32_t maximum = owner_ != nullptr ? owner_->GetScrollMaximum(vertical) : 0;
    // std::clamp requires the upper bound not to lie below the lower one, hence the inner max.
    // Without an owner the maximum is 0 and the offset returns to 0.
    return std::clamp(offset, 0, std::max(0, maximum));
}

void CWorkflowEditControl::OnHScroll(int32_t code, int32_t position, ui::Window*) {
    offset_.x = ScrolledOffset(offset_.x, code, position, false);
    UpdateScreenRects();
}

void CWorkflowEditControl::OnVScroll(int32_t code, int32_t position, ui::Window*) {
    offset_.y = ScrolledOffset(offset_.y, code, position, true);
    UpdateScreenRects();
}

void CWorkflowEditControl::AfterScroll() {
    UpdateScreenRects();
    if (owner_ != nullptr) {
        owner_->RefreshView();
    }
}

// ---- Mouse and keys ----

void CWorkflowEditControl::OnLButtonDown(uint32_t, ui::Point point) {
    SetFocus();
    // Lets OnMouseMove tell a drag from a move with no button held.
    button_down_ = true;
    // Both branches below can open a modal dialog, after which the window may be gone.
    const ui::WindowHandle self = GetHandle();
    if (IsSelectionPending()) {
        SetCursorShape(ui::CursorShape::Arrow);
        if (pending_step_ != nullptr) {
            PlaceNewStep(point);
        } else {
            // The capture is taken before the click is handled, because the click on the target
            // step releases it for the dialog; taken afterwards, it would stay with this control.
            SetCapture();
            ClickWhileDrawingTransition(point);
        }
        if (IsWindowAlive(self)) {
            Invalidate();
        }
        return;
    }
    if (selection_ != nullptr) {
        selection_->SetHighlighted(false);
        selection_->SetDragging(false);
        selection_ = nullptr;
    }
    CWorkflowEditEntityBase* hit = HitTest(point);
    if (hit != nullptr && (hit->GetKind() == CWorkflowEditEntityBase::kStep ||
                           transitions_selectable_)) {
        hit->SetHighlighted(true);
        selection_ = hit;
        // A step can be dragged only while editing is enabled; otherwise, and for transitions, the
        // click just selects.
        if (hit->GetKind() == CWorkflowEditEntityBase::kStep && editing_enabled_) {
            hit->SetDragging(true);
            SetCursorShape(kDragCursor);
        } else {
            SetCursorShape(kSelectCursor);
        }
    }
    Invalidate();
    // With the capture, moves and the button's release still arrive here when the pointer leaves
    // the window during a drag.
    SetCapture();
}

void CWorkflowEditControl::OnMouseMove(uint32_t, ui::Point point) {
    if (CWorkflowEditEntityTransition* t = pending_transition_.get()) {
        // Once the target is set the curve no longer follows the pointer, as the picker dialog is
        // choosing its transition.
        if (t->GetTargetStep() == nullptr) {
            for (const auto& step : GetSteps()) {
                // The source stays highlighted throughout; another step lights up only under the
                // pointer and only if the transition may connect to it.
                step->SetHighlighted(step.get() == t->GetSourceStep() ||
                                     (step->HitTest(point) && t->CanConnectTo(step.get())));
            }
            t->MoveTo(point);
            Invalidate();
        }
        return;
    }
    // A step being placed follows the pointer without a button held down.
    if (pending_step_ != nullptr) {
        pending_step_->MoveTo(point);
        Invalidate();
        return;
    }
    if (selection_ == nullptr) {
        CWorkflowEditEntityBase* hit = HitTest(point);
        const bool selectable = hit != nullptr && (hit->GetKind() == CWorkflowEditEntityBase::kStep ||
                                                   transitions_selectable_);
        SetCursorShape(selectable ? kSelectCursor : ui::CursorShape::Arrow);
        return;
    }
    if (!selection_->IsDragging() || !editing_enabled_ || !button_down_) {
        return;
    }
    SetCursorShape(IsSelectionStep() ? kDragCursor : kSelectCursor);
    selection_->MoveTo(point);
    modified_ = true;
    // Dragging a box outwards enlarges the drawing and dragging it back shrinks it, so the scroll
    // ranges follow during the move.
    ComputeExtent();
    UpdateScrollBars();
    Invalidate();
}

void CWorkflowEditControl::OnLButtonUp(uint32_t, ui::Point) {
    if (selection_ == nullptr) {
        SetCursorShape(ui::CursorShape::Arrow);
    } else if (selection_->IsDragging()) {
        if (IsSelectionStep() && !selection_->IsPending()) {
            selection_->SetDragging(false);
            SetCursorShape(kSelectCursor);
        }
        Invalidate();
    }
    // While a transition is being drawn the capture is kept, as the line must follow the pointer
    // between the first click and the second.
    if (pending_transition_ == nullptr) {
        ReleaseCapture();
    }
    button_down_ = false;
}

void CWorkflowEditControl::OnLButtonDblClk(uint32_t, ui::Point point) {
    SetFocus();
    if (selection_ != nullptr) {
        // A double click during a placement gives it up and edits nothing.
        if (selection_->IsPending()) {
            CancelPendingOperation();
            return;
        }
        // The first click of the pair has usually selected the entity already, so the selection is
        // dropped and found again at this point.
        selection_->SetHighlighted(false);
        selection_->SetDragging(false);
        selection_ = nullptr;
        Invalidate();
    }
    CWorkflowEditEntityBase* hit = HitTest(point);
    if (hit == nullptr) {
        return;
    }
    hit->SetHighlighted(true);
    selection_ = hit;
    SetCursorShape(kSelectCursor);
    EditRequest(hit);
}

void CWorkflowEditControl::EditRequest(CWorkflowEditEntityBase*) { EditSelectedEntity(); }

bool CWorkflowEditControl::OnMouseWheel(uint32_t, int32_t delta, ui::Point) {
    SetFocus();
    if (owner_ == nullptr) {
        return true;
    }
    // A positive delta means the wheel was turned away from the user and moves the view up. Both
    // directions stop at their ends, at 0 and at the owner's maximum.
    if (delta <= 0) {
        offset_.y = std::min(offset_.y + kWheelStep, std::max(0, owner_->GetScrollMaximum(true)));
    } else {
        offset_.y = std::max(0, offset_.y - kWheelStep);
    }
    UpdateScreenRects();
    UpdateScrollBars();
    Invalidate();
    return true;
}

void CWorkflowEditControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    switch (key) {
    // End and Home move both axes at once, to the far corner and to the origin.
    case ui::VK_END:
        offset_.x = owner_ != nullptr ? owner_->GetScrollMaximum(false) : 0;
        offset_.y = owner_ != nullptr ? owner_->GetScrollMaximum(true) : 0;
        AfterScroll();
        return;
    case ui::VK_HOME:
        offset_ = ui::Point{};
        AfterScroll();
        return;
    case ui::VK_DELETE:
        // A pending entity is cancelled here directly, while deleting a placed one goes through
        // the owner instead of this control's own DeleteSelectedEntity.
        if (IsSelectionPending()) {
            CancelPendingOperation();
        } else if (selection_ != nullptr && owner_ != nullptr) {
            owner_->DeleteSelectedEntity();
        }
        return;
    case ui::VK_ESCAPE:
        CancelPendingOperation();
        return;
    case ui::VK_LEFT:
    case ui::VK_UP:
    case ui::VK_RIGHT:
    case ui::VK_DOWN: {
        const bool forward = key == ui::VK_RIGHT || key == ui::VK_DOWN;
        // While a transition is being drawn the arrow keys move its candidate step; while a new
        // step is being placed they do nothing.
        if (pending_transition_ != nullptr) {
            MoveTransitionCandidate(forward);
        } else if (!IsSelectionPending()) {
            SelectAdjacent(forward, true);
        }
        return;
    }
    case ui::VK_RETURN:
        if (pending_step_ != nullptr) {
            // Return places the step without the mouse: a free spot for a box of this size takes
            // the place of the clicked point, and the rest runs as for a click.
            const ui::Rect& box = pending_step_->GetScreenRect();
            PlaceNewStep(FindFreeSpot(ui::Size{box.Width(), box.Height()}));
        } else if (pending_transition_ != nullptr) {
            ChooseTransitionCandidate();
        } else if (selection_ != nullptr) {
            EditRequest(selection_);
        }
        return;
    default:
        CAdminNativeDisplayControl::OnKeyDown(key, repeat, flags);
    }
}
