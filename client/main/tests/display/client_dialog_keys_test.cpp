// KorvaneClient's dialogs at the keyboard on a real display, input through
// the X server: the keys meant for an open drop-down list stay in the list,
// Enter with OK greyed does nothing, and after a dialog the keyboard is
// back in the list it was opened from.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "client/main/tests/display/client_display.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/owned_records.h"
#include "testing/display/dialog_keys_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using client_display::kItemsTask;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kSummary[] = "Scanner stops at page ten";
// The font size box of the rich text editor's tool bar (its resource
// header needs Qt's).
constexpr int32_t kEditorSizeBox = 24144;
// Edit Template's text (its resource header repeats the item dialogs' names).
constexpr int32_t kTemplateEditor = 22032;

// What the server holds of the items and sprints: nothing a dialog left
// open may change it.
struct Stored {
    std::vector<std::tuple<int64_t, std::string, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>> items;
    std::vector<std::string> sprints;
    std::vector<std::string> groups;
    bool operator==(const Stored&) const = default;
};

class ClientDialogKeys : public DialogKeysJourney {
protected:
    void SetUp() override {
        DialogKeysJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        // An item of P1 in user B's session, with two releases of P1 to
        // choose among.
        std::unique_ptr<CClientInterface> maker = server_.LogOn(server_.b);
        ASSERT_NE(maker, nullptr);
        CClientDataItem item;
        item.ProductID = server_.p1;
        ASSERT_EQ(maker->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &item.ProductReleaseID), 0);
        int64_t second = -1;
        ASSERT_EQ(maker->AddProductRelease(server_.p1, CBrixString("2.0"), CBrixString(), &second), 0);
        release2_ = second;
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(kSummary);
        item.Description = CBrixString("It stops with the tenth page in the tray.");
        ASSERT_EQ(maker->AddItem(item), 0);
        release_ = item.ProductReleaseID;
    }

    void LaunchAndLogIn() {
        ASSERT_TRUE(
            LaunchWithUrlLog(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)));
        ASSERT_TRUE(FillAndPress(
            kLogIn, client_display::LogInFields(server_.a), "Log In"));
        ASSERT_FALSE(WaitForNode(kFrame, "the task " + std::string(kItemsTask), Shown(kItemsTask)).qt.empty());
    }

    // The items and sprints as user B reads them.
    Stored ReadStored() {
        Stored stored;
        std::vector<std::unique_ptr<CClientDataItem>> items;
        EXPECT_TRUE(server_.ReadItems(server_.b, &items));
        for (const auto& item : items) {
            stored.items.emplace_back(item->ID, item->Summary.GetAnsi(), item->ProductID, item->ItemTypeID,
                                      item->ItemPriorityID, item->StepID, item->AssignedUserID,
                                      item->TargetProductReleaseID, item->ProductReleaseID);
        }
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        EXPECT_NE(reader, nullptr);
        if (reader == nullptr) return stored;
        std::sort(stored.items.begin(), stored.items.end());
        // No sprint at all reads as a failure.
        CBrixOptimizedMap sprints;
        reader->GetSprints(sprints);
        for (void* value = sprints.GetFirst(); value != nullptr; value = sprints.GetNext()) {
            auto* sprint = static_cast<CClientDataSprintDefinition*>(value);
            stored.sprints.push_back(sprint->Name.GetAnsi());
            delete sprint;
        }
        sprints.RemoveAll();
        std::sort(stored.sprints.begin(), stored.sprints.end());
        // The conversation groups at the root (-1).
        CBrixOptimizedMap groups;
        reader->GetConversationGroups(-1, groups);
        for (void* value = groups.GetFirst(); value != nullptr; value = groups.GetNext()) {
            auto* group = static_cast<CClientDataConversationGroup*>(value);
            stored.groups.push_back(group->Name.GetAnsi());
            delete group;
        }
        groups.RemoveAll();
        std::sort(stored.groups.begin(), stored.groups.end());
        return stored;
    }

    // Opens a task of the task panel and waits until its panel has loaded.
    void OpenTask(const std::string& task) {
        ASSERT_TRUE(BringToFront(kFrame));
        ASSERT_TRUE(ClickOn(kFrame, "the task " + task, Shown(task)));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, task));
        ASSERT_TRUE(WaitForInputTaken());
    }

    // The items list with the item's row.
    ScreenNode ShowItemRow() {
        OpenTask(kItemsTask);
        if (HasFatalFailure()) return {};
        if (!ClickButton(kFrame, "Apply Filter")) return {};
        return WaitForNode(kFrame, "the item's row", [](const ScreenNode& node) {
            return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
        });
    }

    // A dialog of the item's context menu. A right click may meet the list
    // while Apply Filter refills it, and open no menu: it is made again.
    void OpenFromItemRow(const std::string& entry, const std::string& title) {
        ScreenNode row = ShowItemRow();
        ASSERT_FALSE(row.qt.empty());
        ASSERT_TRUE(WaitForInputTaken());
        const auto menu_entry = [&](const ScreenState& state) -> const ScreenNode* {
            for (const ScreenWindow& window : state.windows) {
                if (const ScreenNode* found = window.root.Find([&](const ScreenNode& node) {
                        std::string text = node.text;
                        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
                        return node.qt == "menu-entry" && text == entry && node.enabled;
                    })) {
                    return found;
                }
            }
            return nullptr;
        };
        for (int attempt = 0; attempt < 5; ++attempt) {
            Display().Click(row.rect.CentreX(), row.rect.CentreY(), 3);
            for (int look = 0; look < 50; ++look) {
                const ScreenState state = Screen();
                if (const ScreenNode* found = menu_entry(state)) {
                    Click(*found);
                    ASSERT_FALSE(WaitForFramed(title).title.empty());
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            row = WaitForNode(kFrame, "the item's row", [](const ScreenNode& node) {
                return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
            });
        }
        FAIL() << "the item's context menu did not offer \"" << entry << "\"";
    }

    // A dialog a button of the frame opens, in a task's panel.
    void OpenFromTask(const std::string& task, const std::string& button, const std::string& title) {
        OpenTask(task);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ClickButton(kFrame, button));
        ASSERT_FALSE(WaitForFramed(title).title.empty());
    }

    SeededServer server_;
    // The releases 1.0 and 2.0 of P1.
    int64_t release_ = -1;
    int64_t release2_ = -1;
};

