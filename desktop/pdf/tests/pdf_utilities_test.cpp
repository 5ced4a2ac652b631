// The filter summary block, case by case from a table: the y it returns
// (from FreeType's measure of the line height), the lines and columns that
// pdftotext -bbox reads back, and the colours pdftoppm renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/pdf/pdf_chart_filter_source.h"
#include "desktop/pdf/pdf_filter_names.h"
#include "desktop/pdf/pdf_filter_strings.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_utilities.h"
#include "client_protocol/client_item_filter.h"
#include "foundation/time/date_text.h"
#include "foundation/files/path_conversion.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "pdf_test_folder.h"

namespace {

// UTF-8 bytes for a name with two non-ASCII letters. The escape \x98 ends at the r because r is no
// hex digit; a letter from a to f there would be read as part of it.
const char kZoe[] = "Zo\xC3\xAB \xC3\x98rsted";
const char kNoFilters[] = "There are no filters applied. All data is included.";
// The y handed to the writers, in points from the bottom of the page. The first baseline is
// expected 10 below it, at 770.
constexpr double kTop = 780;

// The main frame's caches, as tables.
class TableNames : public CPDFFilterNameLookup {
public:
    bool GetProductName(int64_t id, CBrixString& name) override { return Find(products, id, name); }
    bool GetReleaseName(int64_t id, CBrixString& name) override { return Find(releases, id, name); }
    // Also hands back the sprint's product id, which is how a filter holding only a sprint can
    // show a product line. Sprint 8 points to product 99, which the products table lacks on
    // purpose.
    bool GetSprint(int64_t id, CBrixString& name, int64_t& product) override {
        auto found = sprints.find(id);
        if (found == sprints.end())
            return false;
        name = found->second.first.c_str();
        product = found->second.second;
        return true;
    }
    bool GetItemTypeName(int64_t id, CBrixString& name) override { return Find(types, id, name); }
    bool GetItemPriorityName(int64_t id, CBrixString& name) override {
        return Find(priorities, id, name);
    }
    bool GetItemCategoryName(int64_t id, CBrixString& name) override {
        return Find(categories, id, name);
    }
    bool GetUserName(int64_t id, CBrixString& name) override { return Find(users, id, name); }
    bool GetStepName(int64_t id, CBrixString& name) override { return Find(steps, id, name); }

    std::map<int64_t, std::string> products{{1, "Alpha"}, {2, "Beta"}};
    std::map<int64_t, std::string> releases{{11, "1.0"}, {12, "2.0"}};
    std::map<int64_t, std::pair<std::string, int64_t>> sprints{{7, {"Sprint Seven", 2}},
                                                               {8, {"Orphan", 99}}};
    std::map<int64_t, std::string> types{{10, "Bug"}};
    std::map<int64_t, std::string> priorities{{20, "High"}};
    std::map<int64_t, std::string> categories{{30, "Interface"}};
    std::map<int64_t, std::string> users{{100, kZoe}, {101, "Nobody"}};
    std::map<int64_t, std::string> steps{{40, "Open"}, {41, "Closed"}};

private:
    // On an unknown id it returns false and leaves name as it was.
    static bool Find(const std::map<int64_t, std::string>& table, int64_t id, CBrixString& name) {
        auto found = table.find(id);
        if (found == table.end())
            return false;
        // Names arrive in UTF-16, as the caches hold them.
        std::u16string wide;
        // Each code point becomes a single UTF-16 unit, so names in these tables must stay below
        // U+10000; the accented letters of kZoe do.
        for (char32_t c : platform::DecodeUtf8(found->second))
            wide.push_back(static_cast<char16_t>(c));
        name = wide.c_str();
        return true;
    }
};

// A chart's filter header, as a table of what it has chosen.
class TableChartFilter : public CPDFChartFilterSource {
public:
    // Passes on only the criteria kept in rows, such as the creating or resolving user. Products,
    // releases, steps, type, priority and category reach the writer through the getters below
    // instead.
    bool ToItemFilter(CClientDataItemFilter& filter) override {
        filter.Reset();
        filter.CopyCriteria(rows);
        return true;
    }
    std::vector<int64_t> GetSelectedProductIDs() override { return products; }
    std::vector<int64_t> GetSelectedReleaseIDs() override { return releases; }
    std::vector<int64_t> GetSelectedTargetReleaseIDs() override { return targets; }
    std::vector<int64_t> GetSelectedStepIDs() override { return steps; }
    bool GetSelectedItemTypeName(CBrixString& name) override { return Chosen(type, name); }
    bool GetSelectedPriorityName(CBrixString& name) override { return Chosen(priority, name); }
    bool GetSelectedCategoryName(CBrixString& name) override { return Chosen(category, name); }
    bool IsDisplayIntervalRowEnabled() override { return interval_row; }
    int32_t GetDisplayInterval() override { return interval; }

