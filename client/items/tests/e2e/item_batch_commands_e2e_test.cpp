// The batch item commands and their field dialogs in the real window against
// the seeded server: what each stores, where a walk stops, and what the
// dialogs offer.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client/items/assign_product_dialog.h"
#include "client/items/assign_target_release_dialog.h"
#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/change_item_type_dialog.h"
#include "client/items/item_batch_commands.h"
#include "client/items/item_display_names.h"
#include "client/items/item_sprint_picker.h"
#include "client/items/manage_items_panel.h"
#include "client/items/set_due_date_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "client/main/filter_pickers.h"
#include "client/planning/select_sprint_dialog.h"
#include "client/resources/client_list_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/shell/select_user_dialog.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/date_text.h"
#include "foundation/time/local_calendar.h"
#include "item_e2e_fixture.h"

namespace {

// Times count 10,000,000 ticks a second: 86,400 seconds make the 864,000,000,000 of a day, and
// 3,600 seconds make the 36,000,000,000 of an hour.
constexpr int64_t kDay = 864'000'000'000;
constexpr int64_t kHour = 36'000'000'000;

// Runs the batch commands on a loaded items panel and answers their modal dialogs from a timer. A
// test usually logs in as the batch user, makes items with NewItem, opens the panel with
// OpenLoaded, selects rows, and runs a command inside WithDialog. It then compares two copies:
// Read fetches the item from the server, while FindItemRecord gives the one behind the grid row.
// The catalogue these tests need is built once for the suite and kept in static members, so a test
// that changes rights has to put them back.
class ItemBatchE2E : public ItemE2ETest {
public:
    // The base set-up comes first because the catalogue is built on its server. A failure is kept
    // as text here and reported by SetUp in each test.
    static void SetUpTestSuite() {
        ItemE2ETest::SetUpTestSuite();
        setup_failure_ = MakeBatchCatalogue();
    }

protected:
    void SetUp() override {
        ItemE2ETest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with ids
        // that were never made.
        ASSERT_TRUE(setup_failure_.empty()) << setup_failure_;
        CMainDisplay::RegisterPanelCreator(
            kCommandCreateAndViewItems,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageItemsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }
    void TearDown() override {
        // The picker is set through a free function and would outlive this fixture, so it is taken
        // back before the next test.
        SetItemSprintPicker(nullptr);
        ItemE2ETest::TearDown();
    }

    // The user of these tests: full control on every product, in a group of
    // its own, so that lowering its rights touches no other test's user.
    static const SeededUser& Batcher() { return batcher_; }

    // The panel open, its grid filled with every item the user sees.
    CManageItemsPanel& OpenLoaded() {
        frame_->MoveWindow(ui::Rect{0, 0, 1800, 800});
        EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0));
        ProcessEvents(20);
        auto* panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        // Loads the rows, so items have to exist before this call. Items made later need another
        // OnApplyFilter before Select can find them. The returned reference holds only while the
        // frame keeps the panel open; logging out closes it.
        panel->OnApplyFilter();
        return *panel;
    }

    // Exactly these rows selected; the walk takes them in display order.
    static void Select(CManageItemsPanel& panel, const std::vector<int64_t>& ids) {
        CManageItemsDisplay& grid = panel.GetGrid();
        // Needed because the loop below toggles: a row left selected from an earlier step would be
        // switched off. For the same reason an id listed twice would end up unselected.
        grid.DeselectAll();
        for (int64_t id : ids) {
            CManageItemsDisplayEntry* entry = grid.FindEntryByItemId(id);
            ASSERT_NE(entry, nullptr) << "no row for item " << id;
            grid.ToggleEntrySelection(entry);
        }
    }
    // The selected rows' ids in display order.
    static std::vector<int64_t> SelectedInOrder(CManageItemsPanel& panel) {
        std::vector<int64_t> ids;
        CManageItemsDisplay& grid = panel.GetGrid();
        grid.ForEachSelectedEntry([&](CColumnViewControlEntry* entry) {
            ids.push_back(grid.GetEntryObjectId(*entry));
            // Returning false lets the visit go on to the next selected row, so the list comes out
            // complete.
            return false;
        });
        return ids;
    }

    // Runs the command, which opens a modal dialog of type D, and acts on
    // the dialog while it is open (act must end it).
    template <class D>
    void WithDialog(const std::function<void()>& run, const std::function<void(D&)>& act) {
        // The command blocks in the dialog's modal loop until the dialog ends, so the test cannot
        // act after calling it. A timer set up beforehand fires inside that loop every 5 ms, looks
        // for an open dialog of type D, and runs act on it.
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (ui::Window* window : ui::Window::GetTopLevelWindows()) {
                auto* dialog = dynamic_cast<D*>(window);
                // Passes over windows of other types and a dialog whose modal loop has not started
                // yet, which a later tick will find again.
                if (acted || dialog == nullptr || !dialog->IsModalRunning()) continue;
                // Set before act runs, because act may process events or open a second dialog
                // through a nested WithDialog. A tick of this timer during that time must not
                // start act again.
                acted = true;
                poll.stop();
                ProcessEvents(10);
                act(*dialog);
                // Leaves at once, since act has normally ended the dialog and the windows are no
                // longer those the loop began with.
                return;
            }
        });
        poll.start();
        run();
        poll.stop();
        // Reached when the command returns. A command that opened no dialog fails here instead of
        // leaving the test waiting.
        EXPECT_TRUE(acted) << "the dialog did not open";
    }
    // Clicks the row whose first or second column reads name, then OK.
    static void PickRow(CColumnViewControl& list, CSelectionDialog& dialog, const std::string& name) {
        ProcessEvents(20);  // the rows are laid out when painted
        // Every matching row is clicked, not just the first. If none matches, OK is still pressed
        // and confirms whatever the dialog held before.
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            CColumnViewControlEntry* entry = list.GetEntryAt(row);
            if (std::string(entry->GetColumnText(0).GetAnsi()) != name &&
                std::string(entry->GetColumnText(1).GetAnsi()) != name) {
                continue;
            }
            const ui::Rect rect = entry->GetRowRect();
            Click(&list, ui::Point{rect.left + 30, rect.top + rect.Height() / 2});
        }
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    }
    // Opens the dialog directly, set up by prepare, and acts on it.
    template <class D>
    void RunDialog(const std::function<void(D&)>& prepare, const std::function<void(D&)>& act) {
        // The dialog lives on the stack of this call. Its values are set by prepare before
        // DoModal, so it opens with them, and act has to read the results while it runs, because
        // the dialog is gone when this returns.
        D dialog(frame_.get());
        dialog.SetMainFrame(frame_.get());
        prepare(dialog);
        WithDialog<D>([&] { dialog.DoModal(); }, act);
    }

    // An item of the user's made through the frame's own connection.
    int64_t NewItem(int64_t product, int64_t release, const std::string& summary, size_t type = 0) {
        // The type is an index into the catalogue's item types, not an id. The release has to
        // belong to the product: the tests pair releases[0] with P1 and releases[1] with P2. The
        // id returned is the one AddItem writes into the record.
        CClientDataItem item;
        item.ProductID = product;
        item.ProductReleaseID = release;
        item.ItemTypeID = Server().Catalogue().item_type_ids[type];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString(summary.c_str());
        item.Description = CBrixString("Described.");
        EXPECT_EQ(Client().AddItem(item), 0);
        return item.ID;
    }
    std::unique_ptr<CClientDataItem> Read(int64_t item_id) {
        // Asks the server each time over the frame's connection, so the result is independent of
        // the grid's copy. It needs the session still open; the test that ends the session reads
        // through a connection of its own.
        auto item = std::make_unique<CClientDataItem>();
        EXPECT_EQ(Client().GetItem(item_id, *item), 0);
        return item;
    }
    CClientInterface& Client() { return *frame_->GetClientInterface(); }

    // The administrator moves the batch user into the group that has read
    // only rights on P2, or back. (A changed group policy would end the
    // group's sessions; a move keeps the window logged in.)
    static bool LowerOnP2(bool lowered) {
        return Server().Session().Admin().SetUserGroup(batcher_.id, lowered ? p2_readers_ : batch_group_);
    }

    // The administrator changes one product's level in the batch group's
    // policy and puts it back, which ends the sessions of its users (a
    // policy saved unchanged ends none).
    static bool EndBatchSessions() {
        CAdminDataGroup group;
        group.GroupID = batch_group_;
        group.Name = CBrixString("Batch editors");
        CKorvaneUserRightsManager policy;
        CAdminInterface& admin = Server().Session().Admin();
        // The policy is read first so that the rest of it is saved back as it was. A group without
        // any product rights offers nothing to change, and the function reports failure.
        if (!admin.GetGroupPolicy(group, policy) || policy.GetProductIds().empty()) {
            return false;
        }
        const int64_t product = policy.GetProductIds().front();
        const int32_t level = policy.GetProductRights(product);
        // Read only becomes full control and any other level becomes read only, so the first save
        // always differs from the stored policy.
        policy.SetProductRights(product, level == kRightsReadOnly ? kRightsFullControl
                                                                  : kRightsReadOnly);
        if (!admin.SetGroupPolicy(group, policy)) {
            return false;
        }
        // Puts the old level back, so the user can log on again with the same rights and later
        // tests find the group as it was.
        policy.SetProductRights(product, level);
        return admin.SetGroupPolicy(group, policy);
    }

    // Joins the texts in list order, so one comparison covers content, count and order: two
    // entries read "1.0|2.0", and an empty list gives an empty string.
    static std::string ComboTexts(ui::ComboBox& list) {
        std::string texts;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            texts += (i > 0 ? "|" : "") + std::string(list.GetLBText(i).GetAnsi());
        }
        return texts;
    }

    static int64_t p4_;               // the basic workflow for item type 0 only
    // The only release of P4, named "4.0".
    static int64_t p4_release_;
    static int64_t without_schema_;   // a product no item can be made in
    static int64_t inactive_;         // deleted while it held an item
    static int64_t p1_release_2_;     // a second release of P1

