#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin/shell/administrator_options.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "foundation/options/site_secrets.h"
#include "foundation/text/brix_list.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kChecker[] = "checker";
constexpr char kCheckerPassword[] = "Checker-Pass-1";

// The dialogs' control ids the journey types into.
constexpr int32_t kSetupHost = 2060;
constexpr int32_t kSetupPort = 2061;
constexpr int32_t kLogInUser = 2117;
constexpr int32_t kLogInPassword = 2115;
constexpr int32_t kProductName = 2043;
constexpr int32_t kItemTypeName = 2036;
constexpr int32_t kGroupName = 2030;
constexpr int32_t kUserName = 2047;
constexpr int32_t kUserFullName = 2045;
constexpr int32_t kUserPassword = 2046;
constexpr int32_t kUserConfirm = 2044;
constexpr int32_t kStepName = 2057;
constexpr int32_t kTransitionName = 2059;
constexpr int32_t kFullControl = 2153;
constexpr int32_t kRemoteAddress = 2140;
constexpr int32_t kChooseItemType = 2051;
constexpr int32_t kNotifyChooseUser = 2040;
// A request shows the wait dialog after a minute of waiting.
constexpr int kWaitDialogAfterMs = 60000;
constexpr char kNewStep[] = "Peer Review";
constexpr char kNewTransition[] = "Send to Review";

// The names of a listing's records, which the caller owns.
template <class Record, class Name>
std::vector<std::string> TakeNames(CBrixList& list, Name name) {
    std::vector<std::string> names;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        auto* record = static_cast<Record*>(e->value);
        CBrixString text = name(*record);
        names.push_back(text.GetAnsi());
        delete record;
    }
    list.RemoveAll();
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
        if (each == name) return true;
    }
    return false;
}

class AdministratorOnDisplay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        // The server's own administrator stays the journey's; a second one
        // reads back what reached the server.
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker),
                                                     CBrixString(kCheckerPassword), true));
        server_.Admin().Disconnect();
    }

    std::unique_ptr<CAdminInterface> Checker() {
        auto checker = std::make_unique<CAdminInterface>();
        checker->SetServerHost(CBrixString("127.0.0.1"));
        checker->SetServerPort(server_.Server().AdministratorPort());
        EXPECT_EQ(checker->ConnectAndLogin(CBrixString(kChecker), CBrixString(kCheckerPassword)),
                  kAdminLoginSucceeded);
        return checker;
    }

    // Fills a dialog's fields (control id, text), presses its button and
    // waits for it to close.
    // Opens a task panel item's panel and waits for its list. A group may
    // bear its task's name ("Manage Products"): the task is the last shown
    // part with the name, and while its group is closed only the group's
    // header shows, which opens the group.
    void OpenTask(const std::string& item, const std::string& panel_class) {
        ASSERT_FALSE(WaitForNode(kFrame, "the task \"" + item + "\"", Task(item)).qt.empty());
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        ASSERT_NE(frame, nullptr);
        const std::vector<const ScreenNode*> named = frame->root.FindAll(Task(item));
        ASSERT_FALSE(named.empty());
        Click(*named.back());
        if (named.size() == 1) {
            // A header of a closed group, or the task itself.
            bool shown = false;
            ScreenNode task;
            ASSERT_TRUE(WaitUntil(panel_class + " or the task under its opened group", [&](const ScreenState& state) {
                const ScreenWindow* now = state.Window(kFrame);
                if (now == nullptr) return false;
                shown = now->root.Find(WindowClass(panel_class)) != nullptr;
                const std::vector<const ScreenNode*> tasks = now->root.FindAll(Task(item));
                if (tasks.size() > 1) task = *tasks.back();
                return shown || tasks.size() > 1;
            }));
            if (!shown) Click(task);
        }
        ASSERT_FALSE(WaitForNode(kFrame, panel_class, WindowClass(panel_class)).qt.empty());
        // The task panel marks the task once its panel has loaded: until
        // then the panel before it may still show (with its own Add).
        ASSERT_TRUE(WaitForTaskChosen(kFrame, item));
        ExpectCommandsCurrent();
    }

    // The panel's Add button, clicked once: the first click in a panel
    // just shown is the one that counts.
    void AddThroughPanel(const std::string& button, const std::string& dialog_title) {
        ASSERT_TRUE(ClickButton(kFrame, button));
        ASSERT_FALSE(WaitForWindow(dialog_title, 10000).title.empty())
            << "one click on Add did not open \"" << dialog_title << "\"";
    }

    // A task panel item by its whole text ("Manage Workflow" is also the
    // start of "Manage Workflow Steps").
    static NodeMatch Task(const std::string& text) {
        return [text](const ScreenNode& node) { return node.qt == "shown" && node.text == text; };
    }

    // A point of the window's node where it shows nothing of its own.
    static bool EmptyPoint(const ScreenNode& surface, int32_t* x, int32_t* y) {
        for (int32_t dy = 40; dy < surface.rect.h - 40; dy += 30) {
            for (int32_t dx = 60; dx < surface.rect.w - 60; dx += 30) {
                const platform::ScreenRect probe{surface.rect.x + dx - 50, surface.rect.y + dy - 30, 100, 60};
                bool free = true;
                for (const ScreenNode& part : surface.parts) free = free && !part.rect.Intersects(probe);
                if (free) {
                    *x = probe.CentreX();
                    *y = probe.CentreY();
                    return true;
                }
            }
        }
        return false;
    }

    // Started for the test's server, logged in as its administrator through
    // the log-in dialog the program opens with.
    void LaunchAndLogIn(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                           {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())},
                           environment));
        ASSERT_TRUE(FillAndPress(kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}},
                                 "Log In"));
        ASSERT_FALSE(WaitForNode(kFrame, "the task panel", WindowClass("CMainTaskPanel")).qt.empty());
        // The default panel loads after the log-in, shutting out input
        // while it waits for the server.
        ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
    }

    // The frame's placement as an earlier run (on another screen, say) left
    // it in the program's options.
    void StoreFramePlacement(int32_t x, int32_t y, int32_t width, int32_t height) {
        const std::filesystem::path folder = std::filesystem::path(UserFolder()).parent_path();
        setenv("KORVANE_USER_DATA_DIR", UserFolder().c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", (folder / "common").c_str(), 1);
        ReloadSiteSecrets();
        {
            CAdministratorOptions options;
            options.LoadOptions();
            EXPECT_TRUE(options.SetMainWindowPosition(x, y, width, height));
            EXPECT_TRUE(options.SaveOptions());
        }
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
    }

    // The window with its frame lies on the screen.
    bool OnScreen(const ScreenWindow& window) {
        return window.frame.x >= 0 && window.frame.y >= 0 && window.frame.Right() <= Display().ScreenWidth() &&
               window.frame.Bottom() <= Display().ScreenHeight();
    }

    bool RowShown(const std::string& text) {
        return WaitUntil("the row \"" + text + "\"", [&](const ScreenState& state) {
            const ScreenWindow* frame = state.Window(kFrame);
            return frame != nullptr && frame->root.Find(Shown(text)) != nullptr;
        });
    }

    ServerSessionFixture server_;
};

