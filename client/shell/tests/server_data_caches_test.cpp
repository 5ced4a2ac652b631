/*
 * Runs the client's server data caches against a live server process instead of a scripted one.
 * The suite starts the server once, then uses an administrator connection to create products,
 * rights and a user, and that user's connection to create a release, items and sprints. The ids
 * land in one shared record, which the tests use to look things up. The tests build their own
 * cache object over the shared user connection, or over an unconnected one, so cached records do
 * not carry over between tests while server data does.
 */
#include "client/shell/server_data_caches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "server/app/server_admin_manager.h"
#include "server/productdb/default_data.h"
#include "testing/patient_connections.h"
#include "testing/server_process.h"

namespace {

constexpr char kAdministratorPassword[] = "caches-admin-secret";
constexpr char kUser[] = "carol";
constexpr char kPassword[] = "carol-pw";
// One day: 86,400 seconds times 10,000,000 units a second gives 864,000,000,000.
constexpr int64_t kDay = 864000000000;  // 100-ns units

// What the administrator and the user set up before the caches load.
struct Catalogue {
    // An id stays -1 until the server has handed one out; Build treats a negative item or sprint
    // id as a failed step.
    int64_t schema_id = -1;
    int64_t item_type_id = -1;
    int64_t alpha = -1, beta = -1, gamma = -1, retired = -1;
    int64_t release_id = -1;
    int64_t alpha_item = -1, retired_item = -1;
    // Both sprints are running, but only the busy one gets an item and a user. That difference is
    // what the current-sprint test depends on.
    int64_t idle_sprint = -1, busy_sprint = -1;
    int64_t user_id = -1;
    // The user's normal group. A test that moves the user elsewhere must move it back here,
    // because the other tests expect this group's rights.
    int64_t group = -1;
};

class ServerDataCachesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The password has to be in the environment before Build starts the server, since Build
        // then logs on as administrator with the same constant.
        setenv(kSecretDefaultAdminPassword, kAdministratorPassword, 1);
        server_ = new KorvaneServerProcess();
        failure_ = Build();
    }

    // Also runs after a Build that stopped early: a connection not yet made is still null, which
    // delete accepts, and a server that is not running is not stopped. The connections go before
    // the server they talk to.
    static void TearDownTestSuite() {
        delete client_;
        client_ = nullptr;
        delete admin_;
        admin_ = nullptr;
        if (server_->IsRunning()) {
            server_->Stop();
        }
        delete server_;
        server_ = nullptr;
        unsetenv(kSecretDefaultAdminPassword);
    }

    // A fatal failure here keeps the test body from running, so no test touches connections or ids
    // that Build did not get to.
    void SetUp() override { ASSERT_TRUE(failure_.empty()) << failure_; }

    // Returns an empty string on success, otherwise the name of the first step that failed. It
    // stops at that step because later ones use the ids from earlier ones. A text is returned
    // because the fatal gtest assertions only work in functions returning void.
    static std::string Build() {
        if (!server_->Start()) return "server did not start: " + server_->Output();
        admin_ = new PatientAdministrator();
        admin_->SetServerHost(CBrixString("127.0.0.1"));
        admin_->SetServerPort(server_->AdministratorPort());
        if (admin_->ConnectAndLogin(CBrixString(kDefaultAdministratorName), CBrixString(kAdministratorPassword)) != 0)
            return "administrator log-on failed";
        if (const std::string failed = BuildSchema(); !failed.empty()) return failed;
        // Added out of name order, so the cache's order is its own.
        for (auto [name, id] : {std::pair{"gamma", &c_.gamma}, {"alpha", &c_.alpha}, {"Beta", &c_.beta},
                                {"Retired", &c_.retired}}) {
            // AddProduct reports success as 0 and writes the new id through the pointer into c_;
            // UpdateProduct reports success as true. The left side of || runs first, so *id is set
            // by the time UpdateProduct uses it to attach the schema.
            if (admin_->AddProduct(CBrixString(name), CBrixString(), id) != 0 ||
                !admin_->UpdateProduct(*id, CBrixString(name), CBrixString(), c_.schema_id))
                return std::string("product ") + name;
        }
        int64_t& group = c_.group;
        if (admin_->AddGroup(CBrixString("team"), CBrixString(), &group) != 0) return "group";
        CAdminDataGroup record;
        record.GroupID = group;
        record.Name = CBrixString("team");
        CKorvaneUserRightsManager rights;
        // Lower numbers grant more: the tests below find full rights at 0 but not at 1, a product
        // still listed at 2, and one left out of a fresh load at 3.
        rights.SetProductRights(c_.alpha, 0);
        rights.SetProductRights(c_.beta, 1);
        rights.SetProductRights(c_.gamma, 2);
        // The retired product gets the same level as alpha, so when its item turns out to have no
        // rights, the cause is the product's inactivity and not the group policy.
        rights.SetProductRights(c_.retired, 0);
        if (!admin_->SetGroupPolicy(record, rights)) return "policy";
        if (admin_->AddUser(CBrixString(kUser), CBrixString("Carol Jones"), CBrixString(kPassword), &c_.user_id) != 0 ||
            !admin_->SetUserGroup(c_.user_id, group))
            return "user";

        client_ = new PatientClient();
        client_->SetServerHost(CBrixString("127.0.0.1"));
        client_->SetServerPort(server_->ClientPort());
        if (client_->ConnectToServer(CBrixString(kUser), CBrixString(kPassword)) != 0) return "client log-on";
        // The release comes before the sprints, because AddSprint names it as their target.
        if (client_->AddProductRelease(c_.alpha, CBrixString("1.0"), CBrixString(), &c_.release_id) != 0)
            return "release";
        // Both items are added while their products are active. The retired one needs its item
        // before DeleteProduct runs, or it would not be a product with items.
        c_.alpha_item = AddItem(c_.alpha, "sprint work");
        c_.retired_item = AddItem(c_.retired, "old work");
        if (c_.alpha_item < 0 || c_.retired_item < 0) return "items";
        // A product with items is made inactive, not deleted.
        if (!admin_->DeleteProduct(c_.retired)) return "retire";

        // Creation order matters: the current-sprint test asserts that the idle sprint is listed
        // first, so that finding the busy one proves a sprint was passed over.
        c_.idle_sprint = AddSprint("Sprint 1");
        c_.busy_sprint = AddSprint("Sprint 2");
        if (c_.idle_sprint < 0 || c_.busy_sprint < 0) return "sprints";
        CClientDataSprintItemDefinition entry;
        entry.SprintDefID = c_.busy_sprint;
        entry.ItemID = c_.alpha_item;
        if (!client_->AddItemToSprint(entry) || !client_->AddSprintUser(c_.busy_sprint, c_.user_id))
            return "sprint contents";
        return "";
    }

    // Looks up the basic workflow by name, then creates an item type and a schema and joins the
    // two under that workflow. Build needs the schema id for the products and the item type id for
    // the items.
    static std::string BuildSchema() {
        CBrixList workflows;
        int64_t workflow = -1;
        if (admin_->GetWorkflowDefinitions(workflows, false)) {
            for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
                auto* definition = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
                if (definition->Name == kBasicWorkflowName) workflow = definition->ID;
            }
        }
        // The workflow id has already been copied out, so the records can be released here, ahead
        // of the first early return.
        DeleteOwnedRecords<CKorvaneDataWorkflowDefinition>(workflows);
        CKorvaneDataItemType type;
        type.Name = CBrixString("Cache Test Type");
        type.Description = CBrixString("Something is wrong");
        int64_t entry = -1;
        if (workflow == -1) return "no basic workflow";
        if (admin_->AddItemType(type, &c_.item_type_id) != 0) return "item type";
        if (admin_->AddWorkflowSchema(CBrixString("Cache Test Schema"), CBrixString(), workflow, &c_.schema_id) != 0)
            return "schema";
        if (admin_->AddItemTypeToSchema(c_.schema_id, workflow, c_.item_type_id, &entry) != 0)
            return "schema entry";
        return "";
    }

    // Adds an item with the first priority the server offers, or -1 when there is none. Returns
    // the new item's id, or -1 when the server refuses it.
    static int64_t AddItem(int64_t product, const char* summary) {
        CBrixOptimizedMap priorities;
        client_->GetItemPriorities(priorities);
        auto* priority = static_cast<CClientDataItemPriority*>(priorities.GetFirst());
        CClientDataItem item;
        item.ProductID = product;
        item.ItemTypeID = c_.item_type_id;
        item.ItemPriorityID = priority != nullptr ? priority->ID : -1;
        item.Summary = CBrixString(summary);
        // The priority's id must be read before this line, since the pointer refers to a record in
        // the map being emptied.
        DeleteOwnedRecords<CClientDataItemPriority>(priorities);
        return client_->AddItem(item) == 0 ? item.ID : -1;
    }

    static int64_t AddSprint(const char* name) {
        CClientDataSprintDefinition sprint;
        sprint.Name = CBrixString(name);
        // Starting yesterday and ending 30 days ahead keeps the sprint running for the whole test
        // run, whatever the time of day.
        sprint.StartTime = GetCurrentFileTime() - kDay;
        sprint.EndTime = GetCurrentFileTime() + 30 * kDay;
        sprint.ProductID = c_.alpha;
        sprint.TargetReleaseID = c_.release_id;
        return client_->AddSprint(sprint) == 0 ? sprint.ID : -1;
    }

    static KorvaneServerProcess* server_;
    static CAdminInterface* admin_;
    static CClientInterface* client_;
    static Catalogue c_;
    static std::string failure_;
};

