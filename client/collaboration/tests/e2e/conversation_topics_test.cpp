// Topics written in the Collaborate panel and read back by protocol: text,
// formatting and pictures stored and deleted, rights that change under an
// edit, comments stored at once, the unsaved-topic prompt, and copies.

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "admin_protocol/user_rights_manager.h"
#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/conversation_panel_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "client_protocol/client_activity_records.h"
#include "conversations_panel_fixture.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

// Each test logs in, opens the panel, drives the editor, comment list or dialogs as a user would,
// then checks the outcome on the server through protocol calls rather than trusting the panel's
// own state. SelectPath must open a topic before the typing, dropping and saving helpers are used,
// because they act on whatever topic the editor shows. Stored, StoredPicture and LayoutIds then
// read back the text, the attachments and the picture ids that tie the two together. Several tests
// hold a second session as user A beside the logged-in one, to change rights during an edit or to
// read what the panel's user wrote.
class ConversationTopics : public ConversationsPanelTest {
protected:
    // A PNG of the size whose left half is fully transparent.
    std::string PictureFile(const std::string& name, int size) {
        const QString path = folder_.filePath(QString::fromStdString(name));
        // The format needs an alpha channel; without one the cleared half would not be transparent
        // in the file.
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(30, 120, 200, 255));
        for (int y = 0; y < size; ++y) {
            // With size 40, columns 0 to 19 become transparent and 20 to 39 keep the blue fill, so
            // a picture stored unchanged would fail the Opaque check.
            for (int x = 0; x < size / 2; ++x) image.setPixelColor(x, y, QColor(0, 0, 0, 0));
        }
        // Qt picks the file format from the name's suffix, so callers must pass a name ending in
        // .png. A name used twice in one test overwrites the earlier file.
        image.save(path);
        return path.toStdString();
    }
    // The size is the edge in pixels. Tests that store several pictures give them different sizes
    // and tell them apart by width afterwards. A failed assertion here leaves this helper, while
    // the calling test goes on.
    void DropPicture(const std::string& name, int size = 40) {
        ASSERT_TRUE(DropFiles(&Editor().GetEditControl(), ui::Point{20, 20},
                              {QString::fromStdString(PictureFile(name, size))}));
    }
    // Focus into the editor and the text typed at its end.
    void TypeIntoEditor(const std::string& text) {
        // Simulated keys depend on the window being active and the edit control having focus, so
        // both are settled before the first key is sent.
        ASSERT_TRUE(WaitForActive(frame_.get()));
        Editor().SetFocusToEditControl();
        ProcessEvents();
        // Ctrl+End puts the caret behind existing content, so the typed text is appended and
        // replaces no selection.
        Key(Qt::Key_End, Qt::ControlModifier);
        Type(QString::fromStdString(text));
    }
    // The group and what it holds under the product (on P2 user B may only
    // read, so the server refuses B's comments there).
    static void MoveGroup(CClientInterface& client, int64_t group, int64_t product) {
        // The pointer from Lookup refers to a record held by this map, so the update has to be
        // sent while the map is still in scope.
        COwnedRecordMap<CClientDataConversationGroup> roots;
        ASSERT_TRUE(client.GetConversationGroups(-1, roots.map()));
        CClientDataConversationGroup* moved = roots.Lookup(group);
        ASSERT_NE(moved, nullptr);
        // The record is sent back as it was read with one field changed, which leaves the group's
        // other values as they were.
        moved->ProductID = product;
        ASSERT_TRUE(client.UpdateConversationGroup(*moved));
    }
    void SaveTopic() {
        // The command goes straight to the panel without asking whether it is enabled, so a test
        // can also save when nothing was modified. Tests that care about the enabled state check
        // it separately.
        panel_->OnCommand(kCommandSaveTopic, 0);
        ProcessEvents();
    }
    // The client is a parameter because a test may need to read through a session other than the
    // panel's. A failed read is recorded as a failure but still returns a default document, so
    // callers may dereference the result.
    static std::unique_ptr<CClientDataConversationDocument> Stored(CClientInterface& client, int64_t id) {
        auto document = std::make_unique<CClientDataConversationDocument>();
        EXPECT_TRUE(client.GetConversationDocument(id, *document));
        return document;
    }
    // The attachment's data decoded; an invalid image when it is gone.
    static CBrixImage StoredPicture(CClientInterface& client, int64_t document, int64_t id) {
        CClientDataItemExternalFileRef attachment;
        CBrixImage image;
        // Both conditions matter: the call must succeed and deliver data. Otherwise the image
        // stays default-constructed, which callers detect with IsValid.
        if (client.GetItemAttachmentData(-1, document, id, attachment) && attachment.Data != nullptr) {
            CBrixImageFormatPNG().LoadFromMemory(attachment.Data,
                                                 static_cast<size_t>(attachment.OriginalFileSize), image);
        }
        return image;
    }
    static bool Opaque(const CBrixImage& image) {
        // Widening before the multiplication keeps the pixel count from overflowing int for large
        // pictures.
        for (int64_t i = 0; i < static_cast<int64_t>(image.GetWidth()) * image.GetHeight(); ++i) {
            // Alpha sits in the top eight bits: 0xFF1E78C8 shifted by 24 gives 0xFF and passes,
            // while a fully transparent 0x00000000 gives 0 and fails.
            if ((image.GetPixels()[i] >> 24) != 0xFF) return false;
        }
        // An image without pixels skips the loop, so this check keeps an empty or undecoded
        // picture from counting as opaque.
        return image.IsValid();
    }
    // The picture ids a stored layout names ("id_line_offset#...").
    static std::set<int64_t> LayoutIds(const CBrixString& layout) {
        // A set collapses repeated ids, so its size is the number of distinct pictures, not of
        // places where they appear. An empty layout gives an empty set.
        std::set<int64_t> ids;
        const std::string text = Text(layout);
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find_first_of('#', at);
            const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // For "12_0_5#15_1_0#" the first pass cuts "12_0_5" and keeps 12, the second keeps 15,
            // and the position then equals the length, which ends the loop. A last entry without
            // '#' is read too, through the break below. Text that does not start with a number
            // makes stoll throw.
            if (!entry.empty()) ids.insert(std::stoll(entry.substr(0, entry.find('_'))));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return ids;
    }
    int64_t TopicIdByTitle(int64_t group, const std::string& title) {
        COwnedRecordMap<CClientDataConversationDocument> topics;
        Client()->GetConversationTopics(group, topics.map(), true);
        // Stays -1 when no title matches, which callers assert against. If two topics shared a
        // title the last one visited would win, so titles within a group should differ.
        int64_t id = -1;
        topics.ForEach([&](CClientDataConversationDocument& d) {
            if (Text(d.Title) == title) id = d.ID;
        });
        return id;
    }

    // Removed with its files when the fixture is destroyed. googletest builds a new fixture for
    // each test, so file names may repeat between tests.
    QTemporaryDir folder_;
};

