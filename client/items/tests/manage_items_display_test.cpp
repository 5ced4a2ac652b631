/*
 * Tests the grid that lists items, using a real client frame for the status bar and messages. The
 * grid takes names from fake caches, while the owner supplies the records, builds the filter and
 * counts requeries. Adding a record makes a row whose texts are worked out at that moment; later
 * changes to the record show once the row is updated. Tests that look at the displayed order call
 * RebuildDisplayList first, since adding rows alone does not settle what is shown.
 */
#include "client/items/manage_items_display.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/items/item_display_names.h"
#include "client/items/manage_items_display_owner.h"
#include "client/items/testing/fake_caches.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/text/regional_format.h"
#include "foundation/time/date_text.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_styles.h"

namespace {

// All ids differ from one another, so a name looked up in the wrong cache is not found by
// accident.
constexpr int64_t kProduct = 1, kOtherProduct = 2, kType = 10, kPriority = 20, kCategory = 30;
constexpr int64_t kCreator = 40, kAssignee = 41, kSprint = 50;

// The records the grid's rows stand for, and what the grid told its owner.
class Owner : public CManageItemsDisplayOwner {
public:
    // Returns null for an unknown id. Erasing a record here is how a test makes a row lose its
    // item.
    CClientDataItem* FindItemRecord(int64_t id) override {
        const auto found = records.find(id);
        return found == records.end() ? nullptr : found->second.get();
    }
    void Requery() override { ++requeries; }
    // Returns true in both cases: a filter with nothing in it is still a valid answer, and the
    // report then says that all data is included.
    bool BuildItemFilter(CClientDataItemFilter* filter) override {
        if (filtered) {
            filter->AddProductID(kOtherProduct);
        }
        return true;
    }

    // Makes a record whose ids are all cached, so it gets a row unless the test changes them. The
    // reference stays good while the record is in the map, even as others are added.
    CClientDataItem& Add(int64_t id) {
        auto record = std::make_unique<CClientDataItem>();
        record->ID = id;
        record->ItemNumber = id;
        record->ProductID = kProduct;
        record->ItemTypeID = kType;
        record->ItemPriorityID = kPriority;
        record->ItemCategoryID = kCategory;
        record->CreationUserID = kCreator;
        // Texts such as "item 3" are what the report and the text search look for later.
        record->Summary = ("item " + std::to_string(id)).c_str();
        return *(records[id] = std::move(record));
    }

    std::map<int64_t, std::unique_ptr<CClientDataItem>> records;
    int requeries = 0;
    bool filtered = true;  // the filter names product Beta
};

// A grid whose names come from the test's caches and whose comment search
// answers from a table, counting the searches.
class TestGrid : public CManageItemsDisplay {
public:
    CServerDataCaches* GetCaches() override { return &caches; }
    bool ItemCommentsContainText(const CClientDataItem& record, const CBrixString& text,
                                 bool case_sensitive) override {
        // Counted before the lookup, so a row without comments also counts as searched.
        ++comment_fetches[record.ID];
        const auto found = comments.find(record.ID);
        CBrixString comment(found == comments.end() ? "" : found->second.c_str());
        return case_sensitive ? comment.Find(text) >= 0 : comment.FindNoCase(text) >= 0;
    }

