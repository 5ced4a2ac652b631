// Searching conversations end to end: the header's criteria reach the
// seeded server (333), the hits fill the list, and selecting one opens the
// topic in the navigation tree.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client/collaboration/conversation_search_results.h"
#include "client/collaboration/manage_conversations_filter_control.h"
#include "client/shell/application_options.h"
#include "conversation_e2e_fixture.h"
#include "conversation_search_host.h"

namespace {

using Header = CManageConversationsFilterControl;

}  // namespace

// Fixture for searching through the real controls. A test logs in and makes topics through a
// client, then calls OpenSearch, which puts the header and the results list into host_. Search
// carries the header's state to the list as a filter and returns the titles it then shows. A click
// on a row goes from the list to owner_, which records it and passes it on to the navigation
// control if a test has set one. Logging in comes first because OpenSearch hands out frame_.
class ConversationSearch : public ConversationE2ETest {
protected:
    // The two controls were created on host_ and hold pointers to it, to owner_ or to the frame,
    // so they go before the window, and the base class cleans up last. The IsWindow check covers a
    // test that ends before OpenSearch.
    void TearDown() override {
        header_.reset();
        results_.reset();
        if (host_.IsWindow()) host_.DestroyWindow();
        ConversationE2ETest::TearDown();
    }
    // The header and the results list in the stand-in panel.
    void OpenSearch() {
        // The header asks its owner for the frame through GetFilterFrame, so the host must have it
        // before SetOwner and CreatePanel.
        host_.frame = frame_.get();
        ASSERT_TRUE(host_.Open());
        header_ = std::make_unique<Header>();
        header_->SetOwner(&host_);
        ASSERT_TRUE(header_->CreatePanel(&host_, 225));
        results_ = std::make_unique<CConversationSearchResultsControl>();
        results_->SetMainFrame(frame_.get());
        results_->SetOwner(&owner_);
        ASSERT_TRUE(results_->CreateDefault(&host_));
        // The list starts at 160 and leaves the space above it, the 30-pixel bar included, to the
        // header.
        results_->MoveWindow(ui::Rect{0, 160, SearchHost::kWidth, 400});
        ProcessEvents();
    }
    // A topic with its text, made through the client given.
    static int64_t AddTopicWithText(CClientInterface& client, int64_t group, const std::string& title,
                                    const std::string& text) {
        // The ID is read after the call because the client fills it in when the topic is added.
        // Callers check the result with ASSERT_GE(..., 0), so the -1 of a failed call ends the
        // test there.
        CClientDataConversationDocument topic;
        topic.Title = CBrixString(title.c_str());
        topic.Text = CBrixString(text.c_str());
        topic.ParentGroupID = group;
        return client.AddConversationTopic(topic) ? topic.ID : -1;
    }
    // Searches the text with the header's state after choose; the titles
    // of the rows in their order.
    std::vector<std::string> Search(const std::string& text) {
        // The text goes into the field before BuildFilter, which reads the field along with the
        // choices. EXPECT_ is used because ASSERT_ can't return from a function that has a result.
        header_->GetSearchField().SetText(CBrixString(text.c_str()));
        CClientDataConversationFilter filter;
        EXPECT_TRUE(header_->BuildFilter(filter));
        results_->RunSearch(filter);  // false as well when nothing was found
        std::vector<std::string> titles;
        CConversationSearchResultsDisplay& list = results_->GetDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            titles.push_back(Text(list.GetEntryAt(row)->GetColumnText(0)));
        }
        return titles;
    }
    // Compares whole titles, not parts of them. Tests ask for membership because the server may
    // hold topics of other tests that match the same words.
    static bool Has(const std::vector<std::string>& titles, const std::string& title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    // A real click on the choice, so the header applies its own rules about which choices go
    // together. For the two places a click toggles: clicking one that is on turns it off.
    void Choose(Header::Choice choice) {
        Click(&header_->GetChoice(choice), {6, 8});
        ProcessEvents();
    }

    SearchHost host_;
    ListOwner owner_;
    std::unique_ptr<Header> header_;
    std::unique_ptr<CConversationSearchResultsControl> results_;
};

