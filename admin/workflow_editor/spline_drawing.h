#pragma once

#include <cstdint>

#include "admin/workflow_editor/geometry/brix_spline_control_2d.h"
#include "platform/ui/colour.h"
#include "platform/ui/dc.h"

// The curve as a polyline through its screen points, its last pixel
// included; false without a context or with fewer than two points.
bool DrawSplineCurve(ui::DC* dc, const CBrixSplineControl2D& curve, ui::COLORREF colour,
                     int32_t pen_width);
