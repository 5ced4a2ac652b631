/*
 * Checks how a logged-in frame handles a server whose database is unavailable and one that
 * withholds a reply. A scripted server plays the other side: SetUp prepares the log-in and
 * administrator list replies, and LogIn adds the database's availability before the frame
 * connects. The tests then look at the recorded messages or watch for the wait dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/testing/admin_frame_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "foundation/options/global_options.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// The frame logged in to a scripted server as "admin".
class AdminWaitTest : public AdminFrameTest {
protected:
    void SetUp() override {
        AdminFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        scripted_.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                           {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT,
                            ScriptedBody().U8(1).Zero(1).I32(0)});
        ScriptedBody account;
        account.U8(1).U8(1).I64(1);
        account.Texts({"admin", ""}).Zero(16);
        // The list is a count of one followed by that one account.
        ScriptedBody list;
        list.I32(1).Bytes(account);
        scripted_.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS,
                           {COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT, list});
    }
    void LogIn(uint8_t database_available) {
        // Set before the frame logs in, since the warning is already expected when LogIn returns.
        scripted_.SetReply(COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY,
                           {359, ScriptedBody().U8(database_available)});
        CreateFrameFor("127.0.0.1:" + std::to_string(scripted_.GetPort()));
        LogInThroughDialog("admin", "secret");
        ASSERT_TRUE(frame_->IsLoggedIn());
    }

    ScriptedServer scripted_;
};

TEST_F(AdminWaitTest, AnUnavailableDatabaseIsReportedAfterLogIn) {
    LogIn(0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning and leaves the rest of the message open.
    EXPECT_EQ(frame_->messages[0].text.rfind("The last Korvane database backup or integrity "
                                             "analysis process failed.",
                                             0),
              0u);
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
}

TEST_F(AdminWaitTest, AHeldReplyShowsTheWaitDialogAndCancelEndsTheWait) {
    LogIn(1);
    EXPECT_TRUE(frame_->messages.empty());
    CAdministratorInterface& server = frame_->GetAdminInterface();
    // The wait asks from the tenth of a second on; the dialog comes at 0.3 s.
    server.GetTransactionContextManager()->SetReplyWaitTimes(20, 100);
    frame_->GetWaitRule().SetDialogAfterMs(300);

    // Held: nothing answers request 59 until the user gives up.
    scripted_.SetReply(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, {0, {}});
    int32_t template_seen = 0;
    // The watch must be in place first, as the request below blocks until the dialog is cancelled.
    auto watch = CancelWaitDialogWhenShown(&template_seen);
    CGlobalOptions options;
    EXPECT_FALSE(server.GetGlobalOptions(options));
    EXPECT_EQ(template_seen, 3043) << "the administrator's wait dialog";
    EXPECT_EQ(frame_->GetWaitRule().GetExecutor(), nullptr);

    // A prompt reply shows none.
    template_seen = 0;
    // The watch is still active here, so a dialog during this request would change template_seen.
    EXPECT_TRUE(server.IsDatabaseAvailable());
    watch.reset();
    EXPECT_EQ(template_seen, 0);
    EXPECT_EQ(frame_->GetWaitRule().GetExecutor(), nullptr);
}

}  // namespace
