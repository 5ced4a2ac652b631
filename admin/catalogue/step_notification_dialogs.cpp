/*
 * Lists the notification rules of one workflow step and lets an administrator add, edit and delete
 * them. The managing dialog loads the users before the list, because rows, messages and the rule
 * dialog all look names up in that one map. Adding and editing hand the rule dialog a separate
 * rule object, and the listed record changes only after that dialog has stored the rule and ended
 * with OK. An edit first reads the stored rules again and merges the target, so a change made
 * elsewhere meanwhile is noticed. Code that resumes after a modal dialog tests the saved window
 * handle before it touches members.
 */
#include "admin/catalogue/step_notification_dialogs.h"

#include "admin/catalogue/select_user_dialog.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "admin_protocol/host_checks.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/work_area_placement.h"

namespace {

// These values go into the rule's NotificationType and from there to the server, so they cannot be
// renumbered here alone.
constexpr int32_t kNotifyByMessage = 0;
constexpr int32_t kNotifyByEmail = 1;
constexpr int32_t kStepRule = 0;
constexpr int32_t kNotificationListId = 1;
constexpr int32_t kNotificationMargin = 12;
// Yes and No with the stop icon, No as default.
constexpr uint32_t kNotificationQuestionFlags = ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2;

// Every field: CopyFrom leaves the item type and the schema entry out.
void CopyRule(CKorvaneDataNotificationDefinition& to,
              const CKorvaneDataNotificationDefinition& from) {
    to.CopyFrom(from);
    to.ItemTypeID = from.ItemTypeID;
    to.WorkflowSchemaDefID = from.WorkflowSchemaDefID;
}

}  // namespace

CStepNotificationsDisplay::CStepNotificationsDisplay(const StepNotificationScope& scope,
                                                     CUserMap& users)
    : CCatalogueDisplay<StepNotificationRows>(EAdminList::kNotifications),
      scope_(scope),
      users_(users) {
    SetMultipleSelection(false);
}

// The four ids of the scope narrow the request to the rules of a single step.
bool CStepNotificationsDisplay::ListRecords(CAdminInterface& server, CBrixList& list) {
    return server.GetNotifications(list, scope_.schema_id, scope_.workflow_id,
                                   scope_.item_type_id, scope_.step_id);
}

CBrixString CStepNotificationsDisplay::GetColumnText(
    const CKorvaneDataNotificationDefinition& rule, int32_t column) {
    switch (column) {
    case 0:
        if (rule.NotificationType == kNotifyByMessage) {
            return ui::Resources::String(IDS_NOTIFY_BY_MESSAGE);
        }
        return rule.NotificationType == kNotifyByEmail ? ui::Resources::String(IDS_NOTIFY_BY_EMAIL)
                                                       : CBrixString();
    case 1: {
        // A rule without a user (-1), or with one the map does not hold, shows an empty cell
        // instead of failing.
        const CAdminDataUser* user = rule.UserID != -1 ? users_.Find(rule.UserID) : nullptr;
        return user != nullptr ? user->UserName : CBrixString();
    }
    case 2:
        return rule.Email;
    default:
        return CBrixString();
    }
}

// The display is handed the dialog's own users_ map, which is still empty here; OnInitDialog fills
// it before the list is first refreshed.
CManageNotificationsDialog::CManageNotificationsDialog(CMainFrame* frame,
                                                       const StepNotificationScope& scope,
                                                       const CBrixString& step_name,
                                                       ui::Window* owner)
    : CAdminResizableDialog(IDD_MANAGE_NOTIFICATIONS, frame, owner),
      scope_(scope),
      step_name_(step_name),
      list_(scope_, users_) {}

