#pragma once

#include <QImage>
#include <cstdint>

#include "foundation/images/brix_image.h"

namespace ui {

// The images of the foundation as the desktop's bitmaps. A CBrixImage keeps
// its rows bottom-up; a QImage top-down, so the rows are turned on the way.

// The picture as a 32-bit image (alpha kept); null for an invalid image.
QImage CreateBitmap(const CBrixImage& image);
// The picture smoothly scaled to width x height (as HALFTONE stretching
// does); null for an invalid image or a size below 1.
QImage CreateScaledBitmap(const CBrixImage& image, int32_t width, int32_t height);
// Takes the bitmap's size and pixels; a bitmap without an alpha channel
// gives alpha 255. False for a null bitmap or when the image cannot be made.
bool LoadFromBitmap(CBrixImage& image, const QImage& bitmap);
// The clipboard's image through the desktop services; false when it holds
// none.
bool LoadFromClipboard(CBrixImage& image);

}  // namespace ui