KorvaneServerProcess* ServerDataCachesTest::server_ = nullptr;
CAdminInterface* ServerDataCachesTest::admin_ = nullptr;
CClientInterface* ServerDataCachesTest::client_ = nullptr;
Catalogue ServerDataCachesTest::c_;
std::string ServerDataCachesTest::failure_;

TEST_F(ServerDataCachesTest, LoadFillsEveryCacheAndSortsNamesWithoutCase) {
    CServerDataCaches caches(client_);
    ASSERT_TRUE(caches.LoadServerDataCaches());

    std::vector<std::string> names;
    for (auto* product = caches.GetFirstProduct(); product != nullptr; product = caches.GetNextProduct()) {
        names.push_back(product->Name.GetAnsi());
    }
    // A walk begun with a GetFirst call is closed with the matching End call throughout these
    // tests, even when only one record was fetched.
    caches.EndProductIteration();
    // A plain byte comparison would put "Beta" first, as a capital B sorts before a small a. The
    // products were created as gamma, alpha, Beta, so creation order would fail as well. "Retired"
    // must not appear.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "gamma"}));

    EXPECT_NE(caches.FindProductRelease(c_.release_id), nullptr);
    EXPECT_NE(caches.FindItemType(c_.item_type_id), nullptr);
    EXPECT_NE(caches.FindUser(c_.user_id), nullptr);
    EXPECT_NE(caches.GetFirstItemPriority(), nullptr);
    caches.EndItemPriorityIteration();
    EXPECT_NE(caches.GetFirstItemCategory(), nullptr);
    caches.EndItemCategoryIteration();
    EXPECT_NE(caches.GetFirstWorkflowStep(), nullptr);
    caches.EndWorkflowStepIteration();
    ASSERT_NE(caches.FindSprint(c_.busy_sprint), nullptr);
    ASSERT_NE(caches.FindSprint(c_.idle_sprint), nullptr);

    // Every sorted cache iterates in name order, whatever the case.
    CBrixString previous;
    for (auto* step = caches.GetFirstWorkflowStep(); step != nullptr; step = caches.GetNextWorkflowStep()) {
        // The empty starting string sorts before any name, so the first step passes and the check
        // really begins with the second.
        EXPECT_LE(previous.CompareNoCase(step->Name), 0) << step->Name.GetAnsi();
        previous = step->Name;
    }
    caches.EndWorkflowStepIteration();

    // A reload replaces the records; a clear empties.
    EXPECT_TRUE(caches.ReloadProductCache());
    EXPECT_NE(caches.FindProduct(c_.alpha), nullptr);
    EXPECT_TRUE(caches.ClearProductCache());
    // The result tells whether there was anything to clear: the first call finds a filled cache,
    // the second an empty one.
    EXPECT_FALSE(caches.ClearProductCache());
    EXPECT_EQ(caches.FindProduct(c_.alpha), nullptr);
}