bool CManageNotificationsDialog::OnInitDialog() {
    CAdminResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    const ui::Rect opened = GetWindowRect();
    // The minimum is taken before the stored place is applied further down. Taken later, a window
    // once saved large could not be made smaller again.
    SetMinTrackSize(opened.Width(), opened.Height());
    if (AddToolbar(IDS_NOTIFICATIONS_TOOLBAR, IDR_TOOLBAR_NOTIFICATIONS,
                   IDB_NOTIFICATIONS_TOOLBAR, IDB_NOTIFICATIONS_TOOLBAR_DISABLED,
                   IDB_NOTIFICATIONS_TOOLBAR_HOT, DockSide::Top, kCommandBarImageSize)) {
        for (int32_t command : {ID_ADD_NOTIFICATION, ID_EDIT_NOTIFICATION,
                                ID_DELETE_NOTIFICATION}) {
            SetToolbarButtonText(command);
        }
    }
    if (frame != nullptr) {
        COwnedRecords<CAdminDataUser> users;
        frame->GetAdminInterface().GetUsers(users.list(), false);
        // Taking each record out of the list before users_ gets its pointer leaves the list
        // without it when users goes out of scope.
        for (void* v = users.list().RemoveHead(); v != nullptr; v = users.list().RemoveHead()) {
            auto* user = static_cast<CAdminDataUser*>(v);
            users_.Insert(user->UserID, user);
        }
    }
    list_.SetMainFrame(frame);
    list_.SetListOwner(this);
    // The rectangle is only a start value; LayoutChildren gives the list its real place below.
    if (list_.CreateDefault(this, ui::Rect{0, 0, 100, 100})) {
        list_.SetDlgCtrlID(kNotificationListId);
        list_.RefreshList();
    }
    CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // A stored place counts only with a positive width and height. Otherwise the window stays
    // where the base class opened it.
    if (options != nullptr &&
        options->GetWindowPosition(kAdminOptionStepNotificationsDialogPosition, &left, &top,
                                   &width, &height) &&
        width > 0 && height > 0) {
        ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
    }
    LayoutChildren();
    if (!step_name_.IsEmpty()) {
        SetWindowText(FormatMessageById(IDS_MANAGE_NOTIFICATIONS_FOR, step_name_));
    }
    if (GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
    Invalidate();
    // The keyboard starts in the list, where Insert adds and Delete deletes.
    if (list_.IsWindow()) {
        list_.SetFocus();
        // As with WM_INITDIALOG, false says that the focus has been set here, so the default
        // control does not take it.
        return false;
    }
    return true;
}

// The list below the command bar, down to a margin.
bool CManageNotificationsDialog::LayoutChildren() {
    if (!list_.IsWindow()) {
        return false;
    }
    // With a layout area ending at 400, the list ends at 388.
    ui::Rect area = GetLayoutRect();
    area.bottom -= kNotificationMargin;
    list_.MoveWindow(area);
    return true;
}

bool CManageNotificationsDialog::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case ID_ADD_NOTIFICATION:
        OnAdd();
        break;
    case ID_EDIT_NOTIFICATION:
        OnEdit();
        break;
    case ID_DELETE_NOTIFICATION:
        OnDelete();
        break;
    default:
        return CAdminResizableDialog::OnCommand(id, code);
    }
    // The commands above run modal dialogs, during which this window may go away, so the toolbar
    // is updated only if it still exists.
    if (IsWindow() && GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
    return true;
}

// Adding needs only the main frame, while editing and deleting also need a selected row, for which
// an id of -1 means none.
bool CManageNotificationsDialog::OnUpdateCommand(ui::CommandState& state) {
    if (state.id == ID_ADD_NOTIFICATION) {
        state.Enable(GetMainFrame() != nullptr);
        return true;
    }
    if (state.id == ID_EDIT_NOTIFICATION || state.id == ID_DELETE_NOTIFICATION) {
        state.Enable(GetMainFrame() != nullptr && list_.GetFirstSelectedRecordId() != -1);
        return true;
    }
    return CAdminResizableDialog::OnUpdateCommand(state);
}

void CManageNotificationsDialog::OnListSelectionChanged() {
    if (GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
}

void CManageNotificationsDialog::OnAdd() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    // The dialog fills scratch and, once the server has accepted the rule, sets its ID. A
    // cancelled dialog therefore leaves nothing to undo in the list.
    CKorvaneDataNotificationDefinition scratch;
    CAddNotificationDialog dialog(frame, IDS_ADD_NOTIFICATION, true, &scratch, this, nullptr, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    auto* rule = new CKorvaneDataNotificationDefinition;
    CopyRule(*rule, scratch);
    // The id is read before the record is handed to the list, so the row can be selected later
    // without using the pointer again.
    const int64_t id = rule->ID;
    list_.AddOrReplaceRecord(id, rule);
    list_.AutoSizeColumns();
    list_.ResetSort();
    list_.SelectRecordRow(id);
}

void CManageNotificationsDialog::OnEdit() {
    CMainFrame* frame = GetMainFrame();
    CKorvaneDataNotificationDefinition* rule = list_.GetFirstSelectedRecord();
    if (frame == nullptr || rule == nullptr) {
        return;
    }
    const int64_t id = rule->ID;
    // The dialog writes into its rule even when the server then refuses it. Working on a copy
    // keeps the listed record as it was until OK.
    CKorvaneDataNotificationDefinition copy;
    CopyRule(copy, *rule);
    const ui::WindowHandle self = GetHandle();
    CAddNotificationDialog dialog(frame, IDS_EDIT_NOTIFICATION, false, &copy, this,
                                  copy.UserID != -1 ? users_.Find(copy.UserID) : nullptr, this);
    // The record is looked up again by id, because the pointer from before the modal dialog may no
    // longer be valid. The window test must come first, since the lookup uses list_.
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self) ||
        (rule = list_.FindRecord(id)) == nullptr) {
        return;
    }
    CopyRule(*rule, copy);
    list_.UpdateRow(*rule);
    list_.AutoSizeColumns();
    list_.ResetSort();
    list_.DeselectAll();
    list_.RelayoutRows();
}

