// The Collaborate panel in the frame against the seeded server: where its
// splitters stand and stop, what it keeps in the options, what selecting
// in the tree shows, and when its commands are on.

#include <QTemporaryDir>
#include <algorithm>

#include "client/resources/conversation_panel_resource_ids.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/client_options.h"
#include "desktop/ui/toolkit_messages.h"
#include "client_protocol/client_activity_records.h"
#include "conversations_panel_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_services.h"

// Runs the panel inside the real frame and compares what its controls show with what the options
// and the server hold. Every test logs in as A first, since Client() and the frame's options need
// the session, and makes its groups, topics and comments by protocol before the panel opens.
// panel_ is the state that the helpers and tests share; OpenPanel normally sets it, and after a
// close the panel has to be opened again before it is used. Input goes in as drags, keys or
// OnCommand, and queued events are processed before results that depend on them are read.
class ConversationsPanel : public ConversationsPanelTest {
protected:
    // A group under P1 with one topic holding the text; the topic's id.
    int64_t TopicWithText(const std::string& group, const std::string& title, const std::string& text) {
        // The parent -1 puts the group at the root. The document is fetched, changed and sent back
        // whole, so its other fields return as the server gave them. The checks are EXPECT because
        // gtest's ASSERT cannot be used in a function that returns a value; after a failure the id
        // is still returned.
        const int64_t g = AddGroup(*Client(), group, -1, Server().p1);
        const int64_t t = AddTopic(*Client(), g, title);
        CClientDataConversationDocument document;
        EXPECT_TRUE(Client()->GetConversationDocument(t, document));
        document.SetText(CBrixString(text.c_str()));
        EXPECT_TRUE(Client()->SetConversationTopicText(document));
        return t;
    }
    // Drags the splitter from its middle by (dx, dy).
    void DragSplitter(CSplitterWindow& splitter, int32_t dx, int32_t dy) {
        const ui::Rect r = splitter.GetClientRect();
        // The start is in the splitter's own client coordinates, so dx and dy are distances to
        // move and not target positions. Callers that want an exact place pass target minus
        // current position.
        const ui::Point from{r.Width() / 2, r.Height() / 2};
        Drag(&splitter, from, ui::Point{from.x + dx, from.y + dy});
        ProcessEvents();
    }
};

