/*
 * Opens the about box modally over a real main frame and checks its title, version text and banner
 * pixels while it is on screen. The fixture builds the frame over a temporary data folder and
 * closes it without saving. Since DoModal blocks, the checks are queued on a timer beforehand and
 * end by pressing OK, which lets the test go on to the frame's count of open dialogs.
 */
#include "client/shell/about_dialog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "client/resources/client_resources.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/files/version_info.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class QuietFrame : public CMainFrame {
public:
    void OnLogIn() override {}
};

class AboutDialogTest : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() { RegisterClientResources(); }
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        // The variable is set before the frame is constructed and unset after it is destroyed, so
        // it names the temporary folder for the frame's entire life.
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

    QTemporaryDir folder_;
    std::unique_ptr<QuietFrame> frame_;
};

TEST_F(AboutDialogTest, ShowsTheVersionUnderTheBanner) {
    auto dialog_holder = std::make_unique<CAboutDialog>(frame_.get());
    CAboutDialog& dialog = *dialog_holder;
    // The callback cannot run until DoModal starts its event loop, so it finds the dialog open.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitForActive(&dialog));
        EXPECT_EQ(dialog.GetWindowText(), CBrixString("About Korvane Client"));
        const CBrixString version = CVersionInfo().GetProductVersion();
        EXPECT_FALSE(version.IsEmpty());
        EXPECT_EQ(dialog.GetDlgItemText(kAboutVersionLabel), version);
        EXPECT_EQ(frame_->GetOpenDialogCount(), 1) << "it hears of a lost connection";

        const ui::Window& banner = dialog.GetBanner();
        EXPECT_EQ(banner.GetClientRect().Width(), CAboutDialog::kBannerWidth);
        EXPECT_EQ(banner.GetClientRect().Height(), CAboutDialog::kBannerHeight);
        const QImage image = Grab(const_cast<ui::Window*>(&banner));
        const QImage bitmap = ui::Resources::LoadBitmap(kBitmapAboutBanner);
        ASSERT_FALSE(bitmap.isNull());
        // The painted pixel is compared with the bitmap's pixel at the same coordinates, so a
        // banner drawn scaled or shifted would fail.
        for (const ui::Point p : {ui::Point{2, 2}, ui::Point{300, 30}, ui::Point{549, 59}}) {
            const QRgb want = bitmap.pixel(p.x, p.y);
            EXPECT_EQ(PixelAt(image, p.x, p.y), ui::RGB(qRed(want), qGreen(want), qBlue(want)));
        }
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    // The dialog is destroyed before the count is read, which must fall from 1 back to 0.
    dialog_holder.reset();
    EXPECT_EQ(frame_->GetOpenDialogCount(), 0);
}

}  // namespace
