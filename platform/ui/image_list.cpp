/*
 * Cuts bitmaps into equal images and gives them out as images, icons or drawings. Create fixes the
 * size and empties the list, so it must come before AddStrip; LoadFromBitmap does both. The
 * lookups go through GetImage, whose null image makes the others fail quietly.
 */
#include "platform/ui/image_list.h"

#include <QPixmap>

#include "platform/ui/resources.h"

namespace ui {

bool ImageList::Create(int32_t width, int32_t height) {
    images_.clear();
    if (width < 1 || height < 1) {
        width_ = height_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

int32_t ImageList::AddStrip(const QImage& strip) {
    if (!IsValid() || strip.isNull() || strip.height() != height_) {
        return 0;
    }
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int32_t added = 0;
    // Takes whole images only: a strip 50 wide cut at 16 gives images at 0, 16 and 32, and the
    // last 2 columns are dropped. The IsValid check above keeps width_ from being 0, which would
    // never end the loop.
    for (int32_t x = 0; x + width_ <= source.width(); x += width_) {
        images_.push_back(source.copy(x, 0, width_, height_));
        ++added;
    }
    return added;
}

bool ImageList::LoadFromBitmap(int32_t bitmap_id, int32_t width) {
    const QImage bitmap = Resources::LoadBitmap(bitmap_id);
    // A missing bitmap leaves the old list as it was, since Create is not reached.
    if (bitmap.isNull() || !Create(width, bitmap.height())) {
        return false;
    }
    AddStrip(bitmap);
    return true;
}

bool ImageList::AddBitmap(int32_t bitmap_id) {
    return AddStrip(Resources::LoadBitmap(bitmap_id)) > 0;
}

void ImageList::DeleteImageList() {
    images_.clear();
    width_ = height_ = 0;
}

QImage ImageList::GetImage(int32_t index) const {
    if (index < 0 || index >= GetImageCount()) {
        return QImage();
    }
    return images_[static_cast<size_t>(index)];
}

QIcon ImageList::GetIcon(int32_t index) const {
    const QImage image = GetImage(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

bool ImageList::AddToIcon(int32_t index, QIcon* icon) const {
    const QImage image = GetImage(index);
    if (image.isNull() || icon == nullptr) {
        return false;
    }
    icon->addPixmap(QPixmap::fromImage(image));
    return true;
}

bool ImageList::Draw(DC& dc, int32_t index, Point point) const {
    const QImage image = GetImage(index);
    return !image.isNull() && dc.DrawImage(point.x, point.y, image);
}

}  // namespace ui
