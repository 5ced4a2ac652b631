#include "client/items/manage_messages_control.h"

#include <utility>

#include "client/items/edit_item_dialog.h"
#include "client/items/item_names_from_caches.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/message_inbox_resource_ids.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/task_panel_control_base.h"
#include "foundation/text/number_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kListId = 100;
constexpr int32_t kTopicRfc = 3;
constexpr int32_t kItemWatch = 2;
constexpr int32_t kQuestionForYou = 4;
constexpr int32_t kResponseToQuestion = 5;
constexpr int32_t kCommentWatch = 3;
constexpr uint32_t kAskDelete = 0x14;     // Yes and No, the stop icon
constexpr uint32_t kErrorMessage = 0x10;  // OK, the stop icon
constexpr int32_t kAnswerYes = 6;

constexpr int32_t kMessageCommands[] = {
    kCommandMarkMessagesRead, kCommandMarkMessagesUnread, kCommandViewMessageItem,
    kCommandDeleteMessages, kCommandPublishMessages,
};

// Holds the timer's refreshes back while a command runs.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    bool was_;
};

}  // namespace

CManageMessagesControl::CManageMessagesControl() : clock_(GetCurrentFileTime) {
    list_.SetOwnerControl(this);
    timer_.SetInterval(kRefreshPeriodMs);
    timer_.SetCallback([this] { OnRefreshTick(); });
    last_refresh_ = clock_();
}

CManageMessagesControl::~CManageMessagesControl() {
    timer_.Enable(false);
    FreeMessages();
}

void CManageMessagesControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

bool CManageMessagesControl::IsConnected() { return frame_ != nullptr && frame_->IsLoggedIn(); }

CClientDataMessage* CManageMessagesControl::FindMessage(int64_t message_id) const {
    return static_cast<CClientDataMessage*>(messages_.Lookup(message_id));
}

void CManageMessagesControl::FreeMessages() {
    for (void* value = messages_.GetFirst(); value != nullptr; value = messages_.GetNext()) {
        delete static_cast<CClientDataMessage*>(value);
    }
    messages_.RemoveAll();
}

std::vector<int64_t> CManageMessagesControl::GetSelectedMessageIds() { return SelectedObjectIds(list_); }

// ---- Refresh ----

bool CManageMessagesControl::RefreshMessages() {
    // A refresh the list's own paint or a nested message asks for while one
    // runs would free the records under it.
    if (refreshing_) {
        return false;
    }
    refreshing_ = true;
    list_.Lock();
    list_.RemoveAllEntries();
    FreeMessages();
    list_.Unlock();
    if (frame_ != nullptr) {
        frame_->ClearStatusText2();
    }
    bool added = false;
    if (IsConnected()) {
        frame_->SetCursorShape(ui::CursorShape::Wait);
        frame_->GetClientInterface()->GetMessages(frame_->GetLoggedInUserId(), messages_);
        frame_->SetCursorShape(ui::CursorShape::Arrow);
        if (messages_.GetCount() > 0) {
            FillList();
            added = list_.GetDisplayCount() > 0;
        }
    }
    last_refresh_ = clock_();
    refreshing_ = false;
    return added;
}

void CManageMessagesControl::FillList() {
    CClientInterface* client = frame_->GetClientInterface();
    std::vector<std::pair<const CClientDataMessage*, CBrixString>> rows;
    for (void* value = messages_.GetFirst(); value != nullptr; value = messages_.GetNext()) {
        const auto* message = static_cast<const CClientDataMessage*>(value);
        CBrixString topic;
        if (message->MessageType == kTopicRfc && message->ItemID != -1) {
            CClientDataConversationDocument document;
            if (client->GetConversationDocument(message->ItemID, document)) {
                topic = document.Title;
            }
        }
        rows.emplace_back(message, topic);
    }
    list_.Lock();
    for (const auto& [message, topic] : rows) {
        list_.AddMessageRow(*message, topic);
    }
    list_.Unlock();
    if (list_.IsWindow()) {
        list_.Invalidate();
        if (!list_.RestoreColumnWidths()) {
            list_.AutoSizeColumns();
        }
    }
    list_.BuildSortArray();
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
    }
    UpdateFooter();
}

