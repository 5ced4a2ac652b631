/*
 * Runs the main frame's commands from the ribbon, the application menu and the keyboard, and
 * checks what the user would notice: menus and pictures, enabled states, help pages, mail, message
 * boxes and settings that outlive a restart. Start() gives a frame and LogIn() connects it.
 * Scripted() takes queued menu choices beforehand and keeps the opened URLs afterwards, while the
 * frame takes its replies from answers and records its boxes in messages. Choices and replies must
 * therefore be queued before the command that uses them runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/tests/shell_frame_fixture.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menu.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace main_frame_commands_test {

using MainFrameCommandsTest = ShellFrameTest;

// Goes through QString, so the result is UTF-8 and gtest can compare it with a plain literal and
// print it when they differ.
std::string Text(const CBrixString& text) { return ui::ToQString(text).toStdString(); }

// Exit is not listed, because it is looked for in the application menu instead. The commands are
// sought on the ribbon as a whole, whatever tab holds them.
const int32_t kRibbonCommands[] = {kCommandLogIn,      kCommandLogOut,       kCommandSetupNetwork,
                                   kCommandChangePassword, kCommandRefresh, kCommandToggleStatusBar,
                                   kCommandResetViewPositions, kCommandHelpContents, kCommandMailSupport,
                                   kCommandAbout};

TEST_F(MainFrameCommandsTest, RibbonHoldsTheTabsCommandsAndApplicationMenu) {
    ShellTestFrame& frame = Start();
    ui::Ribbon* ribbon = frame.GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    // A wrong count ends the test here, since the reads below use tab indexes 0 to 2.
    ASSERT_EQ(ribbon->GetTabCount(), 3);
    EXPECT_EQ(Text(ribbon->GetTabText(0)), "Network");
    EXPECT_EQ(Text(ribbon->GetTabText(1)), "View");
    EXPECT_EQ(Text(ribbon->GetTabText(2)), "Help");
    for (int32_t command : kRibbonCommands) {
        EXPECT_TRUE(ribbon->HasCommand(command)) << command;
    }
    EXPECT_FALSE(frame.GetCommandIcon(kCommandLogIn).isNull());
    EXPECT_FALSE(frame.GetCommandIcon(kCommandChangePassword).isNull());

    ASSERT_TRUE(ribbon->HasApplicationMenu());
    // The menu resource is loaded apart from the ribbon's own menu, to check its items and their
    // order. They lie in its first popup, hence GetSubMenu(0).
    ui::Menu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuApplication));
    const ui::Menu popup = menu.GetSubMenu(0);
    // A separator reads as -1.
    const int32_t expected[] = {kCommandLogIn, kCommandLogOut, -1, kCommandSetupNetwork, -1, kCommandExit};
    // The count must match the six entries of expected, separators included, before the loop
    // indexes both.
    ASSERT_EQ(popup.GetMenuItemCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(popup.GetMenuItemID(i), expected[i]) << i;
    }
    // Exit chosen from the application menu closes the frame.
    Scripted().QueueMenuChoice(kCommandExit);
    // Opening the menu takes the queued choice and returns it. The window is already gone when the
    // call returns, so no events need to be run before the next check.
    EXPECT_EQ(ribbon->OpenApplicationMenu(), kCommandExit);
    EXPECT_FALSE(frame.IsWindow());
}

// Image `index` of a bitmap strip of `size`-pixel images.
QImage Slice(int32_t bitmap, int32_t size, int32_t index) {
    // A strip that cannot be loaded gives a null image rather than a failure, so callers have to
    // test for it: two null images would compare as equal.
    ui::ImageList strip;
    return strip.LoadFromBitmap(bitmap, size) ? strip.GetImage(index) : QImage();
}

TEST_F(MainFrameCommandsTest, CommandsShowTheirPicturesAtTheSizeOfEachPlace) {
    ShellTestFrame& frame = Start();
    ui::Ribbon* ribbon = frame.GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    // The strips' order: Log In, Log Out, Setup Network, Help, ...
    const int32_t quick[] = {kCommandLogIn, kCommandLogOut, kCommandSetupNetwork, kCommandHelpContents};
    // One index serves both sides: quick[i] must stand in the same order as image i of the strips.
    // For i = 3 the Help command is compared with the fourth picture of each strip.
    for (int32_t i = 0; i < 4; ++i) {
        const QIcon icon = frame.GetCommandIcon(quick[i]);
        const QImage small = Slice(kBitmapSmallCommandIcons, 16, i);
        ASSERT_FALSE(small.isNull());
        EXPECT_EQ(IconPicture(icon, 16), small) << "the quick-access bar's picture of " << quick[i];
        // The same icon has to carry a second picture at 20 pixels, taken from its own strip and
        // not scaled up from the 16-pixel one.
        EXPECT_EQ(IconPicture(icon, 20), Slice(kBitmapCommandIcons, 20, i)) << quick[i];
    }
    // The application menu: 20-pixel command pictures, the program's icon
    // on its button.
    const ui::Menu& menu = ribbon->GetApplicationMenu();
    // Log In and Log Out, quick[0] and quick[1], are looked up here, so i is still the right index
    // into the strip.
    for (int32_t i = 0; i < 2; ++i) {
        const ui::MenuItem* item = menu.FindItem(quick[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(IconPicture(item->icon, 20), Slice(kBitmapCommandIcons, 20, i)) << quick[i];
    }
    EXPECT_TRUE(menu.FindItem(kCommandExit)->icon.isNull());
    const QIcon program = ui::Resources::LoadIcon(kClientIcon);
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage picture = IconPicture(program, size);
        // The icon must really hold a picture of this width. Otherwise the two comparisons below
        // could agree on a picture of another size.
        ASSERT_EQ(picture.width(), size);
        EXPECT_EQ(IconPicture(ribbon->GetApplicationMenuIcon(), size), picture) << size;
        EXPECT_EQ(IconPicture(frame.GetIcon(), size), picture) << size;
    }
}

TEST_F(MainFrameCommandsTest, TheWaitDialogBelongsToTheFrameEvenWhileADialogHasTheFocus) {
    ShellTestFrame& frame = Start();
    // The owner of the wait dialog depends on where the focus is, so the frame is made active and
    // given the focus before the wait begins.
    ASSERT_TRUE(WaitForActive(&frame));
    frame.SetFocus();
    ProcessEvents();
    ASSERT_TRUE(frame.BeginWaitForServer());
    CWaitForServerResponseDialog* dialog = frame.GetWaitRule().GetExecutor()->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOwner(), &frame);
    EXPECT_TRUE(dialog->GetProgressBar().IsMarquee()) << "the client waits without limit";
    // Ends the first wait, so that the executor and dialog read further down belong to the second
    // one.
    EXPECT_TRUE(frame.DestroyWaitExecutor());

    // A dialog that waits holds the focus: the frame's first child window
    // owns the wait dialog, not the dialog.
    CClientNonResizableDialog other(kChangePasswordDialog, &frame);
    // Modeless, because a modal loop would keep the test from starting the wait while this dialog
    // is open.
    ASSERT_TRUE(other.CreateModeless(&frame));
    ASSERT_TRUE(WaitForActive(&other));
    ASSERT_TRUE(frame.BeginWaitForServer());
    ui::Window* owner = frame.GetWaitRule().GetExecutor()->GetDialog()->GetOwner();
    ASSERT_NE(owner, nullptr);
    // The owner is some window inside the frame: neither the focused dialog nor the frame itself,
    // but one whose top-level window is the frame. Were the dialog the owner, closing it could
    // take the wait dialog along.
    EXPECT_NE(owner, &other);
    EXPECT_NE(owner, &frame);
    EXPECT_EQ(owner->GetTopLevel(), &frame);
    EXPECT_TRUE(frame.DestroyWaitExecutor());
    other.DestroyWindow();
}

// The ribbon is read after UpdateCommands(), which brings its enabled states up to date. Each
// change of connection or policy below is therefore followed by another update before the next
// checks.
TEST_F(MainFrameCommandsTest, CommandsAreEnabledByTheConnectionAndThePolicy) {
    ShellTestFrame& frame = Start();
    ui::Ribbon* ribbon = frame.GetRibbonBar();
    frame.UpdateCommands();
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandLogIn));
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandLogOut));
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandResetViewPositions));
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandChangePassword));
    // Nothing handles Refresh.
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandRefresh));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandSetupNetwork));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandHelpContents));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandMailSupport));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandAbout));

    // Logging in swaps Log In and Log Out and makes Reset View Positions available. Refresh stays
    // disabled on both sides of it.
    ASSERT_TRUE(LogIn());
    frame.UpdateCommands();
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandLogIn));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandLogOut));
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandResetViewPositions));
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandRefresh));
    // Change Password waits for the server's policy (option 23).
    EXPECT_FALSE(ribbon->IsCommandEnabled(kCommandChangePassword));
    // Setting the option on the client's own options takes the place of a policy sent by the
    // server. The command follows at the next update, without a new log-in.
    frame.GetClientOptions()->SetOption23(true);
    frame.UpdateCommands();
    EXPECT_TRUE(ribbon->IsCommandEnabled(kCommandChangePassword));

    // Ctrl+L does nothing while logged in: Log In is disabled.
    const int log_ins = frame.log_ins;
    ASSERT_TRUE(WaitForActive(&frame));
    Key(Qt::Key_L, Qt::ControlModifier, &frame);
    // Compared with the count saved before the key press, since starting and logging in may
    // already have raised it.
    EXPECT_EQ(frame.log_ins, log_ins);
    // For a disabled command ExecuteCommand() returns false and does not reach the handler, so the
    // count stays the same here too.
    EXPECT_FALSE(ribbon->ExecuteCommand(kCommandLogIn));
    EXPECT_EQ(frame.log_ins, log_ins);
}

TEST_F(MainFrameCommandsTest, StatusBarToggleIsKeptAcrossARestart) {
    {
        // The reference lives in an inner block because Close() ends this frame. The second
        // Start() below makes another one, which has to find the setting in what was saved.
        ShellTestFrame& frame = Start();
        frame.UpdateCommands();
        EXPECT_TRUE(frame.IsStatusBarVisible());
        EXPECT_TRUE(frame.GetRibbonBar()->IsCommandChecked(kCommandToggleStatusBar));
        // The toggle changes the bar and the check mark together, with no UpdateCommands() between
        // the command and the check.
        EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandToggleStatusBar));
        EXPECT_FALSE(frame.IsStatusBarVisible());
        EXPECT_FALSE(frame.GetRibbonBar()->IsCommandChecked(kCommandToggleStatusBar));
        Close();
    }
    ShellTestFrame& frame = Start();
    EXPECT_FALSE(frame.IsStatusBarVisible());
}

TEST_F(MainFrameCommandsTest, QuickAccessBarShowsLogInAndOutAtFirstAndKeepsTheUsersChoice) {
    {
        ShellTestFrame& frame = Start();
        ui::Ribbon* ribbon = frame.GetRibbonBar();
        EXPECT_TRUE(ribbon->IsQuickAccessVisible(kCommandLogIn));
        EXPECT_TRUE(ribbon->IsQuickAccessVisible(kCommandLogOut));
        // Having a command and showing it are separate states: Setup Network and Help are on the
        // bar's list from the start but hidden, so the user can turn them on.
        EXPECT_TRUE(ribbon->HasQuickAccess(kCommandSetupNetwork));
        EXPECT_FALSE(ribbon->IsQuickAccessVisible(kCommandSetupNetwork));
        EXPECT_TRUE(ribbon->HasQuickAccess(kCommandHelpContents));
        EXPECT_FALSE(ribbon->IsQuickAccessVisible(kCommandHelpContents));
        // The user hides Log Out and shows Help.
        ribbon->SetQuickAccessVisible(kCommandLogOut, false);
        ribbon->SetQuickAccessVisible(kCommandHelpContents, true);
        Close();
    }
    // After the restart the two changed commands keep the user's choice, and the two untouched
    // ones, Log In and Setup Network, keep their first state.
    ShellTestFrame& frame = Start();
    ui::Ribbon* ribbon = frame.GetRibbonBar();
    EXPECT_TRUE(ribbon->IsQuickAccessVisible(kCommandLogIn));
    EXPECT_FALSE(ribbon->IsQuickAccessVisible(kCommandLogOut));
    EXPECT_FALSE(ribbon->IsQuickAccessVisible(kCommandSetupNetwork));
    EXPECT_TRUE(ribbon->IsQuickAccessVisible(kCommandHelpContents));
}

TEST_F(MainFrameCommandsTest, HelpOpensTheShownPanelsHelpElseTheMainWindowTopic) {
    QDir help(QString::fromStdString(Folder("help")));
    // Makes the help folder itself, since QDir only names a path and the pages below need an
    // existing folder.
    ASSERT_TRUE(help.mkpath("."));
    for (const char* page : {"1000.html", "1011.html"}) {
        QFile file(help.filePath(page));
        // An empty page is enough: the file has to exist, and the test looks at the path that is
        // opened, not at the contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Registered before the frame starts, so that the panel shown after the log-in is one that
    // records its commands in log_.
    RegisterRecordingPanels({kCommandDashboardSummary});
    ShellTestFrame& frame = Start();
    frame.help_folder = ui::FromQString(help.path());

    // F1 with no panel: the main window's topic.
    ASSERT_TRUE(WaitForActive(&frame));
    Key(Qt::Key_F1, Qt::NoModifier, &frame);
    ASSERT_FALSE(Scripted().opened_urls.empty());
    EXPECT_TRUE(Scripted().opened_urls.back().path().endsWith("/1011.html"));
    // Help Contents opens 1000.html, whereas F1 with no panel opened 1011.html, so the two ways
    // into Help lead to different pages.
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandHelpContents));
    EXPECT_TRUE(Scripted().opened_urls.back().path().endsWith("/1000.html"));

    // With a panel shown, F1 is that panel's Help button.
    ASSERT_TRUE(LogIn());
    ASSERT_NE(panel(), nullptr);
    // Taken before the key press, to show below that no page was opened by the frame: F1 went to
    // the panel as a single ID_HELP.
    const size_t opened = Scripted().opened_urls.size();
    ASSERT_TRUE(WaitForActive(&frame));
    Key(Qt::Key_F1, Qt::NoModifier, &frame);
    EXPECT_TRUE(WaitUntil([&] { return !log_.commands.empty(); }));
    EXPECT_EQ(log_.commands, std::vector<int32_t>{ui::ID_HELP});
    EXPECT_EQ(Scripted().opened_urls.size(), opened);
}

TEST_F(MainFrameCommandsTest, HelpOpensTheShippedPagesAndSaysWhenAPageIsMissing) {
    ShellTestFrame& frame = Start();
    // The pages the build put beside the program.
    frame.help_folder = CBrixString(KORVANE_CLIENT_HELP_FOLDER);
    ASSERT_TRUE(WaitForActive(&frame));
    Key(Qt::Key_F1, Qt::NoModifier, &frame);
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    // The page name is appended directly, so the folder the build supplies must end with a slash.
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(),
              std::string(KORVANE_CLIENT_HELP_FOLDER) + "1011.html");
    EXPECT_TRUE(QFile::exists(Scripted().opened_urls[0].toLocalFile()));
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandHelpContents));
    ASSERT_EQ(Scripted().opened_urls.size(), 2u);
    EXPECT_TRUE(QFile::exists(Scripted().opened_urls[1].toLocalFile()));
    EXPECT_TRUE(frame.messages.empty());

    // Without its pages, Help says so.
    frame.help_folder = CBrixString("/nonexistent/KVClientHelp/");
    // The page is looked for before anything is opened: the URL count stays at 2 and an error box
    // names the full path. No panel is shown, so the page is again 1011.html.
    Key(Qt::Key_F1, Qt::NoModifier, &frame);
    EXPECT_EQ(Scripted().opened_urls.size(), 2u);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_EQ(frame.messages[0].text, "The help page '/nonexistent/KVClientHelp/1011.html' could not be opened.");
    EXPECT_EQ(frame.messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
}

TEST_F(MainFrameCommandsTest, ResetViewPositionsAsksAndOnYesRemovesEveryPositionAndSaves) {
    ShellTestFrame& frame = Start();
    ASSERT_TRUE(LogIn());
    CClientOptions* options = frame.GetClientOptions();
    ASSERT_TRUE(options->SetWindowPosition(kClientOptionSelectUserDialogPosition, 1, 2, 3, 4));
    ASSERT_TRUE(options->SetWindowPosition(kClientOptionFindDialogPosition, 5, 6, 7, 8));
    // A setting that is not a window position, stored to show that the reset leaves it alone.
    ASSERT_TRUE(options->SetString(kClientOptionManageItemsColumnLayout, CBrixString("10,20")));
    int32_t left, top, right, bottom;

    // No changes nothing.
    frame.answers.push_back(ui::IDNO);
    // True although the answer is No: the return value says that the command ran, not that
    // anything was reset.
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandResetViewPositions));
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_EQ(frame.messages.back().text,
              "Are you sure you want to reset all view window positions to their default locations?");
    // The question icon with Yes and No (36).
    EXPECT_EQ(frame.messages.back().style, ui::MB_ICONQUESTION | ui::MB_YESNO);
    EXPECT_TRUE(options->GetWindowPosition(kClientOptionFindDialogPosition, &left, &top, &right, &bottom));

    frame.answers.push_back(ui::IDYES);
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandResetViewPositions));
    EXPECT_FALSE(options->GetWindowPosition(kClientOptionSelectUserDialogPosition, &left, &top, &right, &bottom));
    EXPECT_FALSE(options->GetWindowPosition(kClientOptionFindDialogPosition, &left, &top, &right, &bottom));

    // The file holds the change, and the user's other settings.
    CClientOptions saved;
    // A second options object reads the file while the frame is still open, so the reset must have
    // saved at once and not waited for the close. The user has to be selected before the positions
    // and layout can be read from that user's section.
    saved.LoadAndSelectClient();
    saved.SelectUser(CBrixString("dana"));
    EXPECT_FALSE(saved.GetWindowPosition(kClientOptionFindDialogPosition, &left, &top, &right, &bottom));
    EXPECT_EQ(Text(saved.GetManageItemsColumnLayout()), "10,20");
}

TEST_F(MainFrameCommandsTest, MailToSupportGoesToTheConfiguredAddress) {
    ShellTestFrame& frame = Start();
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandMailSupport));
    ASSERT_FALSE(Scripted().opened_urls.empty());
    EXPECT_EQ(Scripted().opened_urls.back().toString().toStdString(), "mailto:support@korvane.example");

    // The address is taken from the environment when the command runs, so the change works on the
    // frame already open.
    setenv("KORVANE_SUPPORT_MAIL_ADDRESS", "help@tracker.test", 1);
    EXPECT_TRUE(frame.GetRibbonBar()->ExecuteCommand(kCommandMailSupport));
    // The environment belongs to the whole process, so the variable is removed before it can reach
    // another test.
    unsetenv("KORVANE_SUPPORT_MAIL_ADDRESS");
    EXPECT_EQ(Scripted().opened_urls.back().toString().toStdString(), "mailto:help@tracker.test");
}

}  // namespace main_frame_commands_test
