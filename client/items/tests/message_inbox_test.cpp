// The message inbox against a scripted server: the footer, the order of
// read and unread rows, the commands' rules, the refresh timer's rules and
// a delete batch that meets a refusal.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <vector>

#include "client/items/manage_messages_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/message_inbox_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_transactions.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/time/file_time.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/testing/click_witness.h"
#include "platform/ui/tool_bar.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// Two unread messages around one read one in time, so that no column
// order alone keeps the unread ones together.
constexpr int64_t kOldUnread = 1;
constexpr int64_t kMiddleRead = 2;
constexpr int64_t kNewUnread = 3;
constexpr int64_t kDay = kFileTimeDay;
// The rows' timestamps and the clock that the refresh tests inject both start here and move on in
// days or seconds.
constexpr int64_t kBase = 133'000'000'000'000'000;

// The part of a message that differs between rows; MessagesReply derives the remaining ids from
// id.
struct MessageRow {
    int64_t id;
    int32_t type;
    uint8_t read;
    int64_t timestamp;
    const char* text;
};
const MessageRow kMessages[] = {
    {kOldUnread, 2, 0, kBase, "Item 1 was assigned to you"},
    {kMiddleRead, 0, 1, kBase + kDay, "Item 2 was edited"},
    {kNewUnread, 4, 0, kBase + 2 * kDay, "Item 3 was commented on"},
};

// Builds the whole answer to a message fetch: a 0, the number of rows, then the entries one after
// another. It always describes the same three messages, whatever a test has marked or deleted, so
// a change that shows up in the list without a new answer was made by the client itself.
std::vector<uint8_t> MessagesReply() {
    ScriptedBody body;
    body.I32(0).I32(static_cast<int32_t>(std::size(kMessages)));
    for (const MessageRow& row : kMessages) {
        CClientDataMessage message;
        message.ID = row.id;
        // Item ids are set apart from message ids, 102 for message 2 for example, so that one
        // taken for the other would show.
        message.ItemID = 100 + row.id;
        message.ItemNumber = row.id;
        message.MessageType = row.type;
        message.MessageRead = row.read;
        message.RecordCreationTimestamp = row.timestamp;
        message.Text = row.text;
        // The text makes entries differ in length, so each is measured first and the buffer is
        // exactly as long as what WriteBody may fill.
        std::vector<uint8_t> entry(static_cast<size_t>(MeasureBody(kMessageEntry, message)));
        WriteBody(entry.data(), entry.data() + entry.size(), kMessageEntry, message);
        body.Bytes(entry);
    }
    return body;
}