private:
    static std::string MakeBatchCatalogue();

    // Name and password are fixed at the definition; the id is filled in when the catalogue is
    // made.
    static SeededUser batcher_;
    static int64_t batch_group_;
    static int64_t p2_readers_;
    // Empty when the catalogue was made, otherwise the name of the step that failed.
    static std::string setup_failure_;
};

SeededUser ItemBatchE2E::batcher_{"batchUser", SeededServer::kPassword};
// The ids start at -1, the value the checks below treat as not made.
int64_t ItemBatchE2E::batch_group_ = -1;
int64_t ItemBatchE2E::p2_readers_ = -1;
std::string ItemBatchE2E::setup_failure_;
int64_t ItemBatchE2E::p4_ = -1;
int64_t ItemBatchE2E::p4_release_ = -1;
int64_t ItemBatchE2E::without_schema_ = -1;
int64_t ItemBatchE2E::inactive_ = -1;
int64_t ItemBatchE2E::p1_release_2_ = -1;

// Builds in order of need: the schema, the products that use it, the groups with rights on those
// products, the user in a group, and then releases and an item over that user's own connection. It
// stops at the first failure and returns that step's name; an empty string means success.
std::string ItemBatchE2E::MakeBatchCatalogue() {
    SeededServer& server = Server();
    ServerSessionFixture& session = server.Session();
    CAdminInterface& admin = session.Admin();
    const SeededCatalogue& catalogue = server.Catalogue();
    int64_t schema = -1;
    int64_t entry = -1;
    // The schema gets an entry for item type 0 alone, which is why P4 offers a single type. The
    // second call uses the schema id written by the first, and the || runs it only if the first
    // succeeded.
    if (admin.AddWorkflowSchema(CBrixString("One type"), CBrixString(), catalogue.workflow_id, &schema) != 0 ||
        admin.AddItemTypeToSchema(schema, catalogue.workflow_id, catalogue.item_type_ids[0], &entry) != 0) {
        return "the one-type schema";
    }
    p4_ = session.AddProduct("P4");
    without_schema_ = session.AddProduct("No schema");
    inactive_ = session.AddProduct("Retired");
    // P4 gets the one-type schema and the product to be retired gets the catalogue's full one. The
    // third product is deliberately given none, so that Assign Product has something to leave out.
    if (p4_ < 0 || without_schema_ < 0 || inactive_ < 0 ||
        !admin.UpdateProduct(p4_, CBrixString("P4"), CBrixString(), schema) ||
        !admin.UpdateProduct(inactive_, CBrixString("Retired"), CBrixString(), catalogue.schema_id)) {
        return "the products";
    }
    std::map<int64_t, int32_t> rights = {{server.p1, kRightsFullControl}, {server.p2, kRightsFullControl},
                                         {server.p3, kRightsFullControl}, {p4_, kRightsFullControl},
                                         {without_schema_, kRightsFullControl}, {inactive_, kRightsFullControl}};
    batch_group_ = session.AddGroup("Batch editors", rights);
    // Changed only after the first group was made from the same map, so the two groups differ in
    // P2 and nothing else. Moving the user between them changes a single right.
    rights[server.p2] = kRightsReadOnly;
    p2_readers_ = session.AddGroup("Batch editors reading P2", rights);
    if (p2_readers_ < 0) return "the P2 readers";
    // A failed first group is caught here too: it leaves the user's id at -1, and the check below
    // reports it as the user step.
    batcher_.id = batch_group_ >= 0 ? session.AddUser(batcher_.name, batcher_.password, batch_group_) : -1;
    if (batcher_.id < 0) return "the batch user";

    // Releases and items are made through a client connection rather than the administrator's. The
    // batch user has full control on all these products, and this connection closes when the
    // function returns.
    std::unique_ptr<CClientInterface> client = server.LogOn(batcher_);
    if (client == nullptr) return "the batch user's log-on";
    int64_t retired_release = -1;
    if (client->AddProductRelease(p4_, CBrixString("4.0"), CBrixString(), &p4_release_) != 0 ||
        client->AddProductRelease(server.p1, CBrixString("2.0"), CBrixString(), &p1_release_2_) != 0 ||
        client->AddProductRelease(inactive_, CBrixString("9.0"), CBrixString(), &retired_release) != 0) {
        return "the releases";
    }
    CClientDataItem item;
    item.ProductID = inactive_;
    item.ProductReleaseID = retired_release;
    item.ItemTypeID = catalogue.item_type_ids[0];
    item.ItemPriorityID = catalogue.priority_id;
    item.Summary = CBrixString("Keeps the product");
    if (client->AddItem(item) != 0) return "the retired product's item";
    // A product that still holds items is made inactive, not deleted.
    return admin.DeleteProduct(inactive_) ? "" : "the product's retirement";
}

