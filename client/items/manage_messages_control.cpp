/*
 * Lists the logged-in user's messages and runs the commands on them: mark read or unread, view,
 * delete, publish. RefreshMessages fetches on the spot, while the timer has FetchInbox run in the
 * background and TakeFetchedInbox receive the result; both ways end in ListAnew, which replaces
 * rows and records together. The records belong to messages_ and are found from a row by its
 * object id, so rows are removed before records are freed. Two flags guard this: refreshing_ stops
 * a refresh inside another, and busy_ keeps timer refreshes away from a running command.
 */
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
#include "desktop/ui/delete_question.h"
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
// Compared with UserDefinedWatchType, not with MessageType, so it does not clash with kTopicRfc,
// which is also 3.
constexpr int32_t kCommentWatch = 3;
constexpr uint32_t kAskDelete = 0x14;     // Yes and No, the stop icon
constexpr uint32_t kErrorMessage = 0x10;  // OK, the stop icon
constexpr int32_t kAnswerYes = 6;

// The commands whose state OnUpdateCommand answers. One that is missing here goes to the base
// class, even if IsCommandEnabled knows it.
constexpr int32_t kMessageCommands[] = {
    kCommandMarkMessagesRead, kCommandMarkMessagesUnread, kCommandViewMessageItem,
    kCommandDeleteMessages, kCommandPublishMessages,
};

// Holds the timer's refreshes back while a command runs.
class BusyScope {
public:
    // Remembers the former value instead of assuming false, so scopes can nest: an inner one that
    // found true puts true back, and the flag falls only when the outer one ends.
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    bool was_;
};

}  // namespace

// The inbox as a refresh fetches it: the messages in the server's order
// and, for each request for comment, its topic's title, by message id.
struct CManageMessagesControl::FetchedInbox {
    // Holds bare pointers to records that this struct owns until ShowInbox takes them over.
    CBrixOptimizedMap messages;
    std::map<int64_t, CBrixString> topics;

    FetchedInbox() = default;
    // Not copyable, because two copies would delete the same records.
    FetchedInbox(const FetchedInbox&) = delete;
    FetchedInbox& operator=(const FetchedInbox&) = delete;
    // Frees what is still in the map. That is everything when a fetched inbox is turned down, and
    // nothing after ShowInbox, which empties the map once it has moved the records.
    ~FetchedInbox() {
        for (void* value = messages.GetFirst(); value != nullptr; value = messages.GetNext()) {
            delete static_cast<CClientDataMessage*>(value);
        }
    }
};

// Only the connection: the refreshes of the timer call it on the thread of
// the background requests.
std::shared_ptr<CManageMessagesControl::FetchedInbox> CManageMessagesControl::FetchInbox(CClientInterface* client,
                                                                                         int64_t user_id) {
    // The result is not null even when there are no messages; ListAnew then shows an empty list.
    auto inbox = std::make_shared<FetchedInbox>();
    client->GetMessages(user_id, inbox->messages);
    for (void* value = inbox->messages.GetFirst(); value != nullptr; value = inbox->messages.GetNext()) {
        const auto* message = static_cast<const CClientDataMessage*>(value);
        CClientDataConversationDocument document;
        // For this message type ItemID names a conversation document, and -1 means there is none.
        // Each title costs a request of its own; a message without an entry in topics gets an
        // empty topic in FillList.
        if (message->MessageType == kTopicRfc && message->ItemID != -1 &&
            client->GetConversationDocument(message->ItemID, document)) {
            inbox->topics[message->ID] = document.Title;
        }
    }
    return inbox;
}

// The timer is set up but not started; CreateIn enables it after the first listing. Taking the
// time here gives OnRefreshTick a starting point for its minimum gap.
CManageMessagesControl::CManageMessagesControl() : clock_(GetCurrentFileTime) {
    list_.SetOwnerControl(this);
    timer_.SetInterval(kRefreshPeriodMs);
    timer_.SetCallback([this] { OnRefreshTick(); });
    last_refresh_ = clock_();
}

// The timer's callback holds this object's address, so it is stopped before anything is freed.
CManageMessagesControl::~CManageMessagesControl() {
    timer_.Enable(false);
    FreeMessages();
}

void CManageMessagesControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

// True implies that frame_ is set, which is why code behind this check uses the frame without
// testing it again.
bool CManageMessagesControl::IsConnected() { return frame_ != nullptr && frame_->IsLoggedIn(); }

