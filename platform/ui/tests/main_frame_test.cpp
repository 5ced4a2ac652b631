/*
 * Drives a frame window with its ribbon, status bar, tool bar and menus through real Qt widgets
 * and checks what reaches the view that answers the commands. Most tests build a DemoFrame, which
 * registers the strings and menus below, fills the bars and hands the frame its view. Commands
 * then run from the bars to DemoView, which logs their ids, while enabled and checked states run
 * the other way from DemoView's two flags, at an explicit UpdateCommands or an idle update. Layout
 * is checked by comparing the frame's view rectangle with where the windows really stand. Two
 * tests also start other processes, to check PNG files and to see a test fail on purpose.
 */
#include "platform/ui/main_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QProcess>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "foundation/text/string_table.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/text.h"

namespace ui {
namespace {

constexpr int32_t kHomeTab = 32100;
constexpr int32_t kItemsGroup = 32101;
constexpr int32_t kNewItem = 32102;
constexpr int32_t kShowBar = 32103;
constexpr int32_t kRefresh = 32104;
constexpr int32_t kHiddenQuick = 32105;
constexpr int32_t kMenuId = 32106;
constexpr int32_t kDescribed = 32107;
constexpr int32_t kPlace = 32108;
constexpr int32_t kRemove = 32109;
constexpr int32_t kIntegrity = 32110;
constexpr int32_t kAssignments = 32111;
// Each pane's id equals its index, which is why CommandToIndex(3) is expected to give 3.
constexpr int32_t kPanes[] = {0, 1, 2, 3};
constexpr int32_t kBarCommands[] = {kNewItem, 0, kRefresh};

// A line break splits a string into parts. Part 0 is the caption unless the ribbon is told
// otherwise, and the other part is the description. kDescribed is written the other way round for
// the caption line test, and kRefresh has one part only. The "&" in "&Home" is gone from the text
// the ribbon gives back.
constexpr StringTableEntry kStrings[] = {
    {kHomeTab, "&Home"},
    {kItemsGroup, "Items"},
    {kNewItem, "New\nCreate an item"},
    {kShowBar, "Status Bar"},
    {kRefresh, "Refresh"},
    {kHiddenQuick, "Hidden"},
    {kDescribed, "Make a new item from a template\nNew From Template"},
    {kPlace, "Place Local Server Into Service\nInstall the server as a service"},
    {kRemove, "Remove Local Server From Service"},
    {kIntegrity, "Database Integrity Analysis\nCheck the database"},
    {kAssignments, "Manage User Assignments"},
};

// The first number is the depth: a 0 row starts a submenu and the 1 rows after it are its items.
// So the menu has 2 entries at the top and the first of them has 3 items. The row without id or
// text counts as an item too, and its id reads as -1.
constexpr MenuEntry kMenuEntries[] = {
    {0, 0, "&Item"},
    {1, kNewItem, "&New"},
    {1, 0, nullptr},
    {1, kRefresh, "&Refresh"},
    {0, 0, "&View"},
    {1, kShowBar, "&Status Bar"},
};
constexpr MenuResource kMenus[] = {{kMenuId, kMenuEntries, std::size(kMenuEntries)}};

// The two colours differ from each other so that single pixels can tell the view's inside from its
// border.
constexpr COLORREF kCentre = RGB(30, 60, 90);
constexpr COLORREF kFrame = RGB(169, 177, 184);

// The frame's view: paints through an off-screen image and answers the
// commands.
class DemoView : public Window {
public:
    // The one pixel pen puts kFrame on the outermost pixels of the client area and the brush fills
    // the rest with kCentre. The rendering test reads exactly those corner pixels, so a wider pen
    // or an inset rectangle would change what it finds.
    void OnPaint(DC& dc) override {
        const Rect client = GetClientRect();
        MemoryDC buffer(client.Width(), client.Height());
        buffer.SelectPen(Pen{PS_SOLID, 1, kFrame});
        buffer.SelectBrush(Brush::Solid(kCentre));
        buffer.Rectangle(client);
        dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0);
    }
    bool OnCommand(int32_t id, int32_t) override {
        commands.push_back(id);
        return true;
    }
    // Answering false means the view has no say on the command. kNewItem takes that path and can
    // still be run, so a command nobody speaks for stays enabled.
    bool OnUpdateCommand(CommandState& state) override {
        if (state.id == kShowBar) {
            state.SetCheck(bar_shown);
            return true;
        }
        if (state.id == kRefresh) {
            state.Enable(refresh_enabled);
            return true;
        }
        return false;
    }
    // Ids in the order they arrived. Nothing clears the list, so tests compare it with everything
    // run since the view was made.
    std::vector<int32_t> commands;
    bool bar_shown = true;
    // Starts false so that kRefresh is greyed in a new frame; tests that need it set this and then
    // have the bars updated.
    bool refresh_enabled = false;
};

// A frame with a ribbon tab, four status panes and the view.
struct DemoFrame {
    // The strings and menus are registered first because the ribbon is filled by id alone and
    // takes its texts from the table. The checks are EXPECT and not ASSERT because gtest's fatal
    // checks return from the function, which a constructor does not allow.
    DemoFrame() {
        RegisterStringTable(kStrings, std::size(kStrings));
        Resources::RegisterMenus(kMenus, std::size(kMenus));
        EXPECT_TRUE(frame.CreateFrame(CBrixString("Demo"), Rect{0, 0, 640, 480}));
        Ribbon* ribbon = frame.CreateRibbon();
        EXPECT_NE(ribbon, nullptr);
        const int32_t tab = ribbon->AddTab(kHomeTab);
        const int32_t group = ribbon->AddGroup(tab, kItemsGroup);
        EXPECT_TRUE(ribbon->AddButton(tab, group, kNewItem));
        EXPECT_TRUE(ribbon->AddButton(tab, group, kRefresh));
        EXPECT_TRUE(ribbon->AddCheckBox(tab, group, kShowBar));
        EXPECT_TRUE(ribbon->AddQuickAccess(kNewItem));
        EXPECT_TRUE(ribbon->AddQuickAccess(kHiddenQuick, true));
        StatusBar* status = frame.CreateStatusBar(kPanes, 4);
        EXPECT_NE(status, nullptr);
        status->SetPaneText(0, CBrixString("Ready"));
        status->SetPaneText(1, CBrixString("hidden"));
        status->SetPaneText(2, CBrixString("alice"));
        status->SetPaneText(3, CBrixString("server:8307"));
        // Hidden after its text was set: the pane keeps its index, so the panes after it are still
        // 2 and 3.
        status->ShowPane(1, false);
        // The empty rectangle is enough, since the frame gives the view its place once SetView has
        // named it.
        EXPECT_TRUE(view.CreateEx(&frame, 260, WS_CHILD | WS_VISIBLE, Rect{}));
        frame.SetView(&view);
        QCoreApplication::processEvents();
        // Brings the view's states into the bars at once, so a test may read checked and enabled
        // states right after building the frame.
        frame.UpdateCommands();
    }
    // The view is declared after the frame and so is destroyed before it, while its parent still
    // exists.
    MainFrame frame;
    DemoView view;
};

class MainFrameTest : public testing::GuiTest {
protected:
    // Gives the program's exit code, or -1 when it could not be started, crashed or ran longer
    // than 60 seconds. A missing program therefore fails a comparison with 0 just as a bad result
    // does. Its output is collected by the QProcess and does not mix with the test's own.
    static int Run(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000)) return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(MainFrameTest, DemoFrameRendersItsBarsAndCentre) {
    DemoFrame demo;
    // The bars take their heights as Qt polishes them, after the frame laid
    // them out first: the frame lays out again as their size hints change.
    const auto placed_view = [&] {
        // The window rectangle is in screen coordinates and GetViewRect in the frame's client
        // coordinates, so it is converted before the two are compared.
        Rect placed = demo.view.GetWindowRect();
        demo.frame.ScreenToClient(placed);
        return placed;
    };
    EXPECT_TRUE(WaitUntil([&] { return placed_view() == demo.frame.GetViewRect(); }));
    const Rect view = demo.frame.GetViewRect();
    ASSERT_GT(view.top, 0);  // below the ribbon
    ASSERT_LT(view.bottom, demo.frame.GetClientRect().bottom);  // above the status bar
    const QImage image = Grab(&demo.frame);
    KeepImage(image, "demo_frame");

    // The picture goes to disk and is read back, so the pixel checks below cover the saved file
    // and not just the image in memory.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo_frame.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    // Needs pngcheck on the path; without it Run gives -1.
    EXPECT_EQ(Run(QStringLiteral("pngcheck"), {QStringLiteral("-q"), file}), 0);

    const QImage read(file);
    EXPECT_EQ(PixelAt(read, (view.left + view.right) / 2, (view.top + view.bottom) / 2), kCentre);
    // The right and bottom edges are exclusive, so the last pixels of the view are at right - 1
    // and bottom - 1.
    EXPECT_EQ(PixelAt(read, view.left, view.top), kFrame);
    EXPECT_EQ(PixelAt(read, view.right - 1, view.bottom - 1), kFrame);
    // Three pixels above and below the view lie in the bars, where the view's colour must not
    // show.
    EXPECT_NE(PixelAt(read, view.left + 5, view.top - 3), kCentre);
    EXPECT_NE(PixelAt(read, view.left + 5, view.bottom + 3), kCentre);

    StatusBar* status = demo.frame.GetStatusBar();
    EXPECT_EQ(status->GetPaneCount(), 4);
    EXPECT_EQ(ToQString(status->GetPaneText(3)), "server:8307");
    EXPECT_FALSE(status->IsPaneVisible(1));
    EXPECT_TRUE(status->GetItemRect(1).IsEmpty());
    EXPECT_FALSE(status->GetItemRect(2).IsEmpty());
    EXPECT_EQ(status->CommandToIndex(3), 3);
}

TEST_F(MainFrameTest, RibbonCommandsReachTheViewWithTheirStates) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    EXPECT_EQ(ribbon->GetTabCount(), 1);
    EXPECT_EQ(ToQString(ribbon->GetTabText(0)), "Home");
    EXPECT_TRUE(ribbon->IsCommandChecked(kShowBar));
    EXPECT_FALSE(ribbon->IsCommandEnabled(kRefresh));
    // A greyed command is refused and does not reach the view: the list compared below holds the
    // two later commands alone.
    EXPECT_FALSE(ribbon->ExecuteCommand(kRefresh));
    ASSERT_TRUE(ribbon->ExecuteCommand(kNewItem));
    ASSERT_TRUE(ribbon->ExecuteCommand(kShowBar));
    EXPECT_EQ(demo.view.commands, (std::vector<int32_t>{kNewItem, kShowBar}));
    demo.view.bar_shown = false;
    demo.view.refresh_enabled = true;
    // The ribbon shows the states of its last update, so the changed flags have to be fetched
    // before they are checked.
    demo.frame.UpdateCommands();
    EXPECT_FALSE(ribbon->IsCommandChecked(kShowBar));
    EXPECT_TRUE(ribbon->ExecuteCommand(kRefresh));

