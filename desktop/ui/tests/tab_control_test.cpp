/*
 * Drives a CTabControl with three plain child windows as its pages, checking layout, selection,
 * keyboard use and sorting. The fixture builds the parent, then the borderless control, then the
 * pages, because each window needs its parent to exist first. Tests add pages with AddTab and call
 * Relayout before they read tab rectangles or click, as the clicks are aimed by those rectangles.
 * Selection is read back through GetCurrentTabWindow and the visibility of the pages.
 */
#include <gtest/gtest.h>

#include "desktop/ui/tab_control.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class TabControlTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 460, 360}));
        tabs.SetBorder(false);
        ASSERT_TRUE(tabs.CreateDefault(&parent, ui::Rect{0, 0, 400, 300}));
        for (ui::Window* page : {&first, &second, &third}) {
            ASSERT_TRUE(page->CreateEx(&tabs, 0, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 10, 10}));
        }
    }
    ui::Window parent;
    CTabControl tabs;
    ui::Window first;
    ui::Window second;
    ui::Window third;
};

TEST_F(TabControlTest, InsetPagesAndTabStrip) {
    ui::Font font;
    ASSERT_TRUE(font.Create("Tahoma", 14));
    tabs.SetFont(font);
    ASSERT_TRUE(tabs.AddTab(&first, "General", 5));
    ASSERT_TRUE(tabs.AddTab(&second, "Details", 6));
    tabs.Relayout();
    const ui::Rect page = first.GetWindowRect();
    ui::Rect local = page;
    tabs.ScreenToClient(local);
    // In the 400 by 300 control the page is inset by 28 at the left and right (400 - 28 = 372), 46
    // at the top, which leaves room for the tab strip, and 25 at the bottom (300 - 25 = 275).
    EXPECT_EQ(local, (ui::Rect{28, 46, 372, 275}));
    const ui::Rect& tab = tabs.FindTab(5)->GetRect();
    EXPECT_EQ(tab.left, 12);
    EXPECT_EQ(tab.top, 8);
    EXPECT_EQ(tab.bottom, 30);
    // Neighbouring tabs are 10 pixels apart.
    EXPECT_EQ(tabs.FindTab(6)->GetRect().left, tab.right + 10);

    tabs.RedrawWindow();
    const QImage image = Grab(&tabs);
    KeepImage(image, "tabs");
    // The selected tab's box covers the body frame's top edge at y 29.
    EXPECT_EQ(PixelAt(image, tab.left + 5, 29), ui::RGB(254, 254, 254));
    // Row 29 is the last row inside a tab, whose bottom of 30 is exclusive. Under the unselected
    // tab the frame's grey line still shows there.
    EXPECT_EQ(PixelAt(image, tabs.FindTab(6)->GetRect().left + 5, 29), ui::RGB(189, 189, 189));
}

TEST_F(TabControlTest, SelectionAddAndRemove) {
    ASSERT_TRUE(tabs.AddTab(&first, "One", 1));
    // An id already in use is refused and the first tab keeps its caption; a null page is refused
    // as well.
    EXPECT_FALSE(tabs.AddTab(&second, "Clash", 1));
    EXPECT_EQ(tabs.GetTabCaption(1), CBrixString("One"));
    EXPECT_FALSE(tabs.AddTab(nullptr, "None", 2));
    ASSERT_TRUE(tabs.AddTab(&second, "Two", 2));
    ASSERT_TRUE(tabs.AddTab(&third, "Three", 3));
    tabs.Relayout();
    // The first tab added becomes current without being selected, and the other pages are hidden.
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &first);
    EXPECT_FALSE(second.IsWindowVisible());

    const ui::Rect& r = tabs.FindTab(3)->GetRect();
    Click(&tabs, ui::Point{r.left + 3, r.top + 3});
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &third);
    EXPECT_TRUE(third.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());

    // This point is within the strip's height but to the right of the last tab, so the selection
    // stays.
    Click(&tabs, ui::Point{390, 15});
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &third);

    EXPECT_TRUE(tabs.RemoveTab(3));
    // Removing the current tab selects the first one, not its neighbour Two. The remaining tabs
    // keep their ids.
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &first);
    EXPECT_EQ(tabs.FindTabIdByWindow(&second), 2);
    EXPECT_TRUE(tabs.RemoveTab(1));
    EXPECT_TRUE(tabs.RemoveTab(2));
    EXPECT_EQ(tabs.GetCurrentTab(), nullptr);
    EXPECT_FALSE(tabs.RemoveTab(2));
}