TEST_F(ConversationTopics, BoldTextAndAPictureAreStoredAndTheRemovedPictureGoesAfterTheText) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
    const int64_t topic = AddTopic(*Client(), g, "Pictures");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Pictures"});
    TypeIntoEditor("Bold words");
    CTextEditControl& control = Editor().GetEditControl();
    // Taken before bold is applied, as the baseline that shows the formatting string really
    // changes. Without it, the later comparison with the stored value could pass on formatting
    // that never held bold.
    const CBrixString plain = control.GetFormattingString();
    control.SelectAll();
    control.ToggleBold();
    DropPicture("drop.png");
    // Read after the drop and right before saving, so it describes the same content that the save
    // sends.
    const CBrixString formatting = control.GetFormattingString();
    ASSERT_NE(Text(formatting), Text(plain)) << "bold shows in the formatting";
    SaveTopic();
    EXPECT_FALSE(Editor().IsModified());
    ASSERT_EQ(Editor().GetStoredPictures().size(), 1u);
    // The id is not known beforehand, so it is taken from the editor and then used to check the
    // layout and the attachment on the server.
    const int64_t picture = *Editor().GetStoredPictures().begin();

    const auto stored = Stored(*Client(), topic);
    EXPECT_NE(Text(stored->Text).find("Bold words"), std::string::npos);
    EXPECT_EQ(Text(stored->TextTL), Text(formatting));
    EXPECT_EQ(LayoutIds(stored->TextIL), std::set<int64_t>{picture});
    const CBrixImage image = StoredPicture(*Client(), topic, picture);
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_TRUE(Opaque(image)) << "stored pictures carry no transparency";

    // Saving again without a change uploads nothing more.
    SaveTopic();
    EXPECT_EQ(Editor().GetStoredPictures(), std::set<int64_t>{picture});

    // Shown again from the server: the same text and formatting.
    SelectPath({group});
    SelectPath({group, "Pictures"});
    EXPECT_EQ(Text(Editor().GetEditControl().GetFormattingString()), Text(formatting));

    // Selecting just the pictures makes Delete remove them and leave the words. The reference
    // taken before the topic was reloaded still names the same edit control.
    control.SetPicturesSelected(true);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Editor().IsModified());
    SaveTopic();
    // Two separate effects are checked: the stored layout no longer names the picture, and the
    // attachment itself is gone. Either could fail without the other.
    EXPECT_TRUE(LayoutIds(Stored(*Client(), topic)->TextIL).empty());
    EXPECT_FALSE(StoredPicture(*Client(), topic, picture).IsValid()) << "the unused picture is deleted";
    EXPECT_TRUE(Editor().GetStoredPictures().empty());
}

