// The message inbox end to end: B watches a P1 item, A changes it on the
// seeded server, and B's inbox shows the message, opens the item on the
// right page and marks the message read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/items/edit_item_dialog.h"
#include "client/items/manage_messages_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/message_inbox_resource_ids.h"
#include "client/shell/main_display.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/file_time.h"
#include "item_e2e_fixture.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"

namespace message_inbox_e2e_test {

// Both values are compared with a message's MessageType. The kind of watch, such as the 3 used
// below, is a separate number held in UserDefinedWatchType.
constexpr int32_t kItemWatchMessage = 2;
constexpr int32_t kQuestionForYou = 4;

// The frame's session belongs to whoever LogInAs named, here B, and the inbox reads through it. A
// acts through a second CClientInterface from Server().LogOn, so both users are connected at once.
class MessageInboxE2ETest : public ItemE2ETest {
protected:
    void SetUp() override {
        ItemE2ETest::SetUp();
        // ShowPanel(kCommandMessages) in OpenInbox gets its panel from this creator, so it must be
        // registered before a test opens the inbox. The panel receives its frame before it is
        // handed over.
        CMainDisplay::RegisterPanelCreator(
            kCommandMessages, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageMessagesPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    // Gives null when the current panel is of another type, so callers assert on the result. The
    // check inside is an EXPECT because ASSERT cannot be used in a function that returns a value.
    CManageMessagesPanel* OpenInbox() {
        EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandMessages, 0));
        ProcessEvents(20);
        return dynamic_cast<CManageMessagesPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }

    // B's watch of one kind on the item, sent as the watch command sends it.
    void Watch(int64_t item_id, int32_t watch_type) {
        // WatchItem takes a whole item record, so the item is fetched first. The watch is made for
        // the user logged in to the frame, which means LogInAs has to come before this.
        CClientDataItem item;
        ASSERT_EQ(frame_->GetClientInterface()->GetItem(item_id, item), 0);
        ASSERT_EQ(WatchItem(*frame_->GetClientInterface(), item, frame_->GetLoggedInUserId(), watch_type), 0);
    }

    static void Refresh(CManageMessagesPanel& inbox) {
        // Goes through the list's own key handler, the way a user's F5 would. Callers read the
        // rows straight afterwards.
        inbox.GetControl().GetDisplay().OnKeyDown(ui::VK_F5, 1, 0);
    }

    // The message of the row, as the inbox holds it.
    static const CClientDataMessage* RowMessage(CManageMessagesPanel& inbox, int32_t row) {
        // Goes from row to entry, from entry to object id, and from id to message. The row must
        // exist, since the entry is dereferenced. The message stays the inbox's, so tests copy its
        // ID before anything that reads the rows again.
        CManageMessagesDisplay& list = inbox.GetControl().GetDisplay();
        return inbox.GetControl().FindMessage(list.GetEntryObjectId(*list.GetEntryAt(row)));
    }

    // Selects the row alone and runs View Item; act sees the dialog opened.
    void ViewRow(CManageMessagesPanel& inbox, int32_t row, const std::function<void(CEditItemDialog&)>& act) {
        CManageMessagesDisplay& list = inbox.GetControl().GetDisplay();
        // View Item works on the selection, so rows left selected by an earlier step are dropped
        // before this one is toggled on.
        list.DeselectAll();
        list.ToggleRowSelection(row);
        ASSERT_TRUE(inbox.GetControl().IsCommandEnabled(kCommandViewMessageItem));
        // The checks in act run only inside the dialog callback. Without this flag a dialog that
        // never opened would skip them all and the test would still pass.
        bool opened = false;
        WhileOpen<CEditItemDialog>([&] { inbox.OnCommand(kCommandViewMessageItem, 0); },
                                   [&](CEditItemDialog& dialog) {
                                       opened = true;
                                       WaitForActive(&dialog);
                                       act(dialog);
                                       // Closed here with Cancel, so act should only inspect the
                                       // dialog and leave it open.
                                       dialog.EndDialog(ui::IDCANCEL);
                                   });
        EXPECT_TRUE(opened);
    }

    // The read flag of one of B's messages as the server holds it; -1 when
    // the server has no such message.
    int32_t ServerReadFlag(int64_t message_id) {
        CBrixOptimizedMap map;
        EXPECT_EQ(frame_->GetClientInterface()->GetMessages(frame_->GetLoggedInUserId(), map), 0);
        int32_t read = -1;
        // The map holds untyped pointers that this loop owns. It does not stop at the match,
        // because the remaining messages must be deleted too; RemoveAll then drops the pointers
        // that are no longer valid.
        for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
            auto* message = static_cast<CClientDataMessage*>(value);
            if (message->ID == message_id) read = message->MessageRead;
            delete message;
        }
        map.RemoveAll();
        return read;
    }
};

