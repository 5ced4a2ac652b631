// The conversation search header against a logged-in frame: what each state
// of its controls puts into the search record, the rules and memory of its
// choices, and where it lays its controls.

#include <functional>
#include <memory>
#include <vector>

#include "client/collaboration/manage_conversations_filter_control.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client_protocol/client_conversation_records.h"
#include "conversation_e2e_fixture.h"
#include "conversation_search_host.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace {

using Header = CManageConversationsFilterControl;
// Choice i is stored under option 150 + i, which makes Any Word 151 and Topic Titles 155.
constexpr int32_t kOption = 150;

}  // namespace

// The host window is opened for each test, but the header only on request. That lets a test store
// options or set the host's tree before a header reads them.
class ConversationFilterHeader : public ConversationE2ETest {
protected:
    void SetUp() override {
        ConversationE2ETest::SetUp();
        LogInAs(UserA());
        // Taken after the log-in, which is what sets up the frame.
        host_.frame = frame_.get();
        ASSERT_TRUE(host_.Open());
    }
    // Takes things down from the inside out: the header first, then the host window that is its
    // parent, then the frame in the base class.
    void TearDown() override {
        header_.reset();
        if (host_.IsWindow()) host_.DestroyWindow();
        ConversationE2ETest::TearDown();
    }
    // Sets the owner before the panel is created. A second call replaces the header, so a
    // reference from an earlier call must not be used any more.
    Header& OpenHeader() {
        header_ = std::make_unique<Header>();
        header_->SetOwner(&host_);
        EXPECT_TRUE(header_->CreatePanel(&host_, 225));
        ProcessEvents();
        return *header_;
    }
    // Destroys the header without touching the stored options, so the next OpenHeader shows what
    // was remembered.
    void CloseHeader() { header_.reset(); }
    // The order is that of the Choice enum, which the expected lists in the tests follow.
    std::vector<bool> Checks() const {
        std::vector<bool> checks;
        for (int32_t i = 0; i < Header::kChoiceCount; ++i) {
            checks.push_back(header_->IsChecked(static_cast<Header::Choice>(i)));
        }
        return checks;
    }
    // A click on the choice, as the user makes it.
    void ClickChoice(Header::Choice choice) {
        Click(&header_->GetChoice(choice), {6, 8});
        ProcessEvents();
    }
    CClientOptions& Options() { return *frame_->GetClientOptions(); }

    // Declared before header_, so the host is also destroyed after it.
    SearchHost host_;
    std::unique_ptr<Header> header_;
};

