// Manage Item Filters and Restore Item Filter against the real server: the
// frame logged in as kUser, a stand-in for the item panel's header, and the
// saved filters read back through request 260.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "client/items/item_filter_name_dialog.h"
#include "client/items/item_filter_panel.h"
#include "client/items/manage_item_filter_dialog.h"
#include "client/items/select_item_filter_dialog.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/testing/client_frame_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"

namespace {

// The item panel's part: a header whose filter asks for a text and an
// assignee, and a count of the refreshes asked for.
class HeaderStandIn : public CItemFilterPanel {
public:
    // Fills two criteria and leaves the others as the filter was constructed. It succeeds each
    // time, so a save in these tests can't fail for want of a header filter.
    bool BuildItemFilter(CClientDataItemFilter* filter) override {
        // Text outside ASCII makes every later comparison also cover its trip to the server and
        // back.
        filter->Text = CBrixString("Größe");
        filter->AssignedUserID = assignee;
        return true;
    }
    void RefreshSavedFilterCount() override { ++refreshes; }

    // Stays -1 until SetUp puts the logged-in user's id here, which tells a saved filter from one
    // left as constructed.
    int64_t assignee = -1;
    int refreshes = 0;
};

// A copy of the fields the tests compare, with text as UTF-8, that stays valid after Saved() has
// deleted the client's records.
struct SavedFilter {
    std::string name;
    std::string description;
    std::string text;
    int64_t assignee;
    int64_t id;
};

std::string Utf8(const CBrixString& text) { return ui::ToQString(text).toStdString(); }

class SavedFilterDialogsTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(StartServer());
        CreateFrameLoggedIn();
        ASSERT_TRUE(frame_->IsLoggedIn());
        header_.assignee = user_id_;
    }

    // The user's saved filters as the server lists them (request 260).
    std::vector<SavedFilter> Saved() {
        CBrixOptimizedMap map;
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and can't
        // be used in a function that returns one.
        EXPECT_EQ(frame_->GetClientInterface()->GetUserItemFilters(user_id_, map), 0);
        std::vector<SavedFilter> saved;
        // The map yields untyped pointers to records that this loop must free: each is copied into
        // a SavedFilter and then deleted.
        for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
            auto* filter = static_cast<CClientDataUserItemFilter*>(value);
            saved.push_back({Utf8(filter->Name), Utf8(filter->Description),
                             Utf8(filter->Criteria.Text), filter->Criteria.AssignedUserID,
                             filter->ID});
            delete filter;
        }
        // The map still holds the addresses of the deleted records, so it is emptied before it
        // goes out of scope.
        map.ResetCursor();
        map.RemoveAll();
        return saved;
    }
    std::vector<std::string> SavedNames() {
        std::vector<std::string> names;
        for (const SavedFilter& filter : Saved()) names.push_back(filter.name);
        return names;
    }
    // Stores a filter directly through the client interface, without a dialog or a refresh of the
    // header, so header_.refreshes stays 0. A failing ASSERT here leaves only this helper; the
    // calling test carries on.
    void Save(const char* name) {
        CClientDataItemFilter filter;
        header_.BuildItemFilter(&filter);
        ASSERT_EQ(frame_->GetClientInterface()->AddUserItemFilter(user_id_, CBrixString(name),
                                                                  CBrixString(), filter),
                  0);
    }

    // Reads the first column in display order from the list control itself, so it shows what the
    // dialog displays, which can differ from what Saved() gets from the server.
    static std::vector<std::string> Rows(CManageItemFilterDialog& dialog) {
        std::vector<std::string> rows;
        CManageItemFilterDisplay& list = dialog.GetDisplay();
        for (int32_t i = 0; i < list.GetDisplayCount(); ++i) {
            rows.push_back(Utf8(list.GetEntryAt(i)->GetColumnText(0)));
        }
        return rows;
    }
    // A control that doesn't exist counts as disabled.
    static bool IsEnabled(ui::Dialog& dialog, int32_t id) {
        ui::Window* button = dialog.GetDlgItem(id);
        return button != nullptr && button->IsWindowEnabled();
    }
    // Selects the rows of those display indexes, as clicks would.
    static void SelectRows(CManageItemFilterDialog& dialog, std::vector<int32_t> rows) {
        CManageItemFilterDisplay& list = dialog.GetDisplay();
        // Clears the earlier selection, so that exactly the given rows end up selected.
        list.DeselectAll();
        for (int32_t row : rows) list.SelectEntryById(list.GetEntryAt(row)->GetId());
        // Called by hand once the whole selection stands, because tests read the buttons' enabled
        // state straight afterwards.
        list.OnSelectionChanged();
    }
    // Opens Add or Edit from the list dialog with open, types the name and
    // presses OK.
    template <class D>
    void NameThroughDialog(const std::function<void()>& open, const char* name) {
        // D appears in no parameter, so callers must name the dialog class, and it has to match
        // the dialog that open brings up.
        WhileOpen<D>(open, [&](D& names) {
            names.SetDlgItemText(kItemFilterName, CBrixString(name));
            names.OnOK();
        });
    }

    HeaderStandIn header_;
};