// The strip is a stop in the Tab order; with the keyboard on it, or on a
// page, the desktop's page keys and the arrows choose the tab.
TEST_F(TabControlTest, TheKeyboardReachesTheStripAndTurnsItsPages) {
    ui::Window field;
    ASSERT_TRUE(field.CreateEx(&parent, 0, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, ui::Rect{0, 305, 100, 320}));
    // Places the strip directly after the field, so that one Tab key press moves from the field to
    // it.
    ui::Window::SetTabOrder({&field, &tabs});
    ASSERT_TRUE(tabs.AddTab(&first, "One", 1));
    ASSERT_TRUE(tabs.AddTab(&second, "Two", 2));
    ASSERT_TRUE(tabs.AddTab(&third, "Three", 3));
    tabs.Relayout();
    ASSERT_TRUE(WaitForActive(&parent));
    field.SetFocus();
    Key(Qt::Key_Tab);
    EXPECT_TRUE(tabs.HasFocus());
    // The rows build on each other, starting from the first page, so their order matters. The
    // arrows stop at the ends: Right on the third page stays there, and so does Left on the first.
    // The Ctrl keys go round: Ctrl+PageDown leads from the third page to the first, and
    // Ctrl+PageUp back to the third.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        ui::Window* page;
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, &second},     {Qt::Key_End, Qt::NoModifier, &third},
        {Qt::Key_Right, Qt::NoModifier, &third},      {Qt::Key_PageDown, Qt::ControlModifier, &first},
        {Qt::Key_PageUp, Qt::ControlModifier, &third}, {Qt::Key_Tab, Qt::ControlModifier, &first},
        {Qt::Key_Home, Qt::NoModifier, &first},       {Qt::Key_Left, Qt::NoModifier, &first},
    };
    for (const auto& each : keys) {
        Key(each.key, each.modifiers);
        EXPECT_EQ(tabs.GetCurrentTabWindow(), each.page) << each.key;
        EXPECT_TRUE(each.page->IsWindowVisible());
        EXPECT_TRUE(tabs.HasFocus());
    }
    // From a control on a page the strip turns too, and keeps the keyboard
    // where the page that had it is hidden.
    ui::Window on_page;
    // The table ends on the first page, so this child is visible and can take the focus.
    ASSERT_TRUE(on_page.CreateEx(&first, 0, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, ui::Rect{0, 0, 5, 5}));
    on_page.SetFocus();
    ASSERT_TRUE(on_page.HasFocus());
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &second);
    EXPECT_TRUE(tabs.HasFocus());
    // A click on a tab shows its page and gives the page the keyboard.
    const ui::Rect& r = tabs.FindTab(3)->GetRect();
    Click(&tabs, ui::Point{r.left + 3, r.top + 3});
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &third);
    EXPECT_FALSE(tabs.HasFocus());
}

// Sorting replaces the ids 7, 8 and 9 with positions counted from 0. A comparison that ignored
// case but went character by character would put "a10" before "A2", since '1' sorts before '2'.
// The current page stays the same window although its tab moves to position 1.
TEST_F(TabControlTest, SortByCaptionRenumbers) {
    ASSERT_TRUE(tabs.AddTab(&first, "a10", 7));
    ASSERT_TRUE(tabs.AddTab(&second, CBrixString(u"Ärger"), 8));
    ASSERT_TRUE(tabs.AddTab(&third, "A2", 9));
    ASSERT_TRUE(tabs.SortTabsByCaption());
    EXPECT_EQ(tabs.GetTabCaption(0), CBrixString("A2"));
    EXPECT_EQ(tabs.GetTabCaption(1), CBrixString("a10"));
    EXPECT_EQ(tabs.GetTabValue(0), &third);
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &first);
}

}  // namespace
