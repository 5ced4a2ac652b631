// The Add Item Watch dialog's rules and what the command sends for the
// selected items, against a scripted server; and the walks over the
// selection (watch, activate, inactivate) when the connection is lost midway.

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/items/add_item_watch_command.h"
#include "client/items/add_watch_notification_dialog.h"
#include "client/items/manage_items_panel.h"
#include "client/items/testing/scripted_item_records.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/button.h"
#include "platform/ui/messages.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// FillItem makes the items refer to these ids, and FillCaches puts records under them into the
// frame's caches; the two must stay in step.
constexpr int64_t kProductId = 1;
constexpr int64_t kTypeId = 2;
constexpr int64_t kOpenStep = 100;
// Two steps of one name, and one the caches do not know.
constexpr int64_t kReviewStep = 101;
constexpr int64_t kOtherReviewStep = 102;
// Offered by the scripted 250 reply but never added by FillCaches, so the dialog has one id it
// cannot name.
constexpr int64_t kUnknownStep = 103;

// Both the rows put into the panel and the items the server returns are built here, so they agree
// for the same id. The watch test expects the workflow 50 and the type again in each 246.
void FillItem(CClientDataItem& item, int64_t id) {
    item.ID = id;
    item.ItemNumber = id;
    item.ProductID = kProductId;
    item.ProductReleaseID = 11;
    item.ItemTypeID = kTypeId;
    item.ItemPriorityID = 4;
    item.CreationUserID = 20;
    item.WorkflowSchemaID = 8;
    item.WorkflowID = 50;
    item.StepID = kOpenStep;
    item.Summary = "Scripted";
}

std::vector<uint8_t> ItemReply(int64_t id) {
    CClientDataItem item;
    FillItem(item, id);
    return ItemReplyBody(item);
}