// Each test starts with the inbox open on the three rows of kMessages. Tests act through the
// panel, its control or its list, and then compare the rows, the footer, the frame's recorded
// messages and the requests that the server saw.
class MessageInboxTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        // The replies are set before the frame connects and the panel opens, because opening the
        // panel already fetches the messages.
        scripted_.SetReply(COMM_TRANSACTION_230_GET_MESSAGES,
                           {COMM_TRANSACTION_231_GET_MESSAGES_RESULT, MessagesReply()});
        scripted_.SetReply(COMM_TRANSACTION_233_SET_MESSAGE_READ,
                           {COMM_TRANSACTION_234_SET_MESSAGE_READ_RESULT, ScriptedBody().I32(0)});
        // The middle message cannot be deleted.
        scripted_.SetHandler([](const ScriptedRequest& request) -> ScriptedReply {
            int64_t id = -1;
            // The type is tested first, so the id is read only from a delete request, where it
            // starts at byte 8. Any other request that gets here, or a delete whose id cannot be
            // read, is answered with type 6 and an empty body.
            if (request.type != COMM_TRANSACTION_235_DELETE_MESSAGE ||
                !ReadBodyInt64(request.body.data(), request.body.data() + request.body.size(), 8, &id)) {
                return {6, {}};
            }
            // A result of 1 refuses the delete and 0 accepts it: in a batch of all three, messages
            // 1 and 3 succeed and 2 fails.
            return {COMM_TRANSACTION_236_DELETE_MESSAGE_RESULT, ScriptedBody().I32(id == kMiddleRead ? 1 : 0)};
        });
        CMainDisplay::RegisterPanelCreator(
            kCommandMessages, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageMessagesPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
        ASSERT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandMessages, 0));
        ProcessEvents(20);
        panel_ = dynamic_cast<CManageMessagesPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        ASSERT_NE(panel_, nullptr);
        // The tests index rows and select by id without looking first, so the set-up stops here
        // unless all three have arrived.
        ASSERT_EQ(List().GetDisplayCount(), 3);
    }

    void TearDown() override {
        // The frame, and the panel with it, goes while the server is still there to talk to;
        // panel_ must not be used after this.
        frame_.reset();
        scripted_.Stop();
        ClientFrameTest::TearDown();
    }

    CManageMessagesControl& Control() { return panel_->GetControl(); }
    CManageMessagesDisplay& List() { return Control().GetDisplay(); }

    // The message ids of the rows, top to bottom.
    std::vector<int64_t> RowOrder() {
        // Goes by display position, so the result shows the sort order and not the order in which
        // the server sent the rows.
        std::vector<int64_t> ids;
        for (int32_t row = 0; row < List().GetDisplayCount(); ++row) {
            ids.push_back(List().GetEntryObjectId(*List().GetEntryAt(row)));
        }
        return ids;
    }

    // Makes the selection exactly the given ids. Everything is deselected first because
    // ToggleRowSelection flips a row and would otherwise drop one that was already selected. An
    // empty set just clears the selection, and an id that is not in the list is passed over.
    void Select(const std::set<int64_t>& ids) {
        List().DeselectAll();
        for (int32_t row = 0; row < List().GetDisplayCount(); ++row) {
            if (ids.count(List().GetEntryObjectId(*List().GetEntryAt(row))) > 0) {
                List().ToggleRowSelection(row);
            }
        }
    }

    // Counts since the server started or since the last ClearRequests. The fetch made in SetUp is
    // included, so tests that watch fetches take a starting value first.
    size_t Count(int32_t type) {
        const std::vector<int32_t> types = scripted_.RequestTypes();
        return static_cast<size_t>(std::count(types.begin(), types.end(), type));
    }

    ScriptedServer scripted_;
    // Borrowed from the frame's main display, which owns the panel.
    CManageMessagesPanel* panel_ = nullptr;
};

TEST_F(MessageInboxTest, FooterCountsUnreadThenRead) {
    // Two of the three rows have read 0 and one has read 1; the footer is already right after the
    // first fetch, with no command run.
    EXPECT_EQ(frame_->GetStatusBar()->GetPaneText(1).GetAnsi(), std::string("Unread Messages: 2 Read Messages 1"));
}

TEST_F(MessageInboxTest, UnreadRowsStayOnTopInBothDirections) {
    // By time alone the order would be 1, 2, 3 ascending and 3, 2, 1 descending. With unread rows
    // first it is 1, 3, 2 and 3, 1, 2: the direction turns each group round but never swaps the
    // groups. The column and direction are set first and BuildSortArray then applies them.
    List().SetSortColumn(CManageMessagesDisplay::kTimestamp);
    List().SetSortDescending(false);
    List().BuildSortArray();
    EXPECT_EQ(RowOrder(), (std::vector<int64_t>{kOldUnread, kNewUnread, kMiddleRead}));
    List().SetSortDescending(true);
    List().BuildSortArray();
    EXPECT_EQ(RowOrder(), (std::vector<int64_t>{kNewUnread, kOldUnread, kMiddleRead}));
}