TEST_F(ServerDataCachesTest, InactiveProductIsAbsentAndItsItemsHaveNoRights) {
    CServerDataCaches caches(client_);
    ASSERT_TRUE(caches.LoadServerDataCaches());
    EXPECT_EQ(caches.FindProduct(c_.retired), nullptr);

    CClientDataItem retired;
    // The server still hands out an item of an inactive product, so the caches must answer for an
    // item whose product they do not hold. The answer is 3, no access.
    ASSERT_EQ(client_->GetItem(c_.retired_item, retired), 0);
    EXPECT_EQ(caches.GetItemProductRights(&retired), 3);
    EXPECT_FALSE(caches.CanEditItem(&retired));
    EXPECT_FALSE(caches.HasFullOrReadOnlyRightsOnItem(&retired));

    CClientDataItem current;
    ASSERT_EQ(client_->GetItem(c_.alpha_item, current), 0);
    EXPECT_TRUE(caches.CanEditItem(&current));
    EXPECT_TRUE(caches.HasFullRightsOnProduct(c_.alpha));
    EXPECT_FALSE(caches.HasFullRightsOnProduct(c_.beta));
    EXPECT_TRUE(caches.HasFullRightsOnAnyProduct());
}

// An administrator moves the user between groups while the caches are
// held: the rights read again keep the product records (dialogs hold them),
// each takes its level, one no longer listed has none, one newly listed
// comes.
TEST_F(ServerDataCachesTest, RightsReadAgainKeepTheRecordsAndTakeTheNewLevels) {
    int64_t narrowed = -1;
    ASSERT_EQ(admin_->AddGroup(CBrixString("narrowed"), CBrixString(), &narrowed), 0);
    CAdminDataGroup record;
    record.GroupID = narrowed;
    record.Name = CBrixString("narrowed");
    CKorvaneUserRightsManager rights;
    // Each level differs from the normal group's: alpha goes from 0 to 1, beta from 1 to 0 and
    // gamma from 2 to 3. A level that was not read again therefore shows up.
    rights.SetProductRights(c_.alpha, 1);
    rights.SetProductRights(c_.beta, 0);
    rights.SetProductRights(c_.gamma, 3);
    ASSERT_TRUE(admin_->SetGroupPolicy(record, rights));
    ASSERT_TRUE(admin_->SetUserGroup(c_.user_id, narrowed));

    CServerDataCaches caches(client_);
    ASSERT_TRUE(caches.LoadServerDataCaches());
    ASSERT_EQ(caches.FindProduct(c_.gamma), nullptr) << "no access, not listed";
    CClientDataProduct* alpha = caches.FindProduct(c_.alpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->AccessLevel, 1);

    ASSERT_TRUE(admin_->SetUserGroup(c_.user_id, c_.group));
    ASSERT_TRUE(caches.RereadProductRights());
    // Compares addresses, not contents: the record must be updated in place, so the next line can
    // read the new level through the old pointer.
    EXPECT_EQ(caches.FindProduct(c_.alpha), alpha);
    EXPECT_EQ(alpha->AccessLevel, 0);
    EXPECT_EQ(caches.FindProduct(c_.beta)->AccessLevel, 1);
    CClientDataProduct* gamma = caches.FindProduct(c_.gamma);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->AccessLevel, 2);
    std::vector<std::string> names;
    for (auto* product = caches.GetFirstProduct(); product != nullptr; product = caches.GetNextProduct()) {
        names.push_back(product->Name.GetAnsi());
    }
    caches.EndProductIteration();
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "gamma"}));

    ASSERT_TRUE(admin_->SetUserGroup(c_.user_id, narrowed));
    ASSERT_TRUE(caches.RereadProductRights());
    // Unlike the fresh load above, which leaves gamma out, a reread keeps the record already held
    // and only sets its level to 3.
    EXPECT_EQ(caches.FindProduct(c_.gamma), gamma);
    EXPECT_EQ(gamma->AccessLevel, 3);
    ASSERT_TRUE(admin_->SetUserGroup(c_.user_id, c_.group));
}

