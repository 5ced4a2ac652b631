// The administrator's pickers open on a real display wide enough for their
// columns: no sideways scroll bar hides the last one.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr int32_t kLogInUser = 2117;
constexpr int32_t kLogInPassword = 2115;
// A column view's sideways scroll bar: shown only when its columns are cut.
constexpr int32_t kListHorizontalBar = 8890;

class AdministratorPickers : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the server is started.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // Long text for the group Writers, so that a picker row has something wide to show when
        // the test looks for the scroll bar.
        const std::string wide = "Every word of this text takes its room in the list";
        group_ = server_.AddGroup("Developers", {});
        ASSERT_GE(group_, 0);
        ASSERT_GE(server_.AddUser("ann", "Ann-Pass-1", group_), 0);
        int64_t id = -1;
        ASSERT_EQ(server_.Admin().AddGroup(CBrixString("Writers"), CBrixString(wide.c_str()), &id), 0);
        // The program logs on as the same administrator.
        server_.Admin().Disconnect();
    }

    // Opens the group when its task does not show, then clicks the task
    // once it has slid into place.
    void OpenTask(const std::string& group, const std::string& task) {
        // Matches a shown node by its whole text. The inner lambda copies text, since it is used
        // after this call has returned and the reference may be gone.
        const auto exactly = [](const std::string& text) {
            return [text](const platform::ScreenNode& node) { return node.qt == "shown" && node.text == text; };
        };
        const platform::ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        ASSERT_NE(frame, nullptr);
        if (frame->root.Find(exactly(task)) == nullptr) {
            ASSERT_TRUE(ClickOn(kFrame, "the group " + group, exactly(group)));
        }
        // Its qt is empty until the task is first seen, which makes the first sighting record a
        // position and start the clock.
        platform::ScreenNode shown;
        auto moved = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil("the task " + task + " in place", [&](const platform::ScreenState& now) {
            const ScreenWindow* window = now.Window(kFrame);
            const platform::ScreenNode* node = window != nullptr ? window->root.Find(exactly(task)) : nullptr;
            if (node == nullptr) return false;
            // Each change of y restarts the wait: a task seen at y 300, then 340, then staying at
            // 340 is timed from the first sight of 340. The click thus lands where the task came
            // to rest, not where it passed.
            if (shown.qt.empty() || node->rect.y != shown.rect.y) {
                shown = *node;
                moved = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - moved > std::chrono::milliseconds(500);
        }));
        Click(shown);
    }

    ServerSessionFixture server_;
    int64_t group_ = -1;
};

TEST_F(AdministratorPickers, SelectGroupOpensWithItsLastColumnWhole) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                       {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));

    Step("log in");
    ASSERT_TRUE(FillAndPress(
        kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}}, "Log In"));

    Step("Select Group");
    OpenTask("Manage Users and Security", "Manage Users");
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Users"));
    ASSERT_TRUE(ClickOn(kFrame, "the user ann", Shown("ann")));
    ASSERT_TRUE(ClickButton(kFrame, "Select Group"));
    ASSERT_FALSE(WaitForFramed("Select Group").title.empty());
    // The rows must be there before the picker is examined: a list still empty could lack the
    // scroll bar whatever its column widths.
    ASSERT_FALSE(WaitForNode("Select Group", "the group Writers", Shown("Writers")).qt.empty());
    const ScreenWindow picker = WaitForWindow("Select Group");
    SavePicture("select_group");
    // An expectation, not an assertion, so that a cut column still lets the dialog be cancelled
    // and the program exit in order.
    EXPECT_EQ(picker.root.Find(ControlId(kListHorizontalBar)), nullptr) << "Select Group opens with its columns cut";
    ASSERT_TRUE(ClickButton("Select Group", "Cancel"));
    ASSERT_TRUE(WaitForWindowGone("Select Group"));

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
