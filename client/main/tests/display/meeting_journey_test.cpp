// Journeys where two actors meet, with KorvaneClient on an X display of its
// own driven through the X server, against the real KorvaneServer with the
// seeded catalogue: two users (two client processes) on one item, a server
// that stops under an open Edit Item, and an administrator (through the
// administrator's protocol library) changing a logged-in user's rights or
// group; and what a user without the rights to change an item can type.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "client/main/tests/display/client_display.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_records.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kEditTitle[] = "Edit Item";
constexpr char kSummary[] = "Labels print twice";
constexpr char kConflict[] =
    "The item data has been modified by someone else since you began editing it, and your changes "
    "cannot be saved.";

class ClientsMeetOnDisplay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        ASSERT_TRUE(server_.Start()) << server_.Failure();
    }

    // An item of P1, made in user B's session; its id.
    int64_t MakeItem() { return MakeItem(server_.b, server_.p1); }
    // An item of the product, made in the user's session; its id.
    int64_t MakeItem(const SeededUser& user, int64_t product) {
        std::unique_ptr<CClientInterface> maker = server_.LogOn(user);
        EXPECT_NE(maker, nullptr);
        if (maker == nullptr) return -1;
        CClientDataItem item;
        item.ProductID = product;
        EXPECT_EQ(maker->AddProductRelease(product, CBrixString("1.0"), CBrixString(), &item.ProductReleaseID), 0);
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(kSummary);
        item.Description = CBrixString("Every label comes out twice.");
        EXPECT_EQ(maker->AddItem(item), 0);
        return item.ID;
    }

    // The item as the server holds it, read in user C's session (logging
    // on as a user of a running client would end that client's session).
    std::unique_ptr<CClientDataItem> Stored(int64_t id) {
        auto item = std::make_unique<CClientDataItem>();
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.c);
        EXPECT_NE(reader, nullptr);
        if (reader != nullptr) {
            EXPECT_EQ(reader->GetItem(id, *item), 0);
        }
        return item;
    }
    static std::string Text(const CBrixString& text) { return CBrixString(text).GetAnsi(); }

    // A client for the seeded server, logged in as the user through its
    // log-in dialog; it becomes the program the calls act on.
    bool LaunchLoggedIn(const SeededUser& user) {
        return Launch(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)) &&
               LogIn(user);
    }
    bool LogIn(const SeededUser& user) {
        if (!BringToFront(kLogIn) ||
            !TypeInto(kLogIn, "the user name", ControlId(kLogInUserName), user.name) ||
            !TypeInto(kLogIn, "the password", ControlId(kLogInPassword), user.password) ||
            !ClickButton(kLogIn, "Log In") || !WaitForWindowGone(kLogIn)) {
            return false;
        }
        return !WaitForNode(kFrame, "the task Create and View Items", Shown("Create and View Items")).qt.empty();
    }

    // Edit Item on the item, opened from the items list.
    bool OpenEditItem() {
        if (!BringToFront(kFrame) ||
            !ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")) ||
            !WaitForTaskChosen(kFrame, "Create and View Items") || !ClickButton(kFrame, "Apply Filter") ||
            !WaitForInputTaken()) {
            return false;
        }
        // The row selected in an earlier round is gone with the refilled
        // list; a click on its row may still meet a list being refilled:
        // the row is clicked until Edit Item takes the selection.
        const auto edit_enabled = [](const ScreenState& state) {
            const ScreenWindow* frame = state.Window(kFrame);
            return !state.waiting && frame != nullptr &&
                   frame->root.Find([](const ScreenNode& node) { return Caption("Edit Item")(node) && node.enabled; }) != nullptr;
        };
        for (int attempt = 0; attempt < 5 && !edit_enabled(Screen()); ++attempt) {
            const ScreenNode row = WaitForNode(kFrame, "the item's row", [](const ScreenNode& node) {
                return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
            });
            if (row.qt.empty()) return false;
            Click(row);
            for (int look = 0; look < 25 && !edit_enabled(Screen()); ++look) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        }
        return ClickButton(kFrame, "Edit Item") && !WaitForWindow(kEditTitle, 10000).title.empty();
    }

    // Types at the end of the open Edit Item's description.
    bool TypeInDescription(const std::string& text) {
        if (!ClickOn(kEditTitle, "the description", ControlId(kItemDescription))) return false;
        const ScreenNode caret = WaitForNode(kEditTitle, "the description with the caret", [](const ScreenNode& node) {
            return ControlId(kItemDescription)(node) &&
                   node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
        });
        if (caret.qt.empty() || !Key("ctrl+End") || !Type(text)) return false;
        // Typed keys wait in the program's queue: what a lost connection
        // keeps is what the editor holds by then.
        return !WaitForNode(kEditTitle, "the typed text in the description", [&](const ScreenNode& node) {
                    return ControlId(kItemDescription)(node) && node.Find([&](const ScreenNode& each) {
                               return each.text.find(text) != std::string::npos;
                           }) != nullptr;
                }).qt.empty();
    }

    // Another priority in the open Edit Item.
    bool ChooseOtherPriority() {
        const ScreenNode list = WaitForNode(kEditTitle, "the priority list", ControlId(kItemPriorityList));
        for (const std::string& entry : list.items) {
            if (entry != list.text && entry.find_first_not_of(' ') != std::string::npos) {
                return ChooseInList(kEditTitle, ControlId(kItemPriorityList), entry);
            }
        }
        ADD_FAILURE() << "[priority] no other priority is offered";
        return false;
    }

    // The message box (a modal window) that shows the text, which may run
    // over several lines; answered with the button.
    // Returns once the box has gone: a click meant for the window below
    // would be refused while it is still up.
    bool Answer(const std::string& text, const std::string& button) {
        ScreenNode pressed;
        const auto showing = [&](const ScreenState& state) {
            for (const ScreenWindow& window : state.windows) {
                std::string says;
                for (const ScreenNode* line : window.root.FindAll([](const ScreenNode& node) { return node.qt == "shown"; })) {
                    says += line->text;
                }
                const ScreenNode* answer = window.root.Find(Caption(button));
                if (window.modal && says.find(text) != std::string::npos && answer != nullptr) {
                    pressed = *answer;
                    return true;
                }
            }
            return false;
        };
        if (!WaitUntil("the message \"" + text + "\"", showing)) return false;
        Click(pressed);
        return WaitUntil("the message \"" + text + "\" gone",
                         [&](const ScreenState& state) { return !showing(state); });
    }

    // The frame's status bar names nobody (a message box may bear the
    // frame's title too).
    bool WaitForLoggedOutStatus() {
        return WaitUntil("the status bar without a user", [](const ScreenState& state) {
            for (const ScreenWindow& window : state.windows) {
                if (window.title == kFrame && window.root.Find([](const ScreenNode& node) {
                        return node.text == "<Not Logged In>";
                    }) != nullptr) {
                    return true;
                }
            }
            return false;
        });
    }

    SeededServer server_;
};

