#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/resources/client_resources.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/images/brix_image.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class QuietFrame : public CMainFrame {
public:
    void OnLogIn() override {}
};

class MainFrameFilesTest : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() { RegisterClientResources(); }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        setenv("KORVANE_USER_DATA_DIR", folder_.path().toStdString().c_str(), 1);
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        frame_ = std::make_unique<QuietFrame>();
        ASSERT_TRUE(frame_->Create());
    }

    void TearDown() override {
        frame_->CloseWithoutSaving();
        frame_.reset();
        unsetenv("KORVANE_USER_DATA_DIR");
        GuiTest::TearDown();
    }

    static CBrixImage Picture(int32_t width, int32_t height) {
        CBrixImage image;
        EXPECT_TRUE(image.Create(width, height));
        CBrixImagePixel red;
        red.SetValue(0xFFC82828);
        image.Fill(red);
        return image;
    }

    std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

    QTemporaryDir folder_;
    std::unique_ptr<QuietFrame> frame_;
};

TEST_F(MainFrameFilesTest, PicturesAreWrittenAsJpegFilesFittedIntoTheTarget) {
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
        const std::string path = Path("picture.jpg");
        ASSERT_TRUE(frame_->SaveImageAsJPEG(CBrixString(path.c_str()), c.width, c.height,
                                            Picture(c.image_width, c.image_height)));
        const QImage written(QString::fromStdString(path), "JPEG");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.width(), c.out_width);
        EXPECT_EQ(written.height(), c.out_height);
        // Colours survive (JPEG is close, not exact).
        EXPECT_NEAR(qRed(written.pixel(written.width() / 2, written.height() / 2)), 200, 12);
    }

    EXPECT_FALSE(frame_->SaveImageAsJPEG(CBrixString(), 100, 100, Picture(10, 10)));
    EXPECT_FALSE(frame_->SaveImageAsJPEG(CBrixString(Path("empty.jpg").c_str()), 100, 100,
                                         CBrixImage()));
    EXPECT_FALSE(frame_->SaveImageAsJPEG(CBrixString(Path("picture.jpg/inside.jpg").c_str()), 100, 100,
                                         Picture(10, 10)));
}

TEST_F(MainFrameFilesTest, TheTemporaryImagePathIsNewEachTime) {
    const CBrixString first = frame_->GetTempImagePath(CBrixString(".jpg"));
    const CBrixString second = frame_->GetTempImagePath(CBrixString(".jpg"));
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_GE(first.FindAnsi("tempImage"), 0);
}

TEST_F(MainFrameFilesTest, ThePdfNameGetsItsExtensionWhenItLacksOne) {
    const std::string folder = folder_.path().toStdString() + "/";
    Scripted().QueueSaveFile(QString::fromStdString(folder + "report.PDF"));
    EXPECT_EQ(frame_->AskPDFFileName(kStringMessageBoxCaption),
              CBrixString((folder + "report.PDF").c_str()));
    ASSERT_FALSE(Scripted().chooser_requests.empty());
    EXPECT_EQ(Scripted().chooser_requests.back().title, QStringLiteral("Korvane Client"));
    EXPECT_TRUE(Scripted().chooser_requests.back().filter.contains(QStringLiteral("*.pdf")));

    Scripted().QueueSaveFile(QString::fromStdString(folder + "report"));
    EXPECT_EQ(frame_->AskPDFFileName(kStringMessageBoxCaption),
              CBrixString((folder + "report.pdf").c_str()));

    // Cancelled: nothing.
    EXPECT_TRUE(frame_->AskPDFFileName(kStringMessageBoxCaption).IsEmpty());
}

}  // namespace
