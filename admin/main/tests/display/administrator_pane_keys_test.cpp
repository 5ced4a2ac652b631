// Where the keyboard starts in KorvaneAdministrator's main window after
// log-in, and where F6, Shift+F6 and Tab take it there, on a real display:
// the first panel's list has it; F6 moves it one pane or tool bar a press
// round every pane once and back, Shift+F6 the other way; Tab from the
// panel's last control reaches the panel's command bar, marked; F6 reaches
// the quick-access bar, whose buttons the arrows and Enter run.

#include <gtest/gtest.h>

#include <string>

#include "admin/main/tests/display/administrator_display.h"
#include "admin/resources/admin_resource_ids.h"
#include "testing/display/pane_keys_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using administrator_display::kFrame;
using administrator_display::kLogIn;
using platform::ScreenNode;
using platform::ScreenState;

constexpr char kWorkflowPanel[] = "CManageWorkflowPanel";

class AdministratorPaneKeys : public PaneKeysJourney {
protected:
    void SetUp() override {
        PaneKeysJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        server_.Admin().Disconnect();
    }

    ServerSessionFixture server_;
};

TEST_F(AdministratorPaneKeys, AfterLogInTheListHasTheKeyboardAndF6GoesRoundEachPaneOnce) {
    ASSERT_TRUE(
        Launch(KORVANE_ADMINISTRATOR_BINARY,
               {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));

    Step("log in");
    ASSERT_TRUE(FillAndPress(kLogIn,
                             {{IDC_LOGIN_USER, "admin"},
                              {IDC_LOGIN_PASSWORD, ServerSessionFixture::kAdministratorPassword}},
                             "Log In"));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
    // The first panel's list, not the task panel beside it.
    ASSERT_FALSE(
        WaitForNode(kFrame, "the workflows list with the keyboard", [](const ScreenNode& node) {
            return WindowClass("CCatalogueDisplay")(node) && node.focus;
        }).qt.empty());
    ASSERT_TRUE(WaitForInputTaken());
    EXPECT_EQ(KeyboardPane(Screen(), kFrame), kWorkflowPanel);

    Step("F6 round the panes");
    ExpectPaneRound(kFrame);
    ASSERT_EQ(KeyboardPane(Screen(), kFrame), kWorkflowPanel);

    Step("Tab on to the panel's command bar");
    ASSERT_FALSE(TabToCommandButton(kFrame, kWorkflowPanel, 20).empty());
    ExpectFocusMark(kFrame);

    Step("F6 to the quick-access bar, Right, Enter");
    ASSERT_TRUE(F6To(kFrame, "ui::Ribbon"));
    // Log In is grey while logged in.
    EXPECT_TRUE(Caption("Log Out")(FocusedCommandButton(Screen(), kFrame)));
    ExpectFocusMark(kFrame);
    EXPECT_TRUE(Caption("Manage Local Server")(FocusedCommandButton(Screen(), kFrame)));
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Manage Local Server").title.empty());
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitForWindowGone("Manage Local Server"));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