    EXPECT_TRUE(ribbon->IsQuickAccessVisible(kNewItem));
    EXPECT_FALSE(ribbon->IsQuickAccessVisible(kHiddenQuick));
    EXPECT_TRUE(ribbon->SetQuickAccessVisible(kHiddenQuick, true));
    EXPECT_TRUE(ribbon->IsQuickAccessVisible(kHiddenQuick));
    const int32_t above = demo.frame.GetViewRect().top;
    ribbon->SetQuickAccessBelow(true);
    EXPECT_TRUE(ribbon->IsQuickAccessBelow());
    demo.frame.RecalcLayout();
    EXPECT_EQ(demo.frame.GetViewRect().top, above);  // the same bars, in another order

    demo.frame.ShowStatusBar(false);
    // With the status bar hidden the view takes over its strip, down to the frame's bottom edge.
    EXPECT_EQ(demo.frame.GetViewRect().bottom, demo.frame.GetClientRect().bottom);
}

TEST_F(MainFrameTest, CommandStringsMayGiveTheirDescriptionFirst) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    // Lines count from 0, so 1 makes "New From Template" the caption and the line before it the
    // description. It is set before the buttons below are added, as these are the ones checked for
    // it.
    ribbon->SetCommandCaptionLine(1);
    const int32_t tab = ribbon->AddTab(kHomeTab);
    const int32_t group = ribbon->AddGroup(tab, kItemsGroup);
    ASSERT_TRUE(ribbon->AddButton(tab, group, kDescribed));
    ASSERT_TRUE(ribbon->AddButton(tab, group, kRefresh));  // one line: the caption
    ASSERT_TRUE(ribbon->AddQuickAccess(kDescribed));
    QStringList texts;
    QString tooltip;
    // The search takes in the quick access buttons and both tabs, hence the two buttons named
    // Refresh further down.
    for (QToolButton* button : ribbon->GetWidget()->findChildren<QToolButton*>()) {
        texts << button->text();
        if (button->text() == QStringLiteral("New From Template")) tooltip = button->toolTip();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("New From Template"))) << texts.join(',').toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("Refresh")), 2);  // the first tab's and this one's
    EXPECT_EQ(tooltip, QStringLiteral("<b>New From Template</b><br>Make a new item from a template"));
    EXPECT_EQ(ToQString(ribbon->GetTabText(tab)), "Home");
}

