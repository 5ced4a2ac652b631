#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "desktop/ui/task_panel.h"
#include "desktop/ui/task_panel_control_container.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/testing/gui_harness.h"

namespace task_panel_test {

class StandInFrame : public CTaskPanelContainerFrame {
public:
    bool GetClientAreaRect(ui::Rect& rect) override {
        rect = ui::Rect{0, 0, 600, 300};
        return true;
    }
};

// Groups of items named by text, each item with an image so that it shows.
class TestTaskPanel : public CTaskPanelBase {
public:
    int32_t lastCommand = 0;
    std::function<void()> onCommand;
    bool FitToDisplayArea() override {
        if (GetContainer() == nullptr) return false;
        return MoveWindow(GetContainer()->GetTaskPanelRect());
    }
    bool OnItemCommand(int32_t command) override {
        lastCommand = command;
        if (onCommand) onCommand();
        return true;
    }
    CTaskPanelGroup* Group(const char* title, int items, int32_t firstCommand) {
        CTaskPanelGroup* group = AddGroup(title);
        for (int i = 0; i < items; ++i) {
            CTaskPanelItem* item = group->AddItem(CBrixString(("Item " + std::to_string(i)).c_str()), firstCommand + i, 0);
            item->height = GetImageHeight();
        }
        return group;
    }
};

class TaskPanelTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{30, 30, 630, 330}));
        container.SetFrame(&frame);
        container.SetTaskPanel(&panel);
        ASSERT_TRUE(container.Create(&parent, 260));
        panel.SetContainer(&container);
        ASSERT_TRUE(container.Relayout());
        panel.Create(&container, 250);
        panel.FitToDisplayArea();
    }
    ui::Window parent;
    StandInFrame frame;
    CTaskPanelControlContainer container;
    TestTaskPanel panel;
};

TEST_F(TaskPanelTest, RefusesDuplicatesAndSelectsByCommand) {
    ASSERT_NE(panel.AddGroup("Items"), nullptr);
    EXPECT_EQ(panel.AddGroup("Items"), nullptr);
    EXPECT_EQ(panel.AddGroup(""), nullptr);
    CTaskPanelGroup* group = panel.FindGroupByTitle("Items");
    CTaskPanelItem* first = group->AddItem("Manage", 24061, 0);
    EXPECT_EQ(group->AddItem("Again", 24061, 1), first);
    EXPECT_EQ(first->text, CBrixString("Manage"));
    EXPECT_TRUE(panel.SelectItem(24061));
    EXPECT_TRUE(group->IsActive());
    EXPECT_EQ(panel.GetSelectedItem(), first);
    EXPECT_FALSE(panel.SelectItem(1));
    EXPECT_TRUE(panel.ClearSelectedItem());
    EXPECT_FALSE(first->selected);
}

TEST_F(TaskPanelTest, ScrollsAndWidensTheStripWhenTheBarAppears) {
    EXPECT_FALSE(panel.IsScrollBarShown());
    EXPECT_EQ(container.GetTaskPanelWidth(), 255);
    panel.Group("One", 8, 100);
    panel.Group("Two", 8, 200);
    panel.Recalc();
    ASSERT_TRUE(panel.IsScrollBarShown());
    EXPECT_EQ(container.GetTaskPanelWidth(), 255 + CTaskPanelBase::kScrollBarWidth);

    panel.OnMouseWheel(-120 * 3);
    EXPECT_EQ(panel.GetScrollPosition(), 25);
    panel.OnVScroll(ui::SB_LINEDOWN, 0, &panel.GetScrollBar());
    EXPECT_EQ(panel.GetScrollPosition(), 75);
    panel.OnVScroll(ui::SB_PAGEUP, 0, &panel.GetScrollBar());
    EXPECT_EQ(panel.GetScrollPosition(), 25);
    panel.OnMouseWheel(1);
    EXPECT_EQ(panel.GetScrollPosition(), 0);

    panel.RemoveAllGroups();
    panel.Recalc();
    EXPECT_FALSE(panel.IsScrollBarShown());
    EXPECT_EQ(container.GetTaskPanelWidth(), 255);
}

TEST_F(TaskPanelTest, HeaderClickAnimatesToTheCollapsedState) {
    CTaskPanelGroup* group = panel.Group("One", 3, 100);
    panel.Recalc();
    panel.RedrawWindow();
    ProcessEvents();
    const ui::Rect header = group->GetHeaderRect();
    ASSERT_GT(header.Width(), 0);
    panel.OnLButtonDown(0, ui::Point{header.left + 30, header.top + 5});
    panel.OnLButtonUp(0, ui::Point{header.left + 30, header.top + 5});
    EXPECT_TRUE(panel.IsAnimating());
    EXPECT_TRUE(group->IsExpanded());
    for (int tick = 0; tick < 3; ++tick) panel.OnAnimationTimer();
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_FALSE(panel.IsAnimating());
    for (const auto& item : group->GetItems()) EXPECT_TRUE(item->visible);

    // A group with nothing in it has no steps: the timer stops, the group stays.
    CTaskPanelGroup* empty = panel.AddGroup("Empty");
    panel.CollapseGroup(empty);
    panel.OnAnimationTimer();
    EXPECT_FALSE(panel.IsAnimating());
    EXPECT_TRUE(empty->IsExpanded());
}

