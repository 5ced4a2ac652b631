// The question editor and the Add Question dialog against the seeded
// server's users, offscreen: how questions and responses paint and stack,
// what the commands allow and do, and when the dialog lets a question go.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/collaboration/add_question_dialog.h"
#include "client/collaboration/edit_comment_dialog.h"
#include "client/collaboration/question_editor.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/question_resource_ids.h"
#include "client/shell/application_options.h"
#include "comment_editor_fixture.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/tool_bar.h"

#include <QTimer>

namespace {

// Values of CommentType: Record writes them, and the tests expect them back in entries that the
// dialogs create.
constexpr int32_t kQuestion = 1;
constexpr int32_t kResponse = 2;

}  // namespace

// A test calls Open first, since editor_ is null until then, adds entries with Question and
// Response, and calls Show before it reads rectangles, takes pictures or clicks. The entry
// pointers belong to the editor and must not be used once their entry has been deleted.
class QuestionEditorTest : public ConversationE2ETest {
protected:
    // The editor goes before the host window it sits in, and both go before the base class tears
    // down. Left to the destructors, they would still exist while the base TearDown runs.
    void TearDown() override {
        editor_.reset();
        host_.reset();
        ConversationE2ETest::TearDown();
    }

    // Uses EXPECT and not ASSERT, because a fatal assertion can only return from a function
    // without a result.
    CQuestionEditor& Open(int32_t w = 460, int32_t h = 420) {
        LogInAs(UserA());
        host_ = std::make_unique<ui::Window>();
        EXPECT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{20, 20, 20 + w, 20 + h}));
        editor_ = std::make_unique<CQuestionEditor>();
        editor_->SetMainFrame(frame_.get());
        editor_->SetBorder(false);
        // Set before the topic is handed over, so the editor gets a topic that may be written to
        // from the start.
        topic_.MayWrite = 1;
        editor_->SetConversationDocument(&topic_);
        EXPECT_TRUE(editor_->Create(host_.get(), 2082));
        editor_->MoveWindow(ui::Rect{0, 0, w, h});
        editor_->ShowWindow(ui::SW_SHOW);
        ProcessEvents();
        return *editor_;
    }

    // An id of -1 marks an entry that is not stored on the server yet; the delete tests depend on
    // that difference.
    static std::unique_ptr<CClientDataComment> Record(int32_t kind, int64_t user, int32_t hours_old,
                                                      const char* text, int64_t id = -1,
                                                      std::vector<int64_t> targets = {}) {
        auto record = std::make_unique<CClientDataComment>();
        record->ID = id;
        record->CommentType = kind;
        record->UserID = user;
        // A larger hours_old gives an earlier time, so an entry with 5 is older than one with 1.
        record->RecordCreationTimestamp = GetCurrentFileTime() - hours_old * kHour;
        record->Text = CBrixString(text);
        for (int64_t target : targets) record->AddTargetUserID(target);
        return record;
    }

    CQuestionEditorEntry* Question(int32_t hours_old, const char* text, int64_t id = -1,
                                   std::vector<int64_t> targets = {}, int64_t user = -1) {
        // The new entry is added at the end, so the count before the call is its index: with two
        // entries present it is found at 2. This holds only until the next sort, so the pointer is
        // fetched at once.
        const int32_t before = editor_->GetEntryCount();
        // A user of -1 stands for the logged-in UserA, which makes the entry the user's own. The
        // record itself passes to the editor.
        EXPECT_TRUE(editor_->AddQuestionEntryForRecord(
            Record(kQuestion, user == -1 ? UserA().id : user, hours_old, text, id, targets)));
        return editor_->GetQuestionEntry(before);
    }

    CQuestionEditorEntry* Response(CQuestionEditorEntry* question, int32_t hours_old,
                                   const char* text, int64_t id = -1, int64_t user = -1) {
        // Responses share one list with the questions, so the same index rule applies and
        // GetEntryCount counts both kinds.
        const int32_t before = editor_->GetEntryCount();
        EXPECT_TRUE(editor_->AddResponseEntryForRecord(
            Record(kResponse, user == -1 ? UserA().id : user, hours_old, text, id), question));
        return editor_->GetQuestionEntry(before);
    }

    // Entries added straight from records still have to be sorted and the scroll bars brought up
    // to date. Pending events are handled last, so the new state is painted when this returns.
    void Show() {
        editor_->SortEntries(false);
        editor_->PlaceScrollBars();
        editor_->UpdateScrollRanges();
        editor_->UpdateScrollPositions();
        editor_->Invalidate();
        ProcessEvents();
    }

    QImage Snapshot(const char* name) {
        // Lets a pending repaint happen first; otherwise the picture could show the state before
        // the last change.
        ProcessEvents();
        QImage image = Grab(editor_.get());
        KeepImage(image, name);
        return image;
    }

    bool Enabled(int32_t command) {
        ui::ToolBar* bar = editor_->GetToolBar();
        // Button states are refreshed on demand, so without this call the answer could belong to
        // an earlier selection.
        bar->UpdateCommands();
        return bar->IsButtonEnabled(command);
    }

    // Clears every entry first, so an empty list leaves nothing selected.
    void SelectOnly(std::initializer_list<CCommentEditorEntry*> chosen) {
        for (int32_t i = 0; i < editor_->GetEntryCount(); ++i) editor_->GetEntry(i)->SetSelected(false);
        for (CCommentEditorEntry* e : chosen) e->SetSelected(true);
    }

    // The texts in the order the editor stacks them.
    std::vector<std::string> Stack() {
        std::vector<std::pair<int32_t, std::string>> placed;
        for (int32_t i = 0; i < editor_->GetEntryCount(); ++i) {
            CQuestionEditorEntry* e = editor_->GetQuestionEntry(i);
            // A response without a parent question does not count as shown, so an entry left
            // behind by its question would be missing here.
            const bool shown = e->IsQuestion() || e->GetParentQuestion() != nullptr;
            if (shown) placed.emplace_back(e->GetHeaderRect().top, Text(e->GetRecord()->Text));
        }
        // Pairs compare by the top edge first, which gives the order on screen from top to bottom.
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> texts;
        for (const auto& p : placed) texts.push_back(p.second);
        return texts;
    }

    // Blue is ignored. The band colours used in these tests have a green part of at least 180 and
    // so never count as dark, but a frame such as (0, 70, 0) does, which is why callers keep off
    // the frame.
    static bool Dark(const QImage& image, int32_t x, int32_t y) {
        const ui::COLORREF c = PixelAt(image, x, y);
        return ui::GetRValue(c) < 120 && ui::GetGValue(c) < 120;
    }
    // Whether any letter pixel lies in the header's rows [top, bottom).
    static bool LettersIn(const QImage& image, const ui::Rect& header, int32_t top, int32_t bottom) {
        // Begins 2 px in to miss the left frame line and looks at the first 198 columns, where the
        // labels start.
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = header.left + 2; x < header.left + 200; ++x)
                if (Dark(image, x, y)) return true;
        return false;
    }

    // Declared first and so destroyed last: the editor is given its address and must not outlive
    // it.
    CClientDataConversationDocument topic_;
    std::unique_ptr<ui::Window> host_;
    std::unique_ptr<CQuestionEditor> editor_;
};

