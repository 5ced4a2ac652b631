/*
 * Runs an application main frame through whole program lives against an options file in a
 * temporary configuration folder. A Start loads the options, selects a user and hands them to the
 * frame; creating the frame then builds its ribbon and menus, and closing it writes the state that
 * the next Start reads back. ProgramFrame supplies what a program adds to the base frame and
 * records what reaches it: commands in a list, named settings in a map. Input that would need a
 * user, such as menu choices and the cursor position, is set up before the call that consumes it.
 */
#include "desktop/ui/application_main_frame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "desktop/ui/non_resizable_dialog.h"
#include "desktop/ui/splitter_window.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/options/options.h"
#include "foundation/options/site_secrets.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/theme.h"

namespace ui {
namespace {

// One number serves as both command id and string table key, so a ribbon button finds its text in
// kStrings through the command it sends.
constexpr int32_t kHomeTab = 31700;
constexpr int32_t kItemsGroup = 31701;
constexpr int32_t kNewItem = 31702;
constexpr int32_t kRefresh = 31703;
constexpr int32_t kPublish = 31704;
constexpr int32_t kReady = 31705;
constexpr int32_t kAppMenu = 31706;
constexpr int32_t kExit = 31707;
constexpr int32_t kDialog = 31708;
// The quick-access commands' options, as a program chooses them.
constexpr int32_t kRefreshOption = 37;
// Must differ from kRefreshOption, or saving one command's visibility would overwrite the other's.
constexpr int32_t kPublishOption = 38;

// An ampersand marks a mnemonic and is not shown: the status pane test expects "Re&ady" to appear
// as "Ready".
constexpr StringTableEntry kStrings[] = {
    {kHomeTab, "&Home"},
    {kItemsGroup, "Items"},
    {kNewItem, "New\nCreates a work item"},
    {kRefresh, "Refresh\nReads the list again"},
    {kPublish, "Publish\nWrites a PDF file"},
    {kStatusBarId, "Status Bar\nShows or hides the status bar"},
    {kReady, "Re&ady"},
};
// Exit has to stay beneath File: the tests take submenu 0 of this menu and expect kExit to be
// chosen from it.
constexpr MenuEntry kMenuEntries[] = {
    {0, 0, "&File"},
    {1, kExit, "E&xit"},
};
constexpr MenuResource kMenus[] = {{kAppMenu, kMenuEntries, std::size(kMenuEntries)}};
constexpr DialogItem kDialogItems[] = {
    {IDOK, ControlKind::DefPushButton, "OK", 10, 10, 50, 14, 0},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 70, 10, 50, 14, 0},
};
constexpr DialogTemplate kTemplates[] = {
    {kDialog, "Details", 140, 40, 0, kDialogItems, std::size(kDialogItems)},
};

// A program's frame as the two programs build theirs: a tab with commands,
// the status bar check box, two quick-access commands (one hidden until
// the user shows it) whose visibility it keeps under options 37 and 38, an
// application menu, and a store of named texts for its splitters.
class ProgramFrame : public CApplicationMainFrame {
public:
    // The base goes first because it makes the ribbon that the rest adds to. The saved state is
    // loaded last, since it sets the visibility of quick-access commands that must already have
    // been added.
    bool BuildRibbon() override {
        if (!CApplicationMainFrame::BuildRibbon()) return false;
        Ribbon* ribbon = GetRibbonBar();
        const int32_t tab = ribbon->AddTab(kHomeTab);
        const int32_t group = ribbon->AddGroup(tab, kItemsGroup);
        // The chain stops at the first command that is refused. With these flags a fresh program
        // shows kRefresh in the quick-access bar and keeps kPublish hidden.
        bool built = AddRibbonButton(tab, group, kNewItem, false) &&
                     AddRibbonButton(tab, group, kRefresh, true) &&
                     AddRibbonCheckBox(tab, group, kStatusBarId, true) &&
                     AddQuickAccessCommand(kRefresh, false, false) &&
                     AddQuickAccessCommand(kPublish, true, true);
        // Without options the ribbon keeps its state; that fails nothing.
        LoadCommandBarState();
        // The forced failure is reported after everything has been built, so the frame's creation
        // has a complete ribbon to give up.
        return built && !fail_ribbon;
    }
    // Needs the ribbon to exist, as the popup is handed to it. An unknown menu id makes the method
    // return false.
    bool BuildMenus() override {
        Menu menu;
        if (!menu.LoadMenu(kAppMenu)) return false;
        GetRibbonBar()->SetApplicationMenu(menu.GetSubMenu(0), CBrixString("File"));
        return true;
    }
    // The base returns false when there are no options, which is what keeps GetOptions() from
    // being used without them below.
    bool LoadCommandBarState() override {
        if (!CApplicationMainFrame::LoadCommandBarState()) return false;
        bool below = false;
        // The value read into below is not used here; what counts is whether the option was found.
        // Until a state has been stored, the commands keep the visibility BuildRibbon gave them.
        if (GetOptions()->GetBoolean(kFrameOptionQuickAccessBelow, &below)) {
            ApplyQuickAccessVisibility(kRefresh, kRefreshOption);
            ApplyQuickAccessVisibility(kPublish, kPublishOption);
        }
        return true;
    }
    // Stops when the base has nowhere to store. The results of the two visibility saves do not
    // affect the return value.
    bool SaveCommandBarState() override {
        if (!CApplicationMainFrame::SaveCommandBarState()) return false;
        SaveQuickAccessVisibility(kRefresh, kRefreshOption);
        SaveQuickAccessVisibility(kPublish, kPublishOption);
        return true;
    }
    // The id is noted before the base handles it, so the list shows what arrived whether or not
    // the base acts on it.
    bool OnCommand(int32_t id, int32_t code) override {
        commands.push_back(id);
        return CApplicationMainFrame::OnCommand(id, code);
    }
    // A missing setting returns false and leaves the caller's value untouched, which is how a
    // splitter learns that nothing was stored.
    bool ReadSetting(const CBrixString& section, const CBrixString& key, CBrixString* value) override {
        const auto found = settings.find(Key(section, key));
        if (found == settings.end()) return false;
        *value = CBrixString(found->second.c_str());
        return true;
    }
    // A second write under the same section and key replaces the first.
    bool WriteSetting(const CBrixString& section, const CBrixString& key, const CBrixString& value) override {
        CBrixString copy(value);
        settings[Key(section, key)] = copy.GetAnsi();
        return true;
    }

