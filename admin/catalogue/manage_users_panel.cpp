/*
 * Shows the user accounts below a header with four figures and carries out the commands on them.
 * LoadRecords reads the users only once the account-edit lock is acquired; CountSummary then
 * derives the stored figures from the records, and the header fetches them through GetSummary when
 * it paints. The commands for several users copy the ids first, send one request per user and stop
 * at the first failure, keeping what was done before it. Server calls, dialogs and message boxes
 * can outlast the panel, so the window handle is checked after them before a member is used.
 */
#include "admin/catalogue/manage_users_panel.h"

#include <algorithm>
#include <memory>

#include "admin/catalogue/add_user_dialog.h"
#include "admin/catalogue/list_row_text.h"
#include "admin/catalogue/select_group_dialog.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/delete_question.h"
#include "foundation/time/date_text.h"
#include "platform/ui/font.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// Yes and No with the question icon, No as default.
constexpr uint32_t kQuestionFlags = ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2;
// How far the header reaches beyond the content on the left and on the right.
constexpr int32_t kHeaderInset = 12;
// The figures' places inside the header's group.
constexpr int32_t kTextInset = 10;
// Between the widest label of a column and its values.
constexpr int32_t kValueGap = 12;
// Between the widest value of the left column and the labels of the right one.
constexpr int32_t kColumnGap = 40;

}  // namespace

// Works in two passes, because the right column can be placed only when the widest texts of the
// left one are known: the first loop measures, the second draws.
void CUserSummaryHeader::OnDrawLabels(ui::DC& dc) {
    const CViewHeaderPanelGroup* group = FindGroup(IDS_USER_INFORMATION);
    if (group == nullptr || !group->IsShown()) {
        return;
    }
    const auto summary = panel_->GetSummary();
    // Selected before the measuring, so that the extents are those of the font the text is drawn
    // in.
    dc.SelectFont(GetFont().IsNull() ? ui::GetDialogFont() : GetFont());
    // Two columns of label and value pairs, each as wide as its widest
    // text, in two rows spread over the group above its caption band.
    int32_t label_width[2] = {0, 0};
    int32_t value_width[2] = {0, 0};
    int32_t line = 0;
    // i % 2 is the column and i / 2 the row: entries 0 and 2 stand on the left, 1 and 3 on the
    // right.
    for (size_t i = 0; i < summary.size(); ++i) {
        const ui::Size label = dc.GetTextExtent(ui::Resources::String(summary[i].first));
        const ui::Size value = dc.GetTextExtent(summary[i].second);
        label_width[i % 2] = std::max(label_width[i % 2], label.cx);
        value_width[i % 2] = std::max(value_width[i % 2], value.cx);
        line = std::max({line, label.cy, value.cy});
    }
    const ui::Rect box = group->GetRect();
    const int32_t room = box.Height() - CViewHeaderPanelGroup::kCaptionBandHeight;
    // Two lines leave three equal gaps: above, between and below. With a room of 80 and lines of
    // 16 the gap is (80 - 32) / 3 = 16, so the rows start 16 and 48 below the top. In a group too
    // low for that, the minimum of 1 keeps the rows from overlapping.
    const int32_t gap = std::max((room - 2 * line) / 3, 1);
    // With a widest label of 80 and a widest value of 50 on the left, the right column starts at
    // 10 + 80 + 12 + 50 + 40 = 192 from the group's left edge.
    const int32_t label_x[2] = {
        box.left + kTextInset,
        box.left + kTextInset + label_width[0] + kValueGap + value_width[0] + kColumnGap};
    const ui::COLORREF colour = ui::GetSysColor(ui::COLOR_WINDOWTEXT);
    for (size_t i = 0; i < summary.size(); ++i) {
        const int32_t y = box.top + gap + static_cast<int32_t>(i / 2) * (line + gap);
        const int32_t x = label_x[i % 2];
        DrawStringIdLabel(dc, summary[i].first, y, x, colour);
        DrawLabel(dc, summary[i].second, y, x + label_width[i % 2] + kValueGap, colour);
    }
}

CManageUsersPanel::CManageUsersPanel(CMainFrame* frame)
    : CAdminListPanel(EAdminList::kUsers, frame) {
    list_.SetGroups(&groups_);
    // Lets a refresh of the list recount the figures; handlers that change records in place call
    // CountSummary themselves.
    list_.SetOnRefreshed([this] { CountSummary(); });
}