// Runs a logged-in frame against a scripted server. SetUp scripts the replies, registers the items
// panel, connects the frame and fills its caches. A test then either drives the dialog alone
// through RunDialog, or opens the panel with two selected rows and runs a command on it, reading
// afterwards what the server received.
class AddItemWatchTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        // The body is a zero, the count 4 and then four step ids, whose order the dialog's list is
        // expected to keep.
        scripted_.SetReply(COMM_TRANSACTION_249_GET_WATCH_STEPS,
                           {COMM_TRANSACTION_250_GET_WATCH_STEPS_RESULT,
                            ScriptedBody().I32(0).I32(4).I64(kOpenStep).I64(kReviewStep).I64(kOtherReviewStep)
                                .I64(kUnknownStep)});
        scripted_.SetReply(COMM_TRANSACTION_246_ADD_ITEM_WATCH,
                           {COMM_TRANSACTION_247_ADD_ITEM_WATCH_RESULT, ScriptedBody().I32(0)});
        scripted_.SetReply(COMM_TRANSACTION_248_DELETE_ITEM_WATCH, {7, ScriptedBody().U8(1)});
        // Item reads need a handler rather than a fixed reply, because the answer must describe
        // the item whose id the request carries.
        scripted_.SetHandler([](const ScriptedRequest& request) -> ScriptedReply {
            int64_t id = -1;
            if (request.type != COMM_TRANSACTION_179_GET_ITEM ||
                !ReadBodyInt64(request.body.data(), request.body.data() + request.body.size(), 0, &id)) {
                return {6, {}};
            }
            return {COMM_TRANSACTION_180_GET_ITEM_RESULT, ItemReply(id)};
        });
        // Lets ShowPanel build the items panel for this command. The panel is given its frame
        // before it is handed over.
        CMainDisplay::RegisterPanelCreator(
            kCommandCreateAndViewItems,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageItemsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
        FillCaches();
    }

    // The panel reloads the caches when it opens: fill them after.
    void FillCaches() {
        CServerDataCaches& caches = *frame_;
        if (caches.FindProduct(kProductId) != nullptr) {
            return;
        }
        auto* product = Cache<CClientDataProduct>((caches.*CacheAccess::kProducts)().GetMap(), kProductId);
        product->Name = "P1";
        product->AccessLevel = 0;  // full control
        Cache<CClientDataItemType>((caches.*CacheAccess::kTypes)().GetMap(), kTypeId);
        Cache<CClientDataItemPriority>((caches.*CacheAccess::kPriorities)().GetMap(), 4);
        Cache<CClientDataUser>((caches.*CacheAccess::kUsers)().GetMap(), 20);
        auto& steps = (caches.*CacheAccess::kSteps)().GetMap();
        Cache<CClientDataWorkflowStep>(steps, kOpenStep)->Name = "Open";
        Cache<CClientDataWorkflowStep>(steps, kReviewStep)->Name = "Review";
        Cache<CClientDataWorkflowStep>(steps, kOtherReviewStep)->Name = "Review";
    }

    void TearDown() override {
        // The frame goes first, while the server it is connected to still runs; the fixture's base
        // is torn down last.
        frame_.reset();
        scripted_.Stop();
        ClientFrameTest::TearDown();
    }

    // Runs the dialog as the command would for product 1 and type 2.
    int64_t RunDialog(const std::function<void(CAddWatchNotificationDialog&)>& act) {
        // DoModal blocks, so act runs from WhileOpen once the dialog is up. The Cancel after it
        // ends the dialog for every caller, so act need not close it; a failed ASSERT inside act
        // leaves only act, and the Cancel still follows.
        CAddWatchNotificationDialog dialog(frame_.get(), frame_.get());
        dialog.SetProductId(kProductId);
        dialog.SetItemTypeId(kTypeId);
        int64_t result = 0;
        WhileOpen<CAddWatchNotificationDialog>([&] { result = dialog.DoModal(); },
                                               [&](CAddWatchNotificationDialog& open) {
                                                   act(open);
                                                   open.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                               });
        return result;
    }

    // Goes through the button itself, so the dialog reacts as it would to a user. A failed ASSERT
    // returns from this helper only, and the calling test goes on.
    static void Click(CAddWatchNotificationDialog& dialog, int32_t id) {
        auto* button = dynamic_cast<ui::Button*>(dialog.GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        button->Click();
    }
    // The id must belong to a control of the dialog, since the lookup's result is used without a
    // null test.
    static bool Enabled(CAddWatchNotificationDialog& dialog, int32_t id) {
        return dialog.GetDlgItem(id)->IsWindowEnabled();
    }
    static bool Checked(CAddWatchNotificationDialog& dialog, int32_t id) {
        return dialog.IsDlgButtonChecked(id) != 0;
    }
    // Checks the step row of the given list position (rows keep the order
    // the server gave).
    static void CheckStepRow(CAddWatchNotificationDialog& dialog, int32_t row) {
        // This toggles, so a second call for the same row would uncheck it. OnSelectionChanged is
        // called explicitly after the toggle, and the tests read the OK button's state only after
        // that.
        CWatchStepList& list = dialog.GetStepList();
        list.ToggleRowSelection(row);
        list.OnSelectionChanged();
    }

    // The items panel with rows for items 5 and 6 (active or not), both
    // selected; null when it did not open.
    CManageItemsPanel* OpenPanelWithTwoItemsSelected(uint8_t active) {
        if (!frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0)) {
            return nullptr;
        }
        // Gives the opening panel time to reload the caches. FillCaches has to come after this, or
        // the reload would drop the records the rows refer to.
        ProcessEvents(20);
        auto* panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        if (panel == nullptr) {
            return nullptr;
        }
        FillCaches();
        for (int64_t id : {5, 6}) {
            auto item = std::make_unique<CClientDataItem>();
            FillItem(*item, id);
            item->ItemActive = active;
            EXPECT_TRUE(panel->AddItemRow(std::move(item)));
        }
        CManageItemsDisplay& grid = panel->GetGrid();
        // The rows have to be in the display list before they can be counted or selected, as both
        // go by display position.
        grid.RebuildDisplayList();
        EXPECT_EQ(grid.GetDisplayCount(), 2);
        // Selection below is by toggling, so a row already selected would end up unselected
        // without this.
        grid.DeselectAll();
        grid.ToggleRowSelection(0);
        grid.ToggleRowSelection(1);
        return panel;
    }

    ScriptedServer scripted_;
};

