/*
 * Takes the four image formats through real files, while image_format_test.cpp works on bytes in
 * memory. Each format saves a sample, recognises it, and loads it back both directly and through
 * the general loader that detects the kind itself. The second test collects the ways reading and
 * writing can fail and the result code each one gives, which differs between formats.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/images/image_format.h"
#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"
#include "foundation/tests/image_samples.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temporary folder. The random number in
// its name keeps runs that overlap from sharing files.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("korvane_image_files_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed clean-up there and does not throw out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    CBrixString Path(const std::string& name) const { return (folder_ / name).string().c_str(); }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as given; text mode could translate line ends on some
        // platforms.
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
    }

    fs::path folder_;
};

TEST_F(ImageFileTest, EachFormatSavesAndLoadsFiles) {
    CBrixImage translucent = MakeTranslucent(23, 11);
    CBrixImage gradient = MakeGradient(40, 30);
    CBrixImageFormatBMP bmp;
    CBrixImageFormatPNG png;
    CBrixImageFormatJPG jpeg;
    CBrixImageFormatIcon icon;
    struct Case {
        CBrixImageFormat* format;
        const char* name;
        int32_t kind;
        const CBrixImage* image;
        // False for JPEG, which is lossy: its pixels are compared by average colour error instead
        // of one by one.
        bool exact;
    };
    for (const Case& c : {Case{&bmp, "a.bmp", kImageKindBMP, &translucent, true},
                          Case{&png, "a.png", kImageKindPNG, &translucent, true},
                          Case{&jpeg, "a.jpg", kImageKindJPEG, &gradient, false},
                          Case{&icon, "a.ico", kImageKindIcon, &translucent, true}}) {
        SCOPED_TRACE(c.name);
        CBrixString path = Path(c.name);
        ASSERT_EQ(c.format->SaveFile(path, *c.image), kImageResultOk);
        // Saving an invalid image over the good file must fail and leave that file intact, because
        // the checks below read the same path.
        EXPECT_EQ(c.format->SaveFile(path, CBrixImage()), kImageResultInvalid);
        EXPECT_TRUE(c.format->TestFile(path));
        EXPECT_TRUE(IsImageFile(path));
        EXPECT_EQ(DetectImageFileKind(path), c.kind);

        CBrixImage read;
        ASSERT_EQ(c.format->LoadFile(path, read), kImageResultOk);
        CBrixImage any;
        // Here the kind comes from the file's contents through detection, not from a format object
        // chosen by the caller.
        ASSERT_TRUE(LoadImageFromFile(any, path));
        if (c.exact) {
            EXPECT_TRUE(SamePixels(*c.image, read));
            EXPECT_TRUE(SamePixels(*c.image, any));
        } else {
            EXPECT_LT(CompareColours(*c.image, read).mean, 2.0);
        }
    }
}

TEST_F(ImageFileTest, MissingShortAndUnwritableFiles) {
    CBrixImage image = MakeGradient(4, 4);
    CBrixImageFormatBMP bmp;
    CBrixImage read;
    EXPECT_EQ(bmp.LoadFile(Path("missing.bmp"), read), kImageResultNoData);
    EXPECT_EQ(bmp.LoadFile(Path(""), read), kImageResultNoData);  // the folder itself
    EXPECT_FALSE(LoadImageFromFile(read, Path("missing.bmp")));
    EXPECT_FALSE(IsImageFile(Path("missing.bmp")));

    WriteBytes("empty.bmp", "");
    // A file that exists but is empty counts as failed, unlike one that cannot be read, which
    // gives NoData.
    EXPECT_EQ(bmp.LoadFile(Path("empty.bmp"), read), kImageResultFailed);
    // A BMP head one byte short of the header cannot pass the file test.
    ASSERT_EQ(bmp.SaveFile(Path("whole.bmp"), image), kImageResultOk);
    std::string whole;
    {
        std::ifstream in(folder_ / "whole.bmp", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The two BMP headers take 14 + 40 = 54 bytes, so 53 is the longest head that must be refused.
    WriteBytes("short.bmp", whole.substr(0, 53));
    EXPECT_FALSE(bmp.TestFile(Path("short.bmp")));
    EXPECT_FALSE(IsImageFile(Path("short.bmp")));
    EXPECT_EQ(bmp.LoadFile(Path("short.bmp"), read), kImageResultFailed);
    WriteBytes("text.png", "not a picture at all, just some words");
    EXPECT_FALSE(LoadImageFromFile(read, Path("text.png")));
    // The PNG loader tells a wrong signature (Invalid) from a damaged stream (Failed).
    EXPECT_EQ(CBrixImageFormatPNG().LoadFile(Path("text.png"), read), kImageResultInvalid);

    // A regular file where a folder would have to be.
    WriteBytes("blocker", "x");
    CBrixString blocked = Path("blocker/out.img");
    // The same obstacle is reported as Unsupported by BMP and icon but as Failed by PNG and JPEG,
    // so callers cannot rely on one code for an unwritable path.
    EXPECT_EQ(bmp.SaveFile(blocked, image), kImageResultUnsupported);
    EXPECT_EQ(CBrixImageFormatIcon().SaveFile(blocked, image), kImageResultUnsupported);
    EXPECT_EQ(CBrixImageFormatPNG().SaveFile(blocked, image), kImageResultFailed);
    EXPECT_EQ(CBrixImageFormatJPG().SaveFile(blocked, image), kImageResultFailed);
    // A width of 300 is beyond the icon limit of 256. The refusal has to come before the file is
    // opened, or an empty big.ico would be left behind.
    EXPECT_EQ(CBrixImageFormatIcon().SaveFile(Path("big.ico"), MakeGradient(300, 20)),
              kImageResultNoData);
    EXPECT_FALSE(fs::exists(folder_ / "big.ico"));
}

}  // namespace
