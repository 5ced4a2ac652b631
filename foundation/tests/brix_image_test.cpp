/*
 * Checks pixel arithmetic and image operations by comparing packed 32-bit values: alpha in the top
 * byte, then red, green and blue. FillPattern gives positions distinct colours, so a pixel that
 * lands in the wrong place shows up through ValueAt. Drawing tests start from white images and
 * compare the coordinates that Marked collects. Coordinates count from the top left while stored
 * rows run from the bottom up, which matters wherever a test uses a raw index.
 */
#include "foundation/images/brix_image.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Points = std::set<std::pair<int, int>>;

CBrixImagePixel Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    CBrixImagePixel pixel;
    pixel.red = r;
    pixel.green = g;
    pixel.blue = b;
    pixel.alpha = a;
    return pixel;
}

// Every pixel that is not opaque white.
Points Marked(const CBrixImage& image) {
    Points points;
    CBrixImagePixel pixel;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            image.GetPixelAt(x, y, pixel);
            // Drawing in opaque white would go unseen here, so tests that use this helper draw in
            // other colours.
            if (pixel.GetValue() != 0xFFFFFFFFu) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

// A distinct opaque colour for every position.
uint32_t Pattern(int x, int y) {
    // Distinct while x and y stay below 4096: (2, 1) gives 0xFF002001. A larger x would run into
    // the alpha byte.
    return 0xFF000000u | static_cast<uint32_t>(x << 12 | y);
}

void FillPattern(CBrixImage& image) {
    CBrixImagePixel pixel;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            pixel.SetValue(Pattern(x, y));
            image.SetPixel(x, y, pixel);
        }
    }
}

uint32_t ValueAt(const CBrixImage& image, int x, int y) {
    CBrixImagePixel pixel;
    EXPECT_TRUE(image.GetPixelAt(x, y, pixel)) << x << "," << y;
    return pixel.GetValue();
}

TEST(BrixImagePixel, ValueAndColourReferenceForms) {
    CBrixImagePixel pixel;
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);  // new pixels are opaque white
    pixel.SetFromValue(255);                   // red, top byte 0: opaque
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    // Colour references keep red in the lowest byte, so the bytes 12, 34, 56 come out as red,
    // green, blue, and alpha is 255 - 128 = 127.
    pixel.SetFromValue(0x80563412u);  // top byte is a transparency
    EXPECT_EQ(pixel.red, 0x12);
    EXPECT_EQ(pixel.green, 0x34);
    EXPECT_EQ(pixel.blue, 0x56);
    EXPECT_EQ(pixel.alpha, 255 - 0x80);
}

TEST(BrixImagePixel, BlendAndMix) {
    CBrixImagePixel opaque = Rgba(10, 20, 30, 255);
    EXPECT_FALSE(opaque.BlendOverWhite());
    CBrixImagePixel half = Rgba(255, 0, 0, 128);
    EXPECT_TRUE(half.BlendOverWhite());
    // Green and blue start at 0 and gain 255 - 128 = 127 from the white; red stays 255. Alpha
    // keeps its 128 here, unlike in MixWith below.
    EXPECT_EQ(half.GetValue(), Rgba(255, 127, 127, 128).GetValue());

    // A half-transparent red into white: a light tint, opaque.
    CBrixImagePixel target;
    target.MixWith(Rgba(255, 0, 0, 128));
    // One plain blend would leave green and blue at 127. The expected 191 is nearer to white, so
    // putting the usual formula into MixWith would fail here.
    EXPECT_EQ(target.GetValue(), Rgba(255, 191, 191, 255).GetValue());

    target = Rgba(1, 2, 3, 255);
    target.MixWith(Rgba(9, 9, 9, 0));  // fully transparent: no change
    EXPECT_EQ(target.GetValue(), Rgba(1, 2, 3, 255).GetValue());
    target.MixWith(Rgba(9, 8, 7, 255));  // opaque: replaces
    EXPECT_EQ(target.GetValue(), Rgba(9, 8, 7, 255).GetValue());
}

TEST(BrixImage, BottomUpIndexAndBoundsChecks) {
    CBrixImage image;
    ASSERT_TRUE(image.Create(4, 3));
    EXPECT_EQ(image.GetByteSize(), 48);
    // The index is (height - 1 - y) * width + x: (0, 0) gives 2 * 4 + 0 = 8 and (3, 2) gives 0 * 4
    // + 3 = 3.
    EXPECT_EQ(image.GetIndex(0, 0), 8);
    EXPECT_EQ(image.GetIndex(3, 2), 3);
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(image.GetIndex(x, y), -1);
    }
    CBrixImagePixel pixel = Rgba(1, 2, 3, 4);
    EXPECT_TRUE(image.SetPixel(1, 0, pixel));
    EXPECT_EQ(image.GetPixels()[9], pixel.GetValue());
    CBrixImagePixel read;
    EXPECT_TRUE(image.GetPixel(9, read));
    EXPECT_EQ(read.GetValue(), pixel.GetValue());
    EXPECT_FALSE(image.SetPixel(4, 0, pixel));
    // Twelve pixels have indexes 0 to 11, so 12 is the first one past the end.
    EXPECT_FALSE(image.SetPixelAt(12, pixel));
    EXPECT_FALSE(image.GetPixel(-1, read));
    EXPECT_FALSE(image.BlendPixelAt(0, 3, pixel));
}