// Names the rule in the delete messages by the user's full name, where the list column shows the
// user name. A way that is neither message nor e-mail gives an empty text.
CBrixString CManageNotificationsDialog::TargetText(const CKorvaneDataNotificationDefinition& rule) {
    if (rule.NotificationType == kNotifyByMessage) {
        const CAdminDataUser* user = rule.UserID != -1 ? users_.Find(rule.UserID) : nullptr;
        return user != nullptr ? user->FullName : CBrixString();
    }
    return rule.NotificationType == kNotifyByEmail ? rule.Email : CBrixString();
}

void CManageNotificationsDialog::OnDelete() {
    CMainFrame* frame = GetMainFrame();
    const CKorvaneDataNotificationDefinition* rule = list_.GetFirstSelectedRecord();
    if (frame == nullptr || rule == nullptr) {
        return;
    }
    // Id and text are copied before the question is shown, so nothing below depends on the record
    // still being in the list.
    const int64_t id = rule->ID;
    const CBrixString target = TargetText(*rule);
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_NOTIFICATION, target),
                              kNotificationQuestionFlags) != ui::IDYES ||
        !IsWindowAlive(self)) {
        return;
    }
    const int32_t result = frame->GetAdminInterface().DeleteNotification(id);
    if (!IsWindowAlive(self)) {
        return;
    }
    // Every failure is told: the rule stays.
    if (result != 0 || !list_.RemoveRecord(id)) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_NOTIFICATION_ERROR, target),
                              ui::MB_ICONERROR);
    }
}

// Takes client coordinates and converts them itself, so callers must not pass screen coordinates.
void CManageNotificationsDialog::ShowContextMenu(ui::Point client_point) {
    CMainFrame* frame = GetMainFrame();
    ui::Menu menu;
    if (frame == nullptr || !menu.LoadMenu(IDR_LIST_PANEL_POPUPS)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kPopupManageNotificationDefinitions);
    ui::Point screen = client_point;
    ClientToScreen(screen);
    const int32_t command = frame->TrackPopupMenu(popup, screen.x, screen.y, this);
    // 0 means the menu was closed without a choice. A chosen command is posted, so the dialog it
    // may open runs after the mouse handler has returned, through OnCommand like a toolbar click.
    if (command != 0 && IsWindow()) {
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(command, 0), 0);
    }
}

void CManageNotificationsDialog::OnRButtonDown(uint32_t flags, ui::Point point) {
    CAdminResizableDialog::OnRButtonDown(flags, point);
    ShowContextMenu(point);
    if (IsWindow()) {
        Invalidate();
    }
}

void CManageNotificationsDialog::OnListRowRightClicked() {
    // The list's notification brings no point, so the cursor position is used, turned into the
    // client coordinates ShowContextMenu expects.
    ui::Point point = ui::GetCursorPos();
    ScreenToClient(point);
    ShowContextMenu(point);
}

void CManageNotificationsDialog::StorePosition() {
    CMainFrame* frame = GetMainFrame();
    if (CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions()
                                                          : nullptr) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(kAdminOptionStepNotificationsDialogPosition, place.left,
                                   place.top, place.Width(), place.Height());
    }
}

// The close box and Escape both end the dialog here.
void CManageNotificationsDialog::OnCancel() {
    // The position is read first, while the window still exists.
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnCancel();
}

void CManageNotificationsDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicManageNotifications);
    }
}

