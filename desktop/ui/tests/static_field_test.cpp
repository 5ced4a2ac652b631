/*
 * Checks a one-line text field that shortens what does not fit, scrolls by keyboard, copies its
 * text on a double click and shows a tooltip after a rest. The fixture's field is only 100 pixels
 * wide, so the long sentence is cut while the short texts fit. The tooltip test sets the clock and
 * calls the hover tick itself, so the two seconds need no real waiting.
 */
#include "desktop/ui/static_field.h"
#include "desktop/ui/toolkit_messages.h"

#include <gtest/gtest.h>

#include "desktop/ui/ui_utilities.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

constexpr int64_t kMs = 10000;  // file-time units in a millisecond

class StaticFieldTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        parent_.SetFont(GetDialogFont());
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 100}));
        ASSERT_TRUE(field_.CreateControl(&parent_, 22185, WS_CHILD | WS_VISIBLE, Rect{10, 10, 110, 30},
                                         CBrixString()));
        // The tests go on to set the focus and send keys, so the window has to be active first.
        ASSERT_TRUE(WaitForActive(&parent_));
    }
    Window parent_;
    CStaticField field_;
};

TEST_F(StaticFieldTest, LineBreaksBecomeBlanksAndACutTextEndsInDotsButNotAfterEnd) {
    field_.SetDisplayText(CBrixString("short\r\n  text"));
    // The line break and the two blanks after it become a single blank.
    EXPECT_EQ(field_.GetNormalisedText(), CBrixString(u"short text"));
    EXPECT_EQ(field_.GetDisplayText(), CBrixString(u"short text"));
    EXPECT_FALSE(field_.IsCut());

    field_.SetDisplayText(CBrixString("The server has not responded yet. You can continue to wait"));
    const CBrixString cut = field_.GetDisplayText();
    EXPECT_TRUE(field_.IsCut());
    CBrixString wide(cut);
    EXPECT_TRUE(std::u16string(wide.GetWide()).ends_with(u"..."));
    field_.SetFocus();
    ProcessEvents();
    // End scrolls until the last words are in view. The dots mark only text missing on the right,
    // so the field no longer counts as cut although its beginning is out of sight.
    Key(Qt::Key_End);
    CBrixString end = field_.GetDisplayText();
    EXPECT_TRUE(std::u16string(end.GetWide()).ends_with(u"to wait"));
    EXPECT_FALSE(field_.IsCut());
    Key(Qt::Key_Home);
    EXPECT_EQ(field_.GetFirstShown(), 0);

    DoubleClick(&field_, Point{20, 10});
    // The whole text is copied, not the shortened one on display.
    EXPECT_EQ(GetClipboardText(),
              CBrixString(u"The server has not responded yet. You can continue to wait"));
}

TEST_F(StaticFieldTest, TooltipAfterTwoSecondsOnlyWhenFocusedAndCut) {
    field_.SetDisplayText(CBrixString("The server has not responded yet. You can continue to wait"));
    Point over{30, 10};
    field_.ClientToScreen(over);
    SetCursor(over);
    const int64_t start = 134000000000000000;
    SetNow(start);
    field_.SetFocus();
    ProcessEvents();
    field_.OnHoverTick();  // the rest starts here
    // One millisecond short of the limit: 1999 * 10000 = 19,990,000 units, where two seconds are
    // 20,000,000.
    SetNow(start + 1999 * kMs);
    field_.OnHoverTick();
    ProcessEvents();
    ASSERT_NE(field_.GetTooltip(), nullptr);
    EXPECT_FALSE(field_.GetTooltip()->IsShown());
    SetNow(start + 2000 * kMs);
    field_.OnHoverTick();
    ASSERT_TRUE(WaitUntil([&] { return field_.GetTooltip()->IsShown(); }, 1000));
    // Once the tooltip is up, the timer has nothing more to wait for.
    EXPECT_FALSE(field_.IsHoverTimerEnabled());

    // A text that fits never shows one.
    CStaticField short_field;
    ASSERT_TRUE(short_field.CreateControl(&parent_, 1, WS_CHILD | WS_VISIBLE, Rect{10, 40, 110, 60},
                                          CBrixString()));
    short_field.SetDisplayText(CBrixString("fits"));
    short_field.SetFocus();
    ProcessEvents();
    // Sends the "rested" message directly, without the timer. The field has the focus, so only the
    // fitting text holds the tooltip back. It lies 30 pixels below the first field, hence over.y +
    // 30.
    short_field.SendMessage(kMsgHoverRested, 0, MakePointParam(over.x, over.y + 30));
    EXPECT_FALSE(short_field.GetTooltip()->IsShown());
}

}  // namespace
}  // namespace ui