TEST_F(ConversationTopics, ASaveRefusedAfterTheRightsWereLoweredDeletesNothingAndKeepsTheEdit) {
    // E edits on P1 and may only comment on P2; A moves E's group to P2
    // while E edits.
    ServerSessionFixture& session = Server().Session();
    // The test needs a user whose rights differ between the two products, so that moving the group
    // lowers them without touching the user's account.
    const int64_t rights_group =
        session.AddGroup(Unique("Editors"), {{Server().p1, kRightsFullControl}, {Server().p2, kRightsCommentOnly}});
    // The new rights group's id becomes part of the login name, which keeps it distinct from users
    // added by other runs on the same server.
    SeededUser editor{"convEditor" + std::to_string(rights_group),
                      SeededServer::kPassword};
    editor.id = session.AddUser(editor.name, editor.password, rights_group);
    ASSERT_GE(editor.id, 0);
    LogInAs(editor);
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
    const int64_t topic = AddTopic(*Client(), g, "Rights");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Rights"});
    DropPicture("kept.png");
    SaveTopic();
    ASSERT_EQ(Editor().GetStoredPictures().size(), 1u);
    const int64_t picture = *Editor().GetStoredPictures().begin();

    // The removal is left unsaved. The server still has a text naming the picture, so a save that
    // deleted the attachment despite the refused text would leave that text pointing at nothing.
    Editor().GetEditControl().SetPicturesSelected(true);
    Key(Qt::Key_Delete);
    TypeIntoEditor("late words");
    // The panel's client is logged in as the editor, so the move needs a session of its own as A.
    auto a = session.LogOn(UserA().name, UserA().password);
    ASSERT_NE(a, nullptr);
    COwnedRecordMap<CClientDataConversationGroup> roots;
    ASSERT_TRUE(a->GetConversationGroups(-1, roots.map()));
    CClientDataConversationGroup* moved = roots.Lookup(g);
    ASSERT_NE(moved, nullptr);
    moved->ProductID = Server().p2;
    ASSERT_TRUE(a->UpdateConversationGroup(*moved));

    // Counting beforehand proves that the refused save reports exactly one message, whatever was
    // shown earlier.
    const size_t before = frame_->messages.size();
    SaveTopic();
    ASSERT_EQ(frame_->messages.size(), before + 1);
    EXPECT_NE(LastMessage().find("Rights"), std::string::npos) << LastMessage();
    EXPECT_TRUE(Editor().IsModified()) << "the edit stays in the editor";
    EXPECT_TRUE(Enabled(kCommandSaveTopic));
    // Read through A's session, so the result does not depend on the rights the editor has just
    // lost.
    EXPECT_TRUE(StoredPicture(*a, topic, picture).IsValid()) << "the stored text still names it";
    EXPECT_EQ(LayoutIds(Stored(*a, topic)->TextIL), std::set<int64_t>{picture});
}

