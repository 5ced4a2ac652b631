/*
 * Drives the client's list control through a real window: column widths kept in the options, the
 * find dialog, publishing to PDF and selection by object id. A small subclass stores its widths in
 * the test frame's options and can force the PDF column widths. Save choosers and the opening of
 * files are scripted and message boxes are recorded by the frame, so no test waits for a user.
 * Published files are read back with external PDF tools and judged by page size and word position.
 * Two further groups test the column fitting and line wrapping functions without a window.
 */
#include "client/shell/client_column_view_control.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/resources/client_list_resource_ids.h"
#include "client/resources/client_list_resources.h"
#include "client/shell/pdf_table_fit.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "list_test_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr int32_t kWidthsOption = 107;

// A list keeping its widths in option 107 of the frame's options.
class TestList : public CClientColumnViewControl {
public:
    bool GetStoredColumnWidths(CBrixString* text) override {
        // The text is emptied first, so a caller sees no stale widths when there are no options or
        // nothing is stored.
        text->Empty();
        return GetListOptions() != nullptr && GetListOptions()->GetString(kWidthsOption, text);
    }
    bool StoreColumnWidths(const CBrixString& text) override {
        return GetListOptions() != nullptr && GetListOptions()->SetString(kWidthsOption, text);
    }
    CBrixString GetPDFTitle() override { return CBrixString("Open Items"); }
    // The rows show objects whose ids stand in the Size column.
    int64_t GetEntryObjectId(const CColumnViewControlEntry& entry) const override {
        // std::stoll throws on text that does not start with a number, so a test that asks for ids
        // has to put numbers in the third column.
        return std::stoll(entry.GetColumnText(2).GetAnsi());
    }
    // Column widths forced for the publication; empty for measured ones.
    double WritePDFCell(CPDFInterface& pdf, std::vector<double>& widths,
                        const CPDFCharMetrics* metrics) override {
        if (forced_pdf_widths.empty()) {
            return CClientColumnViewControl::WritePDFCell(pdf, widths, metrics);
        }
        // The forced widths replace the caller's vector, and their sum is returned as the row's
        // width: 250, 250 and 200 give 700.
        widths = forced_pdf_widths;
        double total = 0;
        for (double width : widths) total += width;
        return total;
    }

    void AddRow(const std::vector<std::string>& texts) {
        auto* entry = new CColumnViewControlEntry;
        for (size_t i = 0; i < texts.size(); ++i) {
            entry->SetColumnTextA(static_cast<int32_t>(i), texts[i].c_str());
        }
        AddEntry(entry);
    }
    std::string Stored() {
        CBrixString text;
        GetStoredColumnWidths(&text);
        return text.IsEmpty() ? std::string() : text.GetAnsi();
    }
    bool IsEnabled(int32_t command) {
        ui::CommandState state;
        state.id = command;
        OnUpdateCommand(state);
        // A command that no handler claimed counts as disabled, whatever its enabled flag says.
        return state.handled && state.enabled;
    }

    std::vector<double> forced_pdf_widths;
};