CManageUsersPanel::~CManageUsersPanel() = default;

bool CManageUsersPanel::Create(ui::Window* parent, int32_t id) {
    if (!CAdminListPanel::Create(parent, id)) {
        return false;
    }
    // A header that cannot be created does not fail the panel: layout and counting test for its
    // window and do without it.
    if (header_.CreatePanel(this, CViewHeaderPanel::kDefaultId)) {
        header_.AddGroup(IDS_USER_INFORMATION);
    }
    // The header exists only from here on, so the list is now moved down to make room for it.
    LayoutChildren();
    return true;
}

void CManageUsersPanel::LoadRecords() {
    // Without the lock no users are read and the list stays as it is.
    if (lock_.Acquire(GetMainFrame(), this)) {
        list_.RefreshList();
    }
}

void CManageUsersPanel::ReleaseRecords() {
    lock_.Release(GetMainFrame());
    // The users go before the groups, because the list holds the address of groups_.
    list_.DeleteAllRecords();
    groups_.RemoveAll();
}

void CManageUsersPanel::LayoutChildren() {
    // Also covers a call that comes while the panel or its list has no window yet.
    if (!IsWindow() || !list_.IsWindow()) {
        return;
    }
    RepositionControlBars();
    const ui::Rect content = GetContentRect();
    ui::Rect list = content;
    if (header_.IsWindow()) {
        // A content from 0 to 600 gives a header from -12 to 612, while the group inside it gets
        // the content's own width of 600.
        header_.MoveWindow(ui::Rect{content.left - kHeaderInset, content.top,
                                    content.right + kHeaderInset, content.top + kHeaderHeight});
        if (CViewHeaderPanelGroup* group = header_.FindGroup(IDS_USER_INFORMATION)) {
            group->SetWidth(content.Width());
        }
        header_.LayoutGroups();
        list.top = content.top + kHeaderHeight;
    }
    list_.MoveWindow(list);
}

void CManageUsersPanel::CountSummary() {
    // Both figures are built anew from all records, so the method can be called any number of
    // times.
    logged_in_ = 0;
    latest_login_ = 0;
    list_.GetRecords().ForEach([this](CAdminDataUser& user) {
        // The time of a user who never logged in does not count: with 500 after three log-ins and
        // 900 with a LoginCount of 0, the latest is 500. If nobody logged in it stays 0, which
        // GetSummary shows as never.
        if (user.LoginCount > 0 && user.LastLoginTimestamp > latest_login_) {
            latest_login_ = user.LastLoginTimestamp;
        }
        if (user.LoggedIn) {
            ++logged_in_;
        }
    });
    if (header_.IsWindow()) {
        header_.Invalidate();
    }
}

// The number of rows is read at the moment of the call, but logged_in_ dates from the last
// CountSummary. Whoever adds, removes or logs out users must therefore count again, or the
// difference below is wrong.
std::vector<std::pair<int32_t, CBrixString>> CManageUsersPanel::GetSummary() const {
    const int32_t rows = const_cast<CManageUsersDisplay&>(list_).GetDisplayCount();
    const CBrixString last = latest_login_ > 0 ? FormatDateText(latest_login_, true, true)
                                               : ui::Resources::String(IDS_NEVER_LOGGED_IN);
    // The order decides the place in the header: active and logged-in users on the left, last
    // log-in and logged-out users on the right. Ten rows with three logged in give seven logged
    // out.
    return {{IDS_ACTIVE_USERS, RowCountText(rows)},
            {IDS_LAST_LOG_IN, last},
            {IDS_LOGGED_IN_USERS, RowCountText(logged_in_)},
            {IDS_LOGGED_OUT_USERS, RowCountText(rows - logged_in_)}};
}

void CManageUsersPanel::OnAddUser() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !lock_.MayChangeAccounts(frame, this)) {
        return;
    }
    list_.DeselectAll();
    const ui::WindowHandle self = GetHandle();
    CAddUserDialog dialog(frame, nullptr, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    // Only the id and the two names come from the dialog; the other fields keep the defaults of a
    // new CAdminDataUser.
    auto user = std::make_unique<CAdminDataUser>();
    user->UserID = dialog.GetNewId();
    user->UserName = dialog.GetUserName();
    user->FullName = dialog.GetFullName();
    // Read before release() empties the pointer; the list owns the user from then on.
    const int64_t id = user->UserID;
    list_.AddOrReplaceRecord(id, user.release());
    list_.RelayoutRows();
    list_.AutoSizeColumns();
    list_.RebuildDisplayList();
    // Selected only after the display list is rebuilt, since the new user's row may move in it.
    list_.SelectRecordRow(id);
    CountSummary();
    Invalidate();
}

