/*
 * Pins down, pixel by pixel, how the device context draws and measures, and how a window's border
 * takes room from its client area. The drawing tests make a small MemoryDC, select pens, brushes
 * or fonts into it, draw, and read pixels back through its image or through GetPixel. They count
 * on a new MemoryDC being white, since untouched pixels are compared with white. Rectangles leave
 * out their right and bottom edges throughout, which explains most of the expected coordinates.
 */
#include "platform/ui/dc.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window.h"

namespace ui {
namespace dc_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The three channels differ, so a mix-up of red, green and blue would show in a comparison.
constexpr COLORREF kFrame = RGB(169, 177, 184);

class DCTest : public testing::GuiTest {
protected:
    COLORREF At(const MemoryDC& dc, int x, int y) { return PixelAt(dc.Image(), x, y); }
};

// The drawing rules the programs' pixel values rely on, one row each.
TEST_F(DCTest, RectangleOutlinesItsInsideEdgesAndFillsTheRest) {
    MemoryDC dc(12, 12);
    dc.SelectPen(Pen{PS_SOLID, 1, kBlack});
    dc.SelectBrush(Brush::Solid(kFrame));
    // Right and bottom are left out, so the outline runs along 0 and 9, the fill covers 1 to 8,
    // and 10 stays white.
    dc.Rectangle(0, 0, 10, 10);
    KeepImage(dc.Image(), "rectangle");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(At(dc, i, 0), kBlack) << i;
        EXPECT_EQ(At(dc, i, 9), kBlack) << i;
        EXPECT_EQ(At(dc, 0, i), kBlack) << i;
        EXPECT_EQ(At(dc, 9, i), kBlack) << i;
    }
    EXPECT_EQ(At(dc, 1, 1), kFrame);
    EXPECT_EQ(At(dc, 8, 8), kFrame);
    EXPECT_EQ(At(dc, 10, 5), kWhite);
    EXPECT_EQ(At(dc, 5, 10), kWhite);
}

TEST_F(DCTest, RoundRectKeepsStraightEdgesInsideAndCutsTheCorners) {
    MemoryDC dc(30, 20);
    dc.SelectPen(Pen{PS_SOLID, 1, kBlack});
    dc.SelectBrush(Brush::Solid(kFrame));
    ASSERT_TRUE(dc.RoundRect(Rect{0, 0, 25, 15}, 8, 8));
    KeepImage(dc.Image(), "round_rect");
    // Samples the middle of the four edges, at 0 and 24 across and 0 and 14 down, where the 8 by 8
    // corner curves do not reach.
    EXPECT_EQ(At(dc, 12, 0), kBlack);
    EXPECT_EQ(At(dc, 12, 14), kBlack);
    EXPECT_EQ(At(dc, 0, 7), kBlack);
    EXPECT_EQ(At(dc, 24, 7), kBlack);
    EXPECT_EQ(At(dc, 12, 7), kFrame);
    EXPECT_EQ(At(dc, 0, 0), kWhite);
    EXPECT_EQ(At(dc, 24, 14), kWhite);
    EXPECT_EQ(At(dc, 25, 7), kWhite);
    EXPECT_EQ(At(dc, 12, 15), kWhite);
}

TEST_F(DCTest, LineToLeavesOutItsEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        int last_x, last_y;  // drawn
        int end_x, end_y;    // not drawn
    };
    const Case cases[] = {
        {0, 0, 5, 0, 4, 0, 5, 0},
        {0, 0, 0, 5, 0, 4, 0, 5},
        {5, 2, 0, 2, 1, 2, 0, 2},
        {0, 0, 4, 4, 3, 3, 4, 4},
    };
    for (const Case& c : cases) {
        // A new bitmap for each row keeps the ink of one line from hiding a missing pixel in the
        // next.
        MemoryDC dc(8, 8);
        dc.SelectPen(Pen{PS_SOLID, 1, kBlack});
        dc.MoveTo(c.x0, c.y0);
        dc.LineTo(c.x1, c.y1);
        EXPECT_EQ(At(dc, c.x0, c.y0), kBlack);
        EXPECT_EQ(At(dc, c.last_x, c.last_y), kBlack) << c.x1 << "," << c.y1;
        EXPECT_EQ(At(dc, c.end_x, c.end_y), kWhite) << c.x1 << "," << c.y1;
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo starts there and closes the gap.
        EXPECT_EQ(dc.GetCurrentPosition(), (Point{c.x1, c.y1}));
    }
}

