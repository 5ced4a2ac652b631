/*
 * Draws an already sampled curve as connected segments through its screen points, touching the
 * context only once there are two points to join.
 */
#include "admin/workflow_editor/spline_drawing.h"

bool DrawSplineCurve(ui::DC* dc, const CBrixSplineControl2D& curve, ui::COLORREF colour,
                     int32_t pen_width) {
    const int32_t count = curve.GetScreenPointCount();
    if (dc == nullptr || count < 2) {
        return false;
    }
    // The previous pen is kept and selected again at the end, so later drawing does not inherit
    // this colour and width.
    const ui::Pen old = dc->SelectPen(ui::Pen{ui::PS_SOLID, pen_width, colour});
    const ScreenPoint* first = curve.GetScreenPoint(0);
    dc->MoveTo(first->x, first->y);
    for (int32_t i = 1; i < count; ++i) {
        const ScreenPoint* point = curve.GetScreenPoint(i);
        dc->LineTo(point->x, point->y);
    }
    // LineTo leaves the end pixel out.
    const ScreenPoint* last = curve.GetScreenPoint(count - 1);
    dc->SetPixel(last->x, last->y, colour);
    dc->SelectPen(old);
    return true;
}