    CClientDataItemFilter rows;
    std::vector<int64_t> products, releases, targets, steps;
    std::string type, priority, category;
    // The interval getter answers even when this is false, and the empty chart filter case shows
    // that no interval line may be written then.
    bool interval_row = false;
    int32_t interval = 1;

private:
    // An empty string stands for "nothing chosen": the result is false and name is not touched.
    static bool Chosen(const std::string& value, CBrixString& name) {
        if (value.empty())
            return false;
        name = value.c_str();
        return true;
    }
};

// One row of the table. The chart flag picks the writer under test, and choose gets both filters
// but fills the one that writer reads; large and with_due_date matter to the item filter alone.
struct BlockCase {
    const char* name;
    bool chart;
    bool large;  // item filter at size 10
    bool with_due_date;
    std::function<void(CClientDataItemFilter&, TableChartFilter&)> choose;
    // Can exceed the number of lines read back: the case with unknown ids is sized for 4 lines but
    // shows 1. The block's height follows this count, not the visible lines.
    int count;                                      // the lines the block is sized for
    // One inner list per column, from top to bottom. A case with a single list also demands that
    // no word lands in a second column.
    std::vector<std::vector<std::string>> columns;  // the lines read back
    // Serves both as the expected start of the second column and as the divider when words are
    // sorted into columns, so a first-column line in a new case must be short enough to end before
    // it.
    int second_column_x;
};

// Expected dates are built with FormatDateText instead of being spelled out, so the cases check
// the label and the range but do not pin the date format itself.
std::string Date(int64_t t) {
    return ToPathText(FormatDateText(t, false, false));
}

// 2024-03-01 and 2024-03-31, 12:00 UTC, as FILETIME.
constexpr int64_t kMarch1 = 133537392000000000LL;
// FILETIME counts steps of 100 ns, so 864000000000 of them are one day, and 30 days lead from 1
// March to 31 March.
constexpr int64_t kMarch31 = kMarch1 + 30LL * 864000000000LL;

// The table is built on the first call, so the Date calls in it run inside a test and not during
// static initialisation. Later calls return the same vector.
const std::vector<BlockCase>& Cases() {
    static const std::vector<BlockCase> cases = {
        {"item filter, three criteria",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             f.AddProductID(1);
             f.ItemTypeID = 10;
             f.CreationUserID = 100;
         },
         3,
         {{"Product: Alpha", "Item Type: Bug", std::string("Created By: ") + kZoe}},
         297},
        {"chart filter, three criteria",
         true,
         false,
         false,
         [](CClientDataItemFilter&, TableChartFilter& c) {
             // The same three lines as the item filter case before it, but product and type come
             // from the chart's own getters and the user from rows.
             c.products = {1};
             c.type = "Bug";
             c.rows.CreationUserID = 100;
         },
         3,
         {{"Product: Alpha", "Item Type: Bug", std::string("Created By: ") + kZoe}},
         297},
        {"item filter, four criteria at size 8",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             // Four is the smallest count that splits the block: two lines go left and two go
             // right.
             f.AddProductID(1);
             f.ItemTypeID = 10;
             f.ItemPriorityID = 20;
             f.ItemCategoryID = 30;
         },
         4,
         {{"Product: Alpha", "Item Type: Bug"},
          {"Item Priority: High", "Item Category: Interface"}},
         297},
        {"item filter, four criteria at size 10",
         false,
         true,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             // The same criteria at size 10 keep their split, but the second column starts at 148
             // instead of 297.
             f.AddProductID(1);
             f.ItemTypeID = 10;
             f.ItemPriorityID = 20;
             f.ItemCategoryID = 30;
         },
         4,
         {{"Product: Alpha", "Item Type: Bug"},
          {"Item Priority: High", "Item Category: Interface"}},
         148},
        {"item filter, five criteria",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             // The criteria are set in a different order from the expected lines: the steps come
             // first here and last in the block. The order of output belongs to the writer, not to
             // the calls.
             f.AddStepID(40);
             f.AddStepID(41);
             f.ItemTypeID = 10;
             f.AssignedUserID = 101;
             f.ItemNumber = "1234";
             f.AddTargetReleaseID(12);
         },
         5,
         {{"Item Number: 1234", "Target Release: 2.0", "Item Type: Bug"},
          {"Assigned To: Nobody", "Workflow Step: Open, Closed"}},
         297},
        {"chart filter, five criteria with the interval",
         true,
         false,
         false,
         [](CClientDataItemFilter&, TableChartFilter& c) {
             c.products = {1};
             // Two releases give the plural label and one target release still reads "Target
             // Releases", as the chart's labels differ from those of the item filter.
             c.releases = {11, 12};
             c.targets = {12};
             c.rows.ResolutionUserID = 100;
             c.rows.NegateResolutionUser = 1;
             c.interval_row = true;
             // Interval 2 is expected to read "Month". With five lines the first column takes
             // three and the second two.
             c.interval = 2;
         },
         5,
         {{"Product: Alpha", "Product Releases: 1.0, 2.0", "Target Releases: 2.0"},
          {std::string("Resolved By: (Not) ") + kZoe, "Display Interval: Month"}},
         297},
        {"empty item filter",
         false,
         false,
         false,
         [](CClientDataItemFilter&, TableChartFilter&) {},
         1,
         {{kNoFilters}},
         297},
        {"empty chart filter",
         true,
         false,
         false,
         [](CClientDataItemFilter&, TableChartFilter&) {},
         1,
         {{kNoFilters}},
         297},
        {"negated product",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             f.AddProductID(1);
             f.NegateProduct = 1;
         },
         1,
         {{"Product: (Not) Alpha"}},
         297},
        {"two products",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             f.AddProductID(1);
             // A second id turns the label from "Product" into "Products" and joins the names with
             // a comma.
             f.AddProductID(2);
         },
         1,
         {{"Products: Alpha, Beta"}},
         297},
        {"releases of an item filter",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             f.AddReleaseID(11);
             f.AddReleaseID(12);
             // "(Not)" is written once, before the whole list. Unlike the product label, "Product
             // Release" stays singular here with two ids.
             f.NegateProductRelease = 1;
             f.ModifiedTimeActive = 1;
             f.ModifiedStartTime = kMarch1;
             f.ModifiedEndTime = kMarch31;
         },
         2,
         {{"Product Release: (Not) 1.0, 2.0",
           "Modified: " + Date(kMarch1) + " to " + Date(kMarch31)}},
         297},
        {"unknown ids are left out",
         false,
         false,
         false,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             f.AddProductID(1);
             // Id 55 has no name and drops out of the list, yet the label stays plural: it follows
             // the number of ids, not of names found.
             f.AddProductID(55);
             f.ItemTypeID = 99;
             f.SprintDefID = 8;  // its product is unknown
         },
         4,
         {{"Products: Alpha"}},
         297},
        {"sprint, dates and due date",
         false,
         false,
         true,
         [](CClientDataItemFilter& f, TableChartFilter&) {
             // No product is set here; "Product: Beta" comes from the sprint, whose table entry
             // names product 2.
             f.SprintDefID = 7;
             f.CreationTimeActive = 1;
             f.CreationStartTime = kMarch1;
             f.CreationEndTime = kMarch31;
             // With with_due_date on, these two extra fields appear as "Due Date" and "Estimated
             // Hours", the latter with a thousands separator and two decimals: 1234.5 reads
             // "1,234.50".
             f.ExtraTime = kMarch31;
             f.ExtraValue = 1234.5;
         },
         5,
         {{"Product: Beta", "Sprint: Sprint Seven",
           "Created: " + Date(kMarch1) + " to " + Date(kMarch31)},
          {"Due Date: " + Date(kMarch31), "Estimated Hours: 1,234.50"}},
         297},
    };
    return cases;
}

