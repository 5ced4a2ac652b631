/*
 * Runs the shared part of choosing one record from a list: it opens the window, keeps OK in step
 * with the selection and hands back an id and a name. The derived dialog supplies the records
 * through GetList, HasRecords, GetSelected and DeleteRecords, and the definition supplies the
 * template, position option and help topic. Opening fills the list, restores the window's place
 * and then lays out the controls. Closing stores the place and deletes the list's records before
 * the base class ends the dialog.
 */
#include "admin/catalogue/record_picker_dialog.h"

#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kButtonGap = 12;

// Dialogs hold a reference to their definition, not a copy, so these objects need static storage
// to outlive them.
const RecordPickerDefinition kSelectStep = {IDD_SELECT_STEP, EAdminList::kSelectWorkflowStep,
                                            kAdminOptionSelectStepDialogPosition,
                                            kHelpTopicSelectWorkflowStep};
const RecordPickerDefinition kSelectTransition = {
    IDD_SELECT_TRANSITION, EAdminList::kSelectWorkflowTransition,
    kAdminOptionSelectTransitionDialogPosition, kHelpTopicSelectWorkflowTransition};
const RecordPickerDefinition kSelectWorkflow = {IDD_SELECT_WORKFLOW, EAdminList::kSelectWorkflow,
                                                kAdminOptionSelectWorkflowDialogPosition,
                                                kHelpTopicSelectWorkflow};
const RecordPickerDefinition kSelectWorkflowSchema = {
    IDD_SELECT_WORKFLOW_SCHEMA, EAdminList::kSelectWorkflowSchema,
    kAdminOptionSelectWorkflowSchemaDialogPosition, kHelpTopicSelectWorkflowSchema};

}  // namespace

const RecordPickerDefinition& GetSelectStepPicker() { return kSelectStep; }
const RecordPickerDefinition& GetSelectTransitionPicker() { return kSelectTransition; }
const RecordPickerDefinition& GetSelectWorkflowPicker() { return kSelectWorkflow; }
const RecordPickerDefinition& GetSelectWorkflowSchemaPicker() { return kSelectWorkflowSchema; }

CRecordPickerDialog::CRecordPickerDialog(const RecordPickerDefinition& definition,
                                         CMainFrame* frame, ui::Window* owner)
    : CAdminResizableDialog(definition.template_id, frame, owner), definition_(definition) {
    BindControl(ui::IDOK, &ok_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
}

bool CRecordPickerDialog::OnInitDialog() {
    CAdminResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    CAdminListDisplay& list = GetList();
    list.SetMainFrame(frame);
    list.SetListOwner(this);
    // The rectangle is provisional; LayoutChildren gives the list its real place below.
    if (list.CreateDefault(this, ui::Rect{kMargin, kMargin, 200, 100})) {
        list.SetDlgCtrlID(IDC_WORKFLOW_PICKER_LIST);
        list.RefreshList();
    }
    CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Only a positive width and height are accepted, so an empty stored size cannot collapse the
    // window. The place is applied before LayoutChildren, which measures the window as it then
    // stands.
    if (options != nullptr &&
        options->GetWindowPosition(definition_.position_option, &left, &top, &width, &height) &&
        width > 0 && height > 0) {
        MoveWindow(left, top, width, height);
    }
    LayoutChildren();
    UpdateControls();
    list.SetFocus();
    return false;
}

bool CRecordPickerDialog::LayoutChildren() {
    CAdminListDisplay& list = GetList();
    if (!list.IsWindow() || !ok_.IsWindow()) {
        return false;
    }
    const ui::Rect client = GetLayoutRect();
    const ui::Rect button = ok_.GetWindowRect();
    const int32_t width = button.Width();
    const int32_t height = button.Height();
    const int32_t top = client.bottom - kMargin - height;
    int32_t right = client.right - kMargin;
    // Places the buttons from the right edge inwards, so Help ends up rightmost and OK leftmost.
    // With a layout area of 400 by 300 from the origin and buttons of 75 by 23, top is 267, Help
    // spans 315 to 390, Cancel 228 to 303 and OK 141 to 216; the list then ends at 257.
    for (ui::Button* each : {&help_, &cancel_, &ok_}) {
        each->MoveWindow(ui::Rect{right - width, top, right, top + height});
        right -= width + kButtonGap;
    }
    list.MoveWindow(ui::Rect{client.left + kMargin, client.top + kMargin, client.right - kMargin,
                             top - kMargin});
    return true;
}

void CRecordPickerDialog::UpdateControls() {
    if (!ok_.IsWindow()) {
        return;
    }
    int64_t id = -1;
    CBrixString name;
    ok_.EnableWindow(HasRecords() && GetSelected(&id, &name));
}

void CRecordPickerDialog::OnListRowDoubleClicked() {
    // Refreshes the button first, so that the test below reflects the selection at this moment and
    // a double-click without a selected record confirms nothing.
    UpdateControls();
    if (ok_.IsWindowEnabled()) {
        OnOK();
    }
}

void CRecordPickerDialog::StorePosition() {
    CMainFrame* frame = GetMainFrame();
    CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
    if (options != nullptr) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(definition_.position_option, place.left, place.top,
                                   place.Width(), place.Height());
    }
}

void CRecordPickerDialog::OnOK() {
    int64_t id = -1;
    CBrixString name;
    // Enter reaches OK even while the button is disabled.
    if (!GetSelected(&id, &name)) {
        return;
    }
    // The choice is copied out before DeleteRecords, because GetSelected reads it from the records
    // deleted there.
    record_id_ = id;
    record_name_ = name;
    StorePosition();
    DeleteRecords();
    CAdminResizableDialog::OnOK();
}

void CRecordPickerDialog::OnCancel() {
    StorePosition();
    DeleteRecords();
    // Clears what an earlier OK on the same object may have left, so a cancelled run reports no
    // record.
    record_id_ = -1;
    record_name_.Empty();
    CAdminResizableDialog::OnCancel();
}

void CRecordPickerDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(definition_.help_topic);
    }
}
