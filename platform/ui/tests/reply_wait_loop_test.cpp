#include "platform/ui/reply_wait_loop.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <functional>
#include <future>

#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/ui_timer.h"
#include "testing/scripted_server.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

namespace ui {
namespace {

constexpr int32_t kHeldRequest = 40;
// Never answered: the wait ends when the connection does.
constexpr int32_t kUnansweredRequest = 60;
constexpr uint32_t kPosted = WM_USER + 100;

// A dialog with two fields, which a command opens once its reply is in.
constexpr int32_t kFieldDialog = 23070;
constexpr int32_t kFirstField = 22189;
constexpr int32_t kField = 22190;
constexpr DialogItem kFieldItems[] = {
    {kFirstField, ControlKind::Edit, "", 7, 7, 120, 12, WS_TABSTOP},
    {kField, ControlKind::Edit, "", 7, 22, 120, 12, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 75, 40, 50, 14, 0},
};

// Puts the keyboard on its second field by a posted message, as a dialog
// does whose first field is not where the user starts.
class NoteDialog : public Dialog {
public:
    NoteDialog() : Dialog(kFieldDialog) {}
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        PostTask(GetHandle(), [this] { GetDlgItem(kField)->SetFocus(); });
        return true;
    }
};
constexpr DialogTemplate kFieldTemplate[] = {
    {kFieldDialog, "Add Note", 140, 50, 0, kFieldItems, std::size(kFieldItems)},
};

// A window that notes whether things reached it during a wait.
class Witness : public Window {
public:
    void OnPaint(DC& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(255, 255, 255));
        if (ReplyWaitLoop::Instance().IsWaiting()) ++paints_while_waiting;
    }
    int64_t OnMessage(uint32_t message, uint64_t, int64_t) override {
        if (message == kPosted && ReplyWaitLoop::Instance().IsWaiting()) ++posts_while_waiting;
        return 0;
    }
    void OnLButtonDown(uint32_t, Point) override { ++clicks; }
    void OnKeyDown(uint32_t, uint32_t, uint32_t) override {
        ++keys;
        if (ReplyWaitLoop::Instance().IsWaiting()) ++keys_while_waiting;
    }
    void OnChar(uint32_t character, uint32_t, uint32_t) override {
        typed += static_cast<char>(character);
    }
    void OnClose() override {
        ++closes;
        if (ReplyWaitLoop::Instance().IsWaiting()) ++closes_while_waiting;
        Window::OnClose();
    }

    int paints_while_waiting = 0;
    int posts_while_waiting = 0;
    int clicks = 0;
    int keys = 0;
    int keys_while_waiting = 0;
    std::string typed;
    int closes = 0;
    int closes_while_waiting = 0;
};

class ReplyWaitLoopTest : public testing::GuiTest {
protected:
    static void SetUpTestSuite() {
        Resources::RegisterDialogs(kFieldTemplate, std::size(kFieldTemplate));
    }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(server_.Start());
        server_.SetHandler([this](const ScriptedRequest& request) {
            if (request.type == kHeldRequest) release_.get_future().wait();
            if (request.type == kUnansweredRequest) return ScriptedReply{};
            return ScriptedReply{request.type + 1, {}};
        });
        manager_.SetReplyWaitTimes(1000, 100);
        CCommSocketTimings timings;
        timings.reply_wait_limit = 10000;
        socket_.SetTimings(timings);
        socket_.SetTransactionContextManager(&manager_);
        ASSERT_TRUE(socket_.Connect(CBrixString("127.0.0.1"), server_.GetPort()));
    }

    // The reply's type; 0 when none came.
    int32_t Exchange(int32_t type) {
        uint8_t* request = manager_.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 77, -1);
        TransactionHeader(request)->type = type;
        CCommTransactionContext* context = nullptr;
        int32_t reply = 0;
        if (socket_.SendAndWait(request, &context, nullptr)) {
            reply = TransactionHeader(context->GetReply())->type;
            manager_.ReleaseContext(context);
        }
        return reply;
    }

    ScriptedServer server_;
    std::promise<void> release_;
    CCommTransactionContextManager manager_;
    CCommSocketClient socket_;
};