// As the ribbon narrows, its groups give way from the right: every group
// breaks its captions onto two lines before any shows pictures alone, and
// no caption is ever cut.
TEST_F(MainFrameTest, RibbonGroupsGiveWayFromTheRightTwoLinesBeforePictures) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    const int32_t tab = ribbon->AddTab(CBrixString("Server"));
    const int32_t service = ribbon->AddGroup(tab, CBrixString("Service"));
    const int32_t database = ribbon->AddGroup(tab, CBrixString("Database"));
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    const QIcon icon(picture);
    ASSERT_TRUE(ribbon->AddButton(tab, service, kPlace, icon));
    ASSERT_TRUE(ribbon->AddButton(tab, service, kRemove, icon));
    // The service group has pictures on both buttons, the database group on this one alone, so
    // both ways of narrowing are met in one group.
    ASSERT_TRUE(ribbon->AddButton(tab, database, kIntegrity, icon));
    // Without a picture a caption can only go onto two lines.
    ASSERT_TRUE(ribbon->AddButton(tab, database, kAssignments));
    ribbon->SelectTab(tab);
    QCoreApplication::processEvents();

    const int32_t least = ribbon->GetLeastWidth();
    using Narrowings = std::pair<int32_t, int32_t>;
    std::vector<Narrowings> seen;
    // The steps are small so that no arrangement is jumped over between two widths. The last width
    // tried is less than 5 above the least one, which leaves the groups at their narrowest for the
    // checks that follow.
    for (int32_t width = 2000; width >= least; width -= 5) {
        ribbon->FitGroups(width);
        const Narrowings now{ribbon->GetGroupNarrowing(tab, service), ribbon->GetGroupNarrowing(tab, database)};
        // Only changes are kept, so a run of widths with the same arrangement counts once. An
        // arrangement that came back later would be listed again and break the comparison.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    // Each pair is service, then database: 0 is captions on one line, 1 on two lines, 2 pictures
    // alone. The database group, on the right, goes to 1 first, and it reaches 2 only after the
    // service group has reached 1.
    const std::vector<Narrowings> order = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}};
    EXPECT_EQ(seen, order);

    // Given way all the way, the tab's groups fit the least width.
    auto* page = ribbon->GetWidget()->findChild<QStackedWidget*>()->widget(tab);
    // Layouts cache their size hint; dropping it makes the next line measure the buttons as they
    // are now.
    page->layout()->invalidate();
    EXPECT_LE(page->sizeHint().width(), least);
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        // The caption is looked up by the button's command id, because the button's own text may
        // have been broken onto two lines.
        const QString caption = ToQString(Resources::StringPart(button->property("korvane_command").toInt(), 0));
        SCOPED_TRACE(caption.toStdString());
        if (button->icon().isNull()) {
            // Two whole lines, the words as they were.
            EXPECT_EQ(button->text().count(QLatin1Char('\n')), 1);
            // Wherever the break fell, it must have replaced a space: "Manage User\nAssignments"
            // turned back gives "Manage User Assignments".
            EXPECT_EQ(QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), caption);
        } else {
            // A button left with its picture alone still names itself in its tooltip.
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_TRUE(button->toolTip().contains(caption)) << button->toolTip().toStdString();
        }
    }
    // Wide again, every caption stands whole on one line.
    ribbon->FitGroups(2000);
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        EXPECT_FALSE(button->text().contains(QLatin1Char('\n')));
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

