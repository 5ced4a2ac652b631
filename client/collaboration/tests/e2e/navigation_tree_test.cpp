// The conversation tree against the seeded server: the order of its levels,
// the message over an empty tree and loading each level once.

#include <algorithm>
#include <map>

#include "client/collaboration/conversation_topic_dialog.h"
#include "client/resources/conversation_resource_ids.h"
#include "conversation_e2e_fixture.h"
#include "platform/ui/edit.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

// The tree with its two requests counted per group id.
class CountingTree : public CNavigationDisplay {
public:
    // Counts calls, not rows returned. Reading an id that was never requested gives 0, so an
    // expectation of 1 fails both for a level that was never loaded and for one loaded twice.
    std::map<int64_t, int32_t> group_fetches;
    std::map<int64_t, int32_t> topic_fetches;

protected:
    bool FetchGroups(int64_t parent_id,
                     std::vector<std::unique_ptr<CClientDataConversationGroup>>* groups) override {
        // Counted before the base class does the work, so a request that fails is counted as well.
        ++group_fetches[parent_id];
        return CNavigationDisplay::FetchGroups(parent_id, groups);
    }
    bool FetchTopics(int64_t group_id,
                     std::vector<std::unique_ptr<CClientDataConversationDocument>>* topics) override {
        ++topic_fetches[group_id];
        return CNavigationDisplay::FetchTopics(group_id, topics);
    }
};

// Gives texts.size() when the text is absent, so a missing entry looks as if it came after all the
// others. Callers have to compare the index with size() before they trust an order.
size_t IndexOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

}  // namespace

class NavigationTree : public ConversationE2ETest {
protected:
    // Types the title into the open topic dialog and presses OK.
    static void EnterTitle(CAddConversationTopicDialog& dialog, const char* title) {
        dialog.GetDlgItem(kTopicTitle)->SetWindowText(CBrixString(title));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    }
};

// The groups are added in an order that breaks both rules: "a" before the private "b", and "10"
// before "2". Neither insertion order nor plain text order can therefore pass. The tag makes the
// names findable among whatever else stands at the root, and only relative positions are compared.
TEST_F(NavigationTree, RootLevelPutsPrivateGroupsFirstAndNumbersByValue) {
    LogInAs(UserA());
    const std::string tag = Unique("root");
    struct Case {
        std::string name;
        bool is_private;
    };
    const Case cases[] = {{"a " + tag, false}, {"b " + tag, true}, {tag + " 10", false}, {tag + " 2", false}};
    for (const Case& c : cases) {
        ASSERT_GE(AddGroup(*Client(), c.name, -1, c.is_private ? -1 : Server().p1, c.is_private), 0);
    }
    CConversationNavigationControl& control = OpenControl();
    const std::vector<std::string> roots = ChildTexts(control.GetTree(), nullptr);
    // Each pair: the first sorts before the second.
    const std::pair<std::string, std::string> before[] = {
        {"b " + tag, "a " + tag},
        {tag + " 2", tag + " 10"},
    };
    for (const auto& [first, second] : before) {
        // Only the second name needs this check. If the first were missing, its index would be
        // roots.size(), which is not below the second's, and the next line would fail.
        ASSERT_LT(IndexOf(roots, second), roots.size()) << second;
        EXPECT_LT(IndexOf(roots, first), IndexOf(roots, second)) << first << " / " << second;
    }
}