    // An empty help_folder means the base's own path, so a test can see both cases with one frame.
    CBrixString GetHelpFilePath() const override {
        return help_folder.IsEmpty() ? CApplicationMainFrame::GetHelpFilePath() : help_folder;
    }

    bool fail_ribbon = false;
    CBrixString help_folder;
    std::vector<int32_t> commands;
    std::map<std::string, std::string> settings;

private:
    // Joins the two names with a slash, so section "Layout" and key "rows" become "Layout/rows",
    // the form in which the splitter test reads and changes the map.
    static std::string Key(const CBrixString& section, const CBrixString& key) {
        CBrixString a(section);
        CBrixString b(key);
        return std::string(a.GetAnsi()) + "/" + b.GetAnsi();
    }
};

// The per-user folder under a temporary XDG_CONFIG_HOME, with the site's
// cipher settings at their defaults.
class ApplicationMainFrameTest : public testing::GuiTest {
protected:
    // Runs once, before the first test's frame looks up any id. The tables are constants at
    // namespace scope, so they outlive every test that uses them.
    static void SetUpTestSuite() {
        RegisterStringTable(kStrings, std::size(kStrings));
        Resources::RegisterMenus(kMenus, std::size(kMenus));
        Resources::RegisterDialogs(kTemplates, std::size(kTemplates));
    }

