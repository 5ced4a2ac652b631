// The Edit Item dialog's comments against the seeded server: what each
// user may do with them, what OK stores (read back by protocol), and the
// pictures' attachments.

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/edit_comment_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "item_dialog_fixture.h"
#include "platform/ui/scripted_services.h"

namespace {

// One comment as the server holds it, copied into plain strings so that tests can compare it after
// the protocol records are gone.
struct StoredComment {
    int64_t id;
    std::string text;
    // Copied from TextIL. The tests read the digits before its first '_' as an attachment id, so
    // "57_0_0" would name attachment 57. It can be empty, so check that before parsing.
    std::string layout;
};

}  // namespace

class ItemCommentsTest : public ItemDialogTest {
protected:
    // A P1 item made by A: through the frame's connection when the frame
    // is A's (a user has one session), else through one of A's own.
    int64_t ItemOfA(const std::string& summary, std::vector<int64_t>* files = nullptr) {
        // Declared outside the if so that the extra session lives until the method returns. The
        // pointer a refers to it through the item and all its attachments.
        std::unique_ptr<CClientInterface> own;
        CClientInterface* a = &Client();
        if (frame_->GetLoggedInUserId() != UserA().id) {
            own = Server().LogOn(UserA());
            a = own.get();
        }
        CClientDataItem item;
        item.ProductID = Server().p1;
        item.ProductReleaseID = Seed().releases[0];
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        // Shared by every call in the process, so no two summaries are alike even when the callers
        // pass the same text: "Two files" may become "Two files 1" and later "Two files 2". The
        // server refuses a repeated summary.
        static int made = 0;
        item.Summary = CBrixString((summary + " " + std::to_string(++made)).c_str());
        item.Description = "What happened";
        // AddItem fills in item.ID, which the attachments and the return value below depend on.
        // The check is an EXPECT because gtest's ASSERT macros cannot be used in a method that
        // returns a value.
        EXPECT_EQ(a->AddItem(item), 0);
        // With files left null the loop never runs and the item has no attachments. Otherwise it
        // gets exactly two, file0.txt and file1.txt, and their ids are appended in that order.
        for (int i = 0; files != nullptr && i < 2; ++i) {
            CClientDataItemExternalFileRef file;
            file.ItemID = item.ID;
            file.DisplayFilename = CBrixString(("file" + std::to_string(i) + ".txt").c_str());
            file.DisplayType = 0;
            // Must match the length of the array below: three bytes, three characters.
            file.OriginalFileSize = 3;
            file.Data = new uint8_t[3]{'a', 'b', 'c'};
            EXPECT_EQ(a->AddItemAttachment(file, true), 0);
            files->push_back(file.ID);
        }
        return item.ID;
    }

    // Whether the entry shows a picture not uploaded yet.
    static bool HasNewPicture(CCommentEditorEntry& entry) {
        CTextEditControl& control = entry.GetEditControl();
        bool found = false;
        for (CTextEditDisplayEntryImage* picture = control.GetFirstImageEntry(); picture != nullptr;
             picture = control.GetNextImageEntry()) {
            // Both conditions must hold for the same picture, and |= keeps an earlier hit when
            // later pictures do not match.
            found |= picture->shown && CImageLayoutManagerEntry::IsNewPicture(picture->layout.image_key);
        }
        // The walk has to be ended on every path, which is why the loop collects its answer in
        // found instead of returning from the middle.
        control.EndImageWalk();
        return found;
    }

    // A comment of the frame's user; its id.
    int64_t Comment(int64_t item, const char* text) {
        CClientDataComment comment;
        comment.ItemID = item;
        comment.Text = CBrixString(text);
        comment.UserID = frame_->GetLoggedInUserId();
        EXPECT_EQ(Client().AddItemComment(comment), 0);
        return comment.ID;
    }