TEST_F(MainFrameTest, AMinimisedRibbonGivesTheViewItsPagesAndADoubleClickRestoresIt) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    // The view's top under a full ribbon, the measure for every state below.
    const int32_t full = demo.frame.GetViewRect().top;
    ribbon->SetMinimized(true);
    EXPECT_TRUE(ribbon->IsMinimized());
    EXPECT_LT(demo.frame.GetViewRect().top, full);
    // The buttons are out of sight; the tabs stay.
    EXPECT_FALSE(ribbon->GetWidget()->findChild<QToolButton*>()->isVisibleTo(ribbon->GetWidget()));

    auto* tabs = ribbon->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // A click on a tab opens the groups until a command runs.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_TRUE(ribbon->ArePagesShown());
    EXPECT_TRUE(ribbon->IsMinimized());
    // The opened pages push the view down as a full ribbon does, although the ribbon still counts
    // as minimised.
    EXPECT_EQ(demo.frame.GetViewRect().top, full);
    ASSERT_TRUE(ribbon->ExecuteCommand(kNewItem));
    EXPECT_EQ(demo.view.commands, (std::vector<int32_t>{kNewItem}));
    EXPECT_FALSE(ribbon->ArePagesShown());
    EXPECT_LT(demo.frame.GetViewRect().top, full);

    QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_FALSE(ribbon->IsMinimized());
    EXPECT_EQ(demo.frame.GetViewRect().top, full);
    // Checks where the view's window really is, not just the rectangle the frame reports.
    Rect placed = demo.view.GetWindowRect();
    demo.frame.ScreenToClient(placed);
    EXPECT_EQ(placed.top, full);
}

