// The Edit Item dialog's questions against the seeded server: A asks B and
// C, B (Comment Only) answers, A sees the answer and deletes the question;
// everything read back by protocol.

#include <QTimer>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/add_question_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/question_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "item_dialog_fixture.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/tool_bar.h"

namespace {

// Message types as they stand in a user's inbox: B receives the first when asked, A the second
// when B answers.
constexpr int32_t kQuestionForYou = 4;
constexpr int32_t kResponseToYours = 5;

}  // namespace

// The helpers come in two kinds: some drive dialogs as a user would, and ItemOfA, Stored and Inbox
// go straight to the server, so that a check never rests on what a dialog merely displays.
class ItemQuestionsTest : public ItemDialogTest {
protected:
    // A P1 item of A, made through a session of A's own.
    int64_t ItemOfA(const char* summary) {
        // The session lasts only for this call. The item is A's whoever is logged in at the frame,
        // so a test may call this before LogInAs.
        std::unique_ptr<CClientInterface> a = Server().LogOn(UserA());
        CClientDataItem item;
        item.ProductID = Server().p1;
        item.ProductReleaseID = Seed().releases[0];
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString(summary);
        item.Description = "What happened";
        EXPECT_EQ(a->AddItem(item), 0);
        // AddItem fills in the ID of the record passed to it, and the tests address the item by
        // that ID from here on.
        return item.ID;
    }

    // The item's comments of a kind as the server holds them: id to text.
    std::vector<std::pair<int64_t, std::string>> Stored(CClientInterface& client, int64_t item,
                                                         int32_t kind) {
        // Kinds as the tests use them: 0 is a plain comment, 1 a question, 2 a response.
        COwnedRecords<CClientDataComment, CBrixOptimizedMap> comments;
        client.GetItemComments(item, -1, comments.map(), kind);
        std::vector<std::pair<int64_t, std::string>> found;
        comments.ForEach([&](CClientDataComment& c) { found.push_back({c.ID, Ansi(c.Text)}); });
        return found;
    }

    // The message types in the user's inbox about the item.
    std::vector<int32_t> Inbox(const SeededUser& user, int64_t item) {
        // A session of the user's own reads the inbox, so the frame's login stays as it is and
        // either side's messages can be checked at any point.
        std::unique_ptr<CClientInterface> client = Server().LogOn(user);
        COwnedRecords<CClientDataMessage, CBrixOptimizedMap> messages;
        client->GetMessages(user.id, messages.map());
        std::vector<int32_t> types;
        messages.ForEach([&](CClientDataMessage& m) {
            // Messages about other items are skipped, so callers can compare the whole vector: one
            // surplus message about this item fails the comparison.
            if (m.ItemID == item) types.push_back(m.MessageType);
        });
        return types;
    }

    // Select Users once its list is filled: checks the users and OK.
    void ChooseUsers(CAddQuestionDialog& dialog, const std::set<int64_t>& users) {
        // Pressing the button below does not return until Select Users closes, so the choosing has
        // to happen from a timer that fires inside that dialog's own event loop. The lambda holds
        // these locals by reference, which works because they outlive the nested loop.
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Once acted is set no dialog is looked for again, so a late tick cannot toggle the
            // rows back or press OK twice.
            auto* picker = acted ? nullptr : FindOpenDialog<CSelectUserDialog>();
            // Ticks are passed over until the dialog runs modally, no server reply is awaited and
            // the list has rows. Acting sooner would find nothing to check and press OK on an
            // empty choice.
            if (picker == nullptr || !picker->IsModalRunning() ||
                ui::ReplyWaitLoop::Instance().IsWaiting() || picker->GetDisplay().GetEntryCount() == 0) {
                return;
            }
            acted = true;
            poll.stop();
            CSelectUserDisplay& list = picker->GetDisplay();
            list.Lock();
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
                auto* entry = static_cast<CSelectionListEntry*>(list.GetEntryAt(row));
                // Toggling selects only because the rows start out unselected. An id missing from
                // the list is passed over silently here and shows up later, when the stored target
                // users are compared.
                if (users.count(entry->GetObjectId()) != 0) list.ToggleRowSelection(row);
            }
            list.Unlock();
            picker->OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        poll.start();
        dialog.OnCommand(kQuestionSelectUsersButton, ui::BN_CLICKED);
        poll.stop();
        EXPECT_TRUE(acted) << "Select User did not open";
    }

    // Serves the question and the answer dialog alike; D needs only a GetTextEditor(). A failed
    // assertion leaves this function alone, and the caller still goes on to press OK.
    template <class D>
    void Write(D& dialog, const char* text) {
        ASSERT_TRUE(WaitForActive(&dialog));
        dialog.GetTextEditor().SetFocusToEditControl();
        // Type names no target window, so the keys need the edit control to hold the focus first.
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetTextEditor().GetEditControl().HasFocus(); }));
        Type(text);
    }
};