// Questions are 1, 5 and 9 hours old and stack in that order. The responses, 2 and 4 hours old,
// stand below their own question, although both are newer than the 9 hour question and older than
// the first. The older response is added first, so insertion order cannot pass.
TEST_F(QuestionEditorTest, BandsTellOpenAnsweredAndResponseAndStackNewestFirst) {
    CQuestionEditor& editor = Open();
    CQuestionEditorEntry* open = Question(1, "open question", 11, {UserB().id, Outsider().id});
    CQuestionEditorEntry* answered = Question(5, "answered question", 12);
    Response(answered, 4, "older answer", 21, UserB().id);
    Response(answered, 2, "newer answer", 22);
    CQuestionEditorEntry* selected = Question(9, "selected question", 13);
    Show();
    // Selected after Show, so the editor needs another repaint before the picture is taken.
    selected->SetSelected(true);
    editor.Invalidate();
    const QImage image = Snapshot("questions");

    EXPECT_EQ(Stack(), (std::vector<std::string>{"open question", "answered question", "newer answer",
                                                 "older answer", "selected question"}));
    // Responses are sorted too, so index 0 is the newer one although it was added second. The
    // assertion makes sure the band checks look at the intended entry.
    CQuestionEditorEntry* response = answered->GetResponses()[0];
    ASSERT_EQ(Text(response->GetRecord()->Text), "newer answer");
    struct Band {
        // The colours top and bottom are the two ends of the gradient inside the frame line.
        const char* name;
        CQuestionEditorEntry* entry;
        ui::COLORREF top, bottom, frame;
    };
    const Band bands[] = {
        {"open", open, ui::RGB(255, 230, 230), ui::RGB(255, 180, 180), ui::RGB(255, 80, 80)},
        {"answered", answered, ui::RGB(155, 255, 155), ui::RGB(60, 255, 60), ui::RGB(0, 70, 0)},
        {"response", response, ui::RGB(175, 255, 175), ui::RGB(85, 255, 85), ui::RGB(0, 135, 0)},
        {"selected", selected, ui::RGB(215, 244, 251), ui::RGB(92, 211, 237), ui::RGB(0, 0, 220)},
    };
    for (const Band& band : bands) {
        const ui::Rect h = band.entry->GetHeaderRect();
        const int32_t x = h.right - 4;  // right of every text
        // The frame is one solid colour and is compared exactly; the gradient is only compared
        // with Near. The bottom of the rectangle is exclusive, so for a header from 100 to 130 the
        // frame is read at row 100 and the gradient at rows 101 and 128.
        EXPECT_EQ(PixelAt(image, x, h.top), band.frame) << band.name;
        EXPECT_EQ(PixelAt(image, h.left, h.top + 3), band.frame) << band.name;
        EXPECT_TRUE(Near(PixelAt(image, x, h.top + 1), band.top))
            << band.name << std::hex << " " << PixelAt(image, x, h.top + 1);
        EXPECT_TRUE(Near(PixelAt(image, x, h.bottom - 2), band.bottom))
            << band.name << std::hex << " " << PixelAt(image, x, h.bottom - 2);
    }
    // A response's band starts 50 px right of its question's; its body does not.
    EXPECT_EQ(response->GetHeaderRect().left, answered->GetHeaderRect().left + 50);
    EXPECT_EQ(response->GetBodyRect().left, answered->GetBodyRect().left);
    // The newest response comes directly below its question, with a gap of 5 px between the two
    // entries.
    EXPECT_EQ(response->GetHeaderRect().top, answered->GetEntryRect().bottom + 5);
    // "Question For:" one author height + 5 below "Asked By:", only with users.
    ui::Size author{0, 0};
    // The text height depends on the font, so it is measured and the expected positions are
    // derived from it.
    ASSERT_TRUE(editor.MeasureHeaderText(open->GetAuthorText(), &author));
    EXPECT_EQ(open->GetExtraHeaderHeight(), author.cy + 5);
    EXPECT_EQ(response->GetExtraHeaderHeight(), 0);
    EXPECT_EQ(Text(open->GetTargetUsersText()), UserB().name + ", " + Outsider().name);
    const ui::Rect oh = open->GetHeaderRect();
    // With an author height of 13, "Asked By:" starts 5 px below the top, the second line starts
    // at 5 + 13 + 5 = 23 px, and the extra header height is 18.
    const int32_t second_line = oh.top + 5 + author.cy + 5;
    EXPECT_TRUE(LettersIn(image, oh, second_line, second_line + author.cy));
    EXPECT_FALSE(LettersIn(image, oh, oh.top + 1, oh.top + 4)) << "Asked By starts 5 px down";
    const ui::Rect ah = answered->GetHeaderRect();
    EXPECT_EQ(ah.Height(), oh.Height()) << "the line's room stays";
    EXPECT_FALSE(LettersIn(image, ah, ah.top + 5 + author.cy + 5, ah.bottom - 1))
        << "no Question For: without users";
}

