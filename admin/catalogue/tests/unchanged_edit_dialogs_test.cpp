// A look is not a change: every edit dialog of the administrator, opened on
// a fully filled record and left with OK, leaves the server as it was:
// every record keeps its id, texts and modification time, the settings files
// are not written, the whole database holds no difference, and the member of
// the edited group stays logged on. The other way, the smallest change
// through the same dialog is stored, and touches only its own columns (or
// its settings file) and nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "admin/catalogue/add_administrator_dialog.h"
#include "admin/catalogue/add_user_dialog.h"
#include "admin/catalogue/group_dialogs.h"
#include "admin/catalogue/manage_groups_panel.h"
#include "admin/catalogue/manage_users_panel.h"
#include "admin/catalogue/set_policy_dialog.h"
#include "admin/catalogue/step_notification_dialogs.h"
#include "admin/catalogue/tests/workflow_fixture.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/main_display.h"
#include "admin_protocol/host_checks.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/database_dump.h"
#include "testing/patient_connections.h"

namespace unchanged_edit_dialogs_test {

constexpr char kAnnPassword[] = "Ann-Password-1";

class UnchangedEditDialogsTest : public WorkflowTest {
protected:
    void SetUp() override {
        // Only this test's domain resolves: no look-up leaves the machine.
        SetHostResolver([](const CBrixString& host) { return host == CBrixString("localhost"); });
        WorkflowTest::SetUp();
    }
    void TearDown() override {
        ann_.reset();
        WorkflowTest::TearDown();
        SetHostResolver({});
    }

    // Every kind of record the dialogs edit, with every field filled: a
    // description of two lines ending in a blank, a product on a schema, a
    // group with flags, rights and a logged-on member, e-mail and user
    // rules of a step.
    void FillRecords() {
        const CBrixString description("First line\nsecond line ");
        int64_t id = -1;
        ASSERT_EQ(reader_->AddProduct("Tracker", description, &product_), 0);
        ASSERT_TRUE(reader_->UpdateProduct(product_, "Tracker", description, BasicSchemaId()));
        CKorvaneDataItemType type;
        type.Name = "Chore";
        type.Description = description;
        ASSERT_EQ(reader_->AddItemType(type, &id), 0);
        CKorvaneDataItemPriority priority;
        priority.Name = "Someday";
        priority.Description = description;
        ASSERT_EQ(reader_->AddItemPriority(priority, &id), 0);
        CKorvaneDataItemCategory category;
        category.Name = "Paperwork";
        category.Description = description;
        ASSERT_EQ(reader_->AddItemCategory(category, &id), 0);
        ASSERT_EQ(reader_->AddWorkflowStep("Parked", description, &scope_.step_id), 0);
        ASSERT_EQ(reader_->AddWorkflowTransition("Park", description, &id), 0);
        ASSERT_EQ(reader_->AddWorkflow("Notify Flow", description, &scope_.workflow_id), 0);
        ASSERT_TRUE(SaveGraph(scope_.workflow_id, {scope_.step_id}, {}));
        scope_.item_type_id = FirstItemTypeId();
        ASSERT_EQ(reader_->AddWorkflowSchema("Notify Schema", description, scope_.workflow_id,
                                             &scope_.schema_id),
                  0);
        ASSERT_EQ(reader_->AddItemTypeToSchema(scope_.schema_id, scope_.workflow_id,
                                               scope_.item_type_id, &scope_.schema_entry_id),
                  0);

        ASSERT_EQ(reader_->AddGroup("Developers", description, &group_), 0);
        CAdminDataGroup group;
        group.GroupID = group_;
        group.Name = "Developers";
        group.ExplicitLoginRequired = true;
        group.MayChangePassword = true;
        CKorvaneUserRightsManager rights;
        rights.SetProductRights(product_, kRightsCommentOnly);
        ASSERT_TRUE(reader_->SetGroupPolicy(group, rights));
        int64_t ann = -1;
        ASSERT_EQ(reader_->AddUser("ann", "Ann Lee ", kAnnPassword, &ann), 0);
        ASSERT_TRUE(reader_->SetUserGroup(ann, group_));
        ann_ = std::make_unique<PatientClient>();
        ann_->SetServerHost(CBrixString("127.0.0.1"));
        ann_->SetServerPort(server_.ClientPort());
        ASSERT_EQ(ann_->ConnectToServer("ann", kAnnPassword), 0);

        for (const bool by_email : {true, false}) {
            CKorvaneDataNotificationDefinition rule;
            rule.WorkflowSchemaID = scope_.schema_id;
            rule.WorkflowSchemaDefID = scope_.schema_entry_id;
            rule.WorkflowID = scope_.workflow_id;
            rule.ItemTypeID = scope_.item_type_id;
            rule.StepID = scope_.step_id;
            rule.NotificationType = by_email ? 1 : 0;
            rule.UserID = by_email ? -1 : ann;
            rule.Email = by_email ? "watch@localhost" : "";
            ASSERT_EQ(reader_->AddNotification(rule, &id), 0);
        }
    }

