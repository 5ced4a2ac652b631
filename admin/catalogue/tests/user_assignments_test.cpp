/*
 * Drives the user assignments dialog through the ribbon command and checks what it lists, reports
 * and stores. Both tests first make an item so the database has a recorded user, "maker", to list.
 * RunAssignments opens the dialog and hands it to the test's callback, and Assign works inside
 * that callback by answering the nested Select User dialog. Outcomes are read from the list rows,
 * the messages the frame collected and, through reader_, the server.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/catalogue/user_assignments_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

class UserAssignmentsTest : public CatalogueTest {
protected:
    // Runs command 4042 as the ribbon does and acts on the dialog.
    void RunAssignments(const std::function<void(CManageUserAssignmentsDialog&)>& act) {
        frame_->UpdateCommands();
        ASSERT_TRUE(frame_->GetRibbonBar()->IsCommandEnabled(ID_MANAGE_USER_ASSIGNMENTS));
        // The flag makes a dialog that never opened fail the test; otherwise the expectations
        // inside act would be skipped unnoticed.
        bool acted = false;
        auto watch = WhenOpen<CManageUserAssignmentsDialog>([&](CManageUserAssignmentsDialog& d) {
            acted = true;
            act(d);
            // A failed ASSERT in act leaves only the callback, so the dialog may still be open
            // with result -1. Cancelling it lets the ribbon command return.
            if (d.IsWindow() && d.GetResult() == -1)
                d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        frame_->GetRibbonBar()->ExecuteCommand(ID_MANAGE_USER_ASSIGNMENTS);
        EXPECT_TRUE(acted);
        ProcessEvents();
    }
    // Assigns the account to the row through the Select User dialog.
    static void Assign(CManageUserAssignmentsDialog& d, int32_t row, const std::string& account) {
        auto watch = WhenOpen<CSelectUserDialog>([&](CSelectUserDialog& select) {
            CAdminListDisplay& users = select.GetList();
            users.SelectRow(FindRow(users, account));
            select.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        // Clearing the selection first leaves the given row as the only one the command can apply
        // to.
        d.GetSelectList().DeselectAll();
        d.GetSelectList().SelectRow(row);
        d.OnCommand(ID_SELECT_USER_TO_ASSIGN, 0);
    }
};

TEST_F(UserAssignmentsTest, ADatabaseUserWithoutAccountIsAssignedAndTheAnalysisRuns) {
    ASSERT_NE(MakeItem(-1, -1, -1), -1);
    // The maker's account goes; the database still records the maker.
    COwnedRecords<CAdminDataUser> users;
    reader_->GetUsers(users.list(), true);
    int64_t maker = -1;
    users.ForEach([&](CAdminDataUser& u) {
        if (std::string(CBrixString(u.UserName).GetAnsi()) == "maker")
            maker = u.UserID;
    });
    // Stops the test before the log-out and deletion below could run with the -1 that means no
    // maker was found.
    ASSERT_NE(maker, -1);
    reader_->ForceLogOut(maker);
    ASSERT_TRUE(reader_->DeleteUser(maker));
    int64_t ann = -1;
    ASSERT_EQ(reader_->AddUser("ann", "Ann Archer", "Pass-Word-1", &ann), 0);

    RunAssignments([&](CManageUserAssignmentsDialog& d) {
        CAdminListDisplay& list = d.GetSelectList();
        const int32_t row = FindRow(list, "maker");
        ASSERT_NE(row, -1);
        EXPECT_EQ(RowTexts(list, row), (std::vector<std::string>{"maker", "Item Maker", "", ""}));
        EXPECT_EQ(list.GetEntryAt(row)->GetImage(), 1) << "unassigned";
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled()) << "nothing changed yet";
        Assign(d, row, "ann");
        // The row is looked up again by name, so the check does not depend on the old index
        // surviving the assignment.
        const int32_t assigned = FindRow(list, "maker");
        EXPECT_EQ(RowTexts(list, assigned)[2], "ann");
        EXPECT_EQ(list.GetEntryAt(assigned)->GetImage(), 3) << "changed";
        EXPECT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Made 1 user assignments.");
    // The result may arrive after the dialog has closed, so the test polls for it. Only its
    // presence is checked, not its contents.
    EXPECT_TRUE(WaitUntil([&] {
        COwnedRecords<CKorvaneDataDatabaseBackupResults> results;
        reader_->GetBackupResults(results.list());
        return results.list().GetCount() > 0;
    })) << "the integrity analysis left its result";
    // The database's rows now name ann.
    COwnedRecords<CAdminDataUser> recorded;
    reader_->GetUserAssignments(recorded.list());
    bool ann_recorded = false;
    // The flag accumulates, so a later record with another UserID cannot reset it.
    recorded.ForEach([&](CAdminDataUser& u) { ann_recorded = ann_recorded || u.UserID == ann; });
    EXPECT_TRUE(ann_recorded);
}

// Choosing the account a row already has changes nothing: nothing is sent
// and nothing is reported as made.
TEST_F(UserAssignmentsTest, ChoosingTheSameAccountAgainIsNoChange) {
    ASSERT_NE(MakeItem(-1, -1, -1), -1);
    RunAssignments([&](CManageUserAssignmentsDialog& d) {
        CAdminListDisplay& list = d.GetSelectList();
        const int32_t row = FindRow(list, "maker");
        ASSERT_NE(row, -1);
        EXPECT_EQ(RowTexts(list, row)[2], "maker");
        Assign(d, row, "maker");
        const int32_t again = FindRow(list, "maker");
        EXPECT_EQ(RowTexts(list, again)[2], "maker");
        EXPECT_EQ(list.GetEntryAt(again)->GetImage(), 2) << "assigned, not changed";
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        // Enter reaches OK all the same.
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    // Pressing OK with no changed row must stay silent, not report that 0 assignments were made.
    EXPECT_TRUE(frame_->messages.empty());
}

}  // namespace