// The three logins build on one another: the question's id found after the first is the parent
// expected in the second, and the response's id found there is looked for in the third.
TEST_F(ItemQuestionsTest, AskedUsersAnswerAndTheAskerDeletesTheQuestionWithItsAnswers) {
    const SeededUser& c = Server().c;
    const int64_t item = ItemOfA("Asked about");

    // A asks B and C.
    LogInAs(UserA());
    RunEdit(item, [&](CEditItemDialog& dialog) {
        CEditItemQuestionEditor& questions = dialog.GetQuestionsView();
        WhileOpen<CAddQuestionDialog>([&] { questions.OnCommand(kCommandAddQuestion, 0); },
                                      [&](CAddQuestionDialog& ask) {
                                          ChooseUsers(ask, {UserB().id, c.id});
                                          Write(ask, "which build");
                                          ask.OnCommand(ui::IDOK, 0);
                                      });
        ASSERT_EQ(questions.GetEntryCount(), 1);
        EXPECT_TRUE(dialog.IsModified());
        EXPECT_TRUE(questions.IsModified());
        dialog.OnOK();
        // Read while the dialog still exists: an id other than -1 shows that OnOK has already put
        // the stored question's id into the entry's record.
        EXPECT_NE(questions.GetQuestionEntry(0)->GetRecord()->ID, -1);
    });
    for (const auto& m : frame_->messages) ADD_FAILURE() << m.text;
    auto questions = Stored(Client(), item, 1);
    ASSERT_EQ(questions.size(), 1u);
    const int64_t question = questions[0].first;
    // Typed as "which build", stored with a capital. Searching backwards from position 0 makes
    // this a test of the beginning only, so text after it does not matter.
    EXPECT_EQ(questions[0].second.rfind("Which build", 0), 0u) << questions[0].second;
    EXPECT_TRUE(Stored(Client(), item, 0).empty()) << "no comment";
    CBrixList targets;
    ASSERT_TRUE(Client().GetCommentTargetUsers(question, targets));
    std::set<int64_t> asked;
    // The list carries pointers to ids. They are gathered in a set because the order of the asked
    // users is of no concern.
    for (CBrixListElement* e = targets.GetHead(); e != nullptr; e = e->next)
        asked.insert(*static_cast<int64_t*>(e->value));
    EXPECT_EQ(asked, (std::set<int64_t>{UserB().id, c.id}));
    EXPECT_EQ(Inbox(UserB(), item), std::vector<int32_t>{kQuestionForYou});
    EXPECT_TRUE(frame_->messages.empty());

    // B, Comment Only on P1, answers.
    LogInAs(UserB());
    RunEdit(item, [&](CEditItemDialog& dialog) {
        CEditItemQuestionEditor& view = dialog.GetQuestionsView();
        ASSERT_EQ(view.GetEntryCount(), 1);
        // A response belongs to the selected question, so the selection comes first; the tool bar
        // is then updated by hand before its button is checked.
        view.GetEntry(0)->SetSelected(true);
        view.GetToolBar()->UpdateCommands();
        EXPECT_TRUE(view.GetToolBar()->IsButtonEnabled(kCommandAddResponse));
        WhileOpen<CAddCommentDialog>([&] { view.OnCommand(kCommandAddResponse, 0); },
                                     [&](CAddCommentDialog& answer) {
                                         Write(answer, "build 7");
                                         answer.OnCommand(ui::IDOK, 0);
                                     });
        dialog.OnOK();
    });
    auto responses = Stored(Client(), item, 2);
    ASSERT_EQ(responses.size(), 1u);
    CBrixOptimizedMap parentage;
    ASSERT_TRUE(Client().GetCommentParentage(item, parentage));
    // The parentage maps a response's id to a pointer to its question's id. That pointer leads
    // into the map's values, so it must be read before they are freed below.
    const void* parent = parentage.Lookup(responses[0].first);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(*static_cast<const int64_t*>(parent), question);
    parentage.RemoveAllAndFreeValues();
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(Inbox(UserA(), item), std::vector<int32_t>{kResponseToYours});

    // A sees the answer under the question, then deletes the question.
    LogInAs(UserA());
    RunEdit(item, [&](CEditItemDialog& dialog) {
        CEditItemQuestionEditor& view = dialog.GetQuestionsView();
        ASSERT_EQ(view.GetEntryCount(), 2);
        // The order of the two entries is not assumed: whichever is the question is taken, and the
        // response is reached through it.
        CQuestionEditorEntry* q = view.GetQuestionEntry(0)->IsQuestion() ? view.GetQuestionEntry(0)
                                                                           : view.GetQuestionEntry(1);
        ASSERT_EQ(q->GetChildCount(), 1);
        CQuestionEditorEntry* r = q->GetResponses()[0];
        EXPECT_EQ(r->GetRecord()->ID, responses[0].first);
        // A response is indented by 50 pixels: with the question's header at 10, the answer's
        // starts at 60.
        EXPECT_EQ(r->GetHeaderRect().left, q->GetHeaderRect().left + 50);
        const QImage image = Grab(&view);
        KeepImage(image, "answered");
        const ui::Rect h = q->GetHeaderRect();
        // The answered question's green frame (the grab may hold the border).
        bool green = false;
        // Three rows are tried near the header's right end, and one pixel of the frame's colour in
        // them is enough.
        for (int32_t y = h.top; y <= h.top + 2; ++y)
            green |= PixelAt(image, h.right - 4, y) == ui::RGB(0, 70, 0);
        EXPECT_TRUE(green);

        q->SetSelected(true);
        // The reply is queued beforehand, because the delete command asks its question and takes
        // the answer before it returns.
        frame_->answers.push_back(ui::IDYES);
        view.OnCommand(kCommandDeleteQuestion, 0);
        // Both entries go, from 2 to 0, though only the question was selected.
        EXPECT_EQ(view.GetEntryCount(), 0);
        dialog.OnOK();
    });
    EXPECT_TRUE(Stored(Client(), item, 1).empty());
    EXPECT_TRUE(Stored(Client(), item, 2).empty());
    CBrixOptimizedMap none;
    // With the question and its response gone, no link is left for the item and the call returns
    // false.
    EXPECT_FALSE(Client().GetCommentParentage(item, none));
    none.RemoveAllAndFreeValues();
    // The messages were last checked as empty after B's answer and not cleared since, so the
    // single one left comes from A's deletion.
    ASSERT_EQ(frame_->messages.size(), 1u) << "only the delete question";
}

TEST_F(ItemQuestionsTest, AStoredResponseWithoutParentageIsNotShown) {
    const int64_t item = ItemOfA("Orphan answer");
    LogInAs(UserA());
    // Stored directly by protocol, the response gets no link to the question before it, a state
    // the dialogs' own path above does not produce.
    for (int32_t kind : {1, 2}) {
        CClientDataComment comment;
        comment.ItemID = item;
        comment.CommentType = kind;
        comment.UserID = UserA().id;
        comment.Text = CBrixString(kind == 1 ? "asked" : "answer to nothing");
        ASSERT_EQ(Client().AddItemComment(comment), 0);
    }
    RunEdit(item, [&](CEditItemDialog& dialog) {
        CEditItemQuestionEditor& view = dialog.GetQuestionsView();
        // Two comments are stored but one entry is shown: the response is neither listed by itself
        // nor hung under the item's only question.
        ASSERT_EQ(view.GetEntryCount(), 1);
        EXPECT_TRUE(view.GetQuestionEntry(0)->IsQuestion());
        EXPECT_EQ(view.GetQuestionEntry(0)->GetChildCount(), 0);
    });
}