// The four selections are none, one question, two questions and one response. Only the single
// question allows a response, while adding a question does not depend on the selection.
TEST_F(QuestionEditorTest, AddResponseNeedsOneQuestionAndDoubleClickEditsWithItsTemplate) {
    CQuestionEditor& editor = Open();
    CQuestionEditorEntry* q1 = Question(1, "first", 11);
    CQuestionEditorEntry* q2 = Question(2, "second", 12);
    CQuestionEditorEntry* r = Response(q2, 1, "answer", 21);
    Show();
    struct Case {
        std::initializer_list<CCommentEditorEntry*> chosen;
        bool add_response;
    };
    const Case cases[] = {{{}, false}, {{q1}, true}, {{q1, q2}, false}, {{r}, false}};
    for (const Case& c : cases) {
        SelectOnly(c.chosen);
        EXPECT_EQ(Enabled(kCommandAddResponse), c.add_response) << c.chosen.size();
        EXPECT_TRUE(Enabled(kCommandAddQuestion));
    }
    // Starts without a selection, so the double click alone decides which entry is edited.
    SelectOnly({});
    for (CQuestionEditorEntry* entry : {q1, r}) {
        const ui::Rect body = entry->GetBodyRect();
        // Entry rectangles are in content coordinates and mouse positions in window coordinates.
        // With a body from 300 to 340 and the view scrolled by 100, the click goes to 320 - 100 =
        // 220.
        const ui::Point at{body.left + 30, (body.top + body.bottom) / 2 - editor.GetVerticalOffset()};
        // Stays 0 if no dialog opens, which then fails the comparison with the template id.
        int32_t opened = 0;
        WhileOpen<CEditCommentDialog>([&] { DoubleClick(&editor, at); },
                                      [&](CEditCommentDialog& dialog) {
                                          opened = dialog.GetTemplateId();
                                          EXPECT_EQ(dialog.GetEntry(), entry);
                                          dialog.OnCommand(ui::IDCANCEL, 0);
                                      });
        EXPECT_EQ(opened, entry == q1 ? kDialogEditQuestion : kDialogEditResponse);
    }
}

