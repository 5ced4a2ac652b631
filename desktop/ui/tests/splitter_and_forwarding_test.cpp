/*
 * Checks dragging a splitter between its limits and passing mouse messages on to child windows.
 * Recorder windows stand in as parent, frame and children, and their message lists show what
 * arrived and with which parameters. Events are processed before those lists are read, so that
 * posted messages have been delivered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/ui/message_forwarding_manager.h"
#include "desktop/ui/splitter_window.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/cursor_placement.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace splitter_and_forwarding_test {

// Notes the messages that reach it by number.
class Recorder : public Window {
public:
    // Returns 0 without calling the base class, so a message that arrives here is recorded and
    // goes no further.
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override {
        messages.push_back({message, w, l});
        return 0;
    }
    struct Seen {
        uint32_t message;
        uint64_t w;
        int64_t l;
    };
    std::vector<Seen> messages;
};

class SplitterAndForwardingTest : public testing::GuiTest {
protected:
    void TearDown() override {
        // The drag test installs a sink that refers to a local vector of its own. Removing it here
        // also covers a test that leaves early through a failed ASSERT.
        SetCursorPlacementSink(nullptr);
        GuiTest::TearDown();
    }
};

TEST_F(SplitterAndForwardingTest, DragStopsInsideTheLimitsAndPutsTheCursorBack) {
    Recorder parent;
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 500}));
    CSplitterWindow splitter;
    ASSERT_TRUE(splitter.Create(&parent, 292));
    splitter.minimum = 100;
    splitter.maximum = 400;
    splitter.SetMargins(0, 0, 300, 0);
    splitter.SetPosition(200);
    Rect bar;
    ASSERT_TRUE(splitter.GetRectInParent(&bar));
    // The bar is 8 high and centred on its position: 200 - 4 = 196 to 200 + 4 = 204.
    EXPECT_EQ(bar, (Rect{0, 196, 300, 204}));
    std::vector<Point> cursor_moves;
    SetCursorPlacementSink([&](Point p) { cursor_moves.push_back(p); });

    Press(&splitter, Point{50, 4});
    int32_t y = 4;
    for (int32_t target : {300, 390, 399, 450}) {
        // Mouse points are relative to the splitter, which moves with the drag, so each step adds
        // the distance still to go. The first is 4 + 300 - 200 = 104. Afterwards the bar is
        // centred under the pointer again, hence the reset to 4.
        MouseMove(&splitter, Point{50, y + target - splitter.GetPosition()});
        y = 4;
    }
    Release(&splitter, Point{50, 4});
    ProcessEvents();
    // The target 450 lies beyond the maximum of 400, and the drag stops one short of it.
    EXPECT_EQ(splitter.GetPosition(), 399);
    ASSERT_EQ(cursor_moves.size(), 1u);
    Point centre{50, 4};
    splitter.ClientToScreen(centre);
    EXPECT_EQ(cursor_moves[0], centre);
    std::vector<int64_t> posted;
    for (const auto& seen : parent.messages) {
        // w carries the new position and l the splitter's control id. Four moves give three
        // messages, since the move to 450 leaves the bar at 399, where it already was.
        if (seen.message == kMsgSplitterMoved && seen.l == 292) posted.push_back(static_cast<int64_t>(seen.w));
    }
    EXPECT_EQ(posted, (std::vector<int64_t>{300, 390, 399}));

    // Limits given the wrong way round are swapped, then applied.
    splitter.minimum = 400;
    splitter.maximum = 100;
    splitter.SetPosition(50);
    EXPECT_TRUE(splitter.ClampPosition());
    EXPECT_EQ(splitter.GetPosition(), 100);
    EXPECT_EQ(splitter.minimum, 100);
    // The first call swapped the limits and moved the bar from 50 to 100; now nothing is left to
    // change, so the result is false.
    EXPECT_FALSE(splitter.ClampPosition());
}

TEST_F(SplitterAndForwardingTest, ForwardingFindsTheTopmostVisibleChildEvenWhenDisabled) {
    Recorder frame;
    ASSERT_TRUE(frame.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    Recorder below;
    Recorder above;
    Recorder hidden;
    ASSERT_TRUE(below.CreateEx(&frame, 1, WS_CHILD | WS_VISIBLE, Rect{10, 10, 110, 110}));
    ASSERT_TRUE(above.CreateEx(&frame, 2, WS_CHILD | WS_VISIBLE, Rect{50, 50, 150, 150}));
    // Covers the whole frame and is created last, so it would take every hit if visibility were
    // not considered.
    ASSERT_TRUE(hidden.CreateEx(&frame, 3, WS_CHILD, Rect{0, 0, 300, 200}));
    above.EnableWindow(false);
    CMessageForwardingManager manager;
    manager.SetOwner(&frame);

    // Puts the real cursor on the same spot as the point it returns. Arguments are evaluated
    // before the call, so the cursor is there when the manager runs.
    auto at = [&](int32_t x, int32_t y) {
        Point p{x, y};
        frame.ClientToScreen(p);
        SetCursor(p);
        return Point{x, y};
    };
    manager.ForwardLButtonDown(MK_LBUTTON, at(60, 60));  // both; the later one is on top
    manager.ForwardMouseMove(0, at(20, 20));             // only the lower one
    manager.ForwardLButtonUp(0, at(200, 180));           // nothing there
    EXPECT_FALSE(manager.ForwardMouseWheel(0, 120, at(250, 10)));
    ProcessEvents();
    ASSERT_EQ(above.messages.size(), 1u);
    EXPECT_EQ(above.messages[0].message, WM_LBUTTONDOWN);
    // The point is translated into the target's own coordinates: 60 - 50 = 10 here, and 20 - 10 =
    // 10 for the lower window.
    EXPECT_EQ(above.messages[0].l, MakePointParam(10, 10));
    ASSERT_EQ(below.messages.size(), 1u);
    EXPECT_EQ(below.messages[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(below.messages[0].l, MakePointParam(10, 10));
    EXPECT_TRUE(hidden.messages.empty());
    EXPECT_EQ(manager.FindTargetWindow(nullptr, Point{}), nullptr);
}

}  // namespace splitter_and_forwarding_test
}  // namespace ui