    FakeCaches caches;
    std::map<int64_t, std::string> comments;
    std::map<int64_t, int> comment_fetches;
};

// The grid is a real window on a visible parent, with the owner and the caches defined above
// behind it.
class ManageItemsDisplayTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        CreateFrameFor("");
        grid_.caches.AddProduct(kProduct, "Alpha");
        grid_.caches.AddProduct(kOtherProduct, "Beta");
        grid_.caches.AddType(kType, "Bug");
        grid_.caches.AddPriority(kPriority, "High");
        // The line break and the extra blanks are deliberate: cells must show this name on a
        // single line, as "User Interface". The sprint's name below has a tab for the same reason.
        grid_.caches.AddCategory(kCategory, "User\r\n  Interface");
        grid_.caches.AddUser(kCreator, "Dana");
        grid_.caches.AddUser(kAssignee, "Erin");
        grid_.caches.AddSprint(kSprint, "Sprint\t 7");
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 850, 450}));
        // Frame and owner are set before the window is created, so the grid can use them from the
        // start.
        grid_.SetMainFrame(frame_.get());
        grid_.SetOwner(&owner_);
        ASSERT_TRUE(grid_.CreateDefault(&parent_, ui::Rect{0, 0, 800, 400}));
    }
    // The regional format is shared by the whole process. One test switches it, so it is put back
    // here even when that test fails halfway.
    void TearDown() override {
        SetRegionalFormat(kRegionalFormatMonthFirst);
        ClientFrameTest::TearDown();
    }
    // A missing row gives a text of its own, so it cannot pass for an empty cell.
    std::string Cell(int64_t id, int32_t column) {
        CManageItemsDisplayEntry* entry = grid_.FindEntryByItemId(id);
        return entry == nullptr ? "<no row>" : entry->GetColumnText(column).GetAnsi();
    }
    // The ids of the rows on view, from top to bottom. Rows hidden by a limit are not in it,
    // though they still exist as entries.
    std::vector<int64_t> DisplayedIds() {
        std::vector<int64_t> ids;
        for (int32_t row = 0; row < grid_.GetDisplayCount(); ++row) {
            ids.push_back(grid_.GetEntryObjectId(*grid_.GetEntryAt(row)));
        }
        return ids;
    }
    std::string Totals() { return frame_->GetStatusBar()->GetPaneText(1).GetAnsi(); }

    // Declared before the grid and therefore destroyed after it, so the grid never outlives its
    // parent window.
    ui::Window parent_;
    Owner owner_;
    TestGrid grid_;
};

// Breaks and tabs are removed, not replaced by blanks: "one\ttwo" becomes "onetwo". In the first
// case the ends are trimmed, the break goes, and the two blanks left between a and b fold into
// one.
TEST(SingleLineTextTest, TrimsRemovesBreaksAndFoldsBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"\t a\r\n  b  \t", "a b"}, {"one\ttwo", "onetwo"}, {"a    b     c", "a b c"}, {"", ""}, {" \r\n\t ", ""}};
    for (const auto& [text, single] : cases) {
        EXPECT_EQ(std::string(CManageItemsDisplay::MakeSingleLineText(CBrixString(text)).GetAnsi()), single) << text;
    }
}

// A row needs its product, type and priority. A missing category or creator just changes what the
// cell shows.
TEST_F(ManageItemsDisplayTest, RowsNeedTheirProductTypeAndPriorityCached) {
    struct Case {
        const char* name;
        int64_t product, type, priority, category, creator;
        bool shown;
    } const cases[] = {
        {"all cached", kProduct, kType, kPriority, kCategory, kCreator, true},
        {"category gone", kProduct, kType, kPriority, 99, kCreator, true},
        {"priority gone", kProduct, kType, 99, kCategory, kCreator, false},
        {"type gone", kProduct, 99, kPriority, kCategory, kCreator, false},
        {"product gone", 99, kType, kPriority, kCategory, kCreator, false},
        {"creator gone", kProduct, kType, kPriority, kCategory, 99, true},
    };
    int64_t id = 0;
    for (const Case& c : cases) {
        CClientDataItem& record = owner_.Add(++id);
        record.ProductID = c.product;
        record.ItemTypeID = c.type;
        record.ItemPriorityID = c.priority;
        record.ItemCategoryID = c.category;
        record.CreationUserID = c.creator;
        // All six are inactive, so the inactive count must equal the number of rows accepted.
        record.ItemActive = 0;
        EXPECT_EQ(grid_.AddItemEntry(&record, 0), c.shown) << c.name;
    }
    // Rows 1, 2 and 6 were accepted.
    EXPECT_EQ(grid_.GetEntryCount(), 3);
    EXPECT_EQ(grid_.GetInactiveCount(), 3) << "refused rows are not counted";
    EXPECT_EQ(Cell(1, CManageItemsDisplay::kCategory), "User Interface");
    // A category that is not cached leaves the cell empty, unlike the creator below.
    EXPECT_EQ(Cell(2, CManageItemsDisplay::kCategory), "");
    EXPECT_EQ(Cell(1, CManageItemsDisplay::kCreatedBy), "Dana");
    // An inactive account's item keeps its creator, named as unknown.
    EXPECT_EQ(Cell(6, CManageItemsDisplay::kCreatedBy), "Unknown User");
    // A null record is refused, not dereferenced.
    EXPECT_FALSE(grid_.AddItemEntry(nullptr, 0));
}