// The band colour follows the number of responses: red without one, green with the first, and red
// again when that one is deleted. The response is never saved, so deleting it must leave nothing
// for the server to do.
TEST_F(QuestionEditorTest, FirstResponseTurnsTheBandGreenAndDeletingItRedAgain) {
    CQuestionEditor& editor = Open();
    CQuestionEditorEntry* q = Question(1, "which build?", 11);
    Show();
    // Takes a new picture and reads the header rectangle again on each call, because both can
    // change with the responses. The sampled pixel is right of the texts and one row inside the
    // frame.
    auto band_top = [&] {
        const QImage image = Snapshot("band");
        const ui::Rect h = q->GetHeaderRect();
        return PixelAt(image, h.right - 4, h.top + 1);
    };
    EXPECT_TRUE(Near(band_top(), ui::RGB(255, 230, 230)));
    SelectOnly({q});
    WhileOpen<CAddCommentDialog>([&] { editor.OnCommand(kCommandAddResponse, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     EXPECT_EQ(dialog.GetTemplateId(), kDialogAddResponse);
                                     // Type names no window, so the dialog has to be active and
                                     // its edit control focused before the keys are sent.
                                     ASSERT_TRUE(WaitForActive(&dialog));
                                     ASSERT_TRUE(WaitUntil([&] {
                                         return dialog.GetTextEditor().GetEditControl().HasFocus();
                                     }));
                                     Type("build 7");
                                     dialog.OnCommand(ui::IDOK, 0);
                                 });
    ASSERT_EQ(q->GetChildCount(), 1);
    CQuestionEditorEntry* response = q->GetResponses()[0];
    EXPECT_EQ(response->GetRecord()->CommentType, kResponse);
    // Pressing OK only adds the response to the editor. It has no server id until the editor is
    // saved, so the editor counts as modified.
    EXPECT_EQ(response->GetRecord()->ID, -1);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_TRUE(Near(band_top(), ui::RGB(155, 255, 155)));

    SelectOnly({response});
    // Built before the delete, because the response entry must not be touched afterwards.
    const std::string question =
        "Are you sure you want to delete your response of " + Text(response->GetDateText()) + "?";
    frame_->answers.push_back(ui::IDYES);
    // The key has to take the same path as the command, including the confirmation that uses the
    // queued answer.
    Key(Qt::Key_Delete, Qt::NoModifier, &editor);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, question);
    EXPECT_EQ(q->GetChildCount(), 0);
    EXPECT_EQ(editor.GetEntryCount(), 1);
    EXPECT_TRUE(editor.GetDeletedEntries().empty()) << "a new response needs no delete";
    EXPECT_TRUE(Near(band_top(), ui::RGB(255, 230, 230)));
}

