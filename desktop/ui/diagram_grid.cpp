/*
 * Draws a fixed-spacing grid of one-pixel lines, putting back the caller's pen and brush at the
 * end.
 */
#include "desktop/ui/diagram_grid.h"

void DrawDiagramGrid(ui::DC& dc, int32_t width, int32_t height, ui::COLORREF colour) {
    const ui::Pen old_pen = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    const ui::Brush old_brush = dc.SelectBrush(ui::Brush::Solid(colour));
    // The division rounds down: a height of 50 gives 2 lines, at 0 and 20.
    for (int32_t i = 0; i < height / kDiagramGridSpacing; ++i) {
        const int32_t y = i * kDiagramGridSpacing;
        dc.MoveTo(0, y);
        dc.LineTo(width, y);
    }
    for (int32_t i = 0; i < width / kDiagramGridSpacing; ++i) {
        const int32_t x = i * kDiagramGridSpacing;
        dc.MoveTo(x, 0);
        dc.LineTo(x, height);
    }
    dc.SelectBrush(old_brush);
    dc.SelectPen(old_pen);
}