// Adding a row flattens its texts and looks up the names. Updating it writes most cells again but
// treats some of them differently, which the second half checks.
TEST_F(ManageItemsDisplayTest, ColumnsShowTheRecordWithCachedNames) {
    ASSERT_EQ(grid_.GetColumnCount(), CManageItemsDisplay::kColumnCount);
    EXPECT_EQ(std::string(CBrixString(grid_.GetColumn(CManageItemsDisplay::kEstimatedHours)->GetTitle()).GetAnsi()), "Estimated Hours");
    EXPECT_EQ(grid_.GetColumn(CManageItemsDisplay::kItemNumber)->GetKind(), CColumnViewControlColumnEntry::kNumber);
    EXPECT_EQ(grid_.GetColumn(CManageItemsDisplay::kClosedDate)->GetKind(), CColumnViewControlColumnEntry::kDate);

    CClientDataItem& record = owner_.Add(7);
    record.ItemNumber = 1234;
    // Shown as "Crashon save": the ends are trimmed, the break disappears without leaving a blank,
    // and three blanks become one.
    record.Summary = "  Crash\r\non   save ";
    record.AssignedUserID = kAssignee;
    // User 99 is not cached. As resolver this gives an empty cell, whereas an unknown creator is
    // shown as "Unknown User".
    record.ResolutionUserID = 99;
    record.SprintDefID = kSprint;
    record.EstimatedHours = 1234.5;
    SetReleaseName(record, CBrixString("1.0"));
    SetTargetReleaseName(record, CBrixString("2.0"));
    SetStepName(record, CBrixString("Open\r\nStep"));
    // With no entry found for the step, the resolved date must stay empty and not show time zero
    // as a date.
    record.ResolveStepEntryTime = 0;
    record.ResolveStepEntryFound = 0;
    // The second argument is kept with the row as its extra value, read back below.
    ASSERT_TRUE(grid_.AddItemEntry(&record, 5));
    const std::map<int32_t, std::string> expected = {
        {CManageItemsDisplay::kItemNumber, "1234"}, {CManageItemsDisplay::kItemType, "Bug"},
        {CManageItemsDisplay::kPriority, "High"},   {CManageItemsDisplay::kProduct, "Alpha"},
        {CManageItemsDisplay::kRelease, "1.0"},     {CManageItemsDisplay::kTarget, "2.0"},
        {CManageItemsDisplay::kSummary, "Crashon save"}, {CManageItemsDisplay::kCurrentStep, "OpenStep"},
        {CManageItemsDisplay::kSprint, "Sprint 7"}, {CManageItemsDisplay::kEstimatedHours, "1,234.50"},
        {CManageItemsDisplay::kAssignedTo, "Erin"}, {CManageItemsDisplay::kResolvedBy, ""},
        {CManageItemsDisplay::kCreatedBy, "Dana"},  {CManageItemsDisplay::kResolvedDate, ""},
        {CManageItemsDisplay::kClosedDate, ""},
    };
    for (const auto& [column, text] : expected) EXPECT_EQ(Cell(7, column), text) << "column " << column;
    EXPECT_EQ(grid_.FindEntryByItemId(7)->extra, 5);

    // A rewrite keeps the number and the creator, and shows the texts as
    // stored.
    record.ItemNumber = 99;
    // Changed in the record on purpose: the update has to leave the creator's cell at "Dana".
    record.CreationUserID = kAssignee;
    record.Summary = "Two\r\nlines";
    record.AssignedUserID = -1;
    record.RecordLastModTimestamp += 864'000'000'000;  // a day later
    // The same time as the last change, so both date cells must show the same text.
    record.ResolveStepEntryTime = record.RecordLastModTimestamp;
    record.ResolveStepEntryFound = 1;
    ASSERT_TRUE(grid_.UpdateItemEntry(record));
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kLastModified),
              FormatDateText(record.RecordLastModTimestamp, true, true).GetAnsi());
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kResolvedDate), Cell(7, CManageItemsDisplay::kLastModified));
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kItemNumber), "1234");
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kCreatedBy), "Dana");
    // The update does not flatten the summary as adding does, so the break is still there.
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kSummary), "Two\r\nlines");
    // With -1 nobody is assigned, and the name shown before has to be cleared.
    EXPECT_EQ(Cell(7, CManageItemsDisplay::kAssignedTo), "");
    EXPECT_FALSE(grid_.UpdateItemEntry(owner_.Add(8))) << "no row for it";
}

