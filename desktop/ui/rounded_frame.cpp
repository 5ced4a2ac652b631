#include "desktop/ui/rounded_frame.h"

namespace {

// How far each pixel row of a corner arc lies in from the rectangle's
// side: rows 0, 1 and 2 of an 8-pixel arc.
constexpr int32_t kInset[3] = {3, 1, 1};

}  // namespace

bool DrawRoundedFrame(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour, bool filled) {
    if (dc == nullptr || rect.Width() < 8 || rect.Height() < 8) {
        return false;
    }
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    for (int32_t row = 0; row < h; ++row) {
        const int32_t from_edge = row < 3 ? row : (row >= h - 3 ? h - 1 - row : 3);
        const int32_t inset = from_edge < 3 ? kInset[from_edge] : 0;
        const int32_t y = rect.top + row;
        if (filled || from_edge == 0) {
            dc->FillSolidRect(rect.left + inset, y, w - 2 * inset, 1, colour);
            continue;
        }
        dc->SetPixel(rect.left + inset, y, colour);
        dc->SetPixel(rect.right - 1 - inset, y, colour);
        if (from_edge == 1) {
            // The arc's second row also takes the pixel next to it.
            dc->SetPixel(rect.left + 2, y, colour);
            dc->SetPixel(rect.right - 3, y, colour);
        }
    }
    return true;
}