CClientDataMessage* CManageMessagesControl::FindMessage(int64_t message_id) const {
    return static_cast<CClientDataMessage*>(messages_.Lookup(message_id));
}

// The map stores untyped pointers and does not delete them, hence the walk before RemoveAll. Rows
// must already be gone. A second call, as when the destructor follows OnDestroy, finds an empty
// map and does nothing.
void CManageMessagesControl::FreeMessages() {
    for (void* value = messages_.GetFirst(); value != nullptr; value = messages_.GetNext()) {
        delete static_cast<CClientDataMessage*>(value);
    }
    messages_.RemoveAll();
}

std::vector<int64_t> CManageMessagesControl::GetSelectedMessageIds() { return SelectedObjectIds(list_); }

// ---- Refresh ----

bool CManageMessagesControl::ListAnew(const std::function<std::shared_ptr<FetchedInbox>()>& fetch) {
    // A refresh the list's own paint or a nested message asks for while one
    // runs would free the records under it.
    if (refreshing_) {
        return false;
    }
    refreshing_ = true;
    list_.Lock();
    // Rows go before their records, so that no row is left whose message has been freed.
    list_.RemoveAllEntries();
    FreeMessages();
    list_.Unlock();
    if (frame_ != nullptr) {
        frame_->ClearStatusText2();
    }
    bool added = false;
    // The fetch is called only when connected, so the callers' functions may use frame_ unchecked.
    // Without a connection the list stays empty and the result is false.
    if (IsConnected()) {
        const std::shared_ptr<FetchedInbox> inbox = fetch();
        added = inbox != nullptr && ShowInbox(*inbox);
    }
    // Set after the fetch and even when nothing came, so the minimum gap runs from the end of the
    // last attempt.
    last_refresh_ = clock_();
    refreshing_ = false;
    return added;
}

// Fetches while the caller waits. The request runs inside ListAnew, so the old rows are already
// gone when it starts; with a background refresh they stay until the answer is there.
bool CManageMessagesControl::RefreshMessages() {
    return ListAnew([this] {
        frame_->SetCursorShape(ui::CursorShape::Wait);
        std::shared_ptr<FetchedInbox> inbox = FetchInbox(frame_->GetClientInterface(), frame_->GetLoggedInUserId());
        frame_->SetCursorShape(ui::CursorShape::Arrow);
        return inbox;
    });
}

// The client and user id are read here and handed over by value, so the background job does not
// touch the frame. It returns a second function, which lists the result. The return value is that
// of Post and says nothing about the messages still to be fetched.
bool CManageMessagesControl::RefreshInBackground() {
    if (!IsConnected()) {
        return false;
    }
    CClientInterface* client = frame_->GetClientInterface();
    const int64_t user_id = frame_->GetLoggedInUserId();
    return frame_->GetBackgroundRequests().Post(this, this,
                                                [this, client, user_id]() -> CBackgroundRequests::Result {
        std::shared_ptr<FetchedInbox> inbox = FetchInbox(client, user_id);
        return [this, inbox, user_id] { TakeFetchedInbox(user_id, inbox); };
    });
}

bool CManageMessagesControl::TakeFetchedInbox(int64_t user_id, const std::shared_ptr<FetchedInbox>& inbox) {
    // A command of the inbox or a wait came meanwhile, or another user
    // logged in: the next tick fetches again.
    if (!MayRefreshNow() || !IsConnected() || frame_->GetLoggedInUserId() != user_id) {
        // The inbox that is turned down frees its records when the last shared pointer to it goes.
        return false;
    }
    // Nothing is requested at this point: the function merely hands ListAnew the inbox that has
    // already arrived.
    const bool added = ListAnew([&inbox] { return inbox; });
    Redraw();
    return added;
}

// Takes the fetched messages over and lists them.
bool CManageMessagesControl::ShowInbox(FetchedInbox& inbox) {
    for (void* value = inbox.messages.GetFirst(); value != nullptr; value = inbox.messages.GetNext()) {
        int64_t id = 0;
        // The key belongs to the record the walk has just reached, so it must be read before the
        // next GetNext.
        inbox.messages.GetCurrentKey(&id);
        messages_.SetAtPointer(id, value);
    }
    // Drops the pointers without deleting the records, which now belong to messages_. Without this
    // the destructor of the inbox would delete them a second time.
    inbox.messages.RemoveAll();
    if (messages_.GetCount() == 0) {
        return false;
    }
    FillList(inbox.topics);
    return list_.GetDisplayCount() > 0;
}

