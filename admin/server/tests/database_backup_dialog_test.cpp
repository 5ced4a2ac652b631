/*
 * Drives the database backup dialog through its server window command and checks what the user
 * sees, what is stored and what is sent. Tests on a running server read the stored settings back
 * over a second administrator connection or compare dumps of the database; tests on a scripted
 * server set the replies beforehand and count the requests. The test acts on the dialog inside a
 * callback while it is shown, and the callback has to end it with OK or Cancel. Messages gather in
 * the frame across dialogs, so a test that opens several, or repeats an action, has to allow for
 * the earlier ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/database_backup_dialog.h"
#include "admin/server/server_window_commands.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/messages.h"
#include "testing/database_dump.h"

namespace database_backup_dialog_test {

constexpr int32_t kBackupCommand = 4038;
// Monday comes first, in the same order as the Day and DayTime arrays of the settings, where index
// 1 is Tuesday, 4 is Friday and 6 is Sunday.
constexpr int32_t kDayChecks[] = {IDC_BACKUP_MONDAY,   IDC_BACKUP_TUESDAY, IDC_BACKUP_WEDNESDAY,
                                  IDC_BACKUP_THURSDAY, IDC_BACKUP_FRIDAY,  IDC_BACKUP_SATURDAY,
                                  IDC_BACKUP_SUNDAY};

// The id has to name a control of this dialog, as the pointer found is used without a check.
bool Enabled(ui::Dialog& dialog, int32_t id) {
    return dialog.GetDlgItem(id)->IsWindowEnabled();
}

// Stored times are compared by their local hour and minute through this, so the expected values
// hold in whatever time zone the test runs.
SYSTEMTIME LocalTimeOf(int64_t time) {
    SYSTEMTIME local{};
    ToLocalSystemTime(time, &local);
    return local;
}

class BackupDialogTest : public ServerWindowsTest {
protected:
    // Opens the dialog through its command and acts on it.
    void WithDialog(const std::function<void(CDatabaseBackupDialog&)>& act) {
        // The first callback opens the dialog by its command and the second acts on it while it is
        // up, so a test's assertions on the controls belong inside act, and those on stored data
        // after it.
        WhileShown<CDatabaseBackupDialog>(
            [&] { EXPECT_TRUE(RunServerWindowCommand(frame_.get(), kBackupCommand)); }, act);
    }
    // Lies under the server's temp folder and so inside what the server permits. Creating a folder
    // that already exists is no error, so a test may call this more than once.
    std::string BackupFolder() {
        const std::string folder = server_.PathInTemp("backups");
        std::filesystem::create_directories(folder);
        return folder;
    }
};

TEST_F(BackupDialogTest, AnEnabledScheduleNeedsAFolderANameAndADay) {
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        // A new server: nothing scheduled, the default name shown.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_BASE_NAME), CBrixString("KorvaneDatabase.dat"));
        // OK is allowed although no folder and no day are set: those are asked for once the
        // schedule is enabled. Backup Now is not, as there is no folder to write to.
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_NOW));
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_FOLDER));
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_CLEAR_RESULTS));

        // Enabling the schedule opens the folder field, and ticking Monday opens Monday's time
        // field alone. The folder is then the one thing still lacking, which keeps both OK and
        // Backup Now disabled.
        Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
        Click(dialog.GetDlgItem(IDC_BACKUP_MONDAY), ui::Point{5, 5});
        EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_FOLDER));
        EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_MONDAY_TIME));
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_TUESDAY_TIME));
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_DAILY_TIME));
        EXPECT_FALSE(Enabled(dialog, ui::IDOK)) << "no output folder";
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_NOW));

        // Setting the text is enough for the buttons to be worked out again; the field need not
        // lose the focus first.
        dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString(BackupFolder().c_str()));
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));
        EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_NOW));
        // Folder and day are still in place here, so the disabled OK comes from the empty name
        // alone.
        dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString());
        EXPECT_FALSE(Enabled(dialog, ui::IDOK)) << "no base name";

        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // What is lacking shows in the disabled buttons alone; no message is raised for it.
    EXPECT_TRUE(frame_->messages.empty());
}

// Goes both ways: the first half stores through the dialog and reads over a second connection, the
// second half stores over that connection and looks at what a newly opened dialog shows.
TEST_F(BackupDialogTest, DailyAtTwoIsStoredForEveryDayAndShownAgainFromSunday) {
    const std::string folder = BackupFolder();
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
        dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString(folder.c_str()));
        dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString("nightly.dat"));
        CDatabaseBackupTimePickDaily& daily = dialog.GetDailyTimePick();
        Click(dialog.GetDlgItem(IDC_BACKUP_DAILY), ui::Point{5, 5});
        EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_DAILY_TIME));
        // Ticking Daily ticks the seven days and locks their boxes, so no single day can differ
        // while Daily is on.
        for (const int32_t check : kDayChecks) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(check), 1);
            EXPECT_FALSE(Enabled(dialog, check));
        }
        // Clearing it keeps the seven days as they are, to edit one by one.
        Click(dialog.GetDlgItem(IDC_BACKUP_DAILY), ui::Point{5, 5});
        for (const int32_t check : kDayChecks) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(check), 1);
            EXPECT_TRUE(Enabled(dialog, check));
        }
        EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_DAILY_TIME));
        // The third click turns Daily on again. Without it the daily time field would stay
        // disabled and the stored DailyEnabled would be false.
        Click(dialog.GetDlgItem(IDC_BACKUP_DAILY), ui::Point{5, 5});
        // The typed time goes to all seven days when OK takes it.
        daily.SetWindowText(CBrixString("200a"));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
    EXPECT_TRUE(frame_->messages.empty());

    // Reading over a separate connection shows what the server holds rather than what the dialog
    // remembers.
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    CKorvaneDataDatabaseBackupSettings stored;
    ASSERT_TRUE(reader->GetBackupSettings(stored));
    EXPECT_TRUE(stored.Enabled);
    EXPECT_TRUE(stored.DailyEnabled);
    EXPECT_EQ(std::string(CBrixString(stored.OutputPath).GetAnsi()), folder);
    EXPECT_EQ(std::string(CBrixString(stored.BaseFilename).GetAnsi()), "nightly.dat");
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        EXPECT_TRUE(stored.Day[day]);
        // The stored value is a full file time, date included; the hour and minute are what the
        // schedule is checked for.
        const SYSTEMTIME local = LocalTimeOf(stored.DayTime[day]);
        EXPECT_EQ(local.wHour, 2);
        EXPECT_EQ(local.wMinute, 0);
    }

    // Sunday's time shows in the daily field, whatever else is stored.
    SYSTEMTIME sunday = LocalTimeOf(stored.DayTime[6]);
    sunday.wHour = 21;
    sunday.wMinute = 45;
    ASSERT_TRUE(LocalSystemTimeToFileTime(sunday, &stored.DayTime[6]));
    // Daily is turned off and the name emptied, so the dialog has to take the daily time from
    // Sunday without the daily flag and put its default name in place of none.
    stored.DailyEnabled = false;
    stored.BaseFilename.Empty();
    ASSERT_TRUE(reader->SetBackupSettings(stored));
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_BACKUP_DAILY), 0);
        // Both fields have to give back the stored file time exactly, not just the same hour and
        // minute.
        EXPECT_EQ(dialog.GetDailyTimePick().GetTime(), stored.DayTime[6]);
        EXPECT_EQ(dialog.GetDayTimePick(6).GetTime(), stored.DayTime[6]);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_BASE_NAME), CBrixString("KorvaneDatabase.dat"));
        EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_SUNDAY_TIME));
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

// A look is no change on the real server either: OK on a stored schedule
// (its own base name, times with seconds) leaves the whole database as it
// was; the smallest change, one day cleared, stores that day alone.
TEST_F(BackupDialogTest, OkOnAStoredScheduleChangesNothingAndOneDayClearedStoresThatDayAlone) {
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    CKorvaneDataDatabaseBackupSettings schedule;
    ASSERT_TRUE(reader->GetBackupSettings(schedule));
    schedule.Enabled = true;
    schedule.OutputPath = CBrixString(BackupFolder().c_str());
    schedule.BaseFilename = CBrixString("kv.dat");
    SYSTEMTIME at = LocalTimeOf(GetCurrentFileTime());
    // The 17 seconds matter: a time typed as hours and minutes cannot hold them, so a dialog that
    // rebuilt the times from its fields would store 2:00:00 and show up as a difference.
    at.wHour = 2;
    at.wMinute = 0;
    at.wSecond = 17;
    for (int day = 0; day < 7; ++day) {
        // Days 0 to 4, Monday to Friday, are on; Saturday and Sunday are off but still carry a
        // time, which has to survive as well.
        schedule.Day[day] = day < 5;
        ASSERT_TRUE(LocalSystemTimeToFileTime(at, &schedule.DayTime[day]));
    }
    ASSERT_TRUE(reader->SetBackupSettings(schedule));
    // Dumps the whole database rather than the backup settings alone, so a stray write elsewhere
    // shows too. A failed dump fails the test but does not stop it.
    const auto dump = [&] {
        DatabaseDump dumped = DumpServerDatabase(server_.DatabaseFolder());
        EXPECT_TRUE(dumped.ok) << dumped.error;
        return dumped;
    };

    // Taken after the schedule was stored above, so that store is not counted as a change made by
    // the dialog.
    DatabaseDump before = dump();
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
    EXPECT_TRUE(frame_->messages.empty());
    // The record's modification timestamp is part of the dump. It is among the differences of the
    // one-day change below, so its absence here shows that the record was left alone.
    EXPECT_EQ(DescribeDifferences(CompareDumps(before, dump())), "(no difference)");

    // A fresh starting point, so the second comparison covers Friday's change and nothing earlier.
    before = dump();
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        Click(dialog.GetDlgItem(IDC_BACKUP_FRIDAY), ui::Point{5, 5});
        EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_BACKUP_FRIDAY), 0);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
    EXPECT_TRUE(frame_->messages.empty());
    const std::vector<DumpDifference> changes = CompareDumps(before, dump());
    // The outline names the table and field of a difference without its values. Clearing Friday
    // may touch its flag and the record's timestamp; a time, the name or the folder in this list
    // would mean the dialog rewrote them.
    EXPECT_EQ(DifferenceOutline(changes),
              (std::vector<std::string>{"KorvaneBackupSettings.Friday",
                                        "KorvaneBackupSettings.RecordLastModTimestamp"}))
        << DescribeDifferences(changes);
    CKorvaneDataDatabaseBackupSettings stored;
    ASSERT_TRUE(reader->GetBackupSettings(stored));
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        // Friday is index 4, so days 0 to 3 stay on. The times are compared in full, which
        // includes the 17 seconds, and cover the days that are off.
        EXPECT_EQ(stored.Day[day], day < 4);
        EXPECT_EQ(stored.DayTime[day], schedule.DayTime[day]);
    }
    EXPECT_EQ(stored.BaseFilename, schedule.BaseFilename);
}

// The server writes backups only inside the folder that holds its database
// folder: a folder elsewhere is refused with those named, and the chooser
// starts there and refuses one outside.
TEST_F(BackupDialogTest, AFolderOutsideTheServersIsRefusedWithThePermittedOneNamed) {
    // The folder that BackupFolder creates its own folder in. The server names it in its refusal,
    // and the chooser has to start there.
    const std::string permitted = server_.PathInTemp("");
    const std::string refused =
        "The folder '/srv/elsewhere/' cannot be used: the Korvane Server uses only folders "
        "inside '" +
        permitted + "'.";
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
        Click(dialog.GetDlgItem(IDC_BACKUP_MONDAY), ui::Point{5, 5});
        dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString("/srv/elsewhere/"));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // The result stays at -1 until OK or Cancel ends the dialog, so this pair of conditions
        // means it is still open.
        EXPECT_TRUE(dialog.IsWindow() && dialog.GetResult() == -1) << "it stays open";
        ASSERT_EQ(frame_->messages.size(), 1u);
        // On OK the refusal follows the dialog's general sentence after a blank line; the same
        // refusal from the folder chooser, checked further down, stands alone.
        EXPECT_EQ(frame_->messages[0].text,
                  "An error occurred updating the backup settings for the database.\n\n" + refused);

        // Queues the answer the scripted chooser gives when Browse opens it, so it has to be set
        // before the command. The field still holds the refused folder, yet the chooser is
        // expected to start at the permitted one.
        Scripted().QueueFolder("/srv/elsewhere/");
        dialog.OnCommand(IDC_BACKUP_BROWSE, ui::BN_CLICKED);
        ASSERT_FALSE(Scripted().chooser_requests.empty());
        EXPECT_EQ(Scripted().chooser_requests.back().folder.toStdString(), permitted);
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[1].text, refused);

        // A folder inside is taken, and the chooser starts at it next time.
        const std::string inside = BackupFolder() + "/";
        Scripted().QueueFolder(QString::fromStdString(inside));
        dialog.OnCommand(IDC_BACKUP_BROWSE, ui::BN_CLICKED);
        EXPECT_EQ(std::string(dialog.GetDlgItemText(IDC_BACKUP_FOLDER).GetAnsi()), inside);
        // Nothing is queued this time: the chooser is opened to see where it starts, which is now
        // the folder taken before.
        dialog.OnCommand(IDC_BACKUP_BROWSE, ui::BN_CLICKED);
        EXPECT_EQ(Scripted().chooser_requests.back().folder.toStdString(), inside);
        // Still the two messages from before: a permitted folder is taken silently, and the OK
        // that follows stores it.
        EXPECT_EQ(frame_->messages.size(), 2u);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
}

// A base name the server would refuse is refused as typed, naming why, for
// OK and Backup Now alike; nothing reaches the server.
TEST_F(BackupDialogTest, ABaseNameThatIsNoPlainFileNameIsRefusedNamingWhy) {
    // The texts are compared whole. "..korvane.dat" has no separator, so it gets past the first
    // rule and is caught by the second, wherever the two dots stand for. The name with a tab is
    // not repeated in its message, unlike the other two.
    const struct {
        const char* typed;
        const char* said;
    } cases[] = {
        {"nightly/korvane.dat",
         "The backup file name 'nightly/korvane.dat' holds a folder separator ('/' or '\\'). "
         "Type the file's name alone: the backup is written into the backup folder."},
        {"..korvane.dat",
         "The backup file name '..korvane.dat' holds '..', which would lead out of the backup "
         "folder. Type the file's name alone."},
        {"korvane\tdb.dat",
         "The backup file name holds a tab, a line break or another control character. Type the "
         "file's name alone."},
    };
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
        Click(dialog.GetDlgItem(IDC_BACKUP_MONDAY), ui::Point{5, 5});
        dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString(BackupFolder().c_str()));
        for (const auto& c : cases) {
            // Three names by two commands make six rounds in the same open dialog. The cast gives
            // both entries one type, which a braced list in a range loop needs.
            for (const int32_t command : {static_cast<int32_t>(ui::IDOK), IDC_BACKUP_NOW}) {
                SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(command));
                // Emptied for each round, so that the count of one below belongs to this name and
                // this command.
                frame_->messages.clear();
                dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString(c.typed));
                dialog.OnCommand(command, ui::BN_CLICKED);
                EXPECT_TRUE(dialog.IsWindow() && dialog.GetResult() == -1) << "it stays open";
                ASSERT_EQ(frame_->messages.size(), 1u);
                EXPECT_EQ(frame_->messages[0].text, c.said);
                // The typed text is left for the user to correct, and the focus goes to the field
                // at fault.
                EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_BASE_NAME), CBrixString(c.typed));
                EXPECT_EQ(ui::Window::GetFocus(), dialog.GetDlgItem(IDC_BACKUP_BASE_NAME));
            }
        }
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    CKorvaneDataDatabaseBackupSettings stored;
    ASSERT_TRUE(reader->GetBackupSettings(stored));
    // The schedule was ticked on in the dialog, so a store by any of the six rounds would have
    // left this true.
    EXPECT_FALSE(stored.Enabled) << "nothing was stored";
}

// A time field that holds no time is said so on OK, which keeps the dialog
// open with that field focused, rather than put the old time back unseen.
TEST_F(BackupDialogTest, OkWithAFieldThatHoldsNoTimeSaysSoAndStaysOpen) {
    WithDialog([&](CDatabaseBackupDialog& dialog) {
        Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});
        Click(dialog.GetDlgItem(IDC_BACKUP_TUESDAY), ui::Point{5, 5});
        dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString(BackupFolder().c_str()));
        // Index 1 is Tuesday. Its time is kept to show that a refused text leaves the value behind
        // the field as it was.
        const int64_t before = dialog.GetDayTimePick(1).GetTime();
        // Three ways to hold no time: one minute digit where two are needed, nothing at all, and
        // an hour of 24, past the last time of a day.
        for (const char* typed : {"9:3", "", "2400"}) {
            SCOPED_TRACE(typed);
            frame_->messages.clear();
            dialog.SetDlgItemText(IDC_BACKUP_TUESDAY_TIME, CBrixString(typed));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow() && dialog.GetResult() == -1);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text, std::string("'") + typed +
                                                    "' is not a time of day. Type the hours and "
                                                    "minutes, such as 9:30 PM.");
            // The field keeps the wrong text while its time value stays the old one, so the two
            // differ until a proper time is typed.
            EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_TUESDAY_TIME), CBrixString(typed));
            EXPECT_EQ(ui::Window::GetFocus(), &dialog.GetDayTimePick(1));
            EXPECT_EQ(dialog.GetDayTimePick(1).GetTime(), before);
            // OK stays enabled with a wrong time: the text is judged when OK is pressed, not as it
            // is typed.
            EXPECT_TRUE(Enabled(dialog, ui::IDOK));
        }
        // 7:45 PM is stored as 12 + 7 = 19 hours and 45 minutes, as checked below.
        dialog.SetDlgItemText(IDC_BACKUP_TUESDAY_TIME, CBrixString("7:45 pm"));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(dialog.GetResult(), ui::IDOK);
    });
    std::unique_ptr<CAdminInterface> reader = ConnectSecondAdministrator();
    CKorvaneDataDatabaseBackupSettings stored;
    ASSERT_TRUE(reader->GetBackupSettings(stored));
    const SYSTEMTIME tuesday = LocalTimeOf(stored.DayTime[1]);
    EXPECT_EQ(tuesday.wHour, 19);
    EXPECT_EQ(tuesday.wMinute, 45);
}

// A scripted server holds a schedule; Backup Now stores a change, the start
// is refused, and Cancel puts the schedule back.
class BackupDialogScriptedTest : public ScriptedWindowsTest {
protected:
    // The order counts: time_ has to be set before Schedule is called, which writes it into all
    // seven days, and opening_ before it is given as a reply.
    void SetUp() override {
        ScriptedWindowsTest::SetUp();
        SYSTEMTIME two{};
        ToLocalSystemTime(GetCurrentFileTime(), &two);
        // Seconds and milliseconds are cleared so the time falls on a whole minute; a test that
        // wants seconds adds them itself.
        two.wHour = 2;
        two.wMinute = 0;
        two.wSecond = 0;
        two.wMilliseconds = 0;
        ASSERT_TRUE(LocalSystemTimeToFileTime(two, &time_));
        opening_ = Schedule("kv.dat", "/srv/backups");
        scripted_.SetReply(COMM_TRANSACTION_343_GET_BACKUP_SETTINGS,
                           {COMM_TRANSACTION_344_GET_BACKUP_SETTINGS_RESULT, opening_});
        scripted_.SetReply(COMM_TRANSACTION_346_GET_BACKUP_RESULTS,
                           {COMM_TRANSACTION_347_GET_BACKUP_RESULTS_RESULT, ScriptedBody().I32(0)});
        // An acknowledgement of 1 means the store was taken. Tests put AckReply(0) in its place
        // for a server that refuses.
        scripted_.SetReply(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS, AckReply(1));
    }
    // The schedule the server answers: on Sunday at two, the name and the
    // folder.
    ScriptedBody Schedule(const char* name, const char* folder) const {
        // The order has to be the one the dialog's connection reads: four flag bytes, then seven
        // entries of a day flag, a zero byte and an eight-byte time, then the name and the folder.
        // That makes 4 + 7 * 10 = 74 bytes before the texts. The first day alone is on, which the
        // dialog shows as Monday.
        ScriptedBody body;
        body.U8(1).U8(0).U8(0).U8(1);
        for (int day = 0; day < 7; ++day) {
            body.U8(day == 0 ? 1 : 0).U8(0).I64(time_);
        }
        AdminTextsOf(body, {CBrixString(name), CBrixString(folder)});
        return body;
    }
    // Today at 2:00 local time as a file time, given to all seven days by Schedule.
    int64_t time_ = 0;
    ScriptedBody opening_;
};

TEST_F(BackupDialogScriptedTest, CancelAfterAFailedBackupNowRestoresTheOpeningSchedule) {
    // Storing the settings still succeeds through the reply from SetUp; it is the start of the
    // backup that fails. The changed name is therefore already on the server when Cancel is
    // pressed.
    scripted_.SetReply(COMM_TRANSACTION_349_START_BACKUP, AckReply(0));
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_BASE_NAME), CBrixString("kv.dat"));
            EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_NOW));
            dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString("changed.dat"));
            dialog.OnCommand(IDC_BACKUP_NOW, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow());
            // This is what tells Cancel that there is something to put back.
            EXPECT_TRUE(dialog.HasSentSettings());
            EXPECT_TRUE(Enabled(dialog, ui::IDCANCEL));
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred starting the backup of the database.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONERROR));
    // The first store is Backup Now sending "changed.dat", the second is Cancel sending the
    // opening schedule. The last body has to match that schedule byte for byte.
    ASSERT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 2u);
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_349_START_BACKUP), 1u);
    EXPECT_EQ(LastBody(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), std::vector<uint8_t>(opening_));
}

TEST_F(BackupDialogScriptedTest, OkWithNothingChangedSendsNothingAndARefusedStoreKeepsTheDialog) {
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) { dialog.OnCommand(ui::IDOK, ui::BN_CLICKED); });
    // Counted before the second dialog opens, so the OK on an unchanged schedule is judged by
    // itself.
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 0u);

    // From here the server refuses a store. Unticking the schedule gives OK a change to send.
    scripted_.SetReply(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS, AckReply(0));
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            Click(dialog.GetDlgItem(IDC_BACKUP_ENABLED), ui::Point{5, 5});  // off
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow());
            EXPECT_TRUE(Enabled(dialog, ui::IDOK));
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    // The one request is the refused OK. As nothing was stored, Cancel has nothing to restore,
    // unlike after a Backup Now whose settings were taken.
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 1u) << "Cancel sends none";
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred updating the backup settings for the database.");
}

// A look is no change: OK sends nothing for the default base name the
// field shows in place of none, nor for a time field left as it showed
// (the stored time's seconds included).
TEST_F(BackupDialogScriptedTest, OkOnAnUntouchedScheduleSendsNeitherTheShownNameNorTheTimesMinute) {
    struct Case {
        const char* stored_name;
        int64_t seconds;
    };
    // The first case has no stored name and a time on the whole minute, the second a stored name
    // and a time 17 seconds past it, so a needless request points at the name or at the time.
    for (const Case& each : {Case{"", 0}, Case{"kv.dat", 17}}) {
        SCOPED_TRACE(each.stored_name);
        const int64_t two = time_;
        // A file time counts units of 100 nanoseconds, ten million to the second, so 17 seconds
        // add 170000000. Schedule reads time_, which is why it is shifted for that call and put
        // back right after; otherwise the shift would carry into the next case.
        time_ += each.seconds * 10000000;
        scripted_.SetReply(COMM_TRANSACTION_343_GET_BACKUP_SETTINGS,
                           {COMM_TRANSACTION_344_GET_BACKUP_SETTINGS_RESULT,
                            Schedule(each.stored_name, "/srv/backups")});
        time_ = two;
        WhileShown<CDatabaseBackupDialog>(
            [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
            [&](CDatabaseBackupDialog& dialog) {
                // Holds for the case without a stored name too, as the field then shows the
                // default.
                EXPECT_FALSE(dialog.GetDlgItemText(IDC_BACKUP_BASE_NAME).IsEmpty());
                EXPECT_TRUE(Enabled(dialog, IDC_BACKUP_MONDAY_TIME));
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                EXPECT_FALSE(dialog.IsWindow() && dialog.GetResult() == -1) << "OK closes";
            });
        // The count runs on over both cases, so it has to be zero after each.
        EXPECT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 0u);
    }
    EXPECT_TRUE(frame_->messages.empty());
}

// The schedule is sent whole: what another administrator stored while the
// dialog was open is kept beside this dialog's change, and a folder both
// changed is told about with nothing sent.
TEST_F(BackupDialogScriptedTest, AnotherAdministratorsScheduleIsMergedAndNeverOverwritten) {
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            // The reply is changed while the dialog is open, so the dialog meets the other
            // administrator's folder when OK reads the schedule again before sending. The name
            // changed here and the folder there, so both can be kept.
            scripted_.SetReply(COMM_TRANSACTION_343_GET_BACKUP_SETTINGS,
                               {COMM_TRANSACTION_344_GET_BACKUP_SETTINGS_RESULT,
                                Schedule("kv.dat", "/srv/theirs")});
            dialog.SetDlgItemText(IDC_BACKUP_BASE_NAME, CBrixString("mine.dat"));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_FALSE(dialog.IsWindow() && dialog.GetResult() == -1);
        });
    EXPECT_TRUE(frame_->messages.empty());
    ASSERT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 1u);
    // The texts travel in the width they were typed or read in.
    const std::vector<uint8_t> sent = LastBody(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS);
    // Looks for the text as single bytes and, failing that, with a zero byte after each character:
    // "mine.dat" is sought as 8 bytes and then as 16. The braces build a string of two characters,
    // so the zero is kept.
    const auto holds = [&](const std::string& text) {
        std::string wide;
        for (char c : text)
            wide += std::string{c, '\0'};
        const std::string body(sent.begin(), sent.end());
        return body.find(text) != std::string::npos || body.find(wide) != std::string::npos;
    };
    EXPECT_TRUE(holds("mine.dat"));
    EXPECT_TRUE(holds("/srv/theirs")) << "the other's folder is kept";

    // This dialog opens on "/srv/theirs", the reply left from above. The folder then becomes
    // "/srv/elsewhere" on the server and "/srv/mine" in the field, three different values, so
    // there is no way to keep both changes.
    WhileShown<CDatabaseBackupDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
        [&](CDatabaseBackupDialog& dialog) {
            scripted_.SetReply(COMM_TRANSACTION_343_GET_BACKUP_SETTINGS,
                               {COMM_TRANSACTION_344_GET_BACKUP_SETTINGS_RESULT,
                                Schedule("kv.dat", "/srv/elsewhere")});
            dialog.SetDlgItemText(IDC_BACKUP_FOLDER, CBrixString("/srv/mine"));
            // The answer has to be in place before OK, as the question is asked while the command
            // runs.
            frame_->answers = {ui::IDYES};
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow() && dialog.GetResult() == -1) << "told, and left open";
            EXPECT_EQ(dialog.GetDlgItemText(IDC_BACKUP_FOLDER), CBrixString("/srv/elsewhere"))
                << "Yes shows the stored schedule";
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_NE(frame_->messages[0].text.find("Another administrator changed"), std::string::npos);
    // Still the one store of the first dialog: the second sent nothing, neither on OK nor on
    // Cancel.
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 1u);
}

using BackupWithoutScheduleTest = ScriptedWindowsTest;

// Uses the plain scripted fixture, without the replies BackupDialogScriptedTest sets up. With no
// schedule read there is nothing to merge with, so OK and Backup Now are disabled and Cancel is
// the way out.
TEST_F(BackupWithoutScheduleTest, AnUnreadScheduleIsNeverOverwritten) {
    // The scripted server does not answer 343.
    WhileShown<CDatabaseBackupDialog>([&] { RunServerWindowCommand(frame_.get(), kBackupCommand); },
                                      [&](CDatabaseBackupDialog& dialog) {
                                          EXPECT_FALSE(dialog.HasServerSettings());
                                          EXPECT_FALSE(Enabled(dialog, ui::IDOK));
                                          EXPECT_FALSE(Enabled(dialog, IDC_BACKUP_NOW));
                                          EXPECT_TRUE(Enabled(dialog, ui::IDCANCEL));
                                          // Calling the handlers directly passes by the disabled
                                          // buttons, so the handlers themselves have to hold back.
                                          dialog.OnOK();  // as if OK got through anyway
                                          dialog.OnBackupNow();
                                          EXPECT_TRUE(dialog.IsWindow());
                                          dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                      });
    // One request, made on opening: neither handler asks for the schedule again.
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_343_GET_BACKUP_SETTINGS), 1u);
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_345_SET_BACKUP_SETTINGS), 0u);
    EXPECT_EQ(CountRequests(COMM_TRANSACTION_349_START_BACKUP), 0u);
    EXPECT_TRUE(frame_->messages.empty());
}

}  // namespace database_backup_dialog_test
