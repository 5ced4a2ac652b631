// Request for Comment end to end: A asks about a topic in the window, the
// real server stores the message, B reads it back by protocol.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/collaboration/request_for_comment_dialog.h"
#include "client/collaboration/topic_request_for_comment.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "client/shell/select_user_dialog.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_transactions.h"
#include "conversation_e2e_fixture.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

// Follows a Request for Comment through RequestCommentOnTopic, which runs a modal dialog that in
// turn opens a user picker. Tests work inside WhileOpen: its first callback opens a window, its
// second acts on that window while it is up, so outcomes are read after WhileOpen returns. One
// fixture makes fresh topics on a real server and confirms delivery through a separate connection
// to the recipient's inbox. The other scripts the server's replies, so tests can force refusals,
// inspect the bytes sent and check the dialog's layout.
class RequestForComment : public ConversationE2ETest {
protected:
    // A topic of a fresh group under P1, read back with A's rights flags.
    void MakeTopic(const std::string& title, CClientDataConversationDocument* topic) {
        const int64_t group = AddGroup(*Client(), Unique("Rfc"), -1, Server().p1);
        const int64_t id = AddTopic(*Client(), group, title);
        // A fatal assertion needs a void function, so the topic comes back through the pointer.
        // The id is tested first: a negative one skips the read.
        ASSERT_TRUE(id >= 0 && Client()->GetConversationDocument(id, *topic));
    }

