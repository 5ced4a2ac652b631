#include <gtest/gtest.h>

#include <memory>

#include "desktop/ui/task_panel_control_base.h"
#include "desktop/ui/task_panel_control_container.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

class StandInFrame : public CTaskPanelContainerFrame {
public:
    // Handed out afresh on each request, so a test can resize the frame by assigning to it.
    ui::Rect area{0, 0, 600, 400};
    bool GetClientAreaRect(ui::Rect& rect) override {
        rect = area;
        return true;
    }
};

class StandInNavigation : public CTaskPanelNavigation {
public:
    int32_t selected = 0;
    // Sums the deltas, so a message delivered twice would show as a doubled value.
    int wheel = 0;
    bool FitToDisplayArea() override { return true; }
    bool OnMouseWheel(int32_t delta) override {
        wheel += delta;
        return true;
    }
    bool SelectItem(int32_t command) override {
        selected = command;
        return true;
    }
    bool ClearSelectedItem() override {
        selected = 0;
        return true;
    }
    bool SetItemEnabled(int32_t, int32_t, bool) override { return true; }
};

// A content panel that is a plain window; it counts its closings.
class StandInPanel : public CTaskPanelContent {
public:
    // The counter belongs to the caller, so it can still be read once the container has let go of
    // the panel.
    explicit StandInPanel(int* closed) : closed_(closed) {}
    bool mayClose = true;
    ui::Window window;
    bool CreateContent(ui::Window* container, int32_t id) override {
        return window.CreateEx(container, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{255, 0, 600, 400});
    }
    // Setting mayClose to false lets a test veto the replacement of this panel.
    bool CanClose() override { return mayClose; }
    void OnPanelKeyDown(uint32_t, uint32_t, uint32_t) override {}
    bool QueryPanel() override { return false; }
    bool FitToParent() override { return true; }
    bool Redraw() override { return window.RedrawWindow(); }
    void ClosePanel() override {
        ++*closed_;
        window.DestroyWindow();
    }

private:
    int* closed_;
};

class TestContainer : public CTaskPanelControlContainer {
public:
    int closed = 0;
    StandInPanel* last = nullptr;
    bool ShowPanel(int32_t command, int32_t) override {
        auto panel = std::make_unique<StandInPanel>(&closed);
        // The pointer is taken before the move, which leaves the unique_ptr empty. It reaches last
        // only if the panel opened, so after a refusal last still names the earlier one.
        StandInPanel* raw = panel.get();
        if (!OpenPanel(command, std::move(panel))) return false;
        last = raw;
        return true;
    }
};

class TaskPanelControlContainerTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{30, 30, 630, 430}));
        container.SetFrame(&frame);
        container.SetTaskPanel(&navigation);
        ASSERT_TRUE(container.Create(&parent, 260));
        ASSERT_TRUE(container.Relayout());
    }
    ui::Window parent;
    StandInFrame frame;
    StandInNavigation navigation;
    TestContainer container;
};

TEST_F(TaskPanelControlContainerTest, OnePanelAtATime) {
    ASSERT_TRUE(container.ShowPanel(24061, 0));
    EXPECT_EQ(navigation.selected, 24061);
    StandInPanel* first = container.last;
    // Asking for the command already shown opens nothing and keeps the existing panel.
    EXPECT_FALSE(container.ShowPanel(24061, 0));
    EXPECT_EQ(container.GetCurrentPanel(), first);

    first->mayClose = false;
    // The current panel's refusal to close blocks the new one, and the current command stays 24061
    // along with it.
    EXPECT_FALSE(container.ShowPanel(24088, 0));
    EXPECT_EQ(container.GetCurrentPanel(), first);
    EXPECT_EQ(container.GetCurrentCommand(), 24061);

    first->mayClose = true;
    ASSERT_TRUE(container.ShowPanel(24088, 0));
    EXPECT_EQ(container.closed, 1);
    EXPECT_EQ(container.GetCurrentCommand(), 24088);

    // Reset also forgets the current command. Otherwise the next call would be refused as a repeat
    // of 24088.
    container.Reset();
    EXPECT_EQ(container.GetCurrentPanel(), nullptr);
    EXPECT_EQ(navigation.selected, 0);
    EXPECT_TRUE(container.ShowPanel(24088, 0));
}

TEST_F(TaskPanelControlContainerTest, EmptyAreaAndHeightChange) {
    container.RedrawWindow();
    ProcessEvents();
    const QImage image = Grab(&container);
    KeepImage(image, "empty");
    // The point is to the right of the navigation strip, where a panel would be if one were open.
    EXPECT_EQ(PixelAt(image, 400, 200), ui::RGB(238, 238, 244));

    frame.area = ui::Rect{0, 0, 600, 300};
    // Redrawing alone makes the container take up the frame's new height; the test does not call
    // Relayout.
    container.RedrawWindow();
    ProcessEvents();
    EXPECT_EQ(container.GetClientRect().Height(), 300);

    Wheel(&container, ui::Point{400, 100}, -120);
    // With no panel open, the wheel turned over the panel area scrolls the navigation, its delta
    // unchanged.
    EXPECT_EQ(navigation.wheel, -120);
}

class StandInOwnerFrame : public CControlOwnerFrame {
public:
    COptions* GetOptions() override { return nullptr; }
    void ApplyToolBarTheme(ui::ToolBar*) override {}
};

// Uses a real CTaskPanelControlBase with the container itself as its host. The panel is created
// directly rather than through OpenPanel, so FitToParent has to be called here.
TEST_F(TaskPanelControlContainerTest, ContentPanelsFillItsPanelAreaInItsColour) {
    StandInOwnerFrame owner;
    CTaskPanelControlBase panel;
    panel.SetOwnerFrame(&owner);
    panel.SetContainer(&container);
    ASSERT_TRUE(panel.Create(&container, CTaskPanelControlContainer::kContentPanelId));
    EXPECT_TRUE(panel.FitToParent());
    ui::Rect placed = panel.GetWindowRect();
    container.ScreenToClient(placed);
    EXPECT_EQ(placed, container.GetPanelAreaRect());
    EXPECT_EQ(panel.GetBackgroundColour(), ui::RGB(238, 238, 244));
}

}  // namespace