// ---- The field commands ----

TEST_F(ItemBatchE2E, SetDueDateStopsAtTheFirstItemTheServerRefuses) {
    LogInAs(Batcher());
    const int64_t p1 = Server().p1;
    const int64_t p2 = Server().p2;
    // Created in number order, so the P2 item is the third in either sort
    // direction.
    const std::vector<int64_t> ids = {NewItem(p1, Seed().releases[0], "Due one"),
                                      NewItem(p1, Seed().releases[0], "Due two"),
                                      NewItem(p2, Seed().releases[1], "Due three"),
                                      NewItem(p1, Seed().releases[0], "Due four"),
                                      NewItem(p1, Seed().releases[0], "Due five")};
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    // The walk follows display order, which may be ascending or descending. With five items the
    // third stays third either way, so two rows come before the refused one and two after it.
    const std::vector<int64_t> order = SelectedInOrder(panel);
    ASSERT_EQ(order.size(), 5u);
    ASSERT_EQ(order[2], ids[2]);
    // The dates the items were created with, read back rather than assumed, so that untouched
    // items can be recognised later.
    std::map<int64_t, int64_t> before;
    for (int64_t id : ids) before[id] = Read(id)->DueDate;

    // Lowered only after the grid is loaded and the rows are selected. The panel still offers the
    // P2 item, and the refusal comes from the server in the middle of the walk.
    ASSERT_TRUE(LowerOnP2(true));
    // The destructor gives the rights back even when a later ASSERT leaves the test early.
    // Otherwise the following tests would run with a user who can only read P2.
    struct Restore {
        ~Restore() { EXPECT_TRUE(LowerOnP2(false)); }
    } restore;
    const int64_t chosen = 133'500'000'000'000'000;
    WithDialog<CSetDueDateDialog>([&] { RunSetDueDate(panel); }, [&](CSetDueDateDialog& dialog) {
        dialog.GetDateField().SetTime(chosen);
        dialog.OnOK();
    });

    EXPECT_EQ(Read(order[0])->DueDate, chosen);
    EXPECT_EQ(Read(order[1])->DueDate, chosen);
    // Starts at index 2, so it covers the refused item and the two behind it: the walk stops at
    // the refusal instead of skipping that item.
    for (size_t i = 2; i < order.size(); ++i) {
        EXPECT_EQ(Read(order[i])->DueDate, before[order[i]]) << "item " << i + 1 << " changed";
    }
    ASSERT_EQ(frame_->messages.size(), 1u);
    const std::string number = std::to_string(Read(order[2])->ItemNumber);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred setting the due date for item " + number + ".");
    // The mask keeps bits 4 to 7 of the style, so the lower bits do not affect the comparison.
    EXPECT_EQ(frame_->messages[0].style & 0xF0, 0x10u);
    // The stored items' records hold the new date; items after the refused
    // one were never read again.
    EXPECT_EQ(panel.FindItemRecord(order[1])->DueDate, chosen);
    EXPECT_EQ(panel.FindItemRecord(order[3])->DueDate, before[order[3]]);
    // Two items were stored before the refusal, so the list no longer counts as showing the
    // filter's result, although the command ended in an error.
    EXPECT_FALSE(panel.IsFilterApplied());
}

TEST_F(ItemBatchE2E, AssignUserRefusedForWantOfRightsKeepsTheOldUserAndSaysSo) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Rights one"),
                                      NewItem(Server().p2, Seed().releases[1], "Rights two"),
                                      NewItem(Server().p1, Seed().releases[0], "Rights three")};
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    const std::vector<int64_t> order = SelectedInOrder(panel);
    // The P2 item is the middle one of three, so it comes second in both sort directions.
    ASSERT_EQ(order[1], ids[1]);
    ASSERT_TRUE(LowerOnP2(true));
    struct Restore {
        ~Restore() { EXPECT_TRUE(LowerOnP2(false)); }
    } restore;
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); },
                                         [&](CAssignUserToItemsDialog& dialog) {
                                             // Sets the user directly, without opening the Select
                                             // User dialog from the selector.
                                             dialog.ChooseUser(Batcher().id);
                                             dialog.OnOK();
                                         });
    EXPECT_EQ(Read(order[0])->AssignedUserID, Batcher().id);
    // These items were made without an assignee, which is stored as -1. The second was refused and
    // the third never reached, so both still hold it.
    EXPECT_EQ(Read(order[1])->AssignedUserID, -1);
    EXPECT_EQ(Read(order[2])->AssignedUserID, -1);
    // The refused item's record gets its previous user back.
    EXPECT_EQ(panel.FindItemRecord(order[1])->AssignedUserID, -1);
    ASSERT_EQ(frame_->messages.size(), 1u);
    // Missing rights have a message of their own that names the item, unlike the general error
    // text of the due date test.
    EXPECT_EQ(frame_->messages[0].text, "You do not have rights to assign the user for item " +
                                            std::to_string(Read(order[1])->ItemNumber) + ".");
}

TEST_F(ItemBatchE2E, ASessionEndedBeforeTheWalkChangesNothingAndLeavesNoDanglingPanel) {
    LogInAs(Batcher());
    const int64_t id = NewItem(Server().p1, Seed().releases[0], "Session ends");
    const int64_t before = Read(id)->DueDate;
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, {id});
    // The walk's first request finds the connection gone; the frame's
    // logging out closes the panel while that request waits.
    WithDialog<CSetDueDateDialog>([&] { RunSetDueDate(panel); }, [&](CSetDueDateDialog& dialog) {
        // Thirty days after the stored date, so a change that did reach the server would show in
        // the final comparison.
        dialog.GetDateField().SetTime(before + 30 * kDay);
        // Ends the sessions while the dialog is open and before OK, so the command already holds
        // its panel when the connection is lost.
        ASSERT_TRUE(EndBatchSessions());
        dialog.OnOK();
    });
    // The log-out is handled by events that may still be waiting, so the test polls for it. The
    // panel may be gone from here on, and only the server is asked.
    EXPECT_TRUE(WaitUntil([&] { return !frame_->IsLoggedIn(); }));
    // The frame's connection has ended, so the item is read over a new one. Logging on works
    // because EndBatchSessions put the rights back.
    std::unique_ptr<CClientInterface> reader = Server().LogOn(Batcher());
    ASSERT_NE(reader, nullptr);
    CClientDataItem item;
    ASSERT_EQ(reader->GetItem(id, item), 0);
    EXPECT_EQ(item.DueDate, before);
}

