#pragma once

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"

// A 1-pixel solid pen and a brush selected for one drawing; the context's
// own are given back when it goes.
class DrawingTools {
public:
    DrawingTools(ui::DC* dc, ui::COLORREF pen_colour, const ui::Brush& brush)
        : dc_(dc),
          pen_(dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, pen_colour})),
          brush_(dc->SelectBrush(brush)) {}
    ~DrawingTools() {
        dc_->SelectPen(pen_);
        dc_->SelectBrush(brush_);
    }
    DrawingTools(const DrawingTools&) = delete;
    DrawingTools& operator=(const DrawingTools&) = delete;

private:
    ui::DC* dc_;
    ui::Pen pen_;
    ui::Brush brush_;
};
