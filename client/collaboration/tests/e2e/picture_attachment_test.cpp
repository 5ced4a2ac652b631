// How a text's picture becomes the data of its attachment.

#include <gtest/gtest.h>

#include "client/collaboration/picture_attachment.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"

// Pixels are 0xAARRGGBB. A 3 by 2 picture with see-through pixels is encoded, and the stored PNG
// is decoded again: each alpha must read 0xFF while the colour bits stay as they were.
TEST(PictureAttachmentTest, PictureIsStoredAsOpaquePngWithItsColours) {
    CTextEditDisplayEntryImage picture;
    ASSERT_TRUE(picture.picture.Create(3, 2));
    uint32_t* pixels = picture.picture.GetPixels();
    for (int i = 0; i < 6; ++i) {
        pixels[i] = 0x00102030u;  // fully transparent
    }
    // The last of the 3 * 2 pixels is half transparent. Blending it with a black or white
    // background would change 0xA0B0C0, so the check below tells dropping the alpha from blending.
    pixels[5] = 0x80A0B0C0u;
    CClientDataItemExternalFileRef record;

    ASSERT_TRUE(EncodePictureAsAttachment(&picture, record));

    ASSERT_NE(record.Data, nullptr);
    CBrixImage read;
    // LoadFromMemory returns 0 on success, and OriginalFileSize has to be the length of the PNG
    // bytes in Data.
    ASSERT_EQ(CBrixImageFormatPNG().LoadFromMemory(record.Data,
                                                   static_cast<size_t>(record.OriginalFileSize), read),
              0);
    ASSERT_EQ(read.GetWidth(), 3);
    ASSERT_EQ(read.GetHeight(), 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read.GetPixels()[i] >> 24, 0xFFu) << "pixel " << i;
    }
    EXPECT_EQ(read.GetPixels()[0] & 0xFFFFFFu, 0x102030u);
    EXPECT_EQ(read.GetPixels()[5] & 0xFFFFFFu, 0xA0B0C0u);
    EXPECT_EQ(picture.picture.GetPixels()[0] >> 24, 0u) << "the shown picture keeps its alpha";
}

// Both a null picture and one without pixels are refused, and the record keeps its initial values.
TEST(PictureAttachmentTest, NothingToEncodeLeavesTheRecordAlone) {
    CClientDataItemExternalFileRef record;
    EXPECT_FALSE(EncodePictureAsAttachment(nullptr, record));
    CTextEditDisplayEntryImage empty;
    EXPECT_FALSE(EncodePictureAsAttachment(&empty, record));
    EXPECT_EQ(record.Data, nullptr);
    EXPECT_EQ(record.OriginalFileSize, 0);
}
