#include "platform/ui/desktop_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/tool_bar.h"

namespace ui {
namespace desktop_keys_test {

constexpr int32_t kFirst = 7101;
constexpr int32_t kGreyed = 7102;
constexpr int32_t kLast = 7103;
constexpr int32_t kBarId = 7100;
constexpr int32_t kBarCommands[] = {kFirst, 0, kGreyed, kLast};

// A window that takes the keyboard and writes down the desktop's calls.
class Recorder : public Window {
public:
    void OnContextMenu(Window* window, Point point) override {
        menus.push_back(window == this ? point : Point{-1, -1});
        pointer_at_menu = GetCursorPos();
    }
    bool ShowAdjacentPage(bool forward) override {
        if (!has_pages) return false;
        pages.push_back(forward ? 1 : -1);
        return true;
    }
    bool UsesKey(const KeyMessage& key) const override {
        return uses_ctrl_tab && key.IsControl() && key.key == VK_TAB;
    }
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override {
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) keys.push_back(key);
    }
    bool OnCommand(int32_t id, int32_t) override {
        commands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(CommandState& state) override {
        state.Enable(state.id != kGreyed);
        return true;
    }

    std::vector<Point> menus;
    Point pointer_at_menu;
    std::vector<int> pages;
    std::vector<uint32_t> keys;
    std::vector<int32_t> commands;
    bool has_pages = false;
    bool uses_ctrl_tab = false;
};

// A window of two panes with a tool bar between them:
//   pane A (two fields), the tool bar, pane B (a window that takes the keyboard).
class DesktopKeysTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        static constexpr ToolBarResource kBar = {kBarId, 16, 16, kBarCommands, std::size(kBarCommands)};
        Resources::RegisterToolBars(&kBar, 1);
        ASSERT_TRUE(top_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{20, 20, 420, 320}));
        ASSERT_TRUE(pane_a_.CreateEx(&top_, 1, WS_CHILD | WS_VISIBLE, Rect{0, 0, 200, 100}));
        pane_a_.SetPane(true);
        ASSERT_TRUE(first_.CreateControl(&pane_a_, 11, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{5, 5, 150, 25},
                                         CBrixString()));
        ASSERT_TRUE(second_.CreateControl(&pane_a_, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                          Rect{5, 40, 150, 60}, CBrixString()));
        ASSERT_TRUE(bar_.CreateControl(&top_, 2, WS_CHILD | WS_VISIBLE, Rect{0, 110, 400, 140}, CBrixString()));
        ASSERT_TRUE(bar_.LoadToolBar(kBarId));
        bar_.SetCommandTarget(&top_);
        bar_.UpdateCommands();
        ASSERT_TRUE(pane_b_.CreateEx(&top_, 3, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{0, 150, 400, 300}));
        pane_b_.SetPane(true);
        ASSERT_TRUE(WaitForActive(&top_));
    }

    QWidget* Button(int32_t command) {
        auto* bar = qobject_cast<QToolBar*>(bar_.GetWidget());
        for (QAction* action : bar->actions()) {
            if (action->data().toInt() == command) return bar->widgetForAction(action);
        }
        return nullptr;
    }

    Recorder top_;
    Window pane_a_;
    Edit first_;
    Edit second_;
    ToolBar bar_;
    Recorder pane_b_;
};

TEST_F(DesktopKeysTest, ShiftF10AndTheMenuKeyOpenTheFocusedWindowsMenuWhereItStands) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Menu, Qt::ControlModifier, false},
    };
    SetCursor(Point{1, 1});
    Point corner{0, 0};
    pane_b_.ClientToScreen(corner);
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.key) + " " + std::to_string(each.modifiers));
        pane_b_.SetFocus();
        pane_b_.menus.clear();
        Key(each.key, each.modifiers);
        if (!each.opens) {
            EXPECT_TRUE(pane_b_.menus.empty());
            continue;
        }
        ASSERT_EQ(pane_b_.menus.size(), 1u);
        EXPECT_EQ(pane_b_.menus[0], corner);
        // The owner that opens its menu at the pointer opens it there too,
        // and the pointer is its own again afterwards.
        EXPECT_EQ(pane_b_.pointer_at_menu, corner);
        EXPECT_EQ(GetCursorPos(), (Point{1, 1}));
    }
}

