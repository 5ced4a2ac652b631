#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/tests/e2e/admin_frame_fixture.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "admin/shell/ui/admin_task_panel_control_base.h"
#include "admin/shell/ui/admin_view_header_panel.h"

namespace {

// A panel that notes when it saves its settings.
class NotingPanel : public CAdminTaskPanelControlBase {
public:
    explicit NotingPanel(int* saves) : saves_(saves) {}
    void SaveSettings() override { ++*saves_; }

private:
    int* saves_;
};

class AdminBasesTest : public AdminFrameTest {};

TEST_F(AdminBasesTest, APanelOfTheDisplayReachesTheFramesOptionsAndConnection) {
    ASSERT_TRUE(StartServer());
    int saves = 0;
    NotingPanel* made = nullptr;
    CMainDisplay::RegisterPanelCreator(ID_MANAGE_WORKFLOW, [&](CMainFrame* frame) {
        auto panel = std::make_unique<NotingPanel>(&saves);
        panel->SetMainFrame(frame);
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

TEST_F(AdminBasesTest, AResizableDialogIsOnTheOpenListWhileOpen) {
    CreateFrame(false);
    CAdminResizableDialog dialog(IDD_SETUP_NETWORK, frame_.get());
    int32_t open_while_shown = -1;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitForActive(&dialog));
        open_while_shown = frame_->GetOpenDialogCount();
        dialog.EndDialog(ui::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(open_while_shown, 1);
    EXPECT_EQ(frame_->GetOpenDialogCount(), 0);
}

TEST_F(AdminBasesTest, TheViewHeaderPanelTakesItsArrowsFromBitmap1063) {
    CAdminViewHeaderPanel panel;
    EXPECT_TRUE(panel.LoadArrowImages());
}

}  // namespace