TEST_F(ConversationTopics, ACommenterReadsTheTopicAndHisCommentIsStoredAtOnce) {
    auto a = Server().Session().LogOn(UserA().name, UserA().password);
    ASSERT_NE(a, nullptr);
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*a, group, -1, Server().p1);
    const int64_t topic = AddTopic(*a, g, "Shared");
    CClientDataComment by_a;
    by_a.ConversationDocumentID = topic;
    by_a.Text = CBrixString("A says");
    // Stored before the panel opens, so the list already holds a comment by someone other than B.
    // The call returns 0 on success.
    ASSERT_EQ(a->AddItemComment(by_a), 0);

    LogInAs(UserB());
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Shared"});
    EXPECT_EQ(panel_->GetOpenDocumentId(), topic);
    EXPECT_TRUE(Editor().IsReadOnly()) << "B may only comment: the server would refuse his text";
    // The keys are sent although the editor is read-only; the check that follows shows they did
    // not turn the topic into something to save.
    TypeIntoEditor("not B's to write");
    EXPECT_FALSE(Enabled(kCommandSaveTopic));
    // Switching tabs there and back could reset the editor's read-only state, so the state is
    // checked again after the round trip.
    panel_->GetDataControl().SelectTab(kTemplatesTab);
    panel_->GetDataControl().SelectTab(kNavigateTab);
    EXPECT_TRUE(Editor().IsReadOnly()) << "leaving the Templates tab keeps a read-only topic read-only";

    ASSERT_EQ(Comments().GetEntryCount(), 1);
    EXPECT_TRUE(Comments().CanAddComment());
    // The edit and delete checks concern the selected comment, so the entry has to be selected
    // first for their refusal to say something about A's comment.
    Comments().GetEntry(0)->SetSelected(true);
    EXPECT_FALSE(Comments().CanEditComment()) << "A's comment is not B's to change";
    EXPECT_FALSE(Comments().CanDeleteComment());
    // The first callback opens the dialog and the second acts while it is open; OK ends it. No
    // save command follows, so finding the comment on the server shows that OK alone stored it.
    WhileOpen<CAddCommentDialog>([&] { Comments().OnCommand(kCommandAddComment, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     ASSERT_TRUE(WaitForActive(&dialog));
                                     dialog.GetTextEditor().SetFocusToEditControl();
                                     ProcessEvents();
                                     Type("B answers");
                                     dialog.OnCommand(ui::IDOK, 0);
                                 });
    COwnedRecordMap<CClientDataComment> comments;
    ASSERT_EQ(a->GetItemComments(-1, topic, comments.map(), 0), 0);
    std::vector<std::string> texts;
    comments.ForEach([&](CClientDataComment& c) { texts.push_back(Text(c.Text)); });
    // One comment from A and one from B: the answer was added once and replaced nothing.
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "B answers"), texts.end());
}

