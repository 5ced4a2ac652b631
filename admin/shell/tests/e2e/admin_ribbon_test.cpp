/*
 * Drives the administrator frame's commands end to end and checks when they are enabled, what they
 * do and what is kept for the next start. The fixture tests create a frame, refresh its command
 * states and then act through the ribbon, the keys or a direct OnCommand, while two plain tests
 * check the enabling rule and the table of runners without a frame. That table outlives a single
 * test, so tests that depend on its contents empty it first. Message boxes take their reply from
 * frame_->answers and are recorded in frame_->messages, so an answer has to be set before the
 * command that asks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/tests/service_control_fakes.h"
#include "admin/shell/ui/communications_setup_dialog.h"
#include "admin/shell/ui/frame_command_rules.h"
#include "admin/shell/ui/frame_command_runners.h"
#include "admin/shell/ui/login_dialog.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin_protocol/server_options.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/text.h"

namespace {

// The frame's ribbon, quick access bar, keys and commands, driven as the
// user would: through the ribbon's controls and the frame's keys.
class AdminRibbonTest : public AdminFrameTest {
protected:
    void TearDown() override {
        // Runners stay registered after the test body that added them has returned, and they may
        // refer to its locals. They go first, so that nothing in the base class's tear-down can
        // reach them.
        RemoveFrameCommandRunners();
        AdminFrameTest::TearDown();
    }

    ui::Ribbon* Ribbon() { return frame_->GetRibbonBar(); }
    // The states as the ribbon shows them now.
    bool Enabled(int32_t command) {
        // The ribbon answers from the states the last update gave it, so without this refresh a
        // test would read the state from before its latest change.
        frame_->UpdateCommands();
        return Ribbon()->IsCommandEnabled(command);
    }
    // Refreshes first, as Enabled does, so that the command meets the states of this moment. The
    // result is the ribbon's own answer to the request and says nothing about how the command
    // ended.
    bool Run(int32_t command) {
        frame_->UpdateCommands();
        return Ribbon()->ExecuteCommand(command);
    }
    // Logs in as admin; a dialog a failure left open is cancelled.
    static void FillLogIn(CLoginDialog& dialog) {
        // Caps lock is fixed to off, so the run does not depend on the keyboard of the machine it
        // runs on.
        dialog.SetCapsLockSource([] { return false; });
        dialog.SetDlgItemText(IDC_LOGIN_USER, "admin");
        dialog.SetDlgItemText(IDC_LOGIN_PASSWORD, kAdminPassword);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // A result of -1 with the window still there means that OK did not end the dialog.
        // Cancelling lets the modal call return, so a refused log-in ends in a failed check and
        // not in a test that hangs.
        if (dialog.IsWindow() && dialog.GetResult() == -1) {
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        }
    }
    // The command opens a modal dialog, which FillLogIn completes while Run is still waiting. An
    // ASSERT that fails here leaves only the lambda or this helper, so the calling test goes on
    // after it.
    void LogInFromTheRibbon() {
        WhileOpen<CLoginDialog>([&] { ASSERT_TRUE(Run(ID_LOG_IN)); }, FillLogIn);
        ASSERT_TRUE(frame_->IsLoggedIn());
    }
    // Returns the visible commands in the order of the list below, not in the bar's own order, so
    // expected values must follow this list. A hidden command must still belong to the bar:
    // HasQuickAccess is expected for all eleven.
    std::vector<int32_t> VisibleQuickAccess() {
        std::vector<int32_t> shown;
        for (int32_t command : {ID_LOG_IN, ID_LOG_OUT, ID_MANAGE_LOCAL_SERVER,
                                ID_MANAGE_REMOTE_SERVER, ID_START_LOCAL_SERVER, ID_STOP_LOCAL_SERVER,
                                ID_PLACE_LOCAL_SERVER_INTO_SERVICE,
                                ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, ID_GLOBAL_OPTIONS,
                                ID_SETUP_NETWORK, ID_ADMINISTRATOR_HELP}) {
            EXPECT_TRUE(Ribbon()->HasQuickAccess(command)) << command;
            if (Ribbon()->IsQuickAccessVisible(command)) {
                shown.push_back(command);
            }
        }
        return shown;
    }
};

TEST_F(AdminRibbonTest, AFirstStartSetsUpTheNetworkAndLogsInFromTheRibbon) {
    ASSERT_TRUE(StartServer());
    CreateFrame(false);
    std::vector<std::string> tabs;
    for (int32_t tab = 0; tab < Ribbon()->GetTabCount(); ++tab) {
        CBrixString text = Ribbon()->GetTabText(tab);
        tabs.push_back(text.GetAnsi());
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Server", "Network", "View", "Help"}));
    EXPECT_TRUE(Enabled(ID_LOG_IN));
    EXPECT_FALSE(Enabled(ID_LOG_OUT));
    EXPECT_FALSE(Enabled(ID_REFRESH));

    WhileOpen<CCommunicationsSetupDialog>(
        [&] { ASSERT_TRUE(Run(ID_SETUP_NETWORK)); },
        [&](CCommunicationsSetupDialog& dialog) {
            dialog.SetDlgItemText(IDC_SETUP_HOST, "127.0.0.1");
            // The port is asked of the running server, so the test relies on no fixed number.
            dialog.SetDlgItemText(IDC_SETUP_PORT,
                                  std::to_string(server_.AdministratorPort()).c_str());
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    CBrixString stored;
    ASSERT_TRUE(frame_->GetAdministratorOptions()->GetServerAddress(&stored));
    // Host and port are typed into two fields but stored as one address, in the form
    // ServerAddress() gives.
    EXPECT_EQ(std::string(stored.GetAnsi()), ServerAddress());

    // Ctrl+L is Log In.
    WhileOpen<CLoginDialog>([&] { Key(Qt::Key_L, Qt::ControlModifier, frame_.get()); },
                            FillLogIn);
    ASSERT_TRUE(frame_->IsLoggedIn());
    EXPECT_FALSE(Enabled(ID_LOG_IN));
    EXPECT_TRUE(Enabled(ID_LOG_OUT));
    EXPECT_TRUE(Enabled(ID_REFRESH));

    // Log In while logged in does nothing, by key or posted.
    frame_->OnCommand(ID_LOG_IN, 0);
    // The call above has no WhileOpen around it: a log-in dialog opened there would have nobody to
    // fill it in or close it.
    EXPECT_TRUE(frame_->IsLoggedIn());

    ASSERT_TRUE(Run(ID_LOG_OUT));
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    // The whole run, with its set-up, log-in, ignored second Log In and log-out, must raise no
    // message box.
    EXPECT_TRUE(frame_->messages.empty());
}

// Program present, service installed, service running, logged in → 4067,
// 4071, 4081, 4082, 4028.
struct EnablingCase {
    // The rows below fill these fields by position, four inputs and then five expected answers.
    // All are bool, so a changed order would still compile and give each row another meaning.
    bool present, installed, running, logged_in;
    bool place, remove, start, stop, manage_local;
};

TEST(AdminCommandEnabling, TheLocalServerCommandsFollowTheProgramAndTheService) {
    // The rows cover all sixteen combinations of the four inputs. Read as rules, place needs the
    // program and is refused only when the service is both installed and running; remove needs it
    // installed; start needs it installed and not running; stop needs it running; Manage Local
    // needs the program. The paired rows differ only in logged_in, which changes none of the five.
    const EnablingCase cases[] = {
        // Nothing there: only Manage Local needs no service, and it needs the program.
        {false, false, false, false, false, false, false, false, false},
        {false, false, false, true, false, false, false, false, false},
        {true, false, false, false, true, false, false, false, true},
        {true, false, false, true, true, false, false, false, true},
        // Installed and stopped: place (starts it), remove, start.
        {true, true, false, false, true, true, true, false, true},
        {true, true, false, true, true, true, true, false, true},
        // Installed and running: remove, stop.
        {true, true, true, false, false, true, false, true, true},
        {true, true, true, true, false, true, false, true, true},
        // Without the program the service is still removed, started, stopped.
        {false, true, false, false, false, true, true, false, false},
        {false, true, false, true, false, true, true, false, false},
        {false, true, true, false, false, true, false, true, false},
        {false, true, true, true, false, true, false, true, false},
        // Running without being installed (started by hand): stop, and
        // placing into service is still offered.
        {true, false, true, false, true, false, false, true, true},
        {true, false, true, true, true, false, false, true, true},
        {false, false, true, false, false, false, false, true, false},
        {false, false, true, true, false, false, false, true, false},
    };
    for (const EnablingCase& c : cases) {
        CFrameCommandConditions conditions;
        conditions.program_present = c.present;
        conditions.service_installed = c.installed;
        conditions.service_running = c.running;
        conditions.logged_in = c.logged_in;
        // Held true for each row, so the table says nothing about a frame that has no options.
        conditions.has_options = true;
        // A bool prints as 0 or 1, so a failure is labelled with its inputs: 1100 is program
        // present, service installed, not running, logged out.
        const std::string row = std::to_string(c.present) + std::to_string(c.installed) +
                                std::to_string(c.running) + std::to_string(c.logged_in);
        EXPECT_EQ(IsFrameCommandEnabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE, conditions), c.place)
            << row;
        EXPECT_EQ(IsFrameCommandEnabled(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, conditions), c.remove)
            << row;
        EXPECT_EQ(IsFrameCommandEnabled(ID_START_LOCAL_SERVER, conditions), c.start) << row;
        EXPECT_EQ(IsFrameCommandEnabled(ID_STOP_LOCAL_SERVER, conditions), c.stop) << row;
        EXPECT_EQ(IsFrameCommandEnabled(ID_MANAGE_LOCAL_SERVER, conditions), c.manage_local)
            << row;
    }
}

TEST_F(AdminRibbonTest, TheRibbonShowsTheLocalServiceAndTheProgramAsTheyAre) {
    CreateFrame(false);
    // With a lifetime of 0 the next update looks at the service and the program again, so the
    // changes below show at once.
    frame_->SetServiceStateLifetimeMs(0);
    // The closing slash matters, because the program's file name is appended directly to this
    // string further down.
    const std::string install = user_folder_ + "install/";
    std::filesystem::create_directories(install);
    frame_->GetAdminInterface().SetInstallationFolder(CBrixString(install.c_str()));
    // The flags say installed and running. With no program in the folder yet, this is row 0100 of
    // the table above: start and remove only.
    frame_->GetAdminInterface().SetServiceControl(std::make_unique<FakeServiceControl>(true, false));
    EXPECT_FALSE(Enabled(ID_MANAGE_LOCAL_SERVER));
    EXPECT_FALSE(Enabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    EXPECT_TRUE(Enabled(ID_START_LOCAL_SERVER));
    EXPECT_FALSE(Enabled(ID_STOP_LOCAL_SERVER));
    EXPECT_TRUE(Enabled(ID_REMOVE_LOCAL_SERVER_FROM_SERVICE));

    // The temporary stream closes at the end of the statement, so the file is there before the
    // next look. With the running service set next, the state becomes 111 in the table's order.
    std::ofstream(install + "KorvaneServer") << "#!/bin/sh\n";
    frame_->GetAdminInterface().SetServiceControl(std::make_unique<FakeServiceControl>(true, true));
    EXPECT_TRUE(Enabled(ID_MANAGE_LOCAL_SERVER));
    EXPECT_FALSE(Enabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    EXPECT_FALSE(Enabled(ID_START_LOCAL_SERVER));
    EXPECT_TRUE(Enabled(ID_STOP_LOCAL_SERVER));
    EXPECT_TRUE(Enabled(ID_MANAGE_REMOTE_SERVER));

    // One look serves the ribbon's updates for its lifetime.
    frame_->SetServiceStateLifetimeMs(3600000);
    // The look behind this answer is now kept for an hour, far longer than the test runs. The
    // service exchanged on the next line therefore stays unseen until ForgetServiceState.
    EXPECT_TRUE(Enabled(ID_STOP_LOCAL_SERVER));
    frame_->GetAdminInterface().SetServiceControl(std::make_unique<FakeServiceControl>(false, false));
    EXPECT_TRUE(Enabled(ID_STOP_LOCAL_SERVER));
    frame_->ForgetServiceState();
    EXPECT_FALSE(Enabled(ID_STOP_LOCAL_SERVER));
    EXPECT_TRUE(Enabled(ID_PLACE_LOCAL_SERVER_INTO_SERVICE));
    // So does one look at the server program, which the updates asked
    // after for every command.
    std::filesystem::remove(install + "KorvaneServer");
    // Manage Local depends on the program alone, so it shows whether the deleted file has been
    // looked for again.
    EXPECT_TRUE(Enabled(ID_MANAGE_LOCAL_SERVER));
    frame_->ForgetServiceState();
    EXPECT_FALSE(Enabled(ID_MANAGE_LOCAL_SERVER));
}

// Stopping this computer's server asks first, and logs out, only when the
// frame is logged in to that server: a connection to another server (here
// one on this computer too, on another port) is left alone.
TEST_F(AdminRibbonTest, StoppingTheLocalServerLogsOutOnlyFromThatServer) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    const std::string common = user_folder_ + "common/";
    std::filesystem::create_directories(common);
    // Points the server's common data at the test's own folder, and has to come before
    // WriteServerConfigPort writes there.
    setenv("KORVANE_COMMON_DATA_DIR", common.c_str(), 1);
    // A destructor does the clean-up because a failed ASSERT returns early; the variable must not
    // carry over into later tests of the same process.
    struct Unset {
        ~Unset() { unsetenv("KORVANE_COMMON_DATA_DIR"); }
    } unset;
    ServiceProbe probe;
    CAdminInterface& admin = frame_->GetAdminInterface();
    admin.SetServiceControl(MakeFakeServiceControl(&probe));
    frame_->SetServiceStateLifetimeMs(0);
    LogInFromTheRibbon();
    const int32_t logged_in_port = server_.AdministratorPort();
    const struct {
        const char* name;
        int32_t local_port;  // the local server's administrator port
        bool asked;
    } cases[] = {
        {"another server", logged_in_port == 9306 ? 9307 : 9306, false},
        {"the local server", logged_in_port, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The configured port is the only thing that differs between the two cases, so it alone
        // decides whether the frame takes the local server for the one it is logged in to.
        ASSERT_TRUE(WriteServerConfigPort(kServerOptionAdministratorPort, c.local_port));
        // Installs and starts in each round, because the first case really stops the service.
        ASSERT_TRUE(admin.InstallServerService(true));
        frame_->messages.clear();
        frame_->answers = {ui::IDNO};
        // True in both cases: the command was carried out, even when the answer No then left the
        // service running.
        ASSERT_TRUE(Run(ID_STOP_LOCAL_SERVER));
        EXPECT_EQ(frame_->messages.size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(frame_->IsLoggedIn());
        // One flag serves both checks. Without a question the stop goes through and the service is
        // down; with the question, No leaves it up.
        EXPECT_EQ(admin.IsLocalServerServiceRunning(), c.asked) << "No keeps it running";
    }
}

TEST(AdminCommandRunners, ARegisteredRunnerRunsUntilItIsRemoved) {
    // Runners left by earlier code in the process would make the first two expectations fail.
    RemoveFrameCommandRunners();
    int runs = 0;
    EXPECT_FALSE(HasFrameCommandRunner(ID_GLOBAL_OPTIONS));
    EXPECT_FALSE(RunFrameCommand(ID_GLOBAL_OPTIONS, nullptr));
    RegisterFrameCommandRunner(ID_GLOBAL_OPTIONS, [&](CMainFrame*) { runs += 1; });
    // A second registration replaces the first. If both ran, the count would be 11 and not 10.
    RegisterFrameCommandRunner(ID_GLOBAL_OPTIONS, [&](CMainFrame*) { runs += 10; });
    EXPECT_TRUE(HasFrameCommandRunner(ID_GLOBAL_OPTIONS));
    EXPECT_TRUE(RunFrameCommand(ID_GLOBAL_OPTIONS, nullptr));
    EXPECT_EQ(runs, 10);
    // A runner may take itself out while it runs.
    RegisterFrameCommandRunner(ID_APP_ABOUT, [&](CMainFrame*) {
        // Registering a null function is how a single command's runner is removed.
        RegisterFrameCommandRunner(ID_APP_ABOUT, nullptr);
        // This uses a capture after the runner has left the table, so RunFrameCommand must keep
        // the function alive until it returns.
        runs += 100;
    });
    EXPECT_TRUE(RunFrameCommand(ID_APP_ABOUT, nullptr));
    EXPECT_EQ(runs, 110);
    EXPECT_FALSE(HasFrameCommandRunner(ID_APP_ABOUT));
    // The Global Options runner still refers to runs, a local of this test, and a plain TEST has
    // no fixture tear-down to remove it.
    RemoveFrameCommandRunners();
    EXPECT_FALSE(HasFrameCommandRunner(ID_GLOBAL_OPTIONS));
}

TEST_F(AdminRibbonTest, CommandsOfLaterWindowsRunFromTheirRunnersAndAreDisabledWithout) {
    // The program's own runners are registered at set-up; this test stands
    // in its own.
    RemoveFrameCommandRunners();
    ASSERT_TRUE(StartServer());
    CreateFrame();
    LogInFromTheRibbon();
    const int32_t later[] = {ID_GLOBAL_OPTIONS, ID_BACKUP_DATABASE, ID_RESTORE_DATABASE,
                             ID_DATABASE_INTEGRITY_ANALYSIS, ID_MANAGE_USER_ASSIGNMENTS,
                             ID_APP_ABOUT};
    // The frame is logged in, so the missing runner is what keeps these disabled; the same
    // commands run below once they have one.
    for (int32_t command : later) {
        EXPECT_FALSE(Enabled(command)) << command;
    }

    std::vector<int32_t> ran;
    for (int32_t command : later) {
        // The command is captured by value because the loop variable changes, while ran is shared
        // by all the runners.
        RegisterFrameCommandRunner(command, [&ran, command, this](CMainFrame* frame) {
            EXPECT_EQ(frame, frame_.get());
            ran.push_back(command);
        });
    }
    for (int32_t command : later) {
        EXPECT_TRUE(Run(command)) << command;
    }
    EXPECT_EQ(ran, std::vector<int32_t>(std::begin(later), std::end(later)));
    // Ctrl+O is Global Options.
    Key(Qt::Key_O, Qt::ControlModifier, frame_.get());
    EXPECT_EQ(ran.back(), ID_GLOBAL_OPTIONS);
    // The exact size shows that the key ran its command once: six from the ribbon and one more.
    EXPECT_EQ(ran.size(), std::size(later) + 1);

    // Logged out, only About still runs; the others do nothing even when
    // asked for directly.
    ASSERT_TRUE(Run(ID_LOG_OUT));
    ran.clear();
    EXPECT_FALSE(Enabled(ID_BACKUP_DATABASE));
    EXPECT_TRUE(Enabled(ID_APP_ABOUT));
    frame_->OnCommand(ID_BACKUP_DATABASE, 0);
    Key(Qt::Key_O, Qt::ControlModifier, frame_.get());
    EXPECT_TRUE(Run(ID_APP_ABOUT));
    // Three requests leave one entry: the direct OnCommand and the key added nothing.
    EXPECT_EQ(ran, std::vector<int32_t>{ID_APP_ABOUT});
}

TEST_F(AdminRibbonTest, TheQuickAccessBarStartsAsShippedAndKeepsWhatTheUserHid) {
    CreateFrame(false);
    // Seven of the eleven commands are shown at first; Manage Remote Server, Global Options,
    // network set-up and Help start hidden.
    const std::vector<int32_t> first = {ID_LOG_IN,
                                        ID_LOG_OUT,
                                        ID_MANAGE_LOCAL_SERVER,
                                        ID_START_LOCAL_SERVER,
                                        ID_STOP_LOCAL_SERVER,
                                        ID_PLACE_LOCAL_SERVER_INTO_SERVICE,
                                        ID_REMOVE_LOCAL_SERVER_FROM_SERVICE};
    EXPECT_EQ(VisibleQuickAccess(), first);

    ASSERT_TRUE(Ribbon()->SetQuickAccessVisible(ID_STOP_LOCAL_SERVER, false));
    ASSERT_TRUE(Ribbon()->SetQuickAccessVisible(ID_SETUP_NETWORK, true));
    // The choices can reach the next frame only through what was stored, so this one is closed
    // completely before another is created.
    frame_->OnClose();
    ASSERT_FALSE(frame_->IsWindow());

    CreateFrame(false);
    EXPECT_EQ(VisibleQuickAccess(),
              (std::vector<int32_t>{ID_LOG_IN, ID_LOG_OUT, ID_MANAGE_LOCAL_SERVER,
                                    ID_START_LOCAL_SERVER, ID_PLACE_LOCAL_SERVER_INTO_SERVICE,
                                    ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, ID_SETUP_NETWORK}));
}

TEST_F(AdminRibbonTest, TheQuickAccessBarAndMenuShowTheCommandsPicturesAtTheirSizes) {
    CreateFrame(false);
    // The strips' order begins Log In, Log Out, Manage Users, Manage Local
    // Server, Manage Remote Server.
    ui::ImageList large;
    ui::ImageList small;
    ASSERT_TRUE(large.LoadFromBitmap(IDR_MAINFRAME, 20));
    ASSERT_TRUE(small.LoadFromBitmap(IDB_COMMANDS_SMALL, 16));
    const ui::Menu& menu = Ribbon()->GetApplicationMenu();
    // The second number is the picture's place in the strip, counted from 0. Place 2 belongs to
    // Manage Users, which is not checked here.
    const std::pair<int32_t, int32_t> commands[] = {
        {ID_LOG_IN, 0}, {ID_LOG_OUT, 1}, {ID_MANAGE_LOCAL_SERVER, 3}, {ID_MANAGE_REMOTE_SERVER, 4}};
    for (const auto& [command, image] : commands) {
        EXPECT_EQ(IconPicture(frame_->GetCommandIcon(command), 16), small.GetImage(image)) << command;
        const ui::MenuItem* item = menu.FindItem(command);
        ASSERT_NE(item, nullptr) << command;
        EXPECT_EQ(IconPicture(item->icon, 20), large.GetImage(image)) << command;
    }
    const QImage program = IconPicture(ui::Resources::LoadIcon(IDR_MAINFRAME), 20);
    // Two null images compare equal, so without this check the last expectation could pass with no
    // icon at all.
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(IconPicture(Ribbon()->GetApplicationMenuIcon(), 20), program);
}

TEST_F(AdminRibbonTest, StoredQuickAccessChoicesCountOnlyWithTheBarsOwnState) {
    // A file with choices but without option 35 (the bar's place) was not
    // written by the frame: the shipped bar stands.
    {
        CAdministratorOptions options;
        options.LoadOptions();
        // Both choices are the opposite of the shipped bar, so honouring either one would show.
        options.SetBoolean(kAdminOptionQuickAccessManageRemoteServer, true);
        options.SetBoolean(kAdminOptionQuickAccessLogIn, false);
        ASSERT_TRUE(options.SaveOptions());
    }
    CreateFrame(false);
    EXPECT_TRUE(Ribbon()->IsQuickAccessVisible(ID_LOG_IN));
    EXPECT_FALSE(Ribbon()->IsQuickAccessVisible(ID_MANAGE_REMOTE_SERVER));
}

TEST_F(AdminRibbonTest, ResetViewPositionsRemovesOnlyTheCurrentSectionsPositions) {
    ASSERT_TRUE(StartServer());
    CreateFrame();
    EXPECT_FALSE(Enabled(ID_RESET_VIEW_POSITIONS));
    LogInFromTheRibbon();
    CAdministratorOptions* options = frame_->GetAdministratorOptions();
    options->SelectSharedSection();
    ASSERT_TRUE(options->SetWindowPosition(kAdminOptionSelectUserDialogPosition, 1, 2, 300, 200));
    // The section selected last is the current one, so the positions set from here on are those
    // the reset must remove. The find text shares the section but is no position, and must
    // survive.
    options->SelectUser("admin");
    ASSERT_TRUE(options->SetWindowPosition(kAdminOptionFindDialogPosition, 5, 6, 310, 210));
    ASSERT_TRUE(options->SetWindowPosition(kAdminOptionSelectGroupDialogPosition, 7, 8, 320, 220));
    ASSERT_TRUE(options->SetFindText("kept"));
    int32_t left = 0, top = 0, width = 0, height = 0;

    // No keeps them.
    frame_->answers = {ui::IDNO};
    ASSERT_TRUE(Run(ID_RESET_VIEW_POSITIONS));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to reset all view window positions to their default "
              "locations?");
    EXPECT_EQ(frame_->messages[0].flags, ui::MB_YESNO | ui::MB_ICONERROR);
    EXPECT_TRUE(options->GetFindDialogPosition(&left, &top, &width, &height));

    frame_->answers = {ui::IDYES};
    ASSERT_TRUE(Run(ID_RESET_VIEW_POSITIONS));
    EXPECT_FALSE(options->GetFindDialogPosition(&left, &top, &width, &height));

    // The file says the same: the administrator's positions are gone, the
    // shared section's and the other options stay.
    CAdministratorOptions stored;
    // A separate object reads the file again, so these checks do not rest on what the frame's
    // options hold in memory. It has its own selected section, which must be chosen anew.
    stored.LoadOptions();
    stored.SelectUser("admin");
    EXPECT_FALSE(stored.GetWindowPosition(kAdminOptionFindDialogPosition, &left, &top, &width,
                                          &height));
    EXPECT_FALSE(stored.GetWindowPosition(kAdminOptionSelectGroupDialogPosition, &left, &top,
                                          &width, &height));
    CBrixString find;
    EXPECT_TRUE(stored.GetFindText(&find));
    EXPECT_EQ(find, CBrixString("kept"));
    stored.SelectSharedSection();
    ASSERT_TRUE(stored.GetWindowPosition(kAdminOptionSelectUserDialogPosition, &left, &top,
                                         &width, &height));
    EXPECT_EQ(left, 1);
}

TEST_F(AdminRibbonTest, ViewHelpAndExitCommands) {
    CreateFrame(false);
    ASSERT_TRUE(Run(ID_SEND_SUPPORT_MAIL));
    ASSERT_FALSE(Scripted().opened_urls.empty());
    EXPECT_EQ(Scripted().opened_urls.back().toString().toStdString(),
              "mailto:support@korvane.example");

    EXPECT_TRUE(frame_->IsStatusBarVisible());
    // The check mark follows the bar only at an update, so one is needed before each look at it.
    frame_->UpdateCommands();
    EXPECT_TRUE(Ribbon()->IsCommandChecked(ID_VIEW_STATUS_BAR));
    ASSERT_TRUE(Run(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame_->IsStatusBarVisible());
    frame_->UpdateCommands();
    EXPECT_FALSE(Ribbon()->IsCommandChecked(ID_VIEW_STATUS_BAR));

    ASSERT_TRUE(Run(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(frame_->IsStatusBarVisible());

    // The quick access menu holds the frame's commands and runs the chosen
    // one: Exit closes the frame.
    ASSERT_TRUE(Ribbon()->HasApplicationMenu());
    // The choice is queued before the menu opens, because OpenApplicationMenu returns only once
    // something has been chosen.
    Scripted().QueueMenuChoice(ID_APP_EXIT);
    EXPECT_EQ(Ribbon()->OpenApplicationMenu(), ID_APP_EXIT);
    EXPECT_EQ(Scripted().menus_tracked, 1);
    // The menu call may return before the frame has finished closing, so the test waits for the
    // window to go.
    EXPECT_TRUE(WaitUntil([&] { return !frame_->IsWindow(); }));
}

}  // namespace