    // The item's comments as the server holds them, oldest first.
    std::vector<StoredComment> StoredComments(int64_t item) {
        COwnedRecords<CClientDataComment, CBrixOptimizedMap> comments;
        EXPECT_EQ(Client().GetItemComments(item, -1, comments.map(), 0), 0);
        // Each comment is paired with its creation time because the order in which the map hands
        // them out is not relied on.
        std::vector<std::pair<int64_t, StoredComment>> found;
        comments.ForEach([&](CClientDataComment& c) {
            found.push_back({c.RecordCreationTimestamp, {c.ID, Ansi(c.Text), Ansi(c.TextIL)}});
        });
        // Compares the times alone; the pair's own operator< would also need one for
        // StoredComment. After this, index 0 is the oldest comment, the reverse of the editor's
        // order, where a new comment comes first.
        std::sort(found.begin(), found.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<StoredComment> result;
        for (auto& [time, comment] : found)
            result.push_back(comment);
        return result;
    }

    // Tests take this count before and after a dialog; an unchanged count shows that the item
    // itself was not updated, whatever happened to its comments.
    int32_t HistoryRows(int64_t item) {
        COwnedRecords<CClientDataItemEditHistory> rows;
        Client().GetItemEditHistory(item, rows.list());
        return rows.GetCount();
    }

    // Writes a comment in the Add dialog: the text, and a picture pasted
    // from the clipboard when asked.
    void AddThroughDialog(CCommentEditor& editor, const char* text, bool picture) {
        // The first callback sends the command that opens the dialog, and the second works in it
        // while it is open. The command's own call need not have returned by then.
        WhileOpen<CAddCommentDialog>(
            [&] { editor.OnCommand(kCommandAddComment, 0); },
            [&](CAddCommentDialog& dialog) {
                ASSERT_TRUE(WaitForActive(&dialog));
                // Type and Key are given no target below, so the keystrokes go to whatever has the
                // focus. Without this wait the first characters could miss the text control.
                ASSERT_TRUE(
                    WaitUntil([&] { return dialog.GetTextEditor().GetEditControl().HasFocus(); }));
                Type(text);
                if (picture) {
                    QImage image(16, 12, QImage::Format_RGB32);
                    image.fill(Qt::darkGreen);
                        Scripted().SetClipboardImage(image);
                    // Puts the picture on a line of its own after the words. The stored text
                    // therefore holds more than what was typed, and callers compare only its
                    // beginning.
                    Key(Qt::Key_Return);
                    Key(Qt::Key_V, Qt::ControlModifier);
                }
                dialog.OnCommand(ui::IDOK, 0);
            });
    }

    // Finds an entry by its comment's id, or gives -1 when none has it. Positions shift when a
    // comment is added, so look the index up again after each addition rather than keeping an old
    // one.
    static int32_t IndexOf(CCommentEditor& editor, int64_t id) {
        for (int32_t i = 0; i < editor.GetEntryCount(); ++i) {
            if (editor.GetEntry(i)->GetRecord()->ID == id)
                return i;
        }
        return -1;
    }
};

TEST_F(ItemCommentsTest, CommentOnlyUserAddsWithAPictureAndEditsHisOwnWithoutEditingTheItem) {
    LogInAs(UserB());
    const int64_t item = ItemOfA("Commented by B");
    const int64_t older = Comment(item, "older words");
    ASSERT_GE(older, 0);
    // Taken after the older comment was added and before the dialog opens, so that any difference
    // at the end comes from the dialog.
    const int32_t history = HistoryRows(item);

    RunEdit(item, [&](CEditItemDialog& dialog) {
        CEditItemCommentEditor& comments = dialog.GetCommentsView();
        EXPECT_FALSE(dialog.GetSummaryField().IsWindowEnabled());
        EXPECT_FALSE(dialog.GetDescriptionEditor().CanEdit());
        EXPECT_FALSE(comments.IsReadOnly());
        ASSERT_TRUE(comments.CanAddComment());
        AddThroughDialog(comments, "newer words", true);
        ASSERT_EQ(comments.GetEntryCount(), 2);
        // The editor puts the new comment first, at entry 0, while StoredComments gives the same
        // comment as stored[1].
        EXPECT_TRUE(HasNewPicture(*comments.GetEntry(0))) << "the pasted picture";
        EXPECT_TRUE(dialog.IsModified());

        // Looked up only now, since the comment added above has pushed the older one down.
        const int32_t index = IndexOf(comments, older);
        ASSERT_GE(index, 0);
        // The edit command takes no id; it works on the selected entry.
        comments.GetEntry(index)->SetSelected(true);
        WhileOpen<CEditCommentDialog>(
            [&] { comments.OnCommand(kCommandEditComment, 0); },
            [&](CEditCommentDialog& edit) {
                ASSERT_TRUE(
                    WaitUntil([&] { return edit.GetTextEditor().GetEditControl().HasFocus(); }));
                // Moves the caret behind the existing words, so that typing gives "older words
                // edited" and not " editedolder words".
                Key(Qt::Key_End);
                Type(" edited");
                edit.OnCommand(ui::IDOK, 0);
            });
        // The comment dialogs only change what the item dialog holds. This OK sends both the new
        // comment and the edited one to the server, so the stored comments are read after it.
        dialog.OnOK();
    });

    const std::vector<StoredComment> stored = StoredComments(item);
    ASSERT_EQ(stored.size(), 2u);
    // Compares the texts rather than testing for emptiness, so that a failure prints the messages
    // that were shown.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(stored[0].text, "older words edited");
    // The words were typed with a small n but are stored with a capital, while the older comment,
    // added by protocol, keeps its small letter. Searching backwards from position 0 can match
    // only at the very start, which makes this a test of the prefix.
    EXPECT_EQ(stored[1].text.rfind("Newer words", 0), 0u) << stored[1].text;
    // The new comment's layout names its picture under the attachment id.
    ASSERT_FALSE(stored[1].layout.empty());
    // For a layout of "57_0_0", find gives 2, substr gives "57" and the id is 57. The check for an
    // empty layout has to come first because stoll throws when it finds no digits.
    const int64_t picture = std::stoll(stored[1].layout.substr(0, stored[1].layout.find('_')));
    EXPECT_GT(picture, 0);
    CClientDataItemExternalFileRef attachment;
    ASSERT_TRUE(Client().GetItemAttachmentData(item, -1, picture, attachment));
    // Ties the picture to the comment and not just to the item, using the id the server gave the
    // comment.
    EXPECT_EQ(attachment.CommentID, stored[1].id);
    EXPECT_GT(attachment.OriginalFileSize, 0);
    EXPECT_EQ(HistoryRows(item), history) << "the item itself was not edited";
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ItemCommentsTest, OthersCommentsStayTheirsAndReadOnlyProductsTakeNone) {
    LogInAs(UserA());
    RunEdit(Seed().p1_items[0], [&](CEditItemDialog& dialog) {
        CEditItemCommentEditor& comments = dialog.GetCommentsView();
        const int32_t index = IndexOf(comments, Seed().b_comment);
        ASSERT_GE(index, 0);
        // With the comment selected, disabled Edit and Delete buttons cannot be put down to a
        // missing selection.
        comments.GetEntry(index)->SetSelected(true);
        ui::ToolBar* bar = comments.GetToolBar();
        ASSERT_NE(bar, nullptr);
        // Brings the buttons up to date with the selection just made before their state is read.
        bar->UpdateCommands();
        EXPECT_TRUE(bar->IsButtonEnabled(kCommandAddComment));
        EXPECT_FALSE(bar->IsButtonEnabled(kCommandEditComment));
        EXPECT_FALSE(bar->IsButtonEnabled(kCommandDeleteComment));
        // The key reaches the editor without the toolbar, so a disabled button alone would not
        // stop it. The comment must stay at the same index and no question or message may appear.
        Key(Qt::Key_Delete, Qt::NoModifier, &comments);
        EXPECT_TRUE(frame_->messages.empty());
        EXPECT_EQ(IndexOf(comments, Seed().b_comment), index);
    });
}

TEST_F(ItemCommentsTest, ReadOnlyProductTakesNoComment) {
    LogInAs(UserB());
    RunEdit(Seed().p2_items[0], [&](CEditItemDialog& dialog) {
        CEditItemCommentEditor& comments = dialog.GetCommentsView();
        EXPECT_TRUE(comments.IsReadOnly());
        EXPECT_FALSE(comments.CanAddComment());
        // The button's state is refreshed first, so that the check below sees the rights on this
        // product and not the state the toolbar was created with.
        comments.GetToolBar()->UpdateCommands();
        EXPECT_FALSE(comments.GetToolBar()->IsButtonEnabled(kCommandAddComment));
    });
}

TEST_F(ItemCommentsTest, APastedPictureBesideShownAttachmentsBecomesAThirdOne) {
    LogInAs(UserA());
    std::vector<int64_t> files;
    const int64_t item = ItemOfA("Two files", &files);
    ASSERT_EQ(files.size(), 2u);
    RunEdit(item, [&](CEditItemDialog& dialog) {
        // Both files are already shown when the picture is pasted, which is the situation this
        // test needs.
        EXPECT_EQ(dialog.GetAttachments().GetAttachments().size(), 2u);
        AddThroughDialog(dialog.GetCommentsView(), "with a picture", true);
        dialog.OnOK();
    });
    CBrixList listed;
    ASSERT_TRUE(Client().GetItemAttachments(item, -1, listed));
    std::vector<int64_t> ids;
    for (void* value = listed.BeginIteration(); value != nullptr; value = listed.NextInIteration()) {
        auto* attachment = static_cast<CClientDataItemExternalFileRef*>(value);
        ids.push_back(attachment->ID);
        // The loop deletes each attachment once its id is taken, so the list's pointers must not
        // be used after it.
        delete attachment;
    }
    listed.EndIteration();
    for (int64_t file : files) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), file), ids.end()) << "file " << file << " kept";
    }
    // The picture is an attachment of its own, of the comment.
    const std::vector<StoredComment> stored = StoredComments(item);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_FALSE(stored[0].layout.empty());
    const int64_t picture = std::stoll(stored[0].layout.substr(0, stored[0].layout.find('_')));
    CClientDataItemExternalFileRef attachment;
    ASSERT_TRUE(Client().GetItemAttachmentData(item, -1, picture, attachment));
    EXPECT_EQ(attachment.CommentID, stored[0].id);
    // The layout must name a new attachment. If the files had ids 5 and 6, a layout of "5_0_0"
    // would mean that the picture had been confused with the first file.
    EXPECT_EQ(std::find(files.begin(), files.end(), picture), files.end());
}