// One dialog that holds a drop-down list: how it opens, and what it needs
// before its OK would act.
struct ListDialog {
    std::string title;
    int32_t list;
    std::function<void()> open;
    std::function<void()> prepare;
};

// Down and Enter in an open list pick the entry and leave the dialog open,
// nothing sent; Esc closes only the list, without a question.
TEST_F(ClientDialogKeys, KeysMeantForAnOpenListStayInTheList) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    Stored before = ReadStored();
    ASSERT_EQ(before.items.size(), 1u);

    const std::vector<ListDialog> dialogs = {
        {"Add Item", kItemPriorityList, [&] { OpenFromTask(kItemsTask, "Add Item", "Add Item"); },
         [&] {
             ASSERT_TRUE(ChooseInList("Add Item", ControlId(kItemProductList), "P1"));
             ASSERT_TRUE(TypeInto("Add Item", "the summary", ControlId(kItemSummary), "Typed, never added"));
             ASSERT_TRUE(ClickOn("Add Item", "the description", ControlId(kItemDescription)));
             ASSERT_FALSE(WaitForNode("Add Item", "the description with the caret", [](const ScreenNode& node) {
                              return ControlId(kItemDescription)(node) &&
                                     node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
                          }).qt.empty());
             ASSERT_TRUE(Type("Nothing of this is sent."));
         }},
        {"Edit Item", kItemPriorityList, [&] { OpenFromItemRow("Edit Item...", "Edit Item"); }, nullptr},
        // The font size box of the description's tool bar.
        {"Edit Item", kEditorSizeBox, [&] { OpenFromItemRow("Edit Item...", "Edit Item"); },
         nullptr},
        {"Transition Items", kTransitionItemsTransition,
         [&] { OpenFromItemRow("Transition...", "Transition Items"); }, nullptr},
        {"Assign User to Items", kAssignUserTransition,
         [&] { OpenFromItemRow("Assign User...", "Assign User to Items"); },
         [&] {
             ASSERT_TRUE(ClickOn("Assign User to Items", "the user selector", WindowClass("CAssignUserSelectControl")));
             ASSERT_FALSE(WaitForFramed("Select User").title.empty());
             ASSERT_TRUE(ClickOn("Select User", "the user B", Shown(server_.b.name)));
             ASSERT_TRUE(ClickButton("Select User", "OK"));
             ASSERT_TRUE(WaitForWindowGone("Select User"));
         }},
        {"Change Item Type", kChangeItemTypeType, [&] { OpenFromItemRow("Change Item Type...", "Change Item Type"); },
         nullptr},
        {"Assign Product", kAssignProductRelease, [&] { OpenFromItemRow("Assign Product...", "Assign Product"); },
         nullptr},
        {"Assign Target Release", kAssignTargetReleaseRelease,
         [&] { OpenFromItemRow("Assign Target Release...", "Assign Target Release"); }, nullptr},
        {"Add Sprint", kAddSprintRelease, [&] { OpenFromTask("Manage Sprints", "Add Sprint", "Add Sprint"); },
         [&] { ASSERT_TRUE(TypeInto("Add Sprint", "the name", ControlId(kAddSprintName), "Never stored")); }},
        {"Add Conversation Group", kGroupProduct,
         [&] { OpenFromTask("Collaborate", "Add Group", "Add Conversation Group"); },
         [&] { ASSERT_TRUE(TypeInto("Add Conversation Group", "the name", ControlId(kGroupName), "Never stored")); }},
        {"Add Dashboard Chart", kAddDashboardChartType,
         [&] { OpenFromTask("Dashboard Summary", "Add Chart", "Add Dashboard Chart"); }, nullptr},
    };
    for (const ListDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        Step(dialog.title + ": open");
        dialog.open();
        ASSERT_FALSE(HasFatalFailure());
        if (dialog.prepare) dialog.prepare();
        ASSERT_FALSE(HasFatalFailure());
        // What a key that reached the dialog sent, and the state to compare
        // with from then on.
        const auto nothing_sent = [&] {
            const Stored now = ReadStored();
            EXPECT_EQ(now, before) << "a key meant for the list reached the server";
            before = now;
        };

        Step(dialog.title + ": another entry by the keys in the open list");
        // An entry other than the one shown, where the list offers one.
        const ScreenNode list = WaitForNode(dialog.title, "the list's entries", [&](const ScreenNode& node) {
            return ControlId(dialog.list)(node) && node.items.size() >= 2;
        });
        ASSERT_FALSE(list.qt.empty());
        const auto open_list = [&] { ASSERT_TRUE(ClickOn(dialog.title, "the drop-down list", ControlId(dialog.list))); };
        const bool last = list.text == list.items.back();
        if (!ExpectPopupKeysLeaveTheDialog(dialog.title, open_list, {last ? "Up" : "Down", "Return"}, true)) {
            nothing_sent();
            if (Screen().Window(dialog.title) != nullptr) CancelDialog(dialog.title);
            continue;
        }
        {
            const ScreenState state = Screen();
            const ScreenWindow* shown = state.Window(dialog.title);
            ASSERT_NE(shown, nullptr);
            const ScreenNode* now = shown->root.Find(ControlId(dialog.list));
            ASSERT_NE(now, nullptr);
            EXPECT_NE(now->text, list.text) << "the keys did not pick another entry";
            // OK would act now: a key that reached it would have sent.
            EXPECT_NE(shown->root.Find([](const ScreenNode& node) { return Caption("OK")(node) && node.enabled; }),
                      nullptr)
                << "OK is grey: Enter could not have pressed it";
            SavePicture("picked");
        }

        Step(dialog.title + ": Esc in the open list");
        if (!ExpectPopupKeysLeaveTheDialog(dialog.title, open_list, {"Escape"}, true)) {
            nothing_sent();
            if (Screen().Window(dialog.title) != nullptr) CancelDialog(dialog.title);
            continue;
        }

        Step(dialog.title + ": cancelled");
        CancelDialog(dialog.title);
        ASSERT_FALSE(HasFatalFailure());
        nothing_sent();
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// One dialog whose drop-down list refills others: how it opens, the list,
// the lists it refills, what is chosen in them first, and how it ends.
struct RefillingList {
    std::string title;
    std::function<void()> open;
    int32_t list;
    std::vector<int32_t> refilled;
    std::function<void()> prepare;
    std::function<void()> finish;
};

// The entry already chosen, picked again by Enter in the open list and by a
// click on it, is no change: what was chosen in the lists it would refill
// stays, and the item reads back as it was.
TEST_F(ClientDialogKeys, TheEntryAlreadyChosenPickedAgainChangesNothing) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const auto shown = [&](const std::string& title, int32_t id) {
        return WaitForNode(title, "the list " + std::to_string(id), ControlId(id)).text;
    };
    // The last entry of each list, so that a refill, which chooses the first,
    // shows.
    const auto choose_last = [&](const std::string& title, const std::vector<int32_t>& lists) {
        for (int32_t id : lists) {
            const ScreenNode list = WaitForNode(title, "the list's entries", [&](const ScreenNode& node) {
                return ControlId(id)(node) && node.items.size() >= 2;
            });
            ASSERT_FALSE(list.qt.empty());
            ASSERT_TRUE(ChooseInList(title, ControlId(id), list.items.back()));
        }
    };
    // Cancel closes the dialog without a question: nothing was changed.
    const auto cancel_unasked = [&](const std::string& title) {
        ASSERT_TRUE(ClickButton(title, "Cancel"));
        const auto asked = [&](const ScreenState& state) {
            return std::any_of(state.windows.begin(), state.windows.end(), [&](const ScreenWindow& window) {
                return window.title != title && window.root.Find(Caption("Yes")) != nullptr;
            });
        };
        ASSERT_TRUE(WaitUntil("\"" + title + "\" closed, or its question", [&](const ScreenState& state) {
            return state.Window(title) == nullptr || asked(state);
        }));
        if (Screen().Window(title) != nullptr) {
            ADD_FAILURE() << "Cancel asked whether to throw changes away";
            CancelDialog(title);
        }
    };
    Stored before = ReadStored();
    const int64_t item = std::get<0>(before.items.front());

    const std::vector<RefillingList> dialogs = {
        {"Add Item", [&] { OpenFromTask(kItemsTask, "Add Item", "Add Item"); }, kItemProductList,
         {kItemReleaseList, kItemTargetReleaseList, kItemTypeList},
         [&] {
             ASSERT_TRUE(ChooseInList("Add Item", ControlId(kItemProductList), "P1"));
             choose_last("Add Item", {kItemReleaseList, kItemTargetReleaseList, kItemTypeList});
         },
         [&] { CancelDialog("Add Item"); }},
        {"Assign Product", [&] { OpenFromItemRow("Assign Product...", "Assign Product"); }, kAssignProductProduct,
         {kAssignProductRelease, kAssignProductItemType},
         [&] { choose_last("Assign Product", {kAssignProductRelease, kAssignProductItemType}); },
         [&] {
             ASSERT_TRUE(ClickButton("Assign Product", "OK"));
             ASSERT_TRUE(WaitForWindowGone("Assign Product"));
             // The release shown is the one stored (the item had 1.0).
             const Stored now = ReadStored();
             ASSERT_EQ(now.items.size(), 1u);
             EXPECT_EQ(std::get<0>(now.items.front()), item);
             EXPECT_EQ(std::get<8>(now.items.front()), release2_);
         }},
        // Edit Item opens on an item whose release, target and type are the
        // last entries: chosen once and stored.
        {"Edit Item",
         [&] {
             OpenFromItemRow("Edit Item...", "Edit Item");
             ASSERT_FALSE(HasFatalFailure());
             choose_last("Edit Item", {kItemReleaseList, kItemTargetReleaseList, kItemTypeList});
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ClickButton("Edit Item", "OK"));
             ASSERT_TRUE(WaitForWindowGone("Edit Item"));
             before = ReadStored();
             OpenFromItemRow("Edit Item...", "Edit Item");
         },
         kItemProductList, {kItemReleaseList, kItemTargetReleaseList, kItemTypeList}, nullptr,
         [&] {
             cancel_unasked("Edit Item");
             EXPECT_EQ(ReadStored(), before) << "the item changed";
         }},
        {"Add Sprint", [&] { OpenFromTask("Manage Sprints", "Add Sprint", "Add Sprint"); }, kAddSprintProduct,
         {kAddSprintRelease},
         [&] {
             ASSERT_TRUE(ChooseInList("Add Sprint", ControlId(kAddSprintProduct), "P1"));
             choose_last("Add Sprint", {kAddSprintRelease});
         },
         [&] { CancelDialog("Add Sprint"); }},
    };
    for (const RefillingList& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        Step(dialog.title + ": open");
        dialog.open();
        ASSERT_FALSE(HasFatalFailure());
        if (dialog.prepare) dialog.prepare();
        ASSERT_FALSE(HasFatalFailure());
        const auto refilled = [&] {
            std::vector<std::string> texts;
            for (int32_t id : dialog.refilled) texts.push_back(shown(dialog.title, id));
            return texts;
        };
        const std::string chosen = shown(dialog.title, dialog.list);
        ASSERT_FALSE(chosen.empty());
        const std::vector<std::string> expected = refilled();

        Step(dialog.title + ": the entry chosen, by Enter");
        const auto open_list = [&] { ASSERT_TRUE(ClickOn(dialog.title, "the drop-down list", ControlId(dialog.list))); };
        ASSERT_TRUE(ExpectPopupKeysLeaveTheDialog(dialog.title, open_list, {"Return"}, true));
        EXPECT_EQ(shown(dialog.title, dialog.list), chosen);
        EXPECT_EQ(refilled(), expected) << "Enter on the entry already chosen refilled the lists";

        Step(dialog.title + ": the entry chosen, by a click");
        ASSERT_TRUE(ChooseInList(dialog.title, ControlId(dialog.list), chosen));
        ASSERT_TRUE(WaitForInputTaken());
        EXPECT_EQ(shown(dialog.title, dialog.list), chosen);
        EXPECT_EQ(refilled(), expected) << "a click on the entry already chosen refilled the lists";
        SavePicture("picked-again");

        Step(dialog.title + ": closed");
        dialog.finish();
        ASSERT_FALSE(HasFatalFailure());
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// With OK grey, Enter in a field of the dialog leaves it open and sends
// nothing: it neither presses OK nor runs OK's handler in its place.
TEST_F(ClientDialogKeys, EnterWithOkGreyLeavesTheDialogOpen) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    Stored before = ReadStored();
    ASSERT_EQ(before.items.size(), 1u);

    const auto clear = [&](const std::string& title, int32_t field) {
        Focus(title, ControlId(field));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Key("ctrl+a"));
        ASSERT_TRUE(Key("BackSpace"));
    };
    const std::vector<GreyedDialog> dialogs = {
        {"Add Item", [&] { OpenFromTask(kItemsTask, "Add Item", "Add Item"); }, nullptr, ControlId(kItemSummary)},
        {"Add Item Watch", [&] { OpenFromItemRow("Add Item Watch...", "Add Item Watch"); },
         [&] { ASSERT_TRUE(ClickOn("Add Item Watch", "Specific Change", ControlId(kWatchSpecificChange))); },
         ControlId(kWatchSpecificChange)},
        {"Limit View to Matching Text",
         [&] { OpenFromItemRow("Limit View to Matching Text..", "Limit View to Matching Text"); }, nullptr,
         ControlId(kLimitViewText)},
        {"Add Item Filter", [&] { OpenFromTask(kItemsTask, "Save Filter", "Add Item Filter"); }, nullptr,
         ControlId(kItemFilterName),
         [&] { CancelDialog("Manage Item Filters"); }},
        {"Add Sprint", [&] { OpenFromTask("Manage Sprints", "Add Sprint", "Add Sprint"); }, nullptr,
         ControlId(kAddSprintName)},
        {"Add Conversation Group", [&] { OpenFromTask("Collaborate", "Add Group", "Add Conversation Group"); },
         nullptr, ControlId(kGroupName)},
        {"Setup Network", [&] { OpenFromTask(kItemsTask, "Setup Network", "Setup Network"); },
         [&] { clear("Setup Network", kSetupNetworkHost); }, ControlId(kSetupNetworkHost)},
        {"Change Password", [&] { OpenFromTask(kItemsTask, "Change Password", "Change Password"); }, nullptr,
         ControlId(kChangePasswordNew)},
    };
    for (const GreyedDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        ExpectEnterWithOkGreyDoesNothing(dialog);
        ASSERT_FALSE(HasFatalFailure());
        const Stored now = ReadStored();
        EXPECT_EQ(now, before) << "Enter with OK grey reached the server";
        before = now;
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// After Add Item or Edit Item closes, the keyboard is back in the items
// list they were opened from: F5 there reads the list again at once.
TEST_F(ClientDialogKeys, AfterAnItemDialogTheKeyboardIsBackInTheList) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    std::unique_ptr<CClientInterface> other = server_.LogOn(server_.b);
    ASSERT_NE(other, nullptr);
    const NodeMatch list = WindowClass("CManageItemsDisplay");
    const ScreenNode row = ShowItemRow();
    ASSERT_FALSE(row.qt.empty());
    Click(row);
    ASSERT_FALSE(WaitForNode(kFrame, "the list with the keyboard", [&](const ScreenNode& node) {
                     return list(node) && node.focus;
                 }).qt.empty());

    int added = 0;
    for (const std::string dialog : {"Add Item", "Edit Item"}) {
        SCOPED_TRACE(dialog);
        Step(dialog + " from the list's panel");
        ASSERT_TRUE(ClickButton(kFrame, dialog));
        ASSERT_FALSE(WaitForFramed(dialog).title.empty());
        CancelDialog(dialog);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(WaitForNode(kFrame, "the list with the keyboard again", [&](const ScreenNode& node) {
                         return list(node) && node.focus;
                     }).qt.empty());

        Step(dialog + ": F5 after another user's item");
        CClientDataItem item;
        item.ProductID = server_.p1;
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        const std::string summary = "Added meanwhile " + std::to_string(++added);
        item.Summary = CBrixString(summary.c_str());
        item.Description = CBrixString("By another user.");
        item.ProductReleaseID = release_;
        ASSERT_EQ(other->AddItem(item), 0);
        ASSERT_TRUE(Key("F5"));
        const ScreenNode shown = WaitForNode(kFrame, "the other user's item", [&](const ScreenNode& node) {
            return node.qt == "shown" && node.text.find(summary) != std::string::npos;
        });
        ASSERT_FALSE(shown.qt.empty());
        // The read list has no selection: the next dialog's row is chosen
        // again.
        Click(shown);
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// The check-box pickers at the keyboard: the list has it when they open,
// Down and Up move its caret where it shows (a dotted frame, on a checked
// row too), Space checks and clears the caret row, and Tab goes as the
// dialog shows its controls: the list, then OK, Clear, Cancel and Help.
TEST_F(ClientDialogKeys, TheCheckBoxPickersTakeTheirKeys) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    struct Picker {
        std::string title;
        std::string list_class;
        std::function<void()> open;
        std::function<void()> close_below;
    };
    const std::vector<Picker> pickers = {
        {"Select Product", "CSelectCatalogueDisplay",
         [&] {
             OpenTask(kItemsTask);
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ClickOn(kFrame, "the product selector", WindowClass("CManageItemsProductFilterControl")));
         },
         nullptr},
        {"Select User", "CSelectUserDisplay",
         [&] {
             OpenFromTask("Manage Sprints", "Add Sprint", "Add Sprint");
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(ChooseInList("Add Sprint", ControlId(kAddSprintProduct), "P1"));
             ASSERT_TRUE(ClickButton("Add Sprint", "Select Users"));
         },
         [&] { CancelDialog("Add Sprint"); }},
    };
    for (const Picker& picker : pickers) {
        SCOPED_TRACE(picker.title);
        Step(picker.title + ": open");
        picker.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(WaitForFramed(picker.title).title.empty());
        const NodeMatch list = WindowClass(picker.list_class);
        const auto focused = [&](const std::string& what, const NodeMatch& match) {
            return !WaitForNode(picker.title, what + " with the keyboard", [&](const ScreenNode& node) {
                        return match(node) && node.focus;
                    }).qt.empty();
        };
        ASSERT_TRUE(focused("the list", list));
        // The rows as they show now: text and whether checked.
        const auto rows = [&] {
            return WaitForNode(picker.title, "the list's rows", [&](const ScreenNode& node) {
                       return list(node) && node.parts.size() >= 2;
                   }).parts;
        };
        const auto checked = [&] {
            std::vector<bool> marks;
            for (const ScreenNode& row : rows()) marks.push_back(row.checked.value_or(false));
            return marks;
        };
        // The pixels of a row as the screen shows it.
        const auto row_picture = [&](size_t index) {
            EXPECT_TRUE(WaitForInputTaken());
            const std::vector<ScreenNode> now = rows();
            std::vector<uint32_t> pixels;
            if (index >= now.size()) return pixels;
            const platform::ScreenImage picture = Picture();
            const platform::ScreenRect& at = now[index].rect;
            for (int32_t y = at.y; y < at.Bottom(); ++y) {
                for (int32_t x = at.x; x < at.Right(); ++x) pixels.push_back(picture.At(x, y));
            }
            return pixels;
        };
        const std::vector<bool> none = checked();
        ASSERT_EQ(std::count(none.begin(), none.end(), true), 0);

        Step(picker.title + ": Space, Down, Space");
        ASSERT_TRUE(Key("space"));
        ASSERT_TRUE(WaitForInputTaken());
        std::vector<bool> expected = none;
        expected[0] = true;
        EXPECT_EQ(checked(), expected) << "Space checks the caret row";
        const std::vector<uint32_t> first_with_caret = row_picture(0);
        ASSERT_TRUE(Key("Down"));
        const std::vector<uint32_t> first_without_caret = row_picture(0);
        EXPECT_NE(first_with_caret, first_without_caret) << "the caret did not show leaving a checked row";
        EXPECT_EQ(checked(), expected) << "Down checks nothing";
        ASSERT_TRUE(Key("space"));
        ASSERT_TRUE(WaitForInputTaken());
        expected[1] = true;
        EXPECT_EQ(checked(), expected);
        SavePicture("two-checked");

        Step(picker.title + ": Up and Space clear the first");
        const std::vector<uint32_t> checked_without_caret = row_picture(0);
        ASSERT_TRUE(Key("Up"));
        EXPECT_NE(row_picture(0), checked_without_caret) << "the caret did not show on the checked first row";
        ASSERT_TRUE(Key("space"));
        ASSERT_TRUE(WaitForInputTaken());
        expected[0] = false;
        EXPECT_EQ(checked(), expected);

        Step(picker.title + ": Tab as shown");
        for (const char* button : {"OK", "Clear", "Cancel", "Help"}) {
            ASSERT_TRUE(Key("Tab"));
            EXPECT_TRUE(focused(button, Caption(button))) << "Tab did not go on to " << button;
        }
        ASSERT_TRUE(Key("shift+Tab"));
        EXPECT_TRUE(focused("Cancel", Caption("Cancel")));

        Step(picker.title + ": cancelled");
        ASSERT_TRUE(ClickButton(picker.title, "Cancel"));
        ASSERT_TRUE(WaitForWindowGone(picker.title));
        if (picker.close_below) picker.close_below();
        ASSERT_FALSE(HasFatalFailure());
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// F1 in a dialog asks for the dialog's help from a self-drawn control too:
// Assign User to Items opens with the keyboard in its user selector.
TEST_F(ClientDialogKeys, F1InTheUserSelectorOpensTheDialogsHelp) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const std::string title = "Assign User to Items";
    OpenFromItemRow("Assign User...", title);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(WaitForNode(title, "the user selector with the keyboard", [](const ScreenNode& node) {
                     return WindowClass("CAssignUserSelectControl")(node) && node.focus;
                 }).qt.empty());
    ASSERT_TRUE(Key("F1"));
    EXPECT_TRUE(WaitUntil("the help page of Assign User to Items opened", [&](const ScreenState&) {
        return OpenedUrls().find("/1031.html") != std::string::npos;
    })) << OpenedUrls();
    CancelDialog(title);
    ASSERT_FALSE(HasFatalFailure());

    Step("exit");
    ExpectCleanExit(kFrame);
}

// Add Item and Edit Item thrown away from the keyboard (typed in, Esc, Y for
// the question): the frame is active again each time, with the keyboard in
// the list, two modal windows closing at once.
TEST_F(ClientDialogKeys, AnItemDialogThrownAwayGivesTheFrameTheKeyboard) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const NodeMatch list = WindowClass("CManageItemsDisplay");
    const ScreenNode row = ShowItemRow();
    ASSERT_FALSE(row.qt.empty());
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string title : {"Add Item", "Edit Item"}) {
            SCOPED_TRACE(title + " " + std::to_string(round));
            Step(title + " " + std::to_string(round));
            // Add Item leaves no row selected: Edit Item needs one.
            Click(row);
            ASSERT_TRUE(ClickButton(kFrame, title));
            ASSERT_FALSE(WaitForFramed(title).title.empty());
            ASSERT_TRUE(TypeInto(title, "the summary", ControlId(kItemSummary), "Thrown away"));
            ASSERT_TRUE(WaitForInputTaken());
            ASSERT_TRUE(Key("Escape"));
            ASSERT_TRUE(WaitUntil("the question", [&](const ScreenState& state) {
                const ScreenWindow* active = state.ActiveWindow();
                return active != nullptr && active->title != title && active->root.Find(Caption("Yes")) != nullptr;
            }));
            ASSERT_TRUE(Key("y"));
            ASSERT_TRUE(WaitForWindowGone(title));
            EXPECT_TRUE(WaitUntil("the frame active", [](const ScreenState& state) {
                const ScreenWindow* active = state.ActiveWindow();
                return active != nullptr && active->title == kFrame;
            }));
            ASSERT_FALSE(WaitForNode(kFrame, "the list with the keyboard", [&](const ScreenNode& node) {
                             return list(node) && node.focus;
                         }).qt.empty());
        }
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// Escape with the caret in Edit Template's text cancels as from any field:
// at once when nothing changed, after the question once a Tab (the editor's
// own key, three blanks) changed the text. The template stays as stored.
TEST_F(ClientDialogKeys, EscapeInTheTemplateTextCancelsAndTabStaysTheEditors) {
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    const auto stored = [&] {
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        EXPECT_NE(reader, nullptr);
        std::string text;
        CBrixOptimizedMap templates;
        if (reader != nullptr) {
            reader->GetConversationTemplates(templates, false);
        }
        for (void* value = templates.GetFirst(); value != nullptr; value = templates.GetNext()) {
            auto* document = static_cast<CClientDataConversationDocument*>(value);
            text += std::string(document->Title.GetAnsi()) + "|" + document->Text.GetAnsi() + "|" +
                    document->TextTL.GetAnsi() + "|" +
                    std::to_string(document->RecordLastModTimestamp) + "\n";
            delete document;
        }
        templates.RemoveAll();
        return text;
    };
    const std::string before = stored();
    ASSERT_NE(before.find("Release Notes|"), std::string::npos);

    OpenTask("Collaborate");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickOn(kFrame, "the Templates tab",
                        [](const ScreenNode& node) { return node.text == "Templates"; }));
    for (const bool tab : {false, true}) {
        SCOPED_TRACE(tab ? "after a Tab" : "untouched");
        Step(tab ? "a Tab, then Escape" : "Escape");
        const ScreenNode row =
            WaitForNode(kFrame, "the Release Notes row", [](const ScreenNode& node) {
                return node.qt == "shown" && node.text.find("Release Notes") != std::string::npos;
            });
        ASSERT_FALSE(row.qt.empty());
        DoubleClick(row);
        ASSERT_FALSE(WaitForFramed("Edit Template").title.empty());
        ASSERT_TRUE(ClickOn("Edit Template", "the text", ControlId(kTemplateEditor)));
        ASSERT_TRUE(WaitForInputTaken());
        if (tab) {
            ASSERT_TRUE(Key("Tab"));
            ASSERT_TRUE(WaitForInputTaken());
            ASSERT_NE(Screen().Window("Edit Template"), nullptr);
        }
        ASSERT_TRUE(Key("Escape"));
        if (tab) {
            ASSERT_TRUE(WaitUntil("the question", [&](const ScreenState& state) {
                const ScreenWindow* active = state.ActiveWindow();
                return active != nullptr && active->title != "Edit Template" &&
                       active->root.Find(Caption("Yes")) != nullptr;
            }));
            SavePicture("discard_question");
            ASSERT_TRUE(Key("y"));
        }
        ASSERT_TRUE(WaitForWindowGone("Edit Template"));
        EXPECT_EQ(stored(), before);
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

// OK on what a dialog only showed changes nothing the server holds: Edit
// Item as it opened, Assign User to Items back on the item's own assignee
// (OK grey until the user chose), and Enter at once in the field dialogs
// that open on the item's own values or on no choice, OK grey. The item keeps its record, its
// modification time and its history.
TEST_F(ClientDialogKeys, OkOnWhatTheItemDialogsOnlyShowedChangesNothing) {
    // Each read logs B on anew, which ends B's earlier session.
    const auto read = [&](CClientDataItem* item, int32_t* edits) {
        std::vector<std::unique_ptr<CClientDataItem>> items;
        ASSERT_TRUE(server_.ReadItems(server_.b, &items));
        ASSERT_EQ(items.size(), 1u);
        *item = *items.front();
        COwnedRecords<CClientDataItemEditHistory> history;
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        ASSERT_NE(reader, nullptr);
        reader->GetItemEditHistory(item->ID, history.list());
        *edits = history.GetCount();
    };
    CClientDataItem item;
    int32_t edits = 0;
    read(&item, &edits);
    ASSERT_FALSE(HasFatalFailure());
    // Assigned to A, due at 10:30 (UTC) and planned for release 2.0, as
    // another user left it.
    item.AssignedUserID = server_.a.id;
    item.DueDate = item.RecordCreationTimestamp - item.RecordCreationTimestamp % 864'000'000'000 + 378'000'000'000;
    item.TargetProductReleaseID = release2_;
    std::unique_ptr<CClientInterface> owner = server_.LogOn(server_.b);
    ASSERT_NE(owner, nullptr);
    // The whole record: the list leaves the long texts out.
    CClientDataItem whole;
    ASSERT_EQ(owner->GetItem(item.ID, whole), 0);
    whole.AssignedUserID = item.AssignedUserID;
    whole.DueDate = item.DueDate;
    whole.TargetProductReleaseID = item.TargetProductReleaseID;
    ASSERT_EQ(owner->UpdateItem(whole, false), 0);
    owner.reset();
    LaunchAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    CClientDataItem before;
    read(&before, &edits);
    ASSERT_FALSE(HasFatalFailure());

    const auto ok = [&](const std::string& title) {
        ASSERT_TRUE(ClickButton(title, "OK"));
        ASSERT_TRUE(WaitForWindowGone(title));
    };
    // A field dialog opens on the item's own value, or on no choice, with
    // OK grey: Enter at once leaves it open; Cancel then closes it.
    const auto enter_at_once = [&](const std::string& title) {
        const ScreenNode grey = WaitForNode(title, "OK", Caption("OK"));
        ASSERT_FALSE(grey.qt.empty());
        EXPECT_FALSE(grey.enabled) << "OK on what the dialog showed";
        ASSERT_TRUE(WaitForInputTaken());
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForInputTaken());
        EXPECT_NE(Screen().Window(title), nullptr) << "Enter ended the dialog";
        SavePicture(title + " after Enter");
        CancelDialog(title);
        ASSERT_TRUE(WaitForWindowGone(title));
    };
    const std::vector<std::pair<std::string, std::function<void()>>> looks = {
        {"Edit Item",
         [&] {
             OpenFromItemRow("Edit Item...", "Edit Item");
             ASSERT_FALSE(HasFatalFailure());
             ASSERT_TRUE(WaitForInputTaken());
             SavePicture("edit-item-looked-at");
             ok("Edit Item");
         }},
        {"Assign User to Items",
         [&] {
             const std::string title = "Assign User to Items";
             OpenFromItemRow("Assign User...", title);
             ASSERT_FALSE(HasFatalFailure());
             EXPECT_FALSE(WaitForNode(title, "the item's assignee", Shown(server_.a.name)).qt.empty());
             const ScreenNode grey = WaitForNode(title, "OK", Caption("OK"));
             EXPECT_FALSE(grey.qt.empty());
             EXPECT_FALSE(grey.enabled) << "OK before the user chose";
             ASSERT_TRUE(ClickOn(title, "the user selector", WindowClass("CAssignUserSelectControl")));
             ASSERT_FALSE(WaitForFramed("Select User").title.empty());
             ASSERT_TRUE(ClickOn("Select User", "the user A", Shown(server_.a.name)));
             ASSERT_TRUE(ClickButton("Select User", "OK"));
             ASSERT_TRUE(WaitForWindowGone("Select User"));
             ASSERT_TRUE(WaitUntil("OK enabled", [&](const ScreenState& state) {
                 const ScreenWindow* window = state.Window(title);
                 const ScreenNode* button = window != nullptr ? window->root.Find(Caption("OK")) : nullptr;
                 return button != nullptr && button->enabled;
             }));
             SavePicture("assign-user-chosen-again");
             ok(title);
         }},
        {"Assign Product",
         [&] {
             OpenFromItemRow("Assign Product...", "Assign Product");
             ASSERT_FALSE(HasFatalFailure());
             EXPECT_EQ(WaitForNode("Assign Product", "the release", ControlId(kAssignProductRelease)).text, "1.0");
             enter_at_once("Assign Product");
         }},
        {"Set Due Date",
         [&] {
             OpenFromItemRow("Set Due Date...", "Set Due Date");
             ASSERT_FALSE(HasFatalFailure());
             enter_at_once("Set Due Date");
         }},
        {"Assign Target Release",
         [&] {
             OpenFromItemRow("Assign Target Release...", "Assign Target Release");
             ASSERT_FALSE(HasFatalFailure());
             EXPECT_EQ(WaitForNode("Assign Target Release", "the release",
                                   ControlId(kAssignTargetReleaseRelease))
                           .text,
                       "2.0");
             enter_at_once("Assign Target Release");
         }},
        {"Change Item Type",
         [&] {
             OpenFromItemRow("Change Item Type...", "Change Item Type");
             ASSERT_FALSE(HasFatalFailure());
             enter_at_once("Change Item Type");
         }},
        {"Transition Items",
         [&] {
             OpenFromItemRow("Transition...", "Transition Items");
             ASSERT_FALSE(HasFatalFailure());
             enter_at_once("Transition Items");
         }},
    };
    for (const auto& [title, look] : looks) {
        SCOPED_TRACE(title);
        Step(title);
        look();
        ASSERT_FALSE(HasFatalFailure());
        CClientDataItem after;
        int32_t edits_after = 0;
        read(&after, &edits_after);
        EXPECT_TRUE(after.IsEqual(before)) << "the item changed";
        EXPECT_EQ(after.RecordLastModTimestamp, before.RecordLastModTimestamp);
        EXPECT_EQ(after.DueDate, before.DueDate);
        EXPECT_EQ(edits_after, edits) << "a history line";
    }

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
