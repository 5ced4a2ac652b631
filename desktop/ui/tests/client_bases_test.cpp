/*
 * Exercises the client's dialog base classes, radio button, header panel and combo box through
 * real windows under the GUI harness. Each test gets its own main frame, and a dialog joins that
 * frame's list of open dialogs only if SetFrame was called on it. The dialog template and caption
 * are registered once for the suite. Tests that need pictures write PNG files to a temporary
 * folder and point the shared bitmap folder at it before they create the control or dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "desktop/ui/application_main_frame.h"
#include "desktop/ui/client_combo_box.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/client_resizable_dialog.h"
#include "desktop/ui/client_view_header_panel.h"
#include "desktop/ui/korvane_radio_button.h"
#include "foundation/options/options.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window_styles.h"

namespace client_bases_test {

constexpr int32_t kDialog = 31901;
constexpr int32_t kCaption = 31902;
// EditDialog derives its own closing command from this id: 500 + 1000 = 1500, which no item of the
// template uses.
constexpr int32_t kName = 500;

// OK is the default push button, so Return typed in the edit field has a button it could trigger;
// the Enter test depends on that.
constexpr ui::DialogItem kItems[] = {
    {kName, ui::ControlKind::Edit, "", 7, 7, 100, 12, ui::WS_TABSTOP},
    {ui::IDOK, ui::ControlKind::DefPushButton, "OK", 120, 30, 50, 14, 0},
    {ui::IDCANCEL, ui::ControlKind::PushButton, "Cancel", 175, 30, 50, 14, 0},
};
constexpr ui::DialogTemplate kTemplates[] = {
    {kDialog, "Details", 240, 50, 0, kItems, std::size(kItems)},
};
constexpr StringTableEntry kStrings[] = {{kCaption, "Open items only"}};

// A resizable client dialog whose own OK handling closes it.
class EditDialog : public CClientResizableDialog {
public:
    using CClientResizableDialog::CClientResizableDialog;
    // Handles only 1500 itself. Other ids, IDOK and IDCANCEL included, go to the base class, so
    // its treatment of Enter stays under test.
    bool OnCommand(int32_t id, int32_t code) override {
        if (id == kName + 1000) {
            CloseWithOK();
            return true;
        }
        return CClientResizableDialog::OnCommand(id, code);
    }
};

class CountingRadio : public CKorvaneRadioButton {
public:
    void OnCheckChanged() override { ++changes; }
    int changes = 0;
};

class ClientBasesTest : public ui::testing::GuiTest {
protected:
    // Runs once, before the suite's first test. The tables have static lifetime, so they stay
    // valid for every dialog created later.
    static void SetUpTestSuite() {
        ui::Resources::RegisterDialogs(kTemplates, std::size(kTemplates));
        RegisterStringTable(kStrings, std::size(kStrings));
    }
    // A failed ASSERT here keeps the test body from running, so tests can rely on an existing
    // frame window.
    void SetUp() override {
        GuiTest::SetUp();
        frame.SetOptions(&options);
        ASSERT_TRUE(frame.CreateMainFrame(CBrixString("Client")));
    }
    // Closes the frame while the harness is still up, hence before the base class's TearDown.
    void TearDown() override {
        frame.CloseWithoutSaving();
        GuiTest::TearDown();
    }

    // Declared before the frame, so it is destroyed after the frame that was given its address.
    COptions options;
    CApplicationMainFrame frame;
};

TEST_F(ClientBasesTest, EnterLeavesAResizableDialogOpenAndItsOwnOkCloses) {
    EditDialog dialog(&frame, kDialog);
    dialog.SetFrame(&frame);
    // Both flags start false, so a lambda that stops early at its ASSERT, which leaves only the
    // lambda, still fails the expectations below.
    bool open_after_enter = false;
    bool registered = false;
    // DoModal does not return until the dialog closes, so these steps are queued first and run
    // inside its event loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitForActive(&dialog));
        registered = frame.GetOpenDialogCount() == 1;
        dialog.GetDlgItem(kName)->SetFocus();
        Key(Qt::Key_Return);
        // Gives a close wrongly started by Return time to happen before the window is checked.
        ProcessEvents(50);
        open_after_enter = dialog.IsWindow() && dialog.IsWindowVisible();
        // Sends 1500 straight to the handler; CloseWithOK then ends DoModal with IDOK.
        dialog.OnCommand(kName + 1000, 0);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_TRUE(registered);
    EXPECT_TRUE(open_after_enter);
}

TEST_F(ClientBasesTest, LostConnectionClosesRegisteredDialogsOnly) {
    CClientNonResizableDialog fixed(kDialog, &frame);
    fixed.SetFrame(&frame);
    EditDialog resizable(&frame, kDialog);
    resizable.SetFrame(&frame);
    // Has the frame as parent but gets no SetFrame call, which is why three open windows give a
    // count of 2.
    CClientNonResizableDialog unregistered(kDialog, &frame);
    ASSERT_TRUE(fixed.CreateModeless(&frame));
    ASSERT_TRUE(resizable.CreateModeless(&frame));
    ASSERT_TRUE(unregistered.CreateModeless(&frame));
    EXPECT_EQ(frame.GetOpenDialogCount(), 2);

    ASSERT_TRUE(frame.BroadcastConnectionLost());
    // Waits for the windows to go, so the test does not require them to be closed when the
    // broadcast returns.
    EXPECT_TRUE(WaitUntil([&] { return !fixed.IsWindow() && !resizable.IsWindow(); }));
    EXPECT_EQ(fixed.GetResult(), ui::IDCANCEL);
    EXPECT_EQ(resizable.GetResult(), ui::IDCANCEL);
    // Lets further events run, so that a late close of the unregistered dialog would be noticed
    // too.
    ProcessEvents(50);
    EXPECT_TRUE(unregistered.IsWindow());
}

// Neither dialog is closed explicitly: leaving the inner scope destroys both while they are open,
// and that alone must bring the count from 2 to 0.
TEST_F(ClientBasesTest, DestroyedDialogsLeaveTheFramesList) {
    {
        CClientNonResizableDialog fixed(kDialog, &frame);
        fixed.SetFrame(&frame);
        EditDialog resizable(&frame, kDialog);
        resizable.SetFrame(&frame);
        ASSERT_TRUE(fixed.CreateModeless(&frame));
        ASSERT_TRUE(resizable.CreateModeless(&frame));
        EXPECT_EQ(frame.GetOpenDialogCount(), 2);
    }
    EXPECT_EQ(frame.GetOpenDialogCount(), 0);
}

TEST_F(ClientBasesTest, ResizableDialogShowsIcon9000AtEverySizeItHas) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("icons"));
    // Each size has its own colour, so a pixel tells which file was used: red for 9000_16.png,
    // blue for 9000_32.png. One picture scaled to both sizes would fail a check.
    for (const auto& [size, colour] : {std::pair{16, Qt::red}, {32, Qt::blue}}) {
        QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(folder.filePath(QString("icons/9000_%1.png").arg(size))));
    }
    ui::Resources::SetBitmapFolder(CBrixString(folder.path().toUtf8().constData()));

    EditDialog dialog(&frame, kDialog);
    dialog.SetFrame(&frame);
    EXPECT_FALSE(dialog.SetDialogIcon(CClientResizableDialog::kDialogIcon)) << "no window yet";
    ASSERT_TRUE(dialog.CreateModeless(&frame));
    EXPECT_FALSE(dialog.SetDialogIcon(4711)) << "no such icon";
    // Both explicit calls were refused, so this is the icon the dialog took while being created;
    // the failed request for 4711 must not have replaced it.
    const QIcon icon = dialog.GetIcon();
    EXPECT_EQ(PixelAt(IconPicture(icon, 16), 8, 8), ui::RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(IconPicture(icon, 32), 8, 8), ui::RGB(0, 0, 255));
    EXPECT_EQ(IconPicture(dialog.GetDialogIcon(), 16), IconPicture(icon, 16));
    dialog.DestroyWindow();
}

TEST_F(ClientBasesTest, RadioToggleNotifiesOnceAndTakesItsCaption) {
    QTemporaryDir folder;
    // Each strip is two pictures wide, 32x16 for the large and 24x12 for the small, so the image
    // widths expected below are half the strip's.
    for (auto [id, size] : {std::pair{CKorvaneRadioButton::kLargeBitmap, 16}, {CKorvaneRadioButton::kSmallBitmap, 12}}) {
        QImage strip(size * 2, size, QImage::Format_ARGB32);
        strip.fill(Qt::darkGreen);
        ASSERT_TRUE(strip.save(folder.filePath(QString::number(id) + ".png")));
    }
    ui::Resources::SetBitmapFolder(CBrixString(folder.path().toUtf8().constData()));

    ui::Window parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{20, 20, 320, 120}));
    CountingRadio radio;
    // Create refuses a null parent and leaves the object usable: the next call creates the same
    // radio button.
    EXPECT_FALSE(radio.Create(nullptr, 7, kCaption, true));
    ASSERT_TRUE(radio.Create(&parent, 7, kCaption, true));
    radio.MoveWindow(10, 10, 200, 20);
    EXPECT_TRUE(radio.GetText() == "Open items only");
    EXPECT_EQ(radio.GetPictures().GetImageSize().cx, 16);
    EXPECT_FALSE(radio.fill_background);

    Click(&radio, ui::Point{5, 5});
    EXPECT_EQ(radio.changes, 1);
    EXPECT_TRUE(radio.GetCheck());

    CountingRadio small;
    // The last argument picks the strip: true gave 16-pixel pictures above, false gives 12-pixel
    // ones.
    ASSERT_TRUE(small.Create(&parent, 8, kCaption, false));
    EXPECT_EQ(small.GetPictures().GetImageSize().cx, 12);
}

TEST_F(ClientBasesTest, HeaderPanelTakesItsArrowsFromTheClientsStrip) {
    QTemporaryDir folder;
    ui::Resources::SetBitmapFolder(CBrixString(folder.path().toUtf8().constData()));
    CClientViewHeaderPanel panel;
    EXPECT_FALSE(panel.LoadArrowImages());  // no strip yet
    QImage strip(4 * CClientViewHeaderPanel::kArrowImageWidth, 14, QImage::Format_ARGB32);
    strip.fill(Qt::gray);
    ASSERT_TRUE(strip.save(folder.filePath(QString::number(CClientViewHeaderPanel::kArrowBitmap) + ".png")));
    // The same panel succeeds once the file exists, so an earlier failure is not remembered.
    EXPECT_TRUE(panel.LoadArrowImages());
}

TEST_F(ClientBasesTest, ComboBoxHasAFlatOnePixelFrame) {
    ui::Window parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{20, 20, 320, 120}));
    CClientComboBox combo;
    ASSERT_TRUE(combo.CreateControl(&parent, 9, ui::CBS_DROPDOWNLIST | ui::WS_VISIBLE, ui::Rect{10, 10, 160, 34},
                                    CBrixString("")));
    ProcessEvents();
    const QImage image = Grab(&parent);
    KeepImage(image, "combo");
    const ui::Rect frame_rect = combo.GetWindowRect();
    ui::Rect in_parent = frame_rect;
    // The window rectangle is in screen coordinates while the image shows the parent, so it is
    // converted before pixels are read.
    parent.ScreenToClient(in_parent);
    EXPECT_EQ(PixelAt(image, in_parent.left, in_parent.top + 5), CClientComboBox::kBorderColour);
    // The right and bottom edges are exclusive: with a right edge of 160 the last column drawn is
    // 159.
    EXPECT_EQ(PixelAt(image, in_parent.right - 1, in_parent.top + 5), CClientComboBox::kBorderColour);
    // The corners too: no rounded three-dimensional frame shows.
    EXPECT_EQ(PixelAt(image, in_parent.left, in_parent.top), CClientComboBox::kBorderColour);
    EXPECT_EQ(PixelAt(image, in_parent.right - 1, in_parent.bottom - 1), CClientComboBox::kBorderColour);
}

}  // namespace client_bases_test
