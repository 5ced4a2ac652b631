// KorvaneClient driven by the keyboard alone on a real display: log in,
// open the items, leave the filter header by Tab, find by F5, add by
// Insert, edit (the tabs by Ctrl+PageDown) and comment, move along the
// workflow and plan into a sprint through the list's context menu
// (Shift+F10), publish to PDF from the tool bar reached by F6, and log out,
// reading back what the server stored and the file written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/main/tests/display/client_display.h"
#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "client/resources/filter_header_resource_ids.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using client_display::kItemsTask;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

// The tests look rows up with find, not by equality, so no summary here may contain another:
// "Found by the keyboard" and "Added by the keyboard" share their tail but neither holds the
// other.
constexpr char kFound[] = "Found by the keyboard";
constexpr char kAdded[] = "Added by the keyboard";
// The first test types "Key" in the sprint picker and expects this sprint to be selected, so the
// name has to go on beginning that way.
constexpr char kSprint[] = "Keyboard Sprint";
constexpr char kComment[] = "Commented by the keyboard";
// A day in file time ticks of 100 ns: 24 * 3600 * 10,000,000 = 864,000,000,000.
constexpr int64_t kDay = 864000000000LL;

// Fixture for both tests. SetUp starts a server and seeds it through a session of B, while the
// client under test logs in as A. The key helpers drive the client and wait on what the screen
// shows; the Stored helpers and LoggedIn ask the server directly, so a step is proved by the
// stored data and not by the client's own picture of it.
class ClientKeyboardDay : public DisplayJourney {
protected:
    void SetUp() override {
        // The base comes first. A fatal failure in it returns from the base's SetUp alone, so it
        // has to be asked for here before a server is started.
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // B's session seeds the data without taking part in the client's work as A.
        other_ = server_.LogOn(server_.b);
        ASSERT_NE(other_, nullptr);
        int64_t& release = release_;
        ASSERT_EQ(other_->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
        // The sprint began a day ago and ends in seven, so it is running while the test plans into
        // it.
        CClientDataSprintDefinition sprint;
        sprint.Name = CBrixString(kSprint);
        sprint.ProductID = server_.p1;
        sprint.TargetReleaseID = release;
        sprint.StartTime = GetCurrentFileTime() - kDay;
        sprint.EndTime = GetCurrentFileTime() + 7 * kDay;
        ASSERT_EQ(other_->AddSprint(sprint), 0);
        // AddSprint has filled in the ID by now; the first test compares the stored sprint items
        // with it.
        sprint_ = sprint.ID;
        // This item is given no product release. The second test counts on that: its filter by
        // release 1.0 must leave this row out.
        CClientDataItem item;
        item.ProductID = server_.p1;
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(kFound);
        ASSERT_EQ(other_->AddItem(item), 0);
    }

    // What the server stores of an item.
    struct Stored {
        // Both -1 until an item is found. Callers test id for that, as step alone can't tell a
        // missing item from a moved one.
        int64_t id = -1;
        int64_t step = -1;
    };
    // The stored item with the summary; id -1 when none.
    Stored FindStored(const std::string& summary) {
        std::vector<std::unique_ptr<CClientDataItem>> items;
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a function returning void. After
        // a failed read the search still runs over what is in items.
        EXPECT_TRUE(server_.ReadItems(server_.b, &items));
        for (const auto& item : items) {
            // The whole summary has to be equal, unlike the row matches on the screen, and the
            // first such item is taken.
            if (CBrixString(item->Summary).GetAnsi() == summary) return Stored{item->ID, item->StepID};
        }
        return Stored{};
    }

    // The texts of the item's comments the server stores.
    std::vector<std::string> StoredComments(int64_t item) {
        COwnedRecordMap<CClientDataComment> comments;
        std::vector<std::string> texts;
        // A session of its own: reading the items logged B on again.
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        // GetItemComments reports success as 0, where GetSprintItems further down gives true.
        // After a failed logon or read the list is returned empty and without a failure, so a wait
        // for a certain comment simply asks again.
        if (reader == nullptr || reader->GetItemComments(item, -1, comments.map(), 0) != 0) {
            return texts;
        }
        comments.ForEach(
            [&](CClientDataComment& each) { texts.push_back(CBrixString(each.Text).GetAnsi()); });
        return texts;
    }
    // Whether the server holds a session of the user, as its administrator
    // sees it.
    bool LoggedIn(const SeededUser& user) {
        CBrixList list;
        bool in = false;
        // The failure is recorded here because the false returned reads like "not logged in" to a
        // caller.
        if (!server_.Session().Admin().GetUsers(list, false)) {
            ADD_FAILURE() << "the users could not be read";
            return false;
        }
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            // The loop doesn't stop at the user it looks for: each record in the list has to be
            // reached to be deleted, so the answer is gathered with "or".
            auto* each = static_cast<CAdminDataUser*>(e->value);
            in = in || (CBrixString(each->UserName).GetAnsi() == user.name && each->LoggedIn);
            delete each;
        }
        // The records were deleted one by one above; this takes out the elements that still point
        // at them before the list goes.
        list.RemoveAll();
        return in;
    }

