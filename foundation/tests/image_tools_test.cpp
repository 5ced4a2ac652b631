// Our image files against independent tools: pngcheck, libjpeg's cjpeg and
// djpeg, and ImageMagick. What we write must be accepted and read back by
// them as the same picture; what they write must read here as the picture
// ImageMagick or djpeg itself decodes. scripts/test.sh installs the tools.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/images/image_format.h"
#include "foundation/images/image_format_bmp.h"
#include "foundation/images/image_format_icon.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/images/image_format_png.h"
#include "foundation/tests/image_samples.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Absolute paths tie the tests to these binaries, whatever PATH says. SetUp checks that each one
// exists.
const char kConvert[] = "/usr/bin/convert";
const char kIdentify[] = "/usr/bin/identify";
const char kPngcheck[] = "/usr/bin/pngcheck";
const char kCjpeg[] = "/usr/bin/cjpeg";
const char kDjpeg[] = "/usr/bin/djpeg";

// A Netpbm picture (P5 grey, P6 RGB, P7 PAM with 1-4 channels), maxval 255.
struct Netpbm {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Rows from top to bottom without padding, the channels of a pixel side by side: width *
    // height * channels bytes.
    Bytes samples;
};

// Gives each test a temporary folder and the steps of a round trip. WritePam hands a picture to
// the tools, Run starts them, ReadNetpbm or DecodeWithMagick brings their result back as plain
// samples, and Difference measures it against what our own code holds or decodes.
class ImageToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kConvert, kIdentify, kPngcheck, kCjpeg, kDjpeg}) {
            // A fatal failure in SetUp makes gtest skip the test body, so a missing tool shows up
            // here and not as a puzzling decode error later.
            ASSERT_TRUE(fs::exists(tool)) << tool << " is missing: run scripts/test.sh";
        }
        std::random_device random;
        // The random suffix keeps test processes running at the same time out of each other's
        // files.
        folder_ = fs::temp_directory_path() / ("korvane_images_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of TearDown.
        fs::remove_all(folder_, ignored);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Runs a tool on files of our temporary folder; true when it exits 0.
    static bool Run(const std::string& command) {
        // The command goes through the shell, so a path with a space would need quotes from the
        // caller, as DecodeWithMagick adds them. The tool's own messages are dropped, which is why
        // callers put the command or a trace into the failure text.
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    static Bytes ReadAll(const std::string& path) {
        // A file that cannot be opened reads as empty. ReadNetpbm then finds no magic and returns
        // false.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteAll(const std::string& path, const Bytes& data) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        // ASSERT macros return from the current function without a value, so this helper has to be
        // void. The failure is recorded, but the calling test goes on.
        ASSERT_TRUE(out.good()) << path;
    }

    // Parses the text header through a stream, then uses the stream's position as the offset of
    // the binary samples in the raw bytes. Returns false for another magic, a maxval other than
    // 255 or too few samples. The size fields of picture may already have changed by then.
    static bool ReadNetpbm(const std::string& path, Netpbm& picture) {
        Bytes data = ReadAll(path);
        std::string text(data.begin(), data.end());
        std::istringstream in(text);
        std::string magic;
        in >> magic;
        int maxval = 0;
        if (magic == "P5" || magic == "P6") {
            in >> picture.width >> picture.height >> maxval;
            picture.channels = magic == "P5" ? 1 : 3;
            // Extraction stops right behind the digits of maxval, and exactly one whitespace byte
            // separates them from the samples. Skipping more would be wrong, because a first
            // sample of 10 or 32 looks like whitespace too.
            in.get();
        } else if (magic == "P7") {
            std::string key;
            // P7 headers are key and value pairs, so the fields are accepted in whatever order
            // they come until ENDHDR.
            while (in >> key && key != "ENDHDR") {
                if (key == "WIDTH")
                    in >> picture.width;
                if (key == "HEIGHT")
                    in >> picture.height;
                if (key == "DEPTH")
                    in >> picture.channels;
                if (key == "MAXVAL")
                    in >> maxval;
                // The tuple type is read only to step over it; the channel count comes from DEPTH.
                if (key == "TUPLTYPE")
                    in >> key;
            }
            // Steps over the newline after ENDHDR, so that tellg gives the first sample.
            in.get();
        } else {
            return false;
        }
        // The cast comes first so that the whole product is computed in size_t. A 37 by 21 picture
        // with 4 channels needs 3108 bytes.
        size_t size = static_cast<size_t>(picture.width) * picture.height * picture.channels;
        size_t start = static_cast<size_t>(in.tellg());
        // One byte per sample holds only for maxval 255; 16-bit samples would be misread. Bytes
        // after the last sample are tolerated.
        if (maxval != 255 || start + size > data.size()) {
            return false;
        }
        picture.samples.assign(data.begin() + start, data.begin() + start + size);
        return true;
    }

    // ImageMagick's reading of a file, as 8-bit samples.
    bool DecodeWithMagick(const std::string& file, Netpbm& picture) {
        // The result lands beside the input, as in ours.png.pam. The pam: prefix fixes the output
        // format, and -depth 8 gives the maxval of 255 that ReadNetpbm insists on. If convert
        // fails, nothing is read.
        std::string out = file + ".pam";
        return Run(std::string(kConvert) + " '" + file + "' -depth 8 'pam:" + out + "'") &&
               ReadNetpbm(out, picture);
    }

    // The image as a PAM file with alpha, for the tools to start from.
    void WritePam(const std::string& path, const CBrixImage& image) {
        // DEPTH 4 promises four bytes per pixel, in the order the loop below appends them: a 45 by
        // 23 image is followed by 4140 sample bytes.
        std::string header = "P7\nWIDTH " + std::to_string(image.GetWidth()) + "\nHEIGHT " +
                             std::to_string(image.GetHeight()) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        Bytes data(header.begin(), header.end());
        CBrixImagePixel pixel;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                image.GetPixelAt(x, y, pixel);
                data.insert(data.end(), {pixel.red, pixel.green, pixel.blue, pixel.alpha});
            }
        }
        WriteAll(path, data);
    }

    // Compares our image with a tool's picture: the largest channel
    // difference, alpha included when compare_alpha is set (missing alpha
    // reads as 255). -1 when the sizes differ.
    static int Difference(const CBrixImage& image, const Netpbm& picture, bool compare_alpha) {
        if (image.GetWidth() != picture.width || image.GetHeight() != picture.height) {
            // The value -1 also passes an upper limit, so a caller that checks only for "at most"
            // would miss a wrong size.
            return -1;
        }
        int worst = 0;
        CBrixImagePixel pixel;
        const uint8_t* s = picture.samples.data();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x, s += picture.channels) {
                image.GetPixelAt(x, y, pixel);
                // One or two channels mean grey, which is repeated for red, green and blue. With
                // two or four channels the last sample is alpha, so the grey pair (80, 200)
                // compares as (80, 80, 80, 200).
                bool colour = picture.channels >= 3;
                int r = s[0];
                int g = colour ? s[1] : s[0];
                int b = colour ? s[2] : s[0];
                int a =
                    picture.channels == 4 || picture.channels == 2 ? s[picture.channels - 1] : 255;
                int alpha_diff = compare_alpha ? std::abs(pixel.alpha - a) : 0;
                // Where both agree a pixel is invisible, its colour is free.
                if (compare_alpha && a == 0 && pixel.alpha == 0) {
                    // The sample pointer still moves on, because it is advanced in the loop
                    // header.
                    continue;
                }
                worst = std::max({worst, std::abs(pixel.red - r), std::abs(pixel.green - g),
                                  std::abs(pixel.blue - b), alpha_diff});
            }
        }
        return worst;
    }

    static CBrixImage LoadOurs(const std::string& path) {
        CBrixImage image;
        // EXPECT and not ASSERT, because this function returns a value. Only the path is passed,
        // so the loader has to find the format by itself.
        EXPECT_TRUE(LoadImageFromFile(image, path.c_str())) << path;
        return image;
    }

    fs::path folder_;
};