TEST_F(ReplyWaitLoopTest, PaintsAndPostsGoOnWhileInputAndTimerTicksWait) {
    Witness witness;
    ASSERT_TRUE(witness.CreateEx(nullptr, 0, WS_VISIBLE | WS_TABSTOP, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(&witness));
    UiTimer timer;
    int ticks = 0;
    int ticks_while_waiting = 0;
    timer.SetInterval(60);
    timer.SetCallback([&] {
        ++ticks;
        if (ReplyWaitLoop::Instance().IsWaiting()) ++ticks_while_waiting;
    });
    timer.Enable(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 1; }));

    // While the server holds the reply: a post, a repaint, a click and a
    // key; then the reply is let go once several timer periods have passed.
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(ReplyWaitLoop::Instance().IsWaiting());
        PostMessage(&witness, kPosted);
        witness.Invalidate();
        Click(&witness, Point{5, 5});
        Key(Qt::Key_A, Qt::NoModifier, &witness);
    });
    QTimer::singleShot(400, [&] { release_.set_value(); });
    const int before = ticks;  // nothing runs between here and the wait
    EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);

    EXPECT_FALSE(ReplyWaitLoop::Instance().IsWaiting());
    EXPECT_EQ(witness.posts_while_waiting, 1);
    EXPECT_GE(witness.paints_while_waiting, 1);
    EXPECT_EQ(witness.clicks, 0);
    EXPECT_EQ(witness.keys, 0);
    EXPECT_EQ(ticks_while_waiting, 0);
    EXPECT_EQ(ticks, before);  // the held-back tick comes from the loop
    // No regular tick may come now, so that the count shows the held one.
    timer.SetInterval(60000);
    ProcessEvents();
    EXPECT_EQ(ticks, before + 1);  // several fell due; one runs
    timer.Enable(false);
    // The key was kept; the click was not.
    EXPECT_EQ(witness.keys, 1);
    EXPECT_EQ(witness.clicks, 0);

    // Input goes through again once the wait is over.
    Click(&witness, Point{5, 5});
    EXPECT_EQ(witness.clicks, 1);
}

// The application's pointer now: its shape, or -1 for the windows' own.
int PointerShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? static_cast<int>(cursor->shape()) : -1;
}

// However the wait ends, the pointer shows it while it runs, through the
// waits nested in it, and is the windows' own again after it.
TEST_F(ReplyWaitLoopTest, ThePointerShowsTheWaitUntilItEnds) {
    struct Ending {
        const char* name;
        int32_t request;
        int32_t reply;  // 0: none came
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"the reply comes", kHeldRequest, kHeldRequest + 1,
         [this] { release_.set_value(); }},
        {"the server goes", kUnansweredRequest, 0,
         [this] { server_.CloseConnections(); }},
    };
    Witness window;
    ASSERT_TRUE(window.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(&window));
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_EQ(PointerShape(), -1);
        int during = -1;
        int after_nested = -1;
        QTimer::singleShot(20, [&] {
            during = PointerShape();
            // A wait inside the wait, as the wait dialog's own rounds run.
            ReplyWaitLoop::Instance().BeginWait();
            ReplyWaitLoop::Instance().Pump();
            ReplyWaitLoop::Instance().EndWait();
            after_nested = PointerShape();
            ending.end();
        });
        EXPECT_EQ(Exchange(ending.request), ending.reply);
        EXPECT_EQ(during, Qt::WaitCursor);
        EXPECT_EQ(after_nested, Qt::WaitCursor);
        EXPECT_EQ(PointerShape(), -1);
    }
}

