// The keys of KorvaneClient's lists and trees on a real display: the arrows
// move the highlighted row with the caret, so that the menu the keyboard
// opens and the command chosen in it act on the row the user sees, read
// back from the server; a tree opens its menu from the keyboard; the
// desktop's keys pressed in a file chooser Qt draws stay in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/main/tests/display/client_display.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kItemsList[] = "CManageItemsDisplay";
// Each entry of kSummaries begins with this text. StoredSummaries wants it at the very start of a
// stored summary, while ItemRows accepts it anywhere in a row's text.
constexpr char kMarker[] = "Row keys";
constexpr char kGroup[] = "Design Talk";
// Kept in alphabetical order: the delete test compares what is left of this list with the sorted
// result of StoredSummaries without sorting it again. No entry is contained in another, so
// SummaryOf can take the first one it finds in a row.
const char* const kSummaries[] = {"Row keys alpha", "Row keys bravo", "Row keys charlie"};

// Gives each test its own server, seeded before the client runs. SetUp does not start the client;
// a test calls LogIn first, then drives the window and reads the result either from the screen
// (ItemRows, MenuOffers, AnyMenu) or from the server (StoredSummaries).
class ClientListKeys : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked for here before the seeding goes on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // The seeding is done as user b, while LogIn enters the client as user a. This session is
        // local and ends with SetUp.
        std::unique_ptr<CClientInterface> other = server_.LogOn(server_.b);
        ASSERT_NE(other, nullptr);
        CClientDataConversationGroup group;
        group.Name = CBrixString(kGroup);
        group.ParentGroupID = -1;
        group.ProductID = server_.p1;
        ASSERT_TRUE(other->AddConversationGroup(group));
        // Add Item opens only for a product with a release.
        int64_t release = -1;
        ASSERT_EQ(other->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release),
                  0);
        for (const char* summary : kSummaries) {
            CClientDataItem item;
            item.ProductID = server_.p1;
            item.ItemTypeID = server_.Catalogue().item_type_ids[0];
            item.ItemPriorityID = server_.Catalogue().priority_id;
            item.Summary = CBrixString(summary);
            // AddItem and AddProductRelease report success as 0, whereas AddConversationGroup
            // above is tested as true; the two kinds of check must not be swapped.
            ASSERT_EQ(other->AddItem(item), 0);
        }
    }

    // The summaries of the marked items the server stores, sorted.
    std::vector<std::string> StoredSummaries() {
        std::vector<std::unique_ptr<CClientDataItem>> items;
        std::vector<std::string> summaries;
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value. A
        // failed read still marks the test as failed, even when this runs inside a WaitUntil
        // condition.
        EXPECT_TRUE(server_.ReadItems(server_.b, &items));
        for (const auto& item : items) {
            const std::string summary = CBrixString(item->Summary).GetAnsi();
            if (summary.find(kMarker) == 0)
                summaries.push_back(summary);
        }
        std::sort(summaries.begin(), summaries.end());
        return summaries;
    }

    // The rows of the items list, top to bottom, and which of them the
    // program highlights.
    struct Rows {
        std::vector<ScreenNode> shown;
        // Indexes into shown, counted from 0: {2} means that the third row alone is highlighted.
        std::vector<size_t> highlighted;
    };
    // Reads the screen afresh on every call. Without the frame or the list both vectors stay
    // empty, so a caller must have waited for the rows before it indexes shown.
    Rows ItemRows() {
        Rows rows;
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        const ScreenNode* list =
            frame != nullptr ? frame->root.Find(WindowClass(kItemsList)) : nullptr;
        if (list == nullptr)
            return rows;
        for (const ScreenNode* row : list->FindAll([](const ScreenNode& node) {
                 return node.qt == "shown" && node.text.find(kMarker) != std::string::npos;
             })) {
            // The index is taken before the row is appended, so the current size of shown is this
            // row's own position. A row that reports no checked state counts as not highlighted.
            if (row->checked.value_or(false))
                rows.highlighted.push_back(rows.shown.size());
            // Copied, since the row pointers lead into the local screen state, which ends with
            // this function.
            rows.shown.push_back(*row);
        }
        return rows;
    }

    // The summary a row shows.
    static std::string SummaryOf(const ScreenNode& row) {
        // The row's text may hold more than the summary, so it is searched rather than compared. A
        // row with none of the seeded summaries gives an empty string.
        for (const char* summary : kSummaries) {
            if (row.text.find(summary) != std::string::npos)
                return summary;
        }
        return std::string();
    }

    // Looks through every window, not just the frame. The entry must match in full, with the &
    // that marks its access key: "Delete Item" would not find "&Delete Item".
    static bool MenuOffers(const ScreenState& state, const std::string& entry) {
        for (const ScreenWindow& window : state.windows) {
            if (window.root.Find([&](const ScreenNode& node) {
                    return node.qt == "menu-entry" && node.text == entry;
                }) != nullptr) {
                return true;
            }
        }
        return false;
    }

    // One entry in any window is enough, so the negated form holds only once no menu is left open
    // anywhere.
    static bool AnyMenu(const ScreenState& state) {
        return std::any_of(state.windows.begin(), state.windows.end(),
                           [](const ScreenWindow& window) {
                               return window.root.Find([](const ScreenNode& node) {
                                   return node.qt == "menu-entry";
                               }) != nullptr;
                           });
    }

    // The ASSERTs here leave only LogIn itself; a test has to check HasFatalFailure after the
    // call. The wait for the task makes sure the frame is ready to be clicked.
    void LogIn() {
        ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY,
                           client_display::ServerArguments(server_)));
        ASSERT_TRUE(FillAndPress(
            kLogIn, client_display::LogInFields(server_.a),
            "Log In"));
        ASSERT_FALSE(
            WaitForNode(kFrame, "the task Create and View Items", Shown("Create and View Items"))
                .qt.empty());
    }

    SeededServer server_;
};

