// The Manage Items panel's commands that open an item dialog, in the real
// window against the seeded server: Add Item, Edit Item and Copy Item.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/textedit/text_edit_control.h"
#include "manage_items_e2e_fixture.h"

namespace {

class ItemDialogCommandsE2E : public ManageItemsE2ETest {
protected:
    // Fills the Add dialog's required fields in P1 and presses OK.
    void FillAndAdd(CAddItemDialog& dialog, const std::string& summary) {
        ProcessEvents(20);
        CClientComboBox& products = dialog.GetProductList();
        // Starting from -1 searches the whole list, and the exact match keeps a longer name such
        // as "P10" from being taken for P1.
        const int32_t index = products.FindStringExact(-1, CBrixString("P1"));
        ASSERT_GE(index, 0);
        products.SetCurSel(index);
        // The dialog is told of the new selection by hand, as a user's choice would tell it, so
        // that it can adjust whatever depends on the product.
        dialog.OnCommand(products.GetDlgCtrlID(), ui::CBN_SELCHANGE);
        dialog.GetSummaryField().SetText(CBrixString(summary.c_str()));
        CTextEditControl& description = dialog.GetDescriptionEditor().GetEditControl();
        // The description is typed rather than set, so its control needs the focus first.
        description.SetFocus();
        Type(QString("What happened."), &description);
        ProcessEvents(20);
        // Brings the button in line with the fields just filled in. The check after it shows that
        // they were enough for the dialog to accept.
        dialog.UpdateOKButton();
        ASSERT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.OnOK();
    }
};

TEST_F(ItemDialogCommandsE2E, CopyItemLinksTheCopyToItsSourceAndSelectsIt) {
    LogInAs(UserA());
    // The source and the copy share the word "copy-marker", so the filter matches both and the
    // list can be compared as an exact set.
    const int64_t source = NewItem(Server().p1, "copy-marker source");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "copy-marker");
    // The copy command takes no id and works on the selected row.
    Select(panel, {source});
    WhileOpen<CAddItemDialog>([&] { panel.OnCopyItem(); },
                              [&](CAddItemDialog& dialog) {
                                  ProcessEvents(20);
                                  // The server refuses a repeated summary.
                                  dialog.GetSummaryField().SetText(CBrixString("copy-marker copied"));
                                  dialog.UpdateOKButton();
                                  dialog.OnOK();
                              });
    const int64_t copy = panel.GetSelectedItemId();
    // The source here would mean that the selection had not moved to the copy, and -1 that nothing
    // was selected.
    ASSERT_NE(copy, source);
    ASSERT_NE(copy, -1);
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{source, copy}));
    // Compares the row with what the server holds, not with the text set above, so a row that is
    // out of step with the stored item would fail.
    EXPECT_EQ(RowSummary(panel, copy), std::string(Read(copy)->Summary.GetAnsi()));
    EXPECT_EQ(LinksOf(copy), (std::set<int64_t>{source}));
}

TEST_F(ItemDialogCommandsE2E, EditThenCancelShowsTheSummaryAnotherSessionStored) {
    // The frame uses a user of its own because the second session below logs on as a, and a user
    // has one session.
    LogInAs(MakeUser("editor"));
    const int64_t item = NewItem(Server().p1, "edit-marker old");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "edit-marker");
    ASSERT_EQ(RowSummary(panel, item), "edit-marker old");
    {
        std::unique_ptr<CClientInterface> other = Server().LogOn(Server().a);
        ASSERT_NE(other, nullptr);
        CClientDataItem stored;
        // Reads the complete item first and changes only the summary, so that the update sends the
        // other fields back as they were.
        ASSERT_EQ(other->GetItem(item, stored), 0);
        stored.Summary = CBrixString("edit-marker new");
        ASSERT_EQ(other->UpdateItem(stored, false), 0);
    }
    Select(panel, {item});
    WhileOpen<CEditItemDialog>([&] { panel.OnEditItem(); },
                               [&](CEditItemDialog& dialog) {
                                   ProcessEvents(20);
                                   EXPECT_EQ(std::string(dialog.GetSummaryField().GetText().GetAnsi()),
                                             "edit-marker new");
                                   // Cancel stores nothing, so the new summary in the row below
                                   // can only have been read from the server.
                                   dialog.EndDialog(ui::IDCANCEL);
                               });
    EXPECT_EQ(RowSummary(panel, item), "edit-marker new");
    // The grid's row and the panel's own record are checked separately, since one could be
    // refreshed without the other.
    EXPECT_EQ(std::string(panel.FindItemRecord(item)->Summary.GetAnsi()), "edit-marker new");
}

TEST_F(ItemDialogCommandsE2E, AddItemOverTheNotAppliedDisplayShowsTheGridWithTheNewRow) {
    LogInAs(UserA());
    CManageItemsPanel& panel = Open();
    // The starting state matters here: no filter has been applied, so the grid has not been
    // filled.
    ASSERT_TRUE(panel.GetFilterNotAppliedDisplay().IsWindowVisible());
    WhileOpen<CAddItemDialog>([&] { panel.OnAddItem(); },
                              [&](CAddItemDialog& dialog) { FillAndAdd(dialog, "Added from the panel"); });
    const int64_t added = panel.GetSelectedItemId();
    ASSERT_NE(added, -1);
    EXPECT_EQ(Read(added)->ProductID, Server().p1);
    // Only the new item may be listed: adding it shows the grid but must not load the rows a
    // filter would bring. The last check confirms that the filter still counts as not applied.
    EXPECT_EQ(Listed(panel), (std::set<int64_t>{added}));
    EXPECT_TRUE(panel.GetGrid().IsWindowVisible());
    EXPECT_FALSE(panel.GetFilterNotAppliedDisplay().IsWindowVisible());
    EXPECT_FALSE(panel.IsFilterApplied());
}