class ClientColumnViewTest : public ListFrameTest {
protected:
    void SetUp() override {
        ListFrameTest::SetUp();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 650, 350}));
        list_.SetMainFrame(frame_.get());
        ASSERT_TRUE(list_.CreateDefault(&parent_, ui::Rect{0, 0, 600, 300}));
        for (const char* title : {"Name", "Kind", "Size"}) {
            list_.AddColumn(CBrixString(title), CColumnViewControlColumnEntry::kText);
        }
    }
    void Fill(const std::vector<std::vector<std::string>>& rows) {
        for (const auto& row : rows) list_.AddRow(row);
        // Rows are added first and the display list is built once afterwards, without sorting, so
        // display rows keep the order of the test's table.
        list_.RebuildDisplayListUnsorted();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const ShownMessage& shown : frame_->messages) texts.push_back(shown.text);
        return texts;
    }
    void RunFind(const std::function<void(CFindDialog&)>& act) {
        CFindDialog dialog(kClientFindDialog, &list_, &parent_);
        // The callback is queued before DoModal blocks and runs inside its event loop. OnCancel
        // then closes the dialog, without which DoModal would not return.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(WaitForActive(&dialog));
            act(dialog);
            dialog.OnCancel();
        });
        dialog.DoModal();
    }
    // Publishes to a file of the test folder; the path.
    std::string Publish(bool* published) {
        const std::string path = Path("list.pdf");
        // The answer to the save chooser has to be queued before publishing starts; with none
        // queued the chooser counts as cancelled.
        Scripted().QueueSaveFile(QString::fromStdString(path));
        *published = list_.PublishToPDFDefault();
        return path;
    }
    // "W x H" of every page, as pdfinfo reports them.
    static std::vector<std::string> PageSizes(const std::string& pdf) {
        // Given a page range, pdfinfo prints one size line per page instead of a single one for
        // the document. Pages past 1000 would not be reported.
        const std::string report = pdf_readers::Run("pdfinfo -f 1 -l 1000 '" + pdf + "'", nullptr);
        std::vector<std::string> sizes;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const size_t size = line.find(" size:");
            const size_t points = line.find(" pts");
            // A line such as "Page    1 size: 595 x 842 pts (A4)" yields "595 x 842". The "Pages:"
            // line also begins with "Page" but has no " size:", so it is passed over.
            if (line.rfind("Page", 0) == 0 && size != std::string::npos && points != std::string::npos) {
                const size_t from = line.find_first_not_of(' ', size + 6);
                sizes.push_back(line.substr(from, points - from));
            }
        }
        return sizes;
    }

    ui::Window parent_;
    TestList list_;
};

TEST_F(ClientColumnViewTest, StoredWidthsWinOverFittingAndAnEmptyTextFitsEveryColumn) {
    Fill({{"a fairly long name in the first column", "kind", "a long size text here"}});
    ASSERT_TRUE(list_.StoreColumnWidths(CBrixString("120,80")));
    // The result tells which way was taken: false when stored widths were applied, true when the
    // columns were fitted to their contents.
    EXPECT_FALSE(list_.AutoSizeColumns()) << "restored, so the columns were not fitted";
    EXPECT_EQ(list_.GetColumnWidth(0), 120);
    EXPECT_EQ(list_.GetColumnWidth(1), 80);

    // An empty text is a stored value too, yet it holds no widths to restore, so fitting takes
    // over.
    ASSERT_TRUE(list_.StoreColumnWidths(CBrixString("")));
    EXPECT_TRUE(list_.AutoSizeColumns());
    const int32_t fitted[] = {list_.GetColumnWidth(0), list_.GetColumnWidth(1)};
    EXPECT_NE(fitted[0], 120);
    EXPECT_NE(fitted[1], 80);
    // Column 0 is first spoiled with a width of 10. The qualified call then runs the base class's
    // fitting directly, past the stored widths, and must arrive at the same numbers as before.
    list_.SetColumnWidth(0, 10);
    list_.CColumnViewControl::AutoSizeColumns();
    EXPECT_EQ(list_.GetColumnWidth(0), fitted[0]) << "the widths are the list's own fit";
    EXPECT_EQ(list_.GetColumnWidth(1), fitted[1]);
}

TEST_F(ClientColumnViewTest, CtrlWFitsAndRewritesTheWidthsButNotOnAnEmptyList) {
    list_.StoreColumnWidths(CBrixString("1,2,3"));
    // Keys go to the focused window of an active parent, so the parent is activated before the
    // list takes the focus.
    ASSERT_TRUE(WaitForActive(&parent_));
    list_.SetFocus();
    Key(Qt::Key_W, Qt::ControlModifier, &list_);
    // With no rows there is nothing to fit, and the stored text must survive the key press.
    EXPECT_EQ(list_.Stored(), "1,2,3");

    Fill({{"alpha", "text", "10"}, {"a much longer name", "kind", "20"}});
    Key(Qt::Key_W, Qt::ControlModifier, &list_);
    // The stored form is the widths in column order, joined by commas with none at the end.
    const std::string fitted = std::to_string(list_.GetColumnWidth(0)) + "," +
                               std::to_string(list_.GetColumnWidth(1)) + "," +
                               std::to_string(list_.GetColumnWidth(2));
    EXPECT_EQ(list_.Stored(), fitted);
    EXPECT_NE(fitted, "1,2,3");
}