TEST_F(DCTest, TextOutPlacesTheTopOfTheCellAtY) {
    MemoryDC dc(60, 30);
    Font font;
    ASSERT_TRUE(font.Create(CBrixString("Tahoma"), 14));
    dc.SelectFont(font);
    // Without a painted text background, a pixel that is not white must be ink.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.TextOut(2, 3, QStringLiteral("ÄHg|"));
    KeepImage(dc.Image(), "text");
    bool inked_below = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (At(dc, x, y) != kWhite) {
                EXPECT_GE(y, 3) << "ink above the cell at " << x << "," << y;
                EXPECT_LT(y, 3 + 14) << "ink below the cell at " << x << "," << y;
                inked_below = true;
            }
        }
    }
    // True for ink anywhere in the picture; without this check a text that drew nothing would pass
    // the loops above.
    EXPECT_TRUE(inked_below);
}

TEST_F(DCTest, FontHeightsFollowTheCellAndCharacterRules) {
    // The sign of the height chooses the rule. 14 asks for a cell of 14 pixels, internal leading
    // included; -11 asks for characters of 11 pixels, so the cell is 11 plus the internal leading.
    // The rule must hold for the mapped faces as well.
    for (const char* face : {"Tahoma", "Calibri", "Arial", "MS Shell Dlg", "MS Mincho"}) {
        Font cell;
        ASSERT_TRUE(cell.Create(CBrixString(face), 14));
        EXPECT_EQ(cell.GetMetrics().height, 14) << face;
        MemoryDC dc(10, 10);
        dc.SelectFont(cell);
        EXPECT_EQ(dc.GetTextExtent(QStringLiteral("Wg")).cy, 14) << face;

        Font character;
        ASSERT_TRUE(character.Create(CBrixString(face), -11));
        const TextMetrics& m = character.GetMetrics();
        EXPECT_EQ(m.height - m.internal_leading, 11) << face;
        EXPECT_EQ(character.GetQFont().pixelSize(), 11) << face;
    }
}

TEST_F(DCTest, FaceNamesMapToTheirStandIns) {
    EXPECT_EQ(MapFaceName("Calibri"), "Carlito");
    EXPECT_EQ(MapFaceName("MS Shell Dlg"), "Tahoma");
    EXPECT_EQ(MapFaceName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(MapFaceName("MS Mincho"), "DejaVu Sans");
    EXPECT_EQ(MapFaceName("Wingdings"), "DejaVu Sans");
    Font empty;
    EXPECT_FALSE(empty.Create(CBrixString(""), 12));
    EXPECT_TRUE(empty.IsNull());
}

TEST_F(DCTest, TextExtentIsTheSumOfAdvancesOfTheWideForm) {
    MemoryDC dc(10, 10);
    Font font;
    font.Create(CBrixString("Tahoma"), -11);
    dc.SelectFont(font);
    const Size ab = dc.GetTextExtent(QStringLiteral("ab"));
    // No kerning between the letters: the width of a text can be added up from its characters.
    EXPECT_EQ(ab.cx, dc.GetTextExtent(QStringLiteral("a")).cx + dc.GetTextExtent(QStringLiteral("b")).cx);
    // An 8-bit (UTF-8) text measures as its wide form.
    EXPECT_EQ(dc.GetTextExtent(CBrixString("Größe")).cx, dc.GetTextExtent(QStringLiteral("Größe")).cx);
    EXPECT_GT(dc.GetTextExtent(CBrixString("ö")).cx, 0);
}

TEST_F(DCTest, ColoursReadBackExactly) {
    MemoryDC dc(4, 4);
    dc.FillSolidRect(Rect{0, 0, 2, 2}, kFrame);
    EXPECT_EQ(dc.GetPixel(0, 0), kFrame);
    EXPECT_EQ(dc.GetPixel(1, 1), kFrame);
    EXPECT_EQ(dc.GetPixel(2, 2), kWhite);
    // FillSolidRect leaves its colour behind as the background colour, which later text drawing in
    // opaque mode would use.
    EXPECT_EQ(dc.GetBkColor(), kFrame);
    EXPECT_EQ(GetRValue(kFrame), 169);
    EXPECT_EQ(GetGValue(kFrame), 177);
    EXPECT_EQ(GetBValue(kFrame), 184);
    // A point outside the 4 by 4 bitmap gives a value that RGB cannot make, as RGB leaves the top
    // byte 0.
    EXPECT_EQ(dc.GetPixel(9, 9), 0xFFFFFFFFu);
}

TEST_F(DCTest, NullPenAndHollowBrushAndXor) {
    MemoryDC dc(12, 12);
    dc.SelectPen(Pen{PS_NULL, 1, kBlack});
    dc.SelectBrush(Brush::Solid(kBlack));
    dc.Rectangle(0, 0, 10, 10);
    // Without a pen the filled area is one pixel smaller to the right and below: it ends at 8, not
    // at 9.
    EXPECT_EQ(At(dc, 8, 8), kBlack);
    EXPECT_EQ(At(dc, 9, 9), kWhite);

    MemoryDC hollow(12, 12);
    hollow.SelectPen(Pen{PS_SOLID, 1, kBlack});
    hollow.SelectBrush(Brush::Hollow());
    hollow.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(PixelAt(hollow.Image(), 5, 5), kWhite);

    MemoryDC x(8, 8);
    // XOR with white inverts: white over white gives black, and the same line drawn again gives
    // white.
    x.SetROP2(R2_XORPEN);
    x.SelectPen(Pen{PS_SOLID, 1, kWhite});
    x.MoveTo(0, 2);
    x.LineTo(6, 2);
    EXPECT_EQ(x.GetPixel(3, 2), kBlack);
    x.MoveTo(0, 2);
    x.LineTo(6, 2);
    EXPECT_EQ(x.GetPixel(3, 2), kWhite);
}

TEST_F(DCTest, FocusRectangleDrawnTwiceLeavesNothing) {
    MemoryDC dc(10, 10);
    dc.DrawFocusRect(Rect{1, 1, 9, 9});
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    // The frame is dotted, so the neighbour of a black pixel stays white. Drawing inverts the
    // dots, which is how a second call on the same rectangle removes them.
    EXPECT_EQ(dc.GetPixel(2, 1), kWhite);
    dc.DrawFocusRect(Rect{1, 1, 9, 9});
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(dc.GetPixel(i, 1), kWhite);
    }
}

