/*
 * Shows one item type's workflow read-only under a title band and opens the notification rules of
 * a selected step. The editor owns the surface and scroll bars, and the surface calls back to it
 * for the schema and item type ids and for double-clicks. Setup runs in order: frame and schema,
 * then Create, then OpenEntryWorkflow when the tab is shown. Until a load succeeds workflow_id_
 * stays -1, which callers read as no workflow.
 */
#include "admin/workflow_editor/workflow_schema_workflow_editor.h"

#include "admin/catalogue/step_notification_dialogs.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"

CWorkflowSchemaWorkflowEditControl::CWorkflowSchemaWorkflowEditControl(
    CWorkflowSchemaWorkflowEditor* editor)
    : editor_(editor) {
    SetEditingEnabled(false);
    SetTransitionsSelectable(false);
    SetNotificationMarkers(true);
}

// Only the kind of the entity is used; ManageNotifications works on the surface's selection, so
// the step must be selected by then.
void CWorkflowSchemaWorkflowEditControl::EditRequest(CWorkflowEditEntityBase* entity) {
    if (entity != nullptr && entity->GetKind() == CWorkflowEditEntityBase::kStep) {
        editor_->ManageNotifications();
    }
}

int64_t CWorkflowSchemaWorkflowEditControl::GetSchemaId() const {
    return editor_->GetSchema() != nullptr ? editor_->GetSchema()->ID : -1;
}

int64_t CWorkflowSchemaWorkflowEditControl::GetItemTypeId() const {
    return editor_->GetItemTypeId();
}

// The surface gets this pointer while the editor is still being built. Its constructor must not
// call back through it, because schema_ and the members after it are not yet initialised.
CWorkflowSchemaWorkflowEditor::CWorkflowSchemaWorkflowEditor() : surface_(this) {
    SetBorder(false);
    SetSurface(&surface_);
}

CWorkflowSchemaWorkflowEditor::~CWorkflowSchemaWorkflowEditor() = default;

bool CWorkflowSchemaWorkflowEditor::Create(ui::Window* parent, int32_t id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !CAdminNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // Given before the surface window is created, so they are in place for messages sent during
    // creation.
    surface_.SetMainFrame(frame);
    surface_.SetOwnerFrame(GetOwnerFrame());
    surface_.SetOwner(this);
    surface_.SetEditorWindow(this);
    if (!surface_.Create(this, CWorkflowEditControl::kControlId) || !CreateScrollBars(this)) {
        return false;
    }
    // The title uses the diagram's own font, changed only in height.
    ui::LogFont title = surface_.GetDiagramFont().GetLogFont();
    title.height = 20;
    title_font_.Create(title);
    LayoutChildren();
    return true;
}

// Loads only while no steps are drawn. A later call returns false and leaves the drawing alone, so
// false does not mean the tab is empty.
bool CWorkflowSchemaWorkflowEditor::OpenEntryWorkflow(
    CKorvaneDataWorkflowSchemaWorkflowDefinition* entry, const CBrixString& workflow_name) {
    if (entry == nullptr || !surface_.GetSteps().empty()) {
        return false;
    }
    entry_ = entry;
    workflow_name_ = workflow_name;
    // On failure the title stays, since the name is already set, but workflow_id_ is not, so
    // HasWorkflow remains false. With the steps cleared, selecting the tab again can retry.
    if (!surface_.LoadDefinition(entry->WorkflowID)) {
        surface_.Clear();
        Invalidate();
        return false;
    }
    workflow_id_ = entry->WorkflowID;
    item_type_id_ = entry->ItemTypeID;
    UpdateScrollRanges();
    UpdateScrollPositions();
    LayoutChildren();
    Invalidate();
    return true;
}

bool CWorkflowSchemaWorkflowEditor::ManageNotifications() {
    CMainFrame* frame = GetMainFrame();
    auto* step = dynamic_cast<CWorkflowEditEntityStep*>(surface_.GetSelection());
    if (frame == nullptr || step == nullptr || step->IsPending() || entry_ == nullptr ||
        schema_ == nullptr) {
        return false;
    }
    // Holds plain ids, so it can still be used after the dialog closes.
    StepNotificationScope scope;
    scope.schema_id = schema_->ID;
    scope.schema_entry_id = entry_->ID;
    scope.workflow_id = workflow_id_;
    scope.item_type_id = item_type_id_;
    scope.step_id = step->GetStepId();
    const ui::WindowHandle self = GetHandle();
    {
        CManageNotificationsDialog dialog(frame, scope, step->GetName(), this);
        dialog.DoModal();
    }
    // The dialog's message loop may have destroyed this window or changed the selection. The
    // handle is checked before any member, and step is only compared until it proves to be still
    // selected.
    if (!IsWindowAlive(self) || surface_.GetSelection() != step) {
        return false;
    }
    // The dialog may have added or removed rules, so the server is asked again whatever button
    // closed it.
    step->SetNotificationMarker(frame->GetAdminInterface().HasStepNotifications(
        scope.schema_id, scope.workflow_id, scope.item_type_id, scope.step_id));
    surface_.Invalidate();
    return true;
}

void CWorkflowSchemaWorkflowEditor::LayoutChildren() {
    if (!IsWindow()) {
        return;
    }
    ui::Rect content = GetContentRect();
    // Keeps the surface and bars below the title: content from 0 to 500 leaves them 42 to 500.
    content.top += kTitleBand;
    LayoutSurface(content);
    Invalidate();
}

void CWorkflowSchemaWorkflowEditor::RefreshView() {
    UpdateScrollPositions();
    surface_.Invalidate();
    Invalidate();
}

void CWorkflowSchemaWorkflowEditor::OnPaint(ui::DC& dc) {
    CAdminNativeDisplayControl::OnPaint(dc);
    if (workflow_name_.IsEmpty()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    const CBrixString title = FormatMessageById(IDS_WORKFLOW_TITLE, workflow_name_);
    const ui::Font previous = dc.SelectFont(title_font_);
    const ui::Size size = dc.GetTextExtent(title);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(ui::RGB(0, 0, 0));
    dc.TextOut((content.Width() - size.cx) / 2, content.top + 15 - size.cy / 2, title);
    dc.SelectFont(previous);
    const ui::Pen pen = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kTitleLineColour});
    dc.MoveTo(content.left, content.top + 41);
    dc.LineTo(content.right, content.top + 41);
    dc.SelectPen(pen);
}

void CWorkflowSchemaWorkflowEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CAdminNativeDisplayControl::OnSize(type, cx, cy);
    // The extent comes first because the scroll ranges are taken from it, and the positions are
    // set within those ranges.
    surface_.ComputeExtent();
    LayoutChildren();
    UpdateScrollRanges();
    UpdateScrollPositions();
}

void CWorkflowSchemaWorkflowEditor::OnHScroll(int32_t code, int32_t position, ui::Window* bar) {
    ScrollSurface(false, code, position, bar);
}

void CWorkflowSchemaWorkflowEditor::OnVScroll(int32_t code, int32_t position, ui::Window* bar) {
    ScrollSurface(true, code, position, bar);
}