TEST_F(ClientListKeys, TheMenuOfTheRowTheArrowsReachedDeletesThatRowAlone) {
    LogIn();
    ASSERT_FALSE(HasFatalFailure());

    Step("the items");
    ASSERT_TRUE(ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Create and View Items"));
    ASSERT_TRUE(ClickButton(kFrame, "Apply Filter"));
    // Exactly three rows are awaited, which makes the indexes 0 and 2 used below valid.
    ASSERT_TRUE(WaitUntil("the three rows",
                          [&](const ScreenState&) { return ItemRows().shown.size() == 3; }));

    Step("a click on the first row, then the arrows");
    Click(ItemRows().shown[0]);
    ASSERT_TRUE(WaitUntil("the first row highlighted", [&](const ScreenState&) {
        return ItemRows().highlighted == std::vector<size_t>{0};
    }));
    // Two presses from index 0 lead to index 2. The whole vector is compared with {2}, so a
    // highlight that stayed behind or grew along the way, such as {0} or {0, 1, 2}, does not pass.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(WaitUntil("the third row highlighted alone", [&](const ScreenState&) {
        return ItemRows().highlighted == std::vector<size_t>{2};
    }));
    // Read from the row itself, so the test does not depend on the order in which the list shows
    // the items.
    const std::string chosen = SummaryOf(ItemRows().shown[2]);
    ASSERT_FALSE(chosen.empty());
    SavePicture("third-row-highlighted");

    Step("Shift+F10, Delete Item, Yes");
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(WaitUntil("the context menu offering Delete Item", [](const ScreenState& state) {
        return MenuOffers(state, "&Delete Item");
    }));
    // The access key marked in "&Delete Item".
    ASSERT_TRUE(Key("d"));
    ASSERT_TRUE(
        WaitUntil("the question naming one item with the keyboard", [](const ScreenState& state) {
            return !state.waiting &&
                   std::any_of(
                       state.windows.begin(), state.windows.end(), [](const ScreenWindow& window) {
                           return window.modal && window.root.Find([](const ScreenNode& node) {
                               return node.text.find("delete item ") != std::string::npos &&
                                      node.text.find("for product 'P1'") != std::string::npos;
                           }) != nullptr &&
                                  window.active && window.placed;
                       });
        }));
    // Pressed only after the wait above has seen the question modal, active and placed, so that
    // the key goes to it and not to the frame.
    ASSERT_TRUE(Key("y"));
    std::vector<std::string> left(std::begin(kSummaries), std::end(kSummaries));
    // The find cannot miss: SummaryOf returns an entry of kSummaries or an empty string, and the
    // empty one was ruled out above. If chosen is "Row keys charlie", left keeps alpha and bravo,
    // and the server must then hold exactly these two.
    left.erase(std::find(left.begin(), left.end(), chosen));
    ASSERT_TRUE(WaitUntil("only " + chosen + " gone on the server",
                          [&](const ScreenState&) { return StoredSummaries() == left; }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

// The desktop's keys pressed in a file chooser Qt draws over a dialog with
// tabs are the chooser's: they leave the dialog's tabs alone, and the Menu
// key opens the chooser's field's own menu. A tree and the task panel open
// the menu a right click opens from the keyboard.
TEST_F(ClientListKeys, AChooserKeepsTheDesktopKeysAndATreeOpensItsMenuByKey) {
    LogIn();
    ASSERT_FALSE(HasFatalFailure());

    Step("the file chooser over Add Item's attachments");
    ASSERT_TRUE(ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Create and View Items"));
    ASSERT_TRUE(ClickButton(kFrame, "Add Item"));
    ASSERT_FALSE(WaitForFramed("Add Item").title.empty());
    // The tab Add Item shows: its strip is self-drawn, its tabs shown parts.
    const auto shown_tab = [&]() {
        const ScreenState state = Screen();
        const ScreenWindow* dialog = state.Window("Add Item");
        // Only a checked part with one of these three names counts. If the dialog or such a tab is
        // absent, the lambda returns an empty string, which fails the comparisons with
        // "Attachments".
        const NodeMatch shown = [](const ScreenNode& node) {
            return node.qt == "shown" && node.checked.value_or(false) &&
                   (node.text == "Description" || node.text == "Steps To Reproduce" ||
                    node.text == "Attachments");
        };
        const ScreenNode* tab = dialog == nullptr ? nullptr : dialog->root.Find(shown);
        return tab != nullptr ? tab->text : std::string();
    };
    ASSERT_TRUE(ClickOn("Add Item", "the tab Attachments", Shown("Attachments")));
    ASSERT_TRUE(WaitUntil("the attachments shown",
                          [&](const ScreenState&) { return shown_tab() == "Attachments"; }));
    ASSERT_TRUE(ClickButton("Add Item", "Add Attachment"));
    // Recognised by Qt's own class name, so it answers for a chooser drawn by Qt. It serves both
    // as a condition to wait for and as a direct check after each key.
    const auto chooser_up = [](const ScreenState& state) {
        return std::any_of(state.windows.begin(), state.windows.end(),
                           [](const ScreenWindow& window) {
                               return window.root.Find([](const ScreenNode& node) {
                                   return node.qt == "QFileDialog";
                               }) != nullptr;
                           });
    };
    ASSERT_TRUE(WaitUntil("the file chooser", chooser_up));
    SavePicture("chooser");

    Step("the desktop keys in the chooser");
    // Next and Prior are the X names of Page Down and Page Up.
    for (const char* key : {"ctrl+Next", "ctrl+Prior", "ctrl+Tab"}) {
        ASSERT_TRUE(Key(key));
        // The keys should change nothing in the dialog, so there is no new screen state to wait
        // for; the input must be taken before the tabs are read, or the check could pass too
        // early.
        ASSERT_TRUE(WaitForInputTaken());
        ASSERT_TRUE(chooser_up(Screen())) << key << " closed the chooser";
        EXPECT_EQ(shown_tab(), "Attachments")
            << key << " turned Add Item's tabs behind the chooser";
    }
    // The chooser's file-name field has the keyboard; the Menu key opens
    // its own edit menu.
    ASSERT_TRUE(Key("Menu"));
    // Compares only the beginning of the entry, so text after "Select All" does not matter;
    // MenuOffers would demand the whole text.
    ASSERT_TRUE(WaitUntil("the file-name field's edit menu", [](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.root.Find([](const ScreenNode& node) {
                    return node.qt == "menu-entry" && node.text.find("Select All") == 0;
                }) != nullptr) {
                return true;
            }
        }
        return false;
    }));
    // The first Escape is for the menu, the second for the chooser. The wait between them keeps
    // the second from reaching a menu that is still open.
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitUntil("the field's menu closed",
                          [](const ScreenState& state) { return !AnyMenu(state); }));
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitUntil("the chooser closed",
                          [&](const ScreenState& state) { return !chooser_up(state); }));
    ASSERT_TRUE(ClickButton("Add Item", "Cancel"));
    ASSERT_TRUE(WaitForWindowGone("Add Item"));

    Step("Shift+F10 in the conversations tree");
    ASSERT_TRUE(ClickOn(kFrame, "the task Collaborate", Shown("Collaborate")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Collaborate"));
    // The group's entry chosen by a click; the keys open its menu under it.
    const ScreenNode group = WaitForNode(
        kFrame, "the group in the tree",
        [](const ScreenNode& node) { return node.text == kGroup && node.qt != "shown"; });
    ASSERT_FALSE(group.qt.empty());
    Click(group);
    ASSERT_TRUE(WaitForInputTaken());
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(WaitUntil("the group's menu under its entry", [&](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            const ScreenNode* entry = window.root.Find([](const ScreenNode& node) {
                return node.qt == "menu-entry" && node.text == "&Edit Group..." && node.enabled;
            });
            if (entry != nullptr) {
                // Ties the menu to the entry's place on the screen. For a group at y 200 with
                // height 20, "&Edit Group..." must start between 218 and 260; a menu opened
                // elsewhere does not pass.
                return entry->rect.y >= group.rect.y + group.rect.h - 2 &&
                       entry->rect.y <= group.rect.y + group.rect.h + 40;
            }
        }
        return false;
    }));
    SavePicture("tree-menu");
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(
        WaitUntil("the menu closed", [](const ScreenState& state) { return !AnyMenu(state); }));

    Step("the Menu key in the task panel");
    bool on_panel = false;
    // The number of F6 presses needed is not assumed: after each one the panel's focus is read
    // again, and the loop stops at the first hit or after six tries. The panel itself must have
    // the focus; a focused child would not count.
    for (int press = 0; press < 6 && !on_panel; ++press) {
        ASSERT_TRUE(Key("F6"));
        ASSERT_TRUE(WaitForInputTaken());
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        const ScreenNode* panel =
            frame != nullptr ? frame->root.Find(WindowClass("CMainTaskPanel")) : nullptr;
        on_panel = panel != nullptr && panel->focus;
    }
    ASSERT_TRUE(on_panel) << "F6 never gave the task panel the keyboard";
    ASSERT_TRUE(Key("Menu"));
    ASSERT_TRUE(WaitUntil("the task panel's menu", [](const ScreenState& state) {
        return MenuOffers(state, "&Expand All");
    }));
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitUntil("the task panel's menu closed",
                          [](const ScreenState& state) { return !AnyMenu(state); }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