// The totals in the status bar count the grid's rows after every item
// dialog and F5, as after Apply Filter: the links list inside Edit Item has totals
// of its own that are not the frame's.
TEST_F(ItemDialogCommandsE2E, TheTotalsCountTheRowsAfterEachItemDialog) {
    LogInAs(MakeUser("counter"));
    const int64_t item = NewItem(Server().p1, "count-marker one");
    NewItem(Server().p1, "count-marker two");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "count-marker");
    // Reads the status bar anew at each call, so every check sees the current text and not a copy
    // from the start.
    const auto totals = [&] { return std::string(frame_->GetStatusBar()->GetPaneText(1).GetAnsi()); };
    ASSERT_EQ(totals(), "Total Items Displayed: 2");

    Select(panel, {item});
    WhileOpen<CEditItemDialog>([&] { panel.OnEditItem(); },
                               [&](CEditItemDialog& dialog) {
                                   ProcessEvents(20);
                                   // The changed summary still contains "count-marker", so the
                                   // item stays within the filter and the total has to remain 2.
                                   dialog.GetSummaryField().SetText(CBrixString("count-marker first"));
                                   dialog.UpdateOKButton();
                                   dialog.OnOK();
                               });
    ASSERT_EQ(RowSummary(panel, item), "count-marker first");
    EXPECT_EQ(totals(), "Total Items Displayed: 2") << "after Edit Item";

    WhileOpen<CAddItemDialog>([&] { panel.OnAddItem(); },
                              [&](CAddItemDialog& dialog) { FillAndAdd(dialog, "count-marker three"); });
    EXPECT_EQ(totals(), "Total Items Displayed: 3") << "after Add Item";

    // F5 in the list reads the rows again, one added meanwhile too.
    NewItem(Server().p1, "count-marker four");
    // The key is sent without a target and goes to the control with the focus, which must be the
    // grid.
    panel.GetGrid().SetFocus();
    Key(Qt::Key_F5);
    ProcessEvents();
    EXPECT_EQ(totals(), "Total Items Displayed: 4") << "after F5";
}

// Moved by an administrator to a group with Read Only on P2 while logged in:
// Edit Item's OK is refused with 26533 and stores nothing, the dialog keeps
// what was typed, and once it has closed the rights are read again, so that
// the panel's commands follow them.
TEST_F(ItemDialogCommandsE2E, ARefusalForWantOfRightsReadsTheRightsAgain) {
    LogInAs(MakeUser("lowered"));
    // Has to be made while the user may still add to P2, before the rights are lowered below.
    const int64_t item = NewItem(Server().p2, "rights-marker");
    CManageItemsPanel& panel = Open();
    ApplyTextFilter(panel, "rights-marker");
    Select(panel, {item});
    // Shows that the command was allowed at first; otherwise finding it disabled at the end would
    // prove nothing.
    ASSERT_TRUE(panel.IsCommandEnabled(kCommandDeleteItem));
    // Comes after the panel was opened and the item selected, so the client still works with the
    // old rights. That is what lets the dialog be filled in and its OK reach the server to be
    // refused.
    SetRightsOnP2(kRightsReadOnly);
    WhileOpen<CEditItemDialog>([&] { panel.OnEditItem(); },
                               [&](CEditItemDialog& dialog) {
                                   ProcessEvents(20);
                                   dialog.GetSummaryField().SetText(CBrixString("rights-marker changed"));
                                   dialog.UpdateOKButton();
                                   dialog.OnOK();
                                   ASSERT_EQ(frame_->messages.size(), 1u);
                                   EXPECT_EQ(frame_->messages[0].text,
                                             "You do not have sufficient rights to update the item for '" +
                                                 Name(Server().p2) +
                                                 "'.\n\nContact your systems administrator to ensure you "
                                                 "have proper rights to this product.");
                                   // Gives a pending close the chance to take effect before the
                                   // result is read; -1 then means that the dialog is still open.
                                   ProcessEvents(20);
                                   EXPECT_EQ(dialog.GetResult(), -1) << "open with what was typed";
                                   dialog.EndDialog(ui::IDCANCEL);
                               });
    // Lets the work that follows the dialog's closing finish before the rights are looked at.
    ProcessEvents(20);
    // Read from the server, this shows that the refused change was not stored.
    EXPECT_EQ(std::string(Read(item)->Summary.GetAnsi()), "rights-marker");
    EXPECT_FALSE(frame_->CanEditItem(panel.FindItemRecord(item)));
    // Selects the item again so that the commands are judged for this row under the new rights.
    Select(panel, {item});
    EXPECT_FALSE(panel.IsCommandEnabled(kCommandDeleteItem));
    EXPECT_TRUE(panel.IsCommandEnabled(kCommandEditItem)) << "a Read Only user still reads it there";
}

}  // namespace
