// Backup Database's time fields at the keyboard on a real display, input
// through the X server: Ctrl+A selects the field's text, only what can be a
// time's shape is taken as typed, Tab leaves the field, and OK with a field
// that holds no time (an impossible one too) says so and keeps the dialog
// open; so does a base name the server would refuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/admin_interface.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/time/local_calendar.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kBackup[] = "Backup Database";
constexpr int32_t kLogInUser = 2117;
constexpr int32_t kLogInPassword = 2115;
constexpr char kChecker[] = "checker";
constexpr char kCheckerPassword[] = "Checker-Pass-1";

class BackupTimeFields : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // A second administrator reads back what reached the server.
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker), CBrixString(kCheckerPassword), true));
        // The program logs on as the same administrator.
        server_.Admin().Disconnect();
    }

    // The field's text as the screen shows it.
    std::string FieldText(int32_t id) {
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(kBackup);
        const ScreenNode* field = window != nullptr ? window->root.Find(ControlId(id)) : nullptr;
        return field != nullptr ? field->text : "";
    }

    // The modal message box whose text holds said (it bears the frame's
    // title); its OK button, or an empty node when none showed.
    ScreenNode WaitForMessage(const std::string& said) {
        ScreenNode ok;
        WaitUntil("the message \"" + said + "\"", [&](const ScreenState& state) {
            for (const ScreenWindow& window : state.windows) {
                const ScreenNode* button = window.root.Find(Caption("OK"));
                if (window.modal && button != nullptr && window.root.Find([&](const ScreenNode& node) {
                        return node.text.find(said) != std::string::npos;
                    }) != nullptr) {
                    ok = *button;
                    return true;
                }
            }
            return false;
        });
        return ok;
    }

    ServerSessionFixture server_;
};

TEST_F(BackupTimeFields, OnlyATimeIsTakenAndOkSaysWhenAFieldHoldsNone) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                       {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
    Step("log in");
    ASSERT_TRUE(FillAndPress(
        kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}},
        "Log In"));

    Step("a daily backup");
    ASSERT_TRUE(ClickOn(kFrame, kBackup, Command(ID_BACKUP_DATABASE)));
    ASSERT_FALSE(WaitForFramed(kBackup).title.empty());
    ASSERT_TRUE(ClickOn(kBackup, "Enable Scheduled Backup", ControlId(IDC_BACKUP_ENABLED)));
    ASSERT_TRUE(ClickOn(kBackup, "Daily Backup", ControlId(IDC_BACKUP_DAILY)));
    const std::string folder = server_.Server().PathInTemp("backups");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(TypeInto(kBackup, "the folder", ControlId(IDC_BACKUP_FOLDER), folder));

    Step("a base name holding a folder separator");
    ASSERT_TRUE(TypeInto(kBackup, "the base name", ControlId(IDC_BACKUP_BASE_NAME), "nightly/korvane.dat"));
    ASSERT_TRUE(ClickButton(kBackup, "OK"));
    const ScreenNode refused = WaitForMessage("'nightly/korvane.dat' holds a folder separator");
    ASSERT_FALSE(refused.qt.empty());
    Click(refused);
    ASSERT_FALSE(WaitForNode(kBackup, "the base name focused, as typed", [](const ScreenNode& node) {
                     return node.id == IDC_BACKUP_BASE_NAME && node.focus && node.text == "nightly/korvane.dat";
                 }).qt.empty());
    ASSERT_TRUE(TypeInto(kBackup, "the base name", ControlId(IDC_BACKUP_BASE_NAME), "korvane.dat"));

    Step("typing into the time");
    // Ctrl+A selects the shown time; of the keys after it only those that
    // keep the text a time, or the start of one, are taken.
    ASSERT_TRUE(TypeInto(kBackup, "the daily time", ControlId(IDC_BACKUP_DAILY_TIME), "11:02411:24 M9 PM"));
    ASSERT_TRUE(WaitForInputTaken());
    EXPECT_EQ(FieldText(IDC_BACKUP_DAILY_TIME), "11:02  PM");
    // Tab leaves the field, as from any other.
    ASSERT_TRUE(Key("Tab"));
    EXPECT_FALSE(WaitForNode(kBackup, "the keyboard past the daily time", [](const ScreenNode& node) {
                     return node.focus && node.id != IDC_BACKUP_DAILY_TIME && node.id != 0;
                 }).qt.empty());

    // The start of a time, and an impossible one kept as typed (never read
    // as "259", 02:59), are both refused by OK.
    for (const std::string typed : {"9:3", "25:99"}) {
        Step("OK with no time: " + typed);
        ASSERT_TRUE(TypeInto(kBackup, "the daily time", ControlId(IDC_BACKUP_DAILY_TIME), typed));
        ASSERT_TRUE(ClickButton(kBackup, "OK"));
        const ScreenNode ok = WaitForMessage("'" + typed + "' is not a time of day");
        ASSERT_FALSE(ok.qt.empty());
        Click(ok);
        ASSERT_FALSE(WaitForNode(kBackup, "the daily time focused, as typed", [&](const ScreenNode& node) {
                         return node.id == IDC_BACKUP_DAILY_TIME && node.focus && node.text == typed;
                     }).qt.empty());
    }

    Step("OK with a time");
    ASSERT_TRUE(Key("ctrl+a"));
    ASSERT_TRUE(Type("930p"));
    ASSERT_TRUE(ClickButton(kBackup, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kBackup));
    CAdminInterface checker;
    checker.SetServerHost(CBrixString("127.0.0.1"));
    checker.SetServerPort(server_.Server().AdministratorPort());
    ASSERT_EQ(checker.ConnectAndLogin(CBrixString(kChecker), CBrixString(kCheckerPassword)), kAdminLoginSucceeded);
    CKorvaneDataDatabaseBackupSettings stored;
    ASSERT_TRUE(checker.GetBackupSettings(stored));
    EXPECT_TRUE(stored.DailyEnabled);
    for (int day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
        SYSTEMTIME local{};
        ASSERT_TRUE(ToLocalSystemTime(stored.DayTime[day], &local));
        EXPECT_EQ(local.wHour * 100 + local.wMinute, 2130) << "day " << day;
    }
    checker.Disconnect();

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