TEST_F(ConversationsPanel, FirstStartSplitsInHalfAndDragsStopAtTheLimits) {
    LogInAs(UserA());
    ASSERT_NE(OpenPanel(), nullptr);
    const ui::Rect content = panel_->GetContentRect();
    // 250 and 350 are the least widths left and right of the bar. In a frame no wider than their
    // sum the minimum would reach the maximum and the drags below would have no room.
    ASSERT_GT(content.Width(), 250 + 350) << "the frame is too narrow for this test";
    CSplitterWindow& splitter = panel_->GetSplitter();
    // Half is taken of the client width, while the limits below count from the edges of the
    // content rectangle. This has to be read before the first drag.
    EXPECT_EQ(splitter.GetPosition(), panel_->GetClientRect().Width() / 2);
    EXPECT_EQ(panel_->GetFilterHeader().GetWindowRect().Height(), CManageConversationsFilterControl::kHeight);
    EXPECT_EQ(splitter.minimum, content.left + 250);
    EXPECT_EQ(splitter.maximum, content.right - 350);

    // A drag goes as far as the limits allow and no further.
    DragSplitter(splitter, -5000, 0);
    // After a drag far past the edge only the side of the limit is checked, not the exact place
    // where the bar stopped.
    EXPECT_GT(splitter.GetPosition(), content.left + 250);
    DragSplitter(splitter, content.left + 260 - splitter.GetPosition(), 0);
    EXPECT_EQ(splitter.GetPosition(), content.left + 260);
    // From left + 260 a move by -20 would end at left + 240, beyond the minimum of left + 250. The
    // bar is expected to stay at 260, so such a move is refused as a whole and not shortened to
    // 250.
    DragSplitter(splitter, -20, 0);
    EXPECT_EQ(splitter.GetPosition(), content.left + 260);
    DragSplitter(splitter, content.right - 360 - splitter.GetPosition(), 0);
    EXPECT_EQ(splitter.GetPosition(), content.right - 360);
    // The same on the right: right - 360 plus 20 gives right - 340, beyond the maximum of right -
    // 350, so the bar stays.
    DragSplitter(splitter, 20, 0);
    EXPECT_EQ(splitter.GetPosition(), content.right - 360);
    ui::Rect bar;
    // The bar's rectangle is taken in the panel's coordinates to be comparable with the content
    // rectangle. The left pane ends at bar.left and the right one begins at bar.right, so the
    // bar's own width belongs to neither.
    ASSERT_TRUE(splitter.GetRectInParent(&bar));
    const ui::Rect left = panel_->GetDataControl().GetWindowRect();
    const ui::Rect right = panel_->GetEditContainer().GetWindowRect();
    EXPECT_EQ(left.Width(), bar.left - content.left) << "the tabs end at the splitter";
    EXPECT_EQ(right.Width(), content.right - bar.right) << "the topic starts after it";
    // The filter header takes its height from the right side, above the topic.
    EXPECT_EQ(right.Height(), content.Height() - CManageConversationsFilterControl::kHeight);

    CConversationEditContainer& container = panel_->GetEditContainer();
    const ui::Rect inner = container.GetContentRect();
    CSplitterWindow& split = container.GetSplitter();
    EXPECT_EQ(split.GetPosition(), inner.top + inner.Height() / 2);
    EXPECT_EQ(split.minimum, inner.top + CConversationEditContainer::kTopMinimum);
    EXPECT_EQ(split.maximum, inner.bottom - CConversationEditContainer::kBottomMinimum);
    DragSplitter(split, 0, -5000);
    EXPECT_GT(split.GetPosition(), inner.top + CConversationEditContainer::kTopMinimum);
    // The numbers depend on kTopMinimum: 160 below the top must be allowed and the 140 tried next
    // must be refused. A new minimum outside that range needs new numbers here.
    DragSplitter(split, 0, inner.top + 160 - split.GetPosition());
    EXPECT_EQ(split.GetPosition(), inner.top + 160);
    DragSplitter(split, 0, -20);
    EXPECT_EQ(split.GetPosition(), inner.top + 160);
    ui::Rect split_bar;
    ASSERT_TRUE(split.GetRectInParent(&split_bar));
    EXPECT_EQ(container.GetEditor().GetWindowRect().Height(), split_bar.top - inner.top);
}

TEST_F(ConversationsPanel, BothSplittersComeBackFromTheOptionsAndAWideStoredPaneGivesTheMinimum) {
    LogInAs(UserA());
    ASSERT_NE(OpenPanel(), nullptr);
    const int32_t width = panel_->GetClientRect().Width();
    const int32_t height = panel_->GetClientRect().Height();
    // Setting the position moves only the bar's value; Layout then fits the panes to it.
    panel_->GetSplitter().SetPosition(width - 400);
    panel_->Layout();
    CConversationEditContainer& container = panel_->GetEditContainer();
    const int32_t inner_top = container.GetContentRect().top;
    container.GetSplitter().SetPosition(inner_top + 200);
    // The container is told of the move by the message a splitter sends, with the new position and
    // the splitter's id, because no drag happens here.
    container.SendMessage(ui::kMsgSplitterMoved, inner_top + 200, kConversationEditSplitterId);
    ClosePanel();

    std::unique_ptr<CClientOptions> stored = ReadStoredOptions(UserA().name);
    int32_t first = 0;
    int32_t second = 0;
    ASSERT_TRUE(stored->GetConversationsPaneSize(&first, &second));
    // The panel stores the width right of the bar, not the bar's position: with a width of 1000
    // the bar stands at 600 and 400 is stored. The topic's splitter below is stored as its
    // position from the top.
    EXPECT_EQ(first, 400);
    EXPECT_EQ(second, height);
    ASSERT_TRUE(stored->GetConversationEditPaneSize(&first, &second));
    EXPECT_EQ(second, inner_top + 200);

    ASSERT_NE(OpenPanel(), nullptr);
    EXPECT_EQ(panel_->GetSplitter().GetPosition(), width - 400);
    EXPECT_EQ(panel_->GetEditContainer().GetSplitter().GetPosition(), inner_top + 200);
    ClosePanel();

    // A right pane of width + 100 would put the bar at width - (width + 100) = -100, so the
    // minimum has to take over.
    ASSERT_TRUE(frame_->GetClientOptions()->SetConversationsPaneSize(width + 100, height));
    ASSERT_NE(OpenPanel(), nullptr);
    EXPECT_EQ(panel_->GetSplitter().GetPosition(), panel_->GetContentRect().left + 250);
}