// Exact Phrase, Any Word, All Words, Case Sensitive, Selected Group Only,
// Topic Titles, Topic Content.
TEST_F(ConversationFilterHeader, RestoresStoredChoicesWithTheirRepairs) {
    struct Case {
        const char* name;
        std::vector<int32_t> stored_true;
        // False leaves the options as they are, which in the first case means they do not exist.
        // True writes false to the whole range before stored_true is applied.
        bool store_false_for_rest;
        std::vector<bool> expected;
    };
    // The ids map to positions by subtracting 150: 152, 153, 154 and 156 set entries 2, 3, 4 and
    // 6. The first two cases show the repair: with no criterion stored Exact Phrase is ticked, and
    // with no location both titles and content are. The cases share one options file, so "first
    // run" has to stay first.
    const Case cases[] = {
        // First: no option stored yet (each test has a fresh options file).
        {"first run", {}, false, {true, false, false, false, false, true, true}},
        {"all stored false", {}, true, {true, false, false, false, false, true, true}},
        {"any word, titles", {151, 155}, true, {false, true, false, false, false, true, false}},
        {"all words, the rest", {152, 153, 154, 156}, true, {false, false, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The falses go in before the trues; the other way round they would wipe out the case's
        // own values.
        if (c.store_false_for_rest) {
            for (int32_t i = 0; i < Header::kChoiceCount; ++i) Options().SetBoolean(kOption + i, false);
        }
        for (int32_t id : c.stored_true) Options().SetBoolean(id, true);
        // Opened only now, because the header takes its choices from the options when it is
        // created.
        OpenHeader();
        EXPECT_EQ(Checks(), c.expected);
        CloseHeader();
    }
}

TEST_F(ConversationFilterHeader, ClicksKeepOneCriterionAndOneLocation) {
    OpenHeader();
    struct Step {
        Header::Choice clicked;
        std::vector<bool> expected;
    };
    // Each row is the state after its click, starting from the row before it. The first three
    // entries act like radio buttons, where a click on the ticked one changes nothing. The last
    // two are free, except that one must stay ticked: with content off, unticking titles brings
    // content back.
    const Step steps[] = {
        {Header::kAllWords, {false, false, true, false, false, true, true}},
        {Header::kAllWords, {false, false, true, false, false, true, true}},  // stays checked
        {Header::kAnyWord, {false, true, false, false, false, true, true}},
        {Header::kExactPhrase, {true, false, false, false, false, true, true}},
        {Header::kCaseSensitive, {true, false, false, true, false, true, true}},
        {Header::kSelectedGroupOnly, {true, false, false, true, true, true, true}},
        {Header::kTopicContent, {true, false, false, true, true, true, false}},
        // Titles off while content is off: content comes back.
        {Header::kTopicTitles, {true, false, false, true, true, false, true}},
        {Header::kTopicContent, {true, false, false, true, true, true, false}},
        {Header::kCaseSensitive, {true, false, false, false, true, true, false}},
    };
    int32_t index = 0;
    for (const Step& step : steps) {
        // Prints the step's index with a failure, as the same choice is clicked in several steps.
        SCOPED_TRACE(index++);
        ClickChoice(step.clicked);
        EXPECT_EQ(Checks(), step.expected);
    }
    // Choices alone tell the panel nothing.
    EXPECT_EQ(host_.notices, 0);
}

// All cases use one header, so each set adds to what the earlier ones left. "any word", for
// instance, starts from the All Words tick that "flags" made. Reordering the cases changes what
// they test.
TEST_F(ConversationFilterHeader, BuildsTheSearchRecordFromEveryControl) {
    Header& header = OpenHeader();
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void(const CClientDataConversationFilter&)> check;
    };
    const Case cases[] = {
        {"start state",
         [] {},
         [](const CClientDataConversationFilter& f) {
             EXPECT_EQ(ConversationE2ETest::Text(f.SearchText), "");
             EXPECT_EQ(f.MatchPhrase, 1);
             EXPECT_EQ(f.AnyWord, 0);
             EXPECT_EQ(f.ThirdOption, 0);
             EXPECT_EQ(f.CaseSensitive, 0);
             EXPECT_EQ(f.SearchTitles, 1);
             EXPECT_EQ(f.SearchTexts, 1);
             // -1 means no user, and likewise no group in the next field.
             EXPECT_EQ(f.UserID, -1);
             EXPECT_EQ(f.GroupID, -1);
             EXPECT_EQ(f.CreatedRangeActive, 0);
             EXPECT_EQ(f.ModifiedRangeActive, 0);
         }},
        {"every letter kept, control characters blanked",
         [&] { header.GetSearchField().SetText(CBrixString(u"Grüße Müller\u0001\tx")); },
         [](const CClientDataConversationFilter& f) {
             // The text goes in from a UTF-16 literal but must reach the record in narrow form,
             // with its umlauts intact.
             EXPECT_FALSE(f.SearchText.IsWide());
             EXPECT_EQ(ConversationE2ETest::Text(f.SearchText), "Grüße Müller \tx");
         }},
        {"flags",
         [&] {
             ClickChoice(Header::kAllWords);
             ClickChoice(Header::kCaseSensitive);
             // Content starts ticked, so this click turns it off and leaves titles as the only
             // location.
             ClickChoice(Header::kTopicContent);
         },
         [](const CClientDataConversationFilter& f) {
             EXPECT_EQ(f.MatchPhrase, 0);
             EXPECT_EQ(f.AnyWord, 0);
             // ThirdOption carries the All Words choice, as Exact Phrase is in MatchPhrase and Any
             // Word in AnyWord.
             EXPECT_EQ(f.ThirdOption, 1);
             EXPECT_EQ(f.CaseSensitive, 1);
             EXPECT_EQ(f.SearchTitles, 1);
             EXPECT_EQ(f.SearchTexts, 0);
         }},
        {"any word",
         [&] { ClickChoice(Header::kAnyWord); },
         [](const CClientDataConversationFilter& f) {
             EXPECT_EQ(f.MatchPhrase, 0);
             EXPECT_EQ(f.AnyWord, 1);
             EXPECT_EQ(f.ThirdOption, 0);
         }},
        {"user and both ranges",
         [&] {
             header.GetCreationUser().SetSelectedUser(UserB().id);
             header.GetCreationRange().SetRange(1000, 2000);
             header.GetCreationRange().SetRangeSet(true);
             // Only the dates are set here, not the range's switch. The record still carries 3000
             // and 4000, but ModifiedRangeActive stays 0, so that flag alone tells whether the
             // range counts.
             header.GetModifiedRange().SetRange(3000, 4000);
         },
         [](const CClientDataConversationFilter& f) {
             EXPECT_EQ(f.UserID, UserB().id);
             EXPECT_EQ(f.CreatedFrom, 1000);
             EXPECT_EQ(f.CreatedTo, 2000);
             EXPECT_EQ(f.CreatedRangeActive, 1);
             EXPECT_EQ(f.ModifiedFrom, 3000);
             EXPECT_EQ(f.ModifiedTo, 4000);
             EXPECT_EQ(f.ModifiedRangeActive, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        CClientDataConversationFilter filter;
        // A value that no case expects, so that the start state's -1 has to come from BuildFilter
        // and not from the record's default.
        filter.GroupID = 99;
        ASSERT_TRUE(header.BuildFilter(filter));
        c.check(filter);
    }
}

TEST_F(ConversationFilterHeader, SelectedGroupOnlyTakesTheTreesGroup) {
    const int64_t group = AddGroup(*Client(), Unique("Scope"), -1, Server().p1);
    ASSERT_GE(group, 0);
    const std::string title = Unique("Scoped topic");
    ASSERT_GE(AddTopic(*Client(), group, title), 0);
    CNavigationDisplay& tree = OpenControl().GetTree();
    // The host passes the tree's selection on to the header, so it needs the tree before the first
    // record is built.
    host_.tree = &tree;
    Header& header = OpenHeader();
    // Builds a new record on each call, so no group id is carried over from an earlier check.
    auto group_id = [&] {
        CClientDataConversationFilter filter;
        EXPECT_TRUE(header.BuildFilter(filter));
        return filter.GroupID;
    };
    // The next check relies on this: the choice is ticked while the tree has no selection, and the
    // record must then fall back to -1.
    ASSERT_EQ(tree.GetSelectedNavigationEntry(), nullptr);
    ClickChoice(Header::kSelectedGroupOnly);
    EXPECT_EQ(group_id(), -1) << "nothing selected";
    CNavigationDisplayEntry* group_entry = tree.FindEntryById(group);
    ASSERT_NE(group_entry, nullptr);
    Select(tree, group_entry);
    EXPECT_EQ(group_id(), group);
    // The topic needs an entry in the tree before Child can find it by its title.
    tree.LoadTopics(group);
    Select(tree, Child(tree, group_entry, title));
    EXPECT_EQ(group_id(), group) << "a topic gives its group";
    // The topic is still selected, so the -1 that follows comes from the choice alone.
    ClickChoice(Header::kSelectedGroupOnly);
    EXPECT_EQ(group_id(), -1) << "the choice is off";
}

TEST_F(ConversationFilterHeader, CriteriaFollowTextRangesAndUser) {
    Header& header = OpenHeader();
    EXPECT_FALSE(header.HasCriteria());
    ClickChoice(Header::kCaseSensitive);
    EXPECT_FALSE(header.HasCriteria()) << "choices are no criteria";
    header.GetCreationUser().SetSelectedUser(UserA().id);
    EXPECT_TRUE(header.HasCriteria());
    // -1 takes the user out again, so the next check depends on the date range only.
    header.GetCreationUser().SetSelectedUser(-1);
    header.GetModifiedRange().SetRangeSet(true);
    EXPECT_TRUE(header.HasCriteria());
    // Resetting also switches the range off, so no criterion is left.
    header.GetModifiedRange().ResetToNow();
    EXPECT_FALSE(header.HasCriteria());

    // Typing tells the panel, which refreshes Apply Filters.
    header.GetSearchField().SetFocus();
    WaitForActive(&host_);
    // The focus is set a second time once the host is active, so the typed keys reach the search
    // field whatever the activation did to the focus.
    header.GetSearchField().SetFocus();
    Type("red");
    ProcessEvents();
    EXPECT_TRUE(header.HasCriteria());
    // A lower bound, since three typed letters may give more than one notice.
    EXPECT_GE(host_.notices, 1);
}

TEST_F(ConversationFilterHeader, EachSearchStoresTheChoicesAndANewHeaderStartsEmpty) {
    Header& header = OpenHeader();
    ClickChoice(Header::kAnyWord);
    ClickChoice(Header::kSelectedGroupOnly);
    ClickChoice(Header::kTopicTitles);
    header.GetSearchField().SetText(CBrixString("kept nowhere"));
    header.GetCreationRange().SetRangeSet(true);
    CClientDataConversationFilter filter;
    // Building the record is what stores the choices; SaveFilterOptions is not called here.
    ASSERT_TRUE(header.BuildFilter(filter));
    // From the start state, Any Word replaces Exact Phrase, Selected Group Only goes on and Topic
    // Titles goes off, while Topic Content stays on.
    const std::vector<bool> expected = {false, true, false, false, true, false, true};
    for (int32_t i = 0; i < Header::kChoiceCount; ++i) {
        // Starts as the opposite of the expected value, so a read that reports success without
        // writing anything is noticed.
        bool stored = !expected[i];
        EXPECT_TRUE(Options().GetBoolean(kOption + i, &stored)) << i;
        EXPECT_EQ(stored, expected[i]) << i;
    }
    CloseHeader();
    // The first header is gone by now, so only this new reference may be used. The choices come
    // back from the options, but the text and the date range do not.
    Header& again = OpenHeader();
    EXPECT_EQ(Checks(), expected);
    EXPECT_TRUE(ConversationE2ETest::Text(again.GetSearchField().GetText()).empty());
    EXPECT_FALSE(again.GetCreationRange().IsRangeSet());
    EXPECT_FALSE(again.HasCriteria());
}

// This header never gets an owner. All three calls must refuse, and BuildFilter must leave the
// caller's record as it was.
TEST_F(ConversationFilterHeader, WithoutAnOwnerNothingIsBuiltOrStored) {
    Header header;
    CClientDataConversationFilter filter;
    filter.SearchText = CBrixString("untouched");
    EXPECT_FALSE(header.BuildFilter(filter));
    EXPECT_EQ(ConversationE2ETest::Text(filter.SearchText), "untouched");
    EXPECT_FALSE(header.SaveFilterOptions());
    EXPECT_FALSE(header.ResetFilters());
}

TEST_F(ConversationFilterHeader, LaysItsControlsIntoTheirGroups) {
    Header& header = OpenHeader();
    ASSERT_TRUE(header.Layout());
    ProcessEvents();
    // Window rectangles come in screen coordinates and are converted in place. The header itself
    // is measured within the host, its controls within the header.
    auto in_host = [&](ui::Window& window) {
        ui::Rect rect = window.GetWindowRect();
        host_.ScreenToClient(rect);
        return rect;
    };
    auto in_header = [&](ui::Window& window) {
        ui::Rect rect = window.GetWindowRect();
        header.ScreenToClient(rect);
        return rect;
    };
    const ui::Rect bounds = in_host(header);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, SearchHost::kBarHeight);
    EXPECT_EQ(bounds.Width(), SearchHost::kWidth);
    EXPECT_EQ(bounds.Height(), 127);

    const CViewHeaderPanelGroup* text = header.FindGroup(kStringGroupSearchText);
    ASSERT_NE(text, nullptr);
    const ui::Rect g = text->GetRect();
    const ui::Rect field = in_header(header.GetSearchField());
    // Only a lower bound, as the field's left edge depends on the width of its label; the top and
    // right edges are fixed distances from the group.
    EXPECT_GE(field.left, g.left + 80);
    EXPECT_EQ(field.top, g.top + 12);
    EXPECT_EQ(field.right, g.right - 12);
    const ui::Rect box = in_header(header.GetChoice(Header::kCaseSensitive));
    EXPECT_EQ(box.left, g.left + 12);
    EXPECT_EQ(box.top, g.top + 40);

    // The row labels: dark text at top + 15 (and + 40 in Dates) of their
    // groups, left + 12.
    const QImage image = Grab(&header);
    // Looks for one dark pixel in a strip 48 wide and 14 high. For a group at left 100 and top 0,
    // row 15 covers x from 112 to 159 and y from 15 to 28.
    auto has_ink = [&](int32_t group_id, int32_t top) {
        const CViewHeaderPanelGroup* group = header.FindGroup(group_id);
        const ui::Rect r = group->GetRect();
        for (int32_t y = r.top + top; y < r.top + top + 14; ++y) {
            for (int32_t x = r.left + 12; x < r.left + 60; ++x) {
                const ui::COLORREF c = PixelAt(image, x, y);
                // All three channels must be below 90, so a strong colour with one bright channel
                // does not count as label text.
                if (ui::GetRValue(c) < 90 && ui::GetGValue(c) < 90 && ui::GetBValue(c) < 90) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has_ink(kStringGroupSearchText, 15));
    EXPECT_TRUE(has_ink(kStringGroupDates, 15));
    EXPECT_TRUE(has_ink(kStringGroupDates, 40));
    EXPECT_TRUE(has_ink(kStringGroupSearchUser, 15));
    // Also shows that the check can fail: a strip without a label must give no ink.
    EXPECT_FALSE(has_ink(kStringGroupSearchUser, 40)) << "the user group has one label";

    // Each control starts clear of its label, drawn 12 pixels into the group
    // in the header's font.
    const ui::Font font = header.GetFont().IsNull() ? ui::GetDialogFont() : header.GetFont();
    const struct {
        int32_t label;
        int32_t group;
        ui::Window* control;
    } rows[] = {
        {kStringSearchTextLabel, kStringGroupSearchText, &header.GetSearchField()},
        {kStringCreationDateLabel, kStringGroupDates, &header.GetCreationRange()},
        {kStringModifiedDateLabel, kStringGroupDates, &header.GetModifiedRange()},
        {kStringCreationUserLabel, kStringGroupSearchUser, &header.GetCreationUser()},
    };
    for (const auto& row : rows) {
        const QString label = ui::ToQString(ui::Resources::String(row.label));
        // With a group at left 100 and a label 60 wide, the label ends at 172, so its control may
        // start at 176 at the earliest.
        const int32_t label_right = header.FindGroup(row.group)->GetRect().left + 12 + font.GetTextWidth(label);
        EXPECT_GE(in_header(*row.control).left, label_right + 4) << label.toStdString() << " runs into its control";
    }
}
