/*
 * Checks the file name the main frame returns when it asks where to save a PDF, with the answers
 * queued in a scripted file chooser. A frame is created for each test over a temporary user
 * folder, and closed without saving before that folder goes.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/resources/client_resources.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/testing/gui_harness.h"

namespace main_frame_files_test {

// Creating a frame with no server configured asks for a log-in. The empty override keeps that
// request from starting anything here.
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
        // Set before the frame is made, so that it finds its user data in the temporary folder.
        setenv("KORVANE_USER_DATA_DIR", folder_.path().toStdString().c_str(), 1);
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        frame_ = std::make_unique<QuietFrame>();
        ASSERT_TRUE(frame_->Create());
    }

    void TearDown() override {
        // The window is closed before its object is destroyed, and while the variable still names
        // the temporary folder.
        frame_->CloseWithoutSaving();
        frame_.reset();
        unsetenv("KORVANE_USER_DATA_DIR");
        GuiTest::TearDown();
    }

    QTemporaryDir folder_;
    std::unique_ptr<QuietFrame> frame_;
};

TEST_F(MainFrameFilesTest, ThePdfNameGetsItsExtensionWhenItLacksOne) {
    const std::string folder = folder_.path().toStdString() + "/";
    // An extension in capitals counts as present: report.PDF comes back unchanged and not as
    // report.PDF.pdf.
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

}  // namespace main_frame_files_test
