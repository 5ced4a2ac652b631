/*
 * Checks the painting and geometry of three small controls, and the radio button's reaction to
 * clicks. Each test creates its controls on the fixture's visible parent window, then reads pixels
 * from grabbed images or asks the control where it would put its text. Events are processed before
 * an image is grabbed, so that moves and new texts have taken effect.
 */
#include <gtest/gtest.h>

#include "desktop/ui/group_box.h"
#include "desktop/ui/static_text.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

class SmallControlsTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        parent_.SetFont(GetDialogFont());
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    }
    Window parent_;
};

TEST_F(SmallControlsTest, GroupBoxCaptionCutsTheFrameWithAThreePixelGap) {
    CGroupBox box;
    ASSERT_TRUE(box.CreateWithCaption(&parent_, 40, 0));
    EXPECT_FALSE(box.HasBorder());
    box.SetCaption(CBrixString("Dates"));
    box.MoveWindow(10, 10, 200, 100);
    ProcessEvents();
    const QImage image = Grab(&box);
    KeepImage(image, "group_box");

    Size caption;
    ASSERT_TRUE(box.GetTextExtent(CBrixString("Dates"), &caption));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The gap runs from left up to but not including right: three pixels before the caption and
    // three after it. The four checks along row 7 test the last frame pixel and the first gap
    // pixel at either end, so a gap one pixel off fails.
    const int left = box.caption_x - 3;
    const int right = box.caption_x + caption.cx + 3;
    EXPECT_EQ(PixelAt(image, left - 1, 7), CGroupBox::kFrameColour);
    EXPECT_EQ(PixelAt(image, left, 7), face);
    EXPECT_EQ(PixelAt(image, right - 1, 7), face);
    EXPECT_EQ(PixelAt(image, right, 7), CGroupBox::kFrameColour);
    EXPECT_EQ(PixelAt(image, 1, 50), CGroupBox::kFrameColour);  // left side
    EXPECT_EQ(PixelAt(image, 100, 98), CGroupBox::kFrameColour);  // bottom
    EXPECT_EQ(PixelAt(image, 100, 50), face);
    // The navy caption is there.
    bool navy = false;
    // One pixel of the caption colour is enough, because which pixels the letters cover depends on
    // the font.
    for (int x = box.caption_x; x < right; ++x) {
        for (int y = 0; y < caption.cy; ++y) navy |= PixelAt(image, x, y) == RGB(0, 0, 128);
    }
    EXPECT_TRUE(navy);
}

TEST_F(SmallControlsTest, LabelSitsOnePixelLowUntilItIsTwoPixelsTooTall) {
    CStaticText label;
    ASSERT_TRUE(label.Create(&parent_, 41));
    ASSERT_TRUE(label.SetNotifyWindow(&parent_));
    label.MoveWindow(10, 10, 100, 20);
    const struct {
        int32_t text_height;
        int32_t y;
    } cases[] = {{10, 6}, {18, 2}, {19, 1}, {20, 1}, {21, 1}, {22, 0}, {40, 0}};
    // The label is 20 high and y is (20 - height) / 2 + 1, rounded towards zero and never below 0.
    // Height 10 gives 5 + 1 = 6, height 21 still gives 0 + 1 = 1, 22 gives -1 + 1 = 0, and 40
    // would give -9 and is held at 0.
    for (const auto& c : cases) {
        EXPECT_EQ(label.GetTextOrigin(Size{30, c.text_height}).y, c.y) << c.text_height;
    }
    label.centred = true;
    // (100 - 30) / 2 = 35 when centred; right-aligned, 100 - 30 = 70.
    EXPECT_EQ(label.GetTextOrigin(Size{30, 10}).x, 35);
    label.right_aligned = true;  // right alignment wins
    EXPECT_EQ(label.GetTextOrigin(Size{30, 10}).x, 70);
}

TEST_F(SmallControlsTest, RadioWithoutTextPaintsNothingAndAClickToggles) {
    CRadioButton empty;
    CRadioButton named;
    for (CRadioButton* radio : {&empty, &named}) {
        ASSERT_TRUE(radio->Create(&parent_, 42));
        radio->SetNotifyWindow(&parent_);
        // Red serves as a marker: a corner pixel shows whether the control painted its background.
        radio->background_colour = RGB(255, 0, 0);
    }
    empty.MoveWindow(10, 10, 80, 16);
    named.MoveWindow(10, 40, 80, 16);
    named.SetTextA("Open");
    ProcessEvents();
    EXPECT_NE(PixelAt(Grab(&empty), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(Grab(&named), 1, 1), RGB(255, 0, 0));

    Click(&named, Point{40, 8});
    EXPECT_TRUE(named.GetCheck());
    // A second click takes the check off again, so the button does not stay set as a radio button
    // in a group would.
    Click(&named, Point{40, 8});
    EXPECT_FALSE(named.GetCheck());
}

}  // namespace
}  // namespace ui