TEST_F(ClientsMeetOnDisplay, TwoUsersOnOneItemKeepBothChangesAndTheLaterTextMeetsTheConflict) {
    const int64_t id = MakeItem();
    ASSERT_NE(id, -1);
    const int64_t made_priority = Stored(id)->ItemPriorityID;
    Step("A logs in");
    ASSERT_TRUE(LaunchLoggedIn(server_.a));
    Step("B logs in");
    ASSERT_TRUE(LaunchLoggedIn(server_.b));
    constexpr size_t kA = 0;
    constexpr size_t kB = 1;

    Step("both open the item");
    Use(kA);
    ASSERT_TRUE(OpenEditItem());
    Use(kB);
    ASSERT_TRUE(OpenEditItem());

    Step("A changes the priority");
    Use(kA);
    ASSERT_TRUE(BringToFront(kEditTitle));
    ASSERT_TRUE(ChooseOtherPriority());
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle));

    Step("B changes the summary");
    Use(kB);
    ASSERT_TRUE(BringToFront(kEditTitle));
    ASSERT_TRUE(TypeInto(kEditTitle, "the summary", ControlId(kItemSummary), std::string(kSummary) + " on B"));
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle)) << "B's save was refused";
    {
        const std::unique_ptr<CClientDataItem> both = Stored(id);
        EXPECT_NE(both->ItemPriorityID, made_priority) << "A's priority is lost";
        EXPECT_EQ(Text(both->Summary), std::string(kSummary) + " on B");
    }

    Step("both open the item again");
    Use(kA);
    ASSERT_TRUE(OpenEditItem());
    Use(kB);
    ASSERT_TRUE(OpenEditItem());

    Step("A writes in the description");
    Use(kA);
    ASSERT_TRUE(BringToFront(kEditTitle));
    ASSERT_TRUE(TypeInDescription(" A saw it too."));
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle));

    Step("B writes in the description");
    Use(kB);
    ASSERT_TRUE(BringToFront(kEditTitle));
    ASSERT_TRUE(TypeInDescription(" B has a fix."));
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(Answer(kConflict, "OK"));
    // B's dialog stays open with what B wrote (Cancel asks before it would
    // throw B's change away), and nothing of B's was stored.
    ASSERT_FALSE(WaitForWindow(kEditTitle).title.empty());
    {
        const std::unique_ptr<CClientDataItem> stored = Stored(id);
        EXPECT_NE(Text(stored->Description).find("A saw it too."), std::string::npos);
        EXPECT_EQ(Text(stored->Description).find("B has a fix."), std::string::npos);
    }
    ASSERT_TRUE(ClickButton(kEditTitle, "Cancel"));
    ASSERT_TRUE(Answer("close", "Yes"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle));

    Step("exit");
    for (size_t program : {kA, kB}) {
        Use(program);
        ASSERT_TRUE(BringToFront(kFrame));
        ClickCloseBox(kFrame);
        EXPECT_EQ(WaitForExit(), 0);
        EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
    }
}