    // The environment has to be complete before ReloadSiteSecrets reads it and before a Start
    // picks its options file.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", home_.filePath(QStringLiteral("common")).toUtf8().constData(), 1);
        unsetenv("KORVANE_USER_DATA_DIR");
        // Values set on the machine that runs the tests would otherwise change how the options
        // file is encoded.
        for (const char* name : {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        ReloadSiteSecrets();
        // A fixed work area makes the expected first placement the same on every screen.
        Scripted().SetWorkArea(Rect{0, 0, 1600, 1000});
    }

    // The secrets are read again after the variables are gone, so that nothing taken from this
    // test's environment stays loaded.
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    // One start of the program: its options read from the file, its frame made.
    struct Start {
        // The options are loaded and their user selected before the frame gets them, because the
        // frame restores its state while it is being created.
        Start() {
            EXPECT_TRUE(options.SetFileNameIn(CBrixString(), true));
            options.Load();
            options.SelectUser(CBrixString("tester"));
            frame.SetOptions(&options);
        }
        bool Create() { return frame.CreateMainFrame(CBrixString("Korvane")); }
        // As the close box does: the settings are stored and the file written.
        void Close() {
            // SendMessage returns after the message has been handled, so the window can be checked
            // at once and a following Start finds the file written.
            frame.SendMessage(WM_CLOSE);
            EXPECT_FALSE(frame.IsWindow());
        }
        // Declared before the frame, so it is destroyed after it: the frame holds a pointer to
        // these options.
        COptions options;
        ProgramFrame frame;
    };

    QString OptionsFile() const { return home_.filePath(QStringLiteral("Korvane/KorvaneClient.cfg")); }

    // Each test gets a new fixture and with it a new folder, so no test sees a file left by
    // another.
    QTemporaryDir home_;
};

// The expected rectangle is nine tenths of the work area: 1600 gives a width of 1440 and a left
// edge of (1600 - 1440) / 2 = 80; 1000 gives a height of 900 and a top edge of 50.
TEST_F(ApplicationMainFrameTest, FirstStartIsCentredWithTheBarsAsAFreshProgramHasThem) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    // Most of the 1600 x 1000 work area, centred.
    EXPECT_EQ(frame.GetWindowRect(), (Rect{80, 50, 80 + 1440, 50 + 900}));
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_TRUE(frame.IsStatusBarVisible());
    EXPECT_EQ(frame.GetStatusBar()->GetPaneCount(), 4);
    Ribbon* ribbon = frame.GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FALSE(ribbon->IsMinimized());  // the commands show
    EXPECT_FALSE(ribbon->IsQuickAccessBelow());
    EXPECT_TRUE(ribbon->IsQuickAccessVisible(kRefresh));
    EXPECT_FALSE(ribbon->IsQuickAccessVisible(kPublish));
    // The theme stands in for the skin: Fusion, and the tooltips' settings.
    EXPECT_EQ(GetStyleName(), "fusion");
    EXPECT_EQ(GetTheme().tooltip_delay_ms, 900);
    EXPECT_EQ(GetTheme().tooltip_max_width, 180);

    // The views get what lies between the ribbon and the status bar.
    const Rect area = frame.GetClientAreaRect();
    EXPECT_GT(area.top, 0);
    // The bar's rectangle is in screen coordinates and the client area's is not, so it is
    // converted before the two edges are compared.
    Rect bar = frame.GetStatusBar()->GetWindowRect();
    frame.ScreenToClient(bar);
    EXPECT_EQ(area.bottom, bar.top);

    // Nothing drags the frame below its minimum tracking size.
    frame.MoveWindow(10, 10, 300, 200);
    // The request was for 300 by 200; both sides are raised to the minimum.
    EXPECT_EQ(frame.GetWindowRect().Width(), 675);
    EXPECT_EQ(frame.GetWindowRect().Height(), 550);
}

// Every round saves again on closing, so an error of a pixel in saving or restoring would add up
// over the restarts. The odd sizes and offsets cannot be mistaken for the default placement.
TEST_F(ApplicationMainFrameTest, ThreeRestartsRestoreThePlacementAndTheBarsExactly) {
    const Rect placed{113, 87, 113 + 901, 87 + 677};
    {
        // The inner scope ends this run completely before the next one opens the same file.
        Start start;
        ASSERT_TRUE(start.Create());
        start.frame.MoveWindow(placed);
        start.frame.ShowStatusBar(false);
        Ribbon* ribbon = start.frame.GetRibbonBar();
        ribbon->SetMinimized(false);
        ribbon->SetQuickAccessBelow(true);
        ribbon->SetQuickAccessVisible(kPublish, true);
        ribbon->SetQuickAccessVisible(kRefresh, false);
        start.Close();
    }
    ASSERT_TRUE(QFile::exists(OptionsFile()));
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        Start start;
        ASSERT_TRUE(start.Create());
        // The four values are left, top, width and height: the third is 901, not the right edge of
        // 1014.
        int32_t stored[4] = {};
        ASSERT_TRUE(start.options.GetMainWindowPosition(&stored[0], &stored[1], &stored[2], &stored[3]));
        EXPECT_EQ(stored[0], 113);
        EXPECT_EQ(stored[2], 901);
        EXPECT_EQ(start.frame.GetWindowRect(), placed);
        EXPECT_FALSE(start.frame.IsStatusBarVisible());
        Ribbon* ribbon = start.frame.GetRibbonBar();
        EXPECT_FALSE(ribbon->IsMinimized());
        EXPECT_TRUE(ribbon->IsQuickAccessBelow());
        EXPECT_TRUE(ribbon->IsQuickAccessVisible(kPublish));
        EXPECT_FALSE(ribbon->IsQuickAccessVisible(kRefresh));
        start.Close();
    }
}