TEST_F(ClientColumnViewTest, FindReportsNoMoreAndNotFoundWithTheClientTexts) {
    Fill({{"abc", "x", "y"}, {"z", "abc", "w"}});
    RunFind([&](CFindDialog& dialog) {
        dialog.SetDlgItemText(kFindText, "abc");
        // The first hit is row 0, column 0 and the second is row 1, column 1. The third call finds
        // nothing further and produces the "No more occurrences" message.
        EXPECT_TRUE(dialog.FindNext());
        EXPECT_TRUE(dialog.FindNext());
        EXPECT_EQ(list_.GetFindHitRow(), 1);
        EXPECT_FALSE(dialog.FindNext()) << "past the last abc";
        dialog.SetDlgItemText(kFindText, "never");
        // The change of text is reported by hand. The search then counts as a new one, so a miss
        // says "was not found" and not "No more occurrences".
        dialog.OnCommand(kFindText, ui::EN_CHANGE);
        EXPECT_FALSE(dialog.FindNext());
    });
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No more occurrences of 'abc' were found.",
                                                    "The text 'never' was not found."}));
    // The mask 0xF0 keeps the icon bits of the message box style and drops the button choice.
    EXPECT_EQ(frame_->messages[0].style & 0xF0, ui::MB_ICONINFORMATION);
    CBrixString kept;
    // Once the dialog has closed, option 105 holds the text last searched for and option 106 the
    // dialog's position, and the hit is no longer marked in the list.
    ASSERT_TRUE(frame_->GetClientOptions()->GetString(105, &kept));
    EXPECT_TRUE(kept == "never");
    int32_t left, top, width, height;
    EXPECT_TRUE(frame_->GetClientOptions()->GetWindowPosition(106, &left, &top, &width, &height));
    EXPECT_FALSE(list_.IsFindHitActive());
}

TEST_F(ClientColumnViewTest, PreviousFromTheFirstCellStartsAgainPastTheLastColumnOfRowZero) {
    Fill({{"abc", "x", "y"}, {"z", "w", "v"}});
    RunFind([&](CFindDialog& dialog) {
        dialog.SetDlgItemText(kFindText, "abc");
        ASSERT_TRUE(dialog.FindNext());
        ASSERT_EQ(list_.GetFindHitRow(), 0);
        ASSERT_EQ(list_.GetFindHitColumn(), 0);
        // No cell comes before row 0, column 0, so the search restarts behind the last column of
        // that row. It passes "y" and "x" and comes back to the same "abc", which is why this
        // counts as a hit and shows no message.
        EXPECT_TRUE(dialog.FindPrevious()) << "row 0 is searched again from its end";
        EXPECT_EQ(list_.GetFindHitRow(), 0);
        EXPECT_EQ(list_.GetFindHitColumn(), 0);
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClientColumnViewTest, FindNeedsASelectionAndPublishNeedsEntries) {
    EXPECT_FALSE(list_.IsEnabled(kCommandFind));
    EXPECT_FALSE(list_.IsEnabled(kCommandPublishToPdf));
    Fill({{"Grüße", "x", "y"}});
    // Rows alone are enough for publishing, while find stays disabled until a row is selected.
    EXPECT_FALSE(list_.IsEnabled(kCommandFind));
    EXPECT_TRUE(list_.IsEnabled(kCommandPublishToPdf));
    list_.SelectRow(0);
    EXPECT_TRUE(list_.IsEnabled(kCommandFind));
}

TEST_F(ClientColumnViewTest, FindKeepsEveryCharacterOfTheText) {
    Fill({{"Ünïcødé Grüße", "x", "y"}});
    RunFind([&](CFindDialog& dialog) {
        // The lower-case text has to match "Grüße" in the middle of the cell, so case is ignored
        // for the umlaut as well and a part of a cell is enough.
        dialog.SetDlgItemText(kFindText, "grüße");
        EXPECT_TRUE(dialog.FindNext());
        dialog.SetDlgItemText(kFindText, "Grüßen");
        dialog.OnCommand(kFindText, ui::EN_CHANGE);
        EXPECT_FALSE(dialog.FindNext());
    });
    EXPECT_EQ(Messages(), std::vector<std::string>{"The text 'Grüßen' was not found."});
}

TEST_F(ClientColumnViewTest, ALongNarrowListIsPublishedOnA4PagesEachWithItsBandAndNumber) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"Grüße", "greeting", "1"});
    // Together with the row above this makes 200 rows, enough to run past one page.
    for (int i = 1; i < 200; ++i) {
        rows.push_back({"row " + std::to_string(i), "kind", std::to_string(i)});
    }
    Fill(rows);
    bool published = false;
    const std::string pdf = Publish(&published);
    ASSERT_TRUE(published);
    ASSERT_EQ(Scripted().opened_urls.size(), 1u) << "the file opens through the desktop";

    const std::vector<std::string> sizes = PageSizes(pdf);
    ASSERT_GE(sizes.size(), 2u);
    // 595 x 842 points is A4 upright.
    for (const std::string& size : sizes) EXPECT_EQ(size, "595 x 842");

    EXPECT_NE(pdf_readers::ReadText(pdf, 1).find("Grüße"), std::string::npos);
    EXPECT_NE(pdf_readers::ReadText(pdf, 1).find("Open Items"), std::string::npos);
    // The words of the whole document are read once, and the loop below picks out those of the
    // current page.
    const std::vector<pdf_readers::Word> words = pdf_readers::ReadWords(pdf);
    for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
        const std::string text = pdf_readers::ReadText(pdf, page);
        EXPECT_NE(text.find("Name"), std::string::npos) << "the title band of page " << page;
        EXPECT_NE(text.find("Size"), std::string::npos) << "the title band of page " << page;
        bool numbered = false;
        // The bound is written as i + 1 < size so that words[i + 1] stays in range. With size() -
        // 1 an empty list would wrap round to a huge unsigned number.
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i].page == page && words[i].text == "Page" &&
                words[i + 1].text == std::to_string(page)) {
                // The baseline at 6 points above the bottom edge: the word
                // box ends a descent below it.
                EXPECT_NEAR(842 - words[i].y_max, 6.0, 2.5);
                numbered = true;
            }
        }
        EXPECT_TRUE(numbered) << "Page " << page;
    }
}

