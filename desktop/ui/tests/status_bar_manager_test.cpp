/*
 * Checks the status bar's four panes, whose widths follow their texts, and the context object that
 * holds a text and a visible flag per entry. The bar needs a parent window: creating it with null
 * fails.
 */
#include "desktop/ui/status_bar_manager.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

class StatusBarManagerTest : public testing::GuiTest {};

TEST_F(StatusBarManagerTest, PanesFitTheirTextsWithoutAmpersands) {
    Window frame;
    ASSERT_TRUE(frame.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 600, 100}));
    CStatusBarManager bar;
    EXPECT_FALSE(bar.Create(nullptr));
    ASSERT_TRUE(bar.Create(&frame));
    EXPECT_EQ(bar.GetPaneCount(), 4);
    EXPECT_EQ(bar.GetDlgCtrlID(), 59393);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(bar.GetPaneWidth(i), 50);

    // Measures with the bar's own font, or the dialog font if it has none, so that the expected
    // width is comparable.
    const Font font = bar.GetFont().IsNull() ? GetDialogFont() : bar.GetFont();
    ASSERT_TRUE(bar.SetPaneText2(CBrixString("&Server: a&&b")));
    EXPECT_EQ(bar.GetPaneText(2), CBrixString(u"Server: ab"));
    // The shown text loses its ampersands, doubled ones included, but the width is that of the
    // text as passed in, plus 30.
    EXPECT_EQ(bar.GetPaneWidth(2), font.GetTextWidth(QString("&Server: a&&b")) + 30);
    ASSERT_TRUE(bar.SetPaneText2(CBrixString("")));
    EXPECT_EQ(bar.GetPaneWidth(2), 50);

    EXPECT_TRUE(bar.HidePane1());
    EXPECT_FALSE(bar.IsPaneVisible(1));
    EXPECT_TRUE(bar.ShowPane1());
    EXPECT_TRUE(bar.IsPaneVisible(1));
    EXPECT_EQ(CStatusBarManager::StripAmpersands(CBrixString(u"&&x&")), CBrixString(u"x"));
}

TEST_F(StatusBarManagerTest, ContextResetEmptiesEveryEntry) {
    CApplicationMainFrameStatusBarContext context;
    context.SetText(3, CBrixString("user"));
    context.SetVisible(3, true);
    context.Reset();
    EXPECT_TRUE(context.Get(3).text.IsEmpty());
    EXPECT_FALSE(context.Get(3).visible);
}

}  // namespace
}  // namespace ui
