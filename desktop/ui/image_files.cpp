/*
 * Names temporary picture files and writes an image as a JPEG, scaled up or down to the largest
 * size that fits the target.
 */
#include "desktop/ui/image_files.h"

#include "foundation/files/program_folders.h"
#include "foundation/images/image_format_jpg.h"
#include "platform/ui/brix_image_bitmap.h"

CBrixString GetTempImagePath(const CBrixString& extension) {
    return MakeTempFilePath(CBrixString("tempImage"), extension);
}

bool SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                     const CBrixImage& image) {
    if (path.IsEmpty() || !image.IsValid() || width < 1 || height < 1) {
        return false;
    }
    // The side whose ratio to the target is larger decides, so the picture
    // fits the target whatever the two shapes.
    const int64_t image_width = image.GetWidth();
    const int64_t image_height = image.GetHeight();
    int64_t out_width = width;
    int64_t out_height = height;
    // The ratios are compared by cross-multiplying in 64 bits, which avoids fractions. A 400 by
    // 200 image for 100 by 100 gives 40000 >= 20000, so the width stays 100 and the height becomes
    // 100 * 200 / 400 = 50.
    if (image_width * height >= image_height * width) {
        out_height = width * image_height / image_width;
    } else {
        out_width = height * image_width / image_height;
    }
    // Integer division can reach 0 for very thin images: 1000 by 1 into 100 by 100 gives height 0.
    if (out_width < 1 || out_height < 1) {
        return false;
    }
    const QImage scaled = ui::CreateScaledBitmap(image, static_cast<int32_t>(out_width),
                                                 static_cast<int32_t>(out_height));
    CBrixImage picture;
    if (!ui::LoadFromBitmap(picture, scaled)) {
        return false;
    }
    CBrixImageFormatJPG format;
    return format.SaveFile(path, picture) == 0;
}