// The dialog opens on what the items share, and OK stores nothing until the
// user chose: nobody too is a choice, which the selector names.
TEST_F(ItemBatchE2E, AssignUserOpensOnTheSharedAssigneeAndUnassignsOnceNobodyIsChosen) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Assigned one"),
                                      NewItem(Server().p1, Seed().releases[0], "Assigned two"),
                                      NewItem(Server().p1, Seed().releases[0], "Nobody's")};
    // Leaves the first two items with the batch user and the third with nobody, so selecting all
    // three gives differing assignees and selecting two gives a shared one.
    for (int64_t id : {ids[0], ids[1]}) {
        auto item = Read(id);
        item->AssignedUserID = Batcher().id;
        ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    }
    CManageItemsPanel& panel = OpenLoaded();
    const auto ok_enabled = [](CAssignUserToItemsDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    };
    const auto text = [](CAssignUserToItemsDialog& dialog) {
        CBrixString shown(dialog.GetUserSelector().GetText());
        return std::string(shown.IsEmpty() ? "" : shown.GetAnsi());
    };
    // Assignees that differ: no one is shown.
    Select(panel, ids);
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        EXPECT_EQ(dialog.GetUserSelector().GetSelectedUser(), -1);
        EXPECT_EQ(text(dialog), "");
        EXPECT_FALSE(ok_enabled(dialog));
        // OK is grey and would not close the dialog, so it is ended directly to let the command
        // return.
        dialog.EndDialog(ui::IDCANCEL);
    });

    Select(panel, {ids[0], ids[1]});
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        EXPECT_EQ(dialog.GetUserSelector().GetSelectedUser(), Batcher().id);
        EXPECT_EQ(text(dialog), Batcher().name);
        EXPECT_FALSE(ok_enabled(dialog));
        // Enter with OK grey does nothing.
        dialog.OnOK();
        // The result is still -1, so the call to OnOK did not end the dialog.
        EXPECT_EQ(dialog.GetResult(), -1);
        // Opens a second modal dialog from inside the first one's act. This works because the
        // outer timer has already stopped and the inner call brings its own.
        WithDialog<CSelectUserDialog>([&] { Click(&dialog.GetUserSelector(), ui::Point{20, 8}); },
                                      [&](CSelectUserDialog& users) {
                                          users.OnCommand(kSelectUserClear, ui::BN_CLICKED);
                                          users.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                      });
        // The id is -1 both when nothing is chosen and when nobody is chosen. The text tells them
        // apart, "" before and "(Nobody)" now, and only the second enables OK.
        EXPECT_EQ(dialog.GetUserSelector().GetSelectedUser(), -1);
        EXPECT_EQ(text(dialog), "(Nobody)");
        EXPECT_TRUE(ok_enabled(dialog));
        dialog.OnOK();
    });
    // Goes over all three items: the two selected ones lost their assignee, and the third never
    // had one.
    for (int64_t id : ids) {
        EXPECT_EQ(Read(id)->AssignedUserID, -1);
        EXPECT_EQ(panel.FindItemRecord(id)->AssignedUserID, -1);
    }
    EXPECT_TRUE(frame_->messages.empty());
}

// The new assignee hears of each item in the inbox, as after Edit Item.
TEST_F(ItemBatchE2E, AssignUserTellsTheNewAssignee) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Told one"),
                                      NewItem(Server().p1, Seed().releases[0], "Told two")};
    const auto notices = [&] {
        // Logs on as the new assignee each time, so every call counts what the server holds at
        // that moment.
        std::unique_ptr<CClientInterface> reader = Server().LogOn(UserA());
        COwnedRecordMap<CClientDataMessage> messages;
        EXPECT_EQ(reader->GetMessages(UserA().id, messages.map()), 0);
        std::map<int64_t, int> told;
        for (void* v = messages.map().GetFirst(); v != nullptr; v = messages.map().GetNext()) {
            const auto* message = static_cast<const CClientDataMessage*>(v);
            // Counts messages of this one type per item. Notices left by other tests do no harm,
            // because the checks look up only this test's ids. An item without a notice reads as 0
            // from the map and fails the check.
            if (message->MessageType == 1) ++told[message->ItemID];
        }
        messages.map().ResetCursor();
        return told;
    };
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        dialog.ChooseUser(UserA().id);
        dialog.OnOK();
    });
    for (int64_t id : ids) EXPECT_EQ(Read(id)->AssignedUserID, UserA().id);
    std::map<int64_t, int> told = notices();
    for (int64_t id : ids) EXPECT_EQ(told[id], 1) << id;

    // Assigned to the same user again: no change, no second notice.
    Select(panel, ids);
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        dialog.ChooseUser(UserA().id);
        dialog.OnOK();
    });
    told = notices();
    // Still 1 and not 2: the second run found the user already assigned.
    for (int64_t id : ids) EXPECT_EQ(told[id], 1) << id;
}

TEST_F(ItemBatchE2E, AfterAssignUserAndTransitionRowsShowTheItemAsStored) {
    LogInAs(Batcher());
    const int64_t id = NewItem(Server().p1, Seed().releases[0], "Shown as stored");
    const auto* transition = Server().Catalogue().FirstTransitionFrom(Server().Catalogue().entry_step_id);
    ASSERT_NE(transition, nullptr);
    CManageItemsPanel& panel = OpenLoaded();
    // Kept as a number rather than through the record, since the commands refresh what the panel
    // holds. Both checks below compare with this moment before the first command.
    const int64_t loaded = panel.FindItemRecord(id)->RecordLastModTimestamp;
    // The record and its row against the item as the server holds it.
    const auto expect_stored = [&](const char* after) {
        const std::unique_ptr<CClientDataItem> stored = Read(id);
        const CClientDataItem* record = panel.FindItemRecord(id);
        ASSERT_NE(record, nullptr);
        EXPECT_GT(stored->RecordLastModTimestamp, loaded) << after;
        // Equal timestamps show that the panel took over the record as the server stored it.
        // Merely setting the user or step in its old copy would leave the earlier time.
        EXPECT_EQ(record->RecordLastModTimestamp, stored->RecordLastModTimestamp) << after;
        EXPECT_EQ(record->ResolveStepEntryFound, stored->ResolveStepEntryFound) << after;
        CManageItemsDisplayEntry* row = panel.GetGrid().FindEntryByItemId(id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->GetColumnText(CManageItemsDisplay::kLastModified).GetAnsi(),
                     FormatDateText(stored->RecordLastModTimestamp, true, true).GetAnsi())
            << after;
    };

    Select(panel, {id});
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        dialog.ChooseUser(UserA().id);
        dialog.OnOK();
    });
    expect_stored("Assign User");

    Select(panel, {id});
    WithDialog<CTransitionItemsDialog>([&] { RunTransitionItems(panel); }, [&](CTransitionItemsDialog& dialog) {
        ui::ComboBox& list = dialog.GetTransitions();
        // Finds the entry by the transition id kept as its item data, so the test depends on
        // neither the order nor the wording of the list.
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemData(i) == transition->id) list.SetCurSel(i);
        }
        dialog.OnOK();
    });
    EXPECT_EQ(Read(id)->StepID, transition->target_step_id);
    expect_stored("Transition");
}

TEST_F(ItemBatchE2E, AssignUserAcrossTwoProductsOffersNoTransition) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Across one"),
                                      NewItem(Server().p2, Seed().releases[1], "Across two")};
    // The steps before the command, kept per item because the two items belong to different
    // products.
    std::map<int64_t, int64_t> steps;
    for (int64_t id : ids) steps[id] = Read(id)->StepID;
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    EXPECT_FALSE(CanOfferAssignTransition(panel));
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        EXPECT_FALSE(dialog.GetTransitions().IsWindowEnabled());
        EXPECT_EQ(dialog.GetTransitions().GetCount(), 0);
        dialog.ChooseUser(Batcher().id);
        dialog.OnOK();
        // Read after OK: an empty, disabled list has to yield -1, the value for no transition, and
        // not some leftover id.
        EXPECT_EQ(dialog.GetTransitionId(), -1);
    });
    for (int64_t id : ids) {
        auto item = Read(id);
        EXPECT_EQ(item->AssignedUserID, Batcher().id);
        EXPECT_EQ(item->StepID, steps[id]) << "a transition was sent";
    }
}

