/*
 * Checks a column list that keeps its column widths as comma-separated text in an options object,
 * and the find dialog that searches its rows. KeptList joins the list to its options and records
 * its messages and layout writes, so the tests can tell a fitting or a resize, which must store
 * nothing, from a user's choice, which must be stored. The find tests run the real modal dialog
 * and drive it from a timer callback while it is open.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/ui/find_dialog.h"
#include "desktop/ui/stored_layout_column_view.h"
#include "foundation/options/options.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"

namespace stored_layout_column_view_test {

constexpr int32_t kFindTemplate = 31025;
constexpr int32_t kNoMore = 31102;
constexpr int32_t kNotFound = 31103;
constexpr ui::DialogItem kFindItems[] = {
    {31101, ui::ControlKind::Edit, "", 40, 7, 150, 12, ui::WS_TABSTOP},
    {31098, ui::ControlKind::CheckBox, "&Case Sensitive", 7, 25, 80, 10, ui::WS_TABSTOP},
    {31100, ui::ControlKind::PushButton, "Previous", 140, 25, 50, 14, ui::WS_TABSTOP},
    {31099, ui::ControlKind::DefPushButton, "Next", 195, 25, 50, 14, ui::WS_TABSTOP},
};
constexpr ui::DialogTemplate kTemplates[] = {
    {kFindTemplate, "Find Text", 250, 45, 0, kFindItems, std::size(kFindItems)}};
constexpr StringTableEntry kStrings[] = {
    {kNoMore, "No more occurrences of '%s' were found."},
    {kNotFound, "The text '%s' was not found."},
};
// In order: the template, the edit field, the case box, Previous, Next, the two message texts,
// then the options that keep the search text (105) and the dialog's position (106).
constexpr FindDialogResources kFind = {kFindTemplate, 31101, 31098, 31100, 31099,
                                       kNoMore,       kNotFound, 105, 106};

// A list keeping its layout in option 123 of an options object, its
// messages recorded.
class KeptList : public CStoredLayoutColumnViewControl {
public:
    KeptList() : CStoredLayoutColumnViewControl(kFind) {}
    bool GetColumnLayout(CBrixString* text) override { return options.GetString(123, text); }
    bool SetColumnLayout(const CBrixString& text) override {
        // Counts only writes made by the list. Tests that set option 123 directly on the options
        // object leave the count alone.
        ++stores;
        return options.SetString(123, text);
    }
    COptions* GetListOptions() override { return &options; }
    // Records the text and answers OK at once, so a failed search does not stop the test with a
    // message box.
    int32_t ShowListMessage(const CBrixString& text, uint32_t) override {
        messages.push_back(const_cast<CBrixString&>(text).GetAnsi());
        return ui::IDOK;
    }
    // Lets a test present a width such as -5 to the saving code without having to bring a real
    // column into that state.
    int32_t GetColumnWidth(int32_t index) const override {
        auto forced = forced_widths.find(index);
        return forced != forced_widths.end() ? forced->second
                                             : CStoredLayoutColumnViewControl::GetColumnWidth(index);
    }
    std::string Stored() {
        CBrixString text;
        options.GetString(123, &text);
        return text.GetAnsi();
    }
    void AddRow(std::vector<const char*> texts) {
        auto* entry = new CColumnViewControlEntry;
        for (size_t i = 0; i < texts.size(); ++i) {
            entry->SetColumnTextA(static_cast<int32_t>(i), texts[i]);
        }
        // The entry is allocated here and not deleted here; the list is handed the pointer.
        AddEntry(entry);
    }

    COptions options;
    std::map<int32_t, int32_t> forced_widths;
    std::vector<std::string> messages;
    int stores = 0;
};

class StoredLayoutColumnViewTest : public ui::testing::GuiTest {
protected:
    // Runs once, before the first test. The tables are constants at namespace scope, so they
    // outlast every test that looks them up.
    static void SetUpTestSuite() {
        ui::Resources::RegisterDialogs(kTemplates, std::size(kTemplates));
        RegisterStringTable(kStrings, std::size(kStrings));
    }
    void SetUp() override {
        GuiTest::SetUp();
        // The user is selected before the list is created and before any test touches the options.
        list.options.SelectUser("tester");
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 650, 350}));
        ASSERT_TRUE(list.CreateDefault(&parent, ui::Rect{0, 0, 600, 300}));
        for (const char* title : {"Name", "Kind", "Size"}) {
            list.AddColumn(CBrixString(title), CColumnViewControlColumnEntry::kText);
        }
        list.SetNegativeWidthStoredAs(80);
        // Creating the list and adding columns may have written a layout, so counting starts
        // afresh for the test.
        list.stores = 0;
    }
    // "alpha" stands on the diagonal, at row and column 0, 1 and 2, with a capital letter in the
    // middle one. Rebuilding unsorted keeps the rows in the order added, which the expected hit
    // positions rely on.
    void Fill() {
        list.AddRow({"alpha", "text", "10"});
        list.AddRow({"beta", "Alpha", "20"});
        list.AddRow({"gamma", "none", "alpha"});
        list.RebuildDisplayListUnsorted();
    }
    // Runs the find dialog; act drives it while it is open.
    void RunFind(const std::function<void(CFindDialog&)>& act) {
        CFindDialog dialog(kFind, &list, &parent);
        // DoModal does not return until the dialog closes, so the work is queued first and runs
        // from the dialog's own event loop. The callback's references stay valid because this
        // function is still waiting in DoModal. OnCancel ends the loop; without it the test would
        // hang.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(WaitForActive(&dialog));
            act(dialog);
            dialog.OnCancel();
        });
        dialog.DoModal();
    }

    ui::Window parent;
    KeptList list;
};

TEST_F(StoredLayoutColumnViewTest, StoresWidthsWithNegativeOnesAs80) {
    list.forced_widths = {{0, 120}, {1, -5}, {2, 60}};
    ASSERT_TRUE(list.SaveColumnLayout());
    EXPECT_EQ(list.Stored(), "120,80,60");
}

TEST_F(StoredLayoutColumnViewTest, AShorterStoredLayoutSetsOnlyTheFirstColumns) {
    // Wider than the list, so that the last column is not stretched to fill.
    list.SetColumnWidth(2, 700);
    const int32_t third = list.GetColumnWidth(2);
    // SetColumnWidth above is preparation, so the count is cleared to cover the restore alone.
    list.stores = 0;
    list.options.SetString(123, "120,90");
    ASSERT_TRUE(list.RestoreColumnLayout());
    EXPECT_EQ(list.GetColumnWidth(0), 120);
    EXPECT_EQ(list.GetColumnWidth(1), 90);
    EXPECT_EQ(list.GetColumnWidth(2), third);
    EXPECT_EQ(list.stores, 0) << "a restore stores nothing";

    // Parts are matched to columns by position. The "x" still takes up the second place, so column
    // 1 keeps its 90 from the restore before and 900 goes to column 2. 99 and 100 have no column.
    list.options.SetString(123, "70,x,900,99,100");
    ASSERT_TRUE(list.RestoreColumnLayout());
    EXPECT_EQ(list.GetColumnWidth(0), 70);
    EXPECT_EQ(list.GetColumnWidth(1), 90) << "a part that is no number is skipped";
    EXPECT_EQ(list.GetColumnWidth(2), 900) << "surplus widths are ignored";

    list.options.SetString(123, "");
    EXPECT_FALSE(list.RestoreColumnLayout());
}

TEST_F(StoredLayoutColumnViewTest, AFirstOpeningFitsAndStoresNothingUntilCtrlW) {
    Fill();
    list.AutoSizeColumns();
    ProcessEvents();
    EXPECT_EQ(list.stores, 0);
    EXPECT_EQ(list.Stored(), "");

    ASSERT_TRUE(WaitForActive(&parent));
    list.SetFocus();
    // Ctrl+W is the user asking for a fit, so this one is stored, and exactly once.
    Key(Qt::Key_W, Qt::ControlModifier, &list);
    ASSERT_EQ(list.stores, 1);
    const std::string fitted = list.Stored();
    EXPECT_EQ(fitted, std::to_string(list.GetColumnWidth(0)) + "," +
                          std::to_string(list.GetColumnWidth(1)) + "," +
                          std::to_string(list.GetColumnWidth(2)));

    // A width the program sets is no choice of the user's; a dragged
    // divider is, once let go.
    list.SetColumnWidth(1, 77);
    EXPECT_EQ(list.Stored(), fitted);
    CColumnViewControlHeader& header = list.GetHeader();
    // With the list not scrolled sideways, the first divider lies at the width of column 0, and
    // dragging it to x = 150 makes that column 150 wide.
    const int32_t divider = list.GetColumnWidth(0);
    Press(&header, ui::Point{divider, 5});
    MouseMove(&header, ui::Point{150, 5});
    EXPECT_EQ(list.Stored(), fitted) << "stored when let go, not while dragging";
    Release(&header, ui::Point{150, 5});
    // The whole layout is written on release, so the 77 set by the program goes along with the
    // dragged 150. The last column's width is left out of the comparison.
    EXPECT_EQ(list.Stored().substr(0, 7), "150,77,");

    // Once stored, the next fitting restores the layout instead.
    list.options.SetString(123, "111");
    // False means that a stored layout was restored; true means that the columns were fitted to
    // their contents.
    EXPECT_FALSE(list.AutoSizeColumns());
    EXPECT_EQ(list.GetColumnWidth(0), 111);
}

TEST_F(StoredLayoutColumnViewTest, AWidthSetBeforeFillingLeavesTheFirstFitFree) {
    // A panel fixes one column's width as it opens, before any row.
    list.AutoSizeColumns();
    list.SetColumnWidth(1, 350);
    // Gives anything queued by the width change the chance to run before the option is checked.
    ProcessEvents();
    EXPECT_EQ(list.Stored(), "");
    Fill();
    EXPECT_TRUE(list.AutoSizeColumns()) << "fitted, not restored";
}

TEST_F(StoredLayoutColumnViewTest, ResizingTheListStoresNothingAndLeavesFittingFree) {
    // A dialog lays its list out before filling it: the stretched last
    // column must not be kept as the user's layout.
    list.MoveWindow(0, 0, 400, 200);
    list.MoveWindow(0, 0, 500, 250);
    ProcessEvents();
    EXPECT_EQ(list.stores, 0);
    EXPECT_EQ(list.Stored(), "");
    Fill();
    EXPECT_TRUE(list.AutoSizeColumns()) << "fitted, not restored";
}

TEST_F(StoredLayoutColumnViewTest, FindInAnEmptyListReportsNotFound) {
    // With no earlier hit the failure reads "not found" and not "no more". The search text and the
    // dialog's position are kept all the same.
    RunFind([](CFindDialog& dialog) {
        dialog.SetDlgItemText(31101, "alpha");
        EXPECT_FALSE(dialog.FindNext());
    });
    EXPECT_EQ(list.messages, std::vector<std::string>{"The text 'alpha' was not found."});
    CBrixString stored;
    ASSERT_TRUE(list.options.GetString(105, &stored));
    EXPECT_EQ(stored, CBrixString("alpha"));
    int32_t l, t, w, h;
    EXPECT_TRUE(list.options.GetWindowPosition(106, &l, &t, &w, &h));
}

TEST_F(StoredLayoutColumnViewTest, FindWalksMatchesThenReportsNoMore) {
    Fill();
    RunFind([&](CFindDialog& dialog) {
        dialog.SetDlgItemText(31101, "alpha");
        std::vector<std::pair<int32_t, int32_t>> hits;
        // Hits come row by row. Case is ignored at first, so 'Alpha' in row 1 counts. The call
        // that ends the loop is the failure that reports "No more occurrences".
        while (dialog.FindNext()) {
            hits.push_back({list.GetFindHitRow(), list.GetFindHitColumn()});
        }
        EXPECT_EQ(hits, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}}));
        // The failure cleared the found state: the next one is "not found".
        EXPECT_FALSE(dialog.FindNext());

        // Ticking the box starts over at the current row.
        list.SetCaretRow(0);
        dialog.CheckDlgButton(31098, ui::BST_CHECKED);
        // The command is sent by hand along with the tick, because it is what tells the dialog
        // that the box has changed.
        dialog.OnCommand(31098, ui::BN_CLICKED);
        // The restarted search includes the current row itself, so row 0 is found again and not
        // skipped.
        EXPECT_TRUE(dialog.FindNext());
        EXPECT_EQ(list.GetFindHitRow(), 0);
        EXPECT_TRUE(dialog.FindNext());
        EXPECT_EQ(list.GetFindHitRow(), 2) << "case-sensitive skips 'Alpha'";
        EXPECT_EQ(list.GetFindHitColumn(), 2);
        // Going back passes over 'Alpha' in row 1 as well, so the case setting holds in both
        // directions.
        EXPECT_TRUE(dialog.FindPrevious());
        EXPECT_EQ(list.GetFindHitRow(), 0);
        EXPECT_EQ(list.GetFindHitColumn(), 0);
    });
    // Just two messages: the case-sensitive searches all succeeded and added none.
    EXPECT_EQ(list.messages, (std::vector<std::string>{"No more occurrences of 'alpha' were found.",
                                                       "The text 'alpha' was not found."}));
}

TEST_F(StoredLayoutColumnViewTest, CtrlFOpensTheFindDialog) {
    Fill();
    ASSERT_TRUE(WaitForActive(&parent));
    list.SetFocus();
    // Queued before the key press, because the dialog that Ctrl+F opens is modal and has to be
    // closed from inside its own event loop.
    QTimer::singleShot(0, [&] {
        // The focus may be nowhere for a moment while the dialog opens, hence the null checks. The
        // title comes from the template registered for the suite.
        EXPECT_TRUE(WaitUntil([] {
            ui::Window* focus = ui::Window::GetFocus();
            return focus != nullptr && focus->GetTopLevel() != nullptr &&
                   focus->GetTopLevel()->GetWindowText() == CBrixString("Find Text");
        }));
        auto* dialog = dynamic_cast<CFindDialog*>(ui::Window::GetFocus()->GetTopLevel());
        ASSERT_NE(dialog, nullptr);
        dialog->OnCancel();
    });
    Key(Qt::Key_F, Qt::ControlModifier, &list);
    // Opening and cancelling without a search leaves no hit marked in the list.
    EXPECT_FALSE(list.IsFindHitActive());
}

}  // namespace stored_layout_column_view_test
