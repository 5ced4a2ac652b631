/*
 * Assigns a target step to each removed workflow step that still holds items. The caller first
 * fills kept_ and rows_, since an empty rows_ makes the dialog cancel itself as soon as it opens.
 * Loading turns rows_ into list entries and derives from kept_ which steps the picker must not
 * offer. A choice in the picker is written both to rows_ and to the visible entry, joined by the
 * removed step's id. Only rows_ is read when OK builds the result, and only once no target in it
 * is -1.
 */
#include "admin/catalogue/step_mapping_dialog.h"

#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kMappingListId = 1;
constexpr int32_t kUnassignedImage = 2;
constexpr int32_t kAssignedImage = 1;

}  // namespace

CStepMappingDisplay::CStepMappingDisplay() : CAdminListDisplay(EAdminList::kStepMapping) {
    SetMultipleSelection(false);
}

CManageStepMappingDialog::CManageStepMappingDialog(CMainFrame* frame, ui::Window* owner)
    : CSelectRecordDialog(
          {IDD_MANAGE_STEP_MAPPING, kMappingListId, kAdminOptionDeletedStepAssignmentDialogPosition,
           kHelpTopicManageStepMapping},
          frame, owner) {
    BindControl(IDC_SELECT_TARGET_STEP, &select_);
}

// Ids add up over several calls, while the return value speaks only of the set passed in this
// time.
bool CManageStepMappingDialog::AddStepEntries(const std::set<int64_t>& kept_steps) {
    kept_.insert(kept_steps.begin(), kept_steps.end());
    return !kept_steps.empty();
}

// Rows from an earlier call are dropped first, so a second call starts afresh. A step gets a row
// only when its count arrives and is above zero: of removed steps 4 and 7 with 0 and 3 items, only
// 7 is listed.
bool CManageStepMappingDialog::CollectStepsWithItems(int64_t workflow_id,
                                                     const std::set<int64_t>& removed_steps) {
    rows_.clear();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || removed_steps.empty() || workflow_id == -1) {
        return false;
    }
    for (int64_t step : removed_steps) {
        int32_t count = 0;
        if (frame->GetAdminInterface().GetStepItemCount(workflow_id, step, &count) && count > 0) {
            rows_[step] = Row{};
        }
    }
    return !rows_.empty();
}

bool CManageStepMappingDialog::OnInitDialog() {
    if (rows_.empty()) {
        // The record-selection setup is skipped, as there are no rows to show.
        CAdminResizableDialog::OnInitDialog();
        if (CMainFrame* frame = GetMainFrame()) {
            frame->ShowMessageBox(this, ui::Resources::String(IDS_NO_DELETED_STEPS),
                                  ui::MB_ICONERROR);
        }
        mapping_.clear();
        // Cancel is posted, not called, so it is handled after this method has returned.
        ui::PostMessage(this, ui::WM_COMMAND, ui::MAKELONG(ui::IDCANCEL, ui::BN_CLICKED), 0);
        return true;
    }
    const bool result = CSelectRecordDialog::OnInitDialog();
    const ui::Rect opened = GetWindowRect();
    SetMinTrackSize(opened.Width(), opened.Height());
    return result;
}

// The catalogue for the names, the steps the picker leaves out, and one row
// per removed step that holds items, none assigned yet.
void CManageStepMappingDialog::LoadList() {
    if (CMainFrame* frame = GetMainFrame()) {
        COwnedRecords<CKorvaneDataWorkflowStep> steps;
        frame->GetAdminInterface().GetWorkflowSteps(steps.list(), false);
        // Each record leaves the list before catalogue_ gets its pointer, so the list no longer
        // holds it when steps goes out of scope.
        for (void* v = steps.list().RemoveHead(); v != nullptr; v = steps.list().RemoveHead()) {
            auto* step = static_cast<CKorvaneDataWorkflowStep*>(v);
            // With steps 1, 2 and 3 in the catalogue and 1 and 2 kept, only 3 is excluded.
            if (kept_.count(step->ID) == 0) {
                excluded_.insert(step->ID);
            }
            catalogue_.Insert(step->ID, step);
        }
    }
    list_.RemoveAllEntries();
    for (const auto& [step, row] : rows_) {
        auto* entry = new CAdminListEntry;
        // The entry carries the removed step's id, the key by which AssignSelected finds its row
        // again.
        entry->SetRecordId(step);
        entry->SetColumnText(0, StepName(step));
        entry->SetColumnText(1, CBrixString());
        entry->SetImage(kUnassignedImage);
        list_.AddEntry(entry);
    }
    list_.RebuildDisplayList();
    list_.AutoSizeColumns();
}

CBrixString CManageStepMappingDialog::StepName(int64_t id) {
    const CKorvaneDataWorkflowStep* step = catalogue_.Find(id);
    return step != nullptr ? step->Name : CBrixString();
}

bool CManageStepMappingDialog::HasChoice() {
    // Starting from false when there are no rows keeps an empty dialog from counting as complete.
    bool all_assigned = !rows_.empty();
    for (const auto& [step, row] : rows_) {
        all_assigned = all_assigned && row.target != -1;
    }
    return all_assigned;
}

void CManageStepMappingDialog::UpdateControls() {
    CSelectRecordDialog::UpdateControls();
    if (select_.IsWindow()) {
        select_.EnableWindow(list_.IsWindow() && list_.GetFirstSelectedRecordId() != -1);
    }
}

void CManageStepMappingDialog::AssignSelected(int64_t target_step_id) {
    CAdminListEntry* entry = list_.IsWindow() ? list_.GetFirstSelectedRow() : nullptr;
    auto row = entry != nullptr ? rows_.find(entry->GetRecordId()) : rows_.end();
    // A target of -1 is refused because that value marks a row as unassigned. Assigning a row
    // again simply replaces its target.
    if (row == rows_.end() || target_step_id == -1) {
        return;
    }
    row->second.target = target_step_id;
    entry->SetColumnText(1, StepName(target_step_id));
    entry->SetImage(kAssignedImage);
    list_.AutoSizeColumns();
    list_.RelayoutRows();
    UpdateControls();
    Invalidate();
}

void CManageStepMappingDialog::OnSelect() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || list_.GetFirstSelectedRecordId() == -1) {
        return;
    }
    // The dialog can be destroyed while the modal picker runs, so its handle is kept and tested
    // before members are used again.
    const ui::WindowHandle self = GetHandle();
    CSelectStepDialog picker(frame, this);
    picker.SetExcludedIds(excluded_);
    if (picker.DoModal() == ui::IDOK && IsWindowAlive(self)) {
        AssignSelected(picker.GetRecordId());
    }
    if (IsWindowAlive(self)) {
        UpdateControls();
        Invalidate();
    }
}

bool CManageStepMappingDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_SELECT_TARGET_STEP && code == ui::BN_CLICKED) {
        OnSelect();
        return true;
    }
    return CSelectRecordDialog::OnCommand(id, code);
}

void CManageStepMappingDialog::OnOK() {
    // Enter while a row still has no target.
    if (!HasChoice()) {
        return;
    }
    mapping_.clear();
    for (const auto& [step, row] : rows_) {
        mapping_[step] = row.target;
    }
    StorePosition();
    list_.RemoveAllEntries();
    CAdminResizableDialog::OnOK();
}
