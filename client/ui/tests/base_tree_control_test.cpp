/*
 * Checks the base tree control through a real window: root lines, child buttons, sorting,
 * renaming, clicks, dragging and clearing. The fixture creates a parent window, puts the tree in
 * it and initialises it before each test. Tests build their entries with Add and then call the
 * tree's mouse and key handlers directly, with points taken from item rectangles where an item
 * must be hit. CountingTree records the callbacks, so a test can tell which ones ran and for which
 * entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/base_tree_control.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class CountingTree : public CBaseTreeControl {
public:
    int clicked = 0;
    int selected = 0;
    int menus = 0;
    CBaseTreeControlEntry* menuEntry = nullptr;
    void OnEntryClicked(CBaseTreeControlEntry*) override { ++clicked; }
    void OnEntrySelected(CBaseTreeControlEntry*) override { ++selected; }
    void ShowEntryContextMenu(CBaseTreeControlEntry* entry, ui::Point) override {
        ++menus;
        menuEntry = entry;
    }
};

class BaseTreeControlTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 340, 440}));
        ASSERT_TRUE(tree.CreateControl(&parent, 100, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                                       ui::Rect{0, 0, 300, 400}, CBrixString()));
        tree.Initialise();
    }
    // Item 0 as the parent means the root level. The entry given as under must already be
    // inserted, since its item handle is used here.
    CBaseTreeControlEntry* Add(const char* text, CBaseTreeControlEntry* under = nullptr) {
        CBaseTreeControlEntry* entry = tree.CreateEntry();
        EXPECT_NE(tree.InsertEntry(entry, under != nullptr ? under->GetItem() : 0, text), 0u);
        return entry;
    }
    std::vector<std::string> RootTexts() {
        std::vector<std::string> out;
        for (ui::TreeItem item : tree.GetChildItems(0)) {
            CBrixString text = tree.GetItemText(item);
            out.push_back(text.GetAnsi());
        }
        return out;
    }
    ui::Window parent;
    CountingTree tree;
};

// One root entry has no root lines, two have them, and deleting back to one removes them again.
TEST_F(BaseTreeControlTest, LinesAtRootFollowTheItemCount) {
    CBaseTreeControlEntry* first = Add("first");
    EXPECT_FALSE(tree.HasLinesAtRoot());
    CBaseTreeControlEntry* second = Add("second");
    EXPECT_TRUE(tree.HasLinesAtRoot());
    EXPECT_TRUE(tree.DeleteEntry(second));
    EXPECT_FALSE(tree.HasLinesAtRoot());
    EXPECT_EQ(tree.GetRootEntryCount(), 1);
    EXPECT_EQ(tree.GetRootEntries().front(), first);
}

TEST_F(BaseTreeControlTest, DeletingAChildUpdatesItsParentsButton) {
    CBaseTreeControlEntry* root = Add("root");
    CBaseTreeControlEntry* child = Add("child", root);
    Add("grandchild", child);
    // The button follows the children once the indicator is updated.
    root->ExpandAll();
    EXPECT_TRUE(tree.HasChildIndicator(root->GetItem()));
    EXPECT_TRUE(root->IsExpanded());
    tree.SelectEntry(child);
    EXPECT_TRUE(tree.DeleteEntry(child));
    EXPECT_FALSE(tree.HasChildIndicator(root->GetItem()));
    EXPECT_EQ(root->GetChildCount(), 0);
    // Deleting the child took the grandchild with it, so only the root is left of three entries.
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_NE(tree.GetSelectedEntry(), child);
}

TEST_F(BaseTreeControlTest, SortsNaturallyAndRenames) {
    Add("x10");
    Add("x9");
    Add("Alpha");
    ASSERT_TRUE(tree.SortRootEntries());
    // Digits compare as numbers: x9 comes before x10, although a plain character comparison would
    // put x10 first.
    EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Alpha", "x9", "x10"}));
    const ui::TreeItem item = tree.GetChildItems(0).front();
    EXPECT_TRUE(tree.RenameItem(item, "Beta"));
    EXPECT_EQ(tree.LookupEntry(item)->GetText(), CBrixString("Beta"));
    // An empty name is refused.
    EXPECT_FALSE(tree.RenameItem(item, ""));
}

TEST_F(BaseTreeControlTest, ClicksSelectAndAskForTheMenu) {
    CBaseTreeControlEntry* first = Add("first");
    Add("second");
    ProcessEvents();
    ui::Rect label;
    ASSERT_TRUE(tree.GetItemRect(first->GetItem(), &label, true));
    const ui::Point on{label.left + 3, (label.top + label.bottom) / 2};
    uint32_t flags = 0;
    EXPECT_EQ(tree.HitTest(on, &flags), first->GetItem());
    EXPECT_EQ(flags, ui::TVHT_ONITEMLABEL);

    tree.OnTreeClick(on);
    EXPECT_EQ(tree.GetSelectedEntry(), first);
    EXPECT_EQ(tree.clicked, 1);

    tree.OnTreeRightClick(on);
    EXPECT_EQ(tree.menuEntry, first);
    // This point lies near the bottom of the 400 pixel high tree, below both rows. The menu is
    // still requested, but with a null entry.
    tree.OnTreeRightClick(ui::Point{5, 390});
    EXPECT_EQ(tree.menus, 2);
    EXPECT_EQ(tree.menuEntry, nullptr);
}

TEST_F(BaseTreeControlTest, DeleteKeyOnlyReadsTheCaretAndRightDragDropsNothing) {
    CBaseTreeControlEntry* first = Add("first");
    CBaseTreeControlEntry* second = Add("second");
    tree.SelectEntry(second);
    // Sets the recorded selection apart from the caret, which stays on second. The key press then
    // brings the record back to the caret, and the unchanged count shows that nothing was deleted.
    tree.SetSelectedEntry(first);
    EXPECT_TRUE(tree.OnTreeKeyDown(ui::VK_DELETE));
    EXPECT_EQ(tree.GetSelectedEntry(), second);
    EXPECT_EQ(tree.GetCount(), 2);

    ProcessEvents();
    ui::Rect row;
    ASSERT_TRUE(tree.GetItemRect(first->GetItem(), &row, true));
    tree.OnTreeBeginRightDrag(first->GetItem(), ui::Point{row.left + 2, row.top + 2});
    EXPECT_TRUE(tree.IsDragging());
    EXPECT_TRUE(tree.IsDragImageShown());
    ui::Rect target;
    ASSERT_TRUE(tree.GetItemRect(second->GetItem(), &target, true));
    // Even directly over another entry, the right drag offers no drop target and no highlight;
    // releasing the button just ends the drag and hides its image.
    tree.OnTreeMouseMove(ui::Point{target.left + 2, target.top + 2});
    EXPECT_EQ(tree.GetDropTarget(), nullptr);
    EXPECT_EQ(tree.GetDropHighlight(), 0u);
    tree.OnTreeRightButtonUp(ui::Point{target.left + 2, target.top + 2});
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_FALSE(tree.IsDragImageShown());
    EXPECT_EQ(tree.GetCount(), 2);
}

TEST_F(BaseTreeControlTest, ClearDeletesEveryEntry) {
    CBaseTreeControlEntry* root = Add("root");
    Add("child", root);
    tree.SelectEntry(root);
    EXPECT_TRUE(tree.Clear());
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetRootEntryCount(), 0);
    EXPECT_EQ(tree.GetSelectedEntry(), nullptr);
    // Clear reports whether there was something to delete, so a second call returns false.
    EXPECT_FALSE(tree.Clear());
}

}  // namespace