TEST_F(MainFrameTest, AMinimisedRibbonOpensTheCommandsOfTheTabClicked) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    const int32_t second = ribbon->AddTab(CBrixString("View"));
    ASSERT_TRUE(ribbon->AddButton(second, ribbon->AddGroup(second, CBrixString("Show")), kRefresh));
    ribbon->SetMinimized(true);
    auto* tabs = ribbon->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The rows build on each other: each click meets the state the one before left. Tab 1 is
    // opened by the second row, closed by the third and opened again by the fourth.
    const struct {
        int32_t tab;
        bool shown;
    } clicks[] = {
        {0, true},   // opens the first tab's commands
        {1, true},   // another tab opens its own, not closes the first's
        {1, false},  // the open tab again closes them
        {1, true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.tab);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(click.tab).center());
        EXPECT_EQ(ribbon->ArePagesShown(), click.shown);
        EXPECT_EQ(ribbon->GetSelectedTab(), click.tab);
    }
    auto* pages = ribbon->GetWidget()->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    // The pages stand in the same order as the tabs, so tab 1 shows page 1.
    EXPECT_EQ(pages->currentIndex(), 1);
}

// Alt and a tab's letter give the keyboard to the tab's buttons; the
// arrows, Home, End and letters move it, Enter and a letter that starts one
// button alone run, Esc gives the keyboard back.
TEST_F(MainFrameTest, AltAndATabsLetterBringEveryButtonOfTheTabWithinTheKeyboardsReach) {
    DemoFrame demo;
    Ribbon* ribbon = demo.frame.GetRibbon();
    const int32_t tab = ribbon->AddTab(CBrixString("&Server"));
    const int32_t group = ribbon->AddGroup(tab, CBrixString("Local"));
    // Refresh is greyed: the keys pass it by.
    for (int32_t command : {kPlace, kRefresh, kAssignments, kDescribed, kIntegrity}) {
        ASSERT_TRUE(ribbon->AddButton(tab, group, command));
    }
    ASSERT_TRUE(WaitForActive(&demo.frame));
    // The view must hold the keyboard first, since it is the one that has to get it back after
    // Enter, a running letter and Esc.
    demo.view.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return demo.view.HasFocus(); }));
    QToolButton* place = nullptr;
    for (QToolButton* button : ribbon->GetWidget()->findChildren<QToolButton*>()) {
        if (button->text().startsWith(QStringLiteral("Place"))) place = button;
    }
    ASSERT_NE(place, nullptr);
    // Taken before any key is pressed, to compare with the same button once it has the keyboard.
    const QImage unmarked = place->grab().toImage();

    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t focused;  // 0: the view has the keyboard again
        std::vector<int32_t> ran;
    };
    // The keys run on from row to row and ran grows with them. Right from kPlace skips the greyed
    // kRefresh and lands on kAssignments; Right from the last button wraps to the first, and Left
    // wraps back. Here kDescribed has its first line as caption, "Make a new item from a
    // template", so it shares M with "Manage User Assignments". D belongs to "Database Integrity
    // Analysis" alone and runs it at once.
    const Press presses[] = {
        {Qt::Key_S, Qt::AltModifier, kPlace, {}},
        {Qt::Key_Right, Qt::NoModifier, kAssignments, {}},
        {Qt::Key_End, Qt::NoModifier, kIntegrity, {}},
        {Qt::Key_Right, Qt::NoModifier, kPlace, {}},
        {Qt::Key_Left, Qt::NoModifier, kIntegrity, {}},
        {Qt::Key_Home, Qt::NoModifier, kPlace, {}},
        // Two captions start with M: the letter moves to the next.
        {Qt::Key_M, Qt::NoModifier, kAssignments, {}},
        {Qt::Key_M, Qt::NoModifier, kDescribed, {}},
        {Qt::Key_Return, Qt::NoModifier, 0, {kDescribed}},
        {Qt::Key_S, Qt::AltModifier, kPlace, {kDescribed}},
        {Qt::Key_D, Qt::NoModifier, 0, {kDescribed, kIntegrity}},
        {Qt::Key_S, Qt::AltModifier, kPlace, {kDescribed, kIntegrity}},
        {Qt::Key_Escape, Qt::NoModifier, 0, {kDescribed, kIntegrity}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.key);
        Key(press.key, press.modifiers);
        ProcessEvents();
        EXPECT_EQ(ribbon->GetSelectedTab(), tab);
        EXPECT_EQ(ribbon->GetFocusedCommand(), press.focused);
        EXPECT_EQ(demo.view.commands, press.ran);
        // No focused command in the ribbon is not enough: the keyboard must really be back with
        // the view.
        if (press.focused == 0) {
            EXPECT_TRUE(demo.view.HasFocus());
        }
        if (press.focused == kPlace) {
            const QImage marked = place->grab().toImage();
            KeepImage(marked, "ribbon-button-focused");
            EXPECT_NE(marked, unmarked) << "the button with the keyboard shows a focus mark";
        }
    }
}

