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

constexpr int32_t kListId = 1;
constexpr int32_t kMargin = 10;
constexpr int32_t kButtonGap = 12;
constexpr int32_t kUnassignedImage = 2;
constexpr int32_t kAssignedImage = 1;

}  // namespace

CStepMappingDisplay::CStepMappingDisplay() : CAdminListDisplay(EAdminList::kStepMapping) {
    SetMultipleSelection(false);
}

CManageStepMappingDialog::CManageStepMappingDialog(CMainFrame* frame, ui::Window* owner)
    : CAdminResizableDialog(IDD_MANAGE_STEP_MAPPING, frame, owner) {
    BindControl(ui::IDOK, &ok_);
    BindControl(IDC_SELECT_TARGET_STEP, &select_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
}

bool CManageStepMappingDialog::AddStepEntries(const std::set<int64_t>& kept_steps) {
    kept_.insert(kept_steps.begin(), kept_steps.end());
    return !kept_steps.empty();
}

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
    CAdminResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    if (rows_.empty()) {
        if (frame != nullptr) {
            frame->ShowMessageBox(this, ui::Resources::String(IDS_NO_DELETED_STEPS),
                                  ui::MB_ICONERROR);
        }
        mapping_.clear();
        ui::PostMessage(this, ui::WM_COMMAND, ui::MAKELONG(ui::IDCANCEL, ui::BN_CLICKED), 0);
        return true;
    }
    const ui::Rect opened = GetWindowRect();
    SetMinTrackSize(opened.Width(), opened.Height());
    if (frame != nullptr) {
        COwnedRecords<CKorvaneDataWorkflowStep> steps;
        frame->GetAdminInterface().GetWorkflowSteps(steps.list(), false);
        for (void* v = steps.list().RemoveHead(); v != nullptr; v = steps.list().RemoveHead()) {
            auto* step = static_cast<CKorvaneDataWorkflowStep*>(v);
            if (kept_.count(step->ID) == 0) {
                excluded_.insert(step->ID);
            }
            catalogue_.Insert(step->ID, step);
        }
    }
    list_.SetMainFrame(frame);
    list_.SetListOwner(this);
    if (list_.CreateDefault(this, ui::Rect{kMargin, kMargin, 200, 100})) {
        list_.SetDlgCtrlID(kListId);
        list_.RemoveAllEntries();
        for (const auto& [step, row] : rows_) {
            auto* entry = new CAdminListEntry;
            entry->SetRecordId(step);
            entry->SetColumnText(0, StepName(step));
            entry->SetColumnText(1, CBrixString());
            entry->SetImage(kUnassignedImage);
            list_.AddEntry(entry);
        }
        list_.RebuildDisplayList();
        list_.AutoSizeColumns();
    }
    if (CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions()
                                                          : nullptr) {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        if (options->GetWindowPosition(kAdminOptionDeletedStepAssignmentDialogPosition, &left,
                                       &top, &width, &height) &&
            width > 0 && height > 0) {
            MoveWindow(left, top, width, height);
        }
    }
    LayoutChildren();
    UpdateButtons();
    return true;
}

CBrixString CManageStepMappingDialog::StepName(int64_t id) {
    const CKorvaneDataWorkflowStep* step = catalogue_.Find(id);
    return step != nullptr ? step->Name : CBrixString();
}

bool CManageStepMappingDialog::LayoutChildren() {
    if (!list_.IsWindow() || !ok_.IsWindow()) {
        return false;
    }
    const ui::Rect client = GetLayoutRect();
    const ui::Rect button = ok_.GetWindowRect();
    const int32_t width = button.Width();
    const int32_t height = button.Height();
    const int32_t top = client.bottom - kMargin - height;
    int32_t right = client.right - kMargin;
    for (ui::Button* each : {&help_, &cancel_, &select_, &ok_}) {
        each->MoveWindow(ui::Rect{right - width, top, right, top + height});
        right -= width + kButtonGap;
    }
    list_.MoveWindow(ui::Rect{client.left + kMargin, client.top + kMargin, client.right - kMargin,
                              top - kMargin});
    return true;
}

void CManageStepMappingDialog::UpdateButtons() {
    if (!ok_.IsWindow()) {
        return;
    }
    bool all_assigned = !rows_.empty();
    for (const auto& [step, row] : rows_) {
        all_assigned = all_assigned && row.target != -1;
    }
    ok_.EnableWindow(all_assigned);
    select_.EnableWindow(list_.IsWindow() && list_.GetFirstSelectedRecordId() != -1);
}

void CManageStepMappingDialog::AssignSelected(int64_t target_step_id) {
    CAdminListEntry* entry = list_.IsWindow() ? list_.GetFirstSelectedRow() : nullptr;
    auto row = entry != nullptr ? rows_.find(entry->GetRecordId()) : rows_.end();
    if (row == rows_.end() || target_step_id == -1) {
        return;
    }
    row->second.target = target_step_id;
    entry->SetColumnText(1, StepName(target_step_id));
    entry->SetImage(kAssignedImage);
    list_.AutoSizeColumns();
    list_.RelayoutRows();
    UpdateButtons();
    Invalidate();
}

void CManageStepMappingDialog::OnSelect() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || list_.GetFirstSelectedRecordId() == -1) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CSelectStepDialog picker(frame, this);
    picker.SetExcludedIds(excluded_);
    if (picker.DoModal() == ui::IDOK && IsWindowAlive(self)) {
        AssignSelected(picker.GetRecordId());
    }
    if (IsWindowAlive(self)) {
        UpdateButtons();
        Invalidate();
    }
}

bool CManageStepMappingDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_SELECT_TARGET_STEP && code == ui::BN_CLICKED) {
        OnSelect();
        return true;
    }
    return CAdminResizableDialog::OnCommand(id, code);
}

void CManageStepMappingDialog::StorePosition() {
    CMainFrame* frame = GetMainFrame();
    if (CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions()
                                                          : nullptr) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(kAdminOptionDeletedStepAssignmentDialogPosition, place.left,
                                   place.top, place.Width(), place.Height());
    }
}

void CManageStepMappingDialog::OnOK() {
    if (!ok_.IsWindowEnabled()) {
        return;  // Enter while a row still has no target
    }
    mapping_.clear();
    for (const auto& [step, row] : rows_) {
        if (row.target != -1) {
            mapping_[step] = row.target;
        }
    }
    StorePosition();
    list_.RemoveAllEntries();
    CAdminResizableDialog::OnOK();
}

void CManageStepMappingDialog::OnCancel() {
    if (list_.IsWindow()) {
        StorePosition();
        list_.RemoveAllEntries();
    }
    mapping_.clear();
    CAdminResizableDialog::OnCancel();
}

void CManageStepMappingDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicManageStepMapping);
    }
}