void CManageMessagesControl::UpdateFooter() {
    int64_t unread = 0;
    int64_t read = 0;
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        auto* entry = dynamic_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
        const CClientDataMessage* message = entry != nullptr ? FindMessage(entry->GetObjectId()) : nullptr;
        if (message != nullptr) {
            ++(message->MessageRead != 0 ? read : unread);
        }
    }
    if (frame_ != nullptr) {
        frame_->SetStatusText2(
            FormatMessageText(kStringMessageCounts, FormatInt64Grouped(unread), FormatInt64Grouped(read)));
    }
}

bool CManageMessagesControl::MayRefreshNow() const {
    return !busy_ && !ui::ReplyWaitLoop::Instance().IsWaiting();
}

bool CManageMessagesControl::OnRefreshTick() {
    // Ticks are held back during a wait, but a tick must never start a
    // request of its own inside another one's wait.
    if (!MayRefreshNow()) {
        return false;
    }
    if (list_.GetSelectedCount() > 1 || SecondsBetween(last_refresh_, clock_()) < kMinimumRefreshSeconds) {
        return false;
    }
    return ui::PostMessage(this, kMsgRefreshMessages, 0, 0);
}

int64_t CManageMessagesControl::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == kMsgRefreshMessages) {
        // Posted before a wait or a dialog began, it may arrive inside it.
        if (!MayRefreshNow()) {
            return 0;
        }
        SetCursorShape(ui::CursorShape::Wait);
        RefreshMessages();
        SetCursorShape(ui::CursorShape::Arrow);
        Redraw();
        return 0;
    }
    return CClientNativeDisplayControl::OnMessage(message, w, l);
}

// ---- Commands ----

bool CManageMessagesControl::IsCommandEnabled(int32_t command) {
    const bool connected = IsConnected();
    const std::vector<int64_t> selected = GetSelectedMessageIds();
    switch (command) {
    case kCommandMarkMessagesRead:
    case kCommandMarkMessagesUnread: {
        if (!connected || selected.empty()) {
            return false;
        }
        const uint8_t wanted = command == kCommandMarkMessagesRead ? 0 : 1;
        for (int64_t id : selected) {
            const CClientDataMessage* message = FindMessage(id);
            if (message == nullptr || (message->MessageRead != 0 ? 1 : 0) != wanted) {
                return false;
            }
        }
        return true;
    }
    case kCommandViewMessageItem:
        return connected && selected.size() == 1;
    case kCommandDeleteMessages:
        return frame_ != nullptr;
    case kCommandPublishMessages:
        return list_.GetDisplayCount() > 0;
    case ui::ID_HELP:
        return true;
    default:
        return false;
    }
}

void CManageMessagesControl::SetSelectedRead(bool read) {
    if (!IsConnected()) {
        return;
    }
    SetCursorShape(ui::CursorShape::Wait);
    CClientInterface* client = frame_->GetClientInterface();
    // The list is not held locked across the requests' waits.
    std::vector<CColumnViewControlEntry*> rows;
    list_.GetSelectedEntries(rows);
    for (CColumnViewControlEntry* entry : rows) {
        auto* row = dynamic_cast<CSelectionListEntry*>(entry);
        CClientDataMessage* message = row != nullptr ? FindMessage(row->GetObjectId()) : nullptr;
        if (message != nullptr && client->SetMessageRead(message->ID, read) == 0) {
            message->MessageRead = read ? 1 : 0;
            list_.UpdateRowImage(row, *message);
        }
    }
    SetCursorShape(ui::CursorShape::Arrow);
    list_.BuildSortArray();
    list_.Invalidate();
    UpdateFooter();
    Redraw();
    frame_->UpdateUnreadMessageIndicator();
}

void CManageMessagesControl::DeleteSelectedMessages() {
    const std::vector<int64_t> selected = GetSelectedMessageIds();
    const BusyScope busy(busy_);
    if (IsConnected() && !selected.empty() &&
        frame_->ShowMessageBox(this, ui::Resources::String(kStringConfirmDeleteMessages), kAskDelete) ==
            kAnswerYes) {
        CClientInterface* client = frame_->GetClientInterface();
        bool failed = false;
        for (int64_t id : selected) {
            failed = client->DeleteMessage(id) != 0 || failed;
        }
        list_.SetRedraw(false);
        RefreshMessages();
        list_.SetRedraw(true);
        list_.Invalidate();
        if (failed) {
            frame_->ShowMessageBox(this, ui::Resources::String(kStringDeleteMessagesFailed), kErrorMessage);
        }
    }
    if (frame_ != nullptr) {
        frame_->UpdateUnreadMessageIndicator();
    }
    Redraw();
}