TEST(BrixImage, CreateRefusesBadSizesAndStaysEmpty) {
    CBrixImage image;
    ASSERT_TRUE(image.Create(2, 2));
    // The last two pairs are positive but too large: 65536 * 65536 is 2^32 pixels, which a 32-bit
    // product would wrap to 0. The image starts out valid, so the first refusal also shows that a
    // failed Create drops the old pixels.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {65536, 65536}, {INT32_MAX, 2}}) {
        EXPECT_FALSE(image.Create(w, h)) << w << "x" << h;
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.GetByteSize(), 0);
        EXPECT_EQ(image.GetPixels(), nullptr);
    }
    EXPECT_FALSE(image.Free());
}

TEST(BrixImage, ResizeKeepsTopLeftAndFillsTheRest) {
    CBrixImage image;
    ASSERT_TRUE(image.SetSize(100, 50));
    FillPattern(image);
    CBrixImagePixel fill = Rgba(7, 7, 7, 255);
    // Columns 50 to 99 are cut and rows 50 to 99 are new. Keeping the top left means moving pixels
    // in the bottom-up store: (0, 0) goes from index 49 * 100 = 4900 to 99 * 50 = 4950.
    ASSERT_TRUE(image.Resize(50, 100, fill));
    EXPECT_EQ(image.GetWidth(), 50);
    EXPECT_EQ(image.GetHeight(), 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 50; ++x) {
            uint32_t expected = y < 50 ? Pattern(x, y) : fill.GetValue();
            ASSERT_EQ(ValueAt(image, x, y), expected) << x << "," << y;
        }
    }
    // Same size: untouched. From empty: all fill.
    ASSERT_TRUE(image.Resize(50, 100, CBrixImagePixel()));
    EXPECT_EQ(ValueAt(image, 3, 4), Pattern(3, 4));
    CBrixImage empty;
    ASSERT_TRUE(empty.Resize(3, 2, fill));
    EXPECT_EQ(ValueAt(empty, 2, 1), fill.GetValue());
}

TEST(BrixImage, AssignmentCopiesSizeAndPixels) {
    CBrixImage source;
    ASSERT_TRUE(source.SetSize(5, 3));
    FillPattern(source);
    CBrixImage copy;
    // The target starts with another size, so the assignment has to replace its dimensions as well
    // as its pixels.
    ASSERT_TRUE(copy.SetSize(9, 9));
    copy = source;
    EXPECT_EQ(copy.GetWidth(), 5);
    EXPECT_EQ(copy.GetHeight(), 3);
    EXPECT_EQ(ValueAt(copy, 4, 0), Pattern(4, 0));
    CBrixImage constructed(source);
    EXPECT_EQ(ValueAt(constructed, 2, 2), Pattern(2, 2));
    copy = CBrixImage();
    EXPECT_FALSE(copy.IsValid());
}