    static void SetMessage(CRequestForCommentDialog& dialog, const std::string& text) {
        // The text goes in before the change notice, so a handler that reads the field on
        // EN_CHANGE finds the new message.
        dialog.SetDlgItemText(kRequestForCommentMessage, CBrixString(text.c_str()));
        dialog.OnCommand(kRequestForCommentMessage, ui::EN_CHANGE);
    }
    static bool OkEnabled(CRequestForCommentDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
    static std::set<int64_t> Listed(CColumnViewControl& list) {
        // A set makes comparisons independent of the rows' sort order. The cast is unchecked, so
        // the list must hold CSelectionListEntry rows.
        std::set<int64_t> ids;
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            ids.insert(static_cast<CSelectionListEntry*>(list.GetEntryAt(row))->GetObjectId());
        }
        return ids;
    }
    static int32_t RowOf(CColumnViewControl& list, int64_t id) {
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            // Matches on the object's id and returns a display row, the index GetEntryAt takes; -1
            // means the id is not listed.
            if (static_cast<CSelectionListEntry*>(list.GetEntryAt(row))->GetObjectId() == id) return row;
        }
        return -1;
    }
    static void ClickRow(CColumnViewControl& list, int32_t row) {
        ProcessEvents(20);  // the rows are laid out when painted
        const ui::Rect rect = list.GetEntryAt(row)->GetRowRect();
        // Aims 30 to the right of the row's left edge and halfway down: a row with top 40 and
        // height 20 is clicked at y 50.
        Click(&list, ui::Point{rect.left + 30, rect.top + rect.Height() / 2});
    }

    // Select Users: the picker's listed ids; checks `chosen` and confirms
    // (or cancels when chosen is -1).
    std::set<int64_t> PickUser(CRequestForCommentDialog& dialog, int64_t chosen) {
        std::set<int64_t> listed;
        WhileOpen<CSelectUserDialog>(
            [&] { dialog.OnCommand(kRequestForCommentSelectUsers, ui::BN_CLICKED); },
            [&](CSelectUserDialog& picker) {
                // Taken before anything is chosen, so a cancelled picker still reports what it
                // offered.
                listed = Listed(picker.GetDisplay());
                const int32_t row = RowOf(picker.GetDisplay(), chosen);
                // An id that is not listed cancels as well, so the dialog's choice stays as it was
                // and the caller's checks on it show the difference.
                if (row < 0) {
                    picker.OnCancel();
                    return;
                }
                ClickRow(picker.GetDisplay(), row);
                picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
        return listed;
    }

    // Holds copies of the fields, because the records belong to a map local to Inbox and do not
    // outlive it.
    struct Received {
        int64_t topic_id;
        int64_t sender_id;
        std::string text;
    };
    // The messages in the user's inbox (230).
    std::vector<Received> Inbox(const SeededUser& user) {
        std::vector<Received> found;
        std::unique_ptr<PatientClient> reader = ConnectClient(user.name, user.password);
        // A failed connection gives an empty inbox.
        if (reader == nullptr) return found;
        COwnedRecordMap<CClientDataMessage> messages;
        reader->GetMessages(user.id, messages.map());  // 1: none
        // A message carries its topic in ItemID and its sender in NotificationUserID, which the
        // first test confirms against the real topic and user A.
        messages.ForEach([&](CClientDataMessage& m) { found.push_back({m.ItemID, m.NotificationUserID, Text(m.Text)}); });
        return found;
    }
};

// Takes the dialog through each state of its OK button: neither part, message alone, both, users
// with a blank message, then both again before sending.
TEST_F(RequestForComment, AsksTheTopicsUsersButNeverTheSenderAndBReadsTheTrimmedMessage) {
    LogInAs(UserA());
    CClientDataConversationDocument topic;
    MakeTopic("Launch plan", &topic);
    CBrixOptimizedMap server_users;
    ASSERT_TRUE(Client()->GetConversationTopicUsers(topic.ID, server_users));
    std::set<int64_t> expected;
    // The map is walked by its own cursor, and GetCurrentKey gives the user id at that position. A
    // is left out because the picker must not offer the sender.
    for (void* v = server_users.GetFirst(); v != nullptr; v = server_users.GetNext()) {
        int64_t id = -1;
        if (server_users.GetCurrentKey(&id) && id != UserA().id) expected.insert(id);
    }
    server_users.ResetCursor();
    // The reply's values are owned here, so they are freed together with the entries.
    server_users.RemoveAllAndFreeValues();
    // Without B among the topic's users the later picks would find no row and merely cancel.
    ASSERT_EQ(expected.count(UserB().id), 1u);

    // Starts at the opposite of the expected result, so kSent can come only from the call.
    RequestForCommentOutcome outcome = RequestForCommentOutcome::kNotSent;
    WhileOpen<CRequestForCommentDialog>(
        [&] { outcome = RequestCommentOnTopic(frame_.get(), frame_.get(), topic); },
        [&](CRequestForCommentDialog& dialog) {
            EXPECT_EQ(Text(dialog.GetDlgItemText(kRequestForCommentTopicTitle)), "Launch plan");
            EXPECT_FALSE(OkEnabled(dialog));
            // Blanks at both ends and inside: the ends must be trimmed, while the double space and
            // the tab between words must reach B unchanged.
            SetMessage(dialog, "  Please  read\tthis \r\n");
            EXPECT_FALSE(OkEnabled(dialog)) << "a message without users";
            // Cancelling the picker keeps the (empty) choice.
            EXPECT_EQ(PickUser(dialog, -1), expected);
            EXPECT_FALSE(OkEnabled(dialog));
            // The second opening must list the same users, so the cancelled one has not altered
            // the offer.
            EXPECT_EQ(PickUser(dialog, UserB().id), expected) << "only the topic's users, never A";
            EXPECT_EQ(dialog.GetUserIds(), std::vector<int64_t>{UserB().id});
            EXPECT_EQ(Listed(dialog.GetUserDisplay()), std::set<int64_t>{UserB().id});
            EXPECT_TRUE(OkEnabled(dialog));
            // Spaces and tabs alone count as no message, even though a user is already chosen.
            SetMessage(dialog, " \t ");
            EXPECT_FALSE(OkEnabled(dialog)) << "users with a blank message";
            SetMessage(dialog, "  Please  read\tthis \r\n");
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    EXPECT_EQ(outcome, RequestForCommentOutcome::kSent);
    ASSERT_FALSE(frame_->messages.empty());
    EXPECT_EQ(LastMessage(), "The Request for Comment for 'Launch plan' was submitted successfully.");
    // The mask keeps the icon bits of the message box style and drops the button bits.
    EXPECT_EQ(frame_->messages.back().style & 0xF0, ui::MB_ICONINFORMATION);

    const std::vector<Received> inbox = Inbox(UserB());
    // Looked up by the fresh topic's id, so messages about other topics in B's inbox do not
    // matter.
    const auto sent =
        std::find_if(inbox.begin(), inbox.end(), [&](const Received& m) { return m.topic_id == topic.ID; });
    ASSERT_NE(sent, inbox.end());
    EXPECT_EQ(sent->text, "Please  read\tthis");
    EXPECT_EQ(sent->sender_id, UserA().id);
    for (const Received& m : Inbox(UserA())) EXPECT_NE(m.topic_id, topic.ID) << "A asked no one else";
}

TEST_F(RequestForComment, ALoneBlankIsEmptiedEnterNeedsOkAndCancelSendsNothing) {
    LogInAs(UserA());
    CClientDataConversationDocument topic;
    MakeTopic("Quiet topic", &topic);
    // Starts at kSent, so the check for kNotSent fails unless the call really reports it.
    RequestForCommentOutcome outcome = RequestForCommentOutcome::kSent;
    WhileOpen<CRequestForCommentDialog>(
        [&] { outcome = RequestCommentOnTopic(frame_.get(), frame_.get(), topic); },
        [&](CRequestForCommentDialog& dialog) {
            ui::Window* message = dialog.GetDlgItem(kRequestForCommentMessage);
            // The window must be active before the field takes focus, or the typed keys could go
            // elsewhere.
            WaitForActive(&dialog);
            message->SetFocus();
            // Real key events, unlike SetMessage, so the field's own handling of input is
            // exercised too.
            Type(" ");
            ProcessEvents();
            EXPECT_EQ(Text(message->GetWindowText()), "");
            // Enter while OK is off keeps the dialog and what was typed.
            Type("Draft");
            // OK is still off here because no user has been chosen, although there is a message.
            Key(Qt::Key_Return);
            ProcessEvents();
            EXPECT_TRUE(dialog.IsModalRunning());
            EXPECT_EQ(Text(message->GetWindowText()), "Draft");
            // With "Draft" and B both in place the request is complete, so cancelling is the one
            // thing that stops it from being sent.
            PickUser(dialog, UserB().id);
            dialog.OnCancel();
        });
    EXPECT_EQ(outcome, RequestForCommentOutcome::kNotSent);
    EXPECT_TRUE(frame_->messages.empty());
    for (const Received& m : Inbox(UserB())) EXPECT_NE(m.topic_id, topic.ID);
}

// The server's refusals, from a scripted server: ada (77) asks Bea (20).
class RequestForCommentAnswers : public ClientFrameTest {
protected:
    // The replies are set before the frame connects, so they are ready for anything it asks while
    // logging in.
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        // The body gives a count of 2, then for each user the id, a zero, the name and 16 zero
        // bytes: Bea is 20 and Ada 77.
        scripted_.SetReply(COMM_TRANSACTION_163_GET_CLIENT_USERS,
                           {COMM_TRANSACTION_164_GET_CLIENT_USERS_RESULT,
                            ScriptedBody().I32(2).I64(20).I64(0).Texts({"Bea"}).Zero(16).I64(77).I64(0).Texts(
                                {"Ada Lovelace"}).Zero(16)});
        // The topic's id comes first, then a count of 2 and the two user ids. Ada is included on
        // purpose, so the dialog has a sender to leave out.
        scripted_.SetReply(COMM_TRANSACTION_339_GET_CONVERSATION_TOPIC_USERS,
                           {COMM_TRANSACTION_340_GET_CONVERSATION_TOPIC_USERS_RESULT,
                            ScriptedBody().I64(kTopicId).I32(2).I64(20).I64(77)});
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
        topic_.ID = kTopicId;
        topic_.Title = "Budget";
        // The dialog opens only for a topic the user may change; a later test sets this to 0.
        topic_.MayChange = 1;
    }

    static constexpr int64_t kTopicId = 500;
    ScriptedServer scripted_;
    CClientDataConversationDocument topic_;
};

TEST_F(RequestForCommentAnswers, EachRefusalShowsItsTextNamingTheTopic) {
    struct Case {
        int32_t status;
        const char* text;
    };
    // Status 1 has a text of its own about rights; 7 stands for a failure that gets the general
    // text.
    for (const Case& c : {Case{1, "You do not have sufficient rights to create the Request for Comment for 'Budget'."},
                          Case{7, "An error occurred creating a Request for Comment for 'Budget'."}}) {
        SCOPED_TRACE(c.status);
        // Replaces the previous case's answer before the dialog sends again.
        scripted_.SetReply(COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE,
                           {COMM_TRANSACTION_355_SEND_CONVERSATION_TOPIC_MESSAGE_RESULT, ScriptedBody().I32(c.status)});
        // Emptied for each case, so the count of one below belongs to this refusal.
        frame_->messages.clear();
        RequestForCommentOutcome outcome = RequestForCommentOutcome::kNotSent;
        WhileOpen<CRequestForCommentDialog>(
            [&] { outcome = RequestCommentOnTopic(frame_.get(), frame_.get(), topic_); },
            [&](CRequestForCommentDialog& dialog) {
                WhileOpen<CSelectUserDialog>(
                    [&] { dialog.OnCommand(kRequestForCommentSelectUsers, ui::BN_CLICKED); },
                    [&](CSelectUserDialog& picker) {
                        // The server listed two users for the topic, 20 and 77; the logged-in one
                        // is dropped.
                        ASSERT_EQ(picker.GetDisplay().GetDisplayCount(), 1) << "Bea only, never ada";
                        // Selection goes by the entry's own id in the list, which is not the user
                        // id that GetObjectId returns.
                        picker.GetDisplay().SelectEntryById(picker.GetDisplay().GetEntryAt(0)->GetId());
                        picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
                    });
                dialog.SetDlgItemText(kRequestForCommentMessage, "Numbers?");
                dialog.OnCommand(kRequestForCommentMessage, ui::EN_CHANGE);
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
        // kRefused is distinct from kNotSent: the request did go out and the server turned it
        // down.
        EXPECT_EQ(outcome, RequestForCommentOutcome::kRefused);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, c.text);
        EXPECT_EQ(frame_->messages[0].style & 0xF0, ui::MB_ICONERROR);
        ScriptedRequest sent;
        ASSERT_TRUE(scripted_.LastRequest(COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE, &sent));
        const uint8_t* body = sent.body.data();
        const uint8_t* end = body + sent.body.size();
        int64_t document = -1;
        int32_t count = 0;
        // The topic's id fills bytes 0 to 7 and the count bytes 8 to 11, so what follows starts at
        // 12.
        ASSERT_TRUE(ReadBodyInt64(body, end, 0, &document) && ReadBodyInt32(body, end, 8, &count));
        EXPECT_EQ(document, kTopicId);
        EXPECT_EQ(count, 1);
        // Bea's id follows the message text.
        bool bea = false;
        // The text's encoded length is not worked out here, so an eight-byte read is tried at each
        // offset from 12 until one no longer fits before the end.
        for (int64_t at = 12, id = -1; ReadBodyInt64(body, end, at, &id); ++at) bea |= id == 20;
        EXPECT_TRUE(bea);
    }
}

// No WhileOpen is used, since the call must return by itself without opening a window.
TEST_F(RequestForCommentAnswers, ATopicTheUserMayNotChangeOpensNoDialogAndSendsNothing) {
    topic_.MayChange = 0;
    EXPECT_EQ(RequestCommentOnTopic(frame_.get(), frame_.get(), topic_), RequestForCommentOutcome::kNotSent);
    // With neither owner nor frame the call must still return kNotSent.
    EXPECT_EQ(RequestCommentOnTopic(nullptr, nullptr, topic_), RequestForCommentOutcome::kNotSent);
    ScriptedRequest none;
    EXPECT_FALSE(scripted_.LastRequest(COMM_TRANSACTION_354_SEND_CONVERSATION_TOPIC_MESSAGE, &none));
    EXPECT_TRUE(frame_->messages.empty());
}

// The users' list fills the room between the message and the buttons at any
// size, and the dialog opens again where and as large as it was left.
TEST_F(RequestForCommentAnswers, TheUsersListFollowsTheSizeWhichComesBackNextTime) {
    // Turns a window's screen rectangle into the dialog's client coordinates, so it can be
    // compared with GetClientRect.
    const auto child = [](CRequestForCommentDialog& dialog, ui::Window* window) {
        ui::Rect rect = window->GetWindowRect();
        dialog.ScreenToClient(rect);
        return rect;
    };
    ui::Rect left_at;
    WhileOpen<CRequestForCommentDialog>(
        [&] { RequestCommentOnTopic(frame_.get(), frame_.get(), topic_); },
        [&](CRequestForCommentDialog& dialog) {
            const ui::Rect start = dialog.GetWindowRect();
            // Grows the dialog by 120 and 90 with its top left corner fixed, so controls that
            // failed to follow would miss the positions checked below.
            dialog.MoveWindow(start.left, start.top, start.Width() + 120, start.Height() + 90);
            ProcessEvents();
            const ui::Rect client = dialog.GetClientRect();
            const ui::Rect message = child(dialog, dialog.GetDlgItem(kRequestForCommentMessage));
            const ui::Rect users = child(dialog, &dialog.GetUserDisplay());
            const ui::Rect help = child(dialog, dialog.GetDlgItem(ui::ID_HELP));
            const ui::Rect ok = child(dialog, dialog.GetDlgItem(ui::IDOK));
            EXPECT_EQ(message.right, client.right - 12);
            // The list spans from 27 below the message to 12 above the Help button, with side
            // margins of 12: a client width of 500 puts its right edge at 488.
            EXPECT_EQ(users.top, message.bottom + 27);
            EXPECT_EQ(users.bottom, help.top - 12);
            EXPECT_EQ(users.left, 12);
            EXPECT_EQ(users.right, client.right - 12);
            EXPECT_EQ(help.right, client.right - 12);
            EXPECT_EQ(help.bottom, client.bottom - 12);
            EXPECT_EQ(ok.top, help.top);
            EXPECT_LT(ok.right, child(dialog, dialog.GetDlgItem(kRequestForCommentSelectUsers)).left);
            // Read before the dialog closes, while it still has its window. Closing by Cancel must
            // keep the size as well.
            left_at = dialog.GetWindowRect();
            dialog.OnCancel();
        });
    WhileOpen<CRequestForCommentDialog>(
        [&] { RequestCommentOnTopic(frame_.get(), frame_.get(), topic_); },
        [&](CRequestForCommentDialog& dialog) {
            EXPECT_EQ(dialog.GetWindowRect().Width(), left_at.Width());
            EXPECT_EQ(dialog.GetWindowRect().Height(), left_at.Height());
            dialog.OnCancel();
        });
}