    // Waits until a matching node holds the keyboard. The focus is looked for from the matched
    // node down, so a control whose inner widget has it counts too. WaitForNode hands back a node
    // with an empty qt when nothing came, which is the test used throughout.
    bool KeyboardOn(const std::string& title, const std::string& what, const NodeMatch& match) {
        return !WaitForNode(title, what + " with the keyboard", [&](const ScreenNode& node) {
                    return match(node) && node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
                }).qt.empty();
    }
    // Whether a node that matches has the keyboard now.
    bool HasKeyboard(const std::string& title, const NodeMatch& match) {
        // One look at the screen with no waiting, so the caller must let the client take its input
        // first. Find gives a single node: where a match fits several, that one alone is judged,
        // and a match that also asks for node.focus picks out the focused one.
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(title);
        const ScreenNode* node = window != nullptr ? window->root.Find(match) : nullptr;
        return node != nullptr && node->Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
    }
    // Presses the key until a node that matches has the keyboard, at most
    // times times; false (with a failure) when it never did.
    bool PressUntil(const std::string& key, const std::string& title, const std::string& what,
                    const NodeMatch& match, int times) {
        // Each round presses first and looks afterwards, so at least one key is sent. If the
        // target has the keyboard already, the first press moves off it and the keys must come
        // round again within the limit.
        for (int press = 0; press < times; ++press) {
            // HasKeyboard doesn't wait, so the press has to be taken in before the look; otherwise
            // it would see the focus from before the key and the next press would run past the
            // target.
            if (!Key(key) || !WaitForInputTaken()) return false;
            if (HasKeyboard(title, match)) return true;
        }
        ADD_FAILURE() << key << " " << times << " times did not give " << what << " the keyboard";
        return false;
    }

    // The open menu's entry, chosen by the arrow keys and Enter.
    bool ChooseFromMenuByKeys(const std::string& entry) {
        // Copies, because the nodes belong to the ScreenState of one poll and the key presses
        // below need them after it.
        std::vector<ScreenNode> entries;
        if (!WaitUntil("the menu offering \"" + entry + "\"", [&](const ScreenState& state) {
                // The condition runs once per poll. Without clearing, entries seen earlier would
                // be counted again and the number of Downs would be too high.
                entries.clear();
                for (const ScreenWindow& window : state.windows) {
                    // Greyed entries are left out so that the count agrees with a Down that passes
                    // over them. All windows are searched, as the menu isn't looked up by a title.
                    for (const ScreenNode* each : window.root.FindAll(
                             [](const ScreenNode& node) { return node.qt == "menu-entry" && node.enabled; })) {
                        entries.push_back(*each);
                    }
                }
                // The caption is compared whole, with its mnemonic mark: "&Add Comment..." matches
                // where "Add Comment..." would not.
                return std::any_of(entries.begin(), entries.end(), [&](const ScreenNode& each) {
                    return each.text == entry;
                });
            })) {
            return false;
        }
        // Counts on a freshly opened menu, where the first Down lands on the first enabled entry.
        // For the third enabled entry that makes three Downs, then Return.
        for (const ScreenNode& each : entries) {
            if (!Key("Down")) return false;
            if (each.text == entry) break;
        }
        return Key("Return");
    }

    // Esc closes the dialog; a question whether to throw away what it
    // holds, where one comes, is answered Yes by its key.
    void CloseByEscape(const std::string& title) {
        // The ASSERTs return from this helper alone, so a caller has to check HasFatalFailure
        // afterwards. The same goes for the other void helpers here.
        ASSERT_TRUE(Key("Escape"));
        bool asked = false;
        ASSERT_TRUE(WaitUntil("\"" + title + "\" closed or a question over it", [&](const ScreenState& state) {
            // Asked before the question is looked for: with the dialog gone there is nothing left
            // to answer, and asked stays false.
            if (state.Window(title) == nullptr) return true;
            asked = std::any_of(state.windows.begin(), state.windows.end(), [&](const ScreenWindow& window) {
                // The dialog itself may be modal as well, so its title is ruled out; what remains
                // is a modal window with a Yes button.
                return window.modal && window.title != title && window.root.Find(Caption("Yes")) != nullptr;
            });
            return asked;
        }));
        if (asked) {
            ASSERT_TRUE(Key("y"));
            // Answering closes the question; the dialog under it has to go as well.
            ASSERT_TRUE(WaitForWindowGone(title));
        }
    }