TEST_F(ItemBatchE2E, AssignUserWithATransitionStoresBothAndNamesTheNewStep) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Moved one"),
                                      NewItem(Server().p1, Seed().releases[0], "Moved two")};
    const auto* transition = Server().Catalogue().FirstTransitionFrom(Server().Catalogue().entry_step_id);
    ASSERT_NE(transition, nullptr);
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    // Both items belong to P1 and stand at the same entry step, so one list of transitions fits
    // the whole selection.
    ASSERT_TRUE(CanOfferAssignTransition(panel));
    WithDialog<CAssignUserToItemsDialog>([&] { RunAssignUser(panel); }, [&](CAssignUserToItemsDialog& dialog) {
        ui::ComboBox& list = dialog.GetTransitions();
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemData(i) == transition->id) list.SetCurSel(i);
        }
        // The user comes from the selector's Select User dialog.
        WithDialog<CSelectUserDialog>([&] { Click(&dialog.GetUserSelector(), ui::Point{20, 8}); },
                                      [&](CSelectUserDialog& users) {
                                          PickRow(users.GetDisplay(), users, Batcher().name);
                                      });
        // Checked before OK, so the dialog has to take the user as soon as the inner dialog
        // closes. The transition chosen earlier must survive this, as the step checks below show.
        EXPECT_EQ(dialog.GetUserId(), Batcher().id);
        dialog.OnOK();
    });
    for (int64_t id : ids) {
        auto item = Read(id);
        EXPECT_EQ(item->AssignedUserID, Batcher().id);
        EXPECT_EQ(item->StepID, transition->target_step_id);
        // The row shows the step the item moved to.
        CClientDataItem* record = panel.FindItemRecord(id);
        // The panel's own record has to carry the new step and a name for it, not just the
        // server's copy.
        EXPECT_EQ(record->StepID, transition->target_step_id);
        EXPECT_FALSE(GetStepName(*record).IsEmpty());
    }
}

TEST_F(ItemBatchE2E, ChangeItemTypeWithoutAWorkflowEntryStoresNoWorkflowOrStep) {
    LogInAs(Batcher());
    const std::vector<int64_t> ids = {NewItem(Server().p1, Seed().releases[0], "Retyped one"),
                                      NewItem(Server().p1, Seed().releases[0], "Retyped two")};
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    // The panel knows no workflow of any product now.
    panel.GetWorkflowInfo().FreeWorkflowInfo();
    // The second type of the catalogue; the items were made with the first, so the change is a
    // real one.
    const int64_t new_type = Server().Catalogue().item_type_ids[1];
    WithDialog<CChangeItemTypeDialog>([&] { RunChangeItemType(panel); }, [&](CChangeItemTypeDialog& dialog) {
        ui::ComboBox& list = dialog.GetItemTypes();
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemData(i) == new_type) list.SetCurSel(i);
        }
        dialog.OnOK();
    });
    for (int64_t id : ids) {
        auto item = Read(id);
        EXPECT_EQ(item->ItemTypeID, new_type);
        // Without an entry for the product and the new type there is no step to start at. Both
        // fields are therefore cleared to -1, and the old workflow and step do not stay with the
        // new type.
        EXPECT_EQ(item->WorkflowID, -1);
        EXPECT_EQ(item->StepID, -1);
    }
}

TEST_F(ItemBatchE2E, AddToSprintOnlyRewritesAnItemOfAnotherTargetRelease) {
    LogInAs(Batcher());
    const int64_t target = Seed().releases[0];
    std::vector<int64_t> ids;
    for (const char* summary : {"Sprinted one", "Sprinted two", "Sprinted three"}) {
        ids.push_back(NewItem(Server().p1, Seed().releases[0], summary));
    }
    ASSERT_TRUE(frame_->LoadSprintCache());
    // The program's sprint dialog.
    RegisterFilterPickers();
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    const std::vector<int64_t> order = SelectedInOrder(panel);
    ASSERT_EQ(order.size(), 3u);
    // The middle row of the walk gets another target release on the server;
    // the grid still holds the old copies, as after another user's change.
    const int64_t odd = order[1];
    for (int64_t id : order) {
        // Only the target release is changed, on a fresh copy: the middle item gets 2.0 and the
        // other two get 1.0. The rows were loaded earlier, so the command can see the difference
        // only by reading each item again.
        auto item = Read(id);
        item->TargetProductReleaseID = id == odd ? p1_release_2_ : target;
        ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    }
    WithDialog<CSelectSprintDialog>([&] { RunAddToSprint(panel); }, [&](CSelectSprintDialog& dialog) {
        CColumnViewControl& list = dialog.GetSprints().GetDisplay();
        ProcessEvents(20);  // the rows are laid out when painted
        // The sprints of the first item's product and target release.
        EXPECT_EQ(list.GetDisplayCount(), 1);
        PickRow(list, dialog, "Sprint 1");
    });
    // The rows on either side of the odd one: the walk passed over the middle item and still
    // reached the third.
    for (int64_t id : {order[0], order[2]}) {
        EXPECT_EQ(Read(id)->SprintDefID, Seed().sprint);
        EXPECT_EQ(panel.FindItemRecord(id)->SprintDefID, Seed().sprint);
    }
    EXPECT_EQ(Read(odd)->SprintDefID, -1);
    // Not added, but its row is rewritten from the re-read record.
    CClientDataItem* record = panel.FindItemRecord(odd);
    EXPECT_EQ(record->SprintDefID, -1);
    EXPECT_EQ(record->TargetProductReleaseID, p1_release_2_);
    CBrixString name = GetTargetReleaseName(*record);
    EXPECT_EQ(std::string(name.GetAnsi()), "2.0");
    // A differing target release is no error. The item is left out without a message, in contrast
    // to a refusal by the server, which stops the walk.
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ItemBatchE2E, TargetReleaseTransitionAndProductReachEverySelectedItem) {
    LogInAs(Batcher());
    const SeededCatalogue& catalogue = Server().Catalogue();
    const auto* transition = catalogue.FirstTransitionFrom(catalogue.entry_step_id);
    ASSERT_NE(transition, nullptr);
    // Selects by id and then checks that the entry was really there. Without the check, a missing
    // entry would leave the old selection, and OK would run with the wrong value.
    auto pick = [](ui::ComboBox& list, int64_t id) {
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemData(i) == id) list.SetCurSel(i);
        }
        ASSERT_EQ(list.GetItemData(list.GetCurSel()), id);
    };
    // One command per case: run opens its dialog and answers it, and expect is called twice for
    // each item, once with the server's copy and once with the panel's record.
    struct Case {
        const char* name;
        std::function<void(CManageItemsPanel&)> run;
        // Checks the server's copy and, shown true, the row's record with
        // its resolved names.
        std::function<void(CClientDataItem&, bool shown)> expect;
    };
    const Case cases[] = {
        {"target release",
         [&](CManageItemsPanel& panel) {
             WithDialog<CAssignTargetReleaseDialog>([&] { RunAssignTargetRelease(panel); },
                                                    [&](CAssignTargetReleaseDialog& dialog) {
                                                        // The choices are the releases of the items' product
                                                        // P1, including the one added for this suite.
                                                        EXPECT_EQ(ComboTexts(dialog.GetReleases()), "1.0|2.0");
                                                        pick(dialog.GetReleases(), p1_release_2_);
                                                        dialog.OnOK();
                                                    });
         },
         [&](CClientDataItem& item, bool shown) {
             EXPECT_EQ(item.TargetProductReleaseID, p1_release_2_);
             CBrixString name = GetTargetReleaseName(item);
             if (shown) {
                 EXPECT_EQ(std::string(name.GetAnsi()), "2.0");
             }
         }},
        {"transition",
         [&](CManageItemsPanel& panel) {
             WithDialog<CTransitionItemsDialog>([&] { RunTransitionItems(panel); },
                                                [&](CTransitionItemsDialog& dialog) {
                                                    pick(dialog.GetTransitions(), transition->id);
                                                    dialog.OnOK();
                                                });
         },
         [&](CClientDataItem& item, bool shown) {
             EXPECT_EQ(item.StepID, transition->target_step_id);
             if (shown) {
                 EXPECT_FALSE(GetStepName(item).IsEmpty());
             }
         }},
        {"product",
         [&](CManageItemsPanel& panel) {
             WithDialog<CAssignProductDialog>([&] { RunAssignProduct(panel); }, [&](CAssignProductDialog& dialog) {
                 pick(dialog.GetProducts(), p4_);
                 // Sent by hand after the selection is set. The dialog fills its releases and item
                 // types for the chosen product on this notification, so OK then finds the values
                 // of P4.
                 dialog.OnCommand(kAssignProductProduct, ui::CBN_SELCHANGE);
                 dialog.OnOK();
             });
         },
         [&](CClientDataItem& item, bool) {
             EXPECT_EQ(item.ProductID, p4_);
             // The item takes P4's only release and only item type and stands at the entry step.
             // Its target release is -1, because a release of P1 means nothing in P4.
             EXPECT_EQ(item.ProductReleaseID, p4_release_);
             EXPECT_EQ(item.ItemTypeID, catalogue.item_type_ids[0]);
             EXPECT_EQ(item.StepID, catalogue.entry_step_id);
             EXPECT_EQ(item.TargetProductReleaseID, -1);
         }},
    };
    CManageItemsPanel& panel = OpenLoaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int64_t> ids;
        for (const char* suffix : {" one", " two"}) {
            ids.push_back(NewItem(Server().p1, Seed().releases[0], c.name + std::string(suffix)));
        }
        // The items of this case were made after the panel was opened, so the filter is applied
        // again to give them rows. New items in each case keep the commands from building on each
        // other's changes.
        panel.OnApplyFilter();
        Select(panel, ids);
        c.run(panel);
        for (int64_t id : ids) {
            // The record read here is a temporary that lives until the call returns, which is long
            // enough for the check.
            c.expect(*Read(id), false);
            c.expect(*panel.FindItemRecord(id), true);
        }
        EXPECT_TRUE(frame_->messages.empty());
    }
}

