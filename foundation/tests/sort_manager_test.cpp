/*
 * Tests sorting of untyped element pointers in arrays and lists, and the keys that order text with
 * numbers in it. A test puts the addresses of its rows into an array or list, the manager moves
 * those pointers by asking its virtual Compare or a function set on it, and helpers read the ids
 * back in the new order. The rows themselves stay put, so one vector can be sorted again under
 * another direction. Random rows are compared with std::stable_sort, because the manager settles
 * equal keys by original position unless the tie-break is off.
 */
#include "foundation/text/sort_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/brix_list.h"
#include "foundation/text/column_text_sort_context.h"
#include "foundation/time/file_time.h"

namespace {

// A sorted row's id is its starting index, which makes the order of equal keys visible.
struct Row {
    int key;
    int id;
};

// Sorts rows by key through the virtual comparison.
class RowSortManager : public CSortManager {
public:
    // Gives the ascending order only; by default the manager applies the direction. The test keys
    // stay below 20, so the subtraction cannot overflow.
    int Compare(void* a, void* b) override {
        return static_cast<Row*>(a)->key - static_cast<Row*>(b)->key;
    }
};

// Sorts the addresses of the rows and returns their ids in sorted order. The Allocate check does
// not abort, since the ASSERT macros work only in functions returning void.
std::vector<int> SortedIds(CSortManager& manager, std::vector<Row>& rows, bool* result = nullptr) {
    CSortManagerElementArray array;
    EXPECT_TRUE(array.Allocate(static_cast<int32_t>(rows.size())));
    for (size_t i = 0; i < rows.size(); ++i) {
        array.GetElements()[i] = &rows[i];
    }
    bool sorted = manager.Sort(array);
    if (result != nullptr) {
        *result = sorted;
    }
    std::vector<int> ids;
    for (int32_t i = 0; i < array.GetCount(); ++i) {
        ids.push_back(static_cast<Row*>(array.GetElements()[i])->id);
    }
    return ids;
}

TEST(SortManagerElementArray, AllocateAndFree) {
    CSortManagerElementArray array;
    EXPECT_EQ(array.GetElements(), nullptr);
    EXPECT_FALSE(array.Allocate(0));
    EXPECT_FALSE(array.Free());
    ASSERT_TRUE(array.Allocate(3));
    EXPECT_EQ(array.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(array.GetElements()[i], nullptr);
    }
    ASSERT_TRUE(array.Allocate(5));  // replaces the old buffer
    EXPECT_EQ(array.GetCount(), 5);
    EXPECT_TRUE(array.Free());
    EXPECT_EQ(array.GetElements(), nullptr);
    EXPECT_EQ(array.GetCount(), 0);
}

// The seed is fixed, so each run sorts the same rows. With keys from 0 to 19, sizes 257 and 1000
// are sure to contain equal keys, where only a stable order gives the expected ids.
TEST(SortManager, MatchesAStableSortBothWays) {
    std::mt19937 random(7);
    for (int size : {2, 3, 10, 257, 1000}) {
        std::vector<Row> rows;
        for (int i = 0; i < size; ++i) {
            rows.push_back({static_cast<int>(random() % 20), i});
        }
        std::vector<Row> expected = rows;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Row& a, const Row& b) { return a.key < b.key; });
        std::vector<int> ascending;
        for (const Row& row : expected) {
            ascending.push_back(row.id);
        }

        RowSortManager manager;
        EXPECT_EQ(SortedIds(manager, rows), ascending) << size;
        // Descending is the exact reverse, equal keys included.
        manager.SetDirection(1);
        // The direction reverses the tie-break along with the key: two equal rows 0, 1 come out as
        // 1, 0.
        std::vector<int> descending(ascending.rbegin(), ascending.rend());
        EXPECT_EQ(SortedIds(manager, rows), descending) << size;
        EXPECT_EQ(manager.GetPositionCount(), 0);
    }
}

std::vector<int> ListIds(CBrixList& list) {
    std::vector<int> ids;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        ids.push_back(static_cast<Row*>(list.GetAt(i))->id);
    }
    return ids;
}

std::vector<int> ListKeys(CBrixList& list) {
    std::vector<int> keys;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        keys.push_back(static_cast<Row*>(list.GetAt(i))->key);
    }
    return keys;
}