    // What the server holds, read back by the second administrator: every
    // record with its id, texts, flags and times, the group's rights, and
    // who is logged on.
    std::string StoredRecords() {
        std::ostringstream out;
        const auto text = [](const CBrixString& s) {
            return "'" + std::string(CBrixString(s).GetAnsi()) + "'";
        };
        const auto named = [&](const char* kind, auto* tag, auto read, auto extra) {
            using Record = std::remove_pointer_t<decltype(tag)>;
            COwnedRecords<Record> records;
            EXPECT_TRUE(read(records.list())) << kind;
            records.ForEach([&](Record& r) {
                out << kind << " " << r.ID << " " << text(r.Name) << " " << text(r.Description)
                    << " " << extra(r) << "\n";
            });
        };
        const auto none = [](auto&) { return std::string(); };
        named(
            "product", static_cast<CKorvaneDataProduct*>(nullptr),
            [&](CBrixList& l) { return reader_->GetProducts(l, false); },
            [](CKorvaneDataProduct& r) { return std::to_string(r.WorkflowSchemaID); });
        const auto modified = [](auto& r) { return std::to_string(r.RecordLastModTimestamp); };
        named(
            "type", static_cast<CKorvaneDataItemType*>(nullptr),
            [&](CBrixList& l) { return reader_->GetItemTypes(l); }, modified);
        named(
            "priority", static_cast<CKorvaneDataItemPriority*>(nullptr),
            [&](CBrixList& l) { return reader_->GetItemPriorities(l); }, modified);
        named(
            "category", static_cast<CKorvaneDataItemCategory*>(nullptr),
            [&](CBrixList& l) { return reader_->GetItemCategories(l); }, modified);
        named(
            "step", static_cast<CKorvaneDataWorkflowStep*>(nullptr),
            [&](CBrixList& l) { return reader_->GetWorkflowSteps(l, false); }, none);
        named(
            "transition", static_cast<CKorvaneDataWorkflowTransition*>(nullptr),
            [&](CBrixList& l) { return reader_->GetWorkflowTransitions(l, false); }, none);
        named(
            "workflow", static_cast<CKorvaneDataWorkflowDefinition*>(nullptr),
            [&](CBrixList& l) { return reader_->GetWorkflowDefinitions(l, false); }, modified);
        named(
            "schema", static_cast<CKorvaneDataWorkflowSchemaDefinition*>(nullptr),
            [&](CBrixList& l) { return reader_->GetWorkflowSchemas(l, -1); }, modified);

        COwnedRecords<CAdminDataGroup> groups;
        EXPECT_TRUE(reader_->GetGroups(groups.list()));
        groups.ForEach([&](CAdminDataGroup& g) {
            out << "group " << g.GroupID << " " << text(g.Name) << " " << text(g.Description) << " "
                << g.ExplicitLoginRequired << g.MayChangePassword;
            CKorvaneUserRightsManager rights;
            EXPECT_TRUE(reader_->GetGroupPolicy(g, rights));
            for (int64_t id : rights.GetProductIds()) {
                out << " " << id << ":" << rights.GetProductRights(id);
            }
            out << "\n";
        });
        COwnedRecords<CAdminDataUser> users;
        EXPECT_TRUE(reader_->GetUsers(users.list(), false));
        users.ForEach([&](CAdminDataUser& u) {
            out << "user " << u.UserID << " " << text(u.UserName) << " " << text(u.FullName) << " "
                << u.GroupID << " logged in " << u.LoggedIn << "\n";
        });
        COwnedRecords<CAdminDataAdministrator> administrators;
        EXPECT_TRUE(reader_->GetAdministrators(administrators.list()));
        administrators.ForEach([&](CAdminDataAdministrator& a) {
            out << "administrator " << text(a.UserName) << " " << a.MayEditAdministrators
                << " logged on " << a.LoggedOn << "\n";
        });
        COwnedRecords<CKorvaneDataNotificationDefinition> rules;
        EXPECT_TRUE(reader_->GetNotifications(rules.list(), scope_.schema_id, scope_.workflow_id,
                                              scope_.item_type_id, scope_.step_id));
        rules.ForEach([&](CKorvaneDataNotificationDefinition& r) {
            out << "rule " << r.ID << " " << r.NotificationType << " " << r.UserID << " "
                << text(r.Email) << " " << r.RecordLastModTimestamp << "\n";
        });
        return out.str();
    }