TEST_F(MessageInboxTest, CommandsFollowTheSelection) {
    struct Case {
        std::set<int64_t> selected;
        bool mark_read;
        bool mark_unread;
        bool view;
    };
    // Mark Read needs a selection of unread rows only, Mark Unread one of read rows only, and View
    // exactly one row of either kind. The last case mixes both kinds and so enables none of the
    // three.
    const Case cases[] = {
        {{}, false, false, false},
        {{kOldUnread}, true, false, true},
        {{kMiddleRead}, false, true, true},
        {{kOldUnread, kNewUnread}, true, false, false},
        {{kOldUnread, kMiddleRead}, false, false, false},
    };
    for (const Case& c : cases) {
        Select(c.selected);
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected");
        EXPECT_EQ(Control().IsCommandEnabled(kCommandMarkMessagesRead), c.mark_read);
        EXPECT_EQ(Control().IsCommandEnabled(kCommandMarkMessagesUnread), c.mark_unread);
        EXPECT_EQ(Control().IsCommandEnabled(kCommandViewMessageItem), c.view);
        // Delete and Publish stay enabled in each case, even with nothing selected; the delete
        // command itself has to cope with an empty selection.
        EXPECT_TRUE(Control().IsCommandEnabled(kCommandDeleteMessages));
        EXPECT_TRUE(Control().IsCommandEnabled(kCommandPublishMessages));
        // The tool bar asks the same rules through the panel.
        panel_->UpdateToolBarState();
        ui::ToolBar* bar = panel_->GetToolBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->IsButtonEnabled(kCommandMarkMessagesRead), c.mark_read);
        EXPECT_EQ(bar->IsButtonEnabled(kCommandViewMessageItem), c.view);
    }
}

// The panel's bar stays in sight above the list, after a resize too.
TEST_F(MessageInboxTest, TheToolBarShowsAboveTheList) {
    ui::ToolBar* bar = panel_->GetToolBar();
    ASSERT_NE(bar, nullptr);
    // The cast gives all elements of the braced list one type, without which the loop could not
    // deduce it.
    for (int32_t command : {kCommandMarkMessagesRead, kCommandMarkMessagesUnread, kCommandViewMessageItem,
                            kCommandDeleteMessages, kCommandPublishMessages, static_cast<int32_t>(ui::ID_HELP)}) {
        EXPECT_TRUE(bar->HasButton(command)) << command;
    }
    // The second place is smaller in both directions, so the panel has to lay itself out again;
    // ProcessEvents gives it the chance before the rectangles are read.
    for (const ui::Rect place : {ui::Rect{0, 0, 1000, 700}, ui::Rect{0, 0, 700, 500}}) {
        frame_->MoveWindow(place);
        ProcessEvents(10);
        SCOPED_TRACE(place.Width());
        EXPECT_TRUE(bar->IsWindowVisible());
        const ui::Rect bar_rect = bar->GetWindowRect();
        const ui::Rect control_rect = Control().GetWindowRect();
        // Both heights are checked because a bar or list squeezed to nothing would still pass the
        // comparison of edges. The edges may touch, hence GE.
        EXPECT_GT(bar_rect.Height(), 0);
        EXPECT_GE(control_rect.top, bar_rect.bottom) << "the list covers the bar";
        EXPECT_GT(control_rect.Height(), 0);
    }
}

TEST_F(MessageInboxTest, PublishesTheListUnderTheUsersName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string pdf = folder.filePath("messages.pdf").toStdString();
    // The path is queued before the command, which asks for the file name while it runs. The file
    // is read right after OnCommand returns, so publishing has to be finished by then.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel_->OnCommand(kCommandPublishMessages, 0);
    const std::string text = pdf_readers::ReadText(pdf, 1);
    EXPECT_NE(text.find("Messages for ada"), std::string::npos) << text;
    // On a failure the whole extracted text is printed, which shows whether a cell is missing or
    // merely broken up differently.
    for (const char* cell : {"Item Watch", "Workflow Transition", "Question For You", "Originating User"}) {
        EXPECT_NE(text.find(cell), std::string::npos) << cell << " in " << text;
    }
}