// Inactive takes precedence over watched: the last case has both and shows the same image, 2, as a
// plain inactive item.
TEST_F(ManageItemsDisplayTest, RowImagesTellActiveInactiveAndWatchedApart) {
    struct Case {
        uint8_t active, watched;
        int32_t image;
    } const cases[] = {{1, 0, 1}, {0, 0, 2}, {1, 1, 3}, {0, 1, 2}};
    int64_t id = 0;
    for (const Case& c : cases) {
        CClientDataItem& record = owner_.Add(++id);
        record.ItemActive = c.active;
        record.Watched = c.watched;
        ASSERT_TRUE(grid_.AddItemEntry(&record, 0));
        EXPECT_EQ(grid_.FindEntryByItemId(id)->GetImage(), c.image) << id;
    }
    // Clearing the watch and refreshing the row shows the plain document.
    owner_.records[3]->Watched = 0;
    // The row looks its record up again through the owner, so a change made there shows after the
    // refresh.
    ASSERT_TRUE(grid_.UpdateEntryFromRecord(grid_.FindEntryByItemId(3)));
    EXPECT_EQ(grid_.FindEntryByItemId(3)->GetImage(), CManageItemsDisplay::kImageActive);
    // Without a record there is nothing to refresh from, and the call reports that by returning
    // false.
    owner_.records.erase(3);
    EXPECT_FALSE(grid_.UpdateEntryFromRecord(grid_.FindEntryByItemId(3)));
}

// 1,234 rows are enough to need a thousands separator, which is what changes between the two
// formats.
TEST_F(ManageItemsDisplayTest, TotalsCountRowsAndInactiveUnderEitherRegionalFormat) {
    for (int64_t id = 1; id <= 1234; ++id) {
        CClientDataItem& record = owner_.Add(id);
        // Ids 1 to 5 are inactive.
        record.ItemActive = id <= 5 ? 0 : 1;
        ASSERT_TRUE(grid_.AddItemEntry(&record, 0));
    }
    ASSERT_TRUE(grid_.UpdateTotalsText());
    EXPECT_EQ(Totals(), "Total Items Displayed: 1,234  Total Inactive: 5");
    SetRegionalFormat(kRegionalFormatDayFirst);
    // The text has to be built again, since it was formatted when it was last updated.
    ASSERT_TRUE(grid_.UpdateTotalsText());
    EXPECT_EQ(Totals(), "Total Items Displayed: 1.234  Total Inactive: 5");
    // With no inactive items the second part is left out altogether.
    EXPECT_EQ(std::string(CManageItemsDisplay::MakeTotalsText(3, 0).GetAnsi()), "Total Items Displayed: 3");

    grid_.ClearItemEntries();
    EXPECT_EQ(grid_.GetEntryCount(), 0);
    EXPECT_EQ(grid_.GetInactiveCount(), 0);
    // Clearing the rows also empties the status bar pane, so no old total stays behind.
    EXPECT_EQ(Totals(), "");
}