// Of five entries only "other question" remains. Deleting q removes both of its responses, even
// the one of UserB, while "own stored answer" goes because it was selected itself.
TEST_F(QuestionEditorTest, DeletingAQuestionTakesItsResponsesOutOfTheList) {
    CQuestionEditor& editor = Open();
    CQuestionEditorEntry* q = Question(3, "stored question", 11);
    Response(q, 2, "stored answer of B", 21, UserB().id);
    Response(q, 1, "new answer");
    CQuestionEditorEntry* other = Question(4, "other question", 12);
    CQuestionEditorEntry* kept = Response(other, 1, "own stored answer", 22);
    Show();
    SelectOnly({q, kept});
    frame_->answers.push_back(ui::IDYES);
    editor.OnCommand(kCommandDeleteQuestion, 0);

    ASSERT_EQ(frame_->messages.size(), 1u);
    // Counts the two selected entries, not the four that disappear.
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete the 2 selected questions / responses?");
    EXPECT_EQ(Stack(), std::vector<std::string>{"other question"});
    EXPECT_EQ(editor.GetEntryCount(), 1) << "no response stays in the list to be saved";
    EXPECT_EQ(other->GetChildCount(), 0);
    // The stored question and the stored own response chosen alone wait
    // for the save; the answers of the question go with it on the server.
    std::set<int64_t> deleted;
    // Compared as a set, so the order of deletion does not matter. Id 21 must be absent because
    // its question takes it along, and the new answer was never stored.
    for (const auto& e : editor.GetDeletedEntries()) deleted.insert(e->GetRecord()->ID);
    EXPECT_EQ(deleted, (std::set<int64_t>{11, 22}));
    EXPECT_TRUE(editor.IsModified());
}

