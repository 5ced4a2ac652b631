/*
 * Runs the database restore dialog against a scripted server and checks which messages the user
 * gets, whether a request is sent, and that this computer's server configuration is left as it
 * was. The tests set the server's answer first, then run the dialog from opening to closing and
 * look at the messages and requests it left. One further test opens the integrity analysis dialog
 * on a frame that has logged out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/database_integrity_analysis_dialog.h"
#include "admin/server/database_restore_dialog.h"
#include "admin/server/server_window_commands.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "admin_protocol/server_options.h"
#include "platform/ui/messages.h"

namespace database_restore_dialog_test {

constexpr int32_t kRestoreCommand = 4040;

class RestoreDialogTest : public ScriptedWindowsTest {
protected:
    // Opens the restore dialog, types both paths, presses Restore and closes
    // the dialog should it still be open.
    void Restore(const char* archive, const char* folder) {
        WhileShown<CDatabaseRestoreDialog>(
            [&] { EXPECT_TRUE(RunServerWindowCommand(frame_.get(), kRestoreCommand)); },
            [&](CDatabaseRestoreDialog& dialog) {
                dialog.SetDlgItemText(IDC_RESTORE_ARCHIVE, CBrixString(archive));
                dialog.SetDlgItemText(IDC_RESTORE_FOLDER, CBrixString(folder));
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                // A refused or failed restore leaves the dialog open, and it has to be closed for
                // the test to go on. After a successful one there is no window left to cancel.
                if (dialog.IsWindow()) {
                    dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                }
            });
    }
    // Sets the reply for the next restore: a result byte, where 1 is success and 0 failure, a zero
    // byte, then the server's text, which may be empty. Call it before Restore.
    void AnswerRestore(uint8_t restored, const char* text) {
        ScriptedBody reply;
        reply.U8(restored).Zero(1);
        AdminTextsOf(reply, {text});
        scripted_.SetReply(COMM_TRANSACTION_350_RESTORE_DATABASE,
                           {COMM_TRANSACTION_351_RESTORE_DATABASE_RESULT, reply});
    }
};

TEST_F(RestoreDialogTest, RestoreWaitsForBothPathsAndRefusesANetworkShareUnsent) {
    WhileShown<CDatabaseRestoreDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kRestoreCommand); },
        [&](CDatabaseRestoreDialog& dialog) {
            ui::Window* restore = dialog.GetDlgItem(ui::IDOK);
            EXPECT_FALSE(restore->IsWindowEnabled());
            dialog.SetDlgItemText(IDC_RESTORE_ARCHIVE, CBrixString("/srv/backups/a.dat"));
            EXPECT_FALSE(restore->IsWindowEnabled());
            // In C++ escapes this is the path \\srv\db. It enables the button like any other text:
            // the buttons go by whether both fields are filled, and the network share is found
            // when Restore is pressed.
            dialog.SetDlgItemText(IDC_RESTORE_FOLDER, CBrixString("\\\\srv\\db"));
            EXPECT_TRUE(restore->IsWindowEnabled());
            // Emptying one field again disables the button, so its state follows the fields both
            // ways.
            dialog.SetDlgItemText(IDC_RESTORE_ARCHIVE, CBrixString());
            EXPECT_FALSE(restore->IsWindowEnabled());
            dialog.SetDlgItemText(IDC_RESTORE_ARCHIVE, CBrixString("/srv/backups/a.dat"));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow()) << "it stays open";
            EXPECT_TRUE(restore->IsWindowEnabled());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The database folder '\\\\srv\\db' is a UNC (Universal Naming Convention) "
              "path.\n\nUNC references to databases is not allowed due to network "
              "reliability issues.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
    // The path is refused by the dialog itself, before a request is made.
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_350_RESTORE_DATABASE), 0u);
}

TEST_F(RestoreDialogTest, ARestoreLeavesThisComputersConfigurationToTheServer) {
    // The scripted server is on this computer, where the server program
    // lies, yet it is not this computer's service: the service's
    // configuration keeps its folder.
    frame_->GetAdminInterface().SetInstallationFolder(CBrixString(KORVANE_SERVER_DIR));
    // Written beforehand with a folder other than the one restored to, so that an overwrite would
    // show as "/srv/restored/" at the end.
    ASSERT_TRUE(WriteServerConfigText(kServerOptionDatabaseFolder, CBrixString("/srv/service/")));
    AnswerRestore(1, "Restore Completed");
    Restore("/srv/backups/a.dat", "/srv/restored/");
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Restore Completed");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_350_RESTORE_DATABASE), 1u);
    EXPECT_EQ(ReadServerConfigText(kServerOptionDatabaseFolder), CBrixString("/srv/service/"));
}

TEST_F(RestoreDialogTest, AFailedRestoreNamesTheArchiveAndTheServersReason) {
    AnswerRestore(0, "Restore Folder In Use By Another Server");
    Restore("/srv/backups/a.dat", "/srv/held/");
    ASSERT_EQ(frame_->messages.size(), 1u);
    // The archive named is the path as typed, and the server's text follows after a blank line.
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred restoring the database archive '/srv/backups/a.dat'.\n\n"
              "Restore Folder In Use By Another Server");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
    // This test wrote no database folder to the configuration, so a value here would come from the
    // failed restore.
    EXPECT_TRUE(ReadServerConfigText(kServerOptionDatabaseFolder).IsEmpty());

    // A server that gives no reason: the message alone; and a success
    // without a text shows nothing.
    frame_->messages.clear();
    AnswerRestore(0, "");
    Restore("/srv/backups/gone.dat", "/srv/restored/");
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred restoring the database archive '/srv/backups/gone.dat'.");
    frame_->messages.clear();
    AnswerRestore(1, "");
    Restore("/srv/backups/a.dat", "/srv/restored/");
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(RestoreDialogTest, AnalysisWithoutAConnectionTellsThatItCouldNotRun) {
    ASSERT_TRUE(frame_->LogOut());
    // Drops whatever logging out may have shown, so that the one message counted below is the
    // analysis's own.
    frame_->messages.clear();
    WhileShown<CDatabaseIntegrityAnalysisDialog>(
        [&] {
            // Built on the frame directly and not through a command, so no command state stands
            // between the logged-out frame and the dialog.
            CDatabaseIntegrityAnalysisDialog dialog(frame_.get());
            dialog.DoModal();
        },
        [&](CDatabaseIntegrityAnalysisDialog& dialog) {
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred performing the integrity analysis.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
}

}  // namespace database_restore_dialog_test
