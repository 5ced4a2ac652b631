/*
 * Takes one backup through its whole life against the fixture's server, driving the dialogs by
 * their controls and commands. Each step feeds the next: the archive the backup writes is the one
 * restored, and the analysis runs on the restored database. A second administrator connection
 * reads the server's state beside the frame, so results are checked at the server and not only in
 * the dialogs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/database_backup_dialog.h"
#include "admin/server/database_integrity_analysis_dialog.h"
#include "admin/server/database_restore_dialog.h"
#include "admin/server/server_window_commands.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "admin_protocol/server_options.h"
#include "desktop/ui/task_panel_control_base.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

// These numbers have to match the commands the windows and the panel are registered under, or the
// steps below open nothing.
constexpr int32_t kBackupCommand = 4038;
constexpr int32_t kAnalysisCommand = 4039;
constexpr int32_t kRestoreCommand = 4040;
constexpr int32_t kServerPropertiesCommand = 4073;

// Reads the list anew from the server at each call, which lets WaitUntil poll it.
int32_t CountResults(CAdminInterface& reader) {
    COwnedRecords<CKorvaneDataDatabaseBackupResults> results;
    reader.GetBackupResults(results.list());
    return results.list().GetCount();
}

using BackupAndRestoreTest = ServerWindowsTest;

// The whole round on the real server: a backup asked for from the dialog,
// its result listed and cleared, its archive restored, and the analysis of
// the restored database.
TEST_F(BackupAndRestoreTest, BackupNowListClearRestoreAndAnalyse) {
    // The slash at the end is needed, as the archive's path is made below by adding round.dat to
    // this text.
    const std::string backups = server_.PathInTemp("backups/");
    std::filesystem::create_directories(backups);
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
            Click(dialog.GetDlgItem(IDC_BACKUP_SUNDAY), ui::Point{5, 5});
            // With the time stamp off the archive is named round.dat exactly, which the path
            // checked below relies on.
            dialog.CheckDlgButton(IDC_BACKUP_TIMESTAMP, 0);
            dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString(backups.c_str()));
            dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString("round.dat"));
            // Backup now ends the dialog itself with OK, so no further command follows.
            dialog.OnCommand(IDC_BACKUP_NOW, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "A backup of the database has been scheduled to start and will begin shortly.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    // Emptied between the steps, so that the next count of one message concerns the next step
    // alone.
    frame_->messages.clear();

    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    // The backup runs after the dialog has closed, so its result is polled for up to 60 seconds.
    EXPECT_TRUE(WaitUntil([&] { return CountResults(*reader) > 0; }, 60000));
    const std::string archive = backups + "round.dat";
    ASSERT_TRUE(std::filesystem::exists(archive));

    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            CDatabaseBackupResultDisplay& list = dialog.GetResultDisplay();
            ASSERT_EQ(list.GetDisplayCount(), 1);
            EXPECT_EQ(list.GetEntryAt(0)->GetColumnText(1), CBrixString("Successful"));
            EXPECT_EQ(list.GetEntryAt(0)->GetImage(), CDatabaseBackupResultDisplay::kImageSucceeded);
            EXPECT_TRUE(dialog.GetDlgItem(IDC_BACKUP_CLEAR_RESULTS)->IsWindowEnabled());
            // Clearing asks a yes or no question, so the answer is queued before the button is
            // pressed.
            frame_->answers.push_back(ui::IDYES);
            dialog.OnCommand(IDC_BACKUP_CLEAR_RESULTS, ui::BN_CLICKED);
            EXPECT_EQ(list.GetDisplayCount(), 0);
            EXPECT_FALSE(dialog.GetDlgItem(IDC_BACKUP_CLEAR_RESULTS)->IsWindowEnabled());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_YESNO | ui::MB_ICONERROR));
    // The dialog was left with Cancel, yet the clearing stands: it took effect at the button
    // press, and the server holds no results.
    EXPECT_EQ(CountResults(*reader), 0);
    frame_->messages.clear();

    // The restore, while the properties panel shows. The server runs on this
    // computer, where the server program lies, but with data folders of its
    // own: this computer's service, configured beside the administrator,
    // keeps its folder.
    ASSERT_TRUE(frame_->GetMainDisplay().ShowPanel(kServerPropertiesCommand));
    // Keyboard focus is checked after the restore, which needs an active window.
    ASSERT_TRUE(WaitForActive(frame_.get()));
    frame_->GetAdminInterface().SetInstallationFolder(CBrixString(KORVANE_SERVER_DIR));
    const CBrixString service_folder("/var/lib/Korvane/KorvaneDatabase/");
    // Written before the restore, so that the later read can show that the restore left this
    // setting alone.
    ASSERT_TRUE(WriteServerConfigText(kServerOptionDatabaseFolder, service_folder));
    const std::string restored = server_.PathInTemp("restored/");
    WhileShown<CDatabaseRestoreDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kRestoreCommand); },
        [&](CDatabaseRestoreDialog& dialog) {
            dialog.SetDlgItemText(IDC_RESTORE_ARCHIVE, CBrixString(archive.c_str()));
            dialog.SetDlgItemText(IDC_RESTORE_FOLDER, CBrixString(restored.c_str()));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Restore of '" + archive + "' Completed Successfully");
    EXPECT_EQ(frame_->GetMainDisplay().GetCurrentCommand(), CMainDisplay::kDefaultCommand);
    // The default panel replaced the one the keyboard was in: the keyboard
    // is in its list, not on the display around it.
    auto* shown = dynamic_cast<CTaskPanelControlBase*>(frame_->GetMainDisplay().GetCurrentPanel());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetKeyboardControl(), nullptr);
    // The focus may arrive a little after the restore returns, so it is waited for.
    EXPECT_TRUE(WaitUntil([&] { return ui::Window::GetFocus() == shown->GetKeyboardControl(); }))
        << "the keyboard is not in the default panel's list";
    EXPECT_EQ(ReadServerConfigText(kServerOptionDatabaseFolder), service_folder);
    CAdminDataServerStatistics statistics;
    // Asked over the connection opened before the restore, which therefore has to go on working
    // after it.
    ASSERT_TRUE(reader->GetServerStatistics(statistics));
    // Both paths are normalised, so that doubled slashes or dots do not count as a difference.
    EXPECT_EQ(
        std::filesystem::path(CBrixString(statistics.DatabaseFolder).GetAnsi()).lexically_normal(),
        std::filesystem::path(restored).lexically_normal())
        << "the server that restored serves the restored folder";
    frame_->messages.clear();

    WhileShown<CDatabaseIntegrityAnalysisDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kAnalysisCommand); },
        [&](CDatabaseIntegrityAnalysisDialog& dialog) {
            // The one OK runs the analysis and also ends the dialog.
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The database integrity analysis succeeded and all tests passed.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
}

}  // namespace