// Grouping follows the sort column, except for the item number, where groups of one row each would
// be no use.
TEST_F(ManageItemsDisplayTest, SortingByAColumnGroupsByItAndItemNumberUngroups) {
    for (int64_t id = 1; id <= 4; ++id) {
        CClientDataItem& record = owner_.Add(id);
        // The products alternate by id, so the rows have to be moved to stand together.
        record.ProductID = id % 2 == 0 ? kProduct : kOtherProduct;
        ASSERT_TRUE(grid_.AddItemEntry(&record, 0));
    }
    grid_.RebuildDisplayList();
    ASSERT_TRUE(grid_.SortByColumn(CManageItemsDisplay::kProduct));
    EXPECT_EQ(grid_.GetGroupingColumn(), CManageItemsDisplay::kProduct);
    EXPECT_EQ(grid_.GetSeparatorColumn(), CManageItemsDisplay::kProduct);
    std::vector<std::string> products;
    for (int64_t id : DisplayedIds()) products.push_back(Cell(id, CManageItemsDisplay::kProduct));
    // Either direction will do; what matters is that equal products are next to each other.
    EXPECT_TRUE(products == (std::vector<std::string>{"Alpha", "Alpha", "Beta", "Beta"}) ||
                products == (std::vector<std::string>{"Beta", "Beta", "Alpha", "Alpha"}));

    // Saved while grouped by product. Restoring must bring back the grouping along with the sort
    // column.
    grid_.SaveSortState();
    ASSERT_TRUE(grid_.SortByColumn(CManageItemsDisplay::kItemNumber));
    EXPECT_EQ(grid_.GetGroupingColumn(), -1);
    grid_.RestoreSortState();
    EXPECT_EQ(grid_.GetGroupingColumn(), CManageItemsDisplay::kProduct);
    EXPECT_EQ(grid_.GetSortColumn(), CManageItemsDisplay::kProduct);

    ASSERT_TRUE(grid_.ResetSort());
    EXPECT_EQ(grid_.GetSortColumn(), 0);
    // The reset order is column 0, descending and ungrouped, whatever was chosen before.
    EXPECT_EQ(grid_.GetSortDescending(), 1);
    EXPECT_EQ(grid_.GetGroupingColumn(), -1);
}

// Fitting gives the summary a fixed width and sizes the others by their content, so one long
// summary cannot take over the view.
TEST_F(ManageItemsDisplayTest, FittedColumnsGiveTheSummary350Pixels) {
    CClientDataItem& record = owner_.Add(1);
    ASSERT_TRUE(grid_.AddItemEntry(&record, 0));
    grid_.RebuildDisplayList();
    // Nothing is stored yet, so the columns are free to be fitted.
    ASSERT_TRUE(grid_.StoreColumnWidths(CBrixString()));
    EXPECT_TRUE(grid_.AutoSizeColumns());
    EXPECT_EQ(grid_.GetColumnWidth(CManageItemsDisplay::kSummary), CManageItemsDisplay::kSummaryWidth);
    EXPECT_LT(grid_.GetColumnWidth(CManageItemsDisplay::kItemNumber), 200);

    // Stored widths win.
    ASSERT_TRUE(grid_.StoreColumnWidths(CBrixString("60,61,62,63,64,65,66,67")));
    EXPECT_FALSE(grid_.AutoSizeColumns());
    EXPECT_EQ(grid_.GetColumnWidth(CManageItemsDisplay::kSummary), 67);
}