TEST_F(ConversationTopics, LeavingAnEditedTopicAsksCancelStaysNoDiscardsYesSaves) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
    const int64_t first = AddTopic(*Client(), g, "First");
    const int64_t second = AddTopic(*Client(), g, "Second");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "First"});
    TypeIntoEditor("one");

    // Answers are queued before the action that raises the question, because the prompt takes its
    // reply while SelectPath is still running.
    frame_->answers.push_back(ui::IDCANCEL);
    SelectPath({group, "Second"});
    EXPECT_EQ(LastMessage(), Text(ui::Resources::String(kStringCurrentTopicEdited)));
    EXPECT_EQ(panel_->GetOpenDocumentId(), first);
    EXPECT_TRUE(Editor().HasUnsavedChanges());

    frame_->answers.push_back(ui::IDNO);
    SelectPath({group, "Second"});
    EXPECT_EQ(panel_->GetOpenDocumentId(), second);
    // The first topic was created without text, so an empty result proves that No discarded "one"
    // instead of saving it.
    EXPECT_EQ(Text(Stored(*Client(), first)->Text), "");

    TypeIntoEditor("two");
    frame_->answers.push_back(ui::IDYES);
    // Closing goes through the same question as changing topics, and Yes must store the text
    // before the panel agrees to close.
    EXPECT_TRUE(panel_->CanClose());
    // The search leaves out the first typed letter, so the check does not depend on how that
    // letter was stored.
    EXPECT_NE(Text(Stored(*Client(), second)->Text).find("wo"), std::string::npos);
}