TEST_F(MessageInboxE2ETest, ATransitionOfAWatchedItemReachesTheInboxAndReadsBackAsRead) {
    LogInAs(UserB());
    const int64_t item_id = Seed().p1_items[1];
    Watch(item_id, 1);
    CManageMessagesPanel* inbox = OpenInbox();
    ASSERT_NE(inbox, nullptr);
    // The inbox may already hold messages, so the test looks for one more than this rather than
    // for a fixed total.
    const int32_t before = inbox->GetControl().GetDisplay().GetDisplayCount();

    // A moves the item on.
    std::unique_ptr<CClientInterface> a = Server().LogOn(UserA());
    ASSERT_NE(a, nullptr);
    CClientDataItem item;
    ASSERT_EQ(a->GetItem(item_id, item), 0);
    // The transition is looked up from the item's present step, so the test does not depend on
    // where the seed placed the item.
    const auto* transition = Server().Catalogue().FirstTransitionFrom(item.StepID);
    ASSERT_NE(transition, nullptr);
    int64_t step = -1;
    ASSERT_EQ(a->TransitionItem(item_id, transition->id, &step), 0);

    Refresh(*inbox);
    CManageMessagesDisplay& list = inbox->GetControl().GetDisplay();
    ASSERT_EQ(list.GetDisplayCount(), before + 1);
    const CClientDataMessage* top = RowMessage(*inbox, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->MessageType, kItemWatchMessage);
    EXPECT_EQ(top->MessageRead, 0);
    EXPECT_EQ(top->ItemID, item_id);
    EXPECT_EQ(std::string(list.GetEntryAt(0)->GetColumnText(CManageMessagesDisplay::kType).GetAnsi()),
              "Item Watch");
    // Copied out because top points into the inbox's data, and the rows are read again around the
    // item dialog.
    const int64_t message_id = top->ID;

    int64_t now = GetCurrentFileTime();
    // The clock captures now by reference, so adding a minute inside the dialog callback moves the
    // time the inbox sees.
    inbox->GetControl().SetClock([&] { return now; });
    ViewRow(*inbox, 0, [&](CEditItemDialog& dialog) {
        EXPECT_EQ(dialog.GetItem().ID, item_id);
        // A refresh now would lose the selection the dialog marks read.
        now += kFileTimeMinute;
        EXPECT_FALSE(inbox->GetControl().OnRefreshTick()) << "no refresh under the item dialog";
        EXPECT_EQ(dialog.GetTabs().GetCurrentTabWindow(), &dialog.GetDescriptionEditor())
            << "a transition watch opens on no particular page";
    });
    // Asks the server and not the inbox's row, which shows that the flag was stored and not just
    // changed on screen.
    EXPECT_EQ(ServerReadFlag(message_id), 1);
}

TEST_F(MessageInboxE2ETest, QuestionsAndCommentWatchesOpenTheirPages) {
    LogInAs(UserB());
    const int64_t item_id = Seed().p1_items[0];
    Watch(item_id, 3);
    std::unique_ptr<CClientInterface> a = Server().LogOn(UserA());
    ASSERT_NE(a, nullptr);
    CClientDataComment comment;
    // Comments and questions are the same record sent by the same call; CommentType tells them
    // apart, 0 here and 1 for the question below.
    comment.ItemID = item_id;
    comment.CommentType = 0;
    comment.Text = CBrixString("Seen on build 7");
    ASSERT_EQ(a->AddItemComment(comment), 0);
    // Storing a comment and telling watchers about it are separate calls. This one needs the ID
    // that AddItemComment filled in.
    ASSERT_TRUE(a->NotifyItemCommentChanged(item_id, comment.ID));
    CClientDataComment question;
    question.ItemID = item_id;
    question.CommentType = 1;
    question.Text = CBrixString("Can you reproduce it?");
    ASSERT_EQ(a->AddItemComment(question), 0);
    // The question is addressed to B first and announced to B afterwards, both by the ID from
    // AddItemComment.
    ASSERT_TRUE(a->AddCommentTargetUser(question.ID, UserB().id));
    ASSERT_TRUE(a->NotifyItemQuestionAdded(item_id, question.ID, UserB().id));

    // Opened after A's changes, so the messages are there on the first load and no Refresh is
    // needed.
    CManageMessagesPanel* inbox = OpenInbox();
    ASSERT_NE(inbox, nullptr);
    // -1 means not found, and the "< 0" tests in the loop keep the first match. If rows 0 to 2
    // were a type 3 watch message and two questions, comment_row would be 0 and question_row 1.
    int32_t question_row = -1;
    int32_t comment_row = -1;
    for (int32_t row = 0; row < inbox->GetControl().GetDisplay().GetDisplayCount(); ++row) {
        const CClientDataMessage* message = RowMessage(*inbox, row);
        if (message->MessageType == kQuestionForYou && question_row < 0) question_row = row;
        if (message->MessageType == kItemWatchMessage && message->UserDefinedWatchType == 3 && comment_row < 0) {
            comment_row = row;
        }
    }
    ASSERT_GE(question_row, 0);
    ASSERT_GE(comment_row, 0);
    const int64_t comment_message = RowMessage(*inbox, comment_row)->ID;

    ViewRow(*inbox, question_row, [](CEditItemDialog& dialog) {
        EXPECT_EQ(dialog.GetTabs().GetCurrentTabWindow(), &dialog.GetQuestionsView());
    });
    // The rows were read again after the dialog; find the comment's anew.
    CManageMessagesDisplay& list = inbox->GetControl().GetDisplay();
    // Confirms that the message is still listed. ViewRow makes its own selection from a row
    // number, so the row is searched for next; a scan that ends at GetDisplayCount() found
    // nothing.
    ASSERT_TRUE(list.SelectEntryWithId(comment_message));
    int32_t row = 0;
    while (row < list.GetDisplayCount() && list.GetEntryObjectId(*list.GetEntryAt(row)) != comment_message) ++row;
    ASSERT_LT(row, list.GetDisplayCount());
    ViewRow(*inbox, row, [](CEditItemDialog& dialog) {
        EXPECT_EQ(dialog.GetTabs().GetCurrentTabWindow(), &dialog.GetCommentsView());
    });
}

}  // namespace message_inbox_e2e_test