// The position is that of the first word read for the line; words added later extend only the
// text.
struct ReadLine {
    int column;
    double x;
    double y;
    std::string text;
};

// Words on one baseline and in one column make a line.
std::vector<ReadLine> ReadLines(const std::string& pdf, int second_column_x) {
    std::vector<ReadLine> lines;
    for (const pdf_readers::Word& word : pdf_readers::ReadWords(pdf)) {
        // The one point of slack absorbs small rounding in the reported box: with a divider of
        // 297, a word at 296.5 still counts as second column and one at 295 as first.
        const int column = word.x_min < second_column_x - 1 ? 0 : 1;
        auto line = std::find_if(lines.begin(), lines.end(), [&](const ReadLine& l) {
            return l.column == column && std::abs(l.y - word.y_min) < 0.5;
        });
        if (line == lines.end()) {
            lines.push_back(ReadLine{column, word.x_min, word.y_min, word.text});
        } else {
            line->text += " " + word.text;
        }
    }
    // First column before second, and top to bottom within each, because y grows downwards in
    // these boxes. The checks on lines.front() and on the line steps depend on this order.
    std::sort(lines.begin(), lines.end(), [](const ReadLine& a, const ReadLine& b) {
        return a.column != b.column ? a.column < b.column : a.y < b.y;
    });
    return lines;
}

}  // namespace