// Another's entry selected with the user's own stays, so the question names
// the one that goes; No deletes nothing.
TEST_F(QuestionEditorTest, TheDeleteQuestionNamesTheOneOwnEntryGoing) {
    CQuestionEditor& editor = Open();
    CQuestionEditorEntry* q = Question(3, "stored question", 11);
    CQuestionEditorEntry* theirs = Response(q, 2, "stored answer of B", 21, UserB().id);
    Show();
    // Two entries are selected but only q belongs to the logged-in user, so the message is the
    // singular one with the date of q and not the one with a count.
    SelectOnly({q, theirs});
    frame_->answers.push_back(ui::IDNO);
    editor.OnCommand(kCommandDeleteQuestion, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete your question of " + Text(q->GetDateText()) + "?");
    // After No both entries are still in place, and the editor does not count as modified.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"stored question", "stored answer of B"}));
    EXPECT_FALSE(editor.IsModified());
}

// The helpers work on an Add Question dialog that is already open, so they are called from inside
// WhileOpen. Ready comes first; SelectUsers then opens the user picker on top of the dialog and
// returns when the picker has closed.
class AddQuestionDialogTest : public QuestionEditorTest {
protected:
    // Keys sent before the edit control has the focus would not reach the text, so this comes
    // before the first Type.
    void Ready(CAddQuestionDialog& dialog) {
        ASSERT_TRUE(WaitForActive(&dialog));
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetTextEditor().GetEditControl().HasFocus(); }));
    }
    static bool OkEnabled(CAddQuestionDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
    // The cast relies on the rows of the picker being CSelectionListEntry objects.
    static int64_t RowId(CColumnViewControl& list, int32_t row) {
        return static_cast<CSelectionListEntry*>(list.GetEntryAt(row))->GetObjectId();
    }
    // Select Users: what it offers and which rows it shows checked, then
    // the rows of toggle toggled and OK.
    void SelectUsers(CAddQuestionDialog& dialog, const std::set<int64_t>& toggle,
                     std::set<int64_t>* offered, std::set<int64_t>* checked) {
        // The picker reads the users while it sets up: act once no
        // request is waiting and its list is filled.
        bool acted = false;
        // The button command below does not return while the picker is open, so the picker has to
        // be operated from a timer that fires inside its event loop.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* users = acted ? nullptr : FindOpenDialog<CSelectUserDialog>();
            if (users == nullptr || !users->IsModalRunning() ||
                ui::ReplyWaitLoop::Instance().IsWaiting() || users->GetDisplay().GetEntryCount() == 0) {
                return;
            }
            // Set before anything else is done, so events handled while the picker closes cannot
            // run this step a second time.
            acted = true;
            poll.stop();
            CSelectUserDisplay& list = users->GetDisplay();
            list.Lock();
            // What is offered and what is checked is read before any row is toggled, so both sets
            // describe the picker as it opened. They are only added to, so callers clear them
            // between uses.
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row) offered->insert(RowId(list, row));
            std::vector<CColumnViewControlEntry*> selected;
            list.GetSelectedEntries(selected);
            for (auto* e : selected) checked->insert(static_cast<CSelectionListEntry*>(e)->GetObjectId());
            // Toggling flips a row: a user who was chosen before is removed by naming the same id
            // again.
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row)
                if (toggle.count(RowId(list, row)) != 0) list.ToggleRowSelection(row);
            // Released before OK, so the list is no longer locked when the picker closes.
            list.Unlock();
            users->OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        poll.start();
        dialog.OnCommand(kQuestionSelectUsersButton, ui::BN_CLICKED);
        // Matters when the picker never opened: the timer is then still running, and its function
        // refers to local variables of this call.
        poll.stop();
        EXPECT_TRUE(acted) << "Select User did not open";
    }
    std::vector<std::string> Rows(CAddQuestionDialog& dialog) {
        std::vector<std::string> names;
        CAddQuestionUserDisplay& list = dialog.GetUserDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row)
            names.push_back(list.GetEntryAt(row)->GetColumnText(0).GetAnsi());
        // Sorted here, so a comparison does not depend on the order of the display; expected lists
        // have to be given in sorted order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Goes through the combinations in turn: users without text, both, text without users, and both