// Follows the dialog from its opening state, with a message on any change and OK enabled, to
// e-mail. Choosing e-mail unchecks the message, opens the address field and greys OK until the
// field has text.
TEST_F(AddItemWatchTest, EmailNeedsAnAddress) {
    RunDialog([](CAddWatchNotificationDialog& dialog) {
        EXPECT_TRUE(Checked(dialog, kWatchSendMessage));
        EXPECT_TRUE(Checked(dialog, kWatchAnyChange));
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));
        EXPECT_FALSE(Enabled(dialog, kWatchEmailAddress));
        Click(dialog, kWatchSendEmail);
        EXPECT_FALSE(Checked(dialog, kWatchSendMessage));
        EXPECT_TRUE(Enabled(dialog, kWatchEmailAddress));
        EXPECT_FALSE(Enabled(dialog, ui::IDOK));
        // A single letter is enough to enable OK: the dialog asks for some text here, not for a
        // well-formed address.
        dialog.SetDlgItemText(kWatchEmailAddress, CBrixString("a"));
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));
    });
}

// Walks one dialog through a chain of states, each step building on the one before, so the order
// of the clicks matters. OK follows whether at least one complete kind of change is checked; a
// step watch is complete only with a step.
TEST_F(AddItemWatchTest, SpecificChangeRules) {
    RunDialog([](CAddWatchNotificationDialog& dialog) {
        Click(dialog, kWatchSpecificChange);
        EXPECT_FALSE(Checked(dialog, kWatchAnyChange));
        // Nothing checked would only remove the user's watches.
        EXPECT_FALSE(Enabled(dialog, ui::IDOK));
        EXPECT_FALSE(dialog.GetStepList().IsWindowEnabled());

        Click(dialog, kWatchWorkflowStep);
        EXPECT_TRUE(dialog.GetStepList().IsWindowEnabled());
        EXPECT_FALSE(Enabled(dialog, kWatchAnyTransition));
        EXPECT_FALSE(Enabled(dialog, ui::IDOK)) << "a step watch without a step";
        CheckStepRow(dialog, 0);
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));

        // Any Transition takes over from Workflow Step.
        Click(dialog, kWatchWorkflowStep);
        // Workflow Step is unchecked just before this because it greys Any Transition while
        // checked. Now the relation is reversed: Any Transition greys Workflow Step and the step
        // list, and is enough by itself for OK.
        Click(dialog, kWatchAnyTransition);
        EXPECT_FALSE(Checked(dialog, kWatchWorkflowStep));
        EXPECT_FALSE(Enabled(dialog, kWatchWorkflowStep));
        EXPECT_FALSE(dialog.GetStepList().IsWindowEnabled());
        EXPECT_TRUE(Enabled(dialog, ui::IDOK));
    });
}

// The server offers four ids and three rows appear: kUnknownStep has no cached record and is left
// out. The two steps named Review both stay, as they are different ids.
TEST_F(AddItemWatchTest, OffersOnlyCachedStepsInTheServersOrder) {
    RunDialog([](CAddWatchNotificationDialog& dialog) {
        CWatchStepList& list = dialog.GetStepList();
        // An ASSERT, because the lines below read rows 0 to 2 and must not run on a shorter list.
        ASSERT_EQ(list.GetDisplayCount(), 3);
        // The std::string makes this compare the characters; two plain C strings would be compared
        // by address.
        EXPECT_EQ(list.GetEntryAt(0)->GetColumnText(0).GetAnsi(), std::string("Open"));
        EXPECT_EQ(list.GetEntryAt(1)->GetColumnText(0).GetAnsi(), std::string("Review"));
        EXPECT_EQ(list.GetEntryAt(2)->GetColumnText(0).GetAnsi(), std::string("Review"));
    });
}