TEST_F(ConversationTopics, CopyTopicStoresItsOwnCopiesOfThePictures) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
    const int64_t source = AddTopic(*Client(), g, "Source");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Source"});
    TypeIntoEditor("two pictures");
    // Different sizes let the test recognise each picture by its width once the copies have new
    // ids.
    DropPicture("one.png", 30);
    DropPicture("two.png", 50);
    SaveTopic();
    const std::set<int64_t> originals = Editor().GetStoredPictures();
    ASSERT_EQ(originals.size(), 2u);

    WhileOpen<CCopyConversationTopicDialog>(
        [&] { panel_->GetNavigationControl().OnCommand(kCommandCopyConversationTopic, 0); },
        [&](CCopyConversationTopicDialog& d) {
            d.GetDlgItem(kTopicTitle)->SetWindowText(CBrixString("Copy"));
            // The test passes the change notification itself after setting the title, so the
            // dialog handles the new text before OK is pressed.
            d.OnCommand(kTopicTitle, ui::EN_CHANGE);
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ProcessEvents();
    const int64_t copy = TopicIdByTitle(g, "Copy");
    ASSERT_NE(copy, -1);
    const auto stored = Stored(*Client(), copy);
    EXPECT_EQ(Text(stored->Text), Text(Stored(*Client(), source)->Text));
    const std::set<int64_t> copies = LayoutIds(stored->TextIL);
    ASSERT_EQ(copies.size(), 2u);
    std::set<int> widths;
    for (int64_t id : copies) {
        EXPECT_EQ(originals.count(id), 0u) << "the copy owns new attachments";
        widths.insert(StoredPicture(*Client(), copy, id).GetWidth());
    }
    // Comparing the set of widths shows that both pictures were copied, not one of them twice, in
    // which case the set would hold a single value.
    EXPECT_EQ(widths, (std::set<int>{30, 50}));
    // The source must keep its own pictures and layout; a copy that moved the attachments would
    // pass the checks above and fail here.
    for (int64_t id : originals) EXPECT_TRUE(StoredPicture(*Client(), source, id).IsValid());
    EXPECT_EQ(LayoutIds(Stored(*Client(), source)->TextIL), originals);
}

TEST_F(ConversationTopics, AddTopicFromATemplateAsTheFirstActCopiesItsTextAndPicture) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
    const int64_t pictured = AddTopic(*Client(), g, "Pictured");
    CClientDataConversationDocument model;
    model.Type = 1;
    model.Title = CBrixString(Unique("Template").c_str());
    // Besides storing the template, the call fills in the record's ID, which the content copy and
    // the read-back below rely on.
    ASSERT_TRUE(Client()->AddConversationTopic(model));

    // The template gets its text and a picture of its own from a topic.
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Pictured"});
    TypeIntoEditor("from the template");
    DropPicture("model.png", 30);
    SaveTopic();
    // The source is the stored document, not the editor's content, so the topic must have been
    // saved first or the template would miss the text and picture.
    ASSERT_TRUE(panel_->CopyDocumentContent(*Stored(*Client(), pictured), model));
    const std::set<int64_t> model_pictures = LayoutIds(Stored(*Client(), model.ID)->TextIL);
    ASSERT_EQ(model_pictures.size(), 1u);
    // Closing and reopening gives a panel that has not shown a topic yet, so the copy cannot lean
    // on state left by an earlier one.
    ClosePanel();

    // No topic was shown in this panel before.
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group});
    WhileOpen<CAddConversationTopicDialog>(
        [&] { panel_->GetNavigationControl().OnCommand(kCommandAddConversationTopic, 0); },
        [&](CAddConversationTopicDialog& d) {
            d.GetDlgItem(kTopicTitle)->SetWindowText(CBrixString("From template"));
            d.OnCommand(kTopicTitle, ui::EN_CHANGE);
            ui::ComboBox* list = d.GetTemplateList();
            ASSERT_NE(list, nullptr);
            // A start of -1 searches the list from its beginning. The template's title is unique,
            // so an exact match finds this one and not a template left by another test.
            list->SetCurSel(list->FindStringExact(-1, model.Title));
            d.OnCommand(kTopicTemplate, ui::CBN_SELCHANGE);
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ProcessEvents();
    const int64_t added = TopicIdByTitle(g, "From template");
    ASSERT_NE(added, -1);
    const auto stored = Stored(*Client(), added);
    EXPECT_NE(Text(stored->Text).find("rom the template"), std::string::npos) << Text(stored->Text);
    const std::set<int64_t> pictures = LayoutIds(stored->TextIL);
    ASSERT_EQ(pictures.size(), 1u);
    // The picture must be a new attachment of the added topic; sharing the template's id would tie
    // the two documents to one picture.
    EXPECT_EQ(model_pictures.count(*pictures.begin()), 0u) << "the topic owns its copy";
    EXPECT_EQ(StoredPicture(*Client(), added, *pictures.begin()).GetWidth(), 30);
    // The new topic is opened at once with the template's text and can be edited without selecting
    // it in the tree.
    EXPECT_EQ(panel_->GetOpenDocumentId(), added);
    EXPECT_NE(EditorText().find("rom the template"), std::string::npos);
    EXPECT_FALSE(Editor().IsReadOnly());
}

TEST_F(ConversationTopics, ACommentDeletionTheServerRefusedIsSentAgainWithTheNextChange) {
    auto a = Server().Session().LogOn(UserA().name, UserA().password);
    ASSERT_NE(a, nullptr);
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*a, group, -1, Server().p1);
    const int64_t topic = AddTopic(*a, g, "Retracted");
    LogInAs(UserB());
    CClientDataComment own;
    own.ConversationDocumentID = topic;
    own.Text = CBrixString("B's first thought");
    // Added by B before the panel opens, so it is listed as B's own comment and B may delete it.
    ASSERT_EQ(Client()->AddItemComment(own), 0);
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Retracted"});
    ASSERT_EQ(Comments().GetEntryCount(), 1);
    // Counts through A's session, independent of the list in the panel and of B's changing rights.
    const auto comments_on_server = [&] {
        COwnedRecordMap<CClientDataComment> comments;
        a->GetItemComments(-1, topic, comments.map(), 0);
        return comments.map().GetCount();
    };
    // On P2 B may only read: the deletion is refused.
    MoveGroup(*a, g, Server().p2);

    Comments().GetEntry(0)->SetSelected(true);
    // Confirms the question the deletion asks.
    frame_->answers.push_back(ui::IDYES);
    Comments().OnDeleteComment();
    // The entry leaves the list although the server still has the comment. The pending deletion is
    // what remembers the difference, so it must survive until the server accepts it.
    EXPECT_EQ(Comments().GetEntryCount(), 0);
    EXPECT_TRUE(Comments().HasPendingDeletions()) << "the refused deletion waits";
    EXPECT_EQ(comments_on_server(), 1);
    // Tried again while B still lacks the right: the call returns false and the deletion goes on
    // waiting for the next attempt.
    EXPECT_FALSE(Comments().SaveComments()) << "the failure is reported to the caller";

    MoveGroup(*a, g, Server().p1);
    // With the rights restored, the same call sends the waiting deletion, clears it and leaves no
    // comment on the server.
    EXPECT_TRUE(Comments().SaveComments());
    EXPECT_FALSE(Comments().HasPendingDeletions());
    EXPECT_EQ(comments_on_server(), 0);
}

