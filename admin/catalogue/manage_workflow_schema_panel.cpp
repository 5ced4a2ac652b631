/*
 * Shows the schema selected in the list on the left in the pane on the right. Selection changes,
 * creation and finished commands all end in ShowSchema, which looks the record up in the list and
 * hands it to the pane. There is no leave check, so a new selection replaces the shown schema at
 * once. Add, Copy and Delete test the window handle after their modal work before they touch the
 * list or the pane.
 */
#include "admin/catalogue/manage_workflow_schema_panel.h"

#include "admin/catalogue/copy_record_dialog.h"
#include "admin/catalogue/schema_entry_dialogs.h"
#include "admin/resources/workflow_resource_ids.h"
#include "platform/ui/messages.h"

namespace {

// Held by reference in the base, so it needs static lifetime. In content 1000 wide the splitter's
// limits are 250 and 650.
constexpr PaneSplitDefinition kSchemaSplit = {IDC_WORKFLOW_SCHEMA_SPLITTER, 250, 350,
                                              kAdminOptionManageWorkflowSchemaPaneSize};
constexpr int32_t kPaneId = 2;

}  // namespace

CManageWorkflowSchemaPanel::CManageWorkflowSchemaPanel(CMainFrame* frame)
    : CManageWorkflowBasePanel(kSchemaSplit, frame) {}

CManageWorkflowSchemaPanel::~CManageWorkflowSchemaPanel() = default;

bool CManageWorkflowSchemaPanel::CreatePane() {
    pane_ = MakeWorkflowSchemaPane();
    return pane_ != nullptr && pane_->CreatePane(this, kPaneId);
}

ui::Window* CManageWorkflowSchemaPanel::GetPaneWindow() {
    return pane_ != nullptr ? pane_->GetPaneWindow() : nullptr;
}

// The base creates the list and the pane, so the first schema can be shown only after it succeeds.
bool CManageWorkflowSchemaPanel::Create(ui::Window* parent, int32_t id) {
    if (!CManageWorkflowBasePanel::Create(parent, id)) {
        return false;
    }
    SelectFirstAndShow();
    UpdateToolBarState();
    return true;
}

// An id the list does not hold reaches the pane as a null record.
void CManageWorkflowSchemaPanel::ShowSchema(int64_t schema_id) {
    if (pane_ != nullptr) {
        pane_->ShowSchema(list_.FindRecord(schema_id));
    }
}

void CManageWorkflowSchemaPanel::ShowSchemaItemType(int64_t schema_id, int64_t item_type_id) {
    if (pane_ != nullptr) {
        pane_->ShowSchemaItemType(list_.FindRecord(schema_id), item_type_id);
    }
}

void CManageWorkflowSchemaPanel::SelectFirstAndShow() {
    if (list_.GetDisplayCount() < 1) {
        return;
    }
    list_.SelectRow(0);
    ShowSchema(list_.GetFirstSelectedRecordId());
}

void CManageWorkflowSchemaPanel::OnListSelectionChanged() {
    CManageWorkflowBasePanel::OnListSelectionChanged();
    const int64_t selected = list_.GetFirstSelectedRecordId();
    // Edit leaves no row selected, the edited schema still shown.
    if (selected != -1) {
        ShowSchema(selected);
    }
}

// The dialogs hand back only an id, so the list is refreshed first; otherwise there might be no
// row to select and no record for ShowSchema to find.
void CManageWorkflowSchemaPanel::ShowNewSchema(int64_t id) {
    list_.RefreshListWithWaitCursor();
    list_.SelectRecordRow(id);
    ShowSchema(id);
    Invalidate();
}

void CManageWorkflowSchemaPanel::OnAddSchema() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CAddWorkflowSchemaDialog dialog(frame, this);
    if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self)) {
        ShowNewSchema(dialog.GetNewId());
    }
}

void CManageWorkflowSchemaPanel::OnCopySchema() {
    CMainFrame* frame = GetMainFrame();
    const CKorvaneDataWorkflowSchemaDefinition* source = list_.GetFirstSelectedRecord();
    if (frame == nullptr || source == nullptr) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CCopyDialog<WorkflowSchemaCatalogue> dialog(GetCopyWorkflowSchemaDefinition(), frame,
                                                *source, this);
    if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self)) {
        ShowNewSchema(dialog.GetNewId());
    }
}

bool CManageWorkflowSchemaPanel::RunCommand(int32_t command) {
    switch (command) {
    case ID_ADD_WORKFLOW_SCHEMA:
        OnAddSchema();
        return true;
    case ID_COPY_WORKFLOW_SCHEMA:
        OnCopySchema();
        return true;
    // The id is taken before OnDelete, while the row is still selected. Only if the record has
    // really left the list does the first remaining schema take its place; after a cancelled
    // delete the selection and the pane stay as they are.
    case ID_DELETE_WORKFLOW_SCHEMA: {
        const int64_t id = list_.GetFirstSelectedRecordId();
        const ui::WindowHandle self = GetHandle();
        OnDelete();
        // The window test comes first because list_ belongs to the panel and must not be read once
        // that is gone.
        if (IsWindowAlive(self) && id != -1 && list_.FindRecord(id) == nullptr) {
            SelectFirstAndShow();
        }
        return true;
    }
    default:
        return CManageWorkflowBasePanel::RunCommand(command);
    }
}

// Only Copy depends on a selected record here; the other commands, Add included, get their state
// from the base.
bool CManageWorkflowSchemaPanel::GetCommandState(int32_t command, bool* enabled) {
    if (command == ID_COPY_WORKFLOW_SCHEMA) {
        *enabled = list_.GetFirstSelectedRecord() != nullptr;
        return true;
    }
    return CManageWorkflowBasePanel::GetCommandState(command, enabled);
}
