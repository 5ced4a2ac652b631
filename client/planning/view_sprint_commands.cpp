// The sprint board's commands: edit, transition, assign and remove the
// selected card's item, the two views, the context menu.

#include <algorithm>

#include "client/items/assignment_notice.h"
#include "client/items/edit_item_dialog.h"
#include "client/items/item_display_names.h"
#include "client/planning/view_sprint_control.h"
#include "client/planning/view_sprint_item_dialogs.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// A message about an item: the texts name it by "%I64d" or by "%ld" (its
// number's low 32 bits).
CBrixString ItemMessage(int32_t string_id, int64_t item_number) {
    CBrixString format = ui::Resources::String(string_id);
    CBrixString text;
    // The argument's width has to match the specifier in the loaded text, so the text itself
    // decides which one is passed. With "%ld", item number 4294967301 would read as 5.
    if (ui::ToQString(format).contains(QStringLiteral("I64d"))) {
        text.Format(&format, item_number);
    } else {
        text.Format(&format, static_cast<int32_t>(item_number));
    }
    return text;
}

// These four share one rule, CanEditSelectedItem; OnCommand and OnUpdateCommand also use the list
// to tell the board's own commands from those left to the base class.
constexpr int32_t kItemCommands[] = {kCommandSprintEditItem, kCommandSprintTransitionItem,
                                     kCommandSprintAssignUser, kCommandSprintRemoveItem};

bool IsItemCommand(int32_t id) {
    return std::find(std::begin(kItemCommands), std::end(kItemCommands), id) !=
           std::end(kItemCommands);
}

}  // namespace

// Editing needs a sprint, a rights level of exactly 0 and a selected card on a display list that
// is not empty.
bool CViewSprintControl::CanEditSelectedItem() const {
    return GetSprint() != nullptr && rights_level_ == 0 && !display_.empty() &&
           GetSelectedCard() != nullptr;
}

// The view commands are refused only outside a menu on an empty board; publishing needs at least
// one displayed card wherever it is asked from. An id the board does not know counts as disabled.
bool CViewSprintControl::IsCommandEnabled(int32_t command, bool in_menu) const {
    if (IsItemCommand(command)) {
        return CanEditSelectedItem();
    }
    switch (command) {
    case kCommandSprintPriorityView:
    case kCommandSprintCompletionView: return in_menu || !display_.empty();
    case kCommandSprintPublish: return !display_.empty();
    default: return false;
    }
}

void CViewSprintControl::ShowItemMessage(int32_t string_id, int64_t item_number) {
    if (frame_ != nullptr) {
        frame_->ShowMessageBox(this, ItemMessage(string_id, item_number), ui::MB_ICONERROR);
    }
}

// Gives the handlers their preconditions: after a non-null result they use the frame, the client
// and the card's item without further checks. Rights are not tested here, only in
// CanEditSelectedItem.
CViewSprintControlDisplayEntry* CViewSprintControl::GetCommandCard(bool refetch) {
    CViewSprintControlDisplayEntry* card = GetSelectedCard();
    CClientInterface* client = GetClientInterface();
    if (frame_ == nullptr || panel_ == nullptr || client == nullptr || card == nullptr ||
        card->GetItem() == nullptr) {
        return nullptr;
    }
    CClientDataItem* item = card->GetItem();
    // The refetch fills the card's own item in place, so the card keeps pointing at it. A nonzero
    // result cancels the command, because the handler gets null as if no card were selected.
    return !refetch || client->GetItem(item->ID, *item) == 0 ? card : nullptr;
}

// The item takes the new step only when the call returns 0 and also reports a step. A result of 0
// with new_step still -1 leaves StepID alone and moved false, so callers test moved, not just the
// result.
int32_t CViewSprintControl::SendTransition(CClientDataItem& item, int64_t transition,
                                           bool* moved) {
    int64_t new_step = -1;
    const int32_t result = GetClientInterface()->TransitionItem(item.ID, transition, &new_step);
    *moved = result == 0 && new_step != -1;
    if (*moved) {
        item.StepID = new_step;
    }
    return result;
}