// The rule belongs to the caller and receives the result, so it must outlive the dialog. The user
// may be null; otherwise it points to a record that must stay alive while the dialog is open.
CAddNotificationDialog::CAddNotificationDialog(CMainFrame* frame, int32_t caption_id,
                                               bool add_mode,
                                               CKorvaneDataNotificationDefinition* rule,
                                               CManageNotificationsDialog* manager,
                                               const CAdminDataUser* user, ui::Window* owner)
    : CAdminNonResizableDialog(IDD_ADD_NOTIFICATION, frame, owner),
      caption_id_(caption_id),
      add_mode_(add_mode),
      rule_(rule),
      manager_(manager),
      user_(user) {
    BindControl(IDC_NOTIFY_BY_MESSAGE, &by_message_);
    BindControl(IDC_NOTIFY_BY_EMAIL, &by_email_);
    BindControl(IDC_NOTIFY_USER_NAME, &user_name_);
    BindControl(IDC_NOTIFY_CHOOSE_USER, &choose_user_);
    BindControl(IDC_NOTIFY_EMAIL_ADDRESS, &address_);
    BindControl(ui::IDOK, &ok_);
}

bool CAddNotificationDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    SetWindowText(ui::Resources::String(caption_id_));
    // A new rule starts as a message to a user; only an edited e-mail rule opens with the address
    // way chosen.
    const bool by_email = !add_mode_ && rule_ != nullptr && rule_->NotificationType == kNotifyByEmail;
    by_message_.SetCheck(by_email ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    by_email_.SetCheck(by_email ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    if (by_email) {
        address_.SetWindowText(rule_->Email);
    }
    // This must precede UpdateControls, which in edit mode compares the fields with loaded_target_
    // to decide about OK.
    if (!add_mode_ && rule_ != nullptr) {
        loaded_target_ = TargetOf(*rule_);
    }
    user_name_.SetWindowText(user_ != nullptr ? user_->UserName : CBrixString());
    UpdateControls();
    // Set last, because filling the address field above can itself raise EN_CHANGE, and the
    // controls would then be judged half filled.
    initialised_ = true;
    return true;
}

// Only the fields of the chosen way are enabled. OK needs a user, or an address that is more than
// blanks, and in edit mode also a target other than the loaded one: switching to e-mail and back
// to the same user disables it again.
void CAddNotificationDialog::UpdateControls() {
    const bool by_message = ByMessage();
    user_name_.EnableWindow(by_message);
    choose_user_.EnableWindow(by_message);
    address_.EnableWindow(!by_message);
    const bool complete =
        by_message ? user_ != nullptr : !TrimmedText(address_.GetWindowText()).IsEmpty();
    ok_.EnableWindow(complete && (add_mode_ || ChosenTarget() != loaded_target_));
}

// The field of the way not chosen is made neutral, so leftovers in it do not count as a change.
// With user 5 picked and the e-mail way checked, the result is way 1, user -1 and the trimmed
// address.
CAddNotificationDialog::Target CAddNotificationDialog::ChosenTarget() const {
    if (ByMessage()) {
        return {kNotifyByMessage, user_ != nullptr ? user_->UserID : -1, CBrixString()};
    }
    return {kNotifyByEmail, -1, TrimmedText(address_.GetWindowText())};
}

// The user is taken from the manager's map, and an id it does not hold clears the choice. Every
// change of user_ here ends in UpdateControls, so OK follows it.
void CAddNotificationDialog::ChooseUser(int64_t user_id) {
    user_ = manager_ != nullptr ? manager_->GetUsers().Find(user_id) : nullptr;
    user_name_.SetWindowText(user_ != nullptr ? user_->UserName : CBrixString());
    UpdateControls();
}

bool CAddNotificationDialog::OnCommand(int32_t id, int32_t code) {
    if ((id == IDC_NOTIFY_BY_MESSAGE || id == IDC_NOTIFY_BY_EMAIL) && code == ui::BN_CLICKED) {
        // Both buttons are set explicitly, so exactly one way is checked after each click.
        by_message_.SetCheck(id == IDC_NOTIFY_BY_MESSAGE ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        by_email_.SetCheck(id == IDC_NOTIFY_BY_EMAIL ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        UpdateControls();
        return true;
    }
    if (id == IDC_NOTIFY_EMAIL_ADDRESS && code == ui::EN_CHANGE) {
        if (initialised_) {
            UpdateControls();
        }
        return true;
    }
    if (id == IDC_NOTIFY_CHOOSE_USER && code == ui::BN_CLICKED) {
        if (manager_ != nullptr && GetMainFrame() != nullptr) {
            const ui::WindowHandle self = GetHandle();
            // The present user's id is passed along, or -1 when none has been chosen.
            CSelectUserDialog picker(GetMainFrame(), user_ != nullptr ? user_->UserID : -1, this);
            if (picker.DoModal() == ui::IDOK && IsWindowAlive(self)) {
                ChooseUser(picker.GetUserId());
            }
        }
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

// Both rule_ and manager_ must be set, which OnOK checks first. The ID is left alone: an edited
// rule needs it to be found on the server, and a new one gets it after the call.
void CAddNotificationDialog::FillRule(const CBrixString& address) {
    const StepNotificationScope& scope = manager_->GetScope();
    rule_->WorkflowSchemaID = scope.schema_id;
    rule_->WorkflowSchemaDefID = scope.schema_entry_id;
    rule_->WorkflowID = scope.workflow_id;
    rule_->ItemTypeID = scope.item_type_id;
    rule_->StepID = scope.step_id;
    rule_->ItemID = -1;
    rule_->NotificationSource = kStepRule;
    if (ByMessage()) {
        rule_->NotificationType = kNotifyByMessage;
        rule_->UserID = user_ != nullptr ? user_->UserID : -1;
        // The other way's field is cleared, so a rule switched from e-mail to a user does not
        // carry its old address along.
        rule_->Email.Empty();
    } else {
        rule_->NotificationType = kNotifyByEmail;
        rule_->UserID = -1;
        // Only a valid address is kept: the rule is then refused as invalid.
        rule_->Email = IsValidEmailAddress(address) ? address : CBrixString();
    }
}

void CAddNotificationDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const CBrixString address = TrimmedText(address_.GetWindowText());
    // An edit that changes nothing sends nothing.
    if (!add_mode_ && ChosenTarget() == loaded_target_) {
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    // This value has no case of its own below, so without a rule or manager the general error is
    // shown. Otherwise 0 is success, 1 a refusal, 2 an invalid rule, and kStayOpen means the
    // dialog remains without a further message here.
    int32_t result = 3;
    if (rule_ != nullptr && manager_ != nullptr) {
        CAdminInterface& server = frame->GetAdminInterface();
        frame->SetStatusTextById(add_mode_ ? IDS_ADDING_NOTIFICATION : IDS_UPDATING_NOTIFICATION);
        FillRule(address);
        if (add_mode_) {
            int64_t id = -1;
            // A new rule that is not valid gets 2 without any call to the server.
            result = rule_->IsValid() ? server.AddNotification(*rule_, &id) : 2;
            if (result == 0) {
                // OnAdd reads the new id from the rule after the dialog has ended, to key and
                // select the row.
                rule_->ID = id;
            }
        } else {
            result = UpdateMerged();
        }
        frame->ClearStatusText();
    }
    SetCursorShape(ui::CursorShape::Arrow);
    switch (result) {
    case kStayOpen:
        by_message_.SetFocus();
        return;
    case 0:
        EndDialog(ui::IDOK);
        return;
    case 1:
        if (!ByMessage()) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_NOTIFICATION_EXISTS, address),
                                  ui::MB_ICONERROR);
        } else if (user_ != nullptr) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_NOTIFICATION_EXISTS, user_->FullName),
                                  ui::MB_ICONERROR);
        }
        return;
    case 2:
        // A well-formed address is refused only for its domain: that is
        // what the user can check.
        frame->ShowMessageBox(this,
                              IsWellFormedEmailAddress(address)
                                  ? FormatMessageById(IDS_EMAIL_DOMAIN_NOT_FOUND,
                                                      GetEmailDomain(address), address)
                                  : ui::Resources::String(IDS_EMAIL_NOT_VALID),
                              ui::MB_ICONERROR);
        address_.SetFocus();
        return;
    default:
        frame->ShowMessageBox(this, ui::Resources::String(IDS_NOTIFICATION_ERROR),
                              ui::MB_ICONERROR);
        by_message_.SetFocus();
        return;
    }
}

