/*
 * Each test puts a few rows into a list, sorts it by one column and reads the displayed order back
 * as plain texts. The fixture's list starts without columns, so a test adds its columns, then its
 * rows, and calls RebuildDisplayListUnsorted before it sorts. The sort is started directly in some
 * tests and through the header's click or menu in others. Besides the order, the tests check the
 * sort mark in the header and the index each row keeps of its displayed position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ui/tests/column_view_fixture.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/resources.h"
#include "platform/ui/scripted_services.h"

namespace {

class ColumnViewSortTest : public ColumnViewTest {
protected:
    void SetUp() override {
        ColumnViewTest::SetUp();
        CreateList(400, 300, 0);
    }
    // One column of the kind, rows with the texts in that order, sorted.
    std::vector<std::string> Sort(int kind, const std::vector<std::string>& texts, bool ascending) {
        // One list serves all the cases of a table test, so the columns and rows of the case
        // before must go first.
        list.RemoveAllColumns();
        list.AddColumn("Value", kind);
        list.RemoveAllEntries();
        for (const std::string& text : texts) list.AddRow({text});
        list.RebuildDisplayListUnsorted();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(list.SortByColumnDirection(0, ascending));
        return list.FirstColumn();
    }
};

TEST_F(ColumnViewSortTest, OrdersByKindAndDirection) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        int kind;
        V input;
        bool ascending;
        V expected;
    };
    // In the text cases "A10" and "a2" share their first letter once case is ignored, and then 2
    // comes before 10; a plain character comparison would put "A10" first. In the number case
    // "1,500" must count as 1500: cut off at the comma it would be 1 and stand before 999.
    const Case cases[] = {
        {"case ignored, numbers by value", CColumnViewControlColumnEntry::kText, {"b", "A10", "a2"}, true,
         {"a2", "A10", "b"}},
        {"descending reverses", CColumnViewControlColumnEntry::kText, {"b", "A10", "a2"}, false,
         {"b", "A10", "a2"}},
        {"digits before letters, empty first", CColumnViewControlColumnEntry::kText, {"beta", "7up", "", "alpha"},
         true, {"", "7up", "alpha", "beta"}},
        {"separators and signs dropped in number columns", CColumnViewControlColumnEntry::kNumber,
         {"1,500", "-20", "999"}, true, {"-20", "999", "1,500"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sort(c.kind, c.input, c.ascending), c.expected) << c.name;
    }
}

// "same" and "Same" are equal keys, as case is ignored. Descending gives the exact reverse of the
// ascending order, so the two equal rows change places as well.
TEST_F(ColumnViewSortTest, EqualKeysKeepOrderAscendingAndSwapDescending) {
    list.AddColumn("Name", CColumnViewControlColumnEntry::kText);
    list.AddColumn("Tag", CColumnViewControlColumnEntry::kText);
    list.AddRow({"same", "first"});
    list.AddRow({"Same", "second"});
    list.AddRow({"other", "third"});
    list.RebuildDisplayListUnsorted();
    // Reads the second column in displayed order; the first can't tell which of the equal rows
    // comes first.
    auto tags = [&] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.GetDisplayCount(); ++i) {
            CBrixString text = list.GetEntryAt(i)->GetColumnText(1);
            out.push_back(text.GetAnsi());
        }
        return out;
    };
    list.SortByColumnDirection(0, true);
    EXPECT_EQ(tags(), (std::vector<std::string>{"third", "first", "second"}));
    list.SortByColumnDirection(0, false);
    EXPECT_EQ(tags(), (std::vector<std::string>{"second", "first", "third"}));
    // A row stores its own position, which has to follow the sort.
    for (int32_t i = 0; i < list.GetDisplayCount(); ++i) EXPECT_EQ(list.GetEntryAt(i)->GetDisplayIndex(), i);
}

TEST_F(ColumnViewSortTest, EmptyDateSortsAsNow) {
    const CBrixString past("2001-02-03");
    const CBrixString future("2090-02-03");
    // Both texts must parse to nonzero times, so that the order below tests the blank cell and not
    // unreadable dates. The blank one falls between them as long as the clock stands between 2001
    // and 2090.
    ASSERT_NE(ParseDateToFileTime(past), 0);
    ASSERT_NE(ParseDateToFileTime(future), 0);
    EXPECT_EQ(Sort(CColumnViewControlColumnEntry::kDate, {"2090-02-03", "", "2001-02-03"}, true),
              (std::vector<std::string>{"2001-02-03", "", "2090-02-03"}));
}

TEST_F(ColumnViewSortTest, OneRowIsNotSortedButShowsTheMark) {
    list.AddColumn("Name", CColumnViewControlColumnEntry::kText);
    list.AddColumn("Other", CColumnViewControlColumnEntry::kText);
    list.AddRow({"only"});
    list.RebuildDisplayListUnsorted();
    list.SetSortColumn(1);
    list.SetSortDescending(true);
    // False says that nothing was sorted. The header must still take over the column and direction
    // set before the call.
    EXPECT_FALSE(list.BuildSortArray());
    EXPECT_EQ(list.GetHeader().GetSortMarkColumn(), 1);
    EXPECT_FALSE(list.GetHeader().IsSortMarkAscending());
}

TEST_F(ColumnViewSortTest, HeaderClickTogglesTheDirectionOnTheNewColumn) {
    list.AddColumn("Name", CColumnViewControlColumnEntry::kText);
    list.AddColumn("Rank", CColumnViewControlColumnEntry::kNumber);
    list.AddColumn("Size", CColumnViewControlColumnEntry::kNumber);
    list.AddRow({"a", "1", "30"});
    list.AddRow({"b", "2", "10"});
    list.AddRow({"c", "3", "20"});
    list.RebuildDisplayListUnsorted();
    list.SortByColumnDirection(0, true);
    // Titles of 100 pixels put the third one at 200 to 300, where the click at x = 250 lands.
    for (int32_t i = 0; i < 3; ++i) list.SetColumnWidth(i, 100);
    ProcessEvents();
    // The middle of the third title.
    Click(&list.GetHeader(), ui::Point{250, 10});
    EXPECT_EQ(list.GetSortColumn(), 2);
    // The list was ascending on column 0, and the click on column 2 turns that direction round
    // instead of starting the new column ascending. Sizes 30, 20, 10 give a, c, b.
    EXPECT_EQ(list.GetSortDescending(), 1);
    EXPECT_EQ(list.FirstColumn(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(list.GetHeader().GetSortMarkColumn(), 2);
    EXPECT_FALSE(list.GetHeader().IsSortMarkAscending());
}

TEST_F(ColumnViewSortTest, HeaderMenuSortsTheMarkedColumn) {
    static const ui::MenuEntry kEntries[] = {
        {0, 0, "Popup"}, {1, 9325, "Sort Ascending"}, {1, 9326, "Sort Descending"}};
    static const ui::MenuResource kMenus[] = {{25022, kEntries, 3}};
    ui::Resources::RegisterMenus(kMenus, 1);
    list.AddColumn("Name", CColumnViewControlColumnEntry::kText);
    list.AddColumn("Size", CColumnViewControlColumnEntry::kNumber);
    list.AddRow({"a", "2"});
    list.AddRow({"b", "10"});
    list.AddRow({"c", "1"});
    list.RebuildDisplayListUnsorted();
    list.SortByColumnDirection(1, true);
    list.ForwardToHeader(25022, 0);
    // The choice is queued before the right click, since the click opens the menu that takes it.
    Scripted().QueueMenuChoice(9326);
    Click(&list.GetHeader(), ui::Point{20, 10}, Qt::RightButton);
    // The click at x = 20 is near the header's left end, yet the sort stays on column 1, which
    // carried the mark. By value 10, 2, 1 gives b, a, c; as text "2" would come before "10".
    EXPECT_EQ(list.GetSortColumn(), 1);
    EXPECT_EQ(list.GetSortDescending(), 1);
    EXPECT_EQ(list.FirstColumn(), (std::vector<std::string>{"b", "a", "c"}));
}

}  // namespace
