/*
 * Checks the global options dialog: what it shows of the server's options, what OK writes or
 * sends, and how it joins its choices with those of another administrator. Tests on a running
 * server read the result back over a second administrator connection, as a logged-in client, or
 * from the files on disk. Tests on a scripted server fix the options read and the answer to a
 * save, then look at the requests. An accepted or attempted change of the date format also
 * switches the regional format of the test program itself, which is why that is checked as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/global_options_dialog.h"
#include "admin/server/server_window_commands.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/global_options.h"
#include "foundation/text/regional_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/ribbon.h"
#include "testing/database_dump.h"
#include "testing/patient_connections.h"

namespace {

constexpr int32_t kGlobalOptionsCommand = 4074;

using GlobalOptionsTest = ServerWindowsTest;

TEST_F(GlobalOptionsTest, DayFirstChosenHereIsWhatAClientReadsAtItsLogIn) {
    bool opened_enabled = false;
    // Through the frame's command, as the ribbon runs it.
    frame_->UpdateCommands();
    ASSERT_TRUE(frame_->GetRibbonBar()->IsCommandEnabled(kGlobalOptionsCommand));
    WhileShown<CGlobalOptionsDialog>(
        [&] { frame_->GetRibbonBar()->ExecuteCommand(kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            opened_enabled = dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
            EXPECT_TRUE(dialog.HasServerOptions());
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_DATE_MONTH_FIRST), 1) << "a new server";
            ui::Window* day_first = dialog.GetDlgItem(IDC_GLOBAL_DATE_DAY_FIRST);
            // The two date formats exclude each other: clicking one clears the other.
            Click(day_first, ui::Point{5, 5});
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_DATE_DAY_FIRST), 1);
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_DATE_MONTH_FIRST), 0);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    EXPECT_TRUE(opened_enabled);
    EXPECT_TRUE(frame_->messages.empty());
    // The value 1 stands for day first, the same number the client finds in date_format below.
    EXPECT_EQ(GetRegionalFormat(), 1) << "this program switches at once";

    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    int64_t user_id = -1;
    // A new user is needed because the client logs in as a user of the server, not as the
    // administrator. AddUser and ConnectToServer both return 0 on success.
    ASSERT_EQ(reader->AddUser("carol", "Carol", "Carol-Pass-1", &user_id), 0);
    PatientClient client;
    client.SetServerHost("127.0.0.1");
    // Clients have a port of their own. Reading through it shows that the stored option reaches a
    // client and not just another administrator.
    client.SetServerPort(server_.ClientPort());
    ASSERT_EQ(client.ConnectToServer("carol", "Carol-Pass-1"), 0);
    CGlobalOptions options;
    ASSERT_TRUE(client.GetGlobalOptions(&options));
    EXPECT_EQ(options.date_format, 1);
    EXPECT_FALSE(options.remember_login_forbidden);
}

// A look is no change on the real server: OK on the options as stored
// writes neither the server's settings file nor its database; the smallest
// change, day first, rewrites the settings file alone.
TEST_F(GlobalOptionsTest, OkOnTheStoredOptionsWritesNothingAndDayFirstOnlyTheSettingsFile) {
    const std::filesystem::path settings =
        std::filesystem::path(server_.DataFolder()) / "KorvaneServer.cfg";
    ASSERT_TRUE(std::filesystem::exists(settings));
    // Joins the file's size and its last write time. The size alone would not do, as a 0 replaced
    // by a 1 leaves it the same.
    const auto written = [&] {
        return std::to_string(std::filesystem::file_size(settings)) + " " +
               std::to_string(
                   std::filesystem::last_write_time(settings).time_since_epoch().count());
    };
    const auto dump = [&] {
        DatabaseDump dumped = DumpServerDatabase(server_.DatabaseFolder());
        EXPECT_TRUE(dumped.ok) << dumped.error;
        return dumped;
    };
    // The look comes first, while the options are still as the new server has them; the change of
    // the second case stays stored for the last check.
    const struct {
        const char* name;
        bool day_first;
    } cases[] = {{"the look", false}, {"day first", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both starting points are taken anew for each case, just before the dialog opens, so the
        // first case cannot hide or cause a difference in the second.
        const std::string file = written();
        const DatabaseDump before = dump();
        WhileShown<CGlobalOptionsDialog>(
            [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
            [&](CGlobalOptionsDialog& dialog) {
                if (c.day_first)
                    Click(dialog.GetDlgItem(IDC_GLOBAL_DATE_DAY_FIRST), ui::Point{5, 5});
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                EXPECT_EQ(dialog.GetResult(), ui::IDOK);
            });
        EXPECT_TRUE(frame_->messages.empty());
        // One check for both cases: the file has to be unchanged after the look and changed after
        // day first. The database has to stay the same in both.
        EXPECT_EQ(written() != file, c.day_first);
        EXPECT_EQ(DescribeDifferences(CompareDumps(before, dump())), "(no difference)");
    }
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    CGlobalOptions options;
    ASSERT_TRUE(reader->GetGlobalOptions(options));
    EXPECT_EQ(options.date_format, 1);
}

// The options are sent whole: what another administrator set while this
// dialog was open is kept beside this dialog's own choices. (Each choice
// has two values: two administrators who both change one agree.)
TEST_F(GlobalOptionsTest, AnotherAdministratorsChangeIsKeptAndNeverOverwritten) {
    std::unique_ptr<CAdminInterface> other = ConnectSecondAdministrator();
    const auto stored = [&] {
        CGlobalOptions options;
        EXPECT_TRUE(other->GetGlobalOptions(options));
        return options;
    };
    WhileShown<CGlobalOptionsDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            // Reads the options, changes one and writes them back while the dialog still shows the
            // earlier state. OK then has to notice the new date format, or it would put the old
            // one back with its own change.
            CGlobalOptions theirs = stored();
            theirs.date_format = 1;
            ASSERT_TRUE(other->SetGlobalOptions(theirs));
            dialog.CheckDlgButton(IDC_GLOBAL_PASSWORD_CHANGE, 1);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    EXPECT_TRUE(frame_->messages.empty());
    // One change from each side has to be there: the date format from the other administrator, the
    // password choice from the dialog.
    EXPECT_EQ(stored().date_format, 1);
    EXPECT_TRUE(stored().password_change_allowed);

    WhileShown<CGlobalOptionsDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            // Starts with password changes allowed, as the first dialog left it. Both sides clear
            // it, which is the same change twice, and the dialog adds one of its own to show that
            // OK still saves.
            CGlobalOptions theirs = stored();
            theirs.password_change_allowed = false;
            ASSERT_TRUE(other->SetGlobalOptions(theirs));
            dialog.CheckDlgButton(IDC_GLOBAL_PASSWORD_CHANGE, 0);
            dialog.CheckDlgButton(IDC_GLOBAL_EXPLICIT_LOG_IN, 1);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK) << "both cleared it: no clash";
        });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_FALSE(stored().password_change_allowed);
    // The explicit log-in box is the one behind this option: ticked there, true here.
    EXPECT_TRUE(stored().remember_login_forbidden);
}

using GlobalOptionsScriptedTest = ScriptedWindowsTest;

TEST_F(GlobalOptionsScriptedTest, WithoutTheServersOptionsOkStaysDisabledAndSendsNothing) {
    // The scripted server does not answer 59.
    WhileShown<CGlobalOptionsDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_FALSE(dialog.HasServerOptions());
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            // Neither format is marked, so the dialog does not pass off a guess as the server's
            // choice.
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_DATE_MONTH_FIRST), 0);
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_DATE_DAY_FIRST), 0);
            // Called directly because the button is disabled; the handler itself has to send
            // nothing and leave the dialog open.
            dialog.OnOK();  // as if OK got through anyway
            EXPECT_TRUE(dialog.IsWindow());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS), 1u);
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS), 0u);
}

// A look is no change: OK on the options as read closes without a request.
TEST_F(GlobalOptionsScriptedTest, OkWithNothingChangedClosesAndSendsNothing) {
    // The body is a byte for explicit log in, a byte for password changes and a 32-bit date
    // format, so this server answers on, off and day first.
    scripted_.SetReply(
        COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS,
        {COMM_TRANSACTION_60_GET_GLOBAL_OPTIONS_RESULT, ScriptedBody().U8(1).U8(0).I32(1)});
    WhileShown<CGlobalOptionsDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_TRUE(dialog.HasServerOptions());
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS), 0u);
}

TEST_F(GlobalOptionsScriptedTest, ARefusedSaveKeepsTheDialogOpenWithTheDisplayAlreadySwitched) {
    scripted_.SetReply(
        COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS,
        {COMM_TRANSACTION_60_GET_GLOBAL_OPTIONS_RESULT, ScriptedBody().U8(1).U8(0).I32(0)});
    // The save is refused, while the options above were read normally, so OK is enabled and gets
    // as far as the request.
    scripted_.SetReply(COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS, AckReply(0));
    WhileShown<CGlobalOptionsDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kGlobalOptionsCommand); },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_EXPLICIT_LOG_IN), 1);
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GLOBAL_PASSWORD_CHANGE), 0);
            // Both buttons of the pair are set by hand, as no click is made here that would move
            // the mark from one to the other.
            dialog.CheckDlgButton(IDC_GLOBAL_DATE_MONTH_FIRST, 0);
            dialog.CheckDlgButton(IDC_GLOBAL_DATE_DAY_FIRST, 1);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow());
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred setting the global options.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
    // The program keeps day first although the save was refused and the dialog cancelled: the
    // switch does not wait for the server's answer and is not taken back.
    EXPECT_EQ(GetRegionalFormat(), 1);
    // The options are sent whole: the two bytes go back as they were read, and the date format
    // alone goes from 0 to 1.
    EXPECT_EQ(LastBody(COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS),
              std::vector<uint8_t>(ScriptedBody().U8(1).U8(0).I32(1)));
}

}  // namespace
