#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ui/tests/column_view_fixture.h"

namespace {

class ColumnViewInputTest : public ColumnViewTest {
protected:
    void SetUp() override {
        ColumnViewTest::SetUp();
        CreateList(400, 300);
    }
    // Paints once so that the rows know where they are, then gives the
    // list the focus.
    void Show(int rows) {
        Fill(rows);
        list.RedrawWindow();
        ProcessEvents();
        ASSERT_TRUE(WaitForActive(&parent));
        list.SetFocus();
    }
    ui::Point RowPoint(int32_t row) const {
        const ui::Rect& rect = list.GetEntryAt(row)->GetRowRect();
        return ui::Point{60, (rect.top + rect.bottom) / 2};
    }
};

TEST_F(ColumnViewInputTest, ShiftClickExtendsFromTheNearestSelectedRowAbove) {
    list.SetMultipleSelection(true);
    Show(12);
    Click(&list, RowPoint(2));
    Click(&list, RowPoint(9), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(list.SelectedRows(), (std::vector<int32_t>{2, 9}));
    Click(&list, RowPoint(5), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{2, 3, 4, 5, 9}));
    EXPECT_EQ(list.GetCaretRow(), 5);

    // Ctrl-click on a selected row deselects it and still reaches both hooks.
    const int changed = list.hooks.selectionChanged;
    const int clicked = list.hooks.clicked;
    Click(&list, RowPoint(9), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(list.hooks.selectionChanged, changed + 1);
    EXPECT_EQ(list.hooks.clicked, clicked + 1);
}

// Shift+F10 and the Menu key ask for the menu of the selected rows, the
// caret row selected first when none is, with the pointer, where owners
// open their menus, under the caret row. Insert asks for the owner's Add.
TEST_F(ColumnViewInputTest, TheMenuKeysAskForTheMenuUnderTheCaretRowAndInsertForAdd) {
    list.SetMultipleSelection(true);
    Show(12);
    SetCursor(ui::Point{1, 1});
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    list.DeselectAll();
    const int32_t caret = list.GetCaretRow();
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(list.hooks.contextMenu, 1);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{caret});
    ui::Point under{0, list.GetEntryAt(caret)->GetRowRect().bottom};
    list.ClientToScreen(under);
    EXPECT_EQ(list.hooks.menuPointer.y, under.y);
    EXPECT_EQ(ui::GetCursorPos(), (ui::Point{1, 1}));
    // A selection of several rows stays the menu's.
    list.SelectRow(5);
    Key(Qt::Key_Menu);
    EXPECT_EQ(list.hooks.contextMenu, 2);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{caret, 5}));
    Key(Qt::Key_Insert);
    EXPECT_EQ(list.hooks.insertKey, 1);
    // Ctrl+Insert copies and Shift+Insert pastes: neither adds.
    for (const Qt::KeyboardModifiers held :
         {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
        Key(Qt::Key_Insert, held);
    }
    EXPECT_EQ(list.hooks.insertKey, 1);
}

TEST_F(ColumnViewInputTest, ClickBelowTheRowsChangesNothing) {
    Show(3);
    list.SelectRow(1);
    list.hooks = {};
    Click(&list, ui::Point{60, 250});
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
    EXPECT_EQ(list.hooks.selectionChanged + list.hooks.clicked, 0);
}

TEST_F(ColumnViewInputTest, RightClickKeepsAMultipleSelectionAndAsksForTheMenu) {
    list.SetMultipleSelection(true);
    Show(6);
    list.SelectRow(1);
    list.SelectRow(3);
    Click(&list, RowPoint(3), Qt::RightButton);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(list.hooks.contextMenu, 1);
    Click(&list, ui::Point{60, 250}, Qt::RightButton);
    EXPECT_EQ(list.hooks.contextMenu, 2);
}

// The selection follows the caret in a list of several selected rows too,
// so that the row the keyboard is on is the row a command acts on; Ctrl
// moves the caret alone, Ctrl+Space adds or takes out its row, and Shift
// reaches out to it as a Shift click does.
TEST_F(ColumnViewInputTest, ArrowsMoveTheSelectionWithTheCaretAndCtrlMovesTheCaretAlone) {
    list.SetMultipleSelection(true);
    Show(100);
    list.SetTopRow(30);
    list.SetCaretRow(35);
    list.SelectRow(33);
    list.SelectRow(36);
    Key(Qt::Key_Down);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{36});
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(list.GetCaretRow(), 34);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{34});
    EXPECT_FALSE(list.IsMouseMode());

    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list.GetCaretRow(), 36);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{34});
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{34, 36}));
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{34});
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{34, 35, 36, 37}));
    Key(Qt::Key_End);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{99});

    Key(Qt::Key_PageUp);
    EXPECT_LT(list.GetTopRow(), 99);
    EXPECT_EQ(list.GetCaretRow(), list.GetTopRow());
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{list.GetTopRow()});
    EXPECT_EQ(list.hooks.caretMoved, 8);
}

