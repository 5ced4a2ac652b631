/*
 * Checks the page shown while nobody is logged in: its advice for each state of the local service,
 * the image beside each line, and how the block is drawn. LinesWith swaps in a fake service
 * control, rebuilds the page and returns its lines, so one frame can pass through several states.
 * The installation folder and the configured server address steer the text as well, and a value
 * set for one step stays in force for the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/testing/admin_frame_fixture.h"

namespace {

class AdminNotLoggedInTest : public AdminFrameTest {
protected:
    CMainDisplayNotLoggedInDisplay& Page() { return frame_->GetNotLoggedInDisplay(); }

    // The page's lines after it was rebuilt for a local service state.
    std::vector<std::string> LinesWith(bool installed, bool running) {
        // The new state has to be in place before RebuildText, which makes the lines from it. The
        // interface takes ownership of the fake.
        frame_->GetAdminInterface().SetServiceControl(
            std::make_unique<FakeServiceControl>(installed, running));
        Page().RebuildText();
        std::vector<std::string> lines;
        for (CBrixString line : Page().GetLines()) {
            lines.push_back(line.GetAnsi());
        }
        return lines;
    }
};

TEST_F(AdminNotLoggedInTest, SaysWhatToDoForTheLocalServersState) {
    CreateFrame(false);
    frame_->GetAdminInterface().SetInstallationFolder(KORVANE_SERVER_DIR);
    EXPECT_EQ(LinesWith(true, true),
              (std::vector<std::string>{"You are not logged in to the Korvane Server.",
                                        "Select Log In to log into the Korvane Server."}));
    // Lines that name no command, such as this heading, have -1 in place of an image.
    EXPECT_EQ(Page().GetLineImage(0), -1);
    EXPECT_EQ(Page().GetLineImage(1), 0);

    EXPECT_EQ(LinesWith(true, false),
              (std::vector<std::string>{"You are not logged in to the Korvane Server.",
                                        "Select Start Local Korvane Server then log into the "
                                        "server."}));
    EXPECT_EQ(Page().GetLineImage(1), 5);

    EXPECT_EQ(LinesWith(false, false),
              (std::vector<std::string>{
                  "You are not logged in to the Korvane Server.",
                  "Select Place Local Korvane Server Into Service", "or",
                  "Select Setup Network to specify the address of the Korvane Server",
                  "on another computer and then", "Select Log In to log into the server."}));
    const int32_t images[] = {-1, 12, -1, 16, -1, 0};
    for (int32_t line = 0; line < 6; ++line) {
        EXPECT_EQ(Page().GetLineImage(line), images[line]) << line;
    }

    // Without a server program Place Into Service cannot be done, and the
    // page says so.
    frame_->GetAdminInterface().SetInstallationFolder(CBrixString("/nonexistent/"));
    EXPECT_EQ(LinesWith(false, false),
              (std::vector<std::string>{
                  "You are not logged in to the Korvane Server.",
                  "There is no Korvane Server program on this computer to place into service.",
                  "Select Setup Network to specify the address of the Korvane Server",
                  "on another computer and then", "Select Log In to log into the server."}));
    // The line offers nothing to select, so image 12 gives way to -1. The "or" is gone too,
    // leaving five lines where there were six.
    EXPECT_EQ(Page().GetLineImage(1), -1);

    // Another computer configured: log in is the way.
    frame_->GetAdministratorOptions()->SetServerAddress("127.0.0.2:8306");
    // The service state is the same as in the step before; only the address changed, and five
    // lines shrink to two.
    EXPECT_EQ(LinesWith(false, false).size(), 2u);
}

TEST_F(AdminNotLoggedInTest, DrawsTheBlockCentredInItsFrame) {
    CreateFrame(false);
    // The returned lines are dropped; the call serves to give the page a known text to draw.
    LinesWith(false, false);
    Page().Invalidate();
    // Invalidate only asks for a repaint; it has to be processed before the page is grabbed.
    ProcessEvents();
    const QImage image = Grab(&Page());
    KeepImage(image, "not_logged_in");

    const ui::Rect frame = Page().GetFrameRect();
    ASSERT_FALSE(frame.IsEmpty());
    const ui::Rect client = Page().GetClientRect();
    // Integer division drops halves, so centres may differ by one pixel: edges 10 and 31 give 20
    // and not 20.5.
    EXPECT_LE(std::abs((frame.left + frame.right) / 2 - client.Width() / 2), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - client.Height() / 2), 1);

    const int y = (frame.top + frame.bottom) / 2;
    // The samples go outwards from the fill along the middle row: the edge, two differently
    // coloured pixels outside it, and at left - 4 the window background again.
    EXPECT_EQ(PixelAt(image, frame.left + 2, y), ui::RGB(244, 245, 247));
    EXPECT_EQ(PixelAt(image, frame.left, y), ui::RGB(211, 214, 218));
    EXPECT_EQ(PixelAt(image, frame.left - 1, y), ui::RGB(169, 177, 184));
    EXPECT_EQ(PixelAt(image, frame.left - 2, y), ui::RGB(214, 220, 231));
    // The right edge is exclusive, so the frame's last column is right - 1, and it matches the
    // colour at left.
    EXPECT_EQ(PixelAt(image, frame.right - 1, y), ui::RGB(211, 214, 218));
    EXPECT_EQ(PixelAt(image, frame.left - 4, y), ui::GetSysColor(ui::COLOR_WINDOW));
}

}  // namespace