// Both same-named steps checked, plus Assignment Change: per item the old
// watches go (248), then one 246 for the assignment and one per step, each
// carrying its own step's id.
TEST_F(AddItemWatchTest, SendsOneDeleteAndAWatchPerKindAndStepForEachItem) {
    CManageItemsPanel* panel = OpenPanelWithTwoItemsSelected(1);
    ASSERT_NE(panel, nullptr);
    CManageItemsDisplay& grid = panel->GetGrid();
    // Forgets what the login and the opening of the panel sent, so that the requests read below
    // are those of the command.
    scripted_.ClearRequests();

    // The command blocks in its own modal dialog, so the choices are made from the second
    // callback, and its OK lets the command go on to send.
    WhileOpen<CAddWatchNotificationDialog>([&] { OnAddItemWatch(*panel); },
                                           [&](CAddWatchNotificationDialog& dialog) {
                                               Click(dialog, kWatchSpecificChange);
                                               Click(dialog, kWatchAssignmentChange);
                                               Click(dialog, kWatchWorkflowStep);
                                               // Rows 1 and 2 are the two steps named Review; only
                                               // their ids tell them apart in the requests.
                                               CheckStepRow(dialog, 1);
                                               CheckStepRow(dialog, 2);
                                               dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                           });

    // Holds the order of deletes and adds as sent; other requests made by the command are passed
    // over. The content of the adds is kept separately in watches.
    std::vector<int32_t> watch_requests;
    // What each 246 carried.
    struct Sent {
        int64_t item, step, user, workflow, type_id;
        int32_t watch_type, source, notification;
    };
    std::vector<Sent> watches;
    for (const ScriptedRequest& request : scripted_.Requests()) {
        if (request.type == COMM_TRANSACTION_248_DELETE_ITEM_WATCH ||
            request.type == COMM_TRANSACTION_246_ADD_ITEM_WATCH) {
            watch_requests.push_back(request.type);
        }
        if (request.type == COMM_TRANSACTION_246_ADD_ITEM_WATCH) {
            CClientDataNotificationDefinition watch;
            // A result above zero means the body could be read with the request's layout, so the
            // fields copied below were really sent.
            ASSERT_GT(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                               kAddItemWatchRequest, watch),
                      0);
            watches.push_back({watch.ItemID, watch.StepID, watch.UserID, watch.WorkflowID, watch.ItemTypeID,
                               watch.UserDefinedWatchType, watch.NotificationSource, watch.NotificationType});
        }
    }
    // Each item takes one delete, one assignment watch and two step watches, so two items make
    // eight requests, six of them 246. The delete must come first for its item, or it would remove
    // the watches just added.
    EXPECT_EQ(watch_requests, (std::vector<int32_t>{248, 246, 246, 246, 248, 246, 246, 246}));
    // Stops here on another count, as the loop below uses the same index for the six entries of
    // expected.
    ASSERT_EQ(watches.size(), 6u);
    struct Expected {
        int64_t item;
        int32_t type;
        int64_t step;
    };
    // The items in the grid's order, which the command walks.
    const int64_t first = grid.GetEntryObjectId(*grid.GetEntryAt(0));
    const int64_t second = grid.GetEntryObjectId(*grid.GetEntryAt(1));
    // Type 2 is the assignment watch, which carries -1 for its step; type 4 is the step watch, one
    // for each checked step.
    const Expected expected[] = {
        {first, 2, -1}, {first, 4, kReviewStep}, {first, 4, kOtherReviewStep},
        {second, 2, -1}, {second, 4, kReviewStep}, {second, 4, kOtherReviewStep},
    };
    for (size_t i = 0; i < watches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(watches[i].item, expected[i].item);
        EXPECT_EQ(watches[i].watch_type, expected[i].type);
        EXPECT_EQ(watches[i].step, expected[i].step);
        EXPECT_EQ(watches[i].user, 77);
        EXPECT_EQ(watches[i].source, 1);
        EXPECT_EQ(watches[i].notification, 0);
        // The workflow and the type match what FillItem gave the items.
        EXPECT_EQ(watches[i].workflow, 50);
        EXPECT_EQ(watches[i].type_id, kTypeId);
    }
    // The panel's own record is marked as watched too, not just the server told.
    EXPECT_EQ(panel->FindItemRecord(5)->Watched, 1);
    EXPECT_TRUE(frame_->messages.empty());
}