TEST_F(ServerDataCachesTest, CurrentSprintIsTheFirstRunningOneWithItems) {
    CServerDataCaches caches(client_);
    ASSERT_TRUE(caches.LoadSprintCache());
    // The server lists the idle sprint first.
    ASSERT_EQ(caches.GetFirstSprint()->ID, c_.idle_sprint);
    caches.EndSprintIteration();

    CClientDataSprintDefinition* current = caches.FindCurrentSprint();
    ASSERT_NE(current, nullptr);
    // Both sprints span the present time, so having an item is what decides for the second one.
    EXPECT_EQ(current->ID, c_.busy_sprint);
    EXPECT_NE(current->FindItem(c_.alpha_item), nullptr);
    EXPECT_EQ(current->Users.GetCount(), 1);
    EXPECT_EQ(caches.FindSprint(c_.idle_sprint)->Items.GetCount(), 0);
}

TEST_F(ServerDataCachesTest, WithoutAConnectionEveryLoadFailsAndLeavesTheCachesEmpty) {
    // Never connected, so the loads have no server to ask.
    PatientClient offline;
    CServerDataCaches caches(&offline);
    EXPECT_FALSE(caches.LoadServerDataCaches());
    EXPECT_EQ(caches.GetFirstProduct(), nullptr);
    caches.EndProductIteration();
    EXPECT_EQ(caches.FindCurrentSprint(), nullptr);
    // With nothing loaded, null arguments are answered with false.
    EXPECT_FALSE(caches.ItemWasInStep(nullptr, nullptr));
}

}  // namespace
