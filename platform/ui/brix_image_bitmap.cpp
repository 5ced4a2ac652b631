/*
 * Copies pictures between the foundation's bottom-up pixel array and Qt's top-down images. Both
 * sides hold 32-bit pixels, so outgoing rows are copied whole and only their order changes.
 * Scaling and clipboard loading build on the two basic conversions and pass their failures on.
 */
#include "platform/ui/brix_image_bitmap.h"

#include "platform/ui/services.h"

namespace ui {

QImage CreateBitmap(const CBrixImage& image) {
    if (!image.IsValid()) {
        return QImage();
    }
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    QImage bitmap(width, height, QImage::Format_ARGB32);
    // Qt gives a null image when the memory cannot be had.
    if (bitmap.isNull()) {
        return QImage();
    }
    const uint32_t* pixels = image.GetPixels();
    for (int32_t y = 0; y < height; ++y) {
        // Row y from the top is row height - y - 1 of the bottom-up array.
        const uint32_t* source = pixels + static_cast<size_t>(height - y - 1) * width;
        // Rows are addressed through scanLine; with height 3, target row 0 takes array row 2.
        auto* target = reinterpret_cast<uint32_t*>(bitmap.scanLine(y));
        std::copy(source, source + width, target);
    }
    return bitmap;
}

QImage CreateScaledBitmap(const CBrixImage& image, int32_t width, int32_t height) {
    if (width < 1 || height < 1) {
        return QImage();
    }
    const QImage bitmap = CreateBitmap(image);
    if (bitmap.isNull()) {
        return QImage();
    }
    return bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool LoadFromBitmap(CBrixImage& image, const QImage& bitmap) {
    if (bitmap.isNull()) {
        return false;
    }
    const bool has_alpha = bitmap.hasAlphaChannel();
    // Converting first brings indexed, 16-bit or premultiplied bitmaps to one plain 32-bit layout
    // that the loop can read.
    const QImage source = bitmap.convertToFormat(has_alpha ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32);
    // The size is set before GetPixels is called, so the pointer belongs to the resized array. A
    // null bitmap has already returned, leaving the image untouched.
    if (source.isNull() || !image.SetSize(source.width(), source.height())) {
        return false;
    }
    const int32_t width = source.width();
    const int32_t height = source.height();
    uint32_t* pixels = image.GetPixels();
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        uint32_t* target = pixels + static_cast<size_t>(height - y - 1) * width;
        for (int32_t x = 0; x < width; ++x) {
            // The top byte of an RGB32 pixel carries no meaning in Qt, so it is forced opaque:
            // 0x00102030 becomes 0xFF102030.
            target[x] = has_alpha ? row[x] : (row[x] | 0xFF000000u);
        }
    }
    return true;
}

bool LoadFromClipboard(CBrixImage& image) {
    QImage bitmap;
    if (!Services::Current().GetClipboardImage(&bitmap)) {
        return false;
    }
    return LoadFromBitmap(image, bitmap);
}

}  // namespace ui