// Over a window that takes input during the wait the pointer is the arrow;
// over the others it shows the wait.
TEST_F(ReplyWaitLoopTest, ThePointerIsTheArrowOverAWindowThatTakesInput) {
    Witness main_window;
    ASSERT_TRUE(main_window.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    Witness wait_dialog;
    ASSERT_TRUE(wait_dialog.CreateEx(nullptr, 0, WS_VISIBLE, Rect{100, 0, 180, 60}));
    std::vector<int> shapes;
    const auto enter = [&](Window& window) {
        QEnterEvent entered(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(window.GetWidget(), &entered);
        shapes.push_back(PointerShape());
    };
    QTimer::singleShot(20, [&] {
        enter(main_window);
        ReplyWaitLoop::Instance().AllowInput(wait_dialog.GetWidget());
        enter(wait_dialog);
        enter(main_window);
        ReplyWaitLoop::Instance().DisallowInput(wait_dialog.GetWidget());
        enter(wait_dialog);
        release_.set_value();
    });
    EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
    const std::vector<int> expected = {Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor,
                                       Qt::WaitCursor};
    EXPECT_EQ(shapes, expected);
    EXPECT_EQ(PointerShape(), -1);
}

TEST_F(ReplyWaitLoopTest, AllowListedWindowsKeepTheirInput) {
    Witness main_window;
    ASSERT_TRUE(main_window.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    Witness wait_dialog;
    ASSERT_TRUE(wait_dialog.CreateEx(nullptr, 0, WS_VISIBLE, Rect{100, 0, 180, 60}));
    ReplyWaitLoop::Instance().AllowInput(wait_dialog.GetWidget());
    QTimer::singleShot(20, [&] {
        Click(&main_window, Point{5, 5});
        Click(&wait_dialog, Point{5, 5});
    });
    QTimer::singleShot(200, [&] { release_.set_value(); });
    EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
    ReplyWaitLoop::Instance().DisallowInput(wait_dialog.GetWidget());
    EXPECT_EQ(main_window.clicks, 0);
    EXPECT_EQ(wait_dialog.clicks, 1);
}

// A window whose click waits for a reply and then takes the mouse capture
// until the button comes up, as a task panel does whose item opens a panel
// that loads its rows.
class CapturingWaiter : public Witness {
public:
    void OnLButtonDown(uint32_t flags, Point point) override {
        Witness::OnLButtonDown(flags, point);
        if (wait) wait();
        SetCapture();
    }
    void OnLButtonUp(uint32_t, Point) override {
        ++releases;
        ReleaseCapture();
    }

    std::function<void()> wait;
    int releases = 0;
};

TEST_F(ReplyWaitLoopTest, AReleaseHeldThroughTwoWaitsStillComes) {
    CapturingWaiter panel;
    ASSERT_TRUE(panel.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(&panel));
    panel.wait = [&] {
        // Let go during the first request; the held release is posted as it
        // ends and comes back inside the second.
        QTimer::singleShot(20, [&] { Release(&panel, Point{5, 5}); });
        QTimer::singleShot(200, [&] { release_.set_value(); });
        EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
        EXPECT_EQ(Exchange(kHeldRequest + 10), kHeldRequest + 11);
        EXPECT_EQ(panel.releases, 0);
    };
    Press(&panel, Point{5, 5});
    ProcessEvents();
    EXPECT_EQ(panel.releases, 1);
    EXPECT_FALSE(panel.HasCapture());
}

TEST_F(ReplyWaitLoopTest, AReleaseDuringAWaitComesAfterItAndTheNextClickGoesWhereItIs) {
    CapturingWaiter panel;
    ASSERT_TRUE(panel.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    Witness other;
    ASSERT_TRUE(other.CreateEx(nullptr, 0, WS_VISIBLE, Rect{100, 0, 180, 60}));
    ASSERT_TRUE(WaitForActive(&panel));
    panel.wait = [&] {
        // The user lets go of the button while the reply is awaited.
        QTimer::singleShot(20, [&] { Release(&panel, Point{5, 5}); });
        QTimer::singleShot(200, [&] { release_.set_value(); });
        EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
        EXPECT_EQ(panel.releases, 0);  // not inside the wait
    };
    Press(&panel, Point{5, 5});
    ProcessEvents();
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_EQ(panel.releases, 1);
    EXPECT_FALSE(panel.HasCapture());

    panel.wait = nullptr;
    Click(&other, Point{5, 5});
    EXPECT_EQ(other.clicks, 1);
    EXPECT_EQ(panel.clicks, 1);
}

// Keys typed while a reply is awaited come after it, in the order typed,
// and so do those typed after it while the kept ones wait their turn.
TEST_F(ReplyWaitLoopTest, KeysTypedDuringAWaitComeAfterItInOrder) {
    Witness window;
    ASSERT_TRUE(window.CreateEx(nullptr, 0, WS_VISIBLE | WS_TABSTOP, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(&window));
    window.SetFocus();
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(ReplyWaitLoop::Instance().IsWaiting());
        Type("wai");
    });
    QTimer::singleShot(200, [&] { release_.set_value(); });
    EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
    EXPECT_EQ(window.typed, "");  // not under the code that waited
    Type("t!");
    ProcessEvents();
    EXPECT_EQ(window.typed, "wait!");
    EXPECT_EQ(window.keys, 5);
    EXPECT_EQ(window.keys_while_waiting, 0);
}

// A command that waits for a reply and then opens a dialog: what the user
// typed meanwhile lands in the dialog's field, which has the keyboard once
// the wait is over and the dialog's own posted messages have run, though
// the keys came to the window below.
TEST_F(ReplyWaitLoopTest, KeysTypedDuringAWaitGoToTheDialogItsCommandOpens) {
    Witness frame;
    ASSERT_TRUE(frame.CreateEx(nullptr, 0, WS_VISIBLE | WS_TABSTOP, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(&frame));
    frame.SetFocus();
    QTimer::singleShot(20, [&] { Type("Note", &frame); });
    QTimer::singleShot(200, [&] { release_.set_value(); });
    ASSERT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
    NoteDialog dialog;
    std::string field;
    std::string dialog_first_field;
    QTimer::singleShot(0, [&] {
        WaitUntil([&] { return dialog.GetDlgItem(kField)->GetWindowText().GetLength() >= 4; });
        field = dialog.GetDlgItem(kField)->GetWindowText().GetAnsi();
        dialog_first_field = dialog.GetDlgItem(kFirstField)->GetWindowText().GetAnsi();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(field, "Note");
    EXPECT_EQ(frame.typed, "");
    EXPECT_EQ(dialog_first_field, "");
}

// The close box (or Alt+F4) used during a wait closes the window once the
// wait is over, never under the code that waits.
TEST_F(ReplyWaitLoopTest, ACloseAskedForDuringAWaitHappensAfterIt) {
    auto* window = new Witness;
    ASSERT_TRUE(window->CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
    ASSERT_TRUE(WaitForActive(window));
    const WindowHandle handle = window->GetHandle();
    int closes_while_waiting = 0;
    QTimer::singleShot(20, [&] {
        // As the window manager asks: through the top-level window.
        QCloseEvent close;
        QCoreApplication::sendEvent(window->GetWidget()->window()->windowHandle(), &close);
        closes_while_waiting = window->closes;
    });
    QTimer::singleShot(200, [&] { release_.set_value(); });
    EXPECT_EQ(Exchange(kHeldRequest), kHeldRequest + 1);
    EXPECT_EQ(closes_while_waiting, 0);
    ASSERT_FALSE(handle.expired());
    EXPECT_TRUE(window->IsWindow());
    EXPECT_TRUE(window->GetWidget()->isVisible()) << "the window went before its close ran";
    ASSERT_TRUE(WaitUntil([&] { return window->closes == 1; }));
    EXPECT_EQ(window->closes_while_waiting, 0);
    EXPECT_FALSE(window->IsWindow());
    delete window;
}

}  // namespace
}  // namespace ui
