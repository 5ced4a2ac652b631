/*
 * Takes one frame through log-in and log-out against a running server and checks the main display
 * on both sides. Logging in has to open the dashboard and mark its item in the task panel; logging
 * out through the ribbon has to close it and bring back the logged-out view. The dashboard is made
 * by a creator that the test registers, which must happen before the frame logs in.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/shell/main_display_panel.h"
#include "client/testing/client_frame_fixture.h"

namespace {

// Stands in for the dashboard, which comes with the charts.
class StandInPanel : public CMainDisplayPanel {};

class ClientMainDisplayTest : public ClientFrameTest {
protected:
    // Creators are registered on the class, not on one display, so they would outlive this test's
    // frame and reach the next test.
    void TearDown() override {
        ClientFrameTest::TearDown();
        CMainDisplay::RemovePanelCreators();
    }
    int32_t SelectedCommand() {
        const CTaskPanelItem* item = frame_->GetMainDisplay().GetMainTaskPanel().GetSelectedItem();
        return item != nullptr ? item->command : 0;
    }
};

TEST_F(ClientMainDisplayTest, AGoodLogInShowsTheDashboardMarkedAndLogOutClosesIt) {
    CMainDisplay::RegisterPanelCreator(kCommandDashboardSummary,
                                       [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                                           auto panel = std::make_unique<StandInPanel>();
                                           panel->SetMainFrame(frame);
                                           return panel;
                                       });
    ASSERT_TRUE(StartServer());
    CreateFrameLoggedIn();
    ASSERT_TRUE(frame_->IsLoggedIn());
    CMainDisplay& display = frame_->GetMainDisplay();
    // The panel may appear only after log-in has returned, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return display.GetCurrentPanel() != nullptr; }));
    EXPECT_TRUE(display.IsWindowVisible());
    EXPECT_EQ(display.GetCurrentCommand(), kCommandDashboardSummary);
    EXPECT_EQ(SelectedCommand(), kCommandDashboardSummary);
    // The real server knows no message for the new user.
    EXPECT_EQ(display.GetMainTaskPanel().GetItemImage(kCommandMessages), kImageNoUnreadMessages);

    frame_->UpdateCommands();
    EXPECT_TRUE(frame_->GetRibbonBar()->ExecuteCommand(kCommandLogOut));
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_EQ(display.GetCurrentPanel(), nullptr);
    EXPECT_FALSE(display.IsWindowVisible());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    // No UpdateCommands call follows the log-out, so both states must be right without one.
    EXPECT_TRUE(frame_->GetRibbonBar()->IsCommandEnabled(kCommandLogIn));
    EXPECT_FALSE(frame_->GetRibbonBar()->IsCommandEnabled(kCommandLogOut));
}

}  // namespace