// Each asks first, naming the one item by its number or counting them, and
// then clears the selected items and no other.
TEST_F(ItemBatchE2E, RemoveFromSprintAndClearItemWatchAskFirst) {
    LogInAs(Batcher());
    std::vector<int64_t> ids;
    for (const char* summary : {"Unsprinted one", "Unsprinted two", "Unsprinted three"}) {
        const int64_t id = NewItem(Server().p1, Seed().releases[0], summary);
        ids.push_back(id);
        CClientDataSprintItemDefinition entry;
        entry.SprintDefID = Seed().sprint;
        entry.ItemID = id;
        ASSERT_TRUE(Client().AddItemToSprint(entry));
        ASSERT_EQ(WatchItem(Client(), *Read(id), Batcher().id, 0), 0);
        // Makes sure the item is watched to begin with; otherwise the later check for a cleared
        // watch would pass without the command doing anything.
        ASSERT_NE(Read(id)->Watched, 0);
    }
    ASSERT_TRUE(frame_->LoadSprintCache());
    CManageItemsPanel& panel = OpenLoaded();
    const std::string first = std::to_string(Read(ids[0])->ItemNumber);
    // The steps build on each other: cleared gives the state of all three items after the step,
    // not only of the selected ones. It goes from none, to the first, to all.
    struct Step {
        std::vector<int64_t> selected;
        int32_t answer;
        std::vector<std::string> questions;
        std::vector<bool> cleared;  // per item, after the step
    };
    const Step steps[] = {
        // No leaves everything as it was.
        {ids,
         ui::IDNO,
         {"Are you sure you want to clear the sprint assignments for all the 3 selected items?",
          "Are you sure you want to clear all watches for the 3 selected items?"},
         {false, false, false}},
        {{ids[0]},
         ui::IDYES,
         {"Are you sure you want to clear the sprint assignment for item " + first + "?",
          "Are you sure you want to clear all watches for item " + first + "?"},
         {true, false, false}},
        {{ids[1], ids[2]},
         ui::IDYES,
         {"Are you sure you want to clear the sprint assignments for all the 2 selected items?",
          "Are you sure you want to clear all watches for the 2 selected items?"},
         {true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.questions[0]);
        Select(panel, step.selected);
        frame_->messages.clear();
        // Two answers, one for each command below. The messages are emptied first so that the
        // comparison covers this step alone, with the sprint question before the watch question.
        frame_->answers = {step.answer, step.answer};
        RunRemoveFromSprint(panel);
        RunClearItemWatch(panel);
        std::vector<std::string> asked;
        for (const auto& message : frame_->messages) asked.push_back(message.text);
        EXPECT_EQ(asked, step.questions);
        for (size_t i = 0; i < ids.size(); ++i) {
            const bool cleared = step.cleared[i];
            // The step runs on both copies: the server's item and the panel's record have to
            // agree, whether the answer was Yes or No.
            EXPECT_EQ(Read(ids[i])->SprintDefID, cleared ? -1 : Seed().sprint) << i;
            EXPECT_EQ(Read(ids[i])->Watched == 0, cleared) << i;
            EXPECT_EQ(panel.FindItemRecord(ids[i])->SprintDefID, cleared ? -1 : Seed().sprint) << i;
            EXPECT_EQ(panel.FindItemRecord(ids[i])->Watched == 0, cleared) << i;
        }
    }
}

// Without a shared date the field shows none (its calendar starts on the
// moment the dialog was made) and OK waits for a date; on a shared date OK
// waits for another day.
TEST_F(ItemBatchE2E, SetDueDateOpensOnTheSharedDateAndOkWaitsForAnotherDay) {
    LogInAs(Batcher());
    const int64_t now = 133'600'000'123'450'000;
    // 13:37 on the day of now, since 600,000,000 ticks make a minute. A time away from midnight
    // lets the test tell the same day from the same moment.
    const int64_t stored = StartOfDay(now) + 13 * kHour + 37 * 600'000'000LL;
    // Fixes the clock before the dialog is made, so the calendar's start can be compared exactly.
    SetNow(now);
    RunDialog<CSetDueDateDialog>(
        [](CSetDueDateDialog&) {},
        [&](CSetDueDateDialog& dialog) {
            CSetDueDateSelection& field = dialog.GetDateField();
            EXPECT_TRUE(field.IsDateOnly());
            EXPECT_FALSE(field.HasTime());
            EXPECT_EQ(std::string(field.GetTimeText().GetAnsi()), "");
            EXPECT_EQ(field.GetTime(), now) << "where the calendar starts";
            EXPECT_FALSE(dialog.GetDlgItem(kSetDueDatePlaceholder)->IsWindowVisible());
            // The field stands where the placeholder was.
            const ui::Rect rect = field.GetWindowRect();
            EXPECT_TRUE(field.IsWindowVisible());
            EXPECT_EQ(rect.left, dialog.GetDlgItem(kSetDueDatePlaceholder)->GetWindowRect().left);
            EXPECT_GT(rect.Height(), 0);
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            // Called directly, as Enter would do, although the button is grey; the dialog has to
            // stay open.
            dialog.OnOK();
            ASSERT_TRUE(dialog.IsModalRunning()) << "OK ended the dialog without a date";
            field.SetTime(now);
            // Reports the date as picked, after which the button is looked at again. The same pair
            // of calls is used for each date below.
            field.OnTimeSelected();
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnOK();
            EXPECT_EQ(dialog.GetDueDate(), now);
        });
    RunDialog<CSetDueDateDialog>(
        [&](CSetDueDateDialog& dialog) { dialog.SetCurrentDueDate(stored); },
        [&](CSetDueDateDialog& dialog) {
            CSetDueDateSelection& field = dialog.GetDateField();
            EXPECT_EQ(field.GetTime(), stored);
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            // The shown day at another hour is no other date.
            field.SetTime(StartOfDay(stored));
            // Midnight instead of 13:37, but still the shared day, so OK stays grey. One day later
            // it is enabled, and the dialog returns that midnight without carrying over the old
            // time of day.
            field.OnTimeSelected();
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            field.SetTime(StartOfDay(stored) + kDay);
            field.OnTimeSelected();
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnOK();
            EXPECT_EQ(dialog.GetDueDate(), StartOfDay(stored) + kDay);
        });
}

// ---- The rule of Change Item Type ----

TEST_F(ItemBatchE2E, ChangeItemTypeIsAllowedByTheFirstItemsTypeEntryStep) {
    LogInAs(Batcher());
    const int64_t p1 = Server().p1;
    const int64_t entry = Server().Catalogue().entry_step_id;
    const int64_t type_a = Server().Catalogue().item_type_ids[0];
    const int64_t type_b = Server().Catalogue().item_type_ids[1];
    // Both items are made under the catalogue's workflow and so stand at the same entry step; they
    // differ in type only.
    const int64_t a = NewItem(p1, Seed().releases[0], "Entry a", 0);
    const int64_t b = NewItem(p1, Seed().releases[0], "Entry b", 1);
    CManageItemsPanel& panel = OpenLoaded();
    // Type b begins elsewhere: both items sit at type a's entry step.
    const auto* elsewhere = Server().Catalogue().FirstTransitionFrom(entry);
    ASSERT_NE(elsewhere, nullptr);
    CBrixList records;
    // Builds one entry per type: type a begins at the step where both items stand, and type b at
    // another. Item a is then at its type's entry step and item b is not.
    for (auto [type, step] : {std::pair{type_a, entry}, std::pair{type_b, elsewhere->target_step_id}}) {
        auto* info = new CClientDataWorkflowProductItemTypeStepInfo;
        info->ProductID = p1;
        info->ItemTypeID = type;
        info->WorkflowID = Server().Catalogue().workflow_id;
        info->EntryStepID = step;
        records.AddTail(info);
    }
    // The loaded entries are dropped first, so that only the two made here decide.
    panel.GetWorkflowInfo().FreeWorkflowInfo();
    panel.GetWorkflowInfo().AddRecords(records);

    struct Case {
        std::vector<int64_t> rows;
        bool enabled;
    };
    // Display order decides which item is first: take it from the grid.
    Select(panel, {a, b});
    const bool a_first = SelectedInOrder(panel).front() == a;
    // A single row is judged by itself: a is allowed and b is not. With both selected, the first
    // row displayed decides alone, so the expected value follows the grid's order.
    for (const Case& c : {Case{{a}, true}, Case{{b}, false}, Case{{a, b}, a_first}}) {
        Select(panel, c.rows);
        EXPECT_EQ(panel.CanChangeItemType(), c.enabled) << c.rows.size() << " rows, first " << c.rows[0];
    }
}

// ---- The field dialogs ----

TEST_F(ItemBatchE2E, ChangeItemTypeWithOnlyTheCurrentTypeOffersNothing) {
    LogInAs(Batcher());
    const int64_t only = Server().Catalogue().item_type_ids[0];
    RunDialog<CChangeItemTypeDialog>(
        [&](CChangeItemTypeDialog& dialog) {
            dialog.SetProductId(p4_);
            dialog.SetCurrentItemTypeId(only);
        },
        [&](CChangeItemTypeDialog& dialog) {
            // P4 has one item type and the items already have it, so nothing is left to offer and
            // OK can never be enabled.
            EXPECT_EQ(dialog.GetItemTypes().GetCount(), 0);
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.EndDialog(ui::IDCANCEL);
        });
    // P1 offers every other type, in the server's order.
    RunDialog<CChangeItemTypeDialog>(
        [&](CChangeItemTypeDialog& dialog) {
            dialog.SetProductId(Server().p1);
            dialog.SetCurrentItemTypeId(only);
        },
        [&](CChangeItemTypeDialog& dialog) {
            ui::ComboBox& list = dialog.GetItemTypes();
            // All of the catalogue's types except the current one: with three types, two would be
            // listed.
            EXPECT_EQ(list.GetCount(), static_cast<int32_t>(Server().Catalogue().item_type_ids.size()) - 1);
            for (int32_t i = 0; i < list.GetCount(); ++i) EXPECT_NE(list.GetItemData(i), only);
            // None chosen yet: OK would store a default.
            EXPECT_EQ(list.GetCurSel(), -1);
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            list.SetCurSel(0);
            // The button follows this notification, which the test sends itself after setting the
            // selection.
            dialog.OnCommand(kChangeItemTypeType, ui::CBN_SELCHANGE);
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnOK();
            EXPECT_EQ(dialog.GetItemTypeId(), list.GetItemData(0));
        });
}

TEST_F(ItemBatchE2E, AssignProductOffersActiveProductsWithASchemaAndFollowsTheProduct) {
    LogInAs(Batcher());
    RunDialog<CAssignProductDialog>([](CAssignProductDialog&) {}, [&](CAssignProductDialog& dialog) {
        ui::ComboBox& products = dialog.GetProducts();
        const std::string offered = ComboTexts(products);
        // Two products have to be missing for different reasons: one has no workflow schema, and
        // the other was made inactive when it was deleted.
        EXPECT_EQ(offered.find("No schema"), std::string::npos) << offered;
        EXPECT_EQ(offered.find("Retired"), std::string::npos) << offered;
        EXPECT_NE(offered.find("P4"), std::string::npos) << offered;
        EXPECT_NE(offered.find("P1"), std::string::npos) << offered;

        auto choose = [&](const std::string& name) {
            // The search begins at -1, before the first entry, and so covers the whole list. Only
            // a full match counts, so "P1" cannot find a longer name.
            products.SetCurSel(products.FindStringExact(-1, CBrixString(name.c_str())));
            dialog.OnCommand(kAssignProductProduct, ui::CBN_SELCHANGE);
        };
        choose("P4");
        EXPECT_EQ(ComboTexts(dialog.GetReleases()), "4.0");
        EXPECT_EQ(dialog.GetItemTypes().GetCount(), 1);
        EXPECT_EQ(dialog.GetItemTypes().GetItemData(0), Server().Catalogue().item_type_ids[0]);
        choose("P1");
        // Going back to P1 replaces the lists instead of adding to them: "4.0" from P4 is gone
        // again.
        EXPECT_EQ(ComboTexts(dialog.GetReleases()), "1.0|2.0");
        const size_t types = Server().Catalogue().item_type_ids.size();
        EXPECT_EQ(dialog.GetItemTypes().GetCount(), static_cast<int32_t>(types));
        EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.OnOK();
        EXPECT_EQ(dialog.GetProductId(), Server().p1);
        // No release was picked by hand, so this is the one the dialog chose itself after the
        // product changed, the first in its list.
        EXPECT_EQ(dialog.GetProductReleaseId(), Seed().releases[0]);
        EXPECT_EQ(dialog.GetItemTypeId(), dialog.GetItemTypes().GetItemData(0));
    });
}

// Items that share their product, release and type find them chosen, and
// OK stays grey on them: the items stay as they were, still planned for
// their target release and sprint, the list still showing what the filter
// found.
TEST_F(ItemBatchE2E, AssignProductOpensOnTheItemsOwnValuesAndTheseChangeNothing) {
    LogInAs(Batcher());
    // The second type, like release 2.0 below, is not the first in its list. A dialog that merely
    // opened on the first entries would fail the checks.
    const size_t type = 1;
    std::vector<int64_t> ids;
    for (const char* summary : {"Own product one", "Own product two"}) {
        ids.push_back(NewItem(Server().p1, p1_release_2_, summary, type));
        auto item = Read(ids.back());
        // Assigning a product clears the target release, as the batch test above shows. An item
        // that still has one after OK was therefore left alone.
        item->TargetProductReleaseID = p1_release_2_;
        ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    }
    const std::unique_ptr<CClientDataItem> before = Read(ids[0]);
    CManageItemsPanel& panel = OpenLoaded();
    Select(panel, ids);
    ASSERT_TRUE(panel.IsFilterApplied());
    WithDialog<CAssignProductDialog>([&] { RunAssignProduct(panel); }, [&](CAssignProductDialog& dialog) {
        const auto chosen = [](ui::ComboBox& list) { return list.GetItemData(list.GetCurSel()); };
        EXPECT_EQ(chosen(dialog.GetProducts()), Server().p1);
        EXPECT_EQ(chosen(dialog.GetReleases()), p1_release_2_);
        EXPECT_EQ(chosen(dialog.GetItemTypes()), Server().Catalogue().item_type_ids[type]);
        EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        dialog.OnOK();
        ASSERT_TRUE(dialog.IsModalRunning()) << "OK on the shown values ended the dialog";
        // Ended with OK all the same, the walk leaves items holding the
        // values alone.
        dialog.EndDialog(ui::IDOK);
    });
    for (int64_t id : ids) {
        const std::unique_ptr<CClientDataItem> after = Read(id);
        EXPECT_EQ(after->TargetProductReleaseID, p1_release_2_);
        EXPECT_EQ(after->ItemTypeID, Server().Catalogue().item_type_ids[type]);
    }
    // An unchanged timestamp shows that the first item was not stored at all, not even with the
    // same values.
    EXPECT_EQ(Read(ids[0])->RecordLastModTimestamp, before->RecordLastModTimestamp);
    EXPECT_TRUE(panel.IsFilterApplied());
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ItemBatchE2E, TransitionsAreListedByNameWithABlankFirstForAssignUser) {
    LogInAs(Batcher());
    const int64_t item = NewItem(Server().p1, Seed().releases[0], "Listed");
    // Compares neighbours without regard to case and accepts equal names. The start index leaves
    // out leading entries: 1 skips the blank of Assign User, and a list with a single entry always
    // passes.
    auto sorted = [](ui::ComboBox& list, int32_t from) {
        for (int32_t i = from + 1; i < list.GetCount(); ++i) {
            if (list.GetLBText(i - 1).CompareNoCase(list.GetLBText(i)) > 0) return false;
        }
        return true;
    };
    // Set by the first dialog and used by the second, so the two have to run in this order.
    int32_t transitions = 0;
    RunDialog<CTransitionItemsDialog>([&](CTransitionItemsDialog& dialog) { dialog.SetItemId(item); },
                                      [&](CTransitionItemsDialog& dialog) {
                                          ui::ComboBox& list = dialog.GetTransitions();
                                          transitions = list.GetCount();
                                          EXPECT_GE(transitions, 1);
                                          EXPECT_TRUE(sorted(list, 0)) << ComboTexts(list);
                                          EXPECT_EQ(list.GetCurSel(), -1);
                                          EXPECT_FALSE(
                                              dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
                                          list.SetCurSel(0);
                                          dialog.OnCommand(kTransitionItemsTransition,
                                                           ui::CBN_SELCHANGE);
                                          EXPECT_TRUE(
                                              dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
                                          dialog.OnOK();
                                          EXPECT_EQ(dialog.GetTransitionId(), list.GetItemData(0));
                                      });
    RunDialog<CAssignUserToItemsDialog>(
        [&](CAssignUserToItemsDialog& dialog) {
            dialog.SetItemId(item);
            dialog.SetOfferTransitions(true);
        },
        [&](CAssignUserToItemsDialog& dialog) {
            ui::ComboBox& list = dialog.GetTransitions();
            // The same transitions for the same item, plus the blank entry in front.
            ASSERT_EQ(list.GetCount(), transitions + 1);
            EXPECT_EQ(std::string(list.GetLBText(0).GetAnsi()), " ");
            // The blank is chosen from the start, so a transition is sent only if the user asks
            // for one.
            EXPECT_EQ(list.GetCurSel(), 0);
            EXPECT_TRUE(sorted(list, 1)) << ComboTexts(list);
            EXPECT_TRUE(list.IsWindowEnabled());
            EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled()) << "no user chosen yet";
            // The selector sits right above the list.
            ui::Rect selector = dialog.GetUserSelector().GetWindowRect();
            ui::Rect combo = list.GetWindowRect();
            EXPECT_TRUE(dialog.GetUserSelector().IsWindowVisible());
            EXPECT_GT(selector.Height(), 0);
            // Leaves a gap of 5 between the two: with the list's top at 105, the selector ends at
            // 100.
            EXPECT_EQ(selector.bottom, combo.top - 5);
            EXPECT_EQ(selector.left, combo.left);
            // Choosing nobody counts as a choice and enables OK, although the id equals the one
            // held before.
            dialog.ChooseUser(-1);
            EXPECT_TRUE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            dialog.OnOK();
            // The blank entry stands for no transition, so the dialog returns -1 and the command
            // leaves the step alone.
            EXPECT_EQ(dialog.GetTransitionId(), -1);
            EXPECT_EQ(dialog.GetUserId(), -1);
        });
}

}  // namespace