// DoModal blocks here, so a timer drives the test from inside the modal loop. Early ticks look for
// the Add dialog and fill it in; once the save shows as a row, later ticks repaint the list and
// finally close it, which lets DoModal return to the checks below.
TEST_F(SavedFilterDialogsTest, SaveFilterOpensAddOnceOverTheListAndStoresTheHeaderFilter) {
    CManageItemFilterDialog dialog(frame_.get());
    dialog.SetItemPanel(&header_);
    // This alone makes the list dialog open Add; the test sends no Add command itself.
    dialog.SetSaveCurrentFilter(true);

    // Acts on each new "Add Item Filter" while the list dialog runs; once
    // the first has saved, repaints the list a few times and closes it.
    int adds = 0;
    int idle_ticks = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* add = FindOpenDialog<CAddItemFilterDialog>();
        // The changed window text marks an Add dialog as handled, so a later tick that meets the
        // same one doesn't count it twice. One whose modal loop isn't running is passed over.
        if (add != nullptr && add->IsModalRunning() && Utf8(add->GetWindowText()) != "seen") {
            add->SetWindowText(CBrixString("seen"));
            // A second Add is cancelled so that it can't hold up the loop, and the count of 2 then
            // fails the check after DoModal.
            if (++adds > 1) {
                add->OnCancel();
                return;
            }
            EXPECT_TRUE(dialog.IsWindowVisible()) << "the list shows under Add";
            EXPECT_TRUE(Rows(dialog).empty());
            add->SetDlgItemText(kItemFilterName, CBrixString("Mine"));
            add->SetDlgItemText(kItemFilterDescription, CBrixString("what I work on"));
            add->OnOK();
            return;
        }
        // Nothing more to do until the first Add was handled, its filter shows as the single row
        // and the list dialog's own loop is running.
        if (adds == 0 || Rows(dialog).size() != 1 || !dialog.IsModalRunning()) return;
        // Ticks 1 to 9 repaint and the tenth closes, which gives an Add wrongly reopened by a
        // repaint time to appear and be counted.
        if (++idle_ticks < 10) {
            dialog.Invalidate();
            return;
        }
        // Stopped first, so no further tick touches the dialog while it closes.
        poll.stop();
        dialog.OnCancel();
    });
    poll.start();
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    // Needed if the dialog ended some other way, since the timer's handler refers to locals of
    // this test. Stopping twice does no harm.
    poll.stop();

    EXPECT_EQ(adds, 1);
    EXPECT_EQ(header_.refreshes, 1);
    const std::vector<SavedFilter> saved = Saved();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Mine");
    EXPECT_EQ(saved[0].description, "what I work on");
    EXPECT_EQ(saved[0].text, "Größe");
    EXPECT_EQ(saved[0].assignee, user_id_);
    // Close keeps the position.
    int32_t left = 0, top = 0, width = 0, height = 0;
    // Only the presence of a stored position is checked, not the four numbers.
    EXPECT_TRUE(frame_->GetClientOptions()->GetWindowPosition(
        kClientOptionManageItemFilterDialogPosition, &left, &top, &width, &height));
}

TEST_F(SavedFilterDialogsTest, CancelledAddLeavesTheListOpenAndUnchanged) {
    Save("Mine");
    CManageItemFilterDialog dialog(frame_.get());
    dialog.SetItemPanel(&header_);
    // Two modal dialogs are nested: the outer callback works on the running list dialog, and the
    // inner one cancels the Add dialog that its command opens. The checks run after Add has closed
    // but before the list does.
    WhileOpen<CManageItemFilterDialog>([&] { dialog.DoModal(); }, [&](CManageItemFilterDialog& d) {
        WhileOpen<CAddItemFilterDialog>([&] { d.OnCommand(kManageFiltersAdd, ui::BN_CLICKED); },
                                        [&](CAddItemFilterDialog& add) { add.OnCancel(); });
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(Rows(d), std::vector<std::string>{"Mine"});
        d.OnCancel();
    });
    // No save took place, so the header must not be told to recount.
    EXPECT_EQ(header_.refreshes, 0);
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"Mine"});
}