// again. OK is enabled only when both are there, and the entry it creates must carry the last
// choice and not an earlier one.
TEST_F(AddQuestionDialogTest, OkNeedsTextAndAUserAndTheAskerIsNeverOffered) {
    CQuestionEditor& editor = Open();
    WhileOpen<CAddQuestionDialog>(
        [&] { editor.OnCommand(kCommandAddQuestion, 0); },
        [&](CAddQuestionDialog& dialog) {
            Ready(dialog);
            std::set<int64_t> offered, checked;
            // Nothing is chosen yet, so toggling checks both users.
            SelectUsers(dialog, {UserB().id, Outsider().id}, &offered, &checked);
            EXPECT_EQ(offered.count(UserA().id), 0u) << "the logged-in user is never offered";
            EXPECT_EQ(offered.count(UserB().id), 1u);
            EXPECT_TRUE(checked.empty());
            EXPECT_EQ(Rows(dialog), (std::vector<std::string>{Outsider().name, UserB().name}));
            EXPECT_FALSE(OkEnabled(dialog)) << "users without text";

            // The picker had taken the activation, so the dialog must be active again and its text
            // focused before typing.
            ASSERT_TRUE(WaitForActive(&dialog));
            dialog.GetTextEditor().SetFocusToEditControl();
            ASSERT_TRUE(WaitUntil([&] { return dialog.GetTextEditor().GetEditControl().HasFocus(); }));
            Type("Which build?");
            EXPECT_TRUE(OkEnabled(dialog));

            // Reopened, the choice shows checked; unchecking all empties it.
            offered.clear();
            // Both users are checked now, so the same toggle removes them and leaves the list
            // empty.
            SelectUsers(dialog, {UserB().id, Outsider().id}, &offered, &checked);
            EXPECT_EQ(checked, (std::set<int64_t>{UserB().id, Outsider().id}));
            EXPECT_TRUE(Rows(dialog).empty());
            EXPECT_FALSE(OkEnabled(dialog)) << "text without a user";
            // SelectUsers only inserts, so the users found last time would otherwise still be in
            // the set.
            checked.clear();
            SelectUsers(dialog, {UserB().id}, &offered, &checked);
            EXPECT_TRUE(checked.empty());
            EXPECT_TRUE(OkEnabled(dialog));
            dialog.OnCommand(ui::IDOK, 0);
        });
    ASSERT_EQ(editor.GetEntryCount(), 1);
    CQuestionEditorEntry* q = editor.GetQuestionEntry(0);
    EXPECT_EQ(q->GetRecord()->CommentType, kQuestion);
    // rfind from position 0 tests for a prefix, so the stored text may carry something after the
    // typed words.
    EXPECT_EQ(Text(q->GetRecord()->Text).rfind("Which build?", 0), 0u);
    // Outsider was chosen in the first round and removed again, so only UserB may be named.
    EXPECT_EQ(Text(q->GetTargetUsersText()), UserB().name);
    EXPECT_EQ(q->GetRecord()->UserID, UserA().id);
    EXPECT_TRUE(editor.IsModified());
}

// Only typed text counts as entered data; chosen users alone do not lead to a question. Both ways
// of closing run through the same steps, first answered with No and then with Yes.
TEST_F(AddQuestionDialogTest, CancelAsksOnlyAfterTypingAndTheCloseBoxIsCancel) {
    CQuestionEditor& editor = Open();
    // Users alone: Cancel closes at once.
    WhileOpen<CAddQuestionDialog>([&] { editor.OnCommand(kCommandAddQuestion, 0); },
                                  [&](CAddQuestionDialog& dialog) {
                                      Ready(dialog);
                                      std::set<int64_t> offered, checked;
                                      SelectUsers(dialog, {UserB().id}, &offered, &checked);
                                      dialog.OnCommand(ui::IDCANCEL, 0);
                                  });
    // An unexpected confirmation would have been recorded here.
    EXPECT_TRUE(frame_->messages.empty());
    // Typed: Cancel and the close box ask; No keeps the dialog.
    for (bool close_box : {false, true}) {
        // Messages pile up over the test, so each round starts from an empty list to make its
        // counts hold.
        frame_->messages.clear();
        WhileOpen<CAddQuestionDialog>(
            [&] { editor.OnCommand(kCommandAddQuestion, 0); },
            [&](CAddQuestionDialog& dialog) {
                Ready(dialog);
                Type("x");
                // No is given first: the question must appear once and the dialog must still be
                // running afterwards.
                frame_->answers.push_back(ui::IDNO);
                if (close_box) dialog.OnClose(); else dialog.OnCommand(ui::IDCANCEL, 0);
                ASSERT_EQ(frame_->messages.size(), 1u);
                EXPECT_EQ(frame_->messages[0].text,
                          "Data has been entered and not saved.\n\nDo you want to close the dialog "
                          "without adding the question?");
                EXPECT_EQ(frame_->messages[0].style, 0x114u);
                EXPECT_TRUE(dialog.IsModalRunning());
                // The second attempt is answered with Yes, which lets the dialog close and
                // WhileOpen return.
                frame_->answers.push_back(ui::IDYES);
                if (close_box) dialog.OnClose(); else dialog.OnCommand(ui::IDCANCEL, 0);
            });
        // One message for each of the two attempts, so the confirmation is asked again after a No.
        EXPECT_EQ(frame_->messages.size(), 2u);
    }
    EXPECT_EQ(editor.GetEntryCount(), 0);
    EXPECT_FALSE(editor.IsModified());
}