    // The task panel's task opened by its keys: the caret to the top, then
    // down to the task, Enter.
    void OpenTaskByKeys(const std::string& task) {
        // F6 brings the keyboard to the panel, and the tasks are then read from the screen, so the
        // place of the task isn't fixed in the test.
        const NodeMatch panel = WindowClass("CMainTaskPanel");
        ASSERT_TRUE(PressUntil("F6", kFrame, "the task panel", panel, 6));
        const ScreenNode shown = WaitForNode(kFrame, "the task panel's tasks", panel);
        ASSERT_FALSE(shown.qt.empty());
        // The task's place among the panel's parts is the number of Downs needed from the top.
        // When none has the text, index ends equal to the size and the ASSERT_LT fails.
        size_t index = 0;
        while (index < shown.parts.size() && shown.parts[index].text != task) ++index;
        ASSERT_LT(index, shown.parts.size()) << "no task " << task;
        // As many Ups as there are parts reach the top from any of them. For the task at index 2
        // of 5: five Ups, two Downs, Return.
        for (size_t press = 0; press < shown.parts.size(); ++press) ASSERT_TRUE(Key("Up"));
        for (size_t press = 0; press < index; ++press) ASSERT_TRUE(Key("Down"));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, task));
    }

    // Logs in as A by the keys and opens the items by the task panel's.
    void LogInAndOpenTheItems() {
        Step("log in");
        // WaitForFramed returns a window with an empty title when none came.
        ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
        // No key has been pressed yet: the dialog itself must open with the keyboard in the user
        // name, or the name would be typed elsewhere.
        ASSERT_TRUE(KeyboardOn(kLogIn, "the user name", ControlId(kLogInUserName)));
        ASSERT_TRUE(Type(server_.a.name));
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(Type(SeededServer::kPassword));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(kLogIn));
        // The log in dialog being gone doesn't mean that the frame is filled, so the task has to
        // be shown before the panel's keys are used.
        ASSERT_FALSE(WaitForNode(kFrame, "the task " + std::string(kItemsTask), Shown(kItemsTask)).qt.empty());
        Step("the items by the task panel's keys");
        OpenTaskByKeys(kItemsTask);
    }

    // Whether the control shows the text as its whole line.
    static NodeMatch Showing(int32_t control, const std::string& text) {
        // The control and text are captured by value, as the returned match is used after this
        // function's arguments are gone.
        return [control, text](const ScreenNode& node) {
            // ControlId makes a match, which is applied to the node at once. The text must then be
            // equal to that of a "shown" node found from the control, not merely part of it.
            return ControlId(control)(node) &&
                   node.Find([&](const ScreenNode& each) { return each.qt == "shown" && each.text == text; }) !=
                       nullptr;
        };
    }

    // Tab to the picker, open it by the key, pick the row typed and take it
    // by Enter; the picker then shows the row's name.
    void PickByKeys(int32_t control, const std::string& key, const std::string& dialog, const std::string& row) {
        // Names the dialog in every failure below, since one test runs this helper for three
        // pickers.
        SCOPED_TRACE(dialog);
        // Tab goes forward from where the keyboard is, so a test calls this for the pickers in
        // their order in the header.
        ASSERT_TRUE(PressUntil("Tab", kFrame, dialog + "'s picker", ControlId(control), 12));
        SavePicture("picker-focused-" + std::to_string(control));
        ASSERT_TRUE(Key(key));
        ASSERT_FALSE(WaitForFramed(dialog).title.empty()) << key << " opened no " << dialog;
        ASSERT_TRUE(Type(row));
        ASSERT_FALSE(WaitForNode(dialog, row + " selected", [&](const ScreenNode& node) {
                         // rfind(row, 0) == 0 means "begins with": "P1" also accepts a row whose
                         // text goes on after the name. checked is optional, and a node without it
                         // counts as not selected.
                         return node.qt == "shown" && node.text.rfind(row, 0) == 0 && node.checked.value_or(false);
                     }).qt.empty());
        // Pressed once the row is seen selected; an earlier Return could take whatever row was
        // selected before the typing took effect.
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(dialog));
        ASSERT_FALSE(WaitForNode(kFrame, "the picker showing " + row, Showing(control, row)).qt.empty());
        // The next PickByKeys starts its Tabs here, so the keyboard must have come back from the
        // dialog.
        ASSERT_TRUE(KeyboardOn(kFrame, "the picker again", ControlId(control)));
    }

    // Edit Item on the selected row, its Comments tab, the keyboard in the
    // comments.
    void OpenTheCommentsByKeys() {
        // Return opens the selected row, so the caller has to leave the wanted item selected and
        // the keyboard in or on its way back to the list.
        ASSERT_TRUE(KeyboardOn(kFrame, "the item list", WindowClass("CManageItemsDisplay")));
        ASSERT_TRUE(Key("Return"));
        ASSERT_FALSE(WaitForFramed("Edit Item").title.empty()) << "Enter did not open Edit Item";
        bool reached = false;
        // Turns one tab at a time and stops at the first look that shows Comments as the checked
        // one. Ten presses bound the search, and the order of the tabs doesn't matter.
        for (int press = 0; press < 10 && !reached; ++press) {
            // Next is the X name of the Page Down key.
            ASSERT_TRUE(Key("ctrl+Next"));
            ASSERT_TRUE(WaitForInputTaken());
            const ScreenState state = Screen();
            const ScreenWindow* edit = state.Window("Edit Item");
            // A missing Edit Item window counts as not reached, so the loop goes on to its limit
            // instead of using a null pointer.
            reached = edit != nullptr && edit->root.Find([&](const ScreenNode& node) {
                          return node.qt == "shown" && node.text == "Comments" && node.checked.value_or(false);
                      }) != nullptr;
        }
        ASSERT_TRUE(reached) << "Ctrl+PageDown never showed the comments";
        // Ctrl+PageDown leaves the keyboard outside the editor, and the keys for the comments must
        // go to the editor itself.
        ASSERT_TRUE(PressUntil("Tab", "Edit Item", "the comments", WindowClass("CEditItemCommentEditor"), 6));
    }

    // The item's stored fields: its assigned user.
    int64_t StoredAssignee(const std::string& summary) {
        std::vector<std::unique_ptr<CClientDataItem>> items;
        EXPECT_TRUE(server_.ReadItems(server_.b, &items));
        for (const auto& item : items) {
            if (CBrixString(item->Summary).GetAnsi() == summary) return item->AssignedUserID;
        }
        // No item has the summary: -2 is this helper's own mark for that.
        return -2;
    }

    // Declared before other_ on purpose of order: members are destroyed in reverse, so B's session
    // goes before the server it talks to.
    SeededServer server_;
    std::unique_ptr<CClientInterface> other_;
    // Filled in by SetUp, like release_; both are IDs given by the server.
    int64_t sprint_ = -1;
    int64_t release_ = -1;
};