TEST_F(AdministratorOnDisplay, ClosedByItsCloseBoxBeforeLoggingInEndsWithStatusZero) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
    Step("close box");
    ExpectCleanExit(kFrame);
}

// Manage Remote Server's Connect to a computer that does not answer: after
// the minute of waiting the wait dialog shows above the dialog that waits,
// where the user sees it and can give the wait up.
TEST_F(AdministratorOnDisplay, TheWaitDialogOpensAboveTheDialogThatWaits) {
    namespace fs = std::filesystem;
    constexpr char kRemote[] = "Manage Remote Server";
    constexpr char kWait[] = "Wait for Server Response";
    // The other computer (of a network kept for documentation, so that no
    // computer answers its echo) has a service manager, asked through
    // systemctl over ssh, that answers only once the test lets it.
    const fs::path folder = fs::path(UserFolder()).parent_path();
    const fs::path release = folder / "release";
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "systemctl")
        << "#!/bin/sh\n"
           "case \"$*\" in *--host=*) while [ ! -e '" << release.string() << "' ]; do sleep 0.1; done ;; esac\n"
           "exit 1\n";
    fs::permissions(folder / "bin" / "systemctl", fs::perms::owner_all, fs::perm_options::replace);
    const char* path = std::getenv("PATH");
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY, {},
                       {{"PATH", (folder / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}}));

    Step("connect to a computer that does not answer");
    ASSERT_TRUE(ClickButton(kFrame, kRemote));
    ASSERT_FALSE(WaitForFramed(kRemote).title.empty());
    ASSERT_TRUE(TypeInto(kRemote, "the address", ControlId(kRemoteAddress), "203.0.113.9"));
    ASSERT_TRUE(ClickButton(kRemote, "Connect"));

    Step("the wait dialog");
    ASSERT_FALSE(WaitForWindow(kWait, kWaitDialogAfterMs + kStepTimeoutMs).title.empty());
    const ScreenWindow wait = WaitForFramed(kWait);
    ASSERT_FALSE(wait.title.empty());
    EXPECT_TRUE(WaitUntil("the wait dialog above \"Manage Remote Server\"", [&](const ScreenState&) {
        const std::vector<std::string> stack = Display().StackedTitles();
        const auto waiting = std::find(stack.begin(), stack.end(), kRemote);
        const auto dialog = std::find(stack.begin(), stack.end(), kWait);
        return waiting != stack.end() && dialog != stack.end() && dialog > waiting;
    }));
    SavePicture("wait-dialog");
    // Its Cancel gives the wait up (clicked while the reply is awaited).
    const ScreenNode* cancel = wait.root.Find(Caption("Cancel"));
    ASSERT_NE(cancel, nullptr);
    Click(*cancel);
    EXPECT_TRUE(WaitForWindowGone(kWait));
    EXPECT_TRUE(WaitUntil("the wait given up", [](const ScreenState& state) { return !state.waiting; }));
    std::ofstream(release).put('\n');

    Step("exit");
    ASSERT_TRUE(ClickButton(kRemote, "Close"));
    ASSERT_TRUE(WaitForWindowGone(kRemote));
    ExpectCleanExit(kFrame);
}