// Numbers stand right in the published list as on the screen: the units of
// 7, 42 and 1250 end at one place, the names begin at one place.
TEST_F(ClientColumnViewTest, PublishedNumbersAlignRight) {
    // This becomes the fourth column, after the three of the fixture, so the rows here carry four
    // texts. Its number type is what calls for right alignment.
    list_.AddColumn(CBrixString("Count"), CColumnViewControlColumnEntry::kNumber);
    Fill({{"first", "k", "s", "7"}, {"second", "k", "s", "42"}, {"third", "k", "s", "1250"}});
    bool published = false;
    const std::string pdf = Publish(&published);
    ASSERT_TRUE(published);
    std::vector<double> number_right, name_left;
    for (const pdf_readers::Word& word : pdf_readers::ReadWords(pdf)) {
        if (word.text == "7" || word.text == "42" || word.text == "1250") number_right.push_back(word.x_max);
        if (word.text == "first" || word.text == "second" || word.text == "third") name_left.push_back(word.x_min);
    }
    ASSERT_EQ(number_right.size(), 3u);
    ASSERT_EQ(name_left.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(number_right[i], number_right[0], 1.0);
        EXPECT_NEAR(name_left[i], name_left[0], 0.5);
    }
}

// Each published cell stays within its column: the widest line sets a
// column's width, not the line of most characters (wide capitals beside
// more narrow letters).
TEST_F(ClientColumnViewTest, EachPublishedCellStaysWithinItsColumn) {
    Fill({{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Opened", "1"},
          {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "Closed", "2"}});
    bool published = false;
    const std::string pdf = Publish(&published);
    ASSERT_TRUE(published);
    // The value -1 stands for "not found" and is caught by the check after the loop.
    double wide_end = -1;
    std::vector<double> kind_starts;
    for (const pdf_readers::Word& word : pdf_readers::ReadWords(pdf)) {
        if (word.text.rfind("WWWW", 0) == 0) wide_end = word.x_max;
        if (word.text == "Opened" || word.text == "Closed" || word.text == "Kind") {
            kind_starts.push_back(word.x_min);
        }
    }
    ASSERT_GT(wide_end, 0);
    // The three words are the column's title and its two cells, all of which must start to the
    // right of the wide name.
    ASSERT_EQ(kind_starts.size(), 3u);
    for (double start : kind_starts) EXPECT_LT(wide_end, start) << "the name runs into Kind";
}

// Wide columns widen every page, keeping A4's proportion, up to A3's width;
// past it the widest columns give up width.
TEST_F(ClientColumnViewTest, WideColumnsWidenEveryPageUpToA3AndKeepTheA4Proportion) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 250; ++i) rows.push_back({"row " + std::to_string(i), "k", "s"});
    Fill(rows);
    // The page is 20 points wider than the columns: 250 + 250 + 200 = 700 gives 720, and the
    // height follows as 720 * 842 / 595 = 1018.89. The other two rows, 900 and 2080 points, would
    // pass A3's width, so the page stops at 842 and its height is 842 * 842 / 595 = 1191.54.
    const struct {
        std::vector<double> widths;
        const char* size;
    } cases[] = {
        {{250, 250, 200}, "720 x 1018.89"},
        {{300, 300, 300}, "842 x 1191.54"},
        {{2000, 40, 40}, "842 x 1191.54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        list_.forced_pdf_widths = c.widths;
        bool published = false;
        const std::string pdf = Publish(&published);
        ASSERT_TRUE(published);
        const std::vector<std::string> sizes = PageSizes(pdf);
        // At least two pages are needed for the check that every page has the same size to mean
        // anything.
        ASSERT_GE(sizes.size(), 2u);
        for (const std::string& size : sizes) EXPECT_EQ(size, c.size);
    }
}

