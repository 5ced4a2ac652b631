/*
 * Checks the column view's selection, removal, search, separator lines, fonts, scroll bar and
 * title width by direct calls, without key or mouse input. Each test starts with an empty list of
 * four columns, and most call Fill to add rows. Entry ids and display rows are separate: hidden
 * entries keep their id but have no row. Tests that hide entries therefore rebuild the display
 * list before they read it, while RemoveEntry updates it by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ui/tests/column_view_fixture.h"

namespace {

class ColumnViewModelTest : public ColumnViewTest {
protected:
    void SetUp() override {
        ColumnViewTest::SetUp();
        CreateList(400, 300, 4);
    }
};

TEST_F(ColumnViewModelTest, EmptyListRefusesSelection) {
    // Multiple selection is on so that SelectAll fails because the list is empty, not because of
    // the mode.
    list.SetMultipleSelection(true);
    EXPECT_FALSE(list.SelectAll());
    EXPECT_FALSE(list.SelectRow(0));
    EXPECT_FALSE(list.SelectEntryById(0));
    EXPECT_EQ(list.GetFirstSelectedEntry(), nullptr);
    EXPECT_EQ(list.hooks.selectionChanged, 0);
}

TEST_F(ColumnViewModelTest, SelectAllOnlyInMultipleSelectionListsAndCountsHiddenEntries) {
    Fill(3);
    EXPECT_FALSE(list.SelectAll());
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(list.hooks.selectionChanged, 0);

    list.SetMultipleSelection(true);
    list.FindEntryById(1)->SetVisible(false);
    list.RebuildDisplayListUnsorted();
    EXPECT_EQ(list.GetDisplayCount(), 2);
    EXPECT_TRUE(list.SelectAll());
    // The hidden entry counts as well: two rows are displayed but three entries are selected.
    EXPECT_EQ(list.GetSelectedCount(), 3);
    EXPECT_TRUE(list.FindEntryById(1)->IsSelected());
    list.DeselectAll();
    EXPECT_FALSE(list.FindEntryById(1)->IsSelected());
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST_F(ColumnViewModelTest, SingleSelectionKeepsOneRow) {
    Fill(4);
    list.SelectEntryById(1);
    list.SelectEntryById(3);
    // Row 2 was not selected, so toggling selects it, and in single selection it replaces row 3.
    list.ToggleRowSelection(2);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{2});
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(ColumnViewModelTest, RemoveAllEntriesKeepsDirectionAndRestartsIds) {
    Fill(3);
    // Passing false sorts descending, which reads back as 1. RemoveAllEntries then resets the
    // column from 1 to 0 but keeps the direction and the caret row, so caret row 2 outlives the
    // rows.
    list.SortByColumnDirection(1, false);
    list.SetCaretRow(2);
    list.RemoveAllEntries();
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_EQ(list.GetSortDescending(), 1);
    EXPECT_EQ(list.GetCaretRow(), 2);
    EXPECT_EQ(list.GetDisplayCount(), 0);
    // Ids start at 0 again, so an id kept from before the clearing can name a different entry.
    EXPECT_EQ(list.AddRow({"again"}), 0);
}

TEST_F(ColumnViewModelTest, RemovedEntryLeavesTheDisplayListAtOnce) {
    Fill(5);
    list.SelectRow(3);
    EXPECT_TRUE(list.RemoveEntry(3, false));
    EXPECT_TRUE(list.RemoveEntry(1, false));
    EXPECT_FALSE(list.RemoveEntry(1, false));
    // No rebuild is called: the rows close up at once, the selected entry 3 drops out of the
    // count, and "row 4" moves from display index 4 to 2.
    EXPECT_EQ(list.FirstColumn(), (std::vector<std::string>{"row 0", "row 2", "row 4"}));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    for (int32_t i = 0; i < list.GetDisplayCount(); ++i) EXPECT_EQ(list.GetEntryAt(i)->GetDisplayIndex(), i);
    // Painting now touches only live entries (the sanitizers watch).
    list.RedrawWindow();
    Grab(&list);
}

TEST_F(ColumnViewModelTest, SearchHitSelectsOnlyItsRowAndMarksTheCell) {
    list.SetMultipleSelection(true);
    list.RemoveAllEntries();
    for (int i = 0; i < 8; ++i) {
        list.AddRow({"r" + std::to_string(i), "a", "b", i == 5 ? "needle here" : "hay"});
    }
    list.RebuildDisplayListUnsorted();
    list.SelectAll();
    int32_t row = 0;
    int32_t column = 0;
    // The last argument says whether case matters; with false, "NEEDLE" finds "needle here". The
    // hit also replaces the selection of all eight rows and moves the caret.
    ASSERT_TRUE(list.FindTextForward("NEEDLE", row, column, false));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(list.SelectedRows(), std::vector<int32_t>{5});
    EXPECT_EQ(list.GetCaretRow(), 5);
    EXPECT_TRUE(list.IsFindHitActive());

    row = 0;
    column = 0;
    // With case respected nothing matches. The failed search clears the hit mark and leaves row at
    // 8, one past the last row, so it must not be used as an index.
    EXPECT_FALSE(list.FindTextForward("NEEDLE", row, column, true));
    EXPECT_FALSE(list.IsFindHitActive());
    EXPECT_EQ(row, 8);
    EXPECT_EQ(column, 0);

    row = 7;
    column = 3;
    ASSERT_TRUE(list.FindTextBackward("here", row, column, true));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 3);
}

TEST_F(ColumnViewModelTest, SeparatorLinesAndFontsRefuseBadInput) {
    Fill(2);
    EXPECT_FALSE(list.AddSeparatorLine(-1));
    EXPECT_TRUE(list.AddSeparatorLine(1, ui::RGB(1, 2, 3), ui::RGB(4, 5, 6)));
    // A second line for entry 1 is refused and the first one keeps its colours.
    EXPECT_FALSE(list.AddSeparatorLine(1, ui::RGB(9, 9, 9), ui::RGB(9, 9, 9)));
    EXPECT_EQ(list.FindSeparatorLine(1)->GetUpperColour(), ui::RGB(1, 2, 3));
    EXPECT_EQ(list.AddFont(ui::Font()), -1);
    // The refused font took up no index, so the first accepted one gets 0 and index 1 does not
    // exist.
    EXPECT_EQ(list.AddFont(list.CreateBoldFont(list.GetControlFont())), 0);
    EXPECT_EQ(list.GetFontByIndex(0)->GetLogFont().weight, ui::FW_BOLD);
    EXPECT_FALSE(list.SelectFontByIndex(1));
}

TEST_F(ColumnViewModelTest, AllHiddenShowsNoBar) {
    Fill(100);
    // Makes sure that 100 rows need the bar, as the checks below would otherwise prove nothing.
    ASSERT_TRUE(list.GetVerticalBar().IsWindowEnabled());
    for (int32_t id = 0; id < 100; ++id) list.FindEntryById(id)->SetVisible(false);
    list.RebuildDisplayListUnsorted();
    // The layout comes after the rebuild so that it works from the emptied display list.
    list.UpdateScrollBarsAndLayout();
    EXPECT_FALSE(list.GetVerticalBar().IsWindowEnabled());
    EXPECT_FALSE(list.GetVerticalBar().IsWindowVisible());
}

TEST_F(ColumnViewModelTest, TitleWidthKeepsNonAsciiLetters) {
    list.RemoveAllColumns();
    list.AddColumn(CBrixString(u"Größe Überblick"), CColumnViewControlColumnEntry::kText);
    const int32_t width = list.GetColumnTitleWidth(0);
    // This is the title without ö, ß and Ü. Had those letters been lost in conversion, the column
    // would be no wider than this.
    const int32_t ascii = list.GetHeader().GetFont().GetTextWidth(QStringLiteral("Gre berblick")) + 31;
    EXPECT_GT(width, ascii);
    EXPECT_EQ(list.GetHeader().GetItemText(0), CBrixString(u"Größe Überblick"));
}

}  // namespace
