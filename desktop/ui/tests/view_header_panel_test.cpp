/*
 * Drives a header panel that lays groups of controls side by side and scrolls when they do not
 * fit. The fixture builds a parent, a panel 400 wide and, on request, groups with one control
 * each. The tests apply group visibility and let a repaint run before they ask about the arrows,
 * then scroll by a click or step a scripted clock through the hover delay.
 */
#include <gtest/gtest.h>

#include "desktop/ui/view_header_panel.h"
#include "platform/ui/testing/gui_harness.h"

namespace view_header_panel_test {

constexpr int64_t kMs = 10000;  // 100-ns units

class ViewHeaderPanelTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 640, 240}));
        ASSERT_TRUE(panel.CreatePanel(&parent, CViewHeaderPanel::kDefaultId));
        panel.MoveWindow(0, 0, 400, 80);
    }
    // Groups of the widths, each with one control.
    void AddGroups(std::initializer_list<int32_t> widths) {
        int32_t id = 1;
        for (int32_t width : widths) {
            ASSERT_TRUE(panel.AddGroupWithWidth(id, width));
            auto control = std::make_unique<ui::Window>();
            ASSERT_TRUE(control->CreateEx(&panel, 1000 + id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 20, 20}));
            // The group gets a plain pointer, so the control must stay alive in the fixture's
            // list. That list is declared after the panel and is destroyed before it.
            panel.FindGroup(id)->AddControl(control.get());
            controls.push_back(std::move(control));
            ++id;
        }
    }
    ui::Window parent;
    CViewHeaderPanel panel;
    std::vector<std::unique_ptr<ui::Window>> controls;
};

TEST_F(ViewHeaderPanelTest, RefusesBadAndDuplicateIds) {
    EXPECT_FALSE(panel.AddGroup(0));
    EXPECT_FALSE(panel.AddGroup(-3));
    EXPECT_TRUE(panel.AddGroupWithWidth(7, 120));
    EXPECT_FALSE(panel.AddGroupWithWidth(7, 50));
    EXPECT_EQ(panel.GetGroupCount(), 1);
    // The refused duplicate must leave the first group's width alone.
    EXPECT_EQ(panel.FindGroup(7)->GetWidth(), 120);
}

TEST_F(ViewHeaderPanelTest, HeightWithoutControlsIs56) {
    panel.AddGroupWithWidth(1, 100);
    ASSERT_TRUE(panel.FitHeightToControls());
    EXPECT_EQ(panel.GetClientRect().Height(), 56);
}

TEST_F(ViewHeaderPanelTest, GroupThatDoesNotFitStaysHiddenAndScrolls) {
    // Room for 376 pixels of groups: 150 + 12 + 150 fit, the third does not.
    AddGroups({150, 150, 150});
    // The third group would end at 150 + 12 + 150 + 12 + 150 = 474. Its control is disabled as
    // well as hidden, so it cannot take input while out of sight.
    panel.ApplyGroupVisibility();
    EXPECT_TRUE(panel.FindGroup(2)->IsShown());
    EXPECT_FALSE(panel.FindGroup(3)->IsShown());
    EXPECT_FALSE(controls[2]->IsWindowEnabled());
    EXPECT_FALSE(controls[2]->IsWindowVisible());
    EXPECT_TRUE(controls[1]->IsWindowEnabled());

    // Without arrow images no left arrow, but the right arrow still scrolls.
    panel.RedrawWindow();
    ProcessEvents();
    EXPECT_TRUE(panel.CanScrollRight());
    const ui::Rect right = panel.GetScrollRightRect();
    Click(&panel, ui::Point{right.left + 3, right.top + 3});
    // This is an index from zero, while FindGroup takes ids from one: index 1 is the group with id
    // 2.
    EXPECT_EQ(panel.GetFirstShownGroup(), 1);
    EXPECT_FALSE(panel.FindGroup(1)->IsShown());
    EXPECT_TRUE(panel.FindGroup(3)->IsShown());
    EXPECT_TRUE(controls[2]->IsWindowEnabled());
    panel.RedrawWindow();
    ProcessEvents();
    // Group 1 is hidden to the left, yet without arrow images there is no way back. To the right
    // nothing is left, as the last group shows.
    EXPECT_FALSE(panel.CanScrollLeft());
    EXPECT_FALSE(panel.CanScrollRight());
}

TEST_F(ViewHeaderPanelTest, TooltipAfterTheCursorRests1500Ms) {
    AddGroups({150, 150, 150});
    panel.ApplyGroupVisibility();
    panel.RedrawWindow();
    ProcessEvents();
    ASSERT_TRUE(panel.CanScrollRight());
    panel.SetRightTooltip("More filters");
    panel.SetHoverTooltips(true);
    const ui::Rect right = panel.GetScrollRightRect();
    const ui::Point inside{right.left + 4, right.top + 4};
    panel.OnMouseMove(0, inside);
    ASSERT_TRUE(panel.IsRightArrowHot());
    // The scripted cursor takes screen coordinates, whereas OnMouseMove got client ones. Both must
    // name the same point over the arrow.
    ui::Point screen = inside;
    panel.ClientToScreen(screen);
    SetCursor(screen);

    const int64_t start = 130000000000000000LL;
    SetNow(start);
    panel.OnHoverTimer();  // starts tracking
    // One millisecond short of the delay nothing may show; at exactly 1500 it must.
    SetNow(start + 1499 * kMs);
    panel.OnHoverTimer();
    ProcessEvents();
    EXPECT_FALSE(panel.IsTooltipShown());
    SetNow(start + 1500 * kMs);
    panel.OnHoverTimer();
    ProcessEvents();
    EXPECT_TRUE(panel.IsTooltipShown());
    EXPECT_EQ(panel.GetTooltipText(), CBrixString("More filters"));
    // The timer has done its work once the tooltip shows, and it stops.
    EXPECT_FALSE(panel.IsHoverTimerEnabled());

    // A move to another point hides it.
    panel.OnMouseMove(0, ui::Point{inside.x + 1, inside.y});
    EXPECT_FALSE(panel.IsTooltipShown());
}

}  // namespace view_header_panel_test