TEST_F(MainFrameTest, ABarInAnyWindowFollowsItsTargetWithoutBeingAsked) {
    // A panel-like window of its own with a tool bar whose target it is, as
    // panes and dialogs carry them: nobody calls UpdateCommands.
    static constexpr ToolBarResource kBar = {7000, 16, 16, kBarCommands, std::size(kBarCommands)};
    Resources::RegisterToolBars(&kBar, 1);
    DemoView pane;
    ASSERT_TRUE(pane.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 300, 200}));
    // Declared after the pane, so the bar is gone before its parent is.
    ToolBar bar;
    ASSERT_TRUE(bar.CreateControl(&pane, 1, WS_CHILD | WS_VISIBLE, Rect{0, 0, 300, 30}, CBrixString()));
    ASSERT_TRUE(bar.LoadToolBar(7000));
    EXPECT_TRUE(WaitUntil([&] { return !bar.IsButtonEnabled(kRefresh); }));
    EXPECT_TRUE(bar.FindStaleCommands().empty());
    pane.refresh_enabled = true;
    // No events are processed between the change of the flag and this call, otherwise an idle
    // update could already have brought the bar into line and nothing would be stale.
    const std::vector<StaleCommand> stale = bar.FindStaleCommands();
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].id, kRefresh);
    EXPECT_FALSE(stale[0].shown_enabled);
    EXPECT_TRUE(stale[0].target_enabled);
    // The idle update comes on its own.
    EXPECT_TRUE(WaitUntil([&] { return bar.IsButtonEnabled(kRefresh); }));
    // A click updates the bars as soon as it has been handled.
    pane.refresh_enabled = false;
    // Read before the click, so that the count can show an update has run since.
    const int64_t updates = CommandBar::GetUpdateCount();
    // The point lies below the tool bar, which covers the top 30 pixels, so the pane itself takes
    // the click.
    Click(&pane, Point{150, 150});
    ProcessEvents();
    EXPECT_GT(CommandBar::GetUpdateCount(), updates);
    EXPECT_FALSE(bar.IsButtonEnabled(kRefresh));
}

