/*
 * Drives the control wrappers as a user and a program would and checks what reaches the parent
 * window. Input goes in through the harness's clicks and keys or straight through the Qt widget
 * behind a control; results come back as recorded notifications, return values or pixels of a
 * grabbed image. The fixture owns the parent and the controls are locals of the test bodies, so
 * they are destroyed before it. Where notifications are counted, an extra message fails a test
 * just as a lost one does.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <tuple>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/header_ctrl.h"
#include "platform/ui/month_calendar.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"
#include "platform/ui/theme.h"

namespace ui {
namespace {

// A parent that records its controls' notifications.
class Parent : public Window {
public:
    bool OnCommand(int32_t id, int32_t code) override {
        commands.emplace_back(id, code);
        return true;
    }
    // Moves the bar for a line step and leaves it alone for other codes. That difference shows
    // whether a bar waits for its parent or moves by itself. The cast holds because the bars made
    // under this parent are ScrollBar objects.
    void OnVScroll(int32_t code, int32_t position, Window* bar) override {
        scrolls.emplace_back(code, position);
        if (code == SB_LINEDOWN) static_cast<ScrollBar*>(bar)->SetScrollPos(position);
    }
    std::vector<std::pair<int32_t, int32_t>> commands;
    std::vector<std::pair<int32_t, int32_t>> scrolls;
};

class ControlsTest : public testing::GuiTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can count on
        // a parent that exists.
        GuiTest::SetUp();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 400, 300}));
    }
    Parent parent_;
};

TEST_F(ControlsTest, ButtonsEditsAndCombosTellTheirParent) {
    Button check;
    ASSERT_TRUE(check.CreateControl(&parent_, 10, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                    Rect{5, 5, 100, 25}, CBrixString("&Check")));
    Click(&check, Point{5, 5});
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    Edit edit;
    ASSERT_TRUE(edit.CreateControl(&parent_, 11, WS_CHILD | WS_VISIBLE, Rect{5, 30, 100, 50},
                                   CBrixString("")));
    // Text set by the program counts as a change too: the EN_CHANGE expected at the end comes from
    // this call, as nothing is typed.
    edit.SetWindowText(CBrixString("Grüße"));
    EXPECT_EQ(ToQString(edit.GetWindowText()), QString::fromUtf8("Grüße"));
    ComboBox combo;
    ASSERT_TRUE(combo.CreateControl(&parent_, 12, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                    Rect{5, 60, 100, 80}, CBrixString("")));
    EXPECT_EQ(combo.AddString(CBrixString("one")), 0);
    EXPECT_EQ(combo.AddString(CBrixString("two")), 1);
    EXPECT_TRUE(combo.SetItemData(1, 77));
    // The search starts before the first entry and ignores case, so TWO finds two at index 1.
    EXPECT_EQ(combo.FindStringExact(-1, CBrixString("TWO")), 1);
    EXPECT_EQ(combo.GetItemData(1), 77);
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    // The whole list is compared, so filling the combo, setting item data and the refused choice
    // must add nothing for id 12.
    EXPECT_EQ(parent_.commands, (std::vector<std::pair<int32_t, int32_t>>{
                                    {10, BN_CLICKED}, {11, EN_CHANGE}}));
}

// A field the user cannot type into shows the face colour, one line or
// several, disabled or read-only; made editable again it is white again.
TEST_F(ControlsTest, AFieldThatTakesNoTypingShowsTheFaceColour) {
    ASSERT_TRUE(ApplyTheme(Theme{}));  // the programs' palette
    // The expected colours are read while this table is built, so the theme has to be in force by
    // now. A style acts when the edit is created, while change acts on the finished control; the
    // rows reach the read-only state both ways.
    const struct {
        const char* name;
        uint32_t style;
        std::function<void(Edit&)> change;
        COLORREF inside;
    } cases[] = {
        {"editable", 0, [](Edit&) {}, GetSysColor(COLOR_WINDOW)},
        {"disabled", 0, [](Edit& e) { e.EnableWindow(false); }, GetSysColor(COLOR_BTNFACE)},
        {"read-only style", ES_READONLY, [](Edit&) {}, GetSysColor(COLOR_BTNFACE)},
        {"made read-only", 0, [](Edit& e) { e.SetReadOnly(true); }, GetSysColor(COLOR_BTNFACE)},
        {"made editable again", ES_READONLY, [](Edit& e) { e.SetReadOnly(false); },
         GetSysColor(COLOR_WINDOW)},
        {"several lines, disabled", ES_MULTILINE, [](Edit& e) { e.EnableWindow(false); },
         GetSysColor(COLOR_BTNFACE)},
        {"several lines, read-only", ES_MULTILINE | ES_READONLY, [](Edit&) {},
         GetSysColor(COLOR_BTNFACE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edit edit;
        ASSERT_TRUE(edit.CreateControl(&parent_, 11, WS_CHILD | WS_VISIBLE | c.style,
                                       Rect{5, 30, 150, 70}, CBrixString("")));
        c.change(edit);
        ProcessEvents();
        const QImage image = Grab(&edit);
        KeepImage(image, c.name);
        // The middle of the picture lies away from the frame, so the pixel shows the field's own
        // background.
        EXPECT_EQ(PixelAt(image, image.width() / 2, image.height() / 2), c.inside);
    }
}

// A pick tells the parent only when it changed the chosen entry: the entry
// already chosen, picked again in the open list by Enter or by a click, is
// no change, whatever the program chose meanwhile.
TEST_F(ControlsTest, ADropDownTellsAChoiceOnlyWhenTheEntryChanged) {
    ComboBox combo;
    ASSERT_TRUE(combo.CreateControl(&parent_, 12,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                                    Rect{5, 60, 200, 260}, CBrixString("")));
    for (const char* entry : {"one", "two", "three"}) combo.AddString(CBrixString(entry));
    auto* box = static_cast<QComboBox*>(combo.GetWidget());
    // Opens the list, goes to the row, and takes it by Enter or by a click.
    const auto pick = [&](int row, bool by_click) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        // An ASSERT in a lambda returns from the lambda alone, which is why the loop below asks
        // HasFatalFailure after a pick.
        ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }));
        view->setCurrentIndex(box->model()->index(row, 0));
        if (by_click) {
            // visualRect gives viewport coordinates, so the click goes to the viewport and not to
            // the view around it.
            const QPoint at = view->visualRect(view->currentIndex()).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::keyClick(view, Qt::Key_Return);
        }
        ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }));
        // Runs what is still queued after the list closes, so a late notification is counted with
        // its own case.
        ProcessEvents();
    };
    const auto told = [&] {
        const size_t count = parent_.commands.size();
        parent_.commands.clear();
        return count;
    };
    struct Case {
        const char* what;
        int chosen_before;  // by the program; -1 leaves the choice as it is
        int row;
        bool by_click;
        size_t told;
    };
    // The rows run in order on one combo, and a row with -1 starts from the choice the row before
    // left. The first goes from 0 to 1 and tells once; the next two pick 1 again and tell nothing;
    // the fourth goes from 1 to 2 and tells once.
    const Case cases[] = {
        {"another entry by Enter", 0, 1, false, 1},
        {"the same entry by Enter", -1, 1, false, 0},
        {"the same entry by a click", -1, 1, true, 0},
        {"another entry by a click", -1, 2, true, 1},
        {"the entry the program chose, by Enter", 0, 0, false, 0},
        {"the entry the program chose, by a click", 1, 1, true, 0},
        {"away from the program's choice", 2, 0, false, 1},
    };
    told();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program's own choice must stay silent. In the fifth row it moves from 2 to 0 and
        // then 0 is picked: a message from either step would spoil the expected count of 0.
        if (c.chosen_before >= 0) combo.SetCurSel(c.chosen_before);
        pick(c.row, c.by_click);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(combo.GetCurSel(), c.row);
        EXPECT_EQ(told(), c.told);
    }
    // A key on the closed box that moves the choice tells; one at the end
    // of the list, which moves nothing, does not.
    combo.SetCurSel(1);
    Key(Qt::Key_Down, Qt::NoModifier, &combo);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(parent_.commands, (std::vector<std::pair<int32_t, int32_t>>{{12, CBN_SELCHANGE}}));
    told();
    Key(Qt::Key_Down, Qt::NoModifier, &combo);
    EXPECT_EQ(told(), 0u);
}

TEST_F(ControlsTest, ADropDownIsOneLineHighClosedAndItsRectangleSizesTheOpenList) {
    // As a dialog template gives it: the rectangle of the open list.
    ComboBox combo;
    ASSERT_TRUE(combo.CreateControl(&parent_, 12, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                    Rect{5, 60, 200, 260}, CBrixString("")));
    QWidget* box = combo.GetWidget();
    const int line = box->sizeHint().height();
    EXPECT_EQ(box->height(), line);
    EXPECT_LT(line, 30);
    // A later move to the tall rectangle keeps it closed at one line.
    combo.MoveWindow(Rect{5, 60, 200, 260});
    EXPECT_EQ(box->height(), line);
    EXPECT_EQ(box->width(), 195);
    // What the rectangle leaves below the closed line decides how many entries show. With a line
    // of 24 and a font height of 16, for example, (200 - 24) / 16 asks for at least 11.
    EXPECT_GE(static_cast<QComboBox*>(box)->maxVisibleItems(), (200 - line) / box->fontMetrics().height());
}

TEST_F(ControlsTest, TheProgramMayClearEveryRadioButtonOfAGroup) {
    Button first;
    Button second;
    for (auto [button, id, top] : {std::tuple{&first, 20, 5}, std::tuple{&second, 21, 30}}) {
        ASSERT_TRUE(button->CreateControl(&parent_, id, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                                          Rect{5, top, 100, top + 20}, CBrixString("Level")));
    }
    first.SetCheck(BST_CHECKED);
    second.SetCheck(BST_CHECKED);
    EXPECT_EQ(first.GetCheck(), BST_UNCHECKED);  // still one of a group
    // In Qt the checked button of an exclusive group ignores setChecked(false). The program's
    // clear must get through all the same and leave the group without a choice.
    second.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(second.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(first.GetCheck(), BST_UNCHECKED);
    Click(&first, Point{5, 5});  // and the user's click still checks one
    EXPECT_EQ(first.GetCheck(), BST_CHECKED);
}

TEST_F(ControlsTest, ScrollBarsReportCodesAndLeaveThePositionToTheParent) {
    ScrollBar bar;
    ASSERT_TRUE(bar.CreateControl(&parent_, 8890, WS_CHILD | WS_VISIBLE | SBS_VERT,
                                  Rect{380, 0, 397, 200}, CBrixString("")));
    bar.SetScrollRange(0, 99);
    bar.SetPageSize(10);
    auto* qt_bar = static_cast<QScrollBar*>(bar.GetWidget());
    // Qt's maximum is the highest position, not the end of the range: 99 - 10 + 1 = 90, where the
    // last page shows 90 to 99.
    EXPECT_EQ(qt_bar->maximum(), 90);
    qt_bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The page step starts from 1, where the parent put the bar after the line step. The parent
    // does not act on SB_PAGEDOWN, so the position stays 1.
    qt_bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(parent_.scrolls.size(), 2u);
    EXPECT_EQ(parent_.scrolls[0], std::make_pair(SB_LINEDOWN, 1));
    EXPECT_EQ(parent_.scrolls[1].first, SB_PAGEDOWN);
    EXPECT_EQ(bar.GetScrollPos(), 1);  // the parent moved it for the line only
}

TEST_F(ControlsTest, HeaderItemsHaveTheirWidthsAndHits) {
    HeaderCtrl header;
    ASSERT_TRUE(header.CreateControl(&parent_, 8889, WS_CHILD | WS_VISIBLE, Rect{0, 0, 300, 24},
                                     CBrixString("")));
    HeaderItem item;
    item.text = CBrixString("Title");
    item.width = 120;
    EXPECT_EQ(header.InsertItem(0, item), 0);
    item.text = CBrixString("Status");
    item.width = 80;
    item.sort = SortArrow::Up;
    // An index past the end appends: 5 in a header of one item becomes 1.
    EXPECT_EQ(header.InsertItem(5, item), 1);
    EXPECT_EQ(header.GetItemCount(), 2);
    EXPECT_EQ(header.GetItemWidth(0), 120);
    // An item begins where the one before it ends: left is 120 and right is 120 + 80 = 200.
    EXPECT_EQ(header.GetItemRect(1), (Rect{120, 0, 200, header.GetWidget()->height()}));
    EXPECT_EQ(header.HitTest(Point{130, 5}), 1);
    EXPECT_EQ(header.HitTest(Point{250, 5}), -1);
    int32_t clicked = -1;
    header.on_item_click = [&](int32_t index) { clicked = index; };
    Click(&header, Point{150, 5});
    EXPECT_EQ(clicked, 1);
    std::pair<int32_t, int32_t> resized{-1, -1};
    header.on_item_resized = [&](int32_t index, int32_t width) { resized = {index, width}; };
    // A width set by the program also calls on_item_resized, before the call returns, and the next
    // item then starts at 90.
    EXPECT_TRUE(header.SetItemWidth(0, 90));
    EXPECT_EQ(resized, std::make_pair(0, 90));
    EXPECT_EQ(header.GetItemRect(1).left, 90);
    EXPECT_TRUE(header.DeleteItem(0));
    EXPECT_FALSE(header.DeleteItem(3));
}

TEST_F(ControlsTest, CalendarPaintsItsDaysThroughTheHook) {
    MonthCalendar calendar;
    ASSERT_TRUE(calendar.CreateControl(&parent_, 40, WS_CHILD | WS_VISIBLE, Rect{0, 0, 300, 220},
                                       CBrixString("")));
    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 12;
    day.wDay = 14;
    ASSERT_TRUE(calendar.SetCurSel(day));
    calendar.SetToday(day);
    int painted = 0;
    int selected = 0;
    calendar.paint_day = [&](DC& dc, const Rect& cell, const CalendarDay& d) {
        ++painted;
        if (d.selected) ++selected;
        dc.FillSolidRect(cell, d.selected ? RGB(200, 0, 0) : RGB(255, 255, 255));
    };
    calendar.SetHeaderColours(RGB(221, 236, 254), RGB(0, 0, 0));
    const QImage image = Grab(&calendar);
    KeepImage(image, "calendar");
    // 28 is the length of the shortest month, a floor that holds however many days of the
    // neighbouring months are painted too. One selected cell means that the day was painted once
    // and that no other cell claimed the selection.
    EXPECT_GE(painted, 28);
    EXPECT_EQ(selected, 1);
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == RGB(200, 0, 0)) ++red;
        }
    }
    EXPECT_GT(red, 20);
    SYSTEMTIME back{};
    ASSERT_TRUE(calendar.GetCurSel(&back));
    EXPECT_EQ(back.wDay, 14);
    // The day went in with wDayOfWeek still 0, which is Sunday, so the 1 has to be worked out from
    // the date.
    EXPECT_EQ(back.wDayOfWeek, 1);  // a Monday
    day.wMonth = 13;
    EXPECT_FALSE(calendar.SetCurSel(day));
}

}  // namespace
}  // namespace ui