// Saves with each of our writers, lets a tool decode the file and compares the result with the
// picture we started from. The lossless formats must match exactly, alpha included.
TEST_F(ImageToolsTest, ToolsAcceptWhatWeWrite) {
    CBrixImage translucent = MakeTranslucent(37, 21);
    CBrixImage gradient = MakeGradient(64, 48);
    Netpbm picture;

    ASSERT_EQ(CBrixImageFormatPNG().SaveFile(Path("ours.png").c_str(), translucent),
              kImageResultOk);
    EXPECT_TRUE(Run(std::string(kPngcheck) + " -q " + Path("ours.png")));
    ASSERT_TRUE(DecodeWithMagick(Path("ours.png"), picture));
    EXPECT_EQ(Difference(translucent, picture, true), 0);

    ASSERT_EQ(CBrixImageFormatJPG().SaveFile(Path("ours.jpg").c_str(), gradient), kImageResultOk);
    EXPECT_TRUE(Run(std::string(kIdentify) + " " + Path("ours.jpg")));
    ASSERT_TRUE(
        Run(std::string(kDjpeg) + " -pnm -outfile " + Path("ours.ppm") + " " + Path("ours.jpg")));
    ASSERT_TRUE(ReadNetpbm(Path("ours.ppm"), picture));
    // Both sides decode the same JPEG, so compression loss cancels out and only a rounding step of
    // 1 is allowed.
    EXPECT_LE(Difference(LoadOurs(Path("ours.jpg")), picture, false), 1);
    int loss = Difference(gradient, picture, false);
    EXPECT_GE(loss, 0);
    // This is the loss against the source picture. The limit also catches swapped channels: the
    // top left pixel has red 0 and blue 128, so exchanging them would be off by about 128.
    EXPECT_LT(loss, 24);

    ASSERT_EQ(CBrixImageFormatBMP().SaveFile(Path("ours.bmp").c_str(), gradient), kImageResultOk);
    ASSERT_TRUE(DecodeWithMagick(Path("ours.bmp"), picture));
    EXPECT_EQ(Difference(gradient, picture, true), 0);

    for (int32_t entry : {CBrixImageFormatIcon::kEntryBitmap, CBrixImageFormatIcon::kEntryPNG}) {
        // 256 is the edge case of the icon directory, whose one-byte width and height store it as
        // 0.
        for (int side : {32, 256}) {
            SCOPED_TRACE(std::to_string(entry) + " " + std::to_string(side));
            CBrixImage image = MakeTranslucent(side, side);
            CBrixImageFormatIcon icon;
            icon.SetEntryKind(entry);
            std::string path = Path("ours" + std::to_string(entry) + std::to_string(side) + ".ico");
            ASSERT_EQ(icon.SaveFile(path.c_str(), image), kImageResultOk);
            ASSERT_TRUE(DecodeWithMagick(path, picture));
            EXPECT_EQ(Difference(image, picture, true), 0);
        }
    }
}

