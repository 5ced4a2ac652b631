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
    EXPECT_EQ(local, (ui::Rect{28, 46, 372, 275}));
    const ui::Rect& tab = tabs.FindTab(5)->GetRect();
    EXPECT_EQ(tab.left, 12);
    EXPECT_EQ(tab.top, 8);
    EXPECT_EQ(tab.bottom, 30);
    EXPECT_EQ(tabs.FindTab(6)->GetRect().left, tab.right + 10);

    tabs.RedrawWindow();
    const QImage image = Grab(&tabs);
    KeepImage(image, "tabs");
    // The selected tab's box covers the body frame's top edge at y 29.
    EXPECT_EQ(PixelAt(image, tab.left + 5, 29), ui::RGB(254, 254, 254));
    EXPECT_EQ(PixelAt(image, tabs.FindTab(6)->GetRect().left + 5, 29), ui::RGB(189, 189, 189));
}

TEST_F(TabControlTest, SelectionAddAndRemove) {
    ASSERT_TRUE(tabs.AddTab(&first, "One", 1));
    EXPECT_FALSE(tabs.AddTab(&second, "Clash", 1));
    EXPECT_EQ(tabs.GetTabCaption(1), CBrixString("One"));
    EXPECT_FALSE(tabs.AddTab(nullptr, "None", 2));
    ASSERT_TRUE(tabs.AddTab(&second, "Two", 2));
    ASSERT_TRUE(tabs.AddTab(&third, "Three", 3));
    tabs.Relayout();
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &first);
    EXPECT_FALSE(second.IsWindowVisible());

    const ui::Rect& r = tabs.FindTab(3)->GetRect();
    Click(&tabs, ui::Point{r.left + 3, r.top + 3});
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &third);
    EXPECT_TRUE(third.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());

    Click(&tabs, ui::Point{390, 15});
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &third);

    EXPECT_TRUE(tabs.RemoveTab(3));
    EXPECT_EQ(tabs.GetCurrentTabWindow(), &first);
    EXPECT_EQ(tabs.FindTabIdByWindow(&second), 2);
    EXPECT_TRUE(tabs.RemoveTab(1));
    EXPECT_TRUE(tabs.RemoveTab(2));
    EXPECT_EQ(tabs.GetCurrentTab(), nullptr);
    EXPECT_FALSE(tabs.RemoveTab(2));
}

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
