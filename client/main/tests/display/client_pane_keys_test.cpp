// Where the keyboard starts in KorvaneClient's main window after log-in,
// and where F6, Shift+F6 and Tab take it there, on a real display: the
// items panel's first field has it; Tab reaches a chosen field's equal /
// not equal toggle, marked, and Space flips it; F6 moves it one pane or tool bar a
// press round every pane once and back, Shift+F6 the other way; Tab from
// the panel's fields reaches the panel's command bar, marked; F6 reaches
// the quick-access bar, where Enter runs its button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/main/tests/display/client_display.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "testing/display/pane_keys_journey.h"
#include "testing/seeded_server.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;

using client_display::kFrame;
using client_display::kItemsTask;
using client_display::kLogIn;
constexpr char kItemsPanel[] = "CManageItemsPanel";

class ClientPaneKeys : public PaneKeysJourney {
protected:
    void SetUp() override {
        PaneKeysJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
    }

    void LogIn() {
        ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)));
        ASSERT_TRUE(FillAndPress(kLogIn, client_display::LogInFields(server_.a), "Log In"));
    }

    SeededServer server_;
};

TEST_F(ClientPaneKeys, AfterLogInTheItemsHaveTheKeyboardAndF6GoesRoundEachPaneOnce) {
    LogIn();
    ASSERT_FALSE(HasFatalFailure());
    // A summary with nothing to show gives way to the items, which take
    // the keyboard to their first field, not the task panel beside them.
    ASSERT_TRUE(WaitForTaskChosen(kFrame, kItemsTask));
    ASSERT_FALSE(
        WaitForNode(kFrame, "the items' first field with the keyboard", [](const ScreenNode& node) {
            return node.qt == "QComboBox" && node.focus &&
                   std::find(node.items.begin(), node.items.end(), "Defect") != node.items.end();
        }).qt.empty());
    ASSERT_TRUE(WaitForInputTaken());
    EXPECT_EQ(KeyboardPane(Screen(), kFrame), kItemsPanel);

    Step("Tab to the chosen item type's toggle, Space negates it");
    // Down chooses the first item type, which shows its toggle.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Tab"));
    const auto toggle_showing = [](const std::string& sign) {
        return [sign](const ScreenNode& node) {
            return node.cls == "CNegateFilterControl" && node.focus &&
                   std::any_of(node.parts.begin(), node.parts.end(), [&](const ScreenNode& part) {
                       return part.text == sign && part.checked.value_or(false) == (sign == "-");
                   });
        };
    };
    ASSERT_FALSE(
        WaitForNode(kFrame, "the item type's toggle with the keyboard", toggle_showing("+"))
            .qt.empty());
    SavePicture("toggle-with-keyboard");
    ASSERT_TRUE(Key("space"));
    ASSERT_FALSE(WaitForNode(kFrame, "the item type negated", toggle_showing("-")).qt.empty());
    ASSERT_TRUE(Key("shift+Tab"));
    const NodeMatch item_type_focused = [](const ScreenNode& node) {
        return node.qt == "QComboBox" && node.focus;
    };
    ASSERT_FALSE(WaitForNode(kFrame, "the item type back", item_type_focused).qt.empty());

    Step("F6 round the panes");
    ExpectPaneRound(kFrame);
    ASSERT_EQ(KeyboardPane(Screen(), kFrame), kItemsPanel);

    Step("Tab on from the fields to the panel's command bar");
    ASSERT_FALSE(TabToCommandButton(kFrame, kItemsPanel, 40).empty());
    ExpectFocusMark(kFrame);

    Step("F6 to the quick-access bar, Enter");
    ASSERT_TRUE(F6To(kFrame, "ui::Ribbon"));
    // Log In is grey while logged in.
    ASSERT_TRUE(Caption("Log Out")(FocusedCommandButton(Screen(), kFrame)));
    SavePicture("quick-access");
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitUntil("the task panel gone with the log-out", [](const ScreenState& state) {
        const platform::ScreenWindow* frame = state.Window(kFrame);
        return frame != nullptr && frame->root.Find(WindowClass("CMainTaskPanel")) == nullptr;
    }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