TEST_F(SavedFilterDialogsTest, ADuplicateNameIsReportedAndNothingIsStored) {
    Save("Mine");
    Save("Other");
    CManageItemFilterDialog dialog(frame_.get());
    dialog.SetItemPanel(&header_);
    WhileOpen<CManageItemFilterDialog>([&] { dialog.DoModal(); }, [&](CManageItemFilterDialog& d) {
        ASSERT_EQ(Rows(d), (std::vector<std::string>{"Mine", "Other"}));

        // Saving under a name in use: 26011.
        NameThroughDialog<CAddItemFilterDialog>(
            [&] { d.OnCommand(kManageFiltersAdd, ui::BN_CLICKED); }, "Mine");
        // frame_->messages keeps growing through the test: the failed Add leaves entry 0 and the
        // failed rename below entry 1, hence the sizes 1 and 2.
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "The filter name 'Mine' already exists.");
        EXPECT_EQ(frame_->messages[0].style, ui::MB_ICONERROR);
        EXPECT_EQ(header_.refreshes, 0);

        // Renaming "Other" onto "Mine": 26279, and the row keeps its name.
        SelectRows(d, {1});
        NameThroughDialog<CEditItemFilterDialog>(
            [&] { d.OnCommand(kManageFiltersEdit, ui::BN_CLICKED); }, "Mine");
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[1].text, "The filter name 'Mine' already exists.");
        EXPECT_EQ(frame_->messages[1].style, ui::MB_ICONERROR);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"Mine", "Other"}));
        d.OnCancel();
    });
    // Asks the server as well, since the list alone wouldn't prove that neither attempt was
    // stored.
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"Mine", "Other"}));
}

TEST_F(SavedFilterDialogsTest, EditRenamesTheDoubleClickedRowAndKeepsItsCriteria) {
    Save("Mine");
    Save("Other");
    CManageItemFilterDialog dialog(frame_.get());
    dialog.SetItemPanel(&header_);
    WhileOpen<CManageItemFilterDialog>([&] { dialog.DoModal(); }, [&](CManageItemFilterDialog& d) {
        // With two rows selected, Delete stays available because it takes several, Edit doesn't,
        // and Add doesn't depend on the selection.
        SelectRows(d, {0, 1});
        EXPECT_TRUE(IsEnabled(d, kManageFiltersDelete));
        EXPECT_FALSE(IsEnabled(d, kManageFiltersEdit)) << "two rows selected";
        EXPECT_TRUE(IsEnabled(d, kManageFiltersAdd));

        CManageItemFilterDisplay& list = d.GetDisplay();
        const ui::Rect rows = list.GetRowsRect(false);
        // The middle of the second row: the top of the rows area, plus the full first row, plus
        // half of the second. With a top of 20 and rows 16 high, y is 20 + 16 + 8 = 44.
        const ui::Point second_row{
            40, rows.top + list.GetEntryAt(0)->GetRowHeight() + list.GetEntryAt(1)->GetRowHeight() / 2};
        // Both rows were selected before the double click, so the name found in the dialog,
        // "Other", proves that the clicked row is the one edited.
        WhileOpen<CEditItemFilterDialog>([&] { DoubleClick(&list, second_row); },
                                         [&](CEditItemFilterDialog& names) {
                                             EXPECT_EQ(Utf8(names.GetDlgItemText(kItemFilterName)),
                                                       "Other");
                                             names.SetDlgItemText(kItemFilterName,
                                                                  CBrixString("Theirs"));
                                             names.OnOK();
                                         });
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"Mine", "Theirs"}));
        d.OnCancel();
    });
    const std::vector<SavedFilter> saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    // A rename must leave the criteria alone, so both filters, renamed or not, still carry the
    // text and assignee they were saved with.
    for (const SavedFilter& filter : saved) {
        EXPECT_EQ(filter.text, "Größe") << filter.name;
        EXPECT_EQ(filter.assignee, user_id_) << filter.name;
    }
    EXPECT_TRUE(frame_->messages.empty());
}

