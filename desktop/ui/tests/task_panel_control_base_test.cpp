/*
 * Checks what CTaskPanelControlBase does by itself, with a container that supplies its area and
 * colour, and when it is given the keyboard. The tests set the owner frame, create the panel, and
 * then change its surroundings.
 */
#include "desktop/ui/task_panel_control_base.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

// The left edge of 255 differs from where the test first puts the panel, so a successful fit shows
// in the coordinates.
class Host : public CTaskPanelHost {
public:
    Rect GetPanelAreaRect() const override { return Rect{255, 0, 600, 400}; }
    COLORREF GetBackgroundColour() const override { return RGB(238, 238, 244); }
};

class Frame : public CControlOwnerFrame {
public:
    // The panel has to be created and painted with no options to read.
    COptions* GetOptions() override { return nullptr; }
    void ApplyToolBarTheme(ToolBar*) override {}
};

class TaskPanelControlBaseTest : public testing::GuiTest {};

TEST_F(TaskPanelControlBaseTest, BorderlessWhiteWithoutAContainerAndFittedWithOne) {
    Window container;
    ASSERT_TRUE(container.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 600, 400}));
    CTaskPanelControlBase panel;
    Frame frame;
    panel.SetOwnerFrame(&frame);
    ASSERT_TRUE(panel.Create(&container, 265));
    EXPECT_EQ(panel.GetStyle() & WS_BORDER, 0u);
    panel.MoveWindow(10, 10, 100, 100);
    // Without a container there is no area to fit into, so the call reports false and the colour
    // falls back to white.
    EXPECT_FALSE(panel.FitToParent());
    EXPECT_EQ(panel.GetBackgroundColour(), RGB(255, 255, 255));
    ProcessEvents();
    EXPECT_EQ(PixelAt(Grab(&panel), 50, 50), RGB(255, 255, 255));

    Host host;
    panel.SetContainer(&host);
    EXPECT_TRUE(panel.FitToParent());
    Rect placed = panel.GetWindowRect();
    // GetWindowRect answers in screen coordinates, while the host's area is relative to the
    // container's client area.
    container.ScreenToClient(placed);
    EXPECT_EQ(placed, (Rect{255, 0, 600, 400}));
    EXPECT_EQ(panel.GetBackgroundColour(), RGB(238, 238, 244));

    // These are the base class's answers where a panel overrides nothing: it lets itself be closed
    // and declines the rest.
    EXPECT_TRUE(panel.CanClose());
    EXPECT_FALSE(panel.QueryPanel());
    EXPECT_FALSE(panel.ShowObjectById(1, 0));
    EXPECT_FALSE(panel.UpdateToolBarState());
    EXPECT_EQ(panel.GetClientInterface(), nullptr);
}

// A panel whose keyboard belongs to its list.
class ListPanel : public CTaskPanelControlBase {
public:
    // The address is valid before the list's window exists; the test creates that window once the
    // panel can be its parent.
    Window* GetKeyboardControl() override { return &list; }
    Window list;
};

// The keyboard given to a panel (by a click on its tool bar, or as a dialog
// opened from there closes) goes on to its list.
TEST_F(TaskPanelControlBaseTest, TheKeyboardGivenToThePanelGoesToItsList) {
    Window container;
    ASSERT_TRUE(container.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 600, 400}));
    ListPanel panel;
    Frame frame;
    panel.SetOwnerFrame(&frame);
    ASSERT_TRUE(panel.Create(&container, 265));
    ASSERT_TRUE(panel.list.CreateEx(&panel, 1, WS_VISIBLE | WS_TABSTOP, Rect{0, 30, 100, 100}));
    ASSERT_TRUE(WaitForActive(&container));
    panel.SetFocus();
    // The wait allows for the focus being passed on after SetFocus has returned.
    EXPECT_TRUE(WaitUntil([&] { return panel.list.HasFocus(); }));
}

}  // namespace
}  // namespace ui