TEST(SortManager, SortsLists) {
    std::mt19937 random(11);
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back({static_cast<int>(random() % 7), i});
    }
    RowSortManager manager;
    CBrixList list;
    for (Row& row : rows) {
        list.AddTail(&row);
    }
    // The heap sort of a list keeps equal keys in order.
    ASSERT_TRUE(manager.SortList(list));
    std::vector<Row> expected = rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Row& a, const Row& b) { return a.key < b.key; });
    std::vector<int> ids;
    for (const Row& row : expected) {
        ids.push_back(row.id);
    }
    EXPECT_EQ(ListIds(list), ids);

    // Quicksort of a middle range leaves the values outside it alone.
    list.RemoveAll();
    // The list starts again in the original order, so a row left alone still has an id equal to
    // its index.
    for (Row& row : rows) {
        list.AddTail(&row);
    }
    manager.SetDirection(1);
    ASSERT_TRUE(manager.QuickSortRange(list, 50, 249));
    std::vector<int> keys = ListKeys(list);
    // Both bounds of the range are inclusive, so index 249 is sorted too and the end iterator is
    // 250. std::greater accepts equal neighbours.
    EXPECT_TRUE(std::is_sorted(keys.begin() + 50, keys.begin() + 250, std::greater<int>()));
    for (int i : {0, 49, 250, 299}) {
        EXPECT_EQ(static_cast<Row*>(list.GetAt(i))->id, i);
    }
    std::vector<int> all = ListIds(list);
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(all[static_cast<size_t>(i)], i);  // nothing lost or doubled
    }

    // A range needs at least two elements, ascending bounds and a last index below the count of
    // 300.
    EXPECT_FALSE(manager.QuickSortRange(list, 5, 5));
    EXPECT_FALSE(manager.QuickSortRange(list, -1, 5));
    EXPECT_FALSE(manager.QuickSortRange(list, 0, 300));
    EXPECT_FALSE(manager.QuickSortRange(list, 9, 3));
    CBrixList one;
    one.AddTail(&rows[0]);
    EXPECT_FALSE(manager.SortList(one));
    EXPECT_FALSE(manager.QuickSortRange(one, 0, 0));
}

TEST(SortManager, QuickSortSurvivesAComparisonThatContradictsItself) {
    std::vector<Row> rows(100, Row{0, 0});
    for (int i = 0; i < 100; ++i) {
        rows[static_cast<size_t>(i)].id = i;
    }
    CSortManager manager;
    manager.SetTieBreak(false);
    // Each element claims to come before every other, so a scan that waits for the comparison to
    // stop it would run out of the range. No order is expected, only that the call returns and the
    // count stays 100.
    manager.SetComparisonFunction([](void*, void*) { return -1; });
    CBrixList list;
    for (Row& row : rows) {
        list.AddTail(&row);
    }
    EXPECT_TRUE(manager.QuickSortRange(list, 0, 99));
    EXPECT_EQ(list.GetCount(), 100);
}

TEST(SortManager, TooFewElementsAreNotSorted) {
    RowSortManager manager;
    std::vector<Row> one = {{1, 0}};
    bool result = true;
    SortedIds(manager, one, &result);
    EXPECT_FALSE(result);
    CSortManagerElementArray empty;
    EXPECT_FALSE(manager.Sort(empty));
}

TEST(SortManager, FunctionThatAppliesTheDirectionItself) {
    RowSortManager manager;
    manager.SetDirection(1);
    // With normalizing off the manager takes the function's result as it is. The function applies
    // the direction itself; if both did, the order would turn back to ascending.
    manager.SetNormalize(false);
    manager.SetComparisonFunction(
        [&manager](void* a, void* b) { return manager.ApplyDirection(manager.Compare(a, b)); });
    // The rows with key 2 come first as ids 1, 3, then those with key 1 as ids 0, 2; a negated
    // tie-break would give 3, 1, 2, 0.
    std::vector<Row> rows = {{1, 0}, {2, 1}, {1, 2}, {2, 3}};
    // Descending by key, but the tie-break is not negated: equal keys keep
    // their order.
    EXPECT_EQ(SortedIds(manager, rows), (std::vector<int>{1, 3, 0, 2}));

    // Without the tie-break the order of equal keys is open, so the checks look only at the first
    // and last key. A null function brings back the virtual Compare.
    manager.SetTieBreak(false);
    manager.SetComparisonFunction(nullptr);
    manager.SetNormalize(true);
    manager.SetDirection(0);
    std::vector<int> ids = SortedIds(manager, rows);
    EXPECT_EQ(rows[static_cast<size_t>(ids[0])].key, 1);
    EXPECT_EQ(rows[static_cast<size_t>(ids[3])].key, 2);
}

TEST(SortManager, RecordsOriginalPositions) {
    RowSortManager manager;
    std::vector<Row> rows = {{5, 0}, {6, 1}, {7, 2}};
    CSortManagerElementArray array;
    ASSERT_TRUE(array.Allocate(3));
    for (int i = 0; i < 3; ++i) {
        array.GetElements()[i] = &rows[static_cast<size_t>(i)];
    }
    ASSERT_TRUE(manager.BeginSort(array));
    EXPECT_EQ(manager.GetPositionCount(), 3);
    EXPECT_EQ(manager.GetOriginalPosition(&rows[2]), 2);
    Row stranger{0, 9};
    // An unknown element gets 0, the same as the first one, so 0 does not prove that an element
    // was recorded.
    EXPECT_EQ(manager.GetOriginalPosition(&stranger), 0);
    EXPECT_EQ(manager.GetOriginalPosition(nullptr), 0);
    EXPECT_EQ(manager.CompareOriginalPositions(&rows[2], &rows[1]), 1);
    EXPECT_EQ(manager.CompareOriginalPositions(&rows[0], &rows[1]), -1);
    EXPECT_EQ(manager.CompareOriginalPositions(nullptr, &rows[1]), 0);
    manager.EndSort();
    EXPECT_EQ(manager.GetPositionCount(), 0);
}

