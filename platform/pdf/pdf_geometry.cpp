/*
 * Computes the single scale that fits a picture into a box.
 */
#include "platform/pdf/pdf_geometry.h"

#include <algorithm>

namespace platform {

double FitImageScale(double pixel_width, double pixel_height, const PdfImageBox& box) {
    if (pixel_width <= 0.0 || pixel_height <= 0.0 || box.width <= 0.0 || box.height <= 0.0) {
        return 0.0;
    }
    if (box.only_when_larger && pixel_width <= box.width && pixel_height <= box.height) {
        return 1.0;
    }
    // The tighter axis decides: 400x200 into 100x100 gives min(0.25, 0.5) = 0.25.
    return std::min(box.width / pixel_width, box.height / pixel_height);
}

}  // namespace platform