class PdfUtilitiesTest : public PdfTestFolder {
protected:
    void SetUp() override {
        // Has to run before any use of Path or FontFolder: until then folder_ is empty and both
        // would work relative to the current directory.
        PdfTestFolder::SetUp();
        RegisterPdfFilterSummaryStrings();
    }
};

// Writes each case into a PDF of its own and then checks three things apart from each other: the y
// handed back, the text in each column, and the distance between lines.
TEST_F(PdfUtilitiesTest, BlocksHaveTheirHeightColumnsAndLines) {
    TableNames names;
    for (const BlockCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The folder offers a single font, so the block must be set in the one that FreeType
        // measures below. The same folder is filled again for each case, which works because
        // FontFolder overwrites existing copies.
        CPDFInterface pdf(FontFolder("fonts", {kSans}).c_str());
        ASSERT_NE(pdf.GetCurrentFont(), nullptr);
        CPDFUtilities utilities;
        utilities.SetNameLookup(&names);
        // The case name becomes the file name, so names must be unique to keep each PDF and must
        // not contain a slash.
        const std::string path = Path(std::string(c.name) + ".pdf");
        ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
        platform::PdfPage* page = pdf.CreatePage();
        ASSERT_TRUE(pdf.SetPageA4());
        platform::PdfContent* content = pdf.StartPageContent();
        ASSERT_NE(content, nullptr);

        CClientDataItemFilter filter;
        TableChartFilter chart;
        c.choose(filter, chart);
        double y = kTop;
        // Chart publishing calls the block at size 10.
        pdf.SetFontSize(10);
        const bool written = c.chart ? utilities.WriteChartFilterSummary(&chart, &pdf, content, y)
                                     : utilities.WriteFilterSummary(&filter, &pdf, content, y,
                                                                    c.large, c.with_due_date);
        EXPECT_TRUE(written);
        // The count is asked for separately from the writing, so a counter that disagrees with the
        // table shows up even when the text is right.
        EXPECT_EQ(c.chart ? utilities.CountChartFilterLines(&chart)
                          : utilities.CountFilterLines(&filter, c.with_due_date),
                  c.count);
        ASSERT_TRUE(pdf.WritePage(page));
        // The file has to be closed before ReadLines opens it by path further down.
        ASSERT_TRUE(pdf.ClosePDF());

        // The line height: "(Not) " measured by FreeType at the block's size.
        const long size = c.chart || c.large ? 10 : 8;
        // Padding is added before the cut to a whole number: a measured height of 9.4 gives 15.
        const int line_height =
            static_cast<int>(pdf_readers::MeasureWithFreeType(kSans, "(Not) ", size).height + 6);
        // Up to three lines stack in one column, and an item filter adds 6 points of padding that
        // a chart does not. From four on only the longer column counts, rounded up: 4 lines need 2
        // rows, 5 need 3.
        const int height = c.count < 4 ? line_height * c.count + (c.chart ? 0 : 6)
                                       : line_height * ((c.count + 1) / 2);
        // The returned y lies 20 points below the box. Three item filter lines of height 15 give a
        // box of 51, so 780 becomes 709.
        EXPECT_DOUBLE_EQ(y, kTop - height - 20);

        const std::vector<ReadLine> lines = ReadLines(path, c.second_column_x);
        std::vector<std::vector<std::string>> columns(c.columns.size());
        for (const ReadLine& line : lines) {
            // Must be fatal, as the column number is used as an index right after it.
            ASSERT_LT(static_cast<size_t>(line.column), columns.size()) << line.text;
            if (columns[line.column].empty()) {
                // Each column starts at its x, the second level with the first.
                EXPECT_NEAR(line.x, line.column == 0 ? 10 : c.second_column_x, 0.01) << line.text;
                EXPECT_NEAR(line.y, lines.front().y, 0.01) << line.text;
            }
            columns[line.column].push_back(line.text);
        }
        // Compares whole columns, so a missing, extra or misplaced line fails as well as a wrong
        // text.
        EXPECT_EQ(columns, c.columns);

        // Each line steps down by its own glyph box height + 6, cut to a
        // whole point; pdftotext's boxes keep those steps.
        const long line_size = c.chart ? 8 : size;
        for (int column = 0; column < 2; ++column) {
            // Replays the writer's steps from the first baseline at 770. Only differences from the
            // first line are compared, because the boxes give the top of a word and not its
            // baseline.
            int baseline = static_cast<int>(kTop - 10);
            double first_y = -1;
            for (const ReadLine& line : lines) {
                if (line.column != column)
                    continue;
                if (first_y < 0)
                    first_y = line.y;
                EXPECT_NEAR(line.y - first_y, static_cast<int>(kTop - 10) - baseline, 0.01)
                    << line.text;
                // Here the position is cut, not the step, so a fraction moves the line further
                // down: from 770 a step of 13.4 leads to 756.6, cut to 756, which is 14 points.
                // The next step starts from the cut value.
                baseline = static_cast<int>(
                    baseline -
                    (pdf_readers::MeasureWithFreeType(kSans, line.text, line_size).height + 6));
            }
        }
    }
}

