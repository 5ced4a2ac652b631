#pragma once

#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"

// The light grid behind the diagram surfaces. It is fixed to the window's
// client area: scrolling moves the drawing over it, never the grid itself,
// so callers paint it before applying any scroll offset.
constexpr ui::COLORREF kDiagramGridColour = ui::RGB(243, 243, 243);
constexpr int32_t kDiagramGridSpacing = 20;

// Horizontal lines at y = 0, 20, 40, ... (height / 20 of them) across the
// width, then vertical lines at x = 0, 20, 40, ... (width / 20 of them)
// down the height. The pen and brush of dc are given back afterwards.
void DrawDiagramGrid(ui::DC& dc, int32_t width, int32_t height,
                     ui::COLORREF colour = kDiagramGridColour);