// The first save stores 40, 50, 700, 600, which is the rectangle 40, 50, 740, 650. The second
// save, made while minimised, must not replace it with the 800 by 700 set in between.
TEST_F(ApplicationMainFrameTest, AMinimisedFrameKeepsThePlacementStoredBefore) {
    Start start;
    ASSERT_TRUE(start.Create());
    start.frame.MoveWindow(40, 50, 700, 600);
    start.frame.SaveFramePlacement();
    start.frame.ShowWindow(SW_MINIMIZE);
    // The window system may carry out the minimising later, and a save before then would count as
    // one of a normal frame.
    ASSERT_TRUE(WaitUntil([&] { return start.frame.IsMinimized(); }));
    start.frame.MoveWindow(0, 0, 800, 700);
    start.frame.SaveFramePlacement();
    int32_t stored[4] = {};
    ASSERT_TRUE(start.options.GetMainWindowPosition(&stored[0], &stored[1], &stored[2], &stored[3]));
    EXPECT_EQ((Rect{stored[0], stored[1], stored[0] + stored[2], stored[1] + stored[3]}),
              (Rect{40, 50, 740, 650}));
}

// Saving reports failure rather than using a missing options object, and the frame can still be
// created and closed.
TEST_F(ApplicationMainFrameTest, WithoutOptionsNothingIsStoredOrRestored) {
    ProgramFrame frame;
    ASSERT_TRUE(frame.CreateMainFrame(CBrixString("Korvane")));
    EXPECT_FALSE(frame.GetRibbonBar()->IsMinimized());  // LoadCommandBarState had nothing
    EXPECT_FALSE(frame.SaveCommandBarState());
    EXPECT_FALSE(frame.SaveQuickAccessVisibility(kRefresh, kRefreshOption));
    frame.SendMessage(WM_CLOSE);
    EXPECT_FALSE(QFile::exists(OptionsFile()));
}

TEST_F(ApplicationMainFrameTest, ARibbonThatCannotBeBuiltFailsTheCreation) {
    Start start;
    start.frame.fail_ribbon = true;
    EXPECT_FALSE(start.Create());
    EXPECT_FALSE(start.frame.IsWindow());
}

// Clearing differs between the panes: the first is just emptied, while the second is also hidden
// until it has text again.
TEST_F(ApplicationMainFrameTest, TheStatusPanesCarryTheMessages) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    CStatusBarManager* bar = frame.GetStatusBar();
    EXPECT_TRUE(frame.SetStatusTextById(kReady));
    EXPECT_EQ(bar->GetPaneText(0), CBrixString(u"Ready"));
    EXPECT_TRUE(frame.ClearStatusText());
    EXPECT_TRUE(bar->GetPaneText(0).IsEmpty());
    EXPECT_TRUE(frame.SetStatusText2(CBrixString("Sending")));
    EXPECT_TRUE(bar->IsPaneVisible(1));
    EXPECT_EQ(bar->GetPaneText(1), CBrixString(u"Sending"));
    EXPECT_TRUE(frame.ClearStatusText2());
    EXPECT_FALSE(bar->IsPaneVisible(1));
    EXPECT_TRUE(bar->GetPaneText(1).IsEmpty());
}

