#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

namespace ui {

// A list of same-sized images cut from bitmap strips, kept with their alpha.
class ImageList {
public:
    // Empty, for images of width x height; false for a size below 1.
    bool Create(int32_t width, int32_t height);
    // Appends the strip's slices of the list's width (the strip's height
    // must be the list's); the images added.
    int32_t AddStrip(const QImage& strip);
    // Creates the list from bitmap resource id in images `width` wide (the
    // bitmap's height); false when the bitmap is missing.
    bool LoadFromBitmap(int32_t bitmap_id, int32_t width);
    bool AddBitmap(int32_t bitmap_id);
    void DeleteImageList();

    bool IsValid() const { return width_ > 0; }
    int32_t GetImageCount() const { return static_cast<int32_t>(images_.size()); }
    Size GetImageSize() const { return Size{width_, height_}; }
    // A null image for a bad index.
    QImage GetImage(int32_t index) const;
    QIcon GetIcon(int32_t index) const;
    // Adds the image to the icon as one more of its sizes; false for a bad
    // index.
    bool AddToIcon(int32_t index, QIcon* icon) const;
    bool Draw(DC& dc, int32_t index, Point point) const;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<QImage> images_;
};

}  // namespace ui