// Prepares source pictures, has the tools write one file per case, and decodes each file twice:
// once with a tool as the reference, once with our loader.
TEST_F(ImageToolsTest, WeReadWhatToolsWrite) {
    WritePam(Path("translucent.pam"), MakeTranslucent(45, 23));
    // 61 by 35 leaves partial units at the edges. A 24-bit BMP row takes 183 bytes and is padded
    // to 184, and the last 8 by 8 JPEG blocks are only partly filled.
    WritePam(Path("gradient.pam"), MakeGradient(61, 35));
    WritePam(Path("large.pam"), MakeTranslucent(256, 256));
    // A PPM has no alpha, so the opaque cases and cjpeg start from this copy.
    ASSERT_TRUE(Run(std::string(kConvert) + " " + Path("gradient.pam") + " -alpha off " +
                    Path("gradient.ppm")));

    struct Case {
        const char* name;
        std::string command;  // writes the file `name`
        bool compare_alpha;
        // Largest channel difference allowed; 1 leaves room for decoders that round differently.
        int tolerance;
    };
    std::string convert = std::string(kConvert) + " ";
    std::string cjpeg = std::string(kCjpeg) + " ";
    std::string djpeg = std::string(kDjpeg) + " ";
    // The order matters: rgb24.bmp and indexed8.bmp are made from baseline.jpg, which an earlier
    // case writes.
    std::vector<Case> cases = {
        {"rgba.png", convert + Path("translucent.pam") + " PNG32:" + Path("rgba.png"), true, 0},
        {"rgb.png", convert + Path("gradient.ppm") + " PNG24:" + Path("rgb.png"), true, 0},
        {"palette.png",
         convert + Path("translucent.pam") + " -colors 16 PNG8:" + Path("palette.png"), true, 0},
        {"grey.png", convert + Path("gradient.ppm") + " -colorspace Gray PNG:" + Path("grey.png"),
         true, 0},
        {"bilevel.png", convert + Path("gradient.ppm") + " -monochrome PNG:" + Path("bilevel.png"),
         true, 0},
        // 16-bit samples are cut to their high byte here, rounded there.
        {"deep.png", convert + Path("translucent.pam") + " -depth 16 PNG64:" + Path("deep.png"),
         true, 1},
        {"interlaced.png",
         convert + Path("translucent.pam") + " -interlace PNG PNG32:" + Path("interlaced.png"),
         true, 0},
        {"baseline.jpg",
         cjpeg + "-quality 90 -outfile " + Path("baseline.jpg") + " " + Path("gradient.ppm"), true,
         1},
        {"progressive.jpg",
         cjpeg + "-progressive -outfile " + Path("progressive.jpg") + " " + Path("gradient.ppm"),
         true, 1},
        {"grey.jpg", cjpeg + "-grayscale -outfile " + Path("grey.jpg") + " " + Path("gradient.ppm"),
         true, 1},
        {"rgb24.bmp", djpeg + "-bmp -outfile " + Path("rgb24.bmp") + " " + Path("baseline.jpg"),
         true, 0},
        {"indexed8.bmp",
         djpeg + "-bmp -colors 200 -outfile " + Path("indexed8.bmp") + " " + Path("baseline.jpg"),
         true, 0},
        {"indexed4.bmp",
         convert + Path("gradient.ppm") + " -colors 12 -type Palette BMP3:" + Path("indexed4.bmp"),
         true, 0},
        // A lone 1-bit bitmap serves as a mask: only the colours compare.
        {"mono.bmp", convert + Path("gradient.ppm") + " -monochrome BMP3:" + Path("mono.bmp"),
         false, 0},
        {"small.ico",
         convert + Path("translucent.pam") + " -resize 32x32! ICO:" + Path("small.ico"), true, 0},
        // Palette, pixels and AND mask follow one another in the entry.
        {"indexed8.ico",
         convert + Path("gradient.ppm") + " -resize 32x32! -colors 200 " +
             "-type Palette ICO:" + Path("indexed8.ico"),
         true, 0},
        {"large.ico", convert + Path("large.pam") + " ICO:" + Path("large.ico"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(c.command)) << c.command;
        Netpbm picture;
        std::string path = Path(c.name);
        // djpeg is the reference for JPEG files. It writes a grey JPEG as P5, which Difference
        // spreads over the three colours.
        if (std::string(c.name).ends_with(".jpg")) {
            ASSERT_TRUE(Run(djpeg + "-pnm -outfile " + path + ".pnm " + path));
            ASSERT_TRUE(ReadNetpbm(path + ".pnm", picture));
        } else {
            ASSERT_TRUE(DecodeWithMagick(path, picture));
        }
        CBrixImage image = LoadOurs(path);
        EXPECT_LE(Difference(image, picture, c.compare_alpha), c.tolerance);
        // Catches the -1 for differing sizes, which the upper limit above lets through.
        EXPECT_GE(Difference(image, picture, c.compare_alpha), 0);
    }
}

TEST_F(ImageToolsTest, CmykJpegReadsThroughTheInkTable) {
    // Left half white, right half black, as ImageMagick separates them.
    CBrixImage image;
    // The left half is never written, so the test relies on SetSize filling new pixels with white.
    ASSERT_TRUE(image.SetSize(32, 16));
    CBrixImagePixel black;
    black.SetValue(0xFF000000u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) {
            image.SetPixel(x, y, black);
        }
    }
    WritePam(Path("halves.pam"), image);
    ASSERT_TRUE(Run(std::string(kConvert) + " " + Path("halves.pam") +
                    " -alpha off -colorspace CMYK -quality 95 JPEG:" + Path("cmyk.jpg")));
    // Adobe's CMYK files carry no JFIF marker: the format reads them when
    // asked directly.
    CBrixImage read;
    ASSERT_EQ(CBrixImageFormatJPG().LoadFile(Path("cmyk.jpg").c_str(), read), kImageResultOk);
    CBrixImagePixel white_side;
    CBrixImagePixel black_side;
    // Both points lie 12 pixels from the edge at x = 16, so JPEG ringing around it does not reach
    // them.
    read.GetPixelAt(4, 8, white_side);
    read.GetPixelAt(28, 8, black_side);
    EXPECT_GE(white_side.red, 250);
    EXPECT_GE(white_side.blue, 250);
    // Black ink alone is the table's K corner (35, 31, 32).
    EXPECT_NEAR(black_side.red, 35, 4);
    // The margin of 4 covers JPEG loss. A plain inversion of the inks would give a black near (0,
    // 0, 0) and fail on all three channels.
    EXPECT_NEAR(black_side.green, 31, 4);
    EXPECT_NEAR(black_side.blue, 32, 4);
}

}  // namespace