TEST_F(DesktopKeysTest, PageKeysTurnTheStripAroundTheKeyboardUnlessTheControlUsesThem) {
    top_.has_pages = true;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } cases[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, -1},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_PageDown, Qt::NoModifier, 0},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.key) + " " + std::to_string(each.modifiers));
        // From inside a pane of the strip, as from a field on a page.
        pane_b_.SetFocus();
        top_.pages.clear();
        pane_b_.keys.clear();
        Key(each.key, each.modifiers);
        if (each.page == 0) {
            EXPECT_TRUE(top_.pages.empty());
        } else {
            EXPECT_EQ(top_.pages, std::vector<int>{each.page});
            EXPECT_TRUE(pane_b_.keys.empty()) << "the page key reached the control too";
        }
    }
    // The nearest strip turns: the focused window's own pages first.
    pane_b_.has_pages = true;
    top_.pages.clear();
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pane_b_.pages, std::vector<int>{1});
    EXPECT_TRUE(top_.pages.empty());
    // A control that uses Ctrl+Tab itself keeps it.
    pane_b_.has_pages = false;
    pane_b_.uses_ctrl_tab = true;
    pane_b_.keys.clear();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(top_.pages.empty());
    EXPECT_EQ(pane_b_.keys, std::vector<uint32_t>{VK_TAB});
}

// In a dialog the page keys turn its strip from a field outside it too; a
// frame's strip turns only around the keyboard (as tested above).
TEST_F(DesktopKeysTest, InADialogThePageKeysTurnItsStripFromAnyField) {
    static constexpr DialogItem kItems[] = {
        {7201, ControlKind::Edit, "", 7, 7, 120, 12, WS_TABSTOP},
        {IDOK, ControlKind::DefPushButton, "OK", 20, 60, 50, 14, 0},
    };
    static constexpr DialogTemplate kTemplate[] = {{7200, "Pages", 160, 90, 0, kItems, std::size(kItems)}};
    Resources::RegisterDialogs(kTemplate, std::size(kTemplate));
    Dialog dialog(7200);
    ASSERT_TRUE(dialog.CreateModeless(&top_));
    Recorder strip;
    strip.has_pages = true;
    ASSERT_TRUE(strip.CreateEx(&dialog, 7202, WS_CHILD | WS_VISIBLE, Rect{5, 40, 100, 60}));
    ASSERT_TRUE(WaitForActive(&dialog));
    dialog.GetDlgItem(7201)->SetFocus();
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    Key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(strip.pages, (std::vector<int>{1, -1}));
    dialog.EndDialog(IDCANCEL);
}

// A window Qt draws above one of ours (a message box, a file chooser) is
// no window of ours: the desktop keys pressed in it reach neither the
// window behind it nor its strip, and its field keeps them.
TEST_F(DesktopKeysTest, KeysInAWindowQtDrawsAboveOursStayInIt) {
    top_.has_pages = true;
    QDialog box(pane_b_.GetWidget());
    auto* field = new QLineEdit(&box);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return box.isActiveWindow(); }));
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier},  {Qt::Key_Menu, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::ControlModifier},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.key) + " " + std::to_string(each.modifiers));
        Key(each.key, each.modifiers);
        EXPECT_TRUE(pane_b_.menus.empty());
        EXPECT_TRUE(top_.pages.empty());
    }
    // Behind the box, in the window that has the keyboard again, they act.
    box.hide();
    ASSERT_TRUE(WaitForActive(&top_));
    pane_b_.SetFocus();
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(top_.pages, std::vector<int>{1});
}