// The first dialog is moved, measured and closed. The second is a new object, so it can only get
// the same place from the client options.
TEST_F(AddQuestionDialogTest, LayoutSplitsTheHeightAndThePlaceIsKept) {
    Open();
    const ui::Rect place{110, 70, 110 + 640, 70 + 500};
    ui::Rect stored;
    {
        CAddQuestionDialog first(frame_.get());
        WhileOpen<CAddQuestionDialog>([&] { first.DoModal(); }, [&](CAddQuestionDialog& dialog) {
            Ready(dialog);
            dialog.MoveWindow(place);
            ProcessEvents();
            // Window rectangles are in screen coordinates. They are converted to the dialog's own
            // so they can be compared with the inner rectangle.
            auto rect_of = [&](ui::Window* w) {
                ui::Rect r = w->GetWindowRect();
                dialog.ScreenToClient(r);
                return r;
            };
            ui::Rect inner = dialog.GetLayoutRect();
            // Changes the rectangle passed in, turning the layout area into the inner area that
            // the checks below start from.
            dialog.GetInnerRect(inner);
            const ui::Rect ok = rect_of(dialog.GetDlgItem(ui::IDOK));
            const ui::Rect help = rect_of(dialog.GetDlgItem(ui::ID_HELP));
            const ui::Rect label = rect_of(dialog.GetDlgItem(kQuestionSendToLabel));
            const ui::Rect text = rect_of(&dialog.GetTextEditor());
            const ui::Rect list = rect_of(&dialog.GetUserDisplay());
            // The lower edge of the user list: the button height plus 24 px are kept free under
            // it. The text takes the upper half and gets the odd pixel: with inner.top at 0 and b
            // at 401, it ends at 401 - 200 = 201.
            const int32_t b = inner.bottom - ok.Height() - 24;
            EXPECT_EQ(text.top, inner.top);
            EXPECT_EQ(text.bottom, b - (b - inner.top) / 2);
            EXPECT_EQ(text.left, inner.left);
            EXPECT_EQ(text.right, inner.right);
            EXPECT_EQ(label.top, text.bottom + 12);
            // Compares doubled centres to avoid fractions. A label 101 wide in an area from 0 to
            // 400 runs from 149 to 250, which gives 399 against 400, so a difference of 1 is still
            // centred.
            EXPECT_LE(std::abs((label.left + label.right) - (inner.left + inner.right)), 1);
            EXPECT_EQ(list.top, label.top + label.Height() + 24);
            EXPECT_EQ(list.bottom, b);
            EXPECT_EQ(help.right, inner.right - 12);
            EXPECT_EQ(help.bottom, inner.bottom - 12);
            EXPECT_LT(ok.right, rect_of(dialog.GetDlgItem(kQuestionSelectUsersButton)).left);
            // The actual rectangle is kept rather than place, so the comparison holds even if the
            // window did not take exactly the requested one.
            stored = dialog.GetWindowRect();
            // Nothing was typed, so Cancel closes without a question, and the place has to be kept
            // on this way out too.
            dialog.OnCommand(ui::IDCANCEL, 0);
        });
    }
    int32_t left = 0, top = 0, width = 0, height = 0;
    // Reads the stored position directly, which separates a place that was not saved from one that
    // was not applied on reopening.
    ASSERT_TRUE(frame_->GetClientOptions()->GetWindowPosition(kClientOptionAddQuestionDialogPosition,
                                                              &left, &top, &width, &height));
    EXPECT_EQ(width, stored.Width());
    CAddQuestionDialog reopened(frame_.get());
    WhileOpen<CAddQuestionDialog>([&] { reopened.DoModal(); }, [&](CAddQuestionDialog& dialog) {
        Ready(dialog);
        // Read before anything moves the dialog, so this is the place it opened at.
        const ui::Rect now = dialog.GetWindowRect();
        EXPECT_EQ(now.left, stored.left);
        EXPECT_EQ(now.top, stored.top);
        EXPECT_EQ(now.Width(), stored.Width());
        EXPECT_EQ(now.Height(), stored.Height());
        dialog.OnCommand(ui::IDCANCEL, 0);
    });
}