TEST_F(ApplicationMainFrameTest, RibbonMenuAndHelpReachTheirTargets) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    Ribbon* ribbon = frame.GetRibbonBar();
    ribbon->SetMinimized(false);
    ASSERT_TRUE(ribbon->ExecuteCommand(kNewItem));
    ASSERT_TRUE(ribbon->HasApplicationMenu());
    // The choice is queued first because opening the menu waits for one.
    Scripted().QueueMenuChoice(kExit);
    EXPECT_EQ(ribbon->OpenApplicationMenu(), kExit);
    // Both routes end in OnCommand: the ribbon button and the application menu's choice, in the
    // order they were made.
    EXPECT_EQ(frame.commands, (std::vector<int32_t>{kNewItem, kExit}));

    Menu menu;
    ASSERT_TRUE(menu.LoadMenu(kAppMenu));
    Menu popup = menu.GetSubMenu(0);
    Scripted().QueueMenuChoice(kExit);
    // This call uses up the queued choice, so the next one finds none and returns 0.
    EXPECT_EQ(frame.TrackPopupMenu(popup, 100, 100, nullptr), kExit);
    EXPECT_EQ(frame.TrackPopupMenu(popup, 100, 100, nullptr), 0);  // dismissed

    // The base's help is the program folder, which holds no topics.
    EXPECT_FALSE(frame.ShowHelpTopic(7));
    EXPECT_FALSE(frame.CloseHelpWindow());
    QTemporaryDir help;
    // The topic number is the file name, 7 becoming "7.html". An empty file is enough, as the
    // harness records the address.
    QFile topic(help.filePath(QStringLiteral("7.html")));
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.close();
    frame.help_folder = CBrixString(help.path().toUtf8().constData());
    EXPECT_TRUE(frame.ShowHelpTopic(7));
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_TRUE(Scripted().opened_urls[0].toLocalFile().endsWith(QStringLiteral("/7.html")));
    EXPECT_TRUE(frame.CloseHelpWindow());
    // The first close already forgot the window, so there is nothing left to close.
    EXPECT_FALSE(frame.CloseHelpWindow());
}

// Notes the messages that reach it by number.
class Recorder : public Window {
public:
    // Keeps the low 32 bits of the last parameter, where mouse messages pack their point, and
    // answers 0 without passing the message on.
    int64_t OnMessage(uint32_t message, uint64_t, int64_t l) override {
        messages.push_back({message, static_cast<int32_t>(l)});
        return 0;
    }
    std::vector<std::pair<uint32_t, int32_t>> messages;
};

TEST_F(ApplicationMainFrameTest, MouseMessagesOfTheFrameGoToTheWindowUnderTheCursor) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    Recorder view;
    // Created with an empty rectangle: SetView has to give it the client area before the cursor
    // can be over it.
    ASSERT_TRUE(view.CreateEx(&frame, 260, WS_CHILD | WS_VISIBLE, Rect{}));
    frame.SetView(&view);
    const Rect area = frame.GetClientAreaRect();
    Point inside{area.left + 30, area.top + 20};
    frame.ClientToScreen(inside);
    // The target is found from the cursor, not from the point passed to the handlers, so the
    // cursor must really be there.
    SetCursor(inside);
    frame.OnLButtonDown(MK_LBUTTON, Point{area.left + 30, area.top + 20});
    frame.OnMouseMove(0, Point{area.left + 31, area.top + 20});
    // Lets forwarded messages that were queued arrive before they are counted.
    ProcessEvents();
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[0].first, WM_LBUTTONDOWN);
    // The view starts at the corner of the client area, so the frame's point (left + 30, top + 20)
    // becomes (30, 20) in the view.
    EXPECT_EQ(view.messages[0].second, static_cast<int32_t>(MakePointParam(30, 20)));
    EXPECT_EQ(view.messages[1].first, WM_MOUSEMOVE);
    EXPECT_TRUE(frame.ForwardMouseWheel(0, 120, inside));
}