// Shared ending of the item commands. Name and flags are brought in line with the item first,
// since the layout and repaint that follow show them. Null is accepted for a card that has been
// removed; the board and statistics are still refreshed.
void CViewSprintControl::FinishItemCommand(CViewSprintControlDisplayEntry* card) {
    if (card != nullptr && card->GetItem() != nullptr) {
        SetCardStepName(*card->GetItem());
        UpdateCardFlags(*card);
    }
    Relayout(true);
    Invalidate();
    RefreshStatistics();
}

void CViewSprintControl::OnEditItem() {
    // The double click comes here without passing through OnCommand, so the edit rule is tested
    // again before the item is fetched.
    CViewSprintControlDisplayEntry* card = CanEditSelectedItem() ? GetCommandCard(true) : nullptr;
    if (card == nullptr) {
        return;
    }
    CClientDataItem* item = card->GetItem();
    // Step and release names are set before the copy is taken, so the dialog's copy carries them.
    // A release the frame cannot find leaves the item's name as it was.
    SetCardStepName(*item);
    if (const CClientDataProductRelease* release = frame_->FindProductRelease(item->ProductReleaseID)) {
        SetReleaseName(*item, release->Version);
    }
    if (const CClientDataProductRelease* target =
            frame_->FindProductRelease(item->TargetProductReleaseID)) {
        SetTargetReleaseName(*item, target->Version);
    }
    // The dialog works on a copy, so cancelling leaves the card's item untouched.
    CClientDataItem copy;
    copy = *item;
    if (RunEditItemDialog(frame_, copy, true)) {
        *item = copy;
    }
    // Runs after a cancel too, because the refetch may already have changed the item the card
    // shows.
    FinishItemCommand(card);
}

void CViewSprintControl::OnTransitionItem() {
    CViewSprintControlDisplayEntry* card = GetCommandCard(false);
    if (card == nullptr) {
        return;
    }
    CClientDataItem* item = card->GetItem();
    // -1 stands for no transition chosen. The dialog can be accepted with it, and then nothing is
    // sent but the card is still refreshed.
    int64_t transition = -1;
    if (!RunSprintTransitionDialog(frame_, this, item->ID, item->StepID, &transition)) {
        return;
    }
    if (transition != -1 && frame_->IsLoggedIn()) {
        SetCursorShape(ui::CursorShape::Wait);
        bool moved = false;
        SendTransition(*item, transition, &moved);
        SetCursorShape(ui::CursorShape::Arrow);
        if (!moved) {
            ShowItemMessage(kStringTransitionFailed, item->ItemNumber);
        }
    }
    FinishItemCommand(card);
}