void CManageUsersPanel::OnEditUser() {
    CMainFrame* frame = GetMainFrame();
    CAdminDataUser* user = list_.GetFirstSelectedRecord();
    if (frame == nullptr || user == nullptr) {
        return;
    }
    const int64_t id = user->UserID;
    // The record is looked up again after the lock check, and once more after the dialog, because
    // a pointer from before either of them may be stale.
    if (!lock_.MayChangeAccounts(frame, this) || (user = list_.FindRecord(id)) == nullptr) {
        return;
    }

    const ui::WindowHandle self = GetHandle();
    CAddUserDialog dialog(frame, user, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self) ||
        (user = list_.FindRecord(id)) == nullptr) {
        return;
    }
    list_.UpdateRow(*user);
    list_.AutoSizeColumns();
    list_.RebuildDisplayList();
    list_.RelayoutRows();
    Invalidate();
}

void CManageUsersPanel::OnSelectGroup() {
    CMainFrame* frame = GetMainFrame();
    const std::vector<CAdminDataUser*> selected = list_.GetSelectedRecords();
    if (frame == nullptr || selected.empty()) {
        return;
    }
    // Ids and names are copied because the records may be replaced during the dialog and the
    // server calls; the pointers in selected are not used after the first group is read.
    std::vector<std::pair<int64_t, CBrixString>> users;
    for (const CAdminDataUser* user : selected) {
        users.emplace_back(user->UserID, user->UserName);
    }
    const int64_t first_group = selected.front()->GroupID;
    if (!lock_.MayChangeAccounts(frame, this)) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    CSelectGroupDialog dialog(frame, first_group, this);
    if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
        return;
    }
    // -1 stands for no group and takes the users out of theirs.
    const int64_t group_id = dialog.WasCleared() ? -1 : dialog.GetGroupId();
    int32_t changed = 0;
    // If the third of five users fails, the first two keep the new group, changed is 2 and the
    // last two are not sent.
    for (const auto& [id, name] : users) {
        const bool stored = frame->SetUserGroup(id, group_id);
        if (!IsWindowAlive(self)) {
            return;
        }
        if (!stored) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_SET_USER_GROUP_ERROR, name),
                                  ui::MB_ICONERROR);
            if (!IsWindowAlive(self)) {
                return;
            }
            break;
        }
        ++changed;
    }
    // Read again after a failure too, so that the rows show the groups the server really holds.
    list_.RefreshListWithWaitCursor();
    if (!IsWindowAlive(self)) {
        return;
    }
    // Looked up only now, since the refresh may have replaced the records.
    const CAdminDataUser* logged_in = nullptr;
    for (const auto& [id, name] : users) {
        const CAdminDataUser* user = list_.FindRecord(id);
        if (logged_in == nullptr && user != nullptr && user->LoggedIn) {
            logged_in = user;
        }
    }
    // Nothing is said when no user was changed. The wording follows the number of users chosen,
    // not of those logged in: one is named, several get the general text.
    if (changed > 0 && logged_in != nullptr) {
        const CBrixString text = users.size() == 1
                                     ? FormatMessageById(IDS_USER_GROUP_LATER, logged_in->UserName)
                                     : ui::Resources::String(IDS_USERS_GROUP_LATER);
        frame->ShowMessageBox(this, text, ui::MB_ICONINFORMATION);
        if (!IsWindowAlive(self)) {
            return;
        }
    }
    // There is a first user, because an empty selection returned at the top.
    list_.SelectRecordRow(users.front().first);
    Invalidate();
}