// One long journey in which each step starts where the last one left the keyboard, the selection
// and the stored item. A step moved or left out changes where the following keys go.
TEST_F(ClientKeyboardDay, ADisplayJourneyRunsTheWholeDayWithKeysOnly) {
    // A PDF published is opened through xdg-open, which writes down the file.
    ASSERT_TRUE(LaunchWithUrlLog(
        KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)));

    LogInAndOpenTheItems();
    // A fatal failure in the helper returned from the helper alone; without this check the test
    // would go on typing into the wrong window.
    ASSERT_FALSE(HasFatalFailure());

    Step("Tab leaves the filter header");
    // The Item Type box is known by what it offers, "Defect" among its entries, and not by a
    // control ID.
    const NodeMatch header_field = [](const ScreenNode& node) {
        return node.qt == "QComboBox" && std::find(node.items.begin(), node.items.end(), "Defect") != node.items.end();
    };
    ASSERT_TRUE(PressUntil("F6", kFrame, "the header's Item Type", header_field, 6));
    // A button of the items' tool bar (the ribbon's are others).
    const NodeMatch tool_button = [](const ScreenNode& node) {
        static const std::vector<std::string> kCaptions = {"Apply Filter", "Clear Filter", "Add Item", "Edit Item",
                                                           "Publish to PDF"};
        return node.qt == "QToolButton" &&
               std::find(kCaptions.begin(), kCaptions.end(), node.text) != kCaptions.end();
    };
    // Round the header's fields and out of the panel, to the task panel.
    ASSERT_TRUE(PressUntil("Tab", kFrame, "the task panel", WindowClass("CMainTaskPanel"), 40));
    // The tool bar is the panel's last stop: Shift+Tab comes back to it.
    ASSERT_TRUE(PressUntil("shift+Tab", kFrame, "a tool bar button", tool_button, 3));

    Step("F5 applies the filter");
    ASSERT_TRUE(Key("F5"));
    ASSERT_FALSE(WaitForNode(kFrame, "the row found", [](const ScreenNode& node) {
                     // Searched for as a part of the text, since a row may show more than the
                     // summary.
                     return node.qt == "shown" && node.text.find(kFound) != std::string::npos;
                 }).qt.empty())
        << "F5 did not apply the filter";

    Step("Insert adds an item");
    ASSERT_TRUE(Key("Insert"));
    ASSERT_FALSE(WaitForFramed("Add Item").title.empty()) << "Insert did not open Add Item";
    ASSERT_TRUE(KeyboardOn("Add Item", "the summary", ControlId(kItemSummary)));
    ASSERT_TRUE(Type(kAdded));
    ASSERT_TRUE(PressUntil("shift+Tab", "Add Item", "the product", ControlId(kItemProductList), 20));
    // P1 is the list's first entry.
    ASSERT_TRUE(Key("Home"));
    // The choice is awaited before the keyboard moves on, so the item is known to be made for P1.
    ASSERT_FALSE(WaitForNode("Add Item", "P1 chosen", [](const ScreenNode& node) {
                     return ControlId(kItemProductList)(node) && node.text == "P1";
                 }).qt.empty());
    // The description, past the tabs; Ctrl+Tab leaves it for OK.
    ASSERT_TRUE(PressUntil("Tab", "Add Item", "the description", ControlId(kItemDescription), 20));
    ASSERT_TRUE(Type("Typed with the keys alone."));
    ASSERT_TRUE(Key("ctrl+Tab"));
    // 1 is the standard dialog ID of OK (IDOK), used the same way for the other dialogs below.
    ASSERT_TRUE(KeyboardOn("Add Item", "OK", ControlId(1)));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Add Item"));
    // The dialog closing shows nothing about the server, so the item is polled for there through
    // B.
    ASSERT_TRUE(WaitUntil("the item stored", [&](const ScreenState&) {
        return FindStored(kAdded).id != -1;
    }));

    Step("Enter edits it, Ctrl+PageDown turns its tabs, Shift+F10 comments");
    // The keyboard came back to the tool bar, where Insert was pressed;
    // F6 goes round the panes to the list.
    const NodeMatch list = WindowClass("CManageItemsDisplay");
    ASSERT_TRUE(PressUntil("Tab", kFrame, "the item list", list, 30));
    // Return edits the selected row, and the list may also hold the item seeded by SetUp. Waiting
    // for the added one to be selected keeps the edit and all later steps on the right item.
    ASSERT_FALSE(WaitForNode(kFrame, "the added item's row selected", [](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.find(kAdded) != std::string::npos &&
                            node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Edit Item").title.empty()) << "Enter did not open Edit Item";
    // Each tab is looked for from the one shown last, with ten presses of its own, so the three
    // are visited within one opening of the dialog.
    for (const char* tab : {"Comments", "Attachments", "History"}) {
        SCOPED_TRACE(tab);
        bool reached = false;
        for (int press = 0; press < 10 && !reached; ++press) {
            ASSERT_TRUE(Key("ctrl+Next"));
            ASSERT_TRUE(WaitForInputTaken());
            const ScreenState state = Screen();
            const ScreenWindow* edit = state.Window("Edit Item");
            reached = edit != nullptr && edit->root.Find([&](const ScreenNode& node) {
                          return node.qt == "shown" && node.text == tab && node.checked.value_or(false);
                      }) != nullptr;
        }
        ASSERT_TRUE(reached) << "Ctrl+PageDown never showed " << tab;
        // Made a string because two char pointers would be compared by address.
        if (std::string(tab) == "Comments") {
            // From the strip into its page, then its menu's key.
            ASSERT_TRUE(PressUntil(
                "Tab", "Edit Item", "the comments",
                [](const ScreenNode& node) {
                    // Asks for the focus on the editor node itself, where PressUntil alone would
                    // also accept it on a node inside.
                    return node.cls == "CEditItemCommentEditor" && node.focus;
                },
                6));
            ASSERT_TRUE(Key("shift+F10"));
            ASSERT_TRUE(ChooseFromMenuByKeys("&Add Comment..."));
            ASSERT_FALSE(WaitForFramed("Add Comment").title.empty())
                << "the menu did not open Add Comment";
            ASSERT_TRUE(Type(kComment));
            // Ctrl+Tab leaves the text for OK.
            ASSERT_TRUE(Key("ctrl+Tab"));
            ASSERT_TRUE(KeyboardOn("Add Comment", "OK", ControlId(1)));
            ASSERT_TRUE(Key("Return"));
            ASSERT_TRUE(WaitForWindowGone("Add Comment"));
            SavePicture("edit-item-comment");
        }
        if (std::string(tab) == "History") SavePicture("edit-item-history");
    }
    // OK keeps the comment.
    ASSERT_TRUE(PressUntil("Tab", "Edit Item", "OK", ControlId(1), 40));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Edit Item"));
    // Lives outside the wait so that the failure message can show what the last poll read.
    std::vector<std::string> comments;
    ASSERT_TRUE(WaitUntil("the comment stored",
                          [&](const ScreenState&) {
                              comments = StoredComments(FindStored(kAdded).id);
                              // Exactly one comment: a second copy stored by mistake fails the
                              // wait as well as none.
                              return comments.size() == 1 &&
                                     comments[0].find(kComment) != std::string::npos;
                          }))
        << comments.size() << " comments, the first: " << (comments.empty() ? "" : comments[0]);

    Step("Shift+F10: along the workflow");
    // Both are read before the transition, as the check afterwards compares with the old step.
    const int64_t added = FindStored(kAdded).id;
    const int64_t first_step = FindStored(kAdded).step;
    ASSERT_TRUE(KeyboardOn(kFrame, "the item list after Edit Item", list));
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(ChooseFromMenuByKeys("Transition..."));
    ASSERT_FALSE(WaitForFramed("Transition Items").title.empty());
    ASSERT_TRUE(KeyboardOn("Transition Items", "the transition", ControlId(kTransitionItemsTransition)));
    // Chooses an entry in the transition box; which one isn't checked, just that the item leaves
    // its first step.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Transition Items"));
    ASSERT_TRUE(WaitUntil("the step moved on the server", [&](const ScreenState&) {
        const Stored item = FindStored(kAdded);
        // The ID is compared too: if the item weren't found, FindStored would give step -1, which
        // differs from first_step and would pass alone.
        return item.id == added && item.step != first_step;
    }));

    Step("the Menu key: into the sprint");
    ASSERT_TRUE(KeyboardOn(kFrame, "the item list after Transition Items", list));
    ASSERT_TRUE(Key("Menu"));
    ASSERT_TRUE(ChooseFromMenuByKeys("Add to Sprint..."));
    const ScreenWindow picker = WaitForFramed("Select Sprint");
    ASSERT_FALSE(picker.title.empty()) << "Add to Sprint opened no sprint picker";
    // The first letters are enough to select "Keyboard Sprint" in the list; the full name is
    // checked on the selected row before Return.
    ASSERT_TRUE(Type("Key"));
    ASSERT_FALSE(WaitForNode("Select Sprint", "the sprint selected", [](const ScreenNode& node) {
                     return Shown(kSprint)(node) && node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Select Sprint"));
    ASSERT_TRUE(WaitUntil("the item in the sprint on the server", [&](const ScreenState&) {
        COwnedRecords<CClientDataSprintItemDefinition> records;
        bool planned = false;
        // A new session for each poll, since FindStored logs B on as well.
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        if (reader == nullptr || !reader->GetSprintItems(records.list())) return false;
        records.ForEach([&](CClientDataSprintItemDefinition& record) {
            // Sprint and item must match in the same record. ForEach runs through all records, so
            // a match found earlier is kept by the "or".
            planned = planned || (record.SprintDefID == sprint_ && record.ItemID == added);
        });
        return planned;
    }));

    Step("F6 reaches the tool bar");
    ASSERT_TRUE(PressUntil("F6", kFrame, "a tool bar button", tool_button, 6));
    // Home goes to the first button, which gives the Rights below a known start whichever button
    // F6 reached.
    ASSERT_TRUE(Key("Home"));
    ASSERT_FALSE(WaitForNode(kFrame, "Apply Filter with the keyboard", [](const ScreenNode& node) {
                     return node.qt == "QToolButton" && node.text == "Apply Filter" && node.focus;
                 }).qt.empty());
    SavePicture("tool-bar");

    Step("publish to PDF from the tool bar");
    // The match names just the button; that it has the keyboard is checked by PressUntil after
    // each Right.
    ASSERT_TRUE(PressUntil(
        "Right", kFrame, "Publish to PDF",
        [](const ScreenNode& node) {
            return node.qt == "QToolButton" && node.text == "Publish to PDF";
        },
        10));
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed("Publish Items to PDF").title.empty())
        << "Publish to PDF asked for no file";
    // The chooser opens with the keyboard in its file name.
    const std::string pdf = UserFolder() + "/day.pdf";
    ASSERT_TRUE(Type(pdf));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Publish Items to PDF"));
    // The client opens the PDF once it is published, so the file is read after this wait and not
    // when the chooser closes.
    ASSERT_TRUE(WaitUntil("the PDF opened", [&](const ScreenState&) {
        return OpenedUrls().find("day.pdf") != std::string::npos;
    }));
    std::ifstream written(pdf, std::ios::binary);
    // Five zero bytes to read into: a missing or shorter file leaves zeros in place, and the
    // comparison with the PDF signature fails cleanly.
    std::string start(5, '\0');
    written.read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-");

    Step("log out by the application menu's key");
    // Shows that the server does report A as logged in. Without it the wait for the session to be
    // gone could pass without any log out.
    ASSERT_TRUE(LoggedIn(server_.a));
    ASSERT_TRUE(Key("alt+q"));
    ASSERT_TRUE(ChooseFromMenuByKeys("Log &Out"));
    ASSERT_TRUE(WaitUntil("the session gone on the server",
                          [&](const ScreenState&) { return !LoggedIn(server_.a); }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

// The pickers, the comments and the ribbon by keys alone: filter by product,
// release and assigned user through the header's pickers, assign the item
// found through Assign User to Items' picker, edit and delete its comment,
// and reach the ribbon's Network tab: Change Password by its letter, Log
// Out by the arrows and Enter.
TEST_F(ClientKeyboardDay, PickersCommentsAndTheRibbonAnswerTheKeys) {
    constexpr char kReleased[] = "Released and assigned to C";
    constexpr char kSeeded[] = "Seeded for the keyboard";
    // The one item with both P1 and release 1.0, assigned to C below, so the three pickers
    // together single it out.
    CClientDataItem item;
    item.ProductID = server_.p1;
    item.ProductReleaseID = release_;
    item.ItemTypeID = server_.Catalogue().item_type_ids[0];
    item.ItemPriorityID = server_.Catalogue().priority_id;
    item.Summary = CBrixString(kReleased);
    item.Description = CBrixString("Made for the pickers.");
    ASSERT_EQ(other_->AddItem(item), 0);
    {
        // The block destroys A's seeding session at its end, so the test holds none when the
        // client logs in as A; the last step waits for A to be logged out.
        std::vector<std::unique_ptr<CClientDataItem>> items;
        ASSERT_TRUE(server_.ReadItems(server_.b, &items));
        // An item is assigned once it is made; A's own comment is for A to
        // edit and delete.
        std::unique_ptr<CClientInterface> a = server_.LogOn(server_.a);
        ASSERT_NE(a, nullptr);
        for (const auto& each : items) {
            // AddItem filled in item.ID, so the record is found by ID. The record read back is the
            // one updated, with the assignee changed.
            if (each->ID != item.ID) continue;
            // The list's records leave the texts out.
            each->Description = item.Description;
            each->AssignedUserID = server_.c.id;
            ASSERT_EQ(a->UpdateItem(*each, false), 0);
        }
        CClientDataComment comment;
        comment.ItemID = item.ID;
        comment.Text = CBrixString(kSeeded);
        ASSERT_EQ(a->AddItemComment(comment), 0);
    }
    // Checks the seeding before the client starts, and fixes the starting value: the later change
    // to B is then a real change from C.
    ASSERT_EQ(StoredAssignee(kReleased), server_.c.id);
    ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)));
    LogInAndOpenTheItems();
    ASSERT_FALSE(HasFatalFailure());

    Step("the header's pickers by Space, F4 and Alt+Down");
    const NodeMatch header_field = [](const ScreenNode& node) {
        return node.qt == "QComboBox" && std::find(node.items.begin(), node.items.end(), "Defect") != node.items.end();
    };
    ASSERT_TRUE(PressUntil("F6", kFrame, "the header's Item Type", header_field, 6));
    // Product, release and user are taken in this order because each search goes forward by Tab
    // from the picker before it. Each is also opened by a different key, so the three calls cover
    // Space, F4 and Alt+Down.
    PickByKeys(kControlProduct, "space", "Select Product", "P1");
    ASSERT_FALSE(HasFatalFailure());
    PickByKeys(kControlProductRelease, "F4", "Select Product Release", "1.0");
    ASSERT_FALSE(HasFatalFailure());
    PickByKeys(kControlAssignedTo, "alt+Down", "Select User", server_.c.name);
    ASSERT_FALSE(HasFatalFailure());
    SavePicture("pickers-chosen");

    Step("F5 finds the item of P1, 1.0 and C alone");
    ASSERT_TRUE(Key("F5"));
    // Makes a match for a row holding the summary; the summary is captured by value because the
    // match outlives the call.
    const auto row = [](const std::string& summary) {
        return [summary](const ScreenNode& node) {
            return node.qt == "shown" && node.text.find(summary) != std::string::npos;
        };
    };
    ASSERT_FALSE(WaitForNode(kFrame, "the released row", row(kReleased)).qt.empty());
    {
        // Looked at after the released row has appeared. Before the filter's result is shown, a
        // missing row would prove nothing.
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->root.Find(row(kFound)), nullptr) << "the filter let the item without the release through";
    }

    Step("Assign User to Items: its picker by Space");
    // Tab forward from the header's last picker reaches the list.
    const NodeMatch list = WindowClass("CManageItemsDisplay");
    ASSERT_TRUE(PressUntil("Tab", kFrame, "the item list", list, 20));
    // Space selects the caret's row, the only one.
    ASSERT_TRUE(Key("space"));
    // The menu's Assign User works on the selection, so the row must be seen selected before the
    // menu is opened.
    ASSERT_FALSE(WaitForNode(kFrame, "the released row selected", [&](const ScreenNode& node) {
                     return row(kReleased)(node) && node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(ChooseFromMenuByKeys("Assign User..."));
    ASSERT_FALSE(WaitForFramed("Assign User to Items").title.empty());
    ASSERT_TRUE(KeyboardOn("Assign User to Items", "the user picker", WindowClass("CAssignUserSelectControl")));
    SavePicture("assign-user-picker");
    ASSERT_TRUE(Key("space"));
    ASSERT_FALSE(WaitForFramed("Select User").title.empty()) << "Space opened no Select User";
    ASSERT_TRUE(Type(server_.b.name));
    // As in PickByKeys, Return waits for B's row to be selected so that no other user is taken.
    ASSERT_FALSE(WaitForNode("Select User", "B selected", [&](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.rfind(server_.b.name, 0) == 0 &&
                            node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Select User"));
    // The keyboard must be back here because the next Return is meant for Assign User to Items,
    // where the one before it closed Select User.
    ASSERT_TRUE(KeyboardOn("Assign User to Items", "the user picker again", WindowClass("CAssignUserSelectControl")));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Assign User to Items"));
    ASSERT_TRUE(WaitUntil("B assigned on the server",
                          [&](const ScreenState&) { return StoredAssignee(kReleased) == server_.b.id; }));

    Step("a comment selected by Down, edited from the menu");
    OpenTheCommentsByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key("Down"));
    // The Edit button being enabled is the sign that Down selected a comment; the menu's Edit
    // Comment needs one.
    ASSERT_FALSE(WaitForNode("Edit Item", "the comment's Edit in the tool bar", [](const ScreenNode& node) {
                     return node.qt == "QToolButton" && node.text == "Edit" && node.enabled;
                 }).qt.empty())
        << "Down selected no comment";
    SavePicture("comment-selected");
    ASSERT_TRUE(Key("shift+F10"));
    ASSERT_TRUE(ChooseFromMenuByKeys("&Edit Comment..."));
    ASSERT_FALSE(WaitForFramed("Edit Comment").title.empty());
    // Puts the caret behind the old text, so that typing adds to it: "Seeded for the keyboard"
    // becomes "Seeded for the keyboard and edited".
    ASSERT_TRUE(Key("ctrl+End"));
    ASSERT_TRUE(Type(" and edited"));
    ASSERT_TRUE(Key("ctrl+Tab"));
    ASSERT_TRUE(KeyboardOn("Edit Comment", "OK", ControlId(1)));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Edit Comment"));
    // A disabled button takes no focus, so Tab could not stop on OK until the edit has enabled it.
    ASSERT_FALSE(WaitForNode("Edit Item", "OK enabled by the edit", [](const ScreenNode& node) {
                     return ControlId(1)(node) && node.enabled;
                 }).qt.empty());
    ASSERT_TRUE(PressUntil("Tab", "Edit Item", "OK", ControlId(1), 40));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Edit Item"));
    std::vector<std::string> comments;
    ASSERT_TRUE(WaitUntil("the edit stored", [&](const ScreenState&) {
        comments = StoredComments(item.ID);
        // Still one comment, holding the old and the new text together: the edit changed the
        // comment and didn't add a second.
        return comments.size() == 1 && comments[0].find(std::string(kSeeded) + " and edited") != std::string::npos;
    })) << comments.size() << " comments, the first: " << (comments.empty() ? "" : comments[0]);

    Step("the comment selected by Down, deleted by Delete");
    OpenTheCommentsByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Delete"));
    // Known by the same signs as in CloseByEscape: a modal window other than Edit Item, with a Yes
    // button.
    ASSERT_TRUE(WaitUntil("the question whether to delete", [](const ScreenState& state) {
        return std::any_of(state.windows.begin(), state.windows.end(), [](const ScreenWindow& window) {
            return window.modal && window.title != "Edit Item" && window.root.Find(Caption("Yes")) != nullptr;
        });
    }));
    ASSERT_TRUE(Key("y"));
    // Edit Item is closed by its OK, and the server is asked about the deletion after that.
    ASSERT_TRUE(PressUntil("Tab", "Edit Item", "OK", ControlId(1), 40));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Edit Item"));
    ASSERT_TRUE(WaitUntil("the deletion stored", [&](const ScreenState&) { return StoredComments(item.ID).empty(); }));

    Step("Alt+N and C: Change Password from the ribbon");
    ASSERT_TRUE(Key("alt+n"));
    ASSERT_FALSE(WaitForNode(kFrame, "a Network button with the keyboard", [](const ScreenNode& node) {
                     // Log In is greyed while logged in: Log Out comes first.
                     return node.qt == "QToolButton" && node.focus && node.text == "Log &Out";
                 }).qt.empty());
    SavePicture("ribbon-network");
    // The letter is pressed alone, with no Alt, as the ribbon's buttons have the keyboard by now.
    ASSERT_TRUE(Key("c"));
    ASSERT_FALSE(WaitForFramed("Change Password").title.empty()) << "C ran no Change Password";
    ASSERT_TRUE(KeyboardOn("Change Password", "the new password", ControlId(kChangePasswordNew)));
    // Nothing is changed here: A's password stays as it was, and the session goes on for the log
    // out below.
    CloseByEscape("Change Password");
    ASSERT_FALSE(HasFatalFailure());

    Step("Alt+N, the arrows and Enter: Log Out from the ribbon");
    // Also shows that running and leaving Change Password didn't end A's session.
    ASSERT_TRUE(LoggedIn(server_.a));
    ASSERT_TRUE(Key("alt+n"));
    // Goes right to Change Password first so that Home has somewhere to come back from; Log Out
    // then has the keyboard through the keys and not just because Alt+N put it there.
    ASSERT_TRUE(PressUntil(
        "Right", kFrame, "Change Password",
        [](const ScreenNode& node) { return node.qt == "QToolButton" && node.text == "Change Password"; }, 4));
    ASSERT_TRUE(Key("Home"));
    ASSERT_TRUE(KeyboardOn(kFrame, "Log Out", [](const ScreenNode& node) {
        return node.qt == "QToolButton" && node.text == "Log &Out";
    }));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitUntil("the session gone on the server",
                          [&](const ScreenState&) { return !LoggedIn(server_.a); }));
    ExpectCleanExit(kFrame);
}

}  // namespace
