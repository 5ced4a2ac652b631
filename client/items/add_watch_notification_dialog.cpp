/*
 * Asks how the user wants to be notified and about which changes, then keeps the answers for the
 * caller to read after IDOK. The product and item type must be set before DoModal, because opening
 * the dialog loads the workflow steps for that pair. Clicks, edits of the address and changes in
 * the step list all lead to UpdateControls, which settles the choices that exclude each other and
 * decides whether OK is enabled. OnOK then turns the checked controls into a notification type,
 * watch types and step ids.
 */
#include "client/items/add_watch_notification_dialog.h"

#include "client/resources/item_watch_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/text/brix_list.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

// The step list's place in dialog units, right of the check boxes inside
// the watch type group.
constexpr int32_t kStepListX = 115;
constexpr int32_t kStepListY = 76;
constexpr int32_t kStepListWidth = 120;
constexpr int32_t kStepListHeight = 92;

// The kinds of change a check box stands for, in the order a watch is
// built from them.
struct SpecificChange {
    int32_t control;
    int32_t watch_type;
};
// UpdateControls and OnOK both walk this table, so the watch types come out in its order,
// whichever box was clicked first. A new kind needs a row here and a case in OnCommand, or a click
// on it would not reach UpdateControls.
constexpr SpecificChange kSpecificChanges[] = {
    {kWatchAnyTransition, CAddWatchNotificationDialog::kAnyTransition},
    {kWatchAssignmentChange, CAddWatchNotificationDialog::kAssignmentChange},
    {kWatchCommentChange, CAddWatchNotificationDialog::kCommentChange},
    {kWatchQuestionChange, CAddWatchNotificationDialog::kQuestionChange},
    {kWatchWorkflowStep, CAddWatchNotificationDialog::kWorkflowStep},
};

}  // namespace

// ---- The step list ----

CWatchStepList::CWatchStepList(CAddWatchNotificationDialog* dialog)
    : CSelectionList(0), dialog_(dialog) {
    // A checked step is a selected entry: GetCheckedStepIds reads the selection, so several steps
    // can be chosen only with both modes on.
    SetMultipleSelection(true);
    SetCheckBoxMode(true);
}

bool CWatchStepList::CreateColumns() {
    return AddColumn(CBrixString("Workflow Step"), CColumnViewControlColumnEntry::kText);
}

// The step id travels as the entry's object id, which is what GetCheckedStepIds reads back.
bool CWatchStepList::AddStep(int64_t step_id, const CBrixString& name) {
    auto* entry = new CSelectionListEntry(step_id);
    entry->SetColumnText(0, name);
    return AddEntry(entry);
}

std::vector<int64_t> CWatchStepList::GetCheckedStepIds() {
    std::vector<int64_t> ids;
    for (int32_t row = 0; row < GetDisplayCount(); ++row) {
        CColumnViewControlEntry* entry = GetEntryAt(row);
        auto* step = dynamic_cast<CSelectionListEntry*>(entry);
        if (step != nullptr && entry->IsSelected() && step->GetObjectId() != -1) {
            ids.push_back(step->GetObjectId());
        }
    }
    return ids;
}

// OK depends on whether a step is checked, so each change here has to run the dialog's rules
// again.
void CWatchStepList::OnSelectionChanged() {
    if (dialog_ != nullptr) {
        dialog_->UpdateControls();
    }
}

// ---- The dialog ----

CAddWatchNotificationDialog::CAddWatchNotificationDialog(CMainFrame* frame, ui::Window* parent)
    : CClientNonResizableDialog(kDialogAddItemWatch, parent), frame_(frame), steps_(this) {
    SetFrame(frame);
    BindControl(kWatchNotificationGroup, &notification_group_);
    BindControl(kWatchTypeGroup, &watch_type_group_);
}

bool CAddWatchNotificationDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    notification_group_.AttachControls(this, frame_);
    watch_type_group_.AttachControls(this, frame_);
    steps_.SetMainFrame(frame_);
    const ui::Rect place =
        ui::DialogUnitsToPixels(kStepListX, kStepListY, kStepListWidth, kStepListHeight);
    steps_.CreateDefault(this, place);
    steps_.SetDlgCtrlID(kWatchStepList);
    // These defaults must be set before UpdateControls runs: with neither box of a pair checked,
    // it would settle on e-mail and specific changes.
    Check(kWatchSendMessage, true);
    Check(kWatchAnyChange, true);
    FillSteps();
    UpdateControls();
    return result;
}

// Without a client, a list window or a successful request the list stays empty. The dialog still
// works, but OK is then disabled while Workflow Step is checked.
void CAddWatchNotificationDialog::FillSteps() {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr || !steps_.IsWindow()) {
        return;
    }
    CBrixList ids;
    if (client->GetWatchSteps(product_id_, item_type_id_, ids) != 0) {
        return;
    }
    // The early returns all come before this call, so Lock is always matched by the Unlock below.
    steps_.Lock();
    for (void* value = ids.BeginIteration(); value != nullptr; value = ids.NextInIteration()) {
        const int64_t step_id = *static_cast<const int64_t*>(value);
        // A step the cache does not know has no name to offer.
        if (const CClientDataWorkflowStep* step = frame_->FindWorkflowStep(step_id)) {
            steps_.AddStep(step_id, step->Name);
        }
    }
    ids.EndIteration();
    steps_.AutoSizeColumns();
    steps_.Unlock();
    steps_.UpdateScrollBarsAndLayout();
    steps_.Invalidate();
}

