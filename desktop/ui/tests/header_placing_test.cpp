// The client header panel's placing of filter controls in the rows of its
// groups.

#include <gtest/gtest.h>

#include <memory>

#include "desktop/ui/client_view_header_panel.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window_styles.h"

namespace {

// Sets up a panel with a shown group 1, a hidden group 2 and four plain 30 by 20 windows to place.
// Expected rectangles are in the panel's client coordinates.
class HeaderPlacingTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 640, 240}));
        ASSERT_TRUE(panel.CreatePanel(&parent, CViewHeaderPanel::kDefaultId));
        // The panel needs its width before group visibility is worked out: 12 + 240 + 300 = 552
        // goes past 500, so group 2 is hidden.
        panel.MoveWindow(0, 0, 500, 120);
        // Group 1 at left 12, top 5; group 2 does not fit.
        ASSERT_TRUE(panel.AddGroupWithWidth(1, 240));
        ASSERT_TRUE(panel.AddGroupWithWidth(2, 300));
        panel.ApplyGroupVisibility();
        for (auto& control : controls) {
            control = std::make_unique<ui::Window>();
            ASSERT_TRUE(control->CreateEx(&panel, 0, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 30, 20}));
        }
    }
    ui::Rect RectOf(ui::Window& window) {
        ui::Rect rect = window.GetWindowRect();
        // Window rectangles come in screen coordinates, and the parent stands at (40, 40), so they
        // are converted before comparing.
        panel.ScreenToClient(rect);
        return rect;
    }

    // Members are destroyed in reverse order: the controls go before the panel, and the panel
    // before its parent.
    ui::Window parent;
    CClientViewHeaderPanel panel;
    std::unique_ptr<ui::Window> controls[4];
};

TEST_F(HeaderPlacingTest, RowsSitBelowTheGroupTopRightOfTheirCaptions) {
    ASSERT_TRUE(panel.FindGroup(1)->IsShown());
    ASSERT_TRUE(panel.PlaceControlTripleInGroup(1, controls[0].get(), controls[1].get(),
                                                controls[2].get(), 70, true, false, true));
    // Left 12 + caption 70 + 12; width 240 - 70 - 24; tops 5 + 15/40/65, raised 3 less.
    const ui::Rect expected[] = {{94, 17, 240, 37}, {94, 45, 240, 65}, {94, 67, 240, 87}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(RectOf(*controls[i]), expected[i]) << i;
    }
    ASSERT_TRUE(panel.PlaceControlPairInGroup(1, controls[0].get(), controls[1].get(), 40, false, false));
    // Left is 12 + 40 + 12 = 64. A wider caption moves the left edge and shrinks the width by the
    // same amount, so the right edge stays at 240. Not raised, the second row keeps its top of 5 +
    // 40.
    EXPECT_EQ(RectOf(*controls[1]), (ui::Rect{64, 45, 240, 65}));
    ASSERT_TRUE(panel.PlaceControlInGroup(1, controls[3].get(), 100, false));
    EXPECT_EQ(RectOf(*controls[3]), (ui::Rect{124, 20, 240, 40}));
    // Compact: every row raised with its own caption column.
    ASSERT_TRUE(panel.PlaceControlTripleInGroupCompact(1, controls[0].get(), controls[1].get(),
                                                       controls[2].get(), 68, 48, 48));
    // Caption widths 68 and 48 give lefts of 12 + 68 + 12 = 92 and 12 + 48 + 12 = 72.
    EXPECT_EQ(RectOf(*controls[0]), (ui::Rect{92, 17, 240, 37}));
    EXPECT_EQ(RectOf(*controls[2]), (ui::Rect{72, 67, 240, 87}));
    // The top comes before the left in this call. The control keeps its size of 116 by 20, so its
    // right edge is 7 + 116 = 123.
    ASSERT_TRUE(panel.MoveChildTo(controls[3].get(), 50, 7));
    EXPECT_EQ(RectOf(*controls[3]), (ui::Rect{7, 50, 123, 70}));
}

TEST_F(HeaderPlacingTest, MissingOrHiddenGroupMovesNothing) {
    ASSERT_FALSE(panel.FindGroup(2)->IsShown());
    // Group 2 exists but is hidden and group 9 was never added; placing fails the same way for
    // both. AttachControlToGroup below does tell them apart, returning the group for the first and
    // null for the second.
    EXPECT_FALSE(panel.PlaceControlInGroup(2, controls[0].get(), 40, true));
    EXPECT_FALSE(panel.PlaceControlInGroup(9, controls[0].get(), 40, true));
    EXPECT_FALSE(panel.PlaceControlPairInGroup(2, controls[0].get(), controls[1].get(), 40, true, true));
    EXPECT_EQ(RectOf(*controls[0]), (ui::Rect{0, 0, 30, 20}));
    // The toggle still learns its group, but stays where it is.
    EXPECT_EQ(panel.AttachControlToGroup(2, controls[0].get(), controls[1].get()), panel.FindGroup(2));
    EXPECT_EQ(RectOf(*controls[1]), (ui::Rect{0, 0, 30, 20}));
    EXPECT_EQ(panel.AttachControlToGroup(9, controls[0].get(), controls[1].get()), nullptr);
}

TEST_F(HeaderPlacingTest, ToggleTakesTheRightEndOfItsControl) {
    ASSERT_TRUE(panel.PlaceControlInGroup(1, controls[0].get(), 70, true));
    EXPECT_EQ(panel.AttachControlToGroup(1, controls[0].get(), controls[1].get()), panel.FindGroup(1));
    // The toggle becomes 16 pixels square and ends where the control ended, at 240. It sits (20 -
    // 16) / 2 = 2 pixels below the control's top of 17. The control gives up 20 pixels, which
    // leaves a gap of 4 between them.
    EXPECT_EQ(RectOf(*controls[1]), (ui::Rect{224, 19, 240, 35}));
    EXPECT_EQ(RectOf(*controls[0]), (ui::Rect{94, 17, 220, 37}));
}

}  // namespace