// The menu keys after the caret moved alone open the menu of the caret
// row, as a right click there does, not of the rows left highlighted.
TEST_F(ColumnViewInputTest, TheMenuKeyAfterCtrlArrowsIsTheCaretRowsMenu) {
    list.SetMultipleSelection(true);
    Show(8);
    list.SelectRow(1);
    list.SetCaretRow(1);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(list.hooks.contextMenu, 1);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{3});
}

TEST_F(ColumnViewInputTest, SingleSelectionFollowsTheCaret) {
    Show(20);
    Key(Qt::Key_End);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{19});
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
    Key(Qt::Key_Delete);
    EXPECT_EQ(list.hooks.deleteKey, 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(list.hooks.activated, 1);
}

// With nothing selected, the first Up, Down or Space selects the caret row
// where it stands, and the navigation keys choose the row of a list of one.
TEST_F(ColumnViewInputTest, TheFirstKeyWithNothingSelectedSelectsTheCaretRow) {
    struct Case {
        int rows;
        bool multiple;
        int qt_key;
        std::vector<int32_t> selected;
    };
    const Case cases[] = {
        {1, false, Qt::Key_Down, {0}},  {1, false, Qt::Key_Up, {0}},   {1, false, Qt::Key_Space, {0}},
        {1, false, Qt::Key_Home, {0}},  {1, false, Qt::Key_End, {0}},  {1, true, Qt::Key_Down, {0}},
        {5, false, Qt::Key_Down, {0}},  {5, false, Qt::Key_Space, {0}}, {5, true, Qt::Key_Space, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, key " + std::to_string(c.qt_key));
        list.SetMultipleSelection(c.multiple);
        list.DeselectAll();
        list.SetCaretRow(0);
        Show(c.rows);
        Key(c.qt_key);
        EXPECT_EQ(list.SelectedRows(), c.selected);
    }
    // Once a row is selected, Down moves on.
    list.SetMultipleSelection(false);
    Key(Qt::Key_Down);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
}

TEST_F(ColumnViewInputTest, TypeAheadAlwaysStartsAtTheFirstRow) {
    list.RemoveAllEntries();
    for (const char* name : {"alpha", "beta", "bravo", "charlie"}) list.AddRow({name});
    list.RebuildDisplayListUnsorted();
    list.RedrawWindow();
    ASSERT_TRUE(WaitForActive(&parent));
    list.SetFocus();
    Type("b");
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
    Type("b");
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{1});
    Type("C");
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{3});
}

// A step picker's list: "Opened" typed finds Opened, not the row of its
// last letter; letters no row starts with begin a new search.
TEST_F(ColumnViewInputTest, TypeAheadMatchesTheLettersTypedSoFar) {
    list.RemoveAllEntries();
    for (const char* name : {"Assigned", "Declined", "Open", "Opened", "Resolved"}) list.AddRow({name});
    list.RebuildDisplayListUnsorted();
    list.RedrawWindow();
    ASSERT_TRUE(WaitForActive(&parent));
    list.SetFocus();
    const struct {
        const char* typed;
        int32_t row;
    } cases[] = {{"Opened", 3}, {"x", 3}, {"r", 4}, {"OPEN", 2}};
    for (const auto& c : cases) {
        Type(c.typed);
        EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{c.row}) << c.typed;
    }
}

TEST_F(ColumnViewInputTest, InputDisabledIgnoresClicksAndKeys) {
    Show(30);
    list.inputEnabled = false;
    Click(&list, RowPoint(2));
    Key(Qt::Key_End);
    Type("r");
    EXPECT_TRUE(list.SelectedRows().empty());
    EXPECT_EQ(list.GetTopRow(), 0);
}

TEST_F(ColumnViewInputTest, NamedRowRequestsUseTheRequestText) {
    list.SetMultipleSelection(true);
    Show(10);
    list.SetRequestText("ROW 7");
    list.OnOpenNamedRowRequest();
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{7});
    EXPECT_EQ(list.GetCaretRow(), 7);
    EXPECT_EQ(list.hooks.activated, 1);

    list.OnExtendSelectionRequest(2);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int32_t>{2, 7}));
    list.OnRowMenuRequest(4);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{4});
    EXPECT_EQ(list.hooks.contextMenu, 1);

    list.SetRequestText("no such row");
    list.OnOpenNamedRowRequest();
    EXPECT_EQ(list.hooks.activated, 1);
}

}  // namespace