// A cell too long for a printable page wraps within its column: every word
// is published, on lines that stay left of the next column.
TEST_F(ClientColumnViewTest, ALongCellWrapsWithinItsColumnOnAPrintablePage) {
    std::string summary;
    // The words are numbered and each is followed by a blank. The loop over the published words
    // rebuilds the text in the same form, so a word that is lost, repeated or out of order shows
    // up in the comparison.
    for (int i = 0; summary.size() < 261; ++i) summary += "word" + std::to_string(i) + " ";
    Fill({{summary, "Opened", "1"}, {"short", "Closed", "2"}});
    bool published = false;
    const std::string pdf = Publish(&published);
    ASSERT_TRUE(published);
    EXPECT_EQ(PageSizes(pdf), std::vector<std::string>{"842 x 1191.54"});
    double kind_start = -1;
    double summary_end = 0;
    std::set<double> summary_lines;
    std::string words;
    for (const pdf_readers::Word& word : pdf_readers::ReadWords(pdf)) {
        if (word.text == "Kind") kind_start = word.x_min;
        if (word.text.rfind("word", 0) == 0) {
            words += word.text + " ";
            summary_end = std::max(summary_end, word.x_max);
            // Words on one line share their bottom edge, so the number of different values is the
            // number of lines used.
            summary_lines.insert(word.y_max);
        }
    }
    EXPECT_EQ(words, summary);
    ASSERT_GT(kind_start, 0);
    EXPECT_LT(summary_end, kind_start);
    EXPECT_GE(summary_lines.size(), 2u);
}

TEST(PdfTableFitTest, ColumnsGiveUpWidthTheWidestFirstAndNeverBelowTheirTitles) {
    // Widths are cut by lowering a common cap until the row fits. For 300 and 500 in 400 the cap
    // is 200; for 100 and 500 the first is already below it, so the second gets the remaining 300.
    // With a floor of 350 the second column stops there and the first is left with 50. Floors of
    // 250 and 350 add up to 600 and are kept although the row then exceeds 400.
    const struct {
        std::vector<double> natural, floors;
        double available;
        std::vector<double> fitted;
    } cases[] = {
        {{100, 200}, {10, 10}, 400, {100, 200}},         // fits: unchanged
        {{100, 500}, {10, 10}, 400, {100, 300}},         // the widest alone narrows
        {{300, 500}, {10, 10}, 400, {200, 200}},         // both down to one cap
        {{300, 500}, {10, 350}, 400, {50, 350}},         // a title's floor holds
        {{300, 500}, {250, 350}, 400, {250, 350}},       // floors past the row
    };
    for (const auto& c : cases) {
        const std::vector<double> fitted = FitPdfColumns(c.natural, c.floors, c.available);
        ASSERT_EQ(fitted.size(), c.fitted.size());
        for (size_t i = 0; i < fitted.size(); ++i) EXPECT_NEAR(fitted[i], c.fitted[i], 0.01) << i;
    }
}

