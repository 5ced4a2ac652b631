/*
 * Exercises windows through the real event loop: message posting, key routing, tab order, mouse
 * and modifiers, painting, layout and timers. Recorder and the small parent classes note what
 * their handlers receive, and the tests drive them with harness input and compare the notes.
 * Posted messages, queued repaints and timer ticks arrive only when events are processed, so tests
 * check the state before a ProcessEvents or WaitUntil call as well as after it. The repaint and
 * layout tests let the windows settle first and then require the counts to stand still.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <thread>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/ui_timer.h"

namespace ui {
namespace {

// Lies above WM_USER (1024), in the range Windows conventions leave to private messages, so it
// reaches OnMessage as plain data.
constexpr uint32_t kHoverMessage = 1152;

// Records what reaches it.
class Recorder : public Window {
public:
    // The thread is kept with the arguments so that a test can tell where a message was delivered,
    // not just that it came.
    struct Message {
        uint32_t message;
        uint64_t w;
        int64_t l;
        std::thread::id thread;
    };

    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override {
        messages.push_back({message, w, l, std::this_thread::get_id()});
        return 0;
    }
    // WM_COMMAND ends up here and not in messages, so the two lists can be counted separately.
    bool OnCommand(int32_t id, int32_t code) override {
        commands.emplace_back(id, code);
        return true;
    }
    // Returning true uses the key up: neither OnKeyDown nor OnChar follows. The entry is logged
    // either way, so a consumed key still shows that this window was asked.
    bool PreTranslateKey(const KeyMessage& key) override {
        log.push_back("pre:" + std::to_string(key.key));
        return consume_keys;
    }
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override {
        log.push_back("down:" + std::to_string(key));
    }
    void OnChar(uint32_t character, uint32_t, uint32_t) override {
        log.push_back("char:" + std::to_string(character));
    }
    void OnLButtonDown(uint32_t, Point point) override { clicks.push_back(point); }
    bool OnMouseWheel(uint32_t, int32_t delta, Point) override {
        wheel.push_back(delta);
        return true;
    }
    // Fills the client area with one fixed colour, which the pixel checks use to tell client from
    // frame and child from parent.
    void OnPaint(DC& dc) override {
        ++paints;
        dc.FillSolidRect(GetClientRect(), RGB(10, 20, 30));
    }

    std::vector<Message> messages;
    std::vector<std::pair<int32_t, int32_t>> commands;
    // Pre-translation, key-down and character entries share one list, so their relative order can
    // be compared.
    std::vector<std::string> log;
    std::vector<Point> clicks;
    std::vector<int32_t> wheel;
    int paints = 0;
    bool consume_keys = false;
};

class WindowTest : public testing::GuiTest {};

TEST_F(WindowTest, PostedMessagesArriveOnTheGuiThreadInOrder) {
    Recorder target;
    ASSERT_TRUE(target.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 50, 50}));
    const WindowHandle handle = target.GetHandle();
    std::thread poster([handle] {
        for (int i = 0; i < 50; ++i) {
            // Each post carries its index in w and two packed words in l. For i = 49 the low word
            // is 149 and the high word 300, so a lost, swapped or truncated argument shows up.
            PostMessage(handle, kHoverMessage, static_cast<uint64_t>(i),
                        static_cast<int64_t>(MAKELONG(static_cast<uint16_t>(100 + i), 300)));
        }
        // Posted last as an end marker: since order is kept, its arrival means that the 50
        // messages before it have been delivered.
        PostMessage(handle, WM_COMMAND, MAKELONG(ID_HELP, 0), 0);
    });
    // Joining before any event is processed makes the next check certain: every post has been
    // made, yet none may have been handled.
    poster.join();
    EXPECT_TRUE(target.messages.empty());  // nothing is delivered off the loop
    ASSERT_TRUE(WaitUntil([&] { return target.commands.size() == 1; }));
    ASSERT_EQ(target.messages.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        const Recorder::Message& m = target.messages[static_cast<size_t>(i)];
        EXPECT_EQ(m.message, kHoverMessage);
        EXPECT_EQ(m.w, static_cast<uint64_t>(i));
        EXPECT_EQ(LOWORD(static_cast<uint64_t>(m.l)), 100 + i);
        EXPECT_EQ(HIWORD(static_cast<uint64_t>(m.l)), 300);
        EXPECT_EQ(m.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(target.commands[0], std::make_pair(ID_HELP, 0));
}

TEST_F(WindowTest, MessageToAGoneWindowIsDropped) {
    auto target = std::make_unique<Recorder>();
    ASSERT_TRUE(target->CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 50, 50}));
    const WindowHandle handle = target->GetHandle();
    std::thread([handle] { PostMessage(handle, kHoverMessage, 1, 2); }).join();
    // The message is already queued when its window goes away, so the loop meets a handle whose
    // target no longer exists.
    target.reset();
    ProcessEvents();  // must not touch the destroyed window

    Recorder destroyed;
    ASSERT_TRUE(destroyed.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 50, 50}));
    // Here only the window is destroyed while the C++ object lives on, so its message list can
    // still be read. The post succeeds because the window exists at that moment; the message is
    // dropped later, at delivery.
    EXPECT_TRUE(destroyed.PostMessage(kHoverMessage, 1, 2));
    destroyed.DestroyWindow();
    ProcessEvents();
    EXPECT_TRUE(destroyed.messages.empty());
    // With the target already gone at the time of the call, the post itself reports failure.
    EXPECT_FALSE(PostMessage(handle, kHoverMessage, 1, 2));
}

TEST_F(WindowTest, KeysAreSeenByParentsBeforeTheFocusedChild) {
    Recorder parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 200, 100}));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(&parent, 7, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{10, 10, 60, 40}));
    child.SetFocus();
    ProcessEvents();
    // The child's own pre-translation runs first, then the parent's; the
    // keys reach the child after both passed them on.
    Key(Qt::Key_F1, Qt::NoModifier, &child);
    // 112 is the virtual key code of F1. The parent logs only the pre-translation, because the key
    // itself goes to the focused child.
    EXPECT_EQ(child.log, (std::vector<std::string>{"pre:112", "down:112"}));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"pre:112"}));
    child.log.clear();
    parent.log.clear();

    // The child is asked first and passes each key on, then the parent consumes it. So both logs
    // hold the same four "pre" entries, and the child has no "down" entry even for Tab, Return and
    // Escape, which otherwise have uses in dialogs.
    parent.consume_keys = true;
    for (int key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_F1}) {
        Key(key, Qt::NoModifier, &child);
    }
    EXPECT_EQ(parent.log, (std::vector<std::string>{"pre:9", "pre:13", "pre:27", "pre:112"}));
    EXPECT_EQ(child.log, (std::vector<std::string>{"pre:9", "pre:13", "pre:27", "pre:112"}));
}

// Windows made in another order than they are laid out: Tab follows the
// order given, each window's own controls inside it before the next, Qt's
// controls among ours; stepping out of a window skips what it holds.
TEST_F(WindowTest, TabFollowsTheOrderGivenAndStepsOutOfAWindow) {
    Window top;
    ASSERT_TRUE(top.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 400, 300}));
    const uint32_t stop = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    Recorder last, inner_b, inner_a, first;
    Window box;
    Edit edit;
    ComboBox combo;
    ASSERT_TRUE(last.CreateEx(&top, 1, stop, Rect{10, 200, 60, 220}));
    ASSERT_TRUE(box.CreateEx(&top, 2, WS_CHILD | WS_VISIBLE, Rect{10, 60, 200, 160}));
    ASSERT_TRUE(inner_b.CreateEx(&box, 3, stop, Rect{10, 50, 60, 70}));
    ASSERT_TRUE(inner_a.CreateEx(&box, 4, stop, Rect{10, 10, 60, 30}));
    ASSERT_TRUE(combo.CreateControl(&top, 5, stop | CBS_DROPDOWNLIST, Rect{220, 10, 300, 30}, CBrixString()));
    ASSERT_TRUE(edit.CreateControl(&top, 6, stop, Rect{220, 60, 300, 80}, CBrixString()));
    ASSERT_TRUE(first.CreateEx(&top, 7, stop, Rect{10, 10, 60, 30}));
    // The box has no WS_TABSTOP of its own; its place in the list stands for the controls inside
    // it. The combo box and edit field take their places among the plain windows in the same way.
    Window::SetTabOrder({&first, &box, &combo, &edit, &last});
    // The box's own order is kept: made second, a comes after b.
    const std::vector<Window*> windows{&first, &inner_a, &inner_b, &combo, &edit, &last};
    first.SetFocus();
    ProcessEvents();
    // Six steps from first visit the other five windows and wrap round to first, which is also
    // where the backward trail below starts.
    EXPECT_EQ(FocusTrail(windows, 6),
              (std::vector<Window*>{&inner_b, &inner_a, &combo, &edit, &last, &first}));
    EXPECT_EQ(FocusTrail(windows, 2, Qt::Key_Backtab, Qt::ShiftModifier),
              (std::vector<Window*>{&last, &edit}));

    inner_b.SetFocus();
    ProcessEvents();
    // Plain Tab from inner_b would go to inner_a, still inside the box. Stepping outside passes
    // over it to the next stop after the box.
    ASSERT_TRUE(box.FocusNextOutside(true));
    EXPECT_EQ(FocusedAmong(windows), &combo);
    inner_a.SetFocus();
    ProcessEvents();
    // The argument gives the direction: false goes back to the stop before the box, skipping
    // inner_b.
    ASSERT_TRUE(box.FocusNextOutside(false));
    EXPECT_EQ(FocusedAmong(windows), &first);
    // A disabled control is stepped over.
    combo.EnableWindow(false);
    // Focus is on first here, outside the box. The stop after the box would be the combo box, but
    // it is disabled, so edit gets the focus.
    ASSERT_TRUE(box.FocusNextOutside(true));
    EXPECT_EQ(FocusedAmong(windows), &edit);
}

TEST_F(WindowTest, OneKeyPressGivesKeyDownThenChar) {
    Recorder window;
    ASSERT_TRUE(window.CreateEx(nullptr, 0, WS_VISIBLE | WS_TABSTOP, Rect{0, 0, 50, 50}));
    // Key codes name the key and characters the text it makes: A gives key 65 but character 97, a
    // lower-case "a". Ctrl+C gives key 67 and control character 3, and Left gives no character at
    // all.
    Key(Qt::Key_A, Qt::NoModifier, &window);
    Key(Qt::Key_C, Qt::ControlModifier, &window);
    Key(Qt::Key_Return, Qt::NoModifier, &window);
    Key(Qt::Key_Left, Qt::NoModifier, &window);
    // Ctrl comes first as a key of its own.
    EXPECT_EQ(window.log, (std::vector<std::string>{"pre:65", "down:65", "char:97", "pre:17",
                                                    "down:17", "pre:67",
                                                    "down:67", "char:3", "pre:13", "down:13",
                                                    "char:13", "pre:37", "down:37"}));
}

TEST_F(WindowTest, ModifiersComeFromTheEventBeingDispatched) {
    class ModifierProbe : public Window {
    public:
        void OnLButtonDown(uint32_t, Point) override {
            // Asked from inside a handler, because the modifiers belong to the event being
            // dispatched. The return value tells whether there is such an event; after the click
            // has been handled the same call returns false.
            known = Application::GetDispatchModifiers(&modifiers);
        }
        bool known = false;
        uint32_t modifiers = 0;
    };
    ModifierProbe probe;
    ASSERT_TRUE(probe.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 50, 50}));
    Click(&probe, Point{5, 5}, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(probe.known);
    EXPECT_EQ(probe.modifiers, KEY_CONTROL | KEY_SHIFT);
    uint32_t outside = 0;
    EXPECT_FALSE(Application::GetDispatchModifiers(&outside));
}

TEST_F(WindowTest, MouseAndWheelReachTheHandlersInClientCoordinates) {
    Recorder parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 200, 100}));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(&parent, 3, WS_CHILD | WS_VISIBLE | WS_BORDER, Rect{20, 10, 80, 60}));
    // The child sits at 20,10 in its parent and has a border, yet its handler must get 1,2
    // unchanged: the point is relative to the child's own client area.
    Click(&child, Point{1, 2});
    Wheel(&child, Point{5, 5}, -240);
    ASSERT_EQ(child.clicks.size(), 1u);
    EXPECT_EQ(child.clicks[0], (Point{1, 2}));
    EXPECT_EQ(child.wheel, (std::vector<int32_t>{-240}));
    EXPECT_EQ(parent.GetDlgItem(3), &child);
    EXPECT_EQ(parent.GetDlgItem(4), nullptr);
    EXPECT_EQ(child.GetParent(), &parent);
    // The window rectangle is in screen coordinates and includes the border, so converting it to
    // the parent's client area gives back the rectangle used at creation.
    Rect rect = child.GetWindowRect();
    parent.ScreenToClient(rect);
    EXPECT_EQ(rect, (Rect{20, 10, 80, 60}));
}

TEST_F(WindowTest, PaintsThroughTheHandlerAndBorderFrame) {
    Window parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 50, 40}));
    Recorder window;
    ASSERT_TRUE(window.CreateEx(&parent, 1, WS_CHILD | WS_VISIBLE | WS_BORDER, Rect{0, 0, 30, 20}));
    const QImage image = Grab(&window);
    KeepImage(image, "bordered");
    EXPECT_GT(window.paints, 0);
    // The window is 30 by 20, so its corner pixels are 0,0 and 29,19. The frame is one pixel wide:
    // one step inwards, at 1,1 and 28,18, the colour from OnPaint begins.
    EXPECT_EQ(PixelAt(image, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(PixelAt(image, 29, 19), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(image, 28, 18), RGB(10, 20, 30));
}

// Paints, and from its paint redraws another window, as a container does
// with the panel it holds.
class RedrawingParent : public Window {
public:
    void OnPaint(DC& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(200, 200, 200));
        // The parent can be painted before the test has set the child, hence the null check.
        if (held != nullptr) held->RedrawWindow();
    }
    Window* held = nullptr;
};

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture a test's local variables.
QStringList qt_warnings;

void KeepQtWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) qt_warnings << text;
}

TEST_F(WindowTest, ARedrawAskedDuringAPaintIsQueuedNotRecursive) {
    RedrawingParent parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 60, 40}));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(&parent, 1, WS_CHILD | WS_VISIBLE, Rect{10, 10, 40, 30}));
    parent.held = &child;
    ProcessEvents();

    qt_warnings.clear();
    // Qt reports a recursive repaint as a warning, not as a failure, so warnings are collected
    // while the parent redraws. The previous handler is put back before the checks, so that later
    // output goes its usual way.
    const QtMessageHandler previous = qInstallMessageHandler(KeepQtWarning);
    parent.RedrawWindow();
    ProcessEvents();
    const QImage image = Grab(&parent);
    qInstallMessageHandler(previous);

    KeepImage(image, "redrawing-parent");
    EXPECT_TRUE(qt_warnings.isEmpty()) << qt_warnings.join("\n").toStdString();
    EXPECT_GT(child.paints, 0);
    // 20,20 lies inside the child's rectangle and 2,2 only in the parent, so both must have
    // painted their own colour.
    EXPECT_EQ(PixelAt(image, 20, 20), RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(image, 2, 2), RGB(200, 200, 200));
}

// Lays its child out on every paint, as a panel does that fits itself to
// its parent from its paint handler.
class LayingOutParent : public Window {
public:
    void OnPaint(DC& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(200, 200, 200));
        // The same rectangle the child was created with. If such a move queued a repaint, each
        // paint would lead to the next and the window would never become idle.
        if (held != nullptr) held->MoveWindow(Rect{10, 10, 40, 30});
    }
    Window* held = nullptr;
};

TEST_F(WindowTest, AWindowMovedToWhereItIsNeitherMovesNorRepaints) {
    LayingOutParent parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 60, 40}));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(&parent, 1, WS_CHILD | WS_VISIBLE, Rect{10, 10, 40, 30}));
    parent.held = &child;
    ASSERT_TRUE(WaitForActive(&parent));
    // The first paints have to be over before the baseline is taken, or they would be counted as
    // idle repaints.
    ASSERT_TRUE(WaitUntil([&] { return child.paints > 0; }));
    ProcessEvents();
    // Idle: a repaint queued by each paint would show in every round of the
    // event loop.
    const int64_t before = GetPaintCount();
    for (int round = 0; round < 10; ++round) ProcessEvents();
    EXPECT_EQ(GetPaintCount(), before);
    child.MoveWindow(Rect{10, 10, 40, 30});
    ProcessEvents();
    EXPECT_EQ(GetPaintCount(), before);
    // A real move of two pixels to the right must raise the count, which shows that the equal
    // counts above did not come from a counter that stands still.
    child.MoveWindow(Rect{12, 10, 42, 30});
    ProcessEvents();
    EXPECT_GT(GetPaintCount(), before);
}

// A parent whose layout shows a child and hides it again, as a header that
// shows a group's controls and then hides the ones with nothing to do.
class ShowingAndHidingParent : public Recorder {
public:
    // Runs on each layout, including any that comes before the child is set or created, so both
    // cases return early. The child ends up hidden, as it began; if showing and hiding it asked
    // for another layout, the two would go on for ever.
    void OnSize(int32_t, int32_t, int32_t) override {
        ++layouts;
        if (held == nullptr || !held->IsWindow()) return;
        held->ShowWindow(SW_SHOW);
        held->ShowWindow(SW_HIDE);
    }
    Window* held = nullptr;
    int layouts = 0;
};

TEST_F(WindowTest, ALayoutThatShowsAndHidesAChildComesToRest) {
    ShowingAndHidingParent parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 60, 40}));
    Recorder child;
    // Made without WS_VISIBLE, so the parent's show and hide leave it in the state it started in.
    ASSERT_TRUE(child.CreateEx(&parent, 1, WS_CHILD, Rect{10, 10, 40, 30}));
    parent.held = &child;
    ASSERT_TRUE(WaitForActive(&parent));
    ProcessEvents();
    // Taken once the window is active and its pending events have run; ten further rounds may add
    // neither a layout nor a paint.
    const int layouts = parent.layouts;
    const int64_t paints = GetPaintCount();
    for (int round = 0; round < 10; ++round) ProcessEvents();
    EXPECT_EQ(parent.layouts, layouts);
    EXPECT_EQ(GetPaintCount(), paints);
}

TEST_F(WindowTest, TimerTicksAtOnceThenEveryInterval) {
    UiTimer timer;
    int ticks = 0;
    // So long an interval that a tick seen during the test's first event round can only be the
    // immediate one.
    timer.SetInterval(60000);
    timer.SetCallback([&] { ++ticks; });
    timer.Enable(true);
    EXPECT_EQ(ticks, 0);  // from the loop, not inside Enable
    ProcessEvents();
    EXPECT_EQ(ticks, 1);  // at once, not after the interval
    // Changed while the timer is running, and it takes effect without another Enable call.
    // Reaching three ticks takes two more after the immediate one.
    timer.SetInterval(20);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    timer.Enable(false);
    // Noted after the timer is disabled, so a tick that still came through the loop would raise
    // the count above it.
    const int stopped = ticks;
    ProcessEvents(40);
    EXPECT_EQ(ticks, stopped);
}

}  // namespace
}  // namespace ui