TEST(ColumnTextSortContext, SplitsIntoTextAndNumberRuns) {
    CColumnTextSortContext key;
    ASSERT_TRUE(key.SetText(CBrixString("file10b")));
    // The elements are cast by position below, so the count must be right first; kind 0 is text
    // and kind 1 a number.
    ASSERT_EQ(key.GetElementCount(), 3);
    EXPECT_EQ(key.GetElement(0)->GetKind(), 0);
    EXPECT_TRUE(
        static_cast<const CColumnTextSortContextElementText*>(key.GetElement(0))->GetText() ==
        "file");
    EXPECT_EQ(
        static_cast<const CColumnTextSortContextElementNumber*>(key.GetElement(1))->GetValue(), 10);
    EXPECT_TRUE(
        static_cast<const CColumnTextSortContextElementText*>(key.GetElement(2))->GetText() == "b");
    EXPECT_TRUE(key.HasNumber());

    ASSERT_TRUE(key.SetText(CBrixString(u"2024")));
    EXPECT_EQ(key.GetElementCount(), 1);
    EXPECT_EQ(key.GetElement(0)->GetKind(), 1);

    // Setting an empty text reports false but still removes the old elements, which leaves Clear
    // with nothing to do.
    EXPECT_FALSE(key.SetText(CBrixString("")));
    EXPECT_EQ(key.GetElementCount(), 0);
    EXPECT_FALSE(key.HasNumber());
    EXPECT_FALSE(key.Clear());
}

// Reduces the result to -1, 0 or 1, since only the sign of Compare counts. The answer of SetText
// is ignored because the table also holds empty texts, for which it is false.
int CompareTexts(const char* a, const char* b) {
    CColumnTextSortContext first, second;
    first.SetText(CBrixString(a));
    second.SetText(CBrixString(b));
    int result = first.Compare(second);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

TEST(ColumnTextSortContext, CompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // A number run is compared by value and sorts before text, and case is ignored: item9 precedes
    // item10 because 9 is less than 10, and x007 equals x7. 9223372036854775806 is one below the
    // int64 maximum, so a longer number capped at that maximum would still be greater.
    const Case cases[] = {
        {"item9", "item10", -1}, {"ABC", "abc", 0},
        {"abc", "abcd", -1},     {"", "", 0},
        {"", "a", -1},           {"a", "", 1},
        {"9a", "a", -1},         {"a", "9", 1},
        {"b", "A10", 1},         {"x007", "x7", 0},
        {"v1.10", "v1.9", 1},    {"99999999999999999999", "9223372036854775806", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareTexts(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
    CColumnTextSortContext key;
    EXPECT_EQ(key.Compare(key), 0);
}

TEST(ColumnTextSortContext, DateKeysCompareByTime) {
    CColumnTextSortContext early, late, text;
    early.SetDate(100);
    late.SetDate(200);
    text.SetText(CBrixString("zzz"));
    EXPECT_LT(early.Compare(late), 0);
    EXPECT_GT(late.Compare(early), 0);
    // A text key compared with a date key compares by its own time, which is
    // the moment it was made or cleared.
    EXPECT_LT(early.Compare(text), 0);
    late.ClearKey();
    EXPECT_FALSE(late.IsDate());
    EXPECT_GT(late.GetTime(), 200);
}

TEST(SortManager, SortsRecordsByName) {
    const std::vector<std::string> names = {"b", "file10b", "A10", "", "file9", "a2", "10x"};
    // Sized once up front: the array keeps pointers to these entries, so the vector must not grow
    // afterwards.
    std::vector<CSortManagerElementListSortEntry> entries(names.size());
    CSortManager manager;
    CSortManagerElementArray array;
    ASSERT_TRUE(array.Allocate(static_cast<int32_t>(names.size())));
    for (size_t i = 0; i < names.size(); ++i) {
        entries[i].SetManager(&manager);
        entries[i].SetRecord(const_cast<std::string*>(&names[i]));
        entries[i].SetSortText(CBrixString(names[i].c_str()));
        array.GetElements()[i] = &entries[i];
    }
    manager.UseDefaultCompare();
    // 10x precedes the names that begin with a letter because a number sorts before text, and a2
    // precedes A10 because 2 is less than 10.
    const std::vector<std::string> ascending = {"", "10x", "a2", "A10", "b", "file9", "file10b"};
    for (int direction : {0, 1}) {
        manager.SetDirection(direction);
        ASSERT_TRUE(manager.Sort(array));
        std::vector<std::string> sorted;
        for (int32_t i = 0; i < array.GetCount(); ++i) {
            auto* entry = static_cast<CSortManagerElementListSortEntry*>(array.GetElements()[i]);
            sorted.push_back(*static_cast<std::string*>(entry->GetRecord()));
        }
        std::vector<std::string> expected = ascending;
        if (direction == 1) {
            std::reverse(expected.begin(), expected.end());
        }
        EXPECT_EQ(sorted, expected);
    }
}

}  // namespace
