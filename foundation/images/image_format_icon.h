#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/images/brix_image.h"
#include "foundation/images/image_format.h"

// Windows icon and cursor files holding one image, as a device-independent
// bitmap or a PNG stream. A loaded file is saved again in the form it was
// read in; a new object writes bitmap icons.
class CBrixImageFormatIcon : public CBrixImageFormat {
public:
    static constexpr int32_t kResourceIcon = 0;
    static constexpr int32_t kResourceCursor = 1;
    static constexpr int32_t kEntryBitmap = 0;
    static constexpr int32_t kEntryPNG = 1;
    static constexpr int32_t kMaxSide = 256;

    CBrixImageFormatIcon() : CBrixImageFormat(kImageKindIcon) {}

    // At least 22 bytes; reserved 0; type 1 (icon) or 2 (cursor); one image;
    // colour count 0; an icon's layer count 0 or 1, a cursor's hotspot in
    // 0-255; image data of some size at an offset past the directory.
    static bool IsIcon(const uint8_t* data, size_t length);

    // 4 for no data; 3 when the data is shorter than the directory (or its
    // entry) says; 2 when the file holds other than one image; 5 when the
    // image data does not decode; else 0. The image is emptied first.
    int32_t LoadFromMemory(const uint8_t* data, size_t length, CBrixImage& image) override;
    bool TestSignature(const uint8_t* data, size_t length) override { return IsIcon(data, length); }
    bool TestFile(const CBrixString& path) override { return TestFileHead(path, 22); }
    // SaveToBuffer's results, then 2 when the file cannot be created and 3
    // when the write fails; else 0.
    int32_t SaveFile(const CBrixString& path, const CBrixImage& image) override;

    // The file bytes of image in the current entry kind and resource type:
    // 1 for an invalid image, 4 for a side above 256, 5 when encoding fails.
    int32_t SaveToBuffer(const CBrixImage& image, std::vector<uint8_t>& out);

    int32_t GetResourceType() const { return resource_type_; }
    void SetResourceType(int32_t type) { resource_type_ = type; }
    int32_t GetEntryKind() const { return entry_kind_; }
    void SetEntryKind(int32_t kind) { entry_kind_ = kind; }
    int32_t GetHotspotX() const { return hotspot_x_; }
    int32_t GetHotspotY() const { return hotspot_y_; }
    void SetHotspot(int32_t x, int32_t y) {
        hotspot_x_ = x;
        hotspot_y_ = y;
    }

private:
    int32_t resource_type_ = kResourceIcon;
    int32_t entry_kind_ = kEntryBitmap;
    int32_t hotspot_x_ = 0;
    int32_t hotspot_y_ = 0;
};