// Collects the rows first and adds them afterwards. The map itself keeps the position of a
// GetFirst and GetNext walk, so another walk begun while rows are being added would disturb this
// one.
void CManageMessagesControl::FillList(const std::map<int64_t, CBrixString>& topics) {
    std::vector<std::pair<const CClientDataMessage*, CBrixString>> rows;
    for (void* value = messages_.GetFirst(); value != nullptr; value = messages_.GetNext()) {
        const auto* message = static_cast<const CClientDataMessage*>(value);
        const auto topic = topics.find(message->ID);
        rows.emplace_back(message, topic != topics.end() ? topic->second : CBrixString());
    }
    list_.Lock();
    for (const auto& [message, topic] : rows) {
        list_.AddMessageRow(*message, topic);
    }
    list_.Unlock();
    if (list_.IsWindow()) {
        list_.Invalidate();
        // Widths are fitted to the content only when there are none to restore.
        if (!list_.RestoreColumnWidths()) {
            list_.AutoSizeColumns();
        }
    }
    // Built after all rows are in, so that the sorting covers them.
    list_.BuildSortArray();
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
    }
    UpdateFooter();
}

// Counts the rows on display, looking up each one's record; a row without a record is not counted.
// Three rows with MessageRead 0, 1 and 0 give 2 unread and 1 read, passed to the text in that
// order.
void CManageMessagesControl::UpdateFooter() {
    int64_t unread = 0;
    int64_t read = 0;
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        auto* entry = dynamic_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
        const CClientDataMessage* message = entry != nullptr ? FindMessage(entry->GetObjectId()) : nullptr;
        if (message != nullptr) {
            // The conditional picks the counter itself, not its value, so the increment reaches
            // the right variable.
            ++(message->MessageRead != 0 ? read : unread);
        }
    }
    if (frame_ != nullptr) {
        frame_->SetStatusText2(
            FormatMessageText(kStringMessageCounts, FormatInt64Grouped(unread), FormatInt64Grouped(read)));
    }
}

// Asked twice for a timer refresh: when the tick comes, and again when its answer arrives, since a
// command or wait may have begun in between.
bool CManageMessagesControl::MayRefreshNow() const {
    return !busy_ && !ui::ReplyWaitLoop::Instance().IsWaiting();
}

bool CManageMessagesControl::OnRefreshTick() {
    // Ticks are held back during a wait, but a tick must never start a
    // request of its own inside another one's wait.
    if (!MayRefreshNow()) {
        return false;
    }
    // Listing anew removes all rows, so the tick is skipped while several are selected; a single
    // selected row does not stop it. The time check skips a tick that follows closely on another
    // refresh.
    if (list_.GetSelectedCount() > 1 || SecondsBetween(last_refresh_, clock_()) < kMinimumRefreshSeconds) {
        return false;
    }
    return RefreshInBackground();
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
        // The state the messages must have now, not the one they will get: marking as read needs 0
        // in all of them. With a selection of 0 and 1, each of the two commands meets one message
        // that does not fit, so both are disabled.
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
        // Needs no selection; DeleteSelectedMessages checks for that and for the connection
        // itself.
        return frame_ != nullptr;
    case kCommandPublishMessages:
        return list_.GetDisplayCount() > 0;
    case ui::ID_HELP:
        return true;
    default:
        return false;
    }
}

// Asks the server message by message and then brings the row pictures, the sorting, the footer and
// the frame's indicator into line with the new states.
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
        // The record and its picture change only after the server answered 0, so a message whose
        // request failed keeps its old state on screen.
        if (message != nullptr && client->SetMessageRead(message->ID, read) == 0) {
            message->MessageRead = read ? 1 : 0;
            list_.UpdateRowImage(row, *message);
        }
    }
    SetCursorShape(ui::CursorShape::Arrow);
    // The rows' read state has changed, so the sorting is worked out again before the repaint.
    list_.BuildSortArray();
    list_.Invalidate();
    UpdateFooter();
    Redraw();
    frame_->UpdateUnreadMessageIndicator();
}

