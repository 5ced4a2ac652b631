/*
 * Turns the image of a rich-text picture entry into the bytes of an attachment record. The image
 * is checked, made opaque and encoded as PNG, and the record's old data is dropped last, so each
 * failure returns with the record untouched.
 */
#include "client/collaboration/picture_attachment.h"

#include <cstddef>
#include <cstdint>

#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"

namespace {

// Readers without alpha support show transparent pixels black.
void MakeOpaque(CBrixImage& image) {
    uint32_t* pixels = image.GetPixels();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        // Sets the top byte, the alpha, to 255 and keeps the colour bits: 0x00102030 becomes
        // 0xFF102030.
        pixels[i] |= 0xFF000000u;
    }
}

}  // namespace

bool EncodePictureAsAttachment(const CTextEditDisplayEntryImage* picture,
                               CClientDataItemExternalFileRef& record) {
    if (picture == nullptr || !picture->picture.IsValid() ||
        static_cast<int64_t>(picture->picture.GetWidth()) * picture->picture.GetHeight() <= 0) {
        return false;
    }
    CBrixImage opaque(picture->picture);
    MakeOpaque(opaque);
    uint8_t* buffer = nullptr;
    int64_t size = 0;
    if (!CBrixImageFormatPNG().SaveToMemory(opaque, buffer, size) || buffer == nullptr ||
        size <= 0) {
        delete[] buffer;
        return false;
    }
    // The old data goes before the pointer is overwritten; the record then holds the encoder's
    // buffer.
    record.FreeData();
    record.Data = buffer;
    record.OriginalFileSize = size;
    return true;
}