// A comment the server refuses is told at once and stays, unsaved: leaving
// the topic asks first (Cancel stays, Yes tries again), so it is never lost
// unseen.
TEST_F(ConversationTopics, ARefusedCommentIsToldAndKeptUntilTheServerTakesIt) {
    auto a = Server().Session().LogOn(UserA().name, UserA().password);
    ASSERT_NE(a, nullptr);
    const std::string group = Unique("G");
    const int64_t g = AddGroup(*a, group, -1, Server().p1);
    AddTopic(*a, g, "Refused");
    const int64_t other = AddTopic(*a, g, "Elsewhere");
    LogInAs(UserB());
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Refused"});
    // On P2 B may only read: the server refuses B's comments.
    MoveGroup(*a, g, Server().p2);
    WhileOpen<CAddCommentDialog>([&] { Comments().OnCommand(kCommandAddComment, 0); },
                                 [&](CAddCommentDialog& dialog) {
                                     ASSERT_TRUE(WaitForActive(&dialog));
                                     dialog.GetTextEditor().GetEditControl().SetText(CBrixString("kept words"));
                                     dialog.OnCommand(ui::IDOK, 0);
                                 });
    std::string told = Text(ui::Resources::String(kStringSaveCommentsFailed));
    // The resource text has a %s placeholder for the topic's title; filling it in gives the exact
    // message the user should see.
    told.replace(told.find("%s"), 2, "Refused");
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, told);
    ASSERT_EQ(Comments().GetEntryCount(), 1);
    EXPECT_TRUE(Comments().HasUnsavedComments());
    EXPECT_TRUE(panel_->HasUnsavedChanges());

    // Another topic: the question comes first, and Cancel keeps the text.
    frame_->messages.clear();
    frame_->answers.push_back(ui::IDCANCEL);
    SelectPath({group, "Elsewhere"});
    ASSERT_FALSE(frame_->messages.empty());
    EXPECT_EQ(frame_->messages[0].text, Text(ui::Resources::String(kStringCurrentTopicEdited)));
    EXPECT_NE(panel_->GetOpenDocumentId(), other);
    ASSERT_EQ(Comments().GetEntryCount(), 1);
    // The refused words are still in the comment's own editor, so nothing has to be typed again
    // for the next attempt.
    EXPECT_EQ(Text(Comments().GetEntry(0)->GetEditControl().GetText()), "kept words");

    // Once B may comment again, Yes stores it and the other topic opens.
    MoveGroup(*a, g, Server().p1);
    frame_->messages.clear();
    frame_->answers.push_back(ui::IDYES);
    SelectPath({group, "Elsewhere"});
    EXPECT_EQ(panel_->GetOpenDocumentId(), other);
    COwnedRecordMap<CClientDataComment> stored;
    a->GetItemComments(-1, TopicIdByTitle(g, "Refused"), stored.map(), 0);
    // Exactly one comment: the refused attempt left nothing behind and the repeated one stored it
    // once.
    EXPECT_EQ(stored.map().GetCount(), 1);
}