// Three topics tell the rules apart: one text has both words, one has just "red", and the third
// has one word in its text and another in its title. The searched words don't include the tag, so
// other topics may turn up too, and the checks look for these titles by name.
TEST_F(ConversationSearch, MatchRulesAndPlacesDecideTheHits) {
    LogInAs(UserA());
    const std::string tag = Unique("hue");
    const int64_t group = AddGroup(*Client(), Unique("Search"), -1, Server().p1);
    const std::string both = tag + " both words";
    const std::string one = tag + " one word";
    const std::string titled = tag + " zebra";
    // The comma keeps "red car" from standing in the text as a phrase, so this topic is found by
    // its separate words.
    ASSERT_GE(AddTopicWithText(*Client(), group, both, "A red, car. " + tag), 0);
    ASSERT_GE(AddTopicWithText(*Client(), group, one, "Only red here " + tag), 0);
    ASSERT_GE(AddTopicWithText(*Client(), group, titled, "striped " + tag), 0);
    OpenSearch();

    Choose(Header::kAllWords);
    std::vector<std::string> hits = Search("red car");
    EXPECT_TRUE(Has(hits, both));
    EXPECT_FALSE(Has(hits, one));

    Choose(Header::kAnyWord);
    hits = Search("red car");
    EXPECT_TRUE(Has(hits, both));
    EXPECT_TRUE(Has(hits, one));

    // "striped" stands only in a text, "zebra" only in a title.
    Choose(Header::kExactPhrase);
    // Both places are on until here, so this click turns the content off.
    Choose(Header::kTopicContent);  // titles only now
    EXPECT_FALSE(Has(Search("striped"), titled));
    EXPECT_TRUE(Has(Search("zebra"), titled));
    // Titles are the last place left on, and clicking them would leave nowhere to search, so the
    // header switches the content back on.
    Choose(Header::kTopicTitles);  // content comes back, titles go
    EXPECT_TRUE(Has(Search("striped"), titled));
    EXPECT_FALSE(Has(Search("zebra"), titled));

    // A row shows where its topic lies and who wrote it.
    Search("striped");
    CConversationSearchResultsDisplay& list = results_->GetDisplay();
    ASSERT_GE(list.GetDisplayCount(), 1);
    const CColumnViewControlEntry* row = list.GetEntryAt(0);
    // Column 1 names the topic's group. The group's name was made from "Search", so finding that
    // word is enough and the unique part doesn't matter.
    EXPECT_NE(Text(row->GetColumnText(1)).find("Search"), std::string::npos);
    EXPECT_FALSE(Text(row->GetColumnText(2)).empty());
    EXPECT_FALSE(Text(row->GetColumnText(4)).empty());
    EXPECT_EQ(row->GetImage(), 3) << "the topic picture, counted from 1";
}

// Both topics carry the same tag and differ in their group alone. Finding the public one proves
// that the search itself worked, which gives the missing private one its meaning.
TEST_F(ConversationSearch, AnotherUserFindsNothingInAPrivateGroup) {
    const std::string tag = Unique("secret");
    {
        std::unique_ptr<CClientInterface> a = Server().LogOn(UserA());
        ASSERT_NE(a, nullptr);
        // The last argument makes the group private to user A, while the other group is tied to
        // p1, which user B can see as well.
        const int64_t hidden = AddGroup(*a, Unique("Mine"), -1, -1, true);
        const int64_t open = AddGroup(*a, Unique("Ours"), -1, Server().p1);
        ASSERT_GE(AddTopicWithText(*a, hidden, "private " + tag, tag), 0);
        ASSERT_GE(AddTopicWithText(*a, open, "public " + tag, tag), 0);
    }
    LogInAs(UserB());
    OpenSearch();
    const std::vector<std::string> hits = Search(tag);
    EXPECT_TRUE(Has(hits, "public " + tag));
    EXPECT_FALSE(Has(hits, "private " + tag));
}

// The results list leaves out a hit whose author is not among the frame's users. The order
// matters: LogInAs fills those users first, and the second author is made afterwards.
TEST_F(ConversationSearch, AHitByAnUncachedAuthorGetsNoRow) {
    LogInAs(UserA());
    const std::string tag = Unique("late");
    const int64_t group = AddGroup(*Client(), Unique("Late"), -1, Server().p1);
    ASSERT_GE(AddTopicWithText(*Client(), group, "known " + tag, tag), 0);
    // An author made after the frame filled its users.
    ServerSessionFixture& session = Server().Session();
    // Full control of p1 lets the new user write into the group above, which belongs to p1.
    const int64_t rights = session.AddGroup(Unique("Latecomers"), {{Server().p1, kRightsFullControl},
                                                                   {Server().p2, kRightsNone},
                                                                   {Server().p3, kRightsNone}});
    std::string name = Unique("convLate");
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    SeededUser late{name, SeededServer::kPassword};
    late.id = session.AddUser(late.name, late.password, rights);
    ASSERT_GE(late.id, 0);
    {
        // A second session beside the frame's own. The frame stays logged in as user A and learns
        // nothing of the new user.
        std::unique_ptr<CClientInterface> client = Server().LogOn(late);
        ASSERT_NE(client, nullptr);
        ASSERT_GE(AddTopicWithText(*client, group, "unknown " + tag, tag), 0);
    }
    OpenSearch();
    const std::vector<std::string> hits = Search(tag);
    EXPECT_TRUE(Has(hits, "known " + tag));
    EXPECT_FALSE(Has(hits, "unknown " + tag));
}