TEST_F(DesktopKeysTest, F6MovesAlongThePanesToolBarsIncludedAndBackToWhereTheKeyboardWas) {
    second_.SetFocus();
    ASSERT_TRUE(second_.HasFocus());
    Key(Qt::Key_F6);
    // The bar's first enabled button.
    EXPECT_EQ(bar_.GetFocusedCommand(), kFirst);
    Key(Qt::Key_F6);
    EXPECT_TRUE(pane_b_.HasFocus());
    // Round to pane A, where the keyboard was when F6 left it.
    Key(Qt::Key_F6);
    EXPECT_TRUE(second_.HasFocus());
    Key(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(pane_b_.HasFocus());
    Key(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(bar_.GetFocusedCommand(), kFirst);
    // A pane hidden is passed over.
    pane_b_.ShowWindow(SW_HIDE);
    Key(Qt::Key_F6);
    EXPECT_TRUE(second_.HasFocus());
    // A window without panes keeps the key to itself harmlessly.
    EXPECT_FALSE(pane_b_.IsPane() && pane_b_.IsWindowVisible());
}

TEST_F(DesktopKeysTest, ToolBarButtonsAnswerTheKeyboardButNeverTakeItByAClick) {
    second_.SetFocus();
    // A click presses the button and gives it no keyboard.
    QWidget* first = Button(kFirst);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(top_.commands, std::vector<int32_t>{kFirst});
    EXPECT_EQ(bar_.GetFocusedCommand(), 0);

    ASSERT_TRUE(bar_.FocusPane());
    EXPECT_EQ(bar_.GetFocusedCommand(), kFirst);
    // The arrows pass the greyed button by, and go round.
    const struct {
        int key;
        int32_t focused;
    } moves[] = {
        {Qt::Key_Right, kLast}, {Qt::Key_Right, kFirst}, {Qt::Key_Left, kLast},
        {Qt::Key_Home, kFirst}, {Qt::Key_End, kLast},    {Qt::Key_Down, kFirst},
    };
    for (const auto& move : moves) {
        Key(move.key);
        EXPECT_EQ(bar_.GetFocusedCommand(), move.focused) << move.key;
    }
    top_.commands.clear();
    Key(Qt::Key_Return);
    Key(Qt::Key_End);
    Key(Qt::Key_Space);
    EXPECT_EQ(top_.commands, (std::vector<int32_t>{kFirst, kLast}));
}

TEST_F(DesktopKeysTest, AToolBarThatIsATabStopIsOneStopAtItsButtonLastUsed) {
    const std::vector<Window*> windows = {&first_, &second_, &bar_, &pane_b_};
    first_.SetFocus();
    // Not a stop: Tab passes the bar by.
    EXPECT_EQ(FocusTrail(windows, 3), (std::vector<Window*>{&second_, &pane_b_, &first_}));
    bar_.SetTabStop(true);
    EXPECT_EQ(FocusTrail(windows, 4), (std::vector<Window*>{&second_, &bar_, &pane_b_, &first_}));
    // The bar's stop follows the keyboard along its buttons.
    ASSERT_TRUE(bar_.FocusPane());
    Key(Qt::Key_End);
    second_.SetFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(bar_.GetFocusedCommand(), kLast);
    // The keyboard given to the bar goes to that button.
    pane_b_.SetFocus();
    bar_.SetFocus();
    EXPECT_EQ(bar_.GetFocusedCommand(), kLast);
}

// A pane's command bar made before its fields, placed last in the pane:
// Tab from the pane's last field reaches it, then a pane inside the pane,
// which is no field of the pane's own.
TEST_F(DesktopKeysTest, ACommandBarPlacedLastFollowsThePanesOwnFields) {
    Window panel;
    ToolBar bar;
    Edit one;
    Edit two;
    Window inner;
    Edit three;
    ASSERT_TRUE(panel.CreateEx(&top_, 4, WS_CHILD | WS_VISIBLE, Rect{200, 0, 400, 100}));
    panel.SetPane(true);
    ASSERT_TRUE(bar.CreateControl(&panel, 41, WS_CHILD | WS_VISIBLE, Rect{0, 0, 200, 20}, CBrixString()));
    ASSERT_TRUE(bar.LoadToolBar(kBarId));
    bar.SetCommandTarget(&top_);
    bar.UpdateCommands();
    bar.SetTabStop(true);
    ASSERT_TRUE(one.CreateControl(&panel, 42, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{0, 25, 90, 45},
                                  CBrixString()));
    ASSERT_TRUE(two.CreateControl(&panel, 43, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{100, 25, 190, 45},
                                  CBrixString()));
    ASSERT_TRUE(inner.CreateEx(&panel, 44, WS_CHILD | WS_VISIBLE, Rect{0, 50, 200, 100}));
    inner.SetPane(true);
    ASSERT_TRUE(three.CreateControl(&inner, 45, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{5, 5, 150, 25},
                                    CBrixString()));
    const std::vector<Window*> windows = {&one, &two, &bar, &three};
    one.SetFocus();
    // As made, the bar stands first: Tab from the fields never meets it.
    EXPECT_EQ(FocusTrail(windows, 2), (std::vector<Window*>{&two, &three}));
    ASSERT_TRUE(bar.PlaceLastInTabOrder(panel));
    one.SetFocus();
    EXPECT_EQ(FocusTrail(windows, 3), (std::vector<Window*>{&two, &bar, &three}));
    // Leaving the panel's own controls, the keyboard goes on to the pane
    // inside it, then out.
    bar.SetFocus();
    ASSERT_TRUE(panel.FocusNextOutside(true));
    EXPECT_EQ(FocusedAmong({&one, &two, &bar, &three, &first_}), &three);
    ASSERT_TRUE(inner.FocusNextOutside(true));
    EXPECT_EQ(FocusedAmong({&one, &two, &bar, &three, &first_}), &first_);
}

}  // namespace desktop_keys_test
}  // namespace ui