TEST_F(ClientsMeetOnDisplay, TheServerStopsUnderEditItemAndTheTypedTextIsOfferedAgain) {
    const int64_t id = MakeItem();
    ASSERT_NE(id, -1);
    ASSERT_TRUE(LaunchLoggedIn(server_.a));

    Step("type in Edit Item");
    ASSERT_TRUE(OpenEditItem());
    ASSERT_TRUE(TypeInDescription(" Written before the server stopped."));

    Step("the server stops");
    const bool restarted = server_.Session().RestartOnSamePortsAfter([&] {
        // The dialog closes, the user is told, the status bar names nobody.
        EXPECT_TRUE(Answer("The network connection with the Korvane Server closed unexpectedly", "OK"));
        EXPECT_TRUE(WaitForWindowGone(kEditTitle));
        EXPECT_TRUE(WaitForLoggedOutStatus());
        return !HasFailure();
    });
    ASSERT_TRUE(restarted) << server_.Session().Failure();

    Step("log in again");
    ASSERT_TRUE(BringToFront(kFrame));
    ASSERT_TRUE(Key("ctrl+l"));
    ASSERT_TRUE(LogIn(server_.a));

    Step("the text is offered again");
    ASSERT_TRUE(OpenEditItem());
    ASSERT_TRUE(Answer("Do you want to restore it?", "Yes"));
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle));
    EXPECT_NE(Text(Stored(id)->Description).find("Written before the server stopped."), std::string::npos);

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