TEST_F(PdfUtilitiesTest, ChartLinesAreWrittenAtSizeEight) {
    TableNames names;
    CPDFInterface pdf(FontFolder("fonts", {kSans}).c_str());
    CPDFUtilities utilities;
    utilities.SetNameLookup(&names);
    const std::string path = Path("chart.pdf");
    ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
    platform::PdfPage* page = pdf.CreatePage();
    pdf.SetPageA4();
    platform::PdfContent* content = pdf.StartPageContent();
    TableChartFilter chart;
    chart.products = {1};
    // Set to 10 first, so that the 8 found afterwards can only come from the writer, which leaves
    // its own size in the text options.
    pdf.SetFontSize(10);
    double y = kTop;
    ASSERT_TRUE(utilities.WriteChartFilterSummary(&chart, &pdf, content, y));
    EXPECT_EQ(pdf.TextOptions.FontSize, 8.0);
    ASSERT_TRUE(pdf.WritePage(page));
    ASSERT_TRUE(pdf.ClosePDF());
    // The word's box is the font's ascent to descent at its size.
    const std::vector<pdf_readers::Word> words = pdf_readers::ReadWords(path);
    ASSERT_FALSE(words.empty());
    const double box = words[0].y_max - words[0].y_min;
    // Accepts a box from 7.2 to 10.4 points, loose enough not to depend on the exact metrics of
    // the font.
    EXPECT_GT(box, 8 * 0.9);
    EXPECT_LT(box, 8 * 1.3);
}

TEST_F(PdfUtilitiesTest, BlockRendersItsGreyBoxAndRules) {
    TableNames names;
    CPDFInterface pdf(FontFolder("fonts", {kSans}).c_str());
    CPDFUtilities utilities;
    utilities.SetNameLookup(&names);
    const std::string path = Path("colours.pdf");
    ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
    platform::PdfPage* page = pdf.CreatePage();
    pdf.SetPageA4();
    platform::PdfContent* content = pdf.StartPageContent();
    CClientDataItemFilter filter;
    filter.AddProductID(1);
    double y = kTop;
    ASSERT_TRUE(utilities.WriteFilterSummary(&filter, &pdf, content, y, false, false));
    // Takes back the 20 points of space that the writer leaves below the box, which gives the y of
    // the lower rule.
    const double bottom = y + 20;
    ASSERT_TRUE(pdf.WritePage(page));
    ASSERT_TRUE(pdf.ClosePDF());

    // At 72 dpi one pixel is one point, so a PDF y turns into a raster row by subtracting it from
    // 842, the height of A4: 780 is row 62.
    const pdf_readers::Raster raster = pdf_readers::Render(path, 1, 72);
    ASSERT_TRUE(raster.ok());
    auto grey = [&](int x, double pdf_y) { return raster.At(x, static_cast<int>(842 - pdf_y))[0]; };
    // Looks at three rows, as rounding may put a thin line one pixel off: for 780 these are rows
    // 61 to 63. All three channels must be exactly 150, so a blended edge pixel does not count.
    auto has_rule = [&](double pdf_y) {
        for (int row = static_cast<int>(842 - pdf_y) - 1; row <= static_cast<int>(842 - pdf_y) + 1;
             ++row) {
            const uint8_t* p = raster.At(300, row);
            if (p[0] == 150 && p[1] == 150 && p[2] == 150)
                return true;
        }
        return false;
    };
    // Sampled halfway down the box and close to the right edge of the page, well away from the
    // text that starts at x 10, so the pixel shows the fill and not a glyph.
    const uint8_t* inside = raster.At(590, static_cast<int>(842 - (kTop + bottom) / 2));
    EXPECT_EQ(inside[0], 250);
    EXPECT_EQ(inside[1], 250);
    EXPECT_EQ(inside[2], 250);
    // Three points outside the rules is beyond the rows has_rule scans, so these pixels must
    // already be white paper.
    EXPECT_EQ(grey(590, kTop + 3), 255);
    EXPECT_EQ(grey(590, bottom - 3), 255);
    EXPECT_TRUE(has_rule(kTop));
    EXPECT_TRUE(has_rule(bottom));
}

