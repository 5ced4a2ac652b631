/*
 * Saves plain red pictures as JPEG files in a temporary folder and reads them back with Qt to
 * check fitted size and colour. Saves that cannot succeed must report failure, and two requests
 * for a temporary image path must give different names.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "desktop/ui/image_files.h"
#include "foundation/images/brix_image.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class ImageFilesTest : public ui::testing::GuiTest {
protected:
    static CBrixImage Picture(int32_t width, int32_t height) {
        CBrixImage image;
        // EXPECT, because a failing ASSERT returns without a value and cannot stand in a function
        // that returns an image.
        EXPECT_TRUE(image.Create(width, height));
        CBrixImagePixel red;
        // The red part is 0xC8 = 200, the value the saved file's middle pixel is compared with.
        red.SetValue(0xFFC82828);
        image.Fill(red);
        return image;
    }

    std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

    QTemporaryDir folder_;
};

TEST_F(ImageFilesTest, PicturesAreWrittenAsJpegFilesFittedIntoTheTarget) {
    ASSERT_TRUE(folder_.isValid());
    // The smaller of the two ratios scales both sides: 300x200 into 200x100 gives 200/300 and
    // 100/200, so one half is used and the result is 150x100.
    struct Case {
        int32_t image_width, image_height, width, height, out_width, out_height;
    } cases[] = {
        {400, 200, 100, 100, 100, 50},   // wide into square: the width decides
        {200, 400, 100, 100, 50, 100},   // tall into square: the height decides
        {300, 200, 200, 100, 150, 100},  // wider target, but the height is the limit
        {100, 100, 200, 100, 100, 100},
        {400, 100, 200, 100, 200, 50},
        {50, 50, 300, 300, 300, 300},    // smaller pictures grow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.image_width << "x" << c.image_height << " into "
                                          << c.width << "x" << c.height);
        // The cases share one file name, so each save has to replace the picture before it.
        const std::string path = Path("picture.jpg");
        ASSERT_TRUE(SaveImageAsJPEG(CBrixString(path.c_str()), c.width, c.height,
                                    Picture(c.image_width, c.image_height)));
        const QImage written(QString::fromStdString(path), "JPEG");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.width(), c.out_width);
        EXPECT_EQ(written.height(), c.out_height);
        // Colours survive (JPEG is close, not exact).
        EXPECT_NEAR(qRed(written.pixel(written.width() / 2, written.height() / 2)), 200, 12);
    }

    EXPECT_FALSE(SaveImageAsJPEG(CBrixString(), 100, 100, Picture(10, 10)));
    EXPECT_FALSE(SaveImageAsJPEG(CBrixString(Path("empty.jpg").c_str()), 100, 100, CBrixImage()));
    // The loop left picture.jpg behind as a file, so it cannot serve as a folder and the save has
    // to fail.
    EXPECT_FALSE(SaveImageAsJPEG(CBrixString(Path("picture.jpg/inside.jpg").c_str()), 100, 100,
                                 Picture(10, 10)));
}

TEST_F(ImageFilesTest, TheTemporaryImagePathIsNewEachTime) {
    const CBrixString first = GetTempImagePath(CBrixString(".jpg"));
    const CBrixString second = GetTempImagePath(CBrixString(".jpg"));
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_GE(first.FindAnsi("tempImage"), 0);
}

}  // namespace