TEST(PdfTableFitTest, ALineWrapsAtBlanksAndWithinAWordTooWideAlone) {
    // Each character one point wide.
    auto measure = [](const CBrixString& text) { return double(text.GetLength()); };
    // A line that exactly fills the width still fits: "one two" is 7 wide. Blanks at a break are
    // dropped, both of them in "ab  cdefgh", and "cdefgh", too wide for 4 by itself, is cut into
    // "cdef" and "gh". An empty line gives one empty line, not an empty list.
    const struct {
        const char* line;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 5, {""}},
        {"fits", 5, {"fits"}},
        {"one two three", 7, {"one two", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab  cdefgh", 4, {"ab", "cdef", "gh"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const CBrixString& line : WrapPdfLine(CBrixString(c.line), c.width, measure)) {
            CBrixString copy(line);
            lines.push_back(copy.IsEmpty() ? std::string() : copy.GetAnsi());
        }
        EXPECT_EQ(lines, c.lines) << c.line;
    }
}

// Where no program opens PDF documents, the user is told where the
// published file went.
TEST_F(ClientColumnViewTest, APublishNothingOpensSaysWhereTheDocumentWasSaved) {
    Fill({{"alpha", "x", "y"}});
    // The desktop now reports that it could not open the file. Publishing still counts as
    // successful, because the document was written.
    Scripted().SetOpenUrlResult(false);
    bool published = false;
    const std::string pdf = Publish(&published);
    EXPECT_TRUE(published);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "The document was saved as '" + pdf +
                              "'.\n\nNo program on this computer opened it; open it from that "
                              "folder with a program that reads PDF documents."});
    ASSERT_FALSE(frame_->messages.empty());
    EXPECT_EQ(frame_->messages[0].style & 0xF0, ui::MB_ICONINFORMATION);
}

TEST_F(ClientColumnViewTest, AFileThatCannotBeWrittenNamesItInTheFailureMessage) {
    Fill({{"alpha", "x", "y"}});
    // The /proc file system lets no program create files of its own, so the write fails even for a
    // user with full rights.
    Scripted().QueueSaveFile("/proc/korvane/none.pdf");
    EXPECT_FALSE(list_.PublishToPDFDefault());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The publish of '/proc/korvane/none.pdf' failed."});
    EXPECT_EQ(frame_->messages[0].style & 0xF0, ui::MB_ICONERROR);

    // A cancelled chooser ends quietly.
    frame_->messages.clear();
    // No path is queued this time, so the chooser counts as cancelled. The result is false as for
    // a failed write, and only the missing message tells the two apart.
    EXPECT_FALSE(list_.PublishToPDFDefault());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace

TEST_F(ClientColumnViewTest, SelectionByObjectIdFollowsTheDisplayOrder) {
    Fill({{"a", "x", "10"}, {"b", "x", "20"}, {"c", "x", "30"}});
    list_.SetMultipleSelection(true);
    std::vector<int64_t> visited;
    // The callback's result decides whether the walk goes on: false continues to the next selected
    // entry, true stops it. ForEachSelectedEntry returns true when a callback stopped it, so this
    // collector sees the whole selection and the call returns false.
    const auto collect = [&](CColumnViewControlEntry* entry) {
        visited.push_back(list_.GetEntryObjectId(*entry));
        return false;
    };
    EXPECT_EQ(list_.GetFirstSelectedEntryId(), -1);
    EXPECT_FALSE(list_.ForEachSelectedEntry(collect));
    EXPECT_TRUE(visited.empty());

    // An id that no row has is refused and selects nothing.
    EXPECT_FALSE(list_.SelectEntryWithId(99));
    ASSERT_TRUE(list_.SelectEntryWithId(10));
    ASSERT_TRUE(list_.SelectEntryWithId(30));
    // Sorting the names downwards shows c, b, a. The selection stays with its entries, so id 30
    // now comes first although 10 was selected before it.
    ASSERT_TRUE(list_.SortByColumnDirection(0, false));
    EXPECT_EQ(list_.GetFirstSelectedEntryId(), 30);
    EXPECT_FALSE(list_.ForEachSelectedEntry(collect));
    EXPECT_EQ(visited, (std::vector<int64_t>{30, 10}));
    // The walk meets 30 first and then 10, where the callback answers true, and that becomes the
    // result.
    EXPECT_TRUE(list_.ForEachSelectedEntry(
        [&](CColumnViewControlEntry* entry) { return list_.GetEntryObjectId(*entry) == 10; }));
}