TEST_F(PdfUtilitiesTest, MissingPrerequisitesWriteNothing) {
    TableNames names;
    // Both filters stay empty on purpose. An empty filter is no reason to fail, since it normally
    // writes the line saying that no filters are applied.
    CClientDataItemFilter filter;
    TableChartFilter chart;
    // Shared by all the calls below and compared once at the end, so a failing call that moves it
    // is caught whichever one it was.
    double y = kTop;
    {
        // No lookup, no content, no page.
        CPDFInterface pdf(FontFolder("fonts", {kSans}).c_str());
        CPDFUtilities utilities;
        EXPECT_FALSE(utilities.WriteFilterSummary(&filter, &pdf, nullptr, y, false, false));
        utilities.SetNameLookup(&names);
        ASSERT_TRUE(pdf.OpenPDF(Path("none.pdf").c_str()));
        // Lookup and open document are now in place, which leaves the missing content as the
        // reason to refuse.
        EXPECT_FALSE(utilities.WriteChartFilterSummary(&chart, &pdf, nullptr, y));
        EXPECT_FALSE(utilities.WriteFilterSummary(nullptr, &pdf, nullptr, y, false, false));
        pdf.ClosePDF();
    }
    {
        // No font.
        CPDFInterface pdf(FontFolder("empty", {}).c_str());
        CPDFUtilities utilities;
        utilities.SetNameLookup(&names);
        ASSERT_TRUE(pdf.OpenPDF(Path("nofont.pdf").c_str()));
        pdf.CreatePage();
        pdf.SetPageA4();
        platform::PdfContent* content = pdf.StartPageContent();
        // Page, content, lookup and filter are all present here, so the refusal comes from the
        // missing font alone.
        EXPECT_FALSE(utilities.WriteFilterSummary(&filter, &pdf, content, y, false, false));
        EXPECT_EQ(utilities.GetLineHeight(&pdf), 0);
        pdf.ClosePDF();
    }
    EXPECT_EQ(y, kTop);
}

// Needs no PDF or folder, hence a plain TEST. The move is due once written reaches half the count,
// rounded up: 2 of 4, or 3 of 5. Below four lines it does not happen even when all are written.
TEST(PdfUtilitiesColumns, NextColumnMovesOnceHalfTheLinesAreWritten) {
    struct Case {
        int x, line_count, written;
        bool moves;
    };
    const Case cases[] = {
        {10, 3, 3, false},  // one column below four lines
        {10, 4, 1, false}, {10, 4, 2, true},   {10, 5, 2, false},
        {10, 5, 3, true},  {297, 5, 4, false},  // already in the second column
    };
    CPDFUtilities utilities;
    for (const Case& c : cases) {
        // Both are changed in place by NextColumn, so each case starts with its own pair.
        int x = c.x, y = 100;
        EXPECT_EQ(utilities.NextColumn(x, y, 700, 297, c.line_count, c.written), c.moves)
            << c.line_count << "/" << c.written;
        // A move sets x to the second column and y back to the top, 700; without one both must
        // keep their values, so callers can go on from them either way.
        EXPECT_EQ(x, c.moves ? 297 : c.x);
        EXPECT_EQ(y, c.moves ? 700 : 100);
    }
}
