// The device context's smooth shapes: alpha fills of straight and cubic
// paths, pie wedges by clock angles, turned text, scaling, and the
// antialiasing scope.

#include <gtest/gtest.h>

#include "platform/ui/dc.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);

class DCShapesTest : public testing::GuiTest {
protected:
    COLORREF At(int x, int y) { return PixelAt(dc.Image(), x, y); }

    MemoryDC dc{100, 100};
};

TEST_F(DCShapesTest, PathsFillAtTheirAlphaAndCubicsBulge) {
    DrawPath square;
    square.MoveTo({10, 10});
    square.LineTo({40, 10});
    square.LineTo({40, 40});
    square.LineTo({10, 40});
    square.Close();
    ASSERT_TRUE(dc.FillPath(square, kRed, 80));
    // 200 * 80/255 + 255 * 175/255 and 255 * 175/255.
    EXPECT_EQ(At(25, 25), RGB(238, 175, 175));
    EXPECT_EQ(At(45, 25), kWhite);

    // A cubic from (10, 90) to (90, 90) pulled up toward y 40 reaches
    // y 52.5 in its middle; the chord would not.
    DrawPath hump;
    hump.MoveTo({10, 90});
    hump.CubicTo({10, 40}, {90, 40}, {90, 90});
    hump.Close();
    ASSERT_TRUE(dc.FillPath(hump, kRed));
    EXPECT_EQ(At(50, 56), kRed);
    EXPECT_EQ(At(50, 49), kWhite);
    EXPECT_FALSE(dc.FillPath(DrawPath(), kRed));
    KeepImage(dc.Image(), "paths");
}

TEST_F(DCShapesTest, PieWedgesRunClockwiseFromTwelve) {
    dc.SelectPen(Pen{PS_NULL, 1, 0});
    dc.SelectBrush(Brush::Solid(kRed));
    // From twelve to three o'clock, then a wedge from six to nine.
    ASSERT_TRUE(dc.PieWedge(PointF{50, 50}, 40, 0, 90));
    dc.SelectBrush(Brush::Solid(RGB(0, 0, 200)));
    ASSERT_TRUE(dc.PieWedge(PointF{50, 50}, 40, 180, 90));
    KeepImage(dc.Image(), "wedges");
    EXPECT_EQ(At(70, 30), kRed);
    EXPECT_EQ(At(30, 70), RGB(0, 0, 200));
    EXPECT_EQ(At(30, 30), kWhite);
    EXPECT_EQ(At(70, 70), kWhite);
    // The round edge is smoothed: somewhere along it a pixel is neither the
    // wedge's colour nor the background.
    bool blended = false;
    for (int32_t x = 50; x < 90 && !blended; ++x) {
        for (int32_t y = 10; y < 50 && !blended; ++y) {
            blended = At(x, y) != kRed && At(x, y) != kWhite;
        }
    }
    EXPECT_TRUE(blended);
    EXPECT_FALSE(dc.PieWedge(PointF{50, 50}, 0, 0, 90));
}

TEST_F(DCShapesTest, TextTurnedAQuarterRunsUpward) {
    Font font;
    ASSERT_TRUE(font.Create(CBrixString("Tahoma"), 16, 400));
    dc.SelectFont(font);
    const Size size = dc.GetTextExtent(QStringLiteral("MMMM"));
    ASSERT_TRUE(dc.TextOutRotated(20, 90, QStringLiteral("MMMM"), 90));
    KeepImage(dc.Image(), "turned");
    // Inked only in the turned cell: from y 90 up by the text's width, from
    // x 20 right by the cell's height.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (At(x, y) == kWhite) continue;
            const bool in = x >= 19 && x <= 20 + size.cy && y >= 89 - size.cx && y <= 91;
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(DCShapesTest, ScaleAndAntialiasingLastAsLongAsAsked) {
    EXPECT_FALSE(dc.GetAntialiasing());
    {
        ScopedAntialiasing smooth(dc);
        EXPECT_TRUE(dc.GetAntialiasing());
    }
    EXPECT_FALSE(dc.GetAntialiasing());

    dc.SetScale(2.0, 3.0);
    dc.FillSolidRect(Rect{0, 0, 10, 10}, kRed);
    dc.SetScale(1.0, 1.0);
    dc.FillSolidRect(Rect{50, 50, 60, 60}, kRed);
    EXPECT_EQ(At(19, 29), kRed);
    EXPECT_EQ(At(21, 15), kWhite);
    EXPECT_EQ(At(59, 59), kRed);
    EXPECT_EQ(At(61, 61), kWhite);
}

}  // namespace
}  // namespace ui