TEST_F(ApplicationMainFrameTest, OpenDialogsHearOfALostConnection) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    EXPECT_FALSE(frame.BroadcastConnectionLost());  // none open
    EXPECT_FALSE(frame.RegisterOpenDialog(nullptr));
    EXPECT_FALSE(frame.AreDialogsOpen());

    CNonResizableDialog first(kDialog);
    // Held by pointer so that it can be destroyed in the middle of the test while still
    // registered.
    auto second = std::make_unique<CNonResizableDialog>(kDialog);
    ASSERT_TRUE(first.CreateModeless(&frame));
    ASSERT_TRUE(second->CreateModeless(&frame));
    EXPECT_TRUE(frame.RegisterOpenDialog(&first));
    // A dialog is registered once; the repeat is refused and the count stays at 2.
    EXPECT_FALSE(frame.RegisterOpenDialog(&first));
    EXPECT_TRUE(frame.RegisterOpenDialog(second.get()));
    EXPECT_EQ(frame.GetOpenDialogCount(), 2);
    EXPECT_TRUE(frame.AreDialogsOpen());
    CNonResizableDialog never(kDialog);
    EXPECT_FALSE(frame.UnregisterOpenDialog(&never));

    // A dialog destroyed without unregistering is passed over, not reached
    // through its old address.
    second.reset();
    ASSERT_TRUE(frame.BroadcastConnectionLost());
    // The dialog closes some time after the broadcast returns, so its result is read after a wait.
    EXPECT_TRUE(WaitUntil([&] { return !first.IsWindow(); }));
    EXPECT_EQ(first.GetResult(), IDCANCEL);
    EXPECT_EQ(frame.GetOpenDialogCount(), 2);  // they stay registered
    EXPECT_FALSE(frame.BroadcastConnectionLost());  // nobody left to hear it

    EXPECT_TRUE(frame.UnregisterOpenDialog(&first));
    // One entry remains, that of the destroyed dialog, so this clears something and returns true;
    // the second call finds the list empty.
    EXPECT_TRUE(frame.ClearOpenDialogs());
    EXPECT_FALSE(frame.ClearOpenDialogs());
}

// The pane is 400 by 300, so the rows' bar starts at 300 / 2 = 150 with limits 50 and 300 - 50 =
// 250, and the columns' bar at 400 / 2 = 200.
TEST_F(ApplicationMainFrameTest, SplittersStartInTheMiddleAndKeepTheirFractionInEveryLocale) {
    Start start;
    ASSERT_TRUE(start.Create());
    ProgramFrame& frame = start.frame;
    Window pane;
    ASSERT_TRUE(pane.CreateEx(&frame, 300, WS_CHILD | WS_VISIBLE, Rect{0, 0, 400, 300}));
    CSplitterWindow rows;
    ASSERT_TRUE(rows.Create(&pane, 301));
    const CBrixString section("Layout");

    // Nothing stored: the middle; never nearer than 50 to an end.
    EXPECT_FALSE(frame.RestoreSplitterPosition(&pane, section, CBrixString("rows"), &rows));
    EXPECT_EQ(rows.GetPosition(), 150);
    EXPECT_EQ(rows.minimum, 50);
    EXPECT_EQ(rows.maximum, 250);
    rows.SetPosition(10);
    // Setting the limits also moves a bar that lies outside them, here from 10 to 50.
    EXPECT_EQ(frame.SetSplitterLimits(&rows), 50);
    CSplitterWindow columns;
    columns.orientation = CSplitterWindow::kVertical;
    ASSERT_TRUE(columns.Create(&pane, 302));
    EXPECT_FALSE(frame.RestoreSplitterPosition(&pane, section, CBrixString("columns"), &columns));
    EXPECT_EQ(columns.GetPosition(), 200);
    EXPECT_FALSE(frame.RestoreSplitterPosition(nullptr, section, CBrixString("rows"), &rows));

    // German numbers use a decimal comma. The stored text must keep its point, or a file written
    // under one locale would be misread under another.
    const bool german = UseGermanNumbers();
    rows.SetPosition(75);
    ASSERT_TRUE(frame.SaveSplitterPosition(&pane, section, CBrixString("rows"), &rows));
    // 75 of 300 is a quarter, written with four decimals; reading it back gives 0.25 * 300 = 75.
    EXPECT_EQ(frame.settings["Layout/rows"], "0.2500");
    rows.SetPosition(150);
    EXPECT_TRUE(frame.RestoreSplitterPosition(&pane, section, CBrixString("rows"), &rows));
    EXPECT_EQ(rows.GetPosition(), 75);
    // A fraction that is not above 0 puts the bar at the edge.
    frame.settings["Layout/rows"] = "0";
    EXPECT_FALSE(frame.RestoreSplitterPosition(&pane, section, CBrixString("rows"), &rows));
    // The edge is the lower limit of 50, not 0.
    EXPECT_EQ(rows.GetPosition(), 50);
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(german) << "no de_DE locale could be made; the comma case did not run";

    // The base keeps no settings: always the middle.
    CApplicationMainFrame& base = frame;
    // The qualified name bypasses virtual dispatch; a plain call through base would reach
    // ProgramFrame's map and succeed.
    EXPECT_FALSE(base.CApplicationMainFrame::WriteSetting(section, CBrixString("rows"), CBrixString("0.5")));
}

}  // namespace
}  // namespace ui
