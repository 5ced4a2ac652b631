// The image decoders under hostile data: the first byte picks the format
// (0: BMP, 1: PNG, 2: JPEG, 3: icon), the rest is the file's bytes. An image
// that decodes must save in its format and load again with its size.
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int64_t kLargestRoundTrip = 1 << 20;  // pixels

std::unique_ptr<CBrixImageFormat> Format(uint8_t selector) {
    switch (selector % 4) {
        case 0:
            return std::make_unique<CBrixImageFormatBMP>();
        case 1:
            return std::make_unique<CBrixImageFormatPNG>();
        case 2:
            return std::make_unique<CBrixImageFormatJPG>();
        default:
            return std::make_unique<CBrixImageFormatIcon>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    std::unique_ptr<CBrixImageFormat> format = Format(input.Byte());
    format->TestSignature(input.data(), input.size());
    CBrixImage image;
    if (format->LoadFromMemory(input.data(), input.size(), image) != kImageResultOk) {
        return 0;
    }
    FuzzCheck(image.GetWidth() > 0 && image.GetHeight() > 0, "a decoded image has a size");
    // A few bytes may announce a picture of a hundred million pixels, which
    // decodes (within the decoders' bound) but is too slow to save and load
    // again on every run.
    if (int64_t{image.GetWidth()} * image.GetHeight() > kLargestRoundTrip) {
        return 0;
    }
    const std::string name = FuzzFolder() + "/image";
    std::error_code ignored;
    std::filesystem::remove(name, ignored);  // saving creates a new file
    const CBrixString path(name.c_str());
    if (format->SaveFile(path, image) != kImageResultOk) {
        return 0;  // some decoded images have no saved form (icons past their size)
    }
    CBrixImage again;
    FuzzCheck(format->LoadFile(path, again) == kImageResultOk &&
                  again.GetWidth() == image.GetWidth() && again.GetHeight() == image.GetHeight(),
              "a saved image loads with its size");
    return 0;
}