// The block names only what the list was filtered by: never a due date or
// hours, which no list filter has.
TEST_F(ManageItemsDisplayTest, TheReportIsTitledItemReportAndHeadedByTheOwnersFilter) {
    ASSERT_TRUE(grid_.AddItemEntry(&owner_.Add(1), 0));
    grid_.RebuildDisplayList();
    const struct {
        bool filtered;
        const char* shown;
    } cases[] = {
        {true, "Beta"},
        {false, "There are no filters applied. All data is included."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        owner_.filtered = c.filtered;
        // Each case writes its own file, so the second cannot pass by reading the first one's
        // report.
        const std::string pdf = user_folder_ + (c.filtered ? "filtered.pdf" : "all.pdf");
        // The save dialog's answer is queued beforehand, because publishing opens it and waits.
        Scripted().QueueSaveFile(QString::fromStdString(pdf));
        ASSERT_TRUE(grid_.PublishToPDFDefault());
        const std::string text = pdf_readers::ReadText(pdf, 1);
        EXPECT_NE(text.find("Item Report"), std::string::npos) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // The rows must be in the report as well, not just its heading.
        EXPECT_NE(text.find("item 1"), std::string::npos) << text;
        EXPECT_EQ(text.find("Due Date:"), std::string::npos) << text;
        EXPECT_EQ(text.find("Estimated Hours:"), std::string::npos) << text;
    }
}

// The grid does not query by itself; it passes the key on to its owner.
TEST_F(ManageItemsDisplayTest, F5AsksTheOwnerToQueryAgain) {
    grid_.OnKeyDown(ui::VK_F5, 1, 0);
    EXPECT_EQ(owner_.requeries, 1);
    // Without an owner the key must do nothing and must not fail.
    grid_.SetOwner(nullptr);
    grid_.OnKeyDown(ui::VK_F5, 1, 0);
    EXPECT_EQ(owner_.requeries, 1);
}

// Looks at summaries and, when asked, at comments. A limit that would leave no rows is refused
// with a message.
TEST_F(ManageItemsDisplayTest, LimitingKeepsTheMatchingRowsAndSearchesEachRowsCommentsOnce) {
    for (int64_t id = 1; id <= 4; ++id) ASSERT_TRUE(grid_.AddItemEntry(&owner_.Add(id), 0));
    grid_.RebuildDisplayList();
    // The word is in a comment of item 3 and in no summary, so finding it depends on the comment
    // search.
    grid_.comments[3] = "the needle is here";

    EXPECT_FALSE(grid_.LimitToMatchingText(CBrixString("needle"), false, false));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "No items contain the text 'needle'. Limiting the items in the view would result in a blank display.");
    EXPECT_EQ(frame_->messages[0].style, 0x10u);
    // The refused limit leaves all four rows on view.
    EXPECT_EQ(grid_.GetDisplayCount(), 4);
    // With the comment search off, no comments may be fetched at all.
    EXPECT_TRUE(grid_.comment_fetches.empty());

    // Upper case against a lower-case comment: found because case is ignored.
    ASSERT_TRUE(grid_.LimitToMatchingText(CBrixString("NEEDLE"), false, true));
    EXPECT_EQ(DisplayedIds(), (std::vector<int64_t>{3}));
    // The row that is left gets selected.
    EXPECT_EQ(grid_.GetFirstSelectedEntryId(), 3);
    for (const auto& [id, fetches] : grid_.comment_fetches) EXPECT_EQ(fetches, 1) << id;
    // No summary contains the word, so each of the four rows had to have its comments searched.
    EXPECT_EQ(grid_.comment_fetches.size(), 4u);

    // The summaries count too, case-sensitive when asked.
    EXPECT_FALSE(grid_.LimitToMatchingText(CBrixString("ITEM"), true, false));
    EXPECT_TRUE(grid_.LimitToMatchingText(CBrixString("item 3"), true, false));
    // An empty text is refused as a limit.
    EXPECT_FALSE(grid_.LimitToMatchingText(CBrixString(), false, false));
}

}  // namespace