void CManageMessagesControl::UpdatePanelToolbar() {
    if (owner_panel_ != nullptr) {
        owner_panel_->UpdateToolBarState();
    }
}

void CManageMessagesControl::ViewSelectedMessage() {
    if (frame_ == nullptr || owner_panel_ == nullptr) {
        return;
    }
    const std::vector<int64_t> selected = GetSelectedMessageIds();
    const CClientDataMessage* message = selected.empty() ? nullptr : FindMessage(selected.front());
    if (message == nullptr) {
        return;
    }
    // The item dialog runs for as long as the user likes; the selection it
    // marks read afterwards must still be the one it was opened for.
    const BusyScope busy(busy_);
    if (message->MessageType == kTopicRfc) {
        const int64_t document_id = message->ItemID;
        SetSelectedRead(true);
        frame_->SetDocumentToOpen(document_id);
        ui::PostMessage(frame_, kMsgOpenConversation, 0, 0);
    } else {
        const int64_t item_id = message->ItemID;
        const bool comments = message->MessageType == kItemWatch &&
                              message->UserDefinedWatchType == kCommentWatch;
        const bool questions =
            message->MessageType == kQuestionForYou || message->MessageType == kResponseToQuestion;
        CClientDataItem item;
        if (frame_->GetClientInterface()->GetItem(item_id, item) != 0) {
            return;
        }
        ResolveItemDisplayNames(item, *frame_);
        {
            CEditItemDialog dialog(frame_);
            dialog.SetItem(item);
            dialog.SetOpenAtComments(comments);
            dialog.SetOpenAtQuestions(questions);
            dialog.DoModal();
        }
        // The message counts as read once its item was shown, OK or not.
        SetSelectedRead(true);
        list_.Reload();
    }
    if (IsWindow()) {
        Redraw();
        UpdatePanelToolbar();
    }
}

void CManageMessagesControl::ShowContextMenuAtCursor() { ShowContextMenu(ui::GetCursorPos()); }

void CManageMessagesControl::ShowContextMenu(ui::Point screen) {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kManageMessagesPopupPosition);
    const int32_t chosen = frame_->TrackPopupMenu(popup, screen.x, screen.y, this);
    if (chosen != 0) {
        PostMessage(ui::WM_COMMAND, static_cast<uint64_t>(chosen), 0);
    }
}

void CManageMessagesControl::OnRButtonDown(uint32_t flags, ui::Point point) {
    (void)flags;
    ui::Point screen = point;
    ClientToScreen(screen);
    ShowContextMenu(screen);
}

bool CManageMessagesControl::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandMarkMessagesRead:
    case kCommandMarkMessagesUnread:
        if (IsCommandEnabled(id)) {
            SetSelectedRead(id == kCommandMarkMessagesRead);
        }
        return true;
    case kCommandViewMessageItem:
        if (IsCommandEnabled(id)) {
            ViewSelectedMessage();
        }
        return true;
    case kCommandDeleteMessages:
        DeleteSelectedMessages();
        return true;
    case kCommandPublishMessages:
        if (IsCommandEnabled(id)) {
            list_.PublishToPDF(kStringPublishMessages, kStringPublishMessagesFailed);
        }
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) {
            frame_->ShowHelpTopic(kHelpManageMessages);
        }
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CManageMessagesControl::OnUpdateCommand(ui::CommandState& state) {
    for (int32_t command : kMessageCommands) {
        if (state.id == command) {
            state.Enable(IsCommandEnabled(command));
            return true;
        }
    }
    if (state.id == ui::ID_HELP) {
        state.Enable(true);
        return true;
    }
    return CClientNativeDisplayControl::OnUpdateCommand(state);
}

// ---- Window ----

bool CManageMessagesControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) {
        return false;
    }
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list_.SetDlgCtrlID(kListId);
    list_.SetRedraw(false);
    RefreshMessages();
    ResizeDisplay(*this, list_);
    list_.SetRedraw(true);
    Redraw();
    timer_.Enable(true);
    return true;
}

void CManageMessagesControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    ResizeDisplay(*this, list_);
}

void CManageMessagesControl::OnDestroy() {
    timer_.Enable(false);
    list_.RemoveAllEntries();
    FreeMessages();
    if (frame_ != nullptr) {
        frame_->ClearStatusText2();
    }
    CClientNativeDisplayControl::OnDestroy();
}