CAddNotificationDialog::Target CAddNotificationDialog::TargetOf(
    const CKorvaneDataNotificationDefinition& rule) {
    // A way's other field says nothing, whatever it holds.
    if (rule.NotificationType == kNotifyByEmail) {
        return {kNotifyByEmail, -1, rule.Email};
    }
    // The way is passed on as stored, not forced to message. A rule of way 2 for user 5 opens with
    // the message button checked, yet differs from the chosen way 0 and user 5, so OK is enabled
    // at once.
    return {rule.NotificationType, rule.UserID, CBrixString()};
}

// Sends an edited rule after comparing three targets: the one loaded, the one stored now and the
// one chosen. It relies on FillRule having run, since both the request and the choice are read
// from rule_. The result is 0 when stored, 1 when the server refuses, and kStayOpen when nothing
// was sent.
int32_t CAddNotificationDialog::UpdateMerged() {
    CMainFrame* frame = GetMainFrame();
    CAdminInterface& server = frame->GetAdminInterface();
    const ui::WindowHandle self = GetHandle();
    // The rule is sent whole: whom another administrator made it notify
    // since this dialog opened is not overwritten unseen.
    COwnedRecords<CKorvaneDataNotificationDefinition> rules;
    server.GetNotifications(rules.list(), rule_->WorkflowSchemaID, rule_->WorkflowID,
                            rule_->ItemTypeID, rule_->StepID);
    if (!IsWindowAlive(self)) {
        return kStayOpen;
    }
    // This points into rules, which therefore has to live until the last use of stored below.
    const CKorvaneDataNotificationDefinition* stored = nullptr;
    rules.ForEach([&](CKorvaneDataNotificationDefinition& each) {
        if (each.ID == rule_->ID) {
            stored = &each;
        }
    });
    // The messages name the target the rule had when loaded, which is how the user knew it, not
    // the one just chosen.
    const CBrixString name = TargetText(loaded_target_);
    if (stored == nullptr) {
        SetCursorShape(ui::CursorShape::Arrow);
        frame->ReportRecordDeletedElsewhere(this, name);
        return kStayOpen;
    }
    Target target = TargetOf(*rule_);
    CStoredRecordMerge merge;
    // Way, user and address are merged as one field, so a result never mixes one administrator's
    // way with another's address. If user 5 was loaded and is still stored, a choice of user 7
    // goes through; if user 9 is stored by now, the two changes conflict.
    merge.Field(loaded_target_, TargetOf(*stored), &target);
    if (merge.HasConflict()) {
        const Target theirs = TargetOf(*stored);
        // OnOK has set the wait cursor, which must not stay while the question is open.
        SetCursorShape(ui::CursorShape::Arrow);
        if (frame->AskToLoadStoredRecord(this, name) && IsWindowAlive(self)) {
            // The stored target becomes the new base for comparison before the fields are set.
            // ChooseUser then updates the controls, finds no difference and disables OK until
            // something is changed. Declining keeps the fields and the old base, so the same
            // conflict is met at the next OK.
            loaded_target_ = theirs;
            const bool by_email = std::get<0>(theirs) == kNotifyByEmail;
            by_message_.SetCheck(by_email ? ui::BST_UNCHECKED : ui::BST_CHECKED);
            by_email_.SetCheck(by_email ? ui::BST_CHECKED : ui::BST_UNCHECKED);
            address_.SetWindowText(by_email ? std::get<2>(theirs) : CBrixString());
            ChooseUser(std::get<1>(theirs));
        }
        return kStayOpen;
    }
    // The merged target is written back to the caller's rule, so OnEdit shows in the list what was
    // sent.
    rule_->NotificationType = std::get<0>(target);
    rule_->UserID = std::get<1>(target);
    rule_->Email = std::get<2>(target);
    // The server answers only yes or no here; a no becomes 1, which OnOK reports with
    // IDS_NOTIFICATION_EXISTS.
    return server.UpdateNotification(*rule_) ? 0 : 1;
}

CBrixString CAddNotificationDialog::TargetText(const Target& target) const {
    if (std::get<0>(target) == kNotifyByEmail) {
        return std::get<2>(target);
    }
    // Without a manager, or with a user its map does not hold, the name is empty.
    const CAdminDataUser* user =
        manager_ != nullptr ? manager_->GetUsers().Find(std::get<1>(target)) : nullptr;
    return user != nullptr ? user->FullName : CBrixString();
}

void CAddNotificationDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(add_mode_ ? kHelpTopicAddNotification : kHelpTopicEditNotification);
    }
}