// The four groups and two topics are chosen so that the two orders differ. Plain text order gives
// 10, 2, A, b, with the private "b" last. Once sorted, "b" leads as the private group and 2 comes
// before 10. Topics follow the groups in both orders.
TEST_F(NavigationTree, FreshLevelIsPlainTextOrderUntilAddTopicSortsIt) {
    LogInAs(UserA());
    const std::string name = Unique("Level");
    const int64_t parent = AddGroup(*Client(), name, -1, Server().p1);
    ASSERT_GE(parent, 0);
    ASSERT_GE(AddGroup(*Client(), "10", parent, -1), 0);
    ASSERT_GE(AddGroup(*Client(), "2", parent, -1), 0);
    ASSERT_GE(AddGroup(*Client(), "b", parent, -1, true), 0);
    ASSERT_GE(AddGroup(*Client(), "A", parent, -1), 0);
    ASSERT_GE(AddTopic(*Client(), parent, "t2"), 0);
    ASSERT_GE(AddTopic(*Client(), parent, "T1"), 0);

    CConversationNavigationControl& control = OpenControl();
    CNavigationDisplay& tree = control.GetTree();
    CNavigationDisplayEntry* level = Child(tree, nullptr, name);
    ASSERT_NE(level, nullptr);
    // The selected group is also the one the Add Topic command below works on.
    Select(tree, level);
    EXPECT_EQ(ChildTexts(tree, level), (std::vector<std::string>{"10", "2", "A", "b", "T1", "t2"}));

    // The first function opens the modal dialog and the second acts on it while the command is
    // still running. EnterTitle has to end in OK so that the command can return.
    WhileOpen<CAddConversationTopicDialog>(
        [&] { control.OnCommand(kCommandAddConversationTopic, 0); },
        [](CAddConversationTopicDialog& dialog) { EnterTitle(dialog, "Notes"); });
    EXPECT_EQ(ChildTexts(tree, level), (std::vector<std::string>{"b", "2", "10", "A", "Notes", "T1", "t2"}));
    // The new topic becomes the selected entry; the assertion also guards the dereference on the
    // next line.
    ASSERT_NE(tree.GetSelectedDocument(), nullptr);
    EXPECT_EQ(Text(tree.GetSelectedDocument()->Title), "Notes");
    // The two topics added directly plus "Notes": the dialog's topic reached the server and not
    // just the tree.
    EXPECT_EQ(ServerTopicTitles(*Client(), parent).size(), 3u);
}

// One control goes from empty to one group and back to empty, so the message has to follow both a
// reload and a delete.
TEST_F(NavigationTree, EmptyTreeShowsItsMessageUntilAGroupExistsAndAgainAfterTheLastGoes) {
    // The outsider sees no group of P1 and no one's private groups.
    LogInAs(Outsider());
    CConversationNavigationControl& control = OpenControl();
    CNavigationDisplay& tree = control.GetTree();
    CConversationNavigationNoResultsDisplay& message = tree.GetNoResultsDisplay();
    // Precondition for the rest: a single visible group at the start would hide the message.
    ASSERT_EQ(tree.GetRootEntryCount(), 0);
    EXPECT_TRUE(message.IsShown());
    std::vector<std::string> lines;
    for (const CBrixString& line : message.GetLines()) lines.push_back(Text(line));
    EXPECT_EQ(lines, (std::vector<std::string>{Text(ui::Resources::String(kStringNoConversations)),
                                               Text(ui::Resources::String(kStringSelectAddGroup)),
                                               Text(ui::Resources::String(kStringSelectAddTopic))}));
    // The first line is plain text; the lines on adding a group and adding a topic each carry an
    // image.
    EXPECT_FALSE(message.HasImage(0));
    EXPECT_TRUE(message.HasImage(1));
    EXPECT_TRUE(message.HasImage(2));

    // Added through the client behind the tree's back, so the tree shows it only after Reload.
    const int64_t group = AddGroup(*Client(), Unique("Outside"), -1);
    ASSERT_GE(group, 0);
    tree.Reload();
    EXPECT_FALSE(message.IsShown());

    // The unique name was not kept, so it is read back from the first root item. front() relies on
    // the reload having brought that item in.
    Select(tree, Child(tree, nullptr, Text(tree.GetItemText(tree.GetChildItems(0).front()))));
    // The confirmation takes its answer from this queue while the command runs, so the answer has
    // to be there first.
    frame_->answers.push_back(ui::IDYES);
    control.OnCommand(kCommandDeleteConversationGroup, 0);
    EXPECT_EQ(tree.GetRootEntryCount(), 0);
    EXPECT_TRUE(message.IsShown());
    EXPECT_TRUE(ServerGroupNames(*Client(), -1).empty());
}

