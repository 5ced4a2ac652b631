/*
 * Paints a vertical colour gradient row by row inside a box, leaving the top and bottom frame rows
 * untouched.
 */
#include "desktop/ui/rounded_box_interior.h"

#include "desktop/ui/colour_palettes.h"
#include "desktop/ui/ui_utilities.h"

bool DrawRoundedBoxInterior(ui::DC* dc, const ui::Rect& box, ui::COLORREF top,
                            ui::COLORREF bottom) {
    const int32_t width = box.Width();
    const int32_t rows = box.Height() - 2;
    // The largest inset is 3 on both sides, so a width of 7 still leaves a one-pixel line.
    if (dc == nullptr || rows < 1 || width < 7) {
        return false;
    }
    double red = 0, green = 0, blue = 0;
    ComputeGradientSteps(rows, top, bottom, &red, &green, &blue);
    for (int32_t i = 0; i < rows; ++i) {
        int32_t inset = 1;
        // Ten rows get insets 3, 2, 1, 1, 1, 1, 1, 1, 2, 3; with four rows the first test wins for
        // row 2, giving 3, 2, 1, 3.
        if (i < 3) {
            inset = 3 - i;
        } else if (i >= rows - 2) {
            inset = i - (rows - 2) + 2;
        }
        DrawHorizontalLine(dc, box.left + inset, box.top + 1 + i, width - 2 * inset,
                           GradientColourAt(rows, top, bottom, i, red, green, blue));
    }
    return true;
}
