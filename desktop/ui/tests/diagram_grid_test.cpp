/*
 * The tests draw the grid into a memory bitmap and read single pixels, to check where the lines
 * run and that the caller's pen and brush are still selected afterwards.
 */
#include "desktop/ui/diagram_grid.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/gui_harness.h"

namespace {

using ui::RGB;

class DiagramGridTest : public ui::testing::GuiTest {};

// A 130 x 70 area holds 3 horizontal lines (0, 20, 40) and 6 vertical ones
// (0 .. 100): a partial cell at the far edge gets no line of its own.
TEST_F(DiagramGridTest, LinesEveryTwentyPixelsOnlyForWholeCells) {
    ui::MemoryDC dc(130, 70);
    DrawDiagramGrid(dc, 130, 70);
    KeepImage(dc.Image(), "grid");
    const ui::COLORREF grid = RGB(243, 243, 243);
    const ui::COLORREF white = RGB(255, 255, 255);
    // The last lines are at 100 and 40, as 100 + 20 fits into 130 and 40 + 20 into 70, while 120
    // and 60 leave no whole cell. The points at x = 129 and y = 69 show that lines still run to
    // the edge.
    struct Case { int x, y; ui::COLORREF colour; } cases[] = {
        {5, 0, grid},   {129, 0, grid},  {5, 20, grid},   {5, 40, grid},  {5, 60, white},
        {0, 5, grid},   {20, 69, grid},  {100, 65, grid}, {120, 5, white},
        {5, 5, white},  {19, 19, white}, {21, 21, white}, {110, 50, white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelAt(dc.Image(), c.x, c.y), c.colour) << c.x << "," << c.y;
    }
}

TEST_F(DiagramGridTest, KeepsTheCallersPenAndBrush) {
    ui::MemoryDC dc(40, 40);
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 2, RGB(1, 2, 3)});
    dc.SelectBrush(ui::Brush::Solid(RGB(4, 5, 6)));
    DrawDiagramGrid(dc, 40, 40, RGB(10, 20, 30));
    // On the vertical line at 20, clear of the horizontal ones.
    EXPECT_EQ(PixelAt(dc.Image(), 20, 7), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPen().colour, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPen().width, 2);
    EXPECT_EQ(dc.GetBrush().colour, RGB(4, 5, 6));
}

}  // namespace