TEST_F(MainFrameTest, AStatusBarOfTheCallersIsLaidOutAsTheFramesOwn) {
    MainFrame frame;
    ASSERT_TRUE(frame.CreateFrame(CBrixString("Adopted"), Rect{0, 0, 500, 400}));
    Window view;
    ASSERT_TRUE(view.CreateEx(&frame, 260, WS_CHILD | WS_VISIBLE, Rect{}));
    frame.SetView(&view);
    EXPECT_EQ(frame.GetStatusBar(), nullptr);
    // Without a status bar there is nothing to show, and the call says so.
    EXPECT_FALSE(frame.ShowStatusBar(true));
    {
        // The inner block ends the bar's life before the frame's, the order tested after it.
        StatusBar bar;
        ASSERT_TRUE(bar.CreateControl(&frame, 59393, WS_CHILD | WS_VISIBLE, Rect{}, CBrixString()));
        ASSERT_TRUE(bar.SetIndicators(kPanes, 4));
        frame.SetStatusBar(&bar);
        EXPECT_EQ(frame.GetStatusBar(), &bar);
        EXPECT_TRUE(frame.IsStatusBarVisible());
        Rect placed = bar.GetWindowRect();
        frame.ScreenToClient(placed);
        EXPECT_EQ(placed.bottom, frame.GetClientRect().bottom);
        // The view ends exactly where the bar begins, with neither a gap nor an overlap.
        EXPECT_EQ(frame.GetViewRect().bottom, placed.top);
        EXPECT_TRUE(frame.ShowStatusBar(false));
        EXPECT_EQ(frame.GetViewRect().bottom, frame.GetClientRect().bottom);
    }
    // The bar went first; the frame forgets it.
    EXPECT_EQ(frame.GetStatusBar(), nullptr);
    // Lays out once more with the bar gone, which a frame still holding its pointer would not get
    // through reliably.
    frame.RecalcLayout();
    EXPECT_FALSE(frame.IsMinimized());
}

TEST_F(MainFrameTest, MenusTrackThroughTheServicesWithCommandStates) {
    DemoFrame demo;
    Menu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    Menu items = menu.GetSubMenu(0);
    EXPECT_EQ(items.GetMenuItemCount(), 3);
    EXPECT_EQ(items.GetMenuItemID(0), kNewItem);
    EXPECT_EQ(items.GetMenuItemID(1), -1);
    EXPECT_EQ(ToQString(items.GetMenuString(2)), "&Refresh");

    // A queued choice serves one Track call, even when that call refuses it. Were the first one
    // kept, the third call below would find it and not give 0.
    Scripted().QueueMenuChoice(kRefresh);
    EXPECT_EQ(items.Track(&demo.view, Point{10, 10}), 0);  // disabled by the view
    demo.view.refresh_enabled = true;
    Scripted().QueueMenuChoice(kRefresh);
    EXPECT_EQ(items.Track(&demo.view, Point{10, 10}), kRefresh);
    EXPECT_EQ(items.Track(&demo.view, Point{10, 10}), 0);  // dismissed
    // Refused and dismissed menus count as tracked as well.
    EXPECT_EQ(Scripted().menus_tracked, 3);
    // No menu was registered under 1.
    EXPECT_FALSE(menu.LoadMenu(1));
}

// Fails on purpose; run by the test below in a process of its own.
TEST_F(MainFrameTest, DISABLED_ForcedFailure) {
    // The frame is still open when the failure is added, so there is a window to take a picture
    // of.
    DemoFrame demo;
    ADD_FAILURE() << "forced";
}

TEST_F(MainFrameTest, AFailingTestLeavesItsWindowPicture) {
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_GUI_ARTIFACT_DIR"), folder.path());
    // A failed gtest run exits with 1. A crash or a timeout would give -1, so this also tells a
    // proper failure from a broken run.
    EXPECT_EQ(Run(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=MainFrameTest.DISABLED_ForcedFailure")},
                  environment),
              1);
    const QStringList pictures = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    // Fatal, because first() below may not be called on an empty list.
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_TRUE(pictures.first().startsWith(QStringLiteral("MainFrameTest.DISABLED_ForcedFailure")));
    EXPECT_EQ(Run(QStringLiteral("pngcheck"), {QStringLiteral("-q"), folder.filePath(pictures.first())}), 0);
}

}  // namespace
}  // namespace ui