TEST_F(ConversationsPanel, SelectingATopicShowsItsTextAndCommentsAndAGroupClearsTheView) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t topic = TopicWithText(group, "Plans", "first line");
    CClientDataComment comment;
    comment.ConversationDocumentID = topic;
    comment.Text = CBrixString("a remark");
    // The comment is added before the panel opens, so selecting the topic must load it. A result
    // of 0 means success.
    ASSERT_EQ(Client()->AddItemComment(comment), 0);
    ASSERT_NE(OpenPanel(), nullptr);

    SelectPath({group, "Plans"});
    EXPECT_EQ(panel_->GetOpenDocumentId(), topic);
    EXPECT_EQ(EditorText(), "first line");
    EXPECT_FALSE(Editor().IsReadOnly()) << "A may edit the topic";
    EXPECT_EQ(Comments().GetEntryCount(), 1);
    EXPECT_FALSE(Enabled(kCommandSaveTopic)) << "nothing changed yet";
    EXPECT_FALSE(Enabled(kCommandApplyConversationFilters)) << "the stand-in header has no criteria";
    EXPECT_TRUE(Enabled(kCommandPublishTopicToPdf));

    SelectPath({group});
    EXPECT_EQ(panel_->GetOpenDocumentId(), -1);
    EXPECT_EQ(EditorText(), "");
    EXPECT_TRUE(Editor().IsReadOnly()) << "a cleared view takes no typing";
    EXPECT_EQ(Comments().GetEntryCount(), 0);
    // An empty editor could still hold the old document; a save that returns false shows that the
    // document was let go too.
    EXPECT_FALSE(Editor().SaveDocument()) << "nothing of the last topic is left to save";
    EXPECT_FALSE(Enabled(kCommandPublishTopicToPdf));
}

TEST_F(ConversationsPanel, SaveTopicIsOnExactlyWhileAnEditableTopicIsModified) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t topic = TopicWithText(group, "Draft", "text");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Draft"});
    // Keys reach the editor only while the window is active and the editor has the focus, so both
    // come before typing.
    ASSERT_TRUE(WaitForActive(frame_.get()));
    Editor().SetFocusToEditControl();
    ProcessEvents();
    // End puts the caret behind "text", which makes the result "text!" whatever the caret's first
    // place was.
    Key(Qt::Key_End);
    Type("!");
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_TRUE(Enabled(kCommandSaveTopic));

    panel_->OnCommand(kCommandSaveTopic, 0);
    EXPECT_FALSE(Enabled(kCommandSaveTopic));
    CClientDataConversationDocument stored;
    ASSERT_TRUE(Client()->GetConversationDocument(topic, stored));
    EXPECT_EQ(Text(stored.Text), "text!");

    // The Templates tab shows templates, not the topic: its editor is read-only
    // there and comes back editable.
    Type("?");
    CConversationDataControl& tabs = panel_->GetDataControl();
    tabs.SelectTab(kTemplatesTab);
    EXPECT_TRUE(Editor().IsReadOnly());
    EXPECT_FALSE(Enabled(kCommandSaveTopic));
    tabs.SelectTab(kSearchResultsTab);
    EXPECT_FALSE(Editor().IsReadOnly());
    EXPECT_TRUE(Enabled(kCommandSaveTopic));
    tabs.SelectTab(kTemplatesTab);
    tabs.SelectTab(kNavigateTab);
    EXPECT_FALSE(Editor().IsReadOnly());
}