    // The server's settings files (administrators, users, groups and their
    // policies), each with its size and modification time: a store
    // rewrites its file whole.
    std::string StoredSettingsFiles() const {
        std::ostringstream out;
        for (const auto& entry : std::filesystem::directory_iterator(server_.DataFolder())) {
            if (entry.is_regular_file() && entry.path().extension() == ".cfg") {
                out << entry.path().filename().string() << " " << entry.file_size() << " "
                    << entry.last_write_time().time_since_epoch().count() << "\n";
            }
        }
        return out.str();
    }

    // Every row of the server's database; a failed dump is recorded.
    DatabaseDump DumpDatabase() const {
        DatabaseDump dump = DumpServerDatabase(server_.DatabaseFolder());
        EXPECT_TRUE(dump.ok) << dump.error;
        return dump;
    }

    // A change made in a dialog before its OK: false when it could not be.
    using Change = std::function<bool(ui::Dialog&)>;

    // The last character of a text field (the blank the record's text ends
    // in) deleted as a user would.
    static Change DeleteLastCharacter(int32_t field) {
        return [field](ui::Dialog& d) {
            CBrixString text = d.GetDlgItemText(field);
            if (text.GetLength() == 0)
                return false;
            text.Truncate(text.GetLength() - 1);
            d.SetDlgItemText(field, text);
            d.OnCommand(field, ui::EN_CHANGE);
            return true;
        };
    }

    // A check box clicked as a user would.
    static Change Click(int32_t box) {
        return [box](ui::Dialog& d) {
            auto* button = dynamic_cast<ui::Button*>(d.GetDlgItem(box));
            if (button == nullptr || !button->IsWindowEnabled())
                return false;
            button->SetCheck(button->GetCheck() == ui::BST_CHECKED ? ui::BST_UNCHECKED
                                                                   : ui::BST_CHECKED);
            d.OnCommand(box, ui::BN_CLICKED);
            return true;
        };
    }

    // Opens a dialog of type D through open, makes the change (none: the
    // dialog left as it opened), presses OK and closes it with Cancel if it
    // is still open; false when no such dialog opened or the change could
    // not be made.
    template <class D>
    static bool PressOk(const std::function<void()>& open, const Change& change = {}) {
        bool acted = false;
        auto watch = WhenOpen<D>([&](D& d) {
            acted = !change || change(d);
            if (acted)
                d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            if (d.IsWindow() && d.GetResult() == -1)
                d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            if (d.IsWindow() && d.GetResult() == -1) {
                ADD_FAILURE() << "Cancel did not close it";
                d.EndDialog(ui::IDCANCEL);
            }
        });
        open();
        ProcessEvents();
        return acted;
    }

    // The panel of the task with the named record's row selected.
    CAdminListPanel* PanelWith(int32_t task, const std::string& name) {
        CMainDisplay& display = frame_->GetMainDisplay();
        CAdminListPanel* panel = display.GetCurrentCommand() == task
                                     ? dynamic_cast<CAdminListPanel*>(display.GetCurrentPanel())
                                     : Open(task);
        if (panel == nullptr)
            return nullptr;
        CAdminListDisplay& list = panel->GetListDisplay();
        list.DeselectAll();
        const int32_t row = FindRow(list, name);
        EXPECT_GE(row, 0) << name;
        list.SelectRow(row);
        return panel;
    }

    // The edit command of a catalogue panel on the named record.
    template <class D>
    bool EditInPanel(int32_t task, const std::string& name, int32_t command,
                     const Change& change = {}) {
        CAdminListPanel* panel = PanelWith(task, name);
        return panel != nullptr && PressOk<D>([&] { panel->OnCommand(command, 0); }, change);
    }