TEST_F(TaskPanelTest, ItemClickFiresItsCommandOnce) {
    CTaskPanelGroup* group = panel.Group("One", 2, 300);
    panel.Recalc();
    panel.RedrawWindow();
    ProcessEvents();
    const ui::Rect& rect = group->GetItems()[1]->rect;
    ASSERT_GT(rect.Height(), 0);
    const ui::Point on{rect.left + 30, rect.top + 5};
    panel.OnLButtonDown(0, on);
    panel.OnLButtonUp(0, on);
    EXPECT_EQ(panel.lastCommand, 301);
    EXPECT_TRUE(group->GetItems()[1]->selected);
    panel.lastCommand = 0;
    panel.OnLButtonDown(0, on);
    panel.OnLButtonUp(0, on);
    EXPECT_EQ(panel.lastCommand, 0);
}

// A bar of the panel an item opens, noting the clicks that reach it.
class StandInBar : public ui::Window {
public:
    void OnLButtonDown(uint32_t, ui::Point) override { ++clicks; }
    int clicks = 0;
};

// One wait for a server reply, as the transport runs it on the GUI thread;
// meanwhile runs while the reply is awaited.
void AwaitReply(const std::function<void()>& meanwhile) {
    ui::ReplyWaitLoop& loop = ui::ReplyWaitLoop::Instance();
    loop.BeginWait();
    if (meanwhile) meanwhile();
    loop.Pump();
    loop.EndWait();
}

TEST_F(TaskPanelTest, AfterAnItemWhosePanelLoadsFromTheServerTheNextClickReachesThatPanel) {
    CTaskPanelGroup* group = panel.Group("One", 1, 300);
    panel.Recalc();
    panel.RedrawWindow();
    ProcessEvents();
    const ui::Rect& rect = group->GetItems()[0]->rect;
    ASSERT_GT(rect.Height(), 0);
    const ui::Point on{rect.left + 30, rect.top + 5};
    StandInBar bar;
    panel.onCommand = [&] {
        // The new panel shows its bar and loads with two requests; the user
        // lets go of the button while the first is awaited.
        ASSERT_TRUE(bar.CreateEx(&parent, 0, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{400, 20, 500, 60}));
        AwaitReply([&] { SystemRelease(&panel, on); });
        AwaitReply(nullptr);
    };
    ASSERT_TRUE(WaitForActive(&parent));
    SystemPress(&panel, on);
    ProcessEvents();
    EXPECT_EQ(panel.lastCommand, 300);
    EXPECT_FALSE(panel.HasCapture());

    SystemPress(&bar, ui::Point{10, 10});
    SystemRelease(&bar, ui::Point{10, 10});
    ProcessEvents();
    EXPECT_EQ(bar.clicks, 1);
}

// The keyboard walks the headers and the enabled items shown, from the
// selected item, and Enter does there what a click does; the focus
// rectangle marks where it stands.
TEST_F(TaskPanelTest, ArrowsWalkTheShownPlacesAndEnterDoesWhatAClickDoes) {
    panel.SetAnimate(false);
    CTaskPanelGroup* one = panel.Group("One", 3, 100);
    CTaskPanelGroup* two = panel.Group("Two", 2, 200);
    two->SetExpandedFlag(false);
    one->GetItems()[1]->enabled = false;
    panel.SelectItem(100);
    panel.Recalc();
    ASSERT_TRUE(WaitForActive(&parent));
    panel.SetFocus();
    ProcessEvents();

    struct Step {
        std::vector<int> keys;
        int32_t command;  // run by the last key; 0 for none
        bool one_open;
        bool two_open;
    };
    const Step steps[] = {
        // Item 101 is passed over.
        {{Qt::Key_Down, Qt::Key_Return}, 102, true, false},
        // Two's header opens it.
        {{Qt::Key_Down, Qt::Key_Return}, 0, true, true},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 201, true, true},
        // Down stays on the last place; the chosen item runs nothing again.
        {{Qt::Key_Down, Qt::Key_Return}, 0, true, true},
        // Up stays on the first: One's header closes One.
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 0, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        panel.lastCommand = 0;
        for (int key : step.keys) Key(key);
        ProcessEvents();
        EXPECT_EQ(panel.lastCommand, step.command);
        EXPECT_EQ(one->IsExpanded(), step.one_open);
        EXPECT_EQ(two->IsExpanded(), step.two_open);
    }
    EXPECT_EQ(panel.GetSelectedItem(), two->GetItems()[1].get());

    // The dotted rectangle stands on One's header, inside its frame.
    panel.RedrawWindow();
    ProcessEvents();
    // The picture holds the panel's border around its client area.
    const QImage picture = Grab(&panel);
    const ui::Rect header = one->GetHeaderRect();
    EXPECT_EQ(PixelAt(picture, header.left + 3, header.top + 3), ui::RGB(15, 15, 15));
    EXPECT_EQ(PixelAt(picture, header.left + 2, header.top + 2), ui::RGB(240, 240, 240));
    panel.GetParent()->SetFocus();
    panel.RedrawWindow();
    ProcessEvents();
    EXPECT_EQ(PixelAt(Grab(&panel), header.left + 3, header.top + 3), ui::RGB(240, 240, 240))
        << "the rectangle shows only while the panel has the keyboard";
}

}  // namespace task_panel_test