TEST_F(DCTest, ClipAndExcludeRectangles) {
    MemoryDC dc(10, 10);
    dc.ExcludeClipRect(Rect{2, 2, 4, 4});
    dc.FillSolidRect(Rect{0, 0, 10, 10}, kBlack);
    EXPECT_EQ(dc.GetPixel(2, 2), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 4), kBlack);
    // Lifts the exclusion. The intersection after it leaves just pixel (0, 0) open, so (1, 1)
    // keeps the black of the first fill.
    dc.SelectClipRect(nullptr);
    dc.IntersectClipRect(Rect{0, 0, 1, 1});
    dc.FillSolidRect(Rect{0, 0, 10, 10}, kFrame);
    EXPECT_EQ(dc.GetPixel(0, 0), kFrame);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
}

TEST_F(DCTest, DrawTextCentresOneLineAndDropsPrefixes) {
    MemoryDC dc(100, 40);
    Font font;
    font.Create(CBrixString("Tahoma"), 14);
    dc.SelectFont(font);
    Rect measure{0, 0, 100, 40};
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle, which is why the
    // later calls start from rectangles of their own.
    const int32_t height = dc.DrawText(QStringLiteral("&Save"), measure, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, 14);
    EXPECT_EQ(measure.Width(), dc.GetTextExtent(QStringLiteral("Save")).cx);
    Rect with_amp{0, 0, 100, 40};
    dc.DrawText(QStringLiteral("&Save"), with_amp, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(with_amp.Width(), dc.GetTextExtent(QStringLiteral("&Save")).cx);

    dc.SetBkMode(TRANSPARENT);
    Rect box{0, 0, 100, 40};
    dc.DrawText(QStringLiteral("Save"), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int top = 40;
    int left = 100;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (dc.GetPixel(x, y) != kWhite) {
                top = std::min(top, y);
                left = std::min(left, x);
            }
        }
    }
    // These are lower bounds: the cell starts at 13, but the ink of a glyph may begin further down
    // or to the right.
    EXPECT_GE(top, 13);  // cell top at (40 - 14) / 2
    EXPECT_GE(left, (100 - measure.Width()) / 2);
}

class BorderedWindowTest : public testing::GuiTest {};

TEST_F(BorderedWindowTest, BorderLiesOutsideTheClientArea) {
    Window parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    Window bordered;
    ASSERT_TRUE(bordered.CreateEx(&parent, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                  Rect{10, 10, 110, 60}));
    // The border takes one pixel on each side: 100 - 2 = 98 across and 50 - 2 = 48 down.
    EXPECT_EQ(bordered.GetClientRect(), (Rect{0, 0, 98, 48}));
    Point origin{0, 0};
    bordered.ClientToScreen(origin);
    const Rect window = bordered.GetWindowRect();
    EXPECT_EQ(origin.x, window.left + 1);
    EXPECT_EQ(origin.y, window.top + 1);
    EXPECT_EQ(window.Width(), 100);

    Window plain;
    ASSERT_TRUE(plain.CreateEx(&parent, 2, WS_CHILD | WS_VISIBLE, Rect{0, 100, 100, 150}));
    EXPECT_EQ(plain.GetClientRect(), (Rect{0, 0, 100, 50}));
    // Adding the border to an existing window must shrink its client area at once, with the outer
    // rectangle unchanged in the request.
    plain.ModifyStyle(0, WS_BORDER);
    EXPECT_EQ(plain.GetClientRect(), (Rect{0, 0, 98, 48}));
}

}  // namespace dc_test
}  // namespace ui