void CViewSprintControl::OnAssignUser() {
    CViewSprintControlDisplayEntry* card = GetCommandCard(true);
    if (card == nullptr) {
        return;
    }
    CClientDataItem* item = card->GetItem();
    // Kept for three uses: to see whether the assignee changed, to restore it when the update
    // fails, and to tell the notice who had the item before.
    const int64_t previous_user = item->AssignedUserID;
    int64_t user = previous_user;
    int64_t transition = -1;
    if (!RunSprintAssignUserDialog(frame_, this, item->ID, &user, &transition)) {
        return;
    }
    // The assignee chosen again, without a transition, changes nothing.
    if (user == previous_user && transition == -1) {
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    int32_t failure = 0;
    int32_t updated = 0;
    if (user != previous_user) {
        // The whole item is passed to the update, so the new assignee has to be in it before the
        // call; the failure branch below puts the old one back.
        item->AssignedUserID = user;
        updated = GetClientInterface()->UpdateItem(*item, true);
    }
    // A choice of transition alone skips the update and leaves updated at 0, so it takes the
    // success branch. A failed assignment never goes on to the transition.
    if (updated != 0) {
        item->AssignedUserID = previous_user;
        // Result 3 is the refusal for lack of rights: it gets its own text and is also reported to
        // the frame. Other nonzero results share the general failure text.
        failure = updated == 3 ? kStringAssignUserNoRights : kStringAssignUserFailed;
        if (updated == 3 && frame_ != nullptr) {
            frame_->OnRightsRefused();
        }
    } else {
        if (transition != -1) {
            bool moved = false;
            const int32_t result = SendTransition(*item, transition, &moved);
            if (!moved) {
                // The user is assigned, but the transition asked for with it
                // did not happen: say so rather than let the board look done.
                failure = result == 0 ? kStringAssignUserFailed : kStringTransitionFailed;
            }
        }
        // Sent whether or not the transition succeeded. After a transition alone, both user
        // arguments are the same.
        SendAssignmentNotice(*GetClientInterface(), item->ID, previous_user, item->AssignedUserID);
    }
    SetCursorShape(ui::CursorShape::Arrow);
    if (failure != 0) {
        ShowItemMessage(failure, item->ItemNumber);
    }
    FinishItemCommand(card);
}

void CViewSprintControl::OnRemoveItem() {
    CViewSprintControlDisplayEntry* card = GetCommandCard(true);
    if (card == nullptr) {
        return;
    }
    CClientDataItem* item = card->GetItem();
    const int64_t number = item->ItemNumber;
    // The second button, No, is the default, so pressing Enter by reflex does not remove the item.
    if (frame_->ShowMessageBox(this, ItemMessage(kStringSprintRemoveQuestion, number),
                               ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2) != ui::IDYES) {
        return;
    }
    // The edit check comes first, so a refused item never reaches the server call; both kinds of
    // failure show the same message.
    if (frame_->CanEditItem(item) && GetClientInterface()->RemoveItemFromSprint(item->ID)) {
        item->SprintDefID = -1;
        RemoveCard(card);
        RebuildDisplayList();
        // The card has left the board and must not be touched again; null makes FinishItemCommand
        // skip it and only refresh the board.
        card = nullptr;
    } else {
        ShowItemMessage(kStringSprintRemoveFailed, number);
    }
    FinishItemCommand(card);
}

void CViewSprintControl::SetViewMode(int32_t mode) {
    view_mode_ = mode;
    Relayout(true);
    Invalidate();
    if (panel_ != nullptr) {
        panel_->UpdateToolBarState();
    }
}

void CViewSprintControl::ShowContextMenu(ui::Point client_point) {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kViewSprintPopupPosition);
    ui::Point screen = client_point;
    ClientToScreen(screen);
    // The menu asks the board for its states; the menu's rule holds while
    // it is open.
    in_context_menu_ = true;
    const int32_t chosen = popup.Track(this, screen);
    in_context_menu_ = false;
    // Zero means the menu was closed without a choice. A choice is posted, not run here, so it
    // reaches OnCommand after this handler has returned and the menu flag is down again.
    if (chosen != 0) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
    Invalidate();
}

void CViewSprintControl::OnRButtonDown(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnRButtonDown(flags, point);
    ShowContextMenu(point);
}

void CViewSprintControl::OnLButtonDblClk(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnLButtonDblClk(flags, point);
    CViewSprintControlDisplayEntry* card = CardAt(point);
    if (card == nullptr) {
        return;
    }
    // OnEditItem works on the selected card, so the card under the pointer has to become the only
    // selection first.
    DeselectAll();
    card->selected = true;
    Invalidate();
    OnEditItem();
}

bool CViewSprintControl::OnCommand(int32_t id, int32_t code) {
    if (!IsItemCommand(id) && id != kCommandSprintPriorityView &&
        id != kCommandSprintCompletionView && id != kCommandSprintPublish) {
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
    // A key or a stale button never runs a command its rule refuses.
    if (!IsCommandEnabled(id, true)) {
        return true;
    }
    switch (id) {
    case kCommandSprintEditItem: OnEditItem(); break;
    case kCommandSprintTransitionItem: OnTransitionItem(); break;
    case kCommandSprintAssignUser: OnAssignUser(); break;
    case kCommandSprintRemoveItem: OnRemoveItem(); break;
    case kCommandSprintPriorityView: OnPriorityView(); break;
    case kCommandSprintCompletionView: OnCompletionView(); break;
    case kCommandSprintPublish: OnPublishToPDF(); break;
    default: break;
    }
    // A command can change the selection or empty the board, and the button states depend on both.
    if (panel_ != nullptr) {
        panel_->UpdateToolBarState();
    }
    return true;
}

bool CViewSprintControl::OnUpdateCommand(ui::CommandState& state) {
    if (!IsItemCommand(state.id) && state.id != kCommandSprintPriorityView &&
        state.id != kCommandSprintCompletionView && state.id != kCommandSprintPublish) {
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
    // On an empty board the same view command is therefore enabled in the open context menu and
    // disabled on the toolbar.
    state.Enable(IsCommandEnabled(state.id, in_context_menu_));
    return true;
}