TEST_F(MessageInboxTest, TheContextMenuRunsTheChosenCommand) {
    Select({kOldUnread});
    // The scripted menu takes this choice when it is tracked, so it has to be queued first.
    Scripted().QueueMenuChoice(kCommandMarkMessagesRead);
    Control().ShowContextMenuAtCursor();
    EXPECT_EQ(Scripted().menus_tracked, 1);
    // The chosen command need not have run when the menu call returns, so the request is waited
    // for; tests that call OnCommand directly count at once.
    EXPECT_TRUE(WaitUntil([&] { return Count(COMM_TRANSACTION_233_SET_MESSAGE_READ) == 1; }));
}

// A topic's RFC shows no item number and opens the topic through the frame
// instead of an item dialog.
TEST_F(MessageInboxTest, AnRfcMessageOpensItsTopic) {
    constexpr int64_t kDocument = 900;
    // The item number is set to 44 on purpose: the empty column below then proves that the list
    // holds it back for type 3, not that there was none to show.
    CClientDataMessage rfc;
    rfc.ID = 9;
    rfc.ItemID = kDocument;
    rfc.ItemNumber = 44;
    rfc.MessageType = 3;
    std::vector<uint8_t> entry(static_cast<size_t>(MeasureBody(kMessageEntry, rfc)));
    WriteBody(entry.data(), entry.data() + entry.size(), kMessageEntry, rfc);
    // Replaces the reply from SetUp, but the list changes only with the next fetch, which F5
    // makes. The rows are checked straight after the key, so that fetch is complete when OnKeyDown
    // returns.
    scripted_.SetReply(COMM_TRANSACTION_230_GET_MESSAGES,
                       {COMM_TRANSACTION_231_GET_MESSAGES_RESULT, ScriptedBody().I32(0).I32(1).Bytes(entry)});
    List().OnKeyDown(ui::VK_F5, 1, 0);
    ASSERT_EQ(List().GetDisplayCount(), 1);
    EXPECT_TRUE(List().GetEntryAt(0)->GetColumnText(CManageMessagesDisplay::kItemNumber).IsEmpty());
    EXPECT_EQ(List().GetEntryAt(0)->GetColumnText(CManageMessagesDisplay::kType).GetAnsi(),
              std::string("Conversation Topic RFC"));

    Select({9});
    panel_->OnCommand(kCommandViewMessageItem, 0);
    // Read before any events are processed: the command only leaves the document's id with the
    // frame, and the wait at the end sees it go back to -1.
    EXPECT_EQ(frame_->GetDocumentToOpen(), kDocument);
    // Viewing an unread message also marks it read, with one request, while the item itself is
    // never fetched.
    EXPECT_EQ(Count(COMM_TRANSACTION_233_SET_MESSAGE_READ), 1u);
    EXPECT_EQ(Count(COMM_TRANSACTION_179_GET_ITEM), 0u);
    // Message 1170 takes the document over.
    EXPECT_TRUE(WaitUntil([&] { return frame_->GetDocumentToOpen() == -1; }));
}

TEST_F(MessageInboxTest, MarkingReadMovesTheRowDownAndUpdatesTheFooter) {
    List().SetSortColumn(CManageMessagesDisplay::kTimestamp);
    List().SetSortDescending(false);
    Select({kNewUnread});
    panel_->OnCommand(kCommandMarkMessagesRead, 0);
    EXPECT_EQ(Count(COMM_TRANSACTION_233_SET_MESSAGE_READ), 1u);
    // Before the command the order was 1, 3, 2. Message 3 now belongs to the read group, where it
    // comes after 2 by time, giving 1, 2, 3. The scripted answer still calls 3 unread, so order
    // and footer can only come from the client's own update, and the command sorts again without a
    // call to BuildSortArray.
    EXPECT_EQ(RowOrder(), (std::vector<int64_t>{kOldUnread, kMiddleRead, kNewUnread}));
    EXPECT_EQ(frame_->GetStatusBar()->GetPaneText(1).GetAnsi(), std::string("Unread Messages: 1 Read Messages 2"));
}