// The connection is lost while the walk's first change waits: the frame
// logs out and closes the panel, freeing its rows and records, and the walk
// stops there without touching them (a walk that went on would read freed
// memory, which the sanitizer build stops at).
TEST_F(AddItemWatchTest, SelectionWalksStopWhenTheConnectionIsLostMidway) {
    struct Case {
        const char* name;
        int32_t lost_at;  // the request during whose wait the loss comes
        uint8_t active;   // the rows' items
        std::function<void(CManageItemsPanel&)> run;
    };
    // Activate gets inactive rows and Inactivate active ones, so that each command has a change to
    // send for its first row.
    const Case cases[] = {
        {"Add Item Watch", COMM_TRANSACTION_246_ADD_ITEM_WATCH, 1,
         [](CManageItemsPanel& panel) {
             // The dialog opens with a message on any change and OK enabled, so confirming at once
             // leads to the delete, which is answered, and then to the 246 that is held.
             WhileOpen<CAddWatchNotificationDialog>(
                 [&] { OnAddItemWatch(panel); },
                 [](CAddWatchNotificationDialog& dialog) { dialog.OnCommand(ui::IDOK, ui::BN_CLICKED); });
         }},
        {"Activate", COMM_TRANSACTION_177_UPDATE_ITEM, 0, [](CManageItemsPanel& panel) { panel.OnActivate(); }},
        {"Inactivate", COMM_TRANSACTION_177_UPDATE_ITEM, 1, [](CManageItemsPanel& panel) { panel.OnInactivate(); }},
    };
    // Shared with the server's thread, which may still answer after the
    // test: the request held until the frame has handled the loss.
    struct Hold {
        // The test's thread sets the request type to hold, 0 for none, and the release; the
        // server's thread counts arrivals. Both touch these fields at once, hence the atomics.
        std::atomic<int32_t> at{0};
        std::atomic<int32_t> arrived{0};
        std::atomic<bool> released{false};
    };
    auto hold = std::make_shared<Hold>();
    // Drops the fixed reply for 246 set in SetUp, so that the request reaches the handler and can
    // be held. The two replies set again below are needed before the walk gets that far.
    scripted_.ClearReplies();
    scripted_.SetReply(COMM_TRANSACTION_248_DELETE_ITEM_WATCH, {7, ScriptedBody().U8(1)});
    scripted_.SetReply(COMM_TRANSACTION_249_GET_WATCH_STEPS,
                       {COMM_TRANSACTION_250_GET_WATCH_STEPS_RESULT, ScriptedBody().I32(0).I32(1).I64(kOpenStep)});
    scripted_.SetHandler([hold](const ScriptedRequest& request) -> ScriptedReply {
        int64_t id = -1;
        if (request.type == hold->at) {
            ++hold->arrived;
            // Bounds the wait, so that a test that never releases the request does not hold the
            // server's thread for good.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!hold->released && std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
            }
            return {0, {}};
        }
        if (request.type == COMM_TRANSACTION_179_GET_ITEM &&
            ReadBodyInt64(request.body.data(), request.body.data() + request.body.size(), 0, &id)) {
            return {COMM_TRANSACTION_180_GET_ITEM_RESULT, ItemReply(id)};
        }
        return {6, {}};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new login, because the one before leaves its frame logged out.
        // No request is held at this point, so the login and the opening of the panel go through.
        frame_.reset();
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
        CManageItemsPanel* panel = OpenPanelWithTwoItemsSelected(c.active);
        ASSERT_NE(panel, nullptr);
        hold->arrived = 0;
        hold->released = false;
        // Armed last: with the type set before the two resets, a request could arrive and have its
        // count wiped.
        hold->at = c.lost_at;
        // The loss while the held request waits: the server drops the
        // connection, which ends the wait, and the frame handles the notice
        // there and then, as it may when the transport's notice comes
        // within the wait.
        QTimer loss;
        // The timer fires in the test's own thread, from the events processed while the command
        // waits for its reply, so the loss is handled inside the walk.
        loss.setInterval(5);
        QObject::connect(&loss, &QTimer::timeout, [&] {
            // Waits until the held request has arrived, and acts only once: later ticks find
            // released set.
            if (hold->arrived == 0 || hold->released) return;
            scripted_.CloseConnections();
            // SendMessage returns when the frame has handled the loss, so the panel is already
            // gone when the next line lets the server's thread go on.
            frame_->SendMessage(ui::kMsgConnectionLost);
            hold->released = true;
        });
        loss.start();

        // The panel is freed during this call, so the pointer must not be used after it; the
        // checks below use only the frame and the hold.
        c.run(*panel);
        loss.stop();
        // Also covers a run in which the timer never acted, so the server's thread is not left
        // waiting. Clearing the type keeps the next case's login from being held.
        hold->released = true;
        hold->at = 0;
        // Two rows are selected, so a count of 1 shows that no request of the held type arrived
        // for the second one.
        EXPECT_EQ(hold->arrived, 1);
        EXPECT_FALSE(frame_->IsLoggedIn());
    }
}

}  // namespace
