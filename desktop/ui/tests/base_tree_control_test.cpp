/*
 * Exercises a tree control built from entry objects, checking that the entries, the native items
 * and the drawn pixels agree. The fixture makes a parent window and a tree in it, and Add creates
 * an entry through the tree and inserts it under a root or another entry. Mouse and key handlers
 * are called directly with points taken from item rectangles, and CountingTree counts the hooks
 * they trigger. The last test uses its own tree with images and compares colours in a grabbed
 * picture, with and without the focus.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "desktop/ui/base_tree_control.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

// The overrides replace the base's reactions to clicks, selections and menu requests, so a right
// click opens no real menu that would wait for a user.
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
    // The parent must exist before the tree is created in it, and the tree's window before
    // Initialise sets it up.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 340, 440}));
        ASSERT_TRUE(tree.CreateControl(&parent, 100, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                                       ui::Rect{0, 0, 300, 400}, CBrixString()));
        tree.Initialise();
    }
    // Item 0 stands for the root level, so leaving out the second argument adds a root entry. A
    // failed insertion is reported but the entry is still returned.
    CBaseTreeControlEntry* Add(const char* text, CBaseTreeControlEntry* under = nullptr) {
        CBaseTreeControlEntry* entry = tree.CreateEntry();
        EXPECT_NE(tree.InsertEntry(entry, under != nullptr ? under->GetItem() : 0, text), 0u);
        return entry;
    }
    // Reads the texts back from the control's items in their displayed order, so sorting is
    // checked on what the user sees.
    std::vector<std::string> RootTexts() {
        std::vector<std::string> out;
        for (ui::TreeItem item : tree.GetChildItems(0)) {
            CBrixString text = tree.GetItemText(item);
            out.push_back(text.GetAnsi());
        }
        return out;
    }
    ui::Window parent;
    // Declared after the parent, so it is destroyed first, while its parent window still exists.
    CountingTree tree;
};

// The lines appear with the second root entry and go again when one is left, so both inserting and
// deleting have to update them.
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
    // Selecting the child first makes the deletion cover the entry that is currently selected.
    tree.SelectEntry(child);
    EXPECT_TRUE(tree.DeleteEntry(child));
    EXPECT_FALSE(tree.HasChildIndicator(root->GetItem()));
    EXPECT_EQ(root->GetChildCount(), 0);
    // The grandchild goes with its parent, which leaves just the root out of three entries.
    EXPECT_EQ(tree.GetCount(), 1);
    // Compares the address alone; the deleted entry is not read.
    EXPECT_NE(tree.GetSelectedEntry(), child);
}

// Natural order compares the digits as numbers, so x9 comes before x10, whereas comparing
// character by character would put x10 first.
TEST_F(BaseTreeControlTest, SortsNaturallyAndRenames) {
    Add("x10");
    Add("x9");
    Add("Alpha");
    ASSERT_TRUE(tree.SortRootEntries());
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
    // Lets the control lay out its items before their rectangles are read.
    ProcessEvents();
    ui::Rect label;
    ASSERT_TRUE(tree.GetItemRect(first->GetItem(), &label, true));
    // Three pixels inside the label and halfway down, so the hit falls on the text and not on the
    // button or the lines.
    const ui::Point on{label.left + 3, (label.top + label.bottom) / 2};
    uint32_t flags = 0;
    EXPECT_EQ(tree.HitTest(on, &flags), first->GetItem());
    EXPECT_EQ(flags, ui::TVHT_ONITEMLABEL);

    tree.OnTreeClick(on);
    EXPECT_EQ(tree.GetSelectedEntry(), first);
    EXPECT_EQ(tree.clicked, 1);

    tree.OnTreeRightClick(on);
    EXPECT_EQ(tree.menuEntry, first);
    // Near the bottom of the 400-pixel tree, far below its two rows. The menu is still asked for,
    // with a null entry.
    tree.OnTreeRightClick(ui::Point{5, 390});
    EXPECT_EQ(tree.menus, 2);
    EXPECT_EQ(tree.menuEntry, nullptr);
}

// The tree keeps its own record of the selected entry beside the control's caret. Here the caret
// is on the second entry and the record is set to the first; the Delete key brings the record back
// to the caret and removes nothing.
TEST_F(BaseTreeControlTest, DeleteKeyOnlyReadsTheCaretAndRightDragDropsNothing) {
    CBaseTreeControlEntry* first = Add("first");
    CBaseTreeControlEntry* second = Add("second");
    tree.SelectEntry(second);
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
    // The pointer is over another entry, yet it becomes neither a drop target nor highlighted, so
    // releasing the button ends the drag without moving anything.
    tree.OnTreeMouseMove(ui::Point{target.left + 2, target.top + 2});
    EXPECT_EQ(tree.GetDropTarget(), nullptr);
    EXPECT_EQ(tree.GetDropHighlight(), 0u);
    tree.OnTreeRightButtonUp(ui::Point{target.left + 2, target.top + 2});
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_FALSE(tree.IsDragImageShown());
    EXPECT_EQ(tree.GetCount(), 2);
}

// Deleting the root takes its child along and drops the selection. A second Clear returns false
// because nothing was left to delete.
TEST_F(BaseTreeControlTest, ClearDeletesEveryEntry) {
    CBaseTreeControlEntry* root = Add("root");
    Add("child", root);
    tree.SelectEntry(root);
    EXPECT_TRUE(tree.Clear());
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetRootEntryCount(), 0);
    EXPECT_EQ(tree.GetSelectedEntry(), nullptr);
    EXPECT_FALSE(tree.Clear());
}

// Entries show image 0, and image 1 while selected.
class PictureEntry : public CBaseTreeControlEntry {
public:
    void GetImages(int32_t* image, int32_t* selectedImage) const override {
        *image = 0;
        *selectedImage = 1;
    }
};

class PictureTree : public CBaseTreeControl {
public:
    // Replaces the base's factory, so it has to tie the new entry to this tree itself before the
    // entry is inserted.
    CBaseTreeControlEntry* CreateEntry() override {
        auto* entry = new PictureEntry;
        entry->SetTree(this);
        return entry;
    }
};

constexpr ui::COLORREF kRed = ui::RGB(200, 0, 0);
constexpr ui::COLORREF kGreen = ui::RGB(0, 160, 0);

TEST_F(BaseTreeControlTest, LabelsHaveTheirGradientAndTheImagesTheirList) {
    PictureTree pictures;
    ASSERT_TRUE(pictures.CreateControl(&parent, 101, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                                       ui::Rect{0, 0, 300, 400}, CBrixString()));
    pictures.Initialise();
    // Two 16-pixel images side by side: columns 0 to 15 stay red as image 0, and columns 16 to 31
    // become green as image 1.
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(ui::ToQColor(kRed));
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) strip.setPixelColor(x, y, ui::ToQColor(kGreen));
    }
    ui::ImageList images;
    ASSERT_TRUE(images.Create(16, 16));
    ASSERT_EQ(images.AddStrip(strip), 2);
    pictures.SetImageList(images);
    std::vector<CBaseTreeControlEntry*> entries;
    for (const char* text : {"alpha", "beta", "gamma"}) {
        entries.push_back(pictures.CreateEntry());
        ASSERT_NE(pictures.InsertEntry(entries.back(), 0, CBrixString(text)), 0u);
    }
    // The selection's colours depend on the focus, which the tree can take once its top window is
    // active.
    ASSERT_TRUE(WaitForActive(&parent));
    pictures.SetFocus();
    ASSERT_TRUE(pictures.SelectEntry(entries[1]));
    ProcessEvents();

    struct Row {
        ui::Rect row, label;
    };
    // Rows are placed inside the tree's frame; the picture includes it.
    int32_t frame = 0;
    auto rowOf = [&](CBaseTreeControlEntry* entry) {
        Row r;
        EXPECT_TRUE(pictures.GetItemRect(entry->GetItem(), &r.row, false));
        EXPECT_TRUE(pictures.GetItemRect(entry->GetItem(), &r.label, true));
        // What the client width has beyond the row is split evenly between both sides; a surplus
        // of 2 pixels, for example, gives a frame of 1. Both rectangles are then moved by it to
        // match the picture.
        frame = (pictures.GetClientRect().Width() - r.row.Width()) / 2;
        r.row.Offset(frame, frame);
        r.label.Offset(frame, frame);
        return r;
    };
    // The rectangles are measured once and used for both pictures, as a change of focus does not
    // move the rows.
    const Row plain = rowOf(entries[0]);
    const Row chosen = rowOf(entries[1]);
    const int32_t plainMiddle = (plain.row.top + plain.row.bottom) / 2;
    const int32_t chosenMiddle = (chosen.row.top + chosen.row.bottom) / 2;
    QImage image = Grab(&pictures);
    KeepImage(image, "focused");
    // The image before each label; the selected one while selected.
    EXPECT_EQ(PixelAt(image, plain.label.left - 12, plainMiddle), kRed);
    EXPECT_EQ(PixelAt(image, chosen.label.left - 12, chosenMiddle), kGreen);
    // A plain label lies on the window colour; the selected one on the
    // blue bar framed in its edge colour, with its text in black.
    EXPECT_EQ(PixelAt(image, plain.label.right + 10, plainMiddle), ui::RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, chosen.label.left - 1, chosenMiddle), ui::RGB(132, 172, 221));
    EXPECT_EQ(PixelAt(image, chosen.label.right + 10, chosen.row.top + 1), ui::RGB(241, 247, 254));
    // Where the strokes of the text fall depends on the font, so the whole label is searched and
    // one nearly black pixel, with every channel below 64, is enough.
    bool dark = false;
    for (int32_t x = chosen.label.left; x < chosen.label.right && !dark; ++x) {
        for (int32_t y = chosen.row.top; y < chosen.row.bottom && !dark; ++y) {
            const ui::COLORREF pixel = PixelAt(image, x, y);
            dark = ui::GetRValue(pixel) < 64 && ui::GetGValue(pixel) < 64 && ui::GetBValue(pixel) < 64;
        }
    }
    EXPECT_TRUE(dark);

    // Without the focus the selection turns grey.
    parent.SetFocus();
    // The repaint caused by the focus change has to happen before the second picture is taken.
    ProcessEvents();
    image = Grab(&pictures);
    KeepImage(image, "unfocused");
    EXPECT_EQ(PixelAt(image, chosen.label.left - 1, chosenMiddle), ui::RGB(165, 165, 165));
    EXPECT_EQ(PixelAt(image, chosen.label.right + 10, chosen.row.top + 1), ui::RGB(246, 246, 246));
    EXPECT_EQ(PixelAt(image, plain.label.right + 10, plainMiddle), ui::RGB(255, 255, 255));
}

}  // namespace