TEST_F(MessageInboxTest, TicksRefreshOnlyWithOneRowAtMostAndNotSoonAfterARefresh) {
    // The clock is captured by reference, so adding to now is enough to let time pass for the
    // control.
    int64_t now = kBase;
    Control().SetClock([&] { return now; });
    // F5 takes "now" as the time of the last refresh.
    List().SetFocus();
    List().OnKeyDown(ui::VK_F5, 1, 0);
    // Taken after F5, so that it covers the fetch from SetUp and the one from the key.
    const size_t fetched = Count(COMM_TRANSACTION_230_GET_MESSAGES);

    // One second short of the limit, so the tick is refused on time alone; the selection is still
    // empty.
    now += 29 * kFileTimeSecond;
    EXPECT_FALSE(Control().OnRefreshTick()) << "29 s after F5";

    // Now 30 s have passed and time no longer stands in the way: the refusal below is due to the
    // two selected rows.
    now += kFileTimeSecond;
    Select({kOldUnread, kMiddleRead});
    EXPECT_FALSE(Control().OnRefreshTick()) << "two rows selected";
    ProcessEvents(20);
    // Events were processed first, so that a fetch started by either refused tick would have had a
    // chance to show up here.
    EXPECT_EQ(Count(COMM_TRANSACTION_230_GET_MESSAGES), fetched);

    // The clock has not moved since the refusal; going down to one selected row is what lets the
    // tick through, and 30 s exactly are enough.
    Select({kOldUnread});
    EXPECT_TRUE(Control().OnRefreshTick());
    EXPECT_TRUE(WaitUntil([&] { return Count(COMM_TRANSACTION_230_GET_MESSAGES) == fetched + 1; }));
    // The list takes the answer over on the window's thread once it is back.
    EXPECT_TRUE(WaitUntil([&] { return Control().GetLastRefreshTime() == now; }));
}

// The timer's refresh fetches off the window's thread: a click made while
// the server holds the messages back reaches its window, and the list is
// filled anew once they come.
TEST_F(MessageInboxTest, TheTimersRefreshNeverShutsOutInput) {
    int64_t now = kBase;
    Control().SetClock([&] { return now; });
    List().SetFocus();
    List().OnKeyDown(ui::VK_F5, 1, 0);
    // Past the 30 s limit, so the tick further down is not refused for coming too soon.
    now += 31 * kFileTimeSecond;
    // The handler holds its answer until the test sets this promise, which keeps the fetch under
    // way for as long as the click needs.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Raised in the handler and read by the witness's condition, which need not be on the same
    // thread.
    std::atomic<int> asked{0};
    // The fixed reply to a message fetch has to go, so that the handler below answers it and can
    // hold it back.
    scripted_.ClearReplies();
    scripted_.SetHandler([&](const ScriptedRequest& request) -> ScriptedReply {
        if (request.type != COMM_TRANSACTION_230_GET_MESSAGES) return {6, {}};
        ++asked;
        // Bounded, so that a window thread stuck in the wait ends the test.
        released.wait_for(std::chrono::seconds(10));
        return {COMM_TRANSACTION_231_GET_MESSAGES_RESULT, MessagesReply()};
    });

    // Set up before the tick, with a condition that holds only once the server has the request, so
    // the click falls while the answer is being held.
    ClickWitness witness([&] { return asked.load() > 0; });

    EXPECT_TRUE(Control().OnRefreshTick());
    // Longer than the handler's 10 s bound: if the window's thread were stuck in the fetch, it
    // would come free in time for the next two checks to say what went wrong.
    EXPECT_TRUE(WaitUntil([&] { return witness.Clicked(); }, 15000));
    EXPECT_FALSE(witness.WaitingAtClick()) << "the window's thread waited for the timer's refresh";
    EXPECT_EQ(witness.Clicks(), 1) << "the click made meanwhile was dropped";
    // Only now may the answer come; released any earlier, the fetch could be over before the click
    // and the checks above would prove nothing.
    release.set_value();
    // F5 left the refresh time at kBase and now is 31 s later, so equality shows that the timer's
    // own answer has been taken over.
    EXPECT_TRUE(WaitUntil([&] { return Control().GetLastRefreshTime() == now; }));
    EXPECT_EQ(List().GetDisplayCount(), 3);
}

