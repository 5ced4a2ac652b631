// The Add and Edit Comment dialogs as the comment editor opens them: when OK
// may end them, what Cancel and the close box ask and keep, where keys go,
// and where they open.

#include <QImage>
#include <QTemporaryDir>

#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/edit_comment_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "comment_editor_fixture.h"

// Opens the Add and Edit Comment dialogs for real, mostly through the comment editor's own
// commands, and checks how they end. WhileOpen takes two callables: the first opens the modal
// dialog, the second types into it and, in all but the lost-connection test, ends it. Questions
// the dialogs ask are recorded in frame_->messages and answered from frame_->answers, so an answer
// has to be queued before the step that asks. Once the dialog is gone, the tests look at the
// editor's entries and its modified mark to see what was taken over.
class CommentDialogsTest : public CommentEditorTest {
protected:
    // Waits until the dialog shows with the focus in its text.
    void Ready(CAddCommentDialog& dialog) {
        // Type and Key name no target window, so both waits must pass before a test sends any
        // input. A failed ASSERT returns from Ready alone; the calling lambda goes on.
        ASSERT_TRUE(WaitForActive(&dialog));
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetTextEditor().GetEditControl().HasFocus(); }));
    }
    // Reads the state of the button itself, so it shows whether the dialog refreshed OK after the
    // last change.
    static bool OkEnabled(CAddCommentDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
    static std::string DialogText(CAddCommentDialog& dialog) {
        return Text(dialog.GetTextEditor().GetEditControl().GetText());
    }
    // A small PNG file to drop into a text.
    std::string PictureFile() {
        // The file lies in the fixture's temporary folder, so it is still there when the drop
        // reads it and goes with the test.
        const QString path = folder_.filePath("picture.png");
        QImage image(12, 9, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        return path.toStdString();
    }

    // Deletes its folder and what is in it when the fixture object ends. GoogleTest builds a new
    // fixture object for each test, so no picture carries over to the next one.
    QTemporaryDir folder_;
};

TEST_F(CommentDialogsTest, OkNeedsALetterOrAPictureAndAddsANewEntryOfTheUser) {
    CCommentEditor& editor = Open();
    WhileOpen<CAddCommentDialog>(
        [&] { editor.OnCommand(kCommandAddComment, 0); },
        [&](CAddCommentDialog& dialog) {
            Ready(dialog);
            EXPECT_FALSE(OkEnabled(dialog));
            Type("a");
            EXPECT_TRUE(OkEnabled(dialog));
            Key(Qt::Key_Backspace);
            EXPECT_FALSE(OkEnabled(dialog)) << "an erased line is no content";
            // Three blanks make the line non-empty, yet OK has to stay grey.
            Type("   ");
            EXPECT_FALSE(OkEnabled(dialog));
            // The command goes straight to the dialog, past the grey button, so this tests the
            // dialog's own check and not just the button's state.
            dialog.OnCommand(ui::IDOK, 0);
            EXPECT_TRUE(dialog.IsModalRunning()) << "OK does nothing without content";
            CTextEditControl& text = dialog.GetTextEditor().GetEditControl();
            // The blanks typed before are still in the text, so it is the picture alone that turns
            // OK on.
            ASSERT_TRUE(
                DropFiles(&text, ui::Point{20, 20}, {QString::fromStdString(PictureFile())}));
            EXPECT_TRUE(OkEnabled(dialog)) << "a lone picture is content";
            dialog.OnCommand(ui::IDOK, 0);
        });
    ASSERT_EQ(editor.GetEntryCount(), 1);
    const CCommentEditorEntry& entry = *editor.GetEntry(0);
    // -1 marks a comment the server has not given an id yet.
    EXPECT_EQ(entry.GetRecord()->ID, -1);
    EXPECT_EQ(entry.GetRecord()->UserID, UserA().id);
    EXPECT_EQ(Text(entry.GetAuthorText()), Text(frame_->FindUser(UserA().id)->FullName));
    EXPECT_TRUE(entry.GetRecord()->TextIL.IsEmpty()) << "the new picture has no attachment yet";
    // Only the local reference is const; the cast lets the test call the control's walking
    // methods, which change its state.
    CTextEditControl& control = const_cast<CCommentEditorEntry&>(entry).GetEditControl();
    CTextEditDisplayEntryImage* picture = control.GetFirstImageEntry();
    // GetFirstImageEntry starts a walk that has to be ended even when just one picture is wanted.
    // It is ended before the assertion, which could leave the test with the walk still open.
    control.EndImageWalk();
    ASSERT_NE(picture, nullptr);
    // The key still marks the picture as new, which fits the empty TextIL above.
    EXPECT_TRUE(CImageLayoutManagerEntry::IsNewPicture(picture->layout.image_key));
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(CommentDialogsTest, CancelAsksOnlyAfterTypingAndNoKeepsTheText) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "first words", 51)));
    Show();
    struct Case {
        int32_t command;
        bool type;
        const char* question;
    };
    // Without typing, Cancel asks nothing. After typing, the question's last words depend on the
    // dialog: "adding" for a new comment, "updating" for a stored one.
    const Case cases[] = {
        {kCommandAddComment, false, nullptr},
        {kCommandAddComment, true,
         "Data has been entered and not saved.\n\nDo you want to close the dialog without adding "
         "the comment?"},
        {kCommandEditComment, true,
         "Data has been entered and not saved.\n\nDo you want to close the dialog without updating "
         "the comment?"},
    };
    for (const Case& c : cases) {
        // The message counts below are per case, so the last case's questions are cleared first.
        frame_->messages.clear();
        // The edit command needs one selected comment of the user's own; the add command takes no
        // notice of the selection.
        editor.GetEntry(0)->SetSelected(true);
        WhileOpen<CAddCommentDialog>([&] { editor.OnCommand(c.command, 0); },
                                     [&](CAddCommentDialog& dialog) {
                                         Ready(dialog);
                                         // Empty for Add, "first words" for Edit.
                                         const std::string before = DialogText(dialog);
                                         if (c.type) {
                                             Type("7");
                                             // The question is asked and answered inside
                                             // OnCommand, so No has to be waiting before the call.
                                             frame_->answers.push_back(ui::IDNO);
                                             dialog.OnCommand(ui::IDCANCEL, 0);
                                             ASSERT_EQ(frame_->messages.size(), 1u);
                                             EXPECT_EQ(frame_->messages[0].text, c.question);
                                             EXPECT_EQ(frame_->messages[0].style, 0x114u);
                                             EXPECT_TRUE(dialog.IsModalRunning());
                                             // The caret starts in front of the text, so the typed
                                             // 7 comes first: "7" for Add, "7first words" for
                                             // Edit. No has left it in place.
                                             EXPECT_EQ(DialogText(dialog), "7" + before);
                                             // For the second Cancel below, which ends the dialog.
                                             // The untyped case queues no answer because it
                                             // expects no question.
                                             frame_->answers.push_back(ui::IDYES);
                                         }
                                         dialog.OnCommand(ui::IDCANCEL, 0);
                                     });
        // Two questions after typing, one answered No and one Yes.
        EXPECT_EQ(frame_->messages.size(), c.type ? 2u : 0u);
        EXPECT_EQ(editor.GetEntryCount(), 1);
        EXPECT_EQ(Text(editor.GetEntry(0)->GetRecord()->Text), "first words");
    }
    // Neither loading a stored comment nor a cancelled dialog marks the editor as modified.
    EXPECT_FALSE(editor.IsModified());
}