// A server that stops under an open dialog: the dialog closes (as Cancel)
// before the user is told, so that the message stands over the frame alone.
TEST_F(AdministratorOnDisplay, AServerStopClosesTheDialogsBeforeTheMessage) {
    constexpr char kSetup[] = "Setup Network";
    constexpr char kLost[] = "The network connection with the Korvane Server closed unexpectedly.";
    LaunchAndLogIn();

    Step("a dialog open");
    ASSERT_TRUE(ClickOn(kFrame, "the tab Network", Caption("Network")));
    ASSERT_TRUE(ClickButton(kFrame, kSetup));
    ASSERT_FALSE(WaitForFramed(kSetup).title.empty());

    Step("the server stops");
    ASSERT_TRUE(server_.Server().Stop());
    // The message box bears the frame's title: it is told by its text.
    bool dialog_beneath = false;
    ScreenNode ok;
    ASSERT_TRUE(WaitUntil("the message", [&](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            const ScreenNode* button = window.root.Find(Caption("OK"));
            if (window.modal && button != nullptr && window.root.Find([&](const ScreenNode& node) {
                    return node.text.find(kLost) != std::string::npos;
                }) != nullptr) {
                dialog_beneath = state.Window(kSetup) != nullptr;
                ok = *button;
                return true;
            }
        }
        return false;
    }));
    SavePicture("connection-lost");
    EXPECT_FALSE(dialog_beneath) << "the message opened over Setup Network";
    Click(ok);
    EXPECT_TRUE(WaitForWindowGone(kSetup));
    EXPECT_FALSE(WaitForNode(kFrame, "nobody logged in", [](const ScreenNode& node) {
                     return node.text == "<Not Logged In>";
                 }).qt.empty());
    ExpectCommandsCurrent();

    Step("exit");
    ExpectCleanExit(kFrame);
}

// A message box bears the program's name whole in its title bar, beside a
// close box alone: no minimise or maximise box, and its size is its own.
TEST_F(AdministratorOnDisplay, AMessageBoxShowsItsWholeTitleAndACloseBoxAlone) {
    LaunchAndLogIn();

    Step("the message");
    ASSERT_TRUE(server_.Server().Stop());
    ScreenWindow box;
    ASSERT_TRUE(WaitUntil("the framed message box", [&](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.modal && window.placed && window.root.Find(Caption("OK")) != nullptr) {
                box = window;
                return true;
            }
        }
        return false;
    }));
    ASSERT_EQ(box.title, kFrame);
    // The last window shown with the title is the box.
    ExpectCloseBoxOnly(kFrame);
    ExpectWholeTitle(box);
    SavePicture("message-box");

    Step("exit");
    Click(*box.root.Find(Caption("OK")));
    EXPECT_FALSE(WaitForNode(kFrame, "nobody logged in", [](const ScreenNode& node) {
                     return node.text == "<Not Logged In>";
                 }).qt.empty());
    ExpectCleanExit(kFrame);
}