void CManageMessagesControl::DeleteSelectedMessages() {
    const std::vector<int64_t> selected = GetSelectedMessageIds();
    // Taken before the question appears, so no timer refresh replaces the rows while the user
    // decides or the requests run.
    const BusyScope busy(busy_);
    if (IsConnected() && !selected.empty() &&
        frame_->ShowMessageBox(this,
                               DeleteSelectedQuestion(list_, kStringConfirmDeleteMessage,
                                                      kStringConfirmDeleteMessages,
                                                      CManageMessagesDisplay::kMessage),
                               kAskDelete) == kAnswerYes) {
        CClientInterface* client = frame_->GetClientInterface();
        bool failed = false;
        for (int64_t id : selected) {
            // The request stands on the left of the "or", so it is made even after an earlier
            // failure. With results 0, 1 and 0 all three deletions are tried and failed ends up
            // true.
            failed = client->DeleteMessage(id) != 0 || failed;
        }
        list_.SetRedraw(false);
        // Not held back by busy_, which only MayRefreshNow looks at. The list is fetched again
        // even after a failure, so it shows what the server still has before the error message
        // appears.
        RefreshMessages();
        list_.SetRedraw(true);
        list_.Invalidate();
        if (failed) {
            frame_->ShowMessageBox(this, ui::Resources::String(kStringDeleteMessagesFailed), kErrorMessage);
        }
    }
    // Reached after a "No" or an empty selection as well.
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

// Opens what the first selected message refers to: a conversation for a request for comment,
// otherwise the item in its dialog. Both ways mark the selection as read.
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
        // The document is named before the message is posted, so the frame has it when the message
        // arrives. Posting lets this command finish before the conversation opens.
        frame_->SetDocumentToOpen(document_id);
        ui::PostMessage(frame_, kMsgOpenConversation, 0, 0);
    } else {
        // All that is needed from the record is copied out before the request and the dialog; the
        // record is not touched after them.
        const int64_t item_id = message->ItemID;
        const bool comments = message->MessageType == kItemWatch &&
                              message->UserDefinedWatchType == kCommentWatch;
        const bool questions =
            message->MessageType == kQuestionForYou || message->MessageType == kResponseToQuestion;
        CClientDataItem item;
        if (frame_->GetClientInterface()->GetItem(item_id, item) != 0) {
            // An item that cannot be read opens no dialog, and its message stays unread.
            return;
        }
        ResolveItemDisplayNames(item, *frame_);
        {
            // The inner block destroys the dialog before the message is marked as read and the
            // list reloaded.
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
    // The window is checked again, because it may have been closed while the dialog or a request
    // was running.
    if (IsWindow()) {
        Redraw();
        UpdatePanelToolbar();
    }
}

void CManageMessagesControl::ShowContextMenuAtCursor() { ShowContextMenu(ui::GetCursorPos()); }

// Expects screen coordinates. The choice is posted as WM_COMMAND rather than run here, so it goes
// through OnCommand with the checks made there, after the menu has closed; 0 means nothing was
// chosen.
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
    // Converts the point in place, from the window's coordinates to those of the screen.
    ClientToScreen(screen);
    ShowContextMenu(screen);
}

// The control's own commands return true even when they are disabled, so they do not go on to the
// base class. The state is checked again here because a posted command can arrive after the
// selection or connection has changed.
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
    // The list gets the frame and its window before the first refresh, which fills it and sizes
    // its columns.
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list_.SetDlgCtrlID(kListId);
    // Drawing is off during the first fill, so the list appears once, complete and in its final
    // size.
    list_.SetRedraw(false);
    // The result is ignored: an empty inbox or a missing connection does not make the creation
    // fail.
    RefreshMessages();
    ResizeDisplay(*this, list_);
    list_.SetRedraw(true);
    Redraw();
    // Started last, so no tick can come before the list exists and has been filled once.
    timer_.Enable(true);
    return true;
}

void CManageMessagesControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    ResizeDisplay(*this, list_);
}

// Stops the ticks first, then removes the rows before the records they refer to. The counts in the
// frame's status text are cleared too, as they describe a list that is going away.
void CManageMessagesControl::OnDestroy() {
    timer_.Enable(false);
    list_.RemoveAllEntries();
    FreeMessages();
    if (frame_ != nullptr) {
        frame_->ClearStatusText2();
    }
    CClientNativeDisplayControl::OnDestroy();
}