// The connection ends under unsaved topic text: the panel goes with it,
// and the topic opened again offers the text.
TEST_F(ConversationsPanel, UnsavedTopicTextIsKeptWhenTheConnectionEndsAndOfferedWhenTheTopicOpens) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t topic = TopicWithText(group, "Unsaved", "text");
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Unsaved"});
    ASSERT_TRUE(WaitForActive(frame_.get()));
    Editor().SetFocusToEditControl();
    ProcessEvents();
    Key(Qt::Key_End);
    Type(" typed");
    ASSERT_TRUE(Editor().HasUnsavedChanges());
    // The user logs in elsewhere: the server ends this session.
    std::unique_ptr<CClientInterface> elsewhere = Server().LogOn(UserA());
    // The second session is held until the frame has noticed the end of its own, and released
    // before A logs in again.
    ASSERT_TRUE(WaitUntil([&] { return !frame_->GetMainDisplay().IsActive(); }, 30000));
    elsewhere.reset();

    LogInAs(UserA());
    // The answer is queued before the panel opens, because a panel that opens directly on the
    // topic asks at once.
    frame_->answers.push_back(ui::IDYES);
    ASSERT_NE(OpenPanel(), nullptr);
    // The panel may open where it was left, on the topic.
    if (panel_->GetOpenDocumentId() != topic) SelectPath({group, "Unsaved"});
    EXPECT_NE(LastMessage().find("Do you want to restore it?"), std::string::npos);
    EXPECT_EQ(EditorText(), "text typed");
    // Restored text counts as a change: the server gets it only with the save that follows.
    EXPECT_TRUE(Enabled(kCommandSaveTopic));
    panel_->OnCommand(kCommandSaveTopic, 0);
    CClientDataConversationDocument stored;
    ASSERT_TRUE(Client()->GetConversationDocument(topic, stored));
    EXPECT_EQ(Text(stored.Text), "text typed");
}

TEST_F(ConversationsPanel, AConversationHandedOverOpensThePanelWithItsTopicSelectedAndShown) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t topic = TopicWithText(group, "Asked", "please comment");
    EXPECT_TRUE(frame_->GetMainDisplay().ShowConversation(topic));
    ProcessEvents();
    // OpenPanel is not used here, since ShowConversation has to open the panel itself. panel_ is
    // therefore taken from the frame, and the cast gives null if some other panel is current.
    panel_ = dynamic_cast<CManageConversationsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    ASSERT_NE(panel_, nullptr);
    const CClientDataConversationDocument* selected = Tree().GetSelectedDocument();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->ID, topic);
    EXPECT_EQ(panel_->GetOpenDocumentId(), topic);
    EXPECT_EQ(EditorText(), "please comment");
}

// The panel's editors write into the PDF through the frame they are given:
// the topic's text and its comments are printed, not only the title band.
TEST_F(ConversationsPanel, PublishingTheShownTopicPrintsItsTextAndItsComments) {
    LogInAs(UserA());
    const std::string group = Unique("G");
    const int64_t topic = TopicWithText(group, "Printed", "words of the topic");
    CClientDataComment comment;
    comment.ConversationDocumentID = topic;
    comment.Text = CBrixString("a printed remark");
    ASSERT_EQ(Client()->AddItemComment(comment), 0);
    ASSERT_NE(OpenPanel(), nullptr);
    SelectPath({group, "Printed"});
    // The comment must be in the view before publishing; otherwise its absence from the PDF would
    // say nothing about the printing.
    ASSERT_EQ(Comments().GetEntryCount(), 1);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string pdf = folder.filePath("topic.pdf").toStdString();
    // The file name has to be queued before the command runs, as the command asks for it while
    // running. The temporary folder removes itself and the PDF when the test ends.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    panel_->OnCommand(kCommandPublishTopicToPdf, 0);
    ProcessEvents();

    const std::string text = pdf_readers::ReadText(pdf);
    EXPECT_NE(text.find("words of the topic"), std::string::npos) << text;
    EXPECT_NE(text.find("a printed remark"), std::string::npos) << text;
}
