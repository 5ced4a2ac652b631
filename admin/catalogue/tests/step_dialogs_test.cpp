/*
 * Drives the dialogs for step notifications, step mapping and record picking against a test
 * server, and checks both what they show and what the server then holds. DoModal does not return
 * until a dialog closes, so each test registers a callback that acts on the dialog once it is open
 * and then closes it. Message boxes are collected in frame_->messages, and their replies are taken
 * from frame_->answers, which must be filled before the step that asks. Setup and final checks go
 * through reader_, past the dialogs, so a dialog's own list is not the only witness.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/step_mapping_dialog.h"
#include "admin/catalogue/step_notification_dialogs.h"
#include "admin/catalogue/tests/workflow_fixture.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin_protocol/host_checks.h"
#include "foundation/text/brix_map.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace step_dialogs_test {

// Compared whole with the recorded flags: this value for the delete question, kErrorFlags for the
// two refused addresses.
constexpr uint32_t kQuestionFlags = 276;
constexpr uint32_t kErrorFlags = 16;

// Adds to the workflow fixture a fixed host resolver and helpers for running nested dialogs and
// building a rule scope. Helpers that use ASSERT only return from themselves on failure, so tests
// call them inside ASSERT_NO_FATAL_FAILURE.
class StepDialogsTest : public WorkflowTest {
protected:
    void SetUp() override {
        // Only this test's domain resolves: no look-up leaves the machine.
        SetHostResolver([](const CBrixString& host) { return host == CBrixString("localhost"); });
        // The base set-up runs after the resolver is in place, so whatever it starts already sees
        // only localhost resolve.
        WorkflowTest::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the fixture is gone before the resolver is emptied, so nothing it
        // runs can look up a real host.
        WorkflowTest::TearDown();
        SetHostResolver({});
    }
    // Runs the dialog and acts on it once it shows (it asks the server
    // while it opens).
    template <class D, class Dialog>
    int64_t Run(Dialog& dialog, const std::function<void(D&)>& act) {
        // Registered before DoModal, which blocks, and held in a local until it returns. The act
        // has to close the dialog, or DoModal never comes back. D is named by the caller, while
        // Dialog is deduced.
        auto watch = WhenOpen<D>(act);
        return dialog.DoModal();
    }
    // Adds a rule through the add dialog: by user, or by address.
    void AddRule(CManageNotificationsDialog& manager, const std::function<void(CAddNotificationDialog&)>& fill) {
        auto watch = WhenOpen<CAddNotificationDialog>([&](CAddNotificationDialog& d) {
            fill(d);
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // A refused rule leaves the dialog open with its result still -1. For "x@", OK only
            // reports the error, and this Cancel is what lets the add command finish. An accepted
            // rule has already ended the dialog and skips it.
            if (d.IsWindow() && d.GetResult() == -1) d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        manager.OnAdd();
        ProcessEvents();
    }
    // Only fills in the dialog: it switches to the address kind, then sets the text. AddRule
    // presses OK afterwards.
    static void ByAddress(CAddNotificationDialog& d, const char* address) {
        d.OnCommand(IDC_NOTIFY_BY_EMAIL, ui::BN_CLICKED);
        d.SetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS, CBrixString(address));
    }
    // A workflow of the one step Open that a schema gives the first item
    // type: the scope of Open's rules.
    void MakeOpenStepScope(StepNotificationScope* scope) {
        // The order matters, as each call needs ids from the ones before: the step goes into the
        // workflow's graph, the workflow into the schema, and the item type is then tied to both.
        // The last call yields schema_entry_id, which a rule also carries.
        scope->step_id = AddStep("Open");
        scope->workflow_id = AddWorkflow("Notify Flow");
        ASSERT_TRUE(SaveGraph(scope->workflow_id, {scope->step_id}, {}));
        scope->item_type_id = FirstItemTypeId();
        ASSERT_EQ(reader_->AddWorkflowSchema("Notify Schema", "", scope->workflow_id,
                                             &scope->schema_id),
                  0);
        ASSERT_EQ(reader_->AddItemTypeToSchema(scope->schema_id, scope->workflow_id,
                                               scope->item_type_id, &scope->schema_entry_id),
                  0);
    }
    // Counts the rules the server returns for the scope, matching all four ids on each record. The
    // total is compared as well, so a rule returned with a wrong or unset id fails the test
    // instead of just lowering the count.
    size_t ServerRules(const StepNotificationScope& scope) {
        COwnedRecords<CKorvaneDataNotificationDefinition> rules;
        reader_->GetNotifications(rules.list(), scope.schema_id, scope.workflow_id,
                                  scope.item_type_id, scope.step_id);
        size_t complete = 0;
        rules.ForEach([&](CKorvaneDataNotificationDefinition& r) {
            if (r.WorkflowSchemaID == scope.schema_id && r.WorkflowID == scope.workflow_id &&
                r.ItemTypeID == scope.item_type_id && r.StepID == scope.step_id)
                ++complete;
        });
        EXPECT_EQ(complete, static_cast<size_t>(rules.GetCount())) << "every rule has its scope";
        return complete;
    }
};

// Follows the number of stored rules through the manager dialog: two are added, three attempts are
// refused and leave it at two, and one deletion brings it to one.
TEST_F(StepDialogsTest, AStepsRulesAreAddedCheckedAndDeleted) {
    StepNotificationScope scope;
    ASSERT_NO_FATAL_FAILURE(MakeOpenStepScope(&scope));
    const int64_t open = scope.step_id;
    const int64_t workflow = scope.workflow_id;
    int64_t ann = -1;
    ASSERT_EQ(reader_->AddUser("ann", "Ann Lee", "Ann-Password-1", &ann), 0);

    CManageNotificationsDialog manager(frame_.get(), scope, CBrixString("Open"));
    Run<CManageNotificationsDialog>(manager, [&](CManageNotificationsDialog& d) {
        CBrixString caption = d.GetWindowText();
        EXPECT_STREQ(caption.GetAnsi(), "Manage Notifications for Open");
        EXPECT_GE(d.GetList().GetWindowRect().top, d.GetToolBarControl().GetWindowRect().bottom)
            << "the list below the command bar";

        // The user through the Select User dialog.
        AddRule(d, [&](CAddNotificationDialog& add) {
            EXPECT_FALSE(add.GetDlgItem(ui::IDOK)->IsWindowEnabled()) << "no user yet";
            // Set up before the button is pressed, because the Select User dialog opens and closes
            // within that command. By the time OnCommand returns the user is chosen, so OK can be
            // checked straight away.
            auto pick = WhenOpen<CSelectUserDialog>([&](CSelectUserDialog& users) {
                users.GetList().SelectRow(FindRow(users.GetList(), "ann"));
                users.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
            add.OnCommand(IDC_NOTIFY_CHOOSE_USER, ui::BN_CLICKED);
            EXPECT_TRUE(add.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        });
        // The blanks around the address are deliberate: it must be accepted without a message, as
        // the empty message list below confirms.
        AddRule(d, [&](CAddNotificationDialog& add) { ByAddress(add, " x@localhost "); });
        EXPECT_TRUE(frame_->messages.empty());
        EXPECT_EQ(ServerRules(scope), 2u);
        EXPECT_EQ(d.GetList().GetDisplayCount(), 2);
        EXPECT_GE(FindRow(d.GetList(), "E-mail"), 0);

        // The same user again; an address whose domain is missing, and one
        // whose domain does not resolve here.
        AddRule(d, [&](CAddNotificationDialog& add) { add.ChooseUser(ann); });
        AddRule(d, [&](CAddNotificationDialog& add) { ByAddress(add, "x@"); });
        AddRule(d, [&](CAddNotificationDialog& add) { ByAddress(add, "x@mail.nowhere.test"); });
        // One message for each refusal, in the order of the attempts. The duplicate is recognised
        // by its user, "x@" fails on its form alone, and the last address is well formed but its
        // domain is turned down by the resolver from SetUp.
        ASSERT_EQ(frame_->messages.size(), 3u);
        EXPECT_EQ(frame_->messages[0].text, "The notification for 'Ann Lee' already exists.");
        EXPECT_EQ(frame_->messages[1].text, "The e-mail address is not valid.");
        EXPECT_EQ(frame_->messages[1].flags, kErrorFlags);
        EXPECT_EQ(frame_->messages[2].text,
                  "The domain 'mail.nowhere.test' of the e-mail address 'x@mail.nowhere.test' "
                  "cannot be found from this computer: no mail could reach it. Check the "
                  "address's spelling, or this computer's network and name server settings.");
        EXPECT_EQ(frame_->messages[2].flags, kErrorFlags);
        EXPECT_EQ(ServerRules(scope), 2u);
        frame_->messages.clear();

        d.GetList().SelectRow(FindRow(d.GetList(), "Korvane Message"));
        // Queued first, since the question is asked and answered inside OnDelete.
        frame_->answers.push_back(ui::IDYES);
        d.OnDelete();
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Are you sure you want to delete the notification for 'Ann Lee'?");
        EXPECT_EQ(frame_->messages[0].flags, kQuestionFlags);
        EXPECT_EQ(d.GetList().GetDisplayCount(), 1);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // Asked again after the dialog has closed: the address rule is the one left, so the step still
    // counts as having notifications.
    EXPECT_EQ(ServerRules(scope), 1u);
    EXPECT_TRUE(reader_->HasStepNotifications(scope.schema_id, workflow, scope.item_type_id, open));
}

// A rule is sent whole: one whose address another administrator changed
// while this dialog was open is told about before anything is sent, and
// Yes shows the stored address.
TEST_F(StepDialogsTest, AnEditedRuleNeverOverwritesAnotherAdministratorsChange) {
    StepNotificationScope scope;
    ASSERT_NO_FATAL_FAILURE(MakeOpenStepScope(&scope));
    const int64_t open = scope.step_id;
    const int64_t workflow = scope.workflow_id;
    CKorvaneDataNotificationDefinition rule;
    rule.WorkflowSchemaID = scope.schema_id;
    rule.WorkflowSchemaDefID = scope.schema_entry_id;
    rule.WorkflowID = workflow;
    rule.ItemTypeID = scope.item_type_id;
    rule.StepID = open;
    rule.NotificationType = 1;
    rule.Email = "a@localhost";
    // The new id is written back into rule, so the later UpdateNotification changes this same
    // record instead of naming none.
    ASSERT_EQ(reader_->AddNotification(rule, &rule.ID), 0);
    // Reads the address afresh from the server. With the single rule of this test that is its
    // address; with no rule it would be an empty string.
    const auto stored_address = [&] {
        COwnedRecords<CKorvaneDataNotificationDefinition> rules;
        reader_->GetNotifications(rules.list(), scope.schema_id, workflow, scope.item_type_id, open);
        std::string address;
        rules.ForEach([&](CKorvaneDataNotificationDefinition& r) { address = CBrixString(r.Email).GetAnsi(); });
        return address;
    };

    CManageNotificationsDialog manager(frame_.get(), scope, CBrixString("Open"));
    Run<CManageNotificationsDialog>(manager, [&](CManageNotificationsDialog& d) {
        d.GetList().SelectRow(0);
        // Changed behind the manager's back: its list was loaded with a@localhost, and the server
        // now holds b@localhost. The edit below therefore starts from an outdated copy.
        rule.Email = "b@localhost";
        ASSERT_TRUE(reader_->UpdateNotification(rule));
        // Shows that the callback ran. Without it, an edit dialog that failed to open would skip
        // every check inside and the test could still pass.
        bool acted = false;
        auto watch = WhenOpen<CAddNotificationDialog>([&](CAddNotificationDialog& edit) {
            acted = true;
            edit.SetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS, CBrixString("c@localhost"));
            frame_->answers = {ui::IDYES};
            edit.OnCommand(ui::IDOK, ui::BN_CLICKED);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_NE(frame_->messages[0].text.find("Another administrator changed 'a@localhost'"),
                      std::string::npos)
                << frame_->messages[0].text;
            // Yes replaces the typed c@localhost with the stored b@localhost and keeps the dialog
            // open, so it still has to be cancelled.
            EXPECT_EQ(std::string(edit.GetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS).GetAnsi()),
                      "b@localhost");
            edit.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        d.OnEdit();
        ProcessEvents();
        EXPECT_TRUE(acted);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    EXPECT_EQ(stored_address(), "b@localhost");
}

TEST_F(StepDialogsTest, ItemsOfARemovedStepMoveToAChosenStep) {
    // The basic workflow, its entry step holding an item, is saved without
    // that step.
    const int64_t workflow = BasicWorkflowId();
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> boxes;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> lines;
    ASSERT_TRUE(reader_->GetWorkflowDefinition(workflow, boxes.list(), lines.list()));
    int64_t removed = -1;
    std::set<int64_t> kept;
    // Splits the workflow's steps in two: the entry step plays the deleted one, and the others
    // remain as possible targets.
    boxes.ForEach([&](CKorvaneDataWorkflowDefinitionStep& box) {
        if (box.EntryStep) removed = box.StepID;
        else kept.insert(box.StepID);
    });
    ASSERT_NE(removed, -1);
    ASSERT_FALSE(kept.empty());
    ASSERT_NE(MakeItem(-1, -1, -1), -1);
    // The only item made sits in the entry step, so any kept step is empty; the set is ordered, so
    // this is the one with the lowest id.
    const int64_t empty_step = *kept.begin();

    // Nothing to move: said, and cancelled.
    {
        CManageStepMappingDialog dialog(frame_.get());
        dialog.AddStepEntries(kept);
        EXPECT_FALSE(dialog.CollectStepsWithItems(workflow, {empty_step}));
        // No callback is registered here: with nothing collected, the dialog gives its message and
        // ends by itself with Cancel.
        EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "There are no deleted steps to assign.");
        frame_->messages.clear();
    }

    CManageStepMappingDialog dialog(frame_.get());
    dialog.AddStepEntries(kept);
    // Both steps are offered but only one holds an item, so the call succeeds and the list gets a
    // single row.
    ASSERT_TRUE(dialog.CollectStepsWithItems(workflow, {removed, empty_step}));
    int64_t target = -1;
    const int64_t result = Run<CManageStepMappingDialog>(dialog, [&](CManageStepMappingDialog& d) {
        CAdminListDisplay& list = d.GetList();
        ASSERT_EQ(list.GetDisplayCount(), 1) << "only the step holding items";
        // The row's image tells whether it has a target: 2 before one is picked, 1 after. OK
        // follows the same state.
        EXPECT_EQ(list.GetEntryAt(0)->GetImage(), 2);
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        list.SelectRow(0);
        auto pick = WhenOpen<CSelectStepDialog>([&](CSelectStepDialog& steps) {
            CAdminListDisplay& offered = steps.GetList();
            EXPECT_EQ(offered.GetDisplayCount(), static_cast<int32_t>(kept.size()));
            EXPECT_EQ(FindRow(offered, RowTexts(list, 0)[0]), -1) << "the removed step";
            offered.SelectRow(0);
            // Read before the double click, which confirms the choice and closes the picker.
            target = steps.GetList().GetFirstSelectedRecordId();
            steps.OnListRowDoubleClicked();
        });
        d.OnCommand(IDC_SELECT_TARGET_STEP, ui::BN_CLICKED);
        EXPECT_EQ(list.GetEntryAt(0)->GetImage(), 1);
        EXPECT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(result, ui::IDOK);
    ASSERT_EQ(dialog.GetMapping().size(), 1u);
    EXPECT_EQ(dialog.GetMapping().at(removed), target);
    EXPECT_EQ(kept.count(target), 1u);

    // What the editor does with it after saving: the items move.
    CBrixOptimizedMap mapping;
    for (const auto& [from, to] : dialog.GetMapping()) mapping.SetAt64(from, to);
    const bool moved = reader_->SendStepMapping(mapping);
    // Freed before the assertion on purpose: a failing ASSERT_TRUE returns from the test at once
    // and would skip the release, hence the result kept in moved.
    mapping.RemoveAllAndFreeValues();
    ASSERT_TRUE(moved);
    // Starts at -1 so that a count never filled in cannot pass for the expected 0.
    int32_t count = -1;
    ASSERT_TRUE(reader_->GetStepItemCount(workflow, removed, &count));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(reader_->GetStepItemCount(workflow, target, &count));
    EXPECT_EQ(count, 1);
}

// The four pickers are one dialog over their tables: each lists its
// records but the excluded ones, and comes back where it was left.
TEST_F(StepDialogsTest, PickersLeaveOutExcludedRecordsAndKeepTheirPlace) {
    ASSERT_NE(AddStep("Step A"), -1);
    ASSERT_NE(AddTransition("Arrow A"), -1);
    ASSERT_NE(AddWorkflow("Flow A"), -1);
    // Runs one picker: finds the named record, sees OK disabled while no row is selected, moves
    // the window and cancels. It returns the rectangle the window really took, for comparison on
    // reopening, and a cancelled picker must report -1 as its record.
    auto check = [&](auto& picker, const char* name) {
        SCOPED_TRACE(name);
        using Picker = std::remove_reference_t<decltype(picker)>;
        ui::Rect left_at;
        Run<Picker>(picker, [&](Picker& d) {
            CAdminListDisplay& list = d.GetList();
            ASSERT_GE(FindRow(list, name), 0);
            EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
            // Gives a window 520 wide and 330 high with its corner at 40, 30.
            d.MoveWindow(ui::Rect{40, 30, 40 + 520, 30 + 330});
            left_at = d.GetWindowRect();
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        EXPECT_EQ(picker.GetRecordId(), -1);
        return left_at;
    };
    CSelectStepDialog steps(frame_.get());
    const ui::Rect place = check(steps, "Step A");
    CSelectTransitionDialog transitions(frame_.get());
    check(transitions, "Arrow A");
    CSelectWorkflowDialog workflows(frame_.get());
    check(workflows, "Flow A");
    CSelectWorkflowSchemaDialog schemas(frame_.get(), -1);
    check(schemas, "Basic Workflow Schema");

    // Every step excluded: nothing to confirm. Reopened where it was left.
    std::set<int64_t> all;
    COwnedRecords<CKorvaneDataWorkflowStep> records;
    reader_->GetWorkflowSteps(records.list(), false);
    records.ForEach([&](CKorvaneDataWorkflowStep& s) { all.insert(s.ID); });
    // A new object of the same class as steps, so the place it opens at must have been kept
    // outside the dialog object.
    CSelectStepDialog none(frame_.get());
    none.SetExcludedIds(all);
    Run<CSelectStepDialog>(none, [&](CSelectStepDialog& d) {
        EXPECT_EQ(d.GetList().GetDisplayCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        const ui::Rect now = d.GetWindowRect();
        EXPECT_EQ(now.left, place.left);
        EXPECT_EQ(now.Width(), place.Width());
        EXPECT_EQ(now.Height(), place.Height());
        // Sent directly, past the disabled button, to show that the handler itself refuses. The
        // result of -1 means the dialog is still open, so Cancel must follow.
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(d.GetResult(), -1) << "OK does nothing without a row";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

}  // namespace step_dialogs_test