// The topic lies three groups down, so opening the hit must load Top, middle and bottom in the
// tree before the topic can be selected.
TEST_F(ConversationSearch, SelectingADeepHitOpensItInTheTree) {
    LogInAs(UserA());
    const std::string tag = Unique("deep");
    const std::string top_name = Unique("Top");
    const int64_t top = AddGroup(*Client(), top_name, -1, Server().p1);
    const int64_t middle = AddGroup(*Client(), "middle", top);
    const int64_t bottom = AddGroup(*Client(), "bottom", middle);
    const int64_t topic = AddTopicWithText(*Client(), bottom, "found " + tag, tag);
    ASSERT_GE(topic, 0);
    CConversationNavigationControl& navigation = OpenControl();
    // Without this pointer ListOwner would record the call and return false, and nothing would
    // open in the tree.
    owner_.navigation = &navigation;
    OpenSearch();
    // The whole result is compared, not just searched, because the click below relies on the first
    // row being this topic.
    ASSERT_EQ(Search(tag), std::vector<std::string>{"found " + tag});

    CConversationSearchResultsDisplay& list = results_->GetDisplay();
    Click(&list, ui::Point{20, list.GetHeaderRect().bottom + list.GetLineHeight() / 2 + 2});
    ProcessEvents();
    ASSERT_EQ(owner_.shown.size(), 1u);
    // The list passes the innermost group, bottom, and the navigation control finds the way down
    // to it.
    EXPECT_EQ(owner_.shown[0], std::make_pair(topic, bottom));
    CNavigationDisplay& tree = navigation.GetTree();
    ASSERT_NE(tree.GetSelectedDocument(), nullptr);
    EXPECT_EQ(tree.GetSelectedDocument()->ID, topic);
    EXPECT_EQ(View().open_id, topic) << "the document view opened it";
    // Each level of the path was loaded once: one entry per group.
    CNavigationDisplayEntry* level = tree.FindEntryById(top);
    ASSERT_NE(level, nullptr);
    for (const char* name : {"middle", "bottom"}) {
        const std::vector<std::string> children = ChildTexts(tree, level);
        EXPECT_EQ(std::count(children.begin(), children.end(), name), 1) << name;
        // Goes one level down for the next round, so "bottom" is looked up among the children of
        // "middle". After the loop, level is the bottom group.
        level = Child(tree, level, name);
        ASSERT_NE(level, nullptr) << name;
    }
    EXPECT_EQ(ChildTexts(tree, level), std::vector<std::string>{"found " + tag});
    EXPECT_TRUE(list.HasFocus()) << "the list keeps the keyboard";
}

TEST_F(ConversationSearch, AFailedSearchLeavesTheListEmpty) {
    LogInAs(UserA());
    const std::string tag = Unique("gone");
    const int64_t group = AddGroup(*Client(), Unique("Gone"), -1, Server().p1);
    ASSERT_GE(AddTopicWithText(*Client(), group, "here " + tag, tag), 0);
    OpenSearch();
    // One row must be there first, or the empty list at the end would prove nothing.
    ASSERT_EQ(Search(tag).size(), 1u);
    frame_->GetClientInterface()->Disconnect();
    CClientDataConversationFilter filter;
    ASSERT_TRUE(header_->BuildFilter(filter));
    // RunSearch returns false for an empty result too, so the count below is needed to show that
    // the earlier row was cleared.
    EXPECT_FALSE(results_->RunSearch(filter));
    EXPECT_EQ(results_->GetDisplay().GetEntryCount(), 0);
}

TEST_F(ConversationSearch, ColumnWidthsComeBackFromTheirOption) {
    LogInAs(UserA());
    CClientOptions& options = *frame_->GetClientOptions();
    // The option is set before the control exists, so that the control finds it when it sets up
    // its columns.
    options.SetString(kClientOptionConversationResultsColumnLayout, CBrixString("111,122,133,144,155"));
    OpenSearch();
    const std::string tag = Unique("wide");
    const int64_t group = AddGroup(*Client(), Unique("Wide"), -1, Server().p1);
    ASSERT_GE(AddTopicWithText(*Client(), group, "w " + tag, tag), 0);
    Search(tag);
    CConversationSearchResultsDisplay& list = results_->GetDisplay();
    // The last column also fills the rest of the list.
    const int32_t expected[] = {111, 122, 133, 144};
    for (int32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(list.GetColumnWidth(column), expected[column]) << column;
    }
    // The first four columns take 111 + 122 + 133 + 144 = 510 of the list's 1400 pixels. The last
    // one may grow well past its stored 155, so just the lower limit is checked.
    EXPECT_GE(list.GetColumnWidth(4), 155);
}