// Three nested groups with a topic at the bottom. The top level is opened by hand and the deeper
// ones by LoadSubtree, so both ways of loading have to share the record of what is already there.
TEST_F(NavigationTree, EachLevelIsFetchedOnce) {
    LogInAs(UserA());
    const std::string name = Unique("Once");
    const int64_t top = AddGroup(*Client(), name, -1, Server().p1);
    const int64_t middle = AddGroup(*Client(), "middle", top);
    const int64_t bottom = AddGroup(*Client(), "bottom", middle);
    ASSERT_GE(bottom, 0);
    ASSERT_GE(AddTopic(*Client(), bottom, "deep"), 0);

    // Built by hand because the counts need the overrides of this class, which the tree inside an
    // opened control does not have.
    CountingTree tree;
    tree.SetMainFrame(frame_.get());
    ASSERT_TRUE(tree.CreateTree(frame_.get(), ui::Rect{10, 10, 300, 400}, ui::WS_CHILD | ui::WS_VISIBLE));
    tree.Reload();
    CNavigationDisplayEntry* entry = tree.FindEntryById(top);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(tree.HasChildIndicator(entry->GetItem())) << "an expand button before loading";
    // Expands and collapses twice. The second expand has to reuse the children from the first, so
    // the counts below stay at 1.
    for (int i = 0; i < 2; ++i) {
        entry->Expand();
        tree.Expand(entry->GetItem(), false);
        ProcessEvents();
    }
    EXPECT_EQ(tree.group_fetches[top], 1);
    EXPECT_EQ(tree.topic_fetches[top], 1);

    // Starts at the root and reaches middle and bottom for the first time, while top is already
    // loaded. ExpandAll then has to find every level in place without another request.
    tree.LoadSubtree(-1);
    tree.ExpandAll();
    for (int64_t id : {top, middle, bottom}) {
        EXPECT_EQ(tree.group_fetches[id], 1) << id;
        EXPECT_EQ(tree.topic_fetches[id], 1) << id;
    }
    ASSERT_NE(tree.FindEntryById(bottom), nullptr);
    // The topic was stored as "deep", so this also shows that the title lookup ignores case.
    EXPECT_NE(tree.FindEntryById(bottom)->FindTopicEntryByTitle(CBrixString("DEEP")), nullptr);
    EXPECT_TRUE(tree.FindEntryById(middle)->IsExpanded());
    // The tree is a local object whose window has frame_ as its parent, so the window is taken
    // down before the destructor runs.
    tree.DestroyWindow();
}

TEST_F(NavigationTree, RightDragChangesNothing) {
    LogInAs(UserA());
    const std::string name = Unique("Drag");
    const int64_t group = AddGroup(*Client(), name, -1, Server().p1);
    ASSERT_GE(AddGroup(*Client(), "target", group), 0);
    CConversationNavigationControl& control = OpenControl();
    CNavigationDisplay& tree = control.GetTree();
    CNavigationDisplayEntry* entry = Child(tree, nullptr, name);
    ASSERT_NE(entry, nullptr);
    // Taken before the drag, so the comparison afterwards covers both the names and their order.
    const std::vector<std::string> before = ChildTexts(tree, nullptr);
    ui::Rect from;
    ASSERT_TRUE(tree.GetItemRect(entry->GetItem(), &from, true));
    // Just inside the left edge of the item and halfway down its row, so the press lands on the
    // group itself.
    const ui::Point start{from.left + 4, (from.top + from.bottom) / 2};
    Press(&tree, start, Qt::RightButton);
    // Moves and releases 40 px below the press: a press at (20, 30) ends at (25, 70).
    MouseMove(&tree, ui::Point{start.x + 5, start.y + 40});
    Release(&tree, ui::Point{start.x + 5, start.y + 40}, Qt::RightButton);
    ProcessEvents();
    // The drag must leave no trace in the tree, on the server or as a drop target still marked.
    EXPECT_EQ(ChildTexts(tree, nullptr), before);
    EXPECT_EQ(ServerGroupNames(*Client(), group), std::vector<std::string>{"target"});
    EXPECT_EQ(tree.GetDropTarget(), nullptr);
}