    // Edit Notification on the rule that mails: its address's user part
    // given one letter more.
    bool ChangeMailedAddress() {
        CManageNotificationsDialog manager(frame_.get(), scope_, CBrixString("Parked"));
        int32_t changed = 0;
        auto watch = WhenOpen<CManageNotificationsDialog>([&](CManageNotificationsDialog& d) {
            for (int32_t row = 0; row < d.GetList().GetDisplayCount(); ++row) {
                d.GetList().DeselectAll();
                d.GetList().SelectRow(row);
                const auto mailed = [&](ui::Dialog& rule) {
                    const CBrixString address = rule.GetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS);
                    if (address != CBrixString("watch@localhost"))
                        return false;
                    rule.SetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS, CBrixString("watchx@localhost"));
                    rule.OnCommand(IDC_NOTIFY_EMAIL_ADDRESS, ui::EN_CHANGE);
                    return true;
                };
                changed += PressOk<CAddNotificationDialog>([&] { d.OnEdit(); }, mailed);
            }
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        manager.DoModal();
        return changed == 1;
    }

    // Edit Notification on each rule of the step.
    bool EditEachRule() {
        CManageNotificationsDialog manager(frame_.get(), scope_, CBrixString("Parked"));
        int32_t edited = 0;
        auto watch = WhenOpen<CManageNotificationsDialog>([&](CManageNotificationsDialog& d) {
            for (int32_t row = 0; row < d.GetList().GetDisplayCount(); ++row) {
                d.GetList().DeselectAll();
                d.GetList().SelectRow(row);
                edited += PressOk<CAddNotificationDialog>([&] { d.OnEdit(); }) ? 1 : 0;
            }
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        manager.DoModal();
        return edited == 2;
    }

    StepNotificationScope scope_;
    int64_t product_ = -1;
    int64_t group_ = -1;
    std::unique_ptr<PatientClient> ann_;
};

// One dialog of the table: the look (opened, OK), the smallest change
// through it, what the records read back hold after that change, the
// database columns it touches, and whether it rewrites a settings file.
struct Edit {
    const char* dialog;
    std::function<bool()> look;
    std::function<bool()> change;
    std::vector<std::string> stored;
    std::vector<std::string> touched;
    bool settings_file = false;
};

TEST_F(UnchangedEditDialogsTest,
       OkOnAnUntouchedEditDialogChangesNothingAndTheSmallestChangeIsStored) {
    ASSERT_NO_FATAL_FAILURE(FillRecords());
    // The group's member is logged on; each look keeps her so.
    ASSERT_NE(StoredRecords().find("'Ann Lee ' " + std::to_string(group_) + " logged in 1"),
              std::string::npos);
    // Each record's description loses the blank it ends in.
    const auto named = [&](const char* dialog, int32_t task, const char* name, int32_t command,
                           int32_t description, const char* table) {
        const auto edit = [=, this](const Change& change) {
            return [=, this] { return EditInPanel<CNameDescriptionDialog>(task, name, command, change); };
        };
        return Edit{
            dialog,
            edit({}),
            edit(DeleteLastCharacter(description)),
            {"'" + std::string(name) + "' 'First line\nsecond line' "},
            {std::string(table) + ".Description", std::string(table) + ".RecordLastModTimestamp"}};
    };
    const Edit edits[] = {
        named("Edit Product", ID_MANAGE_PRODUCTS, "Tracker", ID_EDIT_PRODUCT,
              IDC_PRODUCT_DESCRIPTION, "KorvaneProduct"),
        named("Edit Item Type", ID_MANAGE_ITEM_TYPES, "Chore", ID_EDIT_ITEM_TYPE,
              IDC_ITEM_TYPE_DESCRIPTION, "KorvaneItemType"),
        named("Edit Item Priority", ID_MANAGE_ITEM_PRIORITIES, "Someday", ID_EDIT_ITEM_PRIORITY,
              IDC_ITEM_PRIORITY_DESCRIPTION, "KorvaneItemPriority"),
        named("Edit Item Category", ID_MANAGE_ITEM_CATEGORIES, "Paperwork", ID_EDIT_ITEM_CATEGORY,
              IDC_ITEM_CATEGORY_DESCRIPTION, "KorvaneItemCategory"),
        named("Edit Workflow Step", ID_MANAGE_WORKFLOW_STEPS, "Parked", ID_EDIT_WORKFLOW_STEP,
              IDC_WORKFLOW_STEP_DESCRIPTION, "KorvaneWorkflowStep"),
        named("Edit Workflow Transition", ID_MANAGE_WORKFLOW_TRANSITIONS, "Park",
              ID_EDIT_WORKFLOW_TRANSITION, IDC_WORKFLOW_TRANSITION_DESCRIPTION,
              "KorvaneWorkflowTransition"),
        named("Edit Workflow", ID_MANAGE_WORKFLOW, "Notify Flow", ID_EDIT_WORKFLOW,
              IDC_WORKFLOW_DESCRIPTION, "KorvaneWorkflowDef"),
        named("Edit Workflow Schema", ID_MANAGE_WORKFLOW_SCHEMAS, "Notify Schema",
              ID_EDIT_WORKFLOW_SCHEMA, IDC_WORKFLOW_SCHEMA_DESCRIPTION, "KorvaneWorkflowSchema"),
        {"Edit Group",
         [&] {
             return EditInPanel<CAddGroupDialog>(ID_MANAGE_GROUPS, "Developers", ID_EDIT_GROUP);
         },
         [&] {
             return EditInPanel<CAddGroupDialog>(ID_MANAGE_GROUPS, "Developers", ID_EDIT_GROUP,
                                                 DeleteLastCharacter(IDC_GROUP_DESCRIPTION));
         },
         {"'Developers' 'First line\nsecond line' 11"},
         {},
         true},
        {"Set Policy",
         [&] {
             return EditInPanel<CSetPolicyDialog>(ID_MANAGE_GROUPS, "Developers",
                                                  ID_SET_GROUP_POLICY);
         },
         [&] {
             return EditInPanel<CSetPolicyDialog>(ID_MANAGE_GROUPS, "Developers",
                                                  ID_SET_GROUP_POLICY,
                                                  Click(IDC_POLICY_CHANGE_PASSWORD));
         },
         // The members log on again under the new policy.
         {"'Developers' 'First line\nsecond line' 10",
          "'Ann Lee ' " + std::to_string(group_) + " logged in 0"},
         {},
         true},
        {"Edit User",
         [&] { return EditInPanel<CAddUserDialog>(ID_MANAGE_USERS, "ann", ID_EDIT_USER); },
         [&] {
             return EditInPanel<CAddUserDialog>(ID_MANAGE_USERS, "ann", ID_EDIT_USER,
                                                DeleteLastCharacter(IDC_USER_FULL_NAME));
         },
         {"'ann' 'Ann Lee' "},
         {"KorvaneUsers.FullName", "KorvaneUsers.RecordLastModTimestamp"},
         true},
        {"Edit Notification",
         [&] { return EditEachRule(); },
         [&] { return ChangeMailedAddress(); },
         {"'watchx@localhost'"},
         {"KorvaneNotificationDef.Email", "KorvaneNotificationDef.RecordLastModTimestamp"}},
        // Last: the change takes the reader's right to edit administrators.
        {"Edit Administrator",
         [&] {
             return EditInPanel<CAddAdministratorDialog>(ID_MANAGE_ADMINISTRATORS, "reader",
                                                         ID_EDIT_ADMINISTRATOR);
         },
         [&] {
             return EditInPanel<CAddAdministratorDialog>(ID_MANAGE_ADMINISTRATORS, "reader",
                                                         ID_EDIT_ADMINISTRATOR,
                                                         Click(IDC_ADMINISTRATOR_MAY_EDIT));
         },
         {"administrator 'reader' 0 "},
         {},
         true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.dialog);
        std::string records = StoredRecords();
        std::string files = StoredSettingsFiles();
        DatabaseDump before = DumpDatabase();
        EXPECT_TRUE(edit.look()) << "the dialog did not open";
        EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.front().text;
        frame_->messages.clear();
        EXPECT_EQ(StoredRecords(), records);
        EXPECT_EQ(StoredSettingsFiles(), files);
        EXPECT_EQ(DescribeDifferences(CompareDumps(before, DumpDatabase())), "(no difference)");

        SCOPED_TRACE("the smallest change");
        before = DumpDatabase();
        EXPECT_TRUE(edit.change()) << "the dialog did not open or take the change";
        EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.front().text;
        frame_->messages.clear();
        const std::string changed = StoredRecords();
        EXPECT_NE(changed, records);
        for (const std::string& stored : edit.stored)
            EXPECT_NE(changed.find(stored), std::string::npos) << stored << " in\n" << changed;
        EXPECT_EQ(StoredSettingsFiles() != files, edit.settings_file);
        const std::vector<DumpDifference> changes = CompareDumps(before, DumpDatabase());
        EXPECT_EQ(DifferenceOutline(changes), edit.touched) << DescribeDifferences(changes);
    }
}

}  // namespace unchanged_edit_dialogs_test