TEST(BrixImage, LinesAreSymmetricAndFillSteepGaps) {
    CBrixImage forward;
    CBrixImage backward;
    ASSERT_TRUE(forward.SetSize(8, 8));
    ASSERT_TRUE(backward.SetSize(8, 8));
    EXPECT_TRUE(forward.DrawLine(0, 0, 5, 5, 0));
    EXPECT_TRUE(backward.DrawLine(5, 5, 0, 0, 0));
    EXPECT_EQ(Marked(forward), Marked(backward));
    // Both end points are drawn, hence six pixels for 0 to 5.
    EXPECT_EQ(Marked(forward).size(), 6u);

    // Slope 6: the run is split at the middle row 3 between the columns.
    CBrixImage steep;
    ASSERT_TRUE(steep.SetSize(4, 8));
    EXPECT_TRUE(steep.DrawLine(0, 0, 1, 6, 0x0000FF));
    EXPECT_EQ(Marked(steep),
              (Points{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}));
    EXPECT_EQ(ValueAt(steep, 1, 6), 0xFFFF0000u);  // colour reference red

    CBrixImage vertical;
    ASSERT_TRUE(vertical.SetSize(4, 8));
    EXPECT_TRUE(vertical.DrawLine(2, 5, 2, 3, 0));
    EXPECT_EQ(Marked(vertical), (Points{{2, 3}, {2, 4}, {2, 5}}));

    // Far end points: only the visible part is walked.
    CBrixImage far;
    ASSERT_TRUE(far.SetSize(4, 4));
    // Stepping through the whole line would take about two billion steps, and adding to such
    // coordinates can overflow an int32.
    EXPECT_TRUE(far.DrawLine(0, 0, INT32_MAX, INT32_MAX, 0));
    EXPECT_EQ(Marked(far), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(far.DrawLine(0, INT32_MAX, 0, 0, 0));
    EXPECT_TRUE(far.DrawRectangle(0, 0, INT32_MAX, INT32_MAX, 0));

    // A negative coordinate refuses the whole line, although part of this one would cross the
    // image. Ends beyond the right or bottom edge are clipped instead.
    EXPECT_FALSE(vertical.DrawLine(-1, 0, 2, 2, 0));
    EXPECT_FALSE(vertical.DrawLine(10, 10, 20, 10, 0));  // nothing inside
    EXPECT_TRUE(vertical.DrawLine(3, 0, 9, 0, 0));       // clipped
    EXPECT_FALSE(CBrixImage().DrawLine(0, 0, 1, 1, 0));
}

TEST(BrixImage, RectangleDrawsFourEdges) {
    CBrixImage image;
    ASSERT_TRUE(image.SetSize(6, 6));
    EXPECT_TRUE(image.DrawRectangle(1, 1, 4, 3, 0));
    // Both corners belong to the outline: two rows of four and two side pixels make ten. The inner
    // pixels (2, 2) and (3, 2) must stay white.
    Points expected;
    for (int x = 1; x <= 4; ++x) {
        expected.insert({x, 1});
        expected.insert({x, 3});
    }
    expected.insert({1, 2});
    expected.insert({4, 2});
    EXPECT_EQ(Marked(image), expected);
    EXPECT_FALSE(CBrixImage().DrawRectangle(0, 0, 2, 2, 0));
}

TEST(BrixImage, CopyRectChecksSourceAndClipsTarget) {
    CBrixImage source;
    ASSERT_TRUE(source.SetSize(4, 4));
    FillPattern(source);
    CBrixImage target;
    ASSERT_TRUE(target.SetSize(5, 5));

    // Columns 2 to 4 are asked for, but the source ends at column 3.
    EXPECT_FALSE(target.CopyRect(source, 2, 2, 3, 1, 0, 0));  // sticks out
    EXPECT_FALSE(target.CopyRect(source, 0, 0, 0, 1, 0, 0));
    EXPECT_FALSE(target.CopyRect(source, 0, 0, 1, 1, -1, 0));
    EXPECT_TRUE(Marked(target).empty());

    // The 3 by 3 block would cover columns 3 to 5 and rows 4 to 6 of a 5 by 5 target, so just its
    // first two pixels land.
    EXPECT_TRUE(target.CopyRect(source, 1, 1, 3, 3, 3, 4));
    EXPECT_EQ(Marked(target), (Points{{3, 4}, {4, 4}}));
    EXPECT_EQ(ValueAt(target, 3, 4), Pattern(1, 1));
    EXPECT_EQ(ValueAt(target, 4, 4), Pattern(2, 1));
}

TEST(BrixImage, CompositeOverWhite) {
    uint32_t out = 0;
    EXPECT_TRUE(CompositeOverWhite(0x00123456u, &out));
    // A fully transparent value turns white but keeps alpha 0, whereas the half-transparent one
    // below comes out opaque.
    EXPECT_EQ(out, 0x00FFFFFFu);
    EXPECT_FALSE(CompositeOverWhite(0xFF123456u, &out));
    EXPECT_EQ(out, 0xFF123456u);
    EXPECT_TRUE(CompositeOverWhite(0x80FF0000u, &out));
    EXPECT_EQ(out, 0xFFFF7F7Fu);
}

TEST(BrixImage, BlendImageMixesOverWhiteWithWeights) {
    CBrixImage first;
    ASSERT_TRUE(first.SetSize(2, 1));
    first.SetPixel(0, 0, Rgba(255, 0, 0, 255));
    first.SetPixel(1, 0, Rgba(0, 0, 255, 0));  // transparent: white
    CBrixImage second;
    ASSERT_TRUE(second.SetSize(1, 2));
    second.SetPixel(0, 0, Rgba(0, 100, 0, 255));
    second.SetPixel(0, 1, Rgba(0, 0, 0, 255));
    CBrixImage output;
    ASSERT_TRUE(output.SetSize(2, 2));

    ASSERT_TRUE(BlendImage(first, second, output, 50, 200));
    // Per channel: int(50/255 * a) + int(200/255 * b).
    EXPECT_EQ(ValueAt(output, 0, 0), Rgba(50, 78, 0, 255).GetValue());
    EXPECT_EQ(ValueAt(output, 1, 0), Rgba(250, 250, 250, 255).GetValue());  // white, white
    EXPECT_EQ(ValueAt(output, 0, 1), Rgba(50, 50, 50, 255).GetValue());     // white, black

    CBrixImage empty;
    EXPECT_FALSE(BlendImage(empty, empty, output, 50, 200));
}

}  // namespace
