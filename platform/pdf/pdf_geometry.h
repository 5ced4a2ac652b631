#pragma once

// Plain values of the PDF layer. Units are points (1/72 inch) with the
// origin at the lower left of the page and y growing upwards.

namespace platform {

struct PdfRectangle {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

// The box that the glyphs of a text cover when set from the origin, at one
// size: the union of the glyphs' control boxes, each placed at the pen
// position the advances before it give. All zero for a text without glyphs.
struct PdfTextMeasures {
    double x_min = 0.0;
    double y_min = 0.0;
    double x_max = 0.0;
    double y_max = 0.0;
    double width = 0.0;   // x_max - x_min
    double height = 0.0;  // y_max - y_min
};

// Where a picture goes: fitted proportionally into a box of this size. With
// only_when_larger a picture that already fits keeps one pixel per point.
struct PdfImageBox {
    double width = 0.0;
    double height = 0.0;
    bool only_when_larger = true;
};

// The scale (points per pixel, the same on both axes) at which a picture of
// the given pixel size fills the box as far as its proportions allow. 1 for
// a picture that fits when only_when_larger is set; 0 for an empty picture or
// box.
double FitImageScale(double pixel_width, double pixel_height, const PdfImageBox& box);

}  // namespace platform