TEST_F(MessageInboxTest, DeleteBatchGoesPastAFailureAndReportsItOnce) {
    Select({kOldUnread, kMiddleRead, kNewUnread});
    // The one answer for the one question, queued because OnCommand asks it before it sends
    // anything.
    frame_->answers.push_back(ui::IDYES);
    const size_t fetched = Count(COMM_TRANSACTION_230_GET_MESSAGES);
    panel_->OnCommand(kCommandDeleteMessages, 0);
    // All three requests went out although message 2 is refused, so a failure does not end the
    // batch.
    EXPECT_EQ(Count(COMM_TRANSACTION_235_DELETE_MESSAGE), 3u);
    // The list is fetched once for the whole batch, not once per message.
    EXPECT_EQ(Count(COMM_TRANSACTION_230_GET_MESSAGES), fetched + 1);
    // The question and a single error, which speaks of the selection as a whole and not of the
    // message that failed.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete the 3 selected messages?");
    EXPECT_EQ(frame_->messages[1].text, "An error occurred deleting the selected messages.");
}

// The question names the one message by its text, or counts them; Yes
// deletes those selected and no other.
TEST_F(MessageInboxTest, TheDeleteQuestionNamesTheOneMessageOrCountsThemAndOnlyTheyGo) {
    struct Case {
        std::set<int64_t> selected;
        std::string question;
    };
    const Case cases[] = {
        {{kNewUnread}, "Are you sure you want to delete the message 'Item 3 was commented on'?"},
        {{kOldUnread}, "Are you sure you want to delete the message 'Item 1 was assigned to you'?"},
        {{kOldUnread, kNewUnread}, "Are you sure you want to delete the 2 selected messages?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Select(c.selected);
        // Messages and requests are cleared for each case, so that index 0 is this case's question
        // and the ids gathered below are this case's deletes. The rows need no such reset: the
        // refetch after a delete brings back all three, which lets the last case select messages
        // that were deleted before.
        frame_->messages.clear();
        scripted_.ClearRequests();
        frame_->answers.push_back(ui::IDYES);
        panel_->OnCommand(kCommandDeleteMessages, 0);
        ASSERT_FALSE(frame_->messages.empty());
        EXPECT_EQ(frame_->messages[0].text, c.question);
        // Gathered from the requests themselves, with the id at byte 8 as in the handler.
        // Comparing sets catches a message too many as well as one too few, but not the same id
        // sent twice.
        std::set<int64_t> deleted;
        for (const ScriptedRequest& request : scripted_.Requests()) {
            int64_t id = -1;
            if (request.type == COMM_TRANSACTION_235_DELETE_MESSAGE &&
                ReadBodyInt64(request.body.data(), request.body.data() + request.body.size(), 8,
                              &id)) {
                deleted.insert(id);
            }
        }
        // Equal to the whole selection, so the message named in the question is also the one that
        // goes.
        EXPECT_EQ(deleted, c.selected);
    }
}

TEST_F(MessageInboxTest, DeleteWithNothingSelectedAsksNothing) {
    // Delete is enabled even without a selection, so the command does reach the control; no answer
    // is queued because no question may come.
    Select({});
    panel_->OnCommand(kCommandDeleteMessages, 0);
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(Count(COMM_TRANSACTION_235_DELETE_MESSAGE), 0u);
}

}  // namespace