TEST_F(ClientsMeetOnDisplay, AnAdministratorChangesTheUsersRightsAndTheUserIsToldWhy) {
    // A user of a group of its own, so that the policy change ends no other
    // test's session.
    ServerSessionFixture& session = server_.Session();
    const int64_t group = session.AddGroup("Support", {{server_.p1, kRightsFullControl}});
    ASSERT_NE(group, -1);
    const SeededUser user{"supporter", SeededServer::kPassword,
                          session.AddUser("supporter", SeededServer::kPassword, group)};
    ASSERT_NE(user.id, -1);
    ASSERT_TRUE(LaunchLoggedIn(user));

    Step("the administrator changes the group's policy");
    CAdminDataGroup record;
    record.GroupID = group;
    CKorvaneUserRightsManager rights;
    ASSERT_TRUE(session.Admin().GetGroupPolicy(record, rights));
    ASSERT_TRUE(rights.SetProductRights(server_.p1, kRightsReadOnly));
    ASSERT_TRUE(session.Admin().SetGroupPolicy(record, rights));

    Step("the user is told");
    ASSERT_TRUE(Answer("Your access rights were changed. Log in again.", "OK"));
    EXPECT_TRUE(WaitForLoggedOutStatus());

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

TEST_F(ClientsMeetOnDisplay, AReadOnlyUsersEditItemTakesNoTypingAndCancelAsksNothing) {
    // B reads P2 only.
    const int64_t id = MakeItem(server_.a, server_.p2);
    ASSERT_NE(id, -1);
    ASSERT_TRUE(LaunchLoggedIn(server_.b));
    ASSERT_TRUE(OpenEditItem());

    Step("type into Estimated Hours");
    const ScreenNode hours = WaitForNode(kEditTitle, "Estimated Hours", ControlId(kItemEstimatedHours));
    ASSERT_FALSE(hours.qt.empty());
    EXPECT_FALSE(hours.enabled);
    Click(hours);
    ASSERT_TRUE(Type("12"));
    ASSERT_TRUE(WaitForInputTaken());
    const ScreenNode after = WaitForNode(kEditTitle, "Estimated Hours", ControlId(kItemEstimatedHours));
    EXPECT_EQ(after.Find([](const ScreenNode& node) { return node.text.find("12") != std::string::npos; }),
              nullptr)
        << "the hours took the typing";
    SavePicture("read-only");

    Step("Cancel closes without a question");
    ASSERT_TRUE(ClickButton(kEditTitle, "Cancel"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle, 10000)) << "Cancel asked to discard what could not be saved";

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

TEST_F(ClientsMeetOnDisplay, AUserMovedToAGroupWithFewerRightsIsRefusedAndTheCommandsFollow) {
    ServerSessionFixture& session = server_.Session();
    const int64_t full = session.AddGroup("Movers", {{server_.p1, kRightsFullControl}});
    ASSERT_NE(full, -1);
    const SeededUser user{"mover", SeededServer::kPassword,
                          session.AddUser("mover", SeededServer::kPassword, full)};
    ASSERT_NE(user.id, -1);
    const int64_t id = MakeItem(server_.a, server_.p1);
    ASSERT_NE(id, -1);
    ASSERT_TRUE(LaunchLoggedIn(user));
    ASSERT_TRUE(OpenEditItem());

    Step("the administrator moves the user to a Read Only group");
    const int64_t lowered = session.AddGroup("Readers", {{server_.p1, kRightsReadOnly}});
    ASSERT_NE(lowered, -1);
    ASSERT_TRUE(session.Admin().SetUserGroup(user.id, lowered));

    Step("OK is refused");
    ASSERT_TRUE(TypeInto(kEditTitle, "the summary", ControlId(kItemSummary), std::string(kSummary) + " moved"));
    ASSERT_TRUE(ClickButton(kEditTitle, "OK"));
    ASSERT_TRUE(Answer("You do not have sufficient rights to update the item", "OK"));
    ASSERT_FALSE(WaitForWindow(kEditTitle).title.empty()) << "the dialog keeps what was typed";
    ASSERT_TRUE(ClickButton(kEditTitle, "Cancel"));
    ASSERT_TRUE(Answer("close", "Yes"));
    ASSERT_TRUE(WaitForWindowGone(kEditTitle));
    EXPECT_EQ(Text(Stored(id)->Summary), kSummary);

    Step("the commands follow the rights read again");
    EXPECT_FALSE(WaitForNode(kFrame, "Delete Item grey", [](const ScreenNode& node) {
                     return Command(kCommandDeleteItem)(node) && !node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();
    SavePicture("rights-followed");

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