void CAddWatchNotificationDialog::EnableControl(int32_t id, bool enable) {
    if (ui::Window* control = GetDlgItem(id)) {
        control->EnableWindow(enable);
    }
}

// Both boxes are set because UpdateControls tests just the first of each pair. If a click on
// e-mail left the message box checked, the update would switch the choice straight back.
void CAddWatchNotificationDialog::ChooseRadio(int32_t chosen, int32_t other) {
    Check(chosen, true);
    Check(other, false);
}

void CAddWatchNotificationDialog::UpdateControls() {
    // Checking a box from here raises no click, but the step list reports
    // its own changes; one pass at a time.
    if (updating_) {
        return;
    }
    // An early return between here and the reset at the end would leave the flag set, and every
    // later call would do nothing.
    updating_ = true;
    bool ok = true;
    for (int32_t id : {kWatchSendMessage, kWatchSendEmail, kWatchAnyChange, kWatchSpecificChange}) {
        EnableControl(id, true);
    }

    if (IsChecked(kWatchSendMessage)) {
        Check(kWatchSendEmail, false);
        EnableControl(kWatchEmailAddress, false);
    } else {
        Check(kWatchSendEmail, true);
        EnableControl(kWatchEmailAddress, true);
        ok = !GetDlgItemText(kWatchEmailAddress).IsEmpty();
    }

    if (IsChecked(kWatchAnyChange)) {
        Check(kWatchSpecificChange, false);
        for (const SpecificChange& change : kSpecificChanges) {
            // The boxes are cleared as well as disabled, so going back to specific changes starts
            // with none checked and OK disabled.
            Check(change.control, false);
            EnableControl(change.control, false);
        }
        steps_.EnableWindow(false);
    } else {
        Check(kWatchSpecificChange, true);
        // All boxes are enabled first and the exclusions applied after, so unchecking Any
        // Transition makes Workflow Step available again, and the other way round.
        for (const SpecificChange& change : kSpecificChanges) {
            EnableControl(change.control, true);
        }
        steps_.EnableWindow(false);
        if (IsChecked(kWatchAnyTransition)) {
            Check(kWatchWorkflowStep, false);
            EnableControl(kWatchWorkflowStep, false);
        }
        if (IsChecked(kWatchWorkflowStep)) {
            Check(kWatchAnyTransition, false);
            EnableControl(kWatchAnyTransition, false);
            steps_.EnableWindow(true);
            // A step watch without a step would leave the item unwatched.
            ok = ok && !steps_.GetCheckedStepIds().empty();
        }
        // Nothing checked: OK would only remove the user's watches.
        bool any = false;
        for (const SpecificChange& change : kSpecificChanges) {
            any = any || IsChecked(change.control);
        }
        // Both conditions must hold: with Comment Change and Workflow Step checked but no step
        // chosen, a kind is checked, yet OK stays disabled.
        ok = ok && any;
    }
    EnableControl(ui::IDOK, ok);
    updating_ = false;
}

bool CAddWatchNotificationDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kWatchEmailAddress && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    if (code != ui::BN_CLICKED) {
        return CClientNonResizableDialog::OnCommand(id, code);
    }
    switch (id) {
    case kWatchSendMessage:
        ChooseRadio(kWatchSendMessage, kWatchSendEmail);
        break;
    case kWatchSendEmail:
        ChooseRadio(kWatchSendEmail, kWatchSendMessage);
        break;
    case kWatchAnyChange:
        ChooseRadio(kWatchAnyChange, kWatchSpecificChange);
        break;
    case kWatchSpecificChange:
        ChooseRadio(kWatchSpecificChange, kWatchAnyChange);
        break;
    // No partner box is cleared here; UpdateControls keeps Any Transition and Workflow Step apart.
    case kWatchAnyTransition:
    case kWatchAssignmentChange:
    case kWatchQuestionChange:
    case kWatchCommentChange:
    case kWatchWorkflowStep:
        break;
    default:
        return CClientNonResizableDialog::OnCommand(id, code);
    }
    UpdateControls();
    Invalidate();
    return true;
}

void CAddWatchNotificationDialog::OnOK() {
    if (frame_ == nullptr) {
        EndDialog(ui::IDOK);
        return;
    }
    // Enter reaches OK while the button is disabled too.
    if (ui::Window* ok = GetDlgItem(ui::IDOK); ok != nullptr && !ok->IsWindowEnabled()) {
        return;
    }
    // The address is read even when a system message is chosen; the notification type tells which
    // way applies.
    email_ = GetDlgItemText(kWatchEmailAddress);
    notification_type_ = IsChecked(kWatchSendMessage) ? kSystemMessage : kEmail;
    watch_types_.clear();
    step_ids_.clear();
    if (IsChecked(kWatchAnyChange)) {
        watch_types_.push_back(kAnyChange);
    } else {
        for (const SpecificChange& change : kSpecificChanges) {
            if (IsChecked(change.control)) {
                watch_types_.push_back(change.watch_type);
            }
        }
        // Steps stay checked in the disabled list, so they count only while this box is checked.
        // With Comment Change, Workflow Step and steps 7 and 9 checked, the result is two watch
        // types and two step ids, from which AddWatches sends three watches.
        if (IsChecked(kWatchWorkflowStep)) {
            step_ids_ = steps_.GetCheckedStepIds();
        }
    }
    EndDialog(ui::IDOK);
}

void CAddWatchNotificationDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpAddItemWatch);
    }
}
