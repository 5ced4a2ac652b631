/*
 * Runs the add, edit, copy and delete commands of a sprint list and decides when each is
 * available. Add, edit and copy share one path: a modal CAddSprintDialog collects the values,
 * FillFromDialog moves them into a sprint record, the client interface sends that record to the
 * server, and SendMembersAndShow then sends members and reloads the list. The record has to go
 * first, because members are attached by sprint ID. Delete skips the dialog and asks a question
 * instead. The handlers share frame_, which gives the login state, the server connection and the
 * message boxes, and list_, which gives the selection.
 */
#include <algorithm>
#include <iterator>

#include "client/planning/message_text.h"
#include "client/planning/sprint_dialog.h"
#include "client/planning/sprint_list.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/ui/delete_question.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"

namespace {

// The dialog's results into the record.
void FillFromDialog(CClientDataSprintDefinition& sprint, const CAddSprintDialog& dialog,
                    int64_t user_id) {
    sprint.Name = dialog.GetName();
    sprint.Description = dialog.GetDescription();
    sprint.ProductID = dialog.GetProductId();
    sprint.TargetReleaseID = dialog.GetReleaseId();
    // Whatever time of day the dialog returns, the record gets day boundaries: 3 March to 17 March
    // becomes the start of the 3rd to the end of the 17th.
    sprint.StartTime = StartOfDay(dialog.GetStartTime());
    sprint.EndTime = EndOfDay(dialog.GetEndTime());
    sprint.CreationUserID = user_id;
}

// The dialog's results over the stored sprint: a day the user did not move
// keeps its stored time (the dialog gives back texts left as shown as
// stored), so that an OK after a look compares equal to the record.
void KeepUntouchedFields(CClientDataSprintDefinition& changed,
                         const CClientDataSprintDefinition& stored) {
    // Must run after FillFromDialog, which has already cut the times to day boundaries. A stored
    // start of 3 March 09:30 comes back as the start of 3 March, equals StartOfDay of the stored
    // time, and so gets 09:30 back; a start moved to 4 March does not match and stays at the start
    // of that day.
    if (changed.StartTime == StartOfDay(stored.StartTime)) {
        changed.StartTime = stored.StartTime;
    }
    if (changed.EndTime == EndOfDay(stored.EndTime)) {
        changed.EndTime = stored.EndTime;
    }
}

// Compares just the fields the dialog can change. CreationUserID is left out because
// FillFromDialog overwrites it on each OK and would make an untouched sprint look changed; members
// are compared separately in OnEditSprint.
bool IsSameSprint(const CClientDataSprintDefinition& a, const CClientDataSprintDefinition& b) {
    return a.Name == b.Name && a.Description == b.Description && a.ProductID == b.ProductID &&
           a.TargetReleaseID == b.TargetReleaseID && a.StartTime == b.StartTime &&
           a.EndTime == b.EndTime;
}

// The sprint's members, in no particular order.
std::vector<int64_t> SortedMembers(const CClientDataSprintDefinition& sprint) {
    // Users holds pointers to 64-bit ids, which are copied out by value. The result is ascending,
    // as std::includes and std::set_difference in OnEditSprint require, and so two member sets can
    // be compared with a plain !=.
    std::vector<int64_t> ids;
    for (const CBrixListElement* e = sprint.Users.GetHead(); e != nullptr; e = e->next) {
        ids.push_back(*static_cast<const int64_t*>(e->value));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Takes its argument by value, so the dialog's own list keeps the order it had.
std::vector<int64_t> Sorted(std::vector<int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The release is tested here because the dialog enables OK on name and product alone. The commands
// treat an incomplete result like Cancel and send nothing.
bool IsComplete(const CAddSprintDialog& dialog) {
    return dialog.GetProductId() != -1 && dialog.GetReleaseId() != -1 && !dialog.GetName().IsEmpty();
}

}  // namespace

// One selected sprint whose product has an AccessLevel other than 0 is enough to refuse the whole
// selection. A sprint whose record or product is not found does not count against it, and an empty
// selection gives true, so IsCommandEnabled tests the count itself.
bool CManageSprintsControl::MayEditSelected() {
    for (int64_t id : SelectedObjectIds(list_)) {
        const CClientDataSprintDefinition* sprint = FindRecordById(id);
        const CClientDataProduct* product =
            sprint != nullptr && frame_ != nullptr ? frame_->FindProduct(sprint->ProductID) : nullptr;
        if (product != nullptr && product->AccessLevel != 0) {
            return false;
        }
    }
    return true;
}

bool CManageSprintsControl::IsCommandEnabled(int32_t command) {
    const bool connected = frame_ != nullptr && frame_->IsLoggedIn();
    const size_t selected = SelectedObjectIds(list_).size();
    switch (command) {
    case kCommandAddSprint:
        return connected;
    case kCommandEditSprint:
    case kCommandCopySprint:
        return connected && selected == 1 && MayEditSelected();
    case kCommandDeleteSprints:
        return connected && selected >= 1 && MayEditSelected();
    // Help takes this branch through OnUpdateCommand, so it stays enabled without a login.
    default:
        return true;
    }
}

// Expects frame_ to be set, which the callers check first. user_ids holds just the members still
// to be sent; an empty list means a reload and nothing more. Painting is held while the list is
// rebuilt, and the sprint is selected again by ID because the reload replaces the entries.
void CManageSprintsControl::SendMembersAndShow(int64_t sprint_id,
                                               const std::vector<int64_t>& user_ids) {
    for (int64_t user : user_ids) {
        frame_->GetClientInterface()->AddSprintUser(sprint_id, user);
    }
    list_.SetRedraw(false);
    LoadSprints();
    if (list_.SelectEntryById(sprint_id)) {
        list_.EnsureVisible(list_.GetFirstSelectedEntry()->GetDisplayIndex());
    }
    list_.SetRedraw(true);
    Redraw();
}

void CManageSprintsControl::OnAddSprint() {
    if (frame_ == nullptr || !frame_->IsLoggedIn()) {
        return;
    }
    CAddSprintDialog dialog(frame_, kStringAddSprintCaption);
    dialog.SetNewSprint(true);
    if (dialog.DoModal() != ui::IDOK || !IsComplete(dialog)) {
        return;
    }
    CClientDataSprintDefinition sprint;
    FillFromDialog(sprint, dialog, frame_->GetLoggedInUserId());
    const int32_t result = frame_->GetClientInterface()->AddSprint(sprint);
    if (result != 0) {
        // Result 1 is told apart from the other failures and gets the "exists" text.
        const int32_t text = result == 1 ? kStringAddSprintExists : kStringAddSprintFailed;
        frame_->ShowMessageBox(this, FormatMessageText(text, sprint.Name), ui::MB_ICONERROR);
        return;
    }
    // The ID is read from the record after AddSprint, so this step relies on that call having
    // filled in the new sprint's ID.
    SendMembersAndShow(sprint.ID, dialog.GetUserIds());
}

void CManageSprintsControl::OnEditSprint() {
    const CClientDataSprintDefinition* record = FindRecordById(GetSelectedSprintId());
    // OnCommand calls this without a test of its own, so selection count and product access are
    // checked here.
    if (frame_ == nullptr || record == nullptr || !IsCommandEnabled(kCommandEditSprint)) {
        return;
    }
    CAddSprintDialog dialog(frame_, kStringEditSprintCaption);
    dialog.SetNewSprint(false);
    dialog.SetSprintRecord(record);
    if (dialog.DoModal() != ui::IDOK || !IsComplete(dialog)) {
        return;
    }
    // The change goes to the server from a copy: the cached record, which
    // other views read, changes only with the reload after success.
    CClientDataSprintDefinition changed;
    changed = *record;
    changed.ID = record->ID;
    FillFromDialog(changed, dialog, frame_->GetLoggedInUserId());
    KeepUntouchedFields(changed, *record);
    // Only what changed is sent: the record, the members, both or nothing.
    const bool sprint_changed = !IsSameSprint(changed, *record);
    const bool members_changed = Sorted(dialog.GetUserIds()) != SortedMembers(*record);
    if (!sprint_changed && !members_changed) {
        return;
    }
    // The record goes before the members: when the server refuses it, the members are left alone
    // too.
    if (sprint_changed) {
        const int32_t result = frame_->GetClientInterface()->UpdateSprint(changed);
        if (result != 0) {
            const int32_t text =
                result == 1 ? kStringUpdateSprintExists : kStringUpdateSprintFailed;
            frame_->ShowMessageBox(this, FormatMessageText(text, changed.Name), ui::MB_ICONERROR);
            return;
        }
    }
    std::vector<int64_t> joining;
    if (members_changed) {
        const std::vector<int64_t> stored = SortedMembers(*record);
        const std::vector<int64_t> chosen = Sorted(dialog.GetUserIds());
        // Members only added join the stored ones, whose rows stay as they
        // are; with one taken away, the members are sent anew.
        if (std::includes(chosen.begin(), chosen.end(), stored.begin(), stored.end())) {
            std::set_difference(chosen.begin(), chosen.end(), stored.begin(), stored.end(),
                                std::back_inserter(joining));
        } else {
            frame_->GetClientInterface()->ClearSprintUsers(changed.ID);
            joining = dialog.GetUserIds();
        }
    }
    SendMembersAndShow(changed.ID, joining);
}

void CManageSprintsControl::OnCopySprint() {
    const CClientDataSprintDefinition* record = FindRecordById(GetSelectedSprintId());
    if (frame_ == nullptr || !frame_->IsLoggedIn() || record == nullptr) {
        return;
    }
    CClientDataSprintDefinition copy;
    copy = *record;
    // With no name to start from, the dialog keeps OK disabled until the user types one for the
    // copy.
    copy.Name.Empty();
    copy.Description.Empty();
    copy.DeleteItems();
    CAddSprintDialog dialog(frame_, kStringCopySprintCaption);
    // False although the result will be a new sprint: with true the dialog would ignore the record
    // and open with its defaults instead of the copied product, release and dates.
    dialog.SetNewSprint(false);
    dialog.SetSprintRecord(&copy);
    if (dialog.DoModal() != ui::IDOK || !IsComplete(dialog)) {
        return;
    }
    FillFromDialog(copy, dialog, frame_->GetLoggedInUserId());
    copy.ID = -1;
    const int32_t result = frame_->GetClientInterface()->AddSprint(copy);
    if (result != 0) {
        const int32_t text = result == 1 ? kStringAddSprintExists : kStringCopySprintFailed;
        frame_->ShowMessageBox(this, FormatMessageText(text, copy.Name), ui::MB_ICONERROR);
        return;
    }
    SendMembersAndShow(copy.ID, dialog.GetUserIds());
}

void CManageSprintsControl::OnDeleteSprints() {
    const std::vector<int64_t> ids = SelectedObjectIds(list_);
    if (frame_ == nullptr || !frame_->IsLoggedIn() || ids.empty()) {
        return;
    }
    const CBrixString question =
        DeleteSelectedQuestion(list_, kStringDeleteSprintQuestion, kStringDeleteSprintsQuestion);
    if (frame_->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        return;
    }
    bool failed = false;
    for (int64_t id : ids) {
        // The call stands left of ||, so a failure does not stop the remaining sprints from being
        // tried. The list is reloaded either way and one message covers however many failed.
        failed = frame_->GetClientInterface()->DeleteSprint(id) != 0 || failed;
    }
    list_.SetRedraw(false);
    LoadSprints();
    list_.SetRedraw(true);
    Redraw();
    if (failed) {
        frame_->ShowMessageBox(this, ui::Resources::String(kStringDeleteSprintsFailed),
                               ui::MB_ICONERROR);
    }
}

void CManageSprintsControl::OnSprintRightClicked() {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kSprintsPopupPosition);
    for (int32_t command :
         {kCommandAddSprint, kCommandEditSprint, kCommandCopySprint, kCommandDeleteSprints}) {
        popup.EnableMenuItem(command, IsCommandEnabled(command));
    }
    const int32_t chosen = popup.Track(this, ui::GetCursorPos());
    if (chosen != 0) {
        // Posted rather than called, so the command runs through OnCommand after this handler has
        // returned, with the same checks as from elsewhere. Track gives 0 when nothing was chosen.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
    Redraw();
}

bool CManageSprintsControl::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandAddSprint:
        OnAddSprint();
        return true;
    case kCommandEditSprint:
        OnEditSprint();
        return true;
    case kCommandCopySprint:
        // OnCopySprint and OnDeleteSprints check login and selection but not product access, so
        // that test is made here before they are called.
        if (IsCommandEnabled(id)) {
            OnCopySprint();
        }
        return true;
    case kCommandDeleteSprints:
        if (IsCommandEnabled(id)) {
            OnDeleteSprints();
        }
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) {
            frame_->ShowHelpTopic(kHelpSprints);
        }
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CManageSprintsControl::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandAddSprint:
    case kCommandEditSprint:
    case kCommandCopySprint:
    case kCommandDeleteSprints:
    case ui::ID_HELP:
        state.Enable(IsCommandEnabled(state.id));
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}
