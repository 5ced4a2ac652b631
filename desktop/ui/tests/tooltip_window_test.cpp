/*
 * Checks how CTooltipWindow cuts its text into lines, sizes and paints itself, fades, and
 * disappears along with its owner. A tooltip needs its owner set before Create, then its texts,
 * then ShowAt with a point. Tests that read the final look at once switch fading off, while the
 * fading test waits for the timer.
 */
#include "desktop/ui/tooltip_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/active_window.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

class TooltipWindowTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(owner_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    }
    Window owner_;
};

// An exact multiple of 61 leaves no empty line behind: 122 gives two full lines, while 130 gives
// 61 + 61 + 8.
TEST_F(TooltipWindowTest, LongTextsAreCutIntoLinesOfSixtyOne) {
    const struct {
        size_t length;
        int32_t lines;
        int32_t last_length;
    } cases[] = {{60, 1, 60}, {61, 1, 61}, {122, 2, 61}, {130, 3, 8}};
    for (const auto& c : cases) {
        CTooltipWindow tooltip;
        EXPECT_TRUE(tooltip.AddText(CBrixString(std::string(c.length, 'x').c_str())));
        EXPECT_EQ(tooltip.GetLineCount(), c.lines) << c.length;
        EXPECT_EQ(tooltip.GetLine(c.lines - 1).GetLength(), c.last_length) << c.length;
    }
}

TEST_F(TooltipWindowTest, MeasuresItsLinesAndPaintsItsFrame) {
    CTooltipWindow tooltip;
    // The failed call does no lasting harm: the same object is created successfully once it has an
    // owner.
    EXPECT_FALSE(tooltip.Create());  // no owner
    tooltip.owner = &owner_;
    tooltip.fade = false;
    ASSERT_TRUE(tooltip.Create());
    tooltip.AddText(CBrixString("Product: Korvane"));
    // An empty text still takes up space as a gap between the two others.
    tooltip.AddText(CBrixString(""));
    tooltip.AddText(CBrixString("Release 2"));
    ASSERT_TRUE(tooltip.ShowAt(Point{40, 300}, true));
    ProcessEvents();
    const Font font = tooltip.MakeFont();
    const int32_t widest = std::max(font.GetTextWidth(QString("Product: Korvane")),
                                    font.GetTextWidth(QString("Release 2")));
    const Rect rect = tooltip.GetWindowRect();
    EXPECT_EQ(rect.Width(), widest + 10);
    // Two lines of text, 11 pixels for the empty one and 10 for the margins at top and bottom
    // together.
    EXPECT_EQ(rect.Height(), 2 * font.GetMetrics().height + 11 + 10);
    EXPECT_EQ(rect.bottom, 300);  // above the point
    EXPECT_EQ(rect.left, 40);
    // Integer division makes this 252, slightly short of opaque.
    EXPECT_EQ(GetWindowAlpha(&tooltip), 99 * 255 / 100);

    const QImage image = Grab(&tooltip);
    KeepImage(image, "tooltip");
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(255, 255, 255));
    // The frame's grey is missing near the corner but present in the middle of the edges, so the
    // corners are rounded.
    EXPECT_EQ(PixelAt(image, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, rect.Width() / 2, 0), RGB(118, 118, 118));
    EXPECT_EQ(PixelAt(image, 0, rect.Height() / 2), RGB(118, 118, 118));
    // The gradient runs from white at the top towards lavender at the foot.
    EXPECT_GE(GetRValue(PixelAt(image, rect.Width() / 2, 1)), 250);
    // Taken close to the lower right corner, inside the frame and clear of the text. Red falls
    // further than blue, which gives the lavender tint.
    const COLORREF foot = PixelAt(image, rect.Width() - 3, rect.Height() - 4);
    EXPECT_LE(GetRValue(foot), 232);
    EXPECT_GE(GetBValue(foot), 239);

    // Hiding forgets the point, so the same point places the tooltip again.
    EXPECT_TRUE(tooltip.Show(false));
    EXPECT_FALSE(tooltip.IsShown());
    EXPECT_TRUE(tooltip.ShowAt(Point{40, 300}, false));
    // With the second argument false the tooltip hangs below the point, so its top is at 300 where
    // its bottom was before.
    EXPECT_EQ(tooltip.GetWindowRect().top, 300);
    EXPECT_TRUE(tooltip.IsShown());
}

TEST_F(TooltipWindowTest, FadesInOnATimer) {
    CTooltipWindow tooltip;
    tooltip.owner = &owner_;
    ASSERT_TRUE(tooltip.Create());
    tooltip.AddText(CBrixString("text"));
    // Set before ShowAt, which starts the fade, and kept short so that the test ends quickly.
    tooltip.fade_duration_ms = 60;
    ASSERT_TRUE(tooltip.ShowAt(Point{10, 10}, false));
    EXPECT_TRUE(tooltip.IsFading());
    ASSERT_TRUE(WaitUntil([&] { return !tooltip.IsFading(); }));
    EXPECT_EQ(GetWindowAlpha(&tooltip), 99 * 255 / 100);
    tooltip.Show(false);
    // Hiding may fade as well, so the window is given time to go.
    ASSERT_TRUE(WaitUntil([&] { return !tooltip.IsWindowVisible(); }));
}

// A tooltip goes with its window: when a picker or dialog comes in front of
// it, or it is hidden or closed, rather than stay on the screen until the
// pointer comes back to its control.
TEST_F(TooltipWindowTest, GoesWhenItsWindowIsCoveredHiddenOrClosed) {
    const struct {
        const char* name;
        std::function<void(Window& owner, Window& other)> leave;
    } cases[] = {
        {"a picker in front", [](Window&, Window& other) { other.BringWindowToTop(); }},
        {"hidden", [](Window& owner, Window&) { owner.ShowWindow(SW_HIDE); }},
        {"closed", [](Window& owner, Window&) { owner.GetWidget()->window()->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh owner, since the case leaves it covered, hidden or closed. The
        // tooltip is declared after it and so is destroyed before the window it points to.
        Window owner;
        ASSERT_TRUE(owner.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
        owner.BringWindowToTop();
        // The owner must be active first, or the later check that showing the tooltip leaves it
        // active would prove nothing.
        ASSERT_TRUE(WaitUntil([&] { return IsTopLevelActive(&owner); }));
        CTooltipWindow tooltip;
        tooltip.owner = &owner;
        tooltip.fade = false;
        ASSERT_TRUE(tooltip.Create());
        tooltip.AddText(CBrixString("Lyra"));
        ASSERT_TRUE(tooltip.ShowAt(Point{40, 40}, false));
        ProcessEvents();
        ASSERT_TRUE(tooltip.IsShown());
        EXPECT_TRUE(IsTopLevelActive(&owner)) << "showing takes nothing from the window";

        Window other;
        // It lies beside the owner, whose right edge is at 300, so coming to the front is what
        // counts, not overlapping.
        ASSERT_TRUE(other.CreateEx(nullptr, 0, WS_VISIBLE, Rect{350, 0, 500, 100}));
        c.leave(owner, other);
        // Both the tooltip's own state and the real window must agree that it is gone.
        EXPECT_TRUE(WaitUntil([&] { return !tooltip.IsShown() && !tooltip.IsWindowVisible(); }));
    }
}

}  // namespace
}  // namespace ui
