/*
 * Exercises the base classes of the administrator's windows in a real frame: a task panel made by
 * the display after log-in, a resizable dialog, a view header panel and label-and-value drawing.
 * The panel test needs the server and a log-in, while the dialog and drawing tests only need a
 * frame. Drawing and icons are judged by comparing pixels.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "admin/resources/admin_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "admin/shell/ui/admin_task_panel_control_base.h"
#include "admin/shell/ui/admin_native_display_control.h"
#include "admin/shell/ui/admin_view_header_panel.h"
#include "admin/shell/ui/label_value_drawing.h"
#include "platform/ui/resources.h"

namespace {

// A panel that notes when it saves its settings.
class NotingPanel : public CAdminTaskPanelControlBase {
public:
    explicit NotingPanel(int* saves) : saves_(saves) {}
    void SaveSettings() override { ++*saves_; }

private:
    // Points at the test's own counter, because the count is read after the log-out, when the
    // display no longer holds the panel.
    int* saves_;
};

class AdminBasesTest : public AdminFrameTest {};

TEST_F(AdminBasesTest, APanelOfTheDisplayReachesTheFramesOptionsAndConnection) {
    ASSERT_TRUE(StartServer());
    int saves = 0;
    NotingPanel* made = nullptr;
    // The creator captures the test's locals by reference, so they must live until the panel has
    // been made.
    CMainDisplay::RegisterPanelCreator(ID_MANAGE_WORKFLOW, [&](CMainFrame* frame) {
        auto panel = std::make_unique<NotingPanel>(&saves);
        panel->SetMainFrame(frame);
        // Ownership leaves with the return, so the test keeps a plain pointer and uses it only
        // until the log-out.
        made = panel.get();
        return panel;
    });
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(WaitUntil([&] { return made != nullptr; }));
    EXPECT_TRUE(made->IsWindow());
    EXPECT_EQ(made->GetOptions(), frame_->GetAdministratorOptions());
    EXPECT_EQ(made->GetAdminInterface(), &frame_->GetAdminInterface());
    EXPECT_EQ(made->GetWindowRect().Width(),
              frame_->GetMainDisplay().GetPanelAreaRect().Width());
    EXPECT_FALSE(made->Relayout()) << "same size: nothing to do";

    // Logging out closes the panel, which keeps its settings first.
    frame_->LogOut();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentPanel(), nullptr);
}

TEST_F(AdminBasesTest, AResizableDialogIsOnTheOpenListWhileOpenAndShowsTheProgramsIcon) {
    CreateFrame(false);
    CAdminResizableDialog dialog(IDD_SETUP_NETWORK, frame_.get());
    // No real count is negative, so -1 would show that the timer's checks never ran.
    int32_t open_while_shown = -1;
    QImage shown;
    // DoModal blocks until the dialog ends, so the checks are queued first and run inside its
    // event loop. EndDialog at their end is what lets DoModal return.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitForActive(&dialog));
        open_while_shown = frame_->GetOpenDialogCount();
        shown = IconPicture(dialog.GetIcon(), 32);
        dialog.EndDialog(ui::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(open_while_shown, 1);
    EXPECT_EQ(frame_->GetOpenDialogCount(), 0);
    // Icon 5000, the frame's too.
    const QImage program = IconPicture(ui::Resources::LoadIcon(IDR_MAINFRAME), 32);
    // Two empty pictures would compare equal, so make sure the icon really loaded.
    ASSERT_EQ(program.width(), 32);
    EXPECT_EQ(shown, program);
    EXPECT_EQ(IconPicture(frame_->GetIcon(), 32), program);
}

TEST_F(AdminBasesTest, TheViewHeaderPanelTakesItsArrowsFromBitmap1063) {
    CAdminViewHeaderPanel panel;
    EXPECT_TRUE(panel.LoadArrowImages());
}

TEST_F(AdminBasesTest, LabelAndValueRowsDrawIntoTheControlsBuffer) {
    CreateFrame(false);
    ui::Window parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 440, 240}));
    CAdminNativeDisplayControl control;
    control.SetMainFrame(frame_.get());
    EXPECT_EQ(control.GetAdminInterface(), &frame_->GetAdminInterface());
    ASSERT_TRUE(control.CreateDefault(&parent));
    control.MoveWindow(0, 0, 400, 200);
    ASSERT_TRUE(control.GetOffScreenDC()->Create());
    ui::MemoryDC* dc = control.GetOffScreenDC()->GetDC();
    // The background must be pure white, because the scan below takes any other colour for ink.
    dc->FillSolidRect(ui::Rect{0, 0, 400, 200}, ui::RGB(255, 255, 255));

    // Id 0 names no string, so the call reports failure.
    EXPECT_FALSE(DrawResourceString(control, 0, 5, 10, 10, 200, ui::RGB(0, 0, 0)));
    // The label starts at x 10 and the value at x 200, both from y 10.
    ASSERT_TRUE(DrawResourceString(control, IDS_OR, 1234567, 10, 10, 200, ui::RGB(0, 0, 0)));
    const QImage image = dc->Image().copy();
    KeepImage(image, "rows");
    // Looks for ink in rows 10 to 24, from left up to but not including right.
    auto inked = [&](int left, int right) {
        for (int y = 10; y < 25; ++y) {
            for (int x = left; x < right; ++x) {
                if (PixelAt(image, x, y) != ui::RGB(255, 255, 255)) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(10, 30)) << "the label";
    EXPECT_TRUE(inked(200, 270)) << "the value";
    // The value may use columns 200 to 269; from 270 to the image's right edge all must still be
    // white.
    EXPECT_FALSE(inked(270, image.width())) << "the value stays in its 70 pixels";
}

}  // namespace