// The connection ends while the user writes: the dialog closes adding
// nothing, and the next Add Comment for the same topic offers the text.
TEST_F(CommentDialogsTest, TextWrittenWhenTheConnectionEndsIsOfferedByTheNextAddComment) {
    CCommentEditor& editor = Open();
    // Declared outside the callback so that the second session lives on after the dialog has
    // closed.
    std::unique_ptr<CClientInterface> elsewhere;
    WhileOpen<CAddCommentDialog>([&] { editor.OnCommand(kCommandAddComment, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     Ready(dialog);
                                     Type("Written as the connection ended");
                                     // The user logs in elsewhere: the server ends this session.
                                     elsewhere = Server().LogOn(UserA());
                                     // Nothing in the test closes this dialog. Its result stays -1
                                     // while it runs, so any other value means that the lost
                                     // connection ended it.
                                     EXPECT_TRUE(WaitUntil([&] { return dialog.GetResult() != -1; }, 30000));
                                 });
    EXPECT_EQ(editor.GetEntryCount(), 0);
    // The editor goes with the frame it was made for.
    editor_.reset();
    // The editor was created as a child of this window and so has to go before it, the same order
    // as in TearDown.
    host_.reset();

    // Logs user A in again and gives the new editor the same topic_, which is what the kept text
    // belongs to.
    CCommentEditor& again = Open();
    // Queued before the dialog opens, since the offer to restore comes without any action by the
    // test.
    frame_->answers.push_back(ui::IDYES);
    WhileOpen<CAddCommentDialog>([&] { again.OnCommand(kCommandAddComment, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     Ready(dialog);
                                     // The offer may come after the focus has reached the text, so
                                     // Ready alone is not enough to wait for.
                                     ASSERT_TRUE(WaitUntil([&] { return !frame_->messages.empty(); }));
                                     EXPECT_NE(LastMessage().find("Do you want to restore it?"), std::string::npos);
                                     EXPECT_EQ(DialogText(dialog), "Written as the connection ended");
                                     EXPECT_TRUE(OkEnabled(dialog));
                                     dialog.OnCommand(ui::IDOK, 0);
                                 });
    ASSERT_EQ(again.GetEntryCount(), 1);
    EXPECT_EQ(Text(again.GetEntry(0)->GetRecord()->Text), "Written as the connection ended");
}

TEST_F(CommentDialogsTest, TheCloseBoxEndsAsCancelAndAddsNothing) {
    CCommentEditor& editor = Open();
    WhileOpen<CAddCommentDialog>([&] { editor.OnCommand(kCommandAddComment, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     Ready(dialog);
                                     // With nothing typed, the close box asks no question, just
                                     // like Cancel.
                                     dialog.OnClose();
                                 });
    EXPECT_EQ(editor.GetEntryCount(), 0);
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(CommentDialogsTest, TabAndEnterGoIntoTheText) {
    CCommentEditor& editor = Open();
    WhileOpen<CAddCommentDialog>(
        [&] { editor.OnCommand(kCommandAddComment, 0); },
        [&](CAddCommentDialog& dialog) {
            Ready(dialog);
            Type("1");
            // In most dialogs Tab would move the focus and Return would press OK. Here both belong
            // to the text, as the focus and line count below confirm.
            Key(Qt::Key_Tab);
            Type("2");
            Key(Qt::Key_Return);
            Type("3");
            EXPECT_TRUE(dialog.IsModalRunning());
            EXPECT_TRUE(dialog.GetTextEditor().GetEditControl().HasFocus());
            EXPECT_EQ(dialog.GetTextEditor().GetEditControl().GetDocumentLineCount(), 2);
            const std::string text = DialogText(dialog);
            EXPECT_EQ(text.substr(0, 1), "1");
            // The control gives a line break back as CR LF, whatever key made it.
            EXPECT_NE(text.find("2\r\n3"), std::string::npos) << text;
            // Had the Tab been lost, the text would be "12" and a break, with the 2 at index 1;
            // anything above 1 means that something stands between the digits.
            EXPECT_GT(text.find('2'), 1u) << "the Tab went into the line: " << text;
            dialog.OnCommand(ui::IDOK, 0);
        });
    ASSERT_EQ(editor.GetEntryCount(), 1);
}

TEST_F(CommentDialogsTest, EditStartsFromTheEntryAndChangesOnlyItsTexts) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 3, "old words", 52)));
    Show();
    // Taken before the edit, to show afterwards that the comment keeps its place in time.
    const int64_t created = editor.GetEntry(0)->GetRecord()->RecordCreationTimestamp;
    // The body has a position only once Show has placed the entries.
    const ui::Point body = BodyPoint(0);
    WhileOpen<CEditCommentDialog>([&] { DoubleClick(&editor, body); },
                                  [&](CEditCommentDialog& dialog) {
                                      Ready(dialog);
                                      EXPECT_EQ(DialogText(dialog), "old words");
                                      EXPECT_TRUE(OkEnabled(dialog));
                                      // Without End the new words would go in front of the old
                                      // ones, where the caret starts.
                                      Key(Qt::Key_End);
                                      Type(" and new");
                                      dialog.OnCommand(ui::IDOK, 0);
                                  });
    ASSERT_EQ(editor.GetEntryCount(), 1);
    const CClientDataComment& record = *editor.GetEntry(0)->GetRecord();
    EXPECT_EQ(Text(record.Text), "old words and new");
    // The id and the creation time stay those of the loaded comment, so it is still the same
    // stored comment with a new text.
    EXPECT_EQ(record.ID, 52);
    EXPECT_EQ(record.RecordCreationTimestamp, created);
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(CommentDialogsTest, EveryTemplateOpensWhereTheLastOneClosed) {
    Open();
    const ui::Rect place{130, 90, 130 + 700, 90 + 520};
    ui::Rect stored;
    {
        // The dialogs are made directly here, without an editor command; Open is needed just for
        // the login and the frame.
        CAddCommentDialog first(frame_.get());
        WhileOpen<CAddCommentDialog>([&] { first.DoModal(); },
                                     [&](CAddCommentDialog& dialog) {
                                         Ready(dialog);
                                         dialog.MoveWindow(place);
                                         // Lets the move and the layout it causes finish before
                                         // anything is measured.
                                         ProcessEvents();
                                         // The text fills the width above the buttons, which keep
                                         // to the bottom right.
                                         const ui::Rect client = dialog.GetClientRect();
                                         ui::Rect help =
                                             dialog.GetDlgItem(ui::ID_HELP)->GetWindowRect();
                                         // Window rectangles are in screen coordinates; the
                                         // margins below are measured within the dialog.
                                         dialog.ScreenToClient(help);
                                         EXPECT_EQ(help.right, client.right - 24);
                                         EXPECT_EQ(help.bottom, client.bottom - 12);
                                         ui::Rect text = dialog.GetTextEditor().GetWindowRect();
                                         dialog.ScreenToClient(text);
                                         // The 24 is the 12 px margin below the button plus a 12
                                         // px gap above it.
                                         EXPECT_EQ(text.bottom, client.bottom - help.Height() - 24);
                                         EXPECT_EQ(text.Width(), client.Width());
                                         // The rectangle is read back rather than taken from
                                         // place, so the comparison holds even if the window
                                         // system adjusted the move.
                                         stored = dialog.GetWindowRect();
                                         // OK does nothing without content, so a letter is needed
                                         // to close this way.
                                         Type("x");
                                         dialog.OnCommand(ui::IDOK, 0);
                                     });
    }
    // Each dialog closes by Cancel and the next one must still open at the same place, so the
    // placement is shared by all five templates and outlives both ways of closing.
    for (int32_t id : {kDialogAddResponse, kDialogEditComment, kDialogEditQuestion,
                       kDialogEditResponse, kDialogAddComment}) {
        CEditCommentDialog reopened(frame_.get(), id);
        WhileOpen<CAddCommentDialog>([&] { reopened.DoModal(); },
                                     [&](CAddCommentDialog& dialog) {
                                         Ready(dialog);
                                         const ui::Rect now = dialog.GetWindowRect();
                                         EXPECT_EQ(now.left, stored.left) << id;
                                         EXPECT_EQ(now.top, stored.top) << id;
                                         EXPECT_EQ(now.Width(), stored.Width()) << id;
                                         EXPECT_EQ(now.Height(), stored.Height()) << id;
                                         // Nothing was typed, so Cancel closes without a question.
                                         dialog.OnCommand(ui::IDCANCEL, 0);
                                     });
    }
}