// Follows three Delete commands: one confirmed that fails midway, one declined, and one confirmed
// that succeeds. List and server disagree after the first and agree again after the last.
TEST_F(SavedFilterDialogsTest, DeleteStopsAtTheFirstFailureAndReportsItByName) {
    Save("A first");
    Save("B second");
    Save("C third");
    CManageItemFilterDialog dialog(frame_.get());
    dialog.SetItemPanel(&header_);
    WhileOpen<CManageItemFilterDialog>([&] { dialog.DoModal(); }, [&](CManageItemFilterDialog& d) {
        // The second goes behind the list's back, so deleting it fails.
        for (const SavedFilter& filter : Saved()) {
            if (filter.name == "B second") {
                EXPECT_TRUE(frame_->GetClientInterface()->DeleteUserItemFilter(user_id_, filter.id));
            }
        }
        SelectRows(d, {0, 1, 2});
        // A queued answer serves one question. This Yes is used up by the first Delete, so the
        // next one, with nothing queued, is declined.
        frame_->answers.push_back(ui::IDYES);
        d.OnCommand(kManageFiltersDelete, ui::BN_CLICKED);
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Are you sure you want to delete the 3 selected item filters?");
        EXPECT_EQ(frame_->messages[0].style, ui::MB_YESNO | ui::MB_ICONERROR);
        // "A first" is deleted, "B second" fails because it is already gone, and the run stops
        // before "C third".
        EXPECT_EQ(frame_->messages[1].text,
                  "An error occurred deleting the item filter 'B second'.");
        EXPECT_EQ(Rows(d).size(), 3u) << "the list is left as it was";

        // No keeps everything; Yes deletes what is left and refreshes.
        SelectRows(d, {2});
        d.OnCommand(kManageFiltersDelete, ui::BN_CLICKED);
        EXPECT_EQ(frame_->messages.back().text,
                  "Are you sure you want to delete the item filter 'C third'?");
        // "A first" went in the failed run and "B second" behind the list's back, so the server
        // has one filter left although the list still shows three rows.
        EXPECT_EQ(SavedNames(), std::vector<std::string>{"C third"});
        frame_->answers.push_back(ui::IDYES);
        d.OnCommand(kManageFiltersDelete, ui::BN_CLICKED);
        // Only one row was selected, yet all three vanish: a successful delete reads the list
        // afresh, which drops the two stale rows as well.
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_FALSE(IsEnabled(d, kManageFiltersDelete));
        d.OnCancel();
    });
    EXPECT_TRUE(Saved().empty());
}

TEST_F(SavedFilterDialogsTest, RestoreHandsBackTheChosenFiltersCriteria) {
    Save("Mine");
    Save("Other");
    // Select: IDOK with the row's criteria.
    CSelectItemFilterDialog dialog(frame_.get());
    WhileOpen<CSelectItemFilterDialog>([&] { dialog.DoModal(); }, [&](CSelectItemFilterDialog& d) {
        // The three managing buttons exist in this dialog too, so GetDlgItem finds them, but they
        // must be both hidden and disabled.
        for (int32_t id : {kManageFiltersAdd, kManageFiltersEdit, kManageFiltersDelete}) {
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
            EXPECT_FALSE(IsEnabled(d, id)) << id;
        }
        EXPECT_FALSE(IsEnabled(d, kSelectFilterSelect)) << "nothing selected";
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"Mine", "Other"}));
        SelectRows(d, {1});
        EXPECT_TRUE(IsEnabled(d, kSelectFilterSelect));
        Click(d.GetDlgItem(kSelectFilterSelect), ui::Point{5, 5});
    });
    // The click on Select must have ended the modal loop by itself, as the callback doesn't close
    // the dialog.
    EXPECT_FALSE(dialog.IsModalRunning());
    CClientDataItemFilter chosen;
    chosen = dialog.GetChosenFilter();
    EXPECT_EQ(Utf8(chosen.Text), "Größe");
    EXPECT_EQ(chosen.AssignedUserID, user_id_);
    int32_t left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(frame_->GetClientOptions()->GetWindowPosition(
        kClientOptionSelectItemFilterDialogPosition, &left, &top, &width, &height));

    // Close and the close box end as Cancel with the filter as constructed.
    for (bool close_box : {false, true}) {
        // A fresh dialog for each way of closing, so that nothing chosen earlier can carry over.
        CSelectItemFilterDialog closed(frame_.get());
        int64_t result = 0;
        WhileOpen<CSelectItemFilterDialog>(
            [&] { result = closed.DoModal(); },
            [&](CSelectItemFilterDialog& d) {
                // A row is selected before closing, so the empty text and the -1 below show that a
                // selection counts only when Select confirms it.
                SelectRows(d, {0});
                if (close_box) {
                    d.GetWidget()->close();
                } else {
                    Click(d.GetDlgItem(ui::IDCANCEL), ui::Point{5, 5});
                }
            });
        EXPECT_EQ(result, ui::IDCANCEL) << close_box;
        EXPECT_TRUE(closed.GetChosenFilter().Text.IsEmpty()) << close_box;
        EXPECT_EQ(closed.GetChosenFilter().AssignedUserID, -1) << close_box;
    }
}

}  // namespace