// A picker opened from a dialog gives the keyboard back as it closes: to
// the control that opened it, or to the dialog's first control where the
// dialog window itself had it (a click on the dialog's tool bar leaves it
// there). Esc then reaches the dialog below at once.
TEST_F(AdministratorOnDisplay, ThePickerGivesTheKeyboardBackToTheDialogBelow) {
    constexpr char kAddSchema[] = "Add Workflow Schema";
    constexpr char kNotifications[] = "Manage Notifications for Opened";
    constexpr char kAssignments[] = "Manage User Assignments";
    // A user for Select User to offer (and the database to record).
    {
        int64_t id = -1;
        ASSERT_EQ(Checker()->AddUser(CBrixString("ann"), CBrixString("Ann Smith"), CBrixString("Ann-Pass-1"), &id), 0);
    }
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // Select User: ann chosen.
    const auto choose_ann = [&] {
        ASSERT_FALSE(WaitForFramed("Select User").title.empty());
        ASSERT_TRUE(ClickOn("Select User", "ann", Shown("ann")));
        ASSERT_TRUE(ClickButton("Select User", "OK"));
        ASSERT_TRUE(WaitForWindowGone("Select User"));
    };
    // The keyboard on one of the dialog's controls, not on its window.
    const auto on_a_control = [](const ScreenWindow& dialog) {
        return !dialog.root.focus &&
               dialog.root.Find([](const ScreenNode& node) { return node.focus && !node.cls.empty(); }) != nullptr;
    };

    struct Nested {
        std::string below;
        std::function<void()> open_below;
        // Opens the picker from the dialog below and closes it again, as
        // many times as the case asks.
        std::function<void()> through_picker;
        std::function<bool(const ScreenWindow&)> keyboard_back;
    };
    const std::vector<Nested> cases = {
        {kAddSchema,
         [&] {
             OpenTask("Manage Workflow Schemas", "CManageWorkflowSchemaPanel");
             AddThroughPanel("Add", kAddSchema);
         },
         [&] {
             for (const bool chosen : {true, false}) {
                 Step(chosen ? "an item type chosen" : "the picker cancelled");
                 ASSERT_TRUE(ClickOn(kAddSchema, "the item type's button", ControlId(kChooseItemType)));
                 ASSERT_FALSE(WaitForFramed("Select Item Type").title.empty());
                 if (chosen) {
                     ASSERT_TRUE(ClickOn("Select Item Type", "an item type", [](const ScreenNode& node) {
                         return node.qt == "shown" && !node.text.empty();
                     }));
                     ASSERT_TRUE(ClickButton("Select Item Type", "OK"));
                 } else {
                     ASSERT_TRUE(Key("Escape"));
                 }
                 ASSERT_TRUE(WaitForWindowGone("Select Item Type"));
                 EXPECT_TRUE(WaitUntil("the keyboard back on the button that opened the picker", [&](const ScreenState& state) {
                     const ScreenWindow* dialog = state.Window(kAddSchema);
                     const ScreenNode* button = dialog != nullptr ? dialog->root.Find(ControlId(kChooseItemType)) : nullptr;
                     return dialog != nullptr && dialog->active && button != nullptr && button->focus;
                 }));
             }
         },
         on_a_control},
        // Add, then Select User, OK, OK: Add Notification closes over
        // Manage Notifications, whose tool bar had the click.
        {kNotifications,
         [&] {
             ASSERT_TRUE(ClickOn(kFrame, "the step Opened", Shown("Opened")));
             ASSERT_TRUE(ClickButton(kFrame, "Manage Notifications"));
             ASSERT_FALSE(WaitForFramed(kNotifications).title.empty());
         },
         [&] {
             ASSERT_TRUE(ClickButton(kNotifications, "Add"));
             ASSERT_FALSE(WaitForFramed("Add Notification").title.empty());
             ASSERT_TRUE(ClickOn("Add Notification", "the user's button", ControlId(kNotifyChooseUser)));
             choose_ann();
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ClickButton("Add Notification", "OK"));
             ASSERT_TRUE(WaitForWindowGone("Add Notification"));
         },
         on_a_control},
        {kAssignments, [&] { ASSERT_TRUE(ClickButton(kFrame, kAssignments)); },
         [&] {
             ASSERT_FALSE(WaitForFramed(kAssignments).title.empty());
             const ScreenNode row = WaitForNode(kAssignments, "the row ann", Shown("ann"));
             ASSERT_FALSE(row.qt.empty());
             Click(row);
             ASSERT_TRUE(ChooseFromContextMenu(row, "Select User to Assign..."));
             choose_ann();
         },
         on_a_control},
    };
    for (const Nested& nested : cases) {
        SCOPED_TRACE(nested.below);
        Step(nested.below + ": open");
        nested.open_below();
        ASSERT_FALSE(HasFatalFailure());
        Step(nested.below + ": through the picker");
        nested.through_picker();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(WaitUntil("the keyboard back on a control of \"" + nested.below + "\"", [&](const ScreenState& state) {
            const ScreenWindow* dialog = state.Window(nested.below);
            return dialog != nullptr && dialog->active && nested.keyboard_back(*dialog);
        }));

        Step(nested.below + ": Esc closes it");
        ASSERT_TRUE(Key("Escape"));
        EXPECT_TRUE(WaitForWindowGone(nested.below));
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// A frame placed for a larger screen (as wide as the ribbon once needed,
// and lower down) opens whole on this one: title bar, close box and status
// bar on the screen.
TEST_F(AdministratorOnDisplay, AFramePlacedForALargerScreenOpensWholeOnThisOne) {
    StoreFramePlacement(300, 250, 1590, 900);
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
    Step("first show");
    ASSERT_FALSE(WaitForFramed(kFrame).title.empty());
    ScreenWindow frame;
    EXPECT_TRUE(WaitUntil("the frame on the screen", [&](const ScreenState& state) {
        const ScreenWindow* shown = state.Window(kFrame);
        if (shown == nullptr || shown->frame.y >= shown->root.rect.y || !OnScreen(*shown)) return false;
        frame = *shown;
        return true;
    }));
    const ScreenNode* status = frame.root.Find([](const ScreenNode& node) { return node.cls == "CStatusBarManager"; });
    if (status != nullptr) {
        EXPECT_LE(status->rect.Bottom(), Display().ScreenHeight());
    }
    SavePicture("placed");

    Step("exit");
    ExpectCleanExit(kFrame);
}

// At the least size the frame allows, 800 x 580, every tab's commands show
// whole: captions on two lines, or pictures alone with the caption in
// their tooltips, each inside the window and none over another.
TEST_F(AdministratorOnDisplay, EightHundredPixelsWideEveryCommandShowsWhole) {
    StoreFramePlacement(100, 100, 800, 580);
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
    Step("first show");
    const ScreenWindow frame = WaitForFramed(kFrame);
    ASSERT_FALSE(frame.title.empty());
    EXPECT_EQ(frame.root.rect.w, 800);
    EXPECT_EQ(frame.root.rect.h, 580);
    for (const std::string tab : {"Server", "Network", "View", "Help"}) {
        Step("the tab " + tab);
        ASSERT_TRUE(ClickOn(kFrame, "the tab " + tab, Caption(tab)));
        ASSERT_FALSE(WaitForNode(kFrame, "the tab " + tab + " chosen", [&](const ScreenNode& node) {
                         return Caption(tab)(node) && node.checked.value_or(false);
                     }).qt.empty());
        const ScreenState state = Screen();
        const ScreenWindow* shown = state.Window(kFrame);
        ASSERT_NE(shown, nullptr);
        // The commands of the shown page of groups.
        const ScreenNode* page = shown->root.Find([](const ScreenNode& node) { return node.qt == "QStackedWidget"; });
        ASSERT_NE(page, nullptr);
        const std::vector<const ScreenNode*> commands = page->FindAll([](const ScreenNode& node) {
            return node.qt == "QToolButton" && node.id != 0 && node.rect.w > 0;
        });
        EXPECT_FALSE(commands.empty());
        for (size_t i = 0; i < commands.size(); ++i) {
            const ScreenNode& command = *commands[i];
            EXPECT_TRUE(shown->root.rect.Contains(command.rect)) << "\"" << command.text << "\" outside the window";
            for (size_t j = i + 1; j < commands.size(); ++j) {
                EXPECT_FALSE(command.rect.Intersects(commands[j]->rect))
                    << "\"" << command.text << "\" over \"" << commands[j]->text << "\"";
            }
        }
        SavePicture("commands");
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// A window manager that looks at a click before the window under it may
// pass the click on after keys sent later. With the click held so, the
// click into the host field (which opens with the keyboard and the
// computer's name) still comes before the Ctrl+A typed after it, and the
// address typed then replaces the name.
TEST_F(AdministratorOnDisplay, KeysTypedAfterAClickWaitUntilTheProgramHasTakenIt) {
    constexpr char kSetup[] = "Setup Network";
    constexpr char kAddress[] = "127.0.0.1";
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
    Step("open Setup Network");
    ASSERT_TRUE(ClickOn(kFrame, "the tab Network", Caption("Network")));
    ASSERT_TRUE(ClickButton(kFrame, kSetup));
    ASSERT_FALSE(WaitForFramed(kSetup).title.empty());
    ASSERT_FALSE(WaitForNode(kSetup, "the host field with the keyboard and a name", [](const ScreenNode& node) {
                     return ControlId(kSetupHost)(node) && node.focus && !node.text.empty();
                 }).qt.empty());

    Step("a click the window manager holds");
    ASSERT_TRUE(Display().HoldClicks());
    ASSERT_TRUE(ClickOn(kSetup, "the host field", ControlId(kSetupHost)));
    ASSERT_TRUE(Key("ctrl+a"));
    ASSERT_TRUE(WaitForClicksTaken());
    ASSERT_TRUE(Type(kAddress));
    std::string host;
    ASSERT_TRUE(WaitUntil("the address typed", [&](const ScreenState& state) {
        const ScreenWindow* setup = state.Window(kSetup);
        const ScreenNode* field = setup != nullptr ? setup->root.Find(ControlId(kSetupHost)) : nullptr;
        host = field != nullptr ? field->text : "";
        return host.size() >= std::strlen(kAddress) &&
               host.compare(host.size() - std::strlen(kAddress), std::string::npos, kAddress) == 0;
    }));
    EXPECT_EQ(host, kAddress);

    Step("exit");
    ASSERT_TRUE(ClickButton(kSetup, "Cancel"));
    ASSERT_TRUE(WaitForWindowGone(kSetup));
    ExpectCleanExit(kFrame);
}

TEST_F(AdministratorOnDisplay, FirstDayFromFirstStartToExit) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));

    Step("first start");
    const ScreenWindow first = WaitForWindow(kFrame);
    ASSERT_FALSE(first.title.empty());
    // Most of the 1600 x 1000 screen, with the ribbon's commands above the
    // page that says how to begin.
    EXPECT_GE(first.root.rect.w, 1200);
    EXPECT_GE(first.root.rect.h, 800);
    // The first tab, Server, shows its commands.
    const ScreenNode manage = WaitForNode(kFrame, "Manage Remote Server", Caption("Manage Remote Server"));
    ASSERT_FALSE(manage.qt.empty());
    const ScreenNode page =
        WaitForNode(kFrame, "the not-logged-in page", WindowClass("CMainDisplayNotLoggedInDisplay"));
    EXPECT_GE(page.rect.y, manage.rect.Bottom());
    ExpectCommandsCurrent();

    Step("ribbon tabs");
    ASSERT_TRUE(ClickOn(kFrame, "the tab View", Caption("View")));
    EXPECT_FALSE(WaitForNode(kFrame, "the View tab's commands", Caption("Toggle Status Bar")).qt.empty());
    ASSERT_TRUE(ClickOn(kFrame, "the tab Network", Caption("Network")));
    EXPECT_FALSE(WaitForNode(kFrame, "the Network tab's commands", Caption("Setup Network")).qt.empty());

    Step("setup network");
    ASSERT_TRUE(ClickButton(kFrame, "Setup Network"));
    ExpectFixedFrame("Setup Network");
    ASSERT_TRUE(FillAndPress("Setup Network",
                             {{kSetupHost, "127.0.0.1"}, {kSetupPort, std::to_string(server_.Server().AdministratorPort())}},
                             "OK"));

    Step("log in");
    ASSERT_TRUE(ClickButton(kFrame, "Log In"));
    ASSERT_TRUE(FillAndPress(kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}},
                             "Log In"));
    EXPECT_FALSE(WaitForNode(kFrame, "the task panel", WindowClass("CMainTaskPanel")).qt.empty());
    ExpectCommandsCurrent();

    Step("add a product");
    OpenTask("Manage Products", "CManageProductsPanel");
    AddThroughPanel("Add", "Add Product");
    ASSERT_TRUE(FillAndPress("Add Product", {{kProductName, "Tracker"}}, "OK"));
    EXPECT_TRUE(RowShown("Tracker"));
    ExpectCommandsCurrent();
    {
        CBrixList list;
        ASSERT_TRUE(Checker()->GetProducts(list, true));
        EXPECT_TRUE(Contains(TakeNames<CKorvaneDataProduct>(list, [](auto& p) { return p.Name; }), "Tracker"));
    }

    Step("add an item type");
    OpenTask("Manage Item Types", "CCataloguePanel");
    AddThroughPanel("Add", "Add Item Type");
    ASSERT_TRUE(FillAndPress("Add Item Type", {{kItemTypeName, "Chore"}}, "OK"));
    EXPECT_TRUE(RowShown("Chore"));
    ExpectCommandsCurrent();

    Step("add two users");
    OpenTask("Manage Users", "CManageUsersPanel");
    for (const std::string name : {"ann", "bob"}) {
        AddThroughPanel("Add User", "Add User");
        ASSERT_TRUE(FillAndPress("Add User",
                                 {{kUserName, name}, {kUserFullName, name + " Smith"}, {kUserPassword, "Pass-" + name},
                                  {kUserConfirm, "Pass-" + name}},
                                 "OK"));
        EXPECT_TRUE(RowShown(name));
    }
    ExpectCommandsCurrent();
    {
        CBrixList list;
        ASSERT_TRUE(Checker()->GetUsers(list, true));
        const std::vector<std::string> users =
            TakeNames<CAdminDataUser>(list, [](auto& u) { return u.UserName; });
        EXPECT_TRUE(Contains(users, "ann"));
        EXPECT_TRUE(Contains(users, "bob"));
    }

    Step("add a group with rights");
    OpenTask("Manage Security Groups", "CManageGroupsPanel");
    AddThroughPanel("Add Group", "Add Group");
    ASSERT_TRUE(FillAndPress("Add Group", {{kGroupName, "Developers"}}, "OK"));
    ASSERT_TRUE(RowShown("Developers"));
    ASSERT_TRUE(ClickOn(kFrame, "the row Developers", Shown("Developers")));
    ExpectCommandsCurrent();
    ASSERT_TRUE(ClickButton(kFrame, "Set Policy"));
    const ScreenWindow policy = WaitForWindow("Set Policy for Developers");
    ASSERT_FALSE(policy.title.empty());
    ExpectCommandsCurrent();
    {
        // Nothing selected yet: no level shown as if it were the product's.
        const ScreenNode full = WaitForNode(policy.title, "Full Control", ControlId(kFullControl));
        for (const ScreenNode* level : policy.root.FindAll([](const ScreenNode& n) { return n.qt == "QRadioButton"; })) {
            EXPECT_FALSE(level->checked.value_or(false)) << level->text;
        }
        // The group boxes show their captions.
        EXPECT_NE(policy.root.Find([](const ScreenNode& n) { return n.qt == "QGroupBox" && n.text == "Product Rights"; }),
                  nullptr);
        EXPECT_NE(policy.root.Find([](const ScreenNode& n) { return n.qt == "QGroupBox" && n.text == "User Options"; }),
                  nullptr);
        (void)full;
    }
    ASSERT_TRUE(ClickOn(policy.title, "the row Tracker", Shown("Tracker")));
    ASSERT_TRUE(ClickOn(policy.title, "Full Control", ControlId(kFullControl)));
    ASSERT_TRUE(ClickButton(policy.title, "OK"));
    ASSERT_TRUE(WaitForWindowGone(policy.title));
    {
        std::unique_ptr<CAdminInterface> checker = Checker();
        CBrixList list;
        ASSERT_TRUE(checker->GetGroups(list));
        int64_t group_id = -1;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            auto* group = static_cast<CAdminDataGroup*>(e->value);
            if (group->Name == CBrixString("Developers")) group_id = group->GroupID;
            delete group;
        }
        list.RemoveAll();
        ASSERT_GE(group_id, 0);
        CAdminDataGroup group;
        group.GroupID = group_id;
        group.Name = CBrixString("Developers");
        CKorvaneUserRightsManager rights;
        ASSERT_TRUE(checker->GetGroupPolicy(group, rights));
        CBrixList products;
        ASSERT_TRUE(checker->GetProducts(products, true));
        int64_t tracker = -1;
        for (CBrixListElement* e = products.GetHead(); e != nullptr; e = e->next) {
            auto* product = static_cast<CKorvaneDataProduct*>(e->value);
            if (product->Name == CBrixString("Tracker")) tracker = product->ID;
            delete product;
        }
        products.RemoveAll();
        EXPECT_EQ(rights.GetProductRights(tracker), kRightsFullControl);
    }

    Step("add a workflow step and transition");
    OpenTask("Manage Workflow Steps", "CManageWorkflowStepsPanel");
    AddThroughPanel("Add", "Add Workflow Step");
    ASSERT_TRUE(FillAndPress("Add Workflow Step", {{kStepName, kNewStep}}, "OK"));
    EXPECT_TRUE(RowShown(kNewStep));
    OpenTask("Manage Workflow Transitions", "CManageWorkflowTransitionsPanel");
    AddThroughPanel("Add", "Add Workflow Transition");
    ASSERT_TRUE(FillAndPress("Add Workflow Transition", {{kTransitionName, kNewTransition}}, "OK"));
    EXPECT_TRUE(RowShown(kNewTransition));
    ExpectCommandsCurrent();

    Step("workflow editor");
    // The group bears the task's name too.
    OpenTask("Manage Workflow", "CWorkflowEditControl");
    ScreenNode surface = WaitForNode(kFrame, "the workflow diagram", WindowClass("CWorkflowEditControl"));
    ASSERT_FALSE(surface.qt.empty());
    ASSERT_FALSE(surface.parts.empty()) << "the first workflow opens with its steps";
    // The editor's bar shows above the diagram at once, Save grey while
    // nothing changed.
    const ScreenNode save = WaitForNode(kFrame, "Save", Caption("Save"));
    ASSERT_FALSE(save.qt.empty());
    EXPECT_FALSE(save.enabled);
    EXPECT_LE(save.rect.Bottom(), surface.rect.y);
    ExpectCommandsCurrent();

    Step("add the step to the diagram");
    ASSERT_TRUE(ClickButton(kFrame, "Add Step"));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(EmptyPoint(surface, &x, &y));
    // The new step shows once the command has started it; it follows the
    // pointer, and a click places it.
    ASSERT_FALSE(WaitForNode(kFrame, "the new step, still without a name", [&](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.empty();
                 }).qt.empty());
    Display().MoveTo(x, y);
    ClickAt(x, y);
    ASSERT_FALSE(WaitForWindow("Select Workflow Step").title.empty());
    ASSERT_TRUE(ScrollTo("Select Workflow Step", "the new one", Shown(kNewStep)));
    ASSERT_TRUE(ClickOn("Select Workflow Step", "the step", Shown(kNewStep)));
    ASSERT_TRUE(ClickButton("Select Workflow Step", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Select Workflow Step"));
    surface = WaitForNode(kFrame, "the new step", [](const ScreenNode& node) {
        return node.cls == "CWorkflowEditControl" && node.Find(Shown(kNewStep)) != nullptr;
    });
    ASSERT_FALSE(surface.qt.empty());
    ExpectCommandsCurrent();

    Step("add the transition to the diagram");
    ASSERT_TRUE(ClickButton(kFrame, "Add Transition"));
    const ScreenNode* from = surface.Find(Shown(kNewStep));
    const ScreenNode* to = surface.Find([](const ScreenNode& node) {
        return node.qt == "shown" && !node.text.empty() && node.text != kNewStep && node.rect.w > 0 &&
               node.rect.h > 0;
    });
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // Once the command has started the new transition, a step lights up
    // under the pointer while the transition may connect to it.
    ASSERT_FALSE(WaitForNode(kFrame, "the new transition, still without a name", [&](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.empty();
                 }).qt.empty());
    for (const ScreenNode* end : {from, to}) {
        Display().MoveTo(end->rect.CentreX(), end->rect.CentreY());
        ASSERT_FALSE(WaitForNode(kFrame, "\"" + end->text + "\" lit", [&](const ScreenNode& node) {
                         return node.qt == "shown" && node.text == end->text && node.checked.value_or(false);
                     }).qt.empty());
        Click(*end);
    }
    ASSERT_FALSE(WaitForWindow("Select Workflow Transition").title.empty());
    ASSERT_TRUE(ScrollTo("Select Workflow Transition", "the new one", Shown(kNewTransition)));
    ASSERT_TRUE(ClickOn("Select Workflow Transition", "the transition", Shown(kNewTransition)));
    ASSERT_TRUE(ClickButton("Select Workflow Transition", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Select Workflow Transition"));
    EXPECT_FALSE(WaitForNode(kFrame, "the new transition", Shown(kNewTransition)).qt.empty());
    ExpectCommandsCurrent();

    Step("save the workflow");
    ASSERT_TRUE(ClickButton(kFrame, "Save"));
    {
        // The new step has no way in: the editor asks before it saves, in a
        // message box that bears the program's name as the frame does. Y
        // answers it, as its underlined letter says.
        ASSERT_TRUE(WaitUntil("the question about the orphaned step, with the keyboard", [&](const ScreenState& state) {
            for (const ScreenWindow& window : state.windows) {
                if (window.modal && window.active && window.root.Find(Caption("Yes")) != nullptr) return true;
            }
            return false;
        }));
        ASSERT_TRUE(Key("y"));
    }
    EXPECT_FALSE(WaitForNode(kFrame, "Save grey once saved", [](const ScreenNode& node) {
                     return Caption("Save")(node) && !node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();
    {
        std::unique_ptr<CAdminInterface> checker = Checker();
        CBrixList catalogue;
        ASSERT_TRUE(checker->GetWorkflowSteps(catalogue, false));
        int64_t step_id = -1;
        for (CBrixListElement* e = catalogue.GetHead(); e != nullptr; e = e->next) {
            auto* step = static_cast<CKorvaneDataWorkflowStep*>(e->value);
            if (step->Name == CBrixString(kNewStep)) step_id = step->ID;
            delete step;
        }
        catalogue.RemoveAll();
        ASSERT_GE(step_id, 0);
        CBrixList workflows;
        ASSERT_TRUE(checker->GetWorkflowDefinitions(workflows, false));
        bool stored = false;
        for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
            auto* workflow = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
            CBrixList steps;
            CBrixList transitions;
            if (checker->GetWorkflowDefinition(workflow->ID, steps, transitions)) {
                bool has_step = false;
                for (CBrixListElement* s = steps.GetHead(); s != nullptr; s = s->next) {
                    auto* step = static_cast<CKorvaneDataWorkflowDefinitionStep*>(s->value);
                    has_step = has_step || step->StepID == step_id;
                    delete step;
                }
                bool has_transition = false;
                for (CBrixListElement* t = transitions.GetHead(); t != nullptr; t = t->next) {
                    auto* transition = static_cast<CKorvaneDataWorkflowDefinitionTransition*>(t->value);
                    has_transition = has_transition || transition->SourceStepID == step_id;
                    delete transition;
                }
                stored = stored || (has_step && has_transition);
            }
            steps.RemoveAll();
            transitions.RemoveAll();
            delete workflow;
        }
        workflows.RemoveAll();
        EXPECT_TRUE(stored) << "the saved workflow holds the new step and its transition";
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
