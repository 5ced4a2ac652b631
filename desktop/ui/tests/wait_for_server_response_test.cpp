/*
 * Covers the dialog that appears while a request waits for the server, from its parts up to a real
 * socket. CServerWaitRule is asked after each slice of a wait: it creates the executor once the
 * wait has lasted long enough, the executor holds the dialog and passes it the elapsed time, and a
 * false answer ends the wait. Cancel only sets a mark that the next question picks up; the dialog
 * itself goes when the wait is stopped. The last test runs this whole path against a server that
 * holds back its reply.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <future>
#include <string>
#include <vector>

#include "desktop/ui/server_wait_rule.h"
#include "desktop/ui/toolkit_resources.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "desktop/ui/wait_for_server_response_executor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/dialog_layout_check.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/scripted_server.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace ui {
namespace {

// An owner window that counts its paints during a reply wait, which proves that windows are still
// served while the caller is blocked.
class Witness : public Window {
public:
    void OnPaint(DC& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(255, 255, 255));
        if (ReplyWaitLoop::Instance().IsWaiting()) ++paints_while_waiting;
    }
    int paints_while_waiting = 0;
};

// A dialog whose request waits.
constexpr int32_t kWaitingTemplate = 31901;
constexpr DialogItem kWaitingItems[] = {{IDOK, ControlKind::DefPushButton, "OK", 10, 10, 50, 14, WS_TABSTOP}};
constexpr DialogTemplate kWaitingTemplates[] = {{kWaitingTemplate, "Manage Remote Server", 200, 80, 0, kWaitingItems, 1}};

class WaitDialogTest : public testing::GuiTest {
protected:
    static void SetUpTestSuite() {
        RegisterToolkitResources();
        Resources::RegisterDialogs(kWaitingTemplates, 1);
    }
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(owner_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
        // The dialogs open over this window, so a test starts only when it is really active.
        ASSERT_TRUE(WaitForActive(&owner_));
    }
    Witness owner_;
};

// What the window shows: the parts it draws itself, else its caption.
CBrixString ShownText(const Window& window) {
    const std::vector<ShownPart> parts = window.GetShownParts();
    if (parts.empty()) return window.GetWindowText();
    CBrixString text;
    for (const ShownPart& part : parts) text.Append(part.text);
    return text;
}

// The user reads the text as far as "Cancel": all of it shows, within the
// dialog, in its font.
TEST_F(WaitDialogTest, TheWholeTextShows) {
    CWaitForServerResponseExecutor executor(&owner_);
    CWaitForServerResponseDialog* dialog = executor.GetDialog();
    ASSERT_NE(dialog, nullptr);
    const Window* text = dialog->GetDlgItem(kWaitDialogText);
    ASSERT_NE(text, nullptr);
    KeepImage(Grab(dialog), "wait_dialog");
    CBrixString message = Resources::String(kWaitDialogMessage);
    CBrixString shown = ShownText(*text);
    // The whole text, its line break included.
    EXPECT_EQ(std::string(shown.GetAnsi()), message.GetAnsi());
    // An empty list means that the check found no caption that fails to fit.
    EXPECT_EQ(testing::CheckCaptionsFit(*dialog), std::vector<std::string>{});
    EXPECT_TRUE(executor.Stop());
}

TEST_F(WaitDialogTest, BarFollowsTheElapsedTimeAndTenMinutesCancel) {
    CWaitForServerResponseExecutor executor(&owner_);
    CWaitForServerResponseDialog* dialog = executor.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(executor.IsDialogReady());
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowText(), CBrixString("Wait for Server Response"));

    // Percent is elapsed time over 600000 ms, rounded down: 65999 gives 10 and 599999 gives 99.
    // The update count rises only when the bar moves, and the bar never goes back: 299000 would be
    // 49 but stays at 50. At 600000 the wait counts as cancelled.
    const struct {
        int32_t elapsed;
        int32_t percent;
        int32_t updates;
        bool cancelled;
    } steps[] = {
        {60000, 10, 1, false},   {60000, 10, 1, false},  {65999, 10, 1, false},
        {300000, 50, 2, false},  {299000, 50, 2, false}, {599999, 99, 3, false},
        {600000, 100, 4, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.elapsed);
        // Update returns true even in the step that cancels, so callers must ask IsCancelled as
        // well.
        EXPECT_TRUE(executor.Update(step.elapsed));
        EXPECT_EQ(dialog->GetProgressBar().GetPos(), step.percent);
        EXPECT_EQ(dialog->GetProgressUpdates(), step.updates);
        EXPECT_EQ(executor.IsCancelled(), step.cancelled);
    }
    EXPECT_TRUE(executor.Stop());
    EXPECT_EQ(executor.GetDialog(), nullptr);
    // The first Stop took the dialog away; a second one has nothing to stop and says so.
    EXPECT_FALSE(executor.Stop());
}

TEST_F(WaitDialogTest, AWaitWithoutLimitShowsABusyBarThatKeepsMovingAndNeverGivesUp) {
    CServerWaitRule rule([this]() -> Window* { return &owner_; });
    rule.SetWithoutLimit(true);
    // With a delay of zero the first question already opens the dialog.
    rule.SetDialogAfterMs(0);
    ASSERT_TRUE(rule.OnWaitingForServer(true, 1000));
    CWaitForServerResponseDialog* dialog = rule.GetExecutor()->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetProgressBar().IsMarquee());
    // This is six times the ten minutes after which a limited wait gives up.
    EXPECT_TRUE(rule.OnWaitingForServer(true, 3600000)) << "an hour on, still waiting";
    EXPECT_FALSE(dialog->IsCancelled());
    // The bar moves by itself between the slices of the wait.
    const QImage first = Grab(&dialog->GetProgressBar());
    KeepImage(first, "busy_bar");
    EXPECT_TRUE(WaitUntil([&] { return Grab(&dialog->GetProgressBar()) != first; }));
    // Only the user ends it.
    Click(&dialog->GetCancelButton(), Point{5, 5});
    // The click alone ended nothing. The rule notices the mark at this next question, answers
    // false and drops the executor.
    EXPECT_FALSE(rule.OnWaitingForServer(true, 3601000));
    EXPECT_EQ(rule.GetExecutor(), nullptr);
}

TEST_F(WaitDialogTest, CancelAndEscOnlyMarkTheWaitUntilStop) {
    CWaitForServerResponseExecutor executor(&owner_);
    CWaitForServerResponseDialog* dialog = executor.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(executor.IsCancelled());
    Click(&dialog->GetCancelButton(), Point{5, 5});
    EXPECT_TRUE(executor.IsCancelled());
    // Pending events get time to run, so a dialog that closed itself on Cancel would be caught
    // here.
    ProcessEvents(20);
    EXPECT_TRUE(dialog->IsWindow());
    EXPECT_TRUE(dialog->IsWindowVisible());
    ASSERT_TRUE(WaitForActive(dialog));
    // Esc and WM_CLOSE would close an ordinary dialog. This one must outlast both, because the
    // executor still uses it until Stop.
    Key(Qt::Key_Escape, Qt::NoModifier, dialog);
    dialog->SendMessage(WM_CLOSE);
    ProcessEvents(20);
    EXPECT_TRUE(dialog->IsWindow());
    EXPECT_TRUE(executor.Stop());
}

TEST_F(WaitDialogTest, UnderAModalDialogTheDialogOpensAboveItAndHearsItsCancel) {
    Dialog waiting(kWaitingTemplate, &owner_);
    CServerWaitRule rule([this] { return &owner_; });
    rule.SetDialogAfterMs(0);
    Window* dialog_owner = nullptr;
    bool still_waiting = true;
    // DoModal blocks, so the steps are queued first and run inside its event loop.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitForActive(&waiting));
        EXPECT_TRUE(rule.OnWaitingForServer(true, 1000));
        CWaitForServerResponseDialog* dialog = rule.GetExecutor()->GetDialog();
        // A plain if and not an ASSERT, which would leave the lambda before EndDialog and keep
        // DoModal from returning.
        if (dialog != nullptr) {
            dialog_owner = dialog->GetOwner();
            // Through the window system, as a user's click comes: a modal
            // dialog shuts out every window that is not its own.
            SystemPress(&dialog->GetCancelButton(), Point{5, 5});
            SystemRelease(&dialog->GetCancelButton(), Point{5, 5});
            still_waiting = rule.OnWaitingForServer(true, 2000);
        }
        // The wait dialog, owned by the modal one, has to go before its owner closes.
        rule.EndWaitForServer();
        waiting.EndDialog(IDOK);
    });
    waiting.DoModal();
    // The rule was given owner_, yet the open modal dialog must become the owner; otherwise it
    // would shut out the clicks on Cancel.
    EXPECT_EQ(dialog_owner, &waiting);
    EXPECT_FALSE(still_waiting) << "Cancel in the wait dialog gave the wait up";
}

TEST_F(WaitDialogTest, WithoutAnOwnerTheWaitGoesOnWithoutPumping) {
    CWaitForServerResponseExecutor executor(nullptr);
    // False here means that no dialog could be updated, not that the user gave up; IsCancelled
    // keeps the two apart.
    EXPECT_FALSE(executor.Update(1000));
    EXPECT_FALSE(executor.IsCancelled());
}

// A connection that asks the frame's rule after every slice, as the
// client's connection does.
class WatchedSocket : public CCommSocketClient {
public:
    explicit WatchedSocket(CServerWaitRule* rule) : rule_(rule) {}
    bool ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) override {
        asked.push_back(waited_ms);
        return rule_->OnWaitingForServer(true, waited_ms);
    }
    void OnWaitFinished(CCommTransactionContext*, bool) override { rule_->EndWaitForServer(); }
    std::vector<int64_t> asked;

private:
    // Not owned: the rule must outlive the socket, so the test declares it first.
    CServerWaitRule* rule_;
};

TEST_F(WaitDialogTest, CancelInTheDialogEndsAHeldRequestWhileWindowsPaint) {
    constexpr int32_t kHeldRequest = 40;
    ScriptedServer server;
    std::promise<void> release;
    ASSERT_TRUE(server.Start());
    server.SetHandler([&](const ScriptedRequest& request) {
        // Blocks the reply until the test sets the promise, so only Cancel or the time limit can
        // end the wait.
        if (request.type == kHeldRequest) release.get_future().wait();
        return ScriptedReply{request.type + 1, {}};
    });
    CServerWaitRule rule([this] { return &owner_; });
    rule.SetDialogAfterMs(300);
    // Elapsed time counts a hundredfold for the bar. When the dialog opens after 300 ms, that is
    // 30000 of 600000 ms or 5 percent, the least the test accepts below.
    rule.SetElapsedScale(100);
    CCommTransactionContextManager manager;
    manager.SetReplyWaitTimes(50, 50);
    WatchedSocket socket(&rule);
    CCommSocketTimings timings;
    timings.reply_wait_limit = 20000;
    socket.SetTimings(timings);
    socket.SetTransactionContextManager(&manager);
    ASSERT_TRUE(socket.Connect(CBrixString("127.0.0.1"), server.GetPort()));

    bool dialog_seen = false;
    int32_t percent_seen = 0;
    // SendAndWait blocks this thread, so the timer fires only if the wait itself keeps handling
    // events.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Makes a repaint due on each tick, for the owner to count.
        owner_.Invalidate();
        CWaitForServerResponseExecutor* executor = rule.GetExecutor();
        if (executor == nullptr || executor->GetDialog() == nullptr || dialog_seen) return;
        CWaitForServerResponseDialog* dialog = executor->GetDialog();
        // Cancel is pressed only after the bar has moved, so that percent_seen tells something.
        if (!dialog->IsWindowVisible() || dialog->GetLastPercentage() == 0) return;
        dialog_seen = true;
        percent_seen = dialog->GetLastPercentage();
        Click(&dialog->GetCancelButton(), Point{5, 5});
    });
    poll.start();

    uint8_t* request = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 77, -1);
    TransactionHeader(request)->type = kHeldRequest;
    CCommTransactionContext* context = nullptr;
    const bool replied = socket.SendAndWait(request, &context, nullptr);
    poll.stop();
    // The handler still waits on the promise. It has to be let go before the server is torn down
    // at the end of the test.
    release.set_value();

    EXPECT_FALSE(replied);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(dialog_seen);
    EXPECT_GE(percent_seen, 5);
    // The last question came before the limit of 20000, so the click ended the wait and not the
    // timeout.
    EXPECT_LT(socket.asked.back(), 20000);
    EXPECT_EQ(rule.GetExecutor(), nullptr);
    EXPECT_GE(owner_.paints_while_waiting, 1);
}

}  // namespace
}  // namespace ui
