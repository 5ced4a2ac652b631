#include <gtest/gtest.h>

#include "testing/display/display_journey.h"

namespace {

using platform::ScreenWindow;

constexpr char kFrameTitle[] = "Korvane Client";
constexpr char kLogInTitle[] = "Log In to Korvane Server";

class ClientOnDisplay : public DisplayJourney {
protected:
    // The window manager's close box: the rightmost button of the title bar.
    void ClickCloseBox(const std::string& title) {
        const ScreenWindow window = WaitForWindow(title);
        ASSERT_FALSE(window.title.empty());
        ClickAt(window.frame.Right() - 10, window.frame.y + (window.root.rect.y - window.frame.y) / 2);
    }
};

TEST_F(ClientOnDisplay, LogInDismissedAndFrameClosedEndsWithStatusZero) {
    ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY));
    Step("log-in dialog");
    ASSERT_FALSE(WaitForWindow(kLogInTitle).title.empty());
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone(kLogInTitle));
    Step("close box");
    ClickCloseBox(kFrameTitle);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