void CManageUsersPanel::OnForceLogOut() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || list_.GetSelectedRecords().empty()) {
        return;
    }
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(this, ui::Resources::String(IDS_FORCE_LOG_OUT_QUESTION),
                              kQuestionFlags) != ui::IDYES ||
        !IsWindowAlive(self)) {
        return;
    }
    // The selection is read after the question, as it may have changed meanwhile. Users already
    // logged out are passed over, so the server gets no request for them.
    std::vector<int64_t> ids;
    for (const CAdminDataUser* user : list_.GetSelectedRecords()) {
        if (user->LoggedIn) {
            ids.push_back(user->UserID);
        }
    }
    for (const int64_t id : ids) {
        const bool done = frame->ForceLogOut(id);
        if (!IsWindowAlive(self)) {
            return;
        }
        CAdminDataUser* user = list_.FindRecord(id);
        // A user who left the list during the call has no row to update; the loop goes on with the
        // next.
        if (user == nullptr) {
            continue;
        }
        if (!done) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_FORCE_LOG_OUT_ERROR, user->UserName),
                                  ui::MB_ICONERROR);
            if (!IsWindowAlive(self)) {
                return;
            }
            break;
        }
        // The record is changed here without reading the list again, hence the recount after the
        // loop, which also runs when a later user failed.
        user->LoggedIn = false;
        list_.UpdateRow(*user);
    }
    CountSummary();
    list_.RelayoutRows();
    Invalidate();
}

void CManageUsersPanel::OnDeleteUser() {
    CMainFrame* frame = GetMainFrame();
    std::vector<std::pair<int64_t, CBrixString>> users;
    // Copied before the lock check and the question, so that the users deleted are those the
    // question was about, whatever is selected by then.
    for (const CAdminDataUser* user : list_.GetSelectedRecords()) {
        users.emplace_back(user->UserID, user->UserName);
    }
    if (frame == nullptr || users.empty() || !lock_.MayChangeAccounts(frame, this)) {
        return;
    }
    const CBrixString question = DeleteQuestion(IDS_DELETE_USER_QUESTION, users.front().second,
                                                IDS_DELETE_USERS_QUESTION, users.size());
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(this, question, kQuestionFlags) != ui::IDYES ||
        !IsWindowAlive(self)) {
        return;
    }
    int32_t deleted = 0;
    for (const auto& [id, name] : users) {
        const bool done = frame->DeleteUser(id);
        if (!IsWindowAlive(self)) {
            return;
        }
        // The server comes first: if it refuses, || skips Remove and the user stays in the list.
        if (!done || !list_.GetRecords().Remove(id)) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_DELETE_USER_ERROR, name),
                                  ui::MB_ICONERROR);
            if (!IsWindowAlive(self)) {
                return;
            }
            break;
        }
        ++deleted;
    }
    // The rows are refilled once for all removed records. If the second of three users fails,
    // deleted is 1: the first row goes, the other two stay.
    if (deleted > 0) {
        list_.FillList();
        CountSummary();
    }
    Invalidate();
}

// True means that the command is one of this panel's, even if its handler gave up early.
bool CManageUsersPanel::RunCommand(int32_t command) {
    switch (command) {
        case ID_ADD_USER:
            OnAddUser();
            return true;
        case ID_EDIT_USER:
            OnEditUser();
            return true;
        case ID_SELECT_USER_GROUP:
            OnSelectGroup();
            return true;
        case ID_FORCE_LOG_OUT:
            OnForceLogOut();
            return true;
        case ID_DELETE_USER:
            OnDeleteUser();
            return true;
        default:
            return false;
    }
}

bool CManageUsersPanel::GetCommandState(int32_t command, bool* enabled) {
    const std::vector<CAdminDataUser*> selected = list_.GetSelectedRecords();
    switch (command) {
        case ID_ADD_USER:
            *enabled = true;
            return true;
        // The dialog edits a single record, so two selected rows disable Edit.
        case ID_EDIT_USER:
            *enabled = selected.size() == 1;
            return true;
        case ID_SELECT_USER_GROUP:
        case ID_DELETE_USER:
            *enabled = !selected.empty();
            return true;
        // One logged-in user among the selected is enough, because OnForceLogOut picks out the
        // logged-in ones itself.
        case ID_FORCE_LOG_OUT:
            *enabled = false;
            for (const CAdminDataUser* user : selected) {
                *enabled = *enabled || user->LoggedIn;
            }
            return true;
        default:
            return false;
    }
}

// This id and the two below must be among the cases of RunCommand and GetCommandState, or the
// command would do nothing here.
int32_t CManageUsersPanel::GetAddCommand() const {
    return ID_ADD_USER;
}

int32_t CManageUsersPanel::GetEditCommand() const {
    return ID_EDIT_USER;
}

int32_t CManageUsersPanel::GetDeleteCommand() const {
    return ID_DELETE_USER;
}
