/*
 * Checks how the client's frame copes with a server that reports its database unavailable or holds
 * a reply back. A scripted server plays both parts. The held request blocks the test's own thread,
 * so a timer running inside that wait watches the dialog, notes what it shows and presses Cancel;
 * the checks on those notes follow once the request has returned.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <string>

#include "desktop/ui/wait_for_server_response_dialog.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/global_options.h"
#include "platform/ui/services.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// The frame logged in to a scripted server as "ada".
class ClientWaitTest : public ClientFrameTest {
protected:
    // The server has to be listening before LogIn creates the frame that connects to it.
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
    }
    void LogIn(uint8_t database_available) { CreateFrameOnScripted(scripted_, database_available); }

    ScriptedServer scripted_;
};

TEST_F(ClientWaitTest, AnUnavailableDatabaseLogsOutAgain) {
    LogIn(0);
    EXPECT_FALSE(frame_->IsLoggedIn());
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The last Korvane database backup or integrity analysis process failed.\n\nThe "
              "database is not available at this time.\n\nContact your network administrator to "
              "have them resolve the issue.");
    EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
}

TEST_F(ClientWaitTest, AHeldReplyShowsTheWaitDialogWithoutLimitUntilCancel) {
    LogIn(1);
    ASSERT_TRUE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->messages.empty());
    // The wait asks from the tenth of a second on; the dialog comes at 0.3 s,
    // and its time runs as if ten minutes had passed long ago.
    frame_->GetConnection().GetContextManager()->SetReplyWaitTimes(20, 100);
    frame_->GetWaitRule().SetDialogAfterMs(300);
    frame_->GetWaitRule().SetElapsedScale(100000);

    scripted_.SetReply(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, {0, {}});
    bool clicked = false;
    int full_polls = 0;
    int32_t template_seen = 0;
    ui::Window* owner = nullptr;
    bool busy = false;
    QTimer watcher;
    watcher.setInterval(10);
    // The timer belongs to the blocked thread, so it ticks only because the wait inside
    // GetGlobalOptions keeps processing events.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CWaitForServerResponseExecutor* executor = frame_->GetWaitRule().GetExecutor();
        // Ticks before the dialog is visible do not count, and once Cancel is clicked the handler
        // does nothing more.
        if (clicked || executor == nullptr || executor->GetDialog() == nullptr ||
            !executor->GetDialog()->IsWindowVisible()) {
            return;
        }
        CWaitForServerResponseDialog* dialog = executor->GetDialog();
        template_seen = dialog->GetTemplateId();
        owner = dialog->GetOwner();
        // A busy bar, and the wait goes on past ten minutes.
        busy = dialog->GetProgressBar().IsMarquee();
        // Cancel comes on the tenth tick that finds the dialog, about 100 ms at 10 ms a tick, so
        // the dialog must stay up although its scaled time is long past ten minutes.
        if (++full_polls >= 10) {
            clicked = true;
            dialog->GetCancelButton().Click();
        }
    });
    watcher.start();
    CGlobalOptions options;
    EXPECT_FALSE(frame_->GetConnection().GetGlobalOptions(&options));
    EXPECT_TRUE(clicked) << "the wait ended before Cancel";
    EXPECT_EQ(template_seen, 23058);
    EXPECT_TRUE(busy);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetTopLevel(), frame_.get());
    EXPECT_EQ(frame_->GetWaitRule().GetExecutor(), nullptr);

    // A prompt reply shows none.
    bool seen = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        seen = seen || frame_->GetWaitRule().GetExecutor() != nullptr;
    });
    EXPECT_TRUE(frame_->GetConnection().GetDatabaseAvailability());
    // The handler refers to seen, which is destroyed before watcher, so the ticks end here.
    watcher.stop();
    EXPECT_FALSE(seen);
    EXPECT_TRUE(frame_->IsLoggedIn());
}

}  // namespace
