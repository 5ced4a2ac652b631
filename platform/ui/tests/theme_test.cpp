/*
 * Applies a theme with its own tooltip delay and width, then reads the result back from the
 * running application: style name, style hints, palette and the size of a real tooltip. The theme
 * is process-wide state, so the test ends by applying a default Theme, and later tests start from
 * known values.
 */
#include "platform/ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QToolTip>

#include "platform/ui/colour.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

class ThemeTest : public testing::GuiTest {};

// Qt's tooltip label is a private class, so it is found by class name among the top-level widgets.
// Gives null while none is showing, which lets the test poll for it.
QLabel* VisibleToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) return static_cast<QLabel*>(widget);
    }
    return nullptr;
}

TEST_F(ThemeTest, FusionWithTheFixedColoursAndTheTooltipsTimingAndWidth) {
    Theme theme;
    // Differs from the default of 700 checked at the end, so reading 900 back shows that the value
    // was applied.
    theme.tooltip_delay_ms = 900;
    theme.tooltip_max_width = 180;
    ASSERT_TRUE(ApplyTheme(theme));
    EXPECT_EQ(GetStyleName(), "fusion");
    EXPECT_EQ(GetTheme().tooltip_delay_ms, 900);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 900);
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth), 2);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ToQColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(QApplication::palette().color(QPalette::ToolTipBase), ToQColor(GetSysColor(COLOR_INFOBK)));

    Window window;
    ASSERT_TRUE(window.CreateEx(nullptr, 0, WS_VISIBLE, Rect{10, 10, 400, 300}));
    const QString long_text = QStringLiteral(
        "<b>New Item</b><br>Creates a work item in the chosen product and opens it for editing "
        "so that its description and steps can be written at once.");
    QToolTip::showText(window.GetWidget()->mapToGlobal(QPoint(20, 20)), long_text, window.GetWidget());
    ASSERT_TRUE(WaitUntil([] { return VisibleToolTip() != nullptr; }));
    QLabel* tip = VisibleToolTip();
    EXPECT_LE(tip->width(), 180);
    EXPECT_GT(tip->height(), 3 * tip->fontMetrics().height());  // wrapped, not cut
    QToolTip::hideText();

    // Back to the defaults for the tests that follow in this process.
    ASSERT_TRUE(ApplyTheme(Theme{}));
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
}

}  // namespace
}  // namespace ui
