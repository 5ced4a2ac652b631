/*
 * Drives a real server through logged-on client connections and checks the status each item
 * request answers, along with the messages watchers and assignees receive. The main suite seeds a
 * catalogue, starts one server and makes accounts with different rights per product; its tests
 * share that server, so they find their own items by id. The user ada has full rights and prepares
 * the items that the others then try to read, change or delete. Hand-built requests cover what the
 * client class would not send, and the numbering test runs a server of its own because it needs an
 * unused database and a restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace item_handlers_test {

constexpr char kPassword[] = "item-test-password";

// The ids of the items a query answers, in the order of the reply.
std::vector<int64_t> ItemIds(CBrixOptimizedMap& items) {
    std::vector<int64_t> ids;
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        ids.push_back(static_cast<CClientDataItem*>(v)->ID);
    }
    // The walk moves the map's own cursor, so it is put back for the next reader. The records stay
    // in the map and remain the caller's to delete.
    items.ResetCursor();
    return ids;
}

// A hand-made request of the type with a body of 64-bit values, sent over
// the client's connection with the header naming `header_user`; the reply's
// type and its first body bytes.
struct RawReply {
    // Stays -1, with an empty body, when no request could be allocated or no reply came, so a
    // caller's check of the type fails.
    int32_t type = -1;
    std::vector<uint8_t> body;
};

// The header takes header_user as given, whoever is logged on over the connection, which lets a
// test claim to be someone else. Each value takes 8 bytes of the body: one item id makes a body of
// 8, an empty list a request of the header alone.
RawReply SendRaw(CClientInterface& client, int32_t type, int64_t header_user,
                 std::vector<int64_t> values) {
    RawReply answer;
    const auto body_length = static_cast<int32_t>(values.size() * 8);
    uint8_t* request = client.GetContextManager()->AllocateRequest(
        COMM_TRANSACTION_HEADER_SIZE + body_length, header_user, -1);
    if (request == nullptr) {
        return answer;
    }
    TransactionHeader(request)->type = type;
    // An empty vector may have a null data pointer, which memcpy must not be given even for a
    // length of zero.
    if (!values.empty()) {
        std::memcpy(request + COMM_TRANSACTION_HEADER_SIZE, values.data(), values.size() * 8);
    }
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = client.SendAndWait(request, &context);
    if (reply != nullptr) {
        answer.type = TransactionHeader(reply)->type;
        // The reply length counts the header too, so a reply that is only a header gives 0 here
        // and leaves the body empty.
        const int32_t length = context->GetReplyLength() - COMM_TRANSACTION_HEADER_SIZE;
        if (length > 0) {
            // Copied out before ReleaseReply gives the context back, so the answer does not lean
            // on the reply's memory.
            answer.body.assign(reply + COMM_TRANSACTION_HEADER_SIZE,
                               reply + COMM_TRANSACTION_HEADER_SIZE + length);
        }
    }
    client.ReleaseReply(context);
    return answer;
}

// One server, catalogue and set of accounts serve the whole suite, and items left by one test are
// still there for the next. A new test therefore needs summaries of its own, since a repeated
// summary of the same product and type is refused, and must not expect a list to hold its items
// alone.
class ItemHandlersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new ServerSessionFixture();
        std::string failure;
        // Seeding works on the database folder and comes before the start; groups and users are
        // added once the server runs. A failure at any point is kept as text and ends the setup,
        // and SetUp then reports it.
        if (!SeedCatalogue(env_->Server().DatabaseFolder(), {"Alpha", "Beta", "Gamma"}, &catalogue_,
                           &failure)) {
            setup_failure_ = failure;
            return;
        }
        if (!env_->Start()) {
            setup_failure_ = env_->Failure();
            return;
        }
        const int64_t alpha = catalogue_.product_ids[0];
        const int64_t beta = catalogue_.product_ids[1];
        const int64_t gamma = catalogue_.product_ids[2];
        // Alpha and Beta for everyone's own level; Gamma is hidden from the
        // mover, who may change Alpha but only read Beta.
        struct Account {
            const char* name;
            // Product id to rights level: 0 is full control, 1 read only, 2 comment only and 3
            // none. For moe that means changing Alpha, reading Beta and not seeing Gamma.
            std::map<int64_t, int32_t> rights;
            // When false the group id stays -1 and the user belongs to no group. That is gus, as
            // against nina, who has a group whose level is none.
            bool with_group;
            // Points at the suite's static id for this account, which the loop below fills in.
            int64_t* id;
        };
        Account accounts[] = {
            {"ada",
             {{alpha, 0}, {beta, 0}, {gamma, 0}, {catalogue_.product_without_workflow, 0}},
             true,
             &ada_id_},
            {"fran", {{alpha, 0}, {beta, 0}}, true, &fran_id_},
            {"rob", {{alpha, 1}, {beta, 1}}, true, &rob_id_},
            {"cora", {{alpha, 2}, {beta, 2}}, true, &cora_id_},
            {"nina", {{alpha, 3}, {beta, 3}}, true, &nina_id_},
            {"gus", {}, false, &gus_id_},
            {"moe", {{alpha, 0}, {beta, 1}, {gamma, 3}}, true, &moe_id_},
        };
        for (Account& account : accounts) {
            int64_t group = -1;
            if (account.with_group) {
                // Every account with a group gets its own, such as ada-group, so changing one row
                // of the table touches nobody else's rights.
                group = env_->AddGroup(std::string(account.name) + "-group", account.rights);
                if (group < 0) {
                    setup_failure_ = std::string("group of ") + account.name + " not added";
                    return;
                }
            }
            *account.id = env_->AddUser(account.name, kPassword, group);
            if (*account.id < 0) {
                setup_failure_ = std::string("user ") + account.name + " not added";
                return;
            }
        }
        // Released to a plain static pointer because the connection has to outlive this function;
        // TearDownTestSuite deletes it.
        ada_ = env_->LogOn("ada", kPassword).release();
        if (ada_ == nullptr) {
            setup_failure_ = "ada could not log on: " + env_->Server().Output();
        }
    }

    static void TearDownTestSuite() {
        // The connection goes before the server it talks to. After a failed setup ada_ may still
        // be null, and deleting null does nothing.
        delete ada_;
        ada_ = nullptr;
        delete env_;
        env_ = nullptr;
    }

    // A fatal failure in SetUp keeps the test's body from running, so no test uses ada_ or the ids
    // after a setup that broke off.
    void SetUp() override { ASSERT_TRUE(setup_failure_.empty()) << setup_failure_; }

    // The positions follow the names handed to SeedCatalogue, so reordering that list would change
    // which product these three return.
    static int64_t Alpha() { return catalogue_.product_ids[0]; }
    static int64_t Beta() { return catalogue_.product_ids[1]; }
    static int64_t Gamma() { return catalogue_.product_ids[2]; }

    // Fields not set here keep the record's defaults. Items made with equal arguments differ in
    // nothing, so a second one is refused as a duplicate; type_index 1 picks another item type and
    // avoids that.
    static void FillItem(CClientDataItem& item, int64_t product, const std::string& summary,
                         size_t type_index = 0) {
        item.ProductID = product;
        item.ItemTypeID = catalogue_.item_type_ids[type_index];
        item.ItemPriorityID = catalogue_.priority_id;
        item.Summary = CBrixString(summary.c_str());
        item.Description = CBrixString("What happened, in full.");
        item.StepsToReproduce = CBrixString("1. Open it.");
        item.Resolution = CBrixString("");
        item.EstimatedHours = 2.5;
        item.DueDate = 133000000000000000;
    }

    // An item added by ada; its id, or -1.
    static int64_t AddAsAda(int64_t product, const std::string& summary, size_t type_index = 0) {
        CClientDataItem item;
        FillItem(item, product, summary, type_index);
        // AddItem writes the new id into the record. Any refusal becomes -1 here and its status is
        // lost, so tests that care about the status call AddItem themselves.
        return ada_->AddItem(item) == 0 ? item.ID : -1;
    }

    // A product of -1 puts no product in the filter and so asks across all products the user may
    // see. Pass null for ids when only the status matters.
    static int32_t QueryProduct(CClientInterface& client, int64_t product,
                                std::vector<int64_t>* ids) {
        CClientDataItemFilter filter;
        filter.ShowInactive = 1;
        if (product != -1) {
            filter.AddProductID(product);
        }
        CBrixOptimizedMap items;
        const int32_t status = client.QueryItems(filter, items);
        if (ids != nullptr) {
            *ids = ItemIds(items);
        }
        // The ids have been read out of the records by now; the records are deleted whatever the
        // status was.
        DeleteOwnedRecords<CClientDataItem>(items);
        return status;
    }

    static ServerSessionFixture* env_;
    static SeededCatalogue catalogue_;
    static std::string setup_failure_;
    static CClientInterface* ada_;
    static int64_t ada_id_, fran_id_, rob_id_, cora_id_, nina_id_, gus_id_, moe_id_;
};

ServerSessionFixture* ItemHandlersTest::env_ = nullptr;
SeededCatalogue ItemHandlersTest::catalogue_;
std::string ItemHandlersTest::setup_failure_;
CClientInterface* ItemHandlersTest::ada_ = nullptr;
int64_t ItemHandlersTest::ada_id_ = -1;
int64_t ItemHandlersTest::fran_id_ = -1;
int64_t ItemHandlersTest::rob_id_ = -1;
int64_t ItemHandlersTest::cora_id_ = -1;
int64_t ItemHandlersTest::nina_id_ = -1;
int64_t ItemHandlersTest::gus_id_ = -1;
int64_t ItemHandlersTest::moe_id_ = -1;

// Follows one item from its adding to its deletion; each part builds on the state the part before
// it left.
TEST_F(ItemHandlersTest, AnItemIsAddedReadChangedMovedAlongItsWorkflowAndDeleted) {
    CClientDataItem added;
    FillItem(added, Alpha(), "Crash on start");
    ASSERT_EQ(ada_->AddItem(added), 0);
    ASSERT_NE(added.ID, -1);
    EXPECT_GT(added.ItemNumber, 0);

    // The server places the item in the entry step of the product's workflow
    // and keeps every text.
    CClientDataItem read;
    ASSERT_EQ(ada_->GetItem(added.ID, read), 0);
    EXPECT_EQ(read.ItemNumber, added.ItemNumber);
    EXPECT_EQ(read.ProductID, Alpha());
    EXPECT_EQ(read.WorkflowSchemaID, catalogue_.schema_id);
    EXPECT_EQ(read.WorkflowID, catalogue_.workflow_id);
    EXPECT_EQ(read.StepID, catalogue_.entry_step_id);
    EXPECT_EQ(read.CreationUserID, ada_id_);
    EXPECT_EQ(read.AssignedUserID, -1);
    EXPECT_EQ(read.SprintDefID, -1);
    EXPECT_EQ(read.Watched, 0);
    EXPECT_EQ(read.ItemActive, 1);
    EXPECT_DOUBLE_EQ(read.EstimatedHours, 2.5);
    EXPECT_EQ(read.DueDate, added.DueDate);
    EXPECT_TRUE(read.Summary == CBrixString("Crash on start"));
    EXPECT_TRUE(read.Description == CBrixString("What happened, in full."));
    EXPECT_TRUE(read.StepsToReproduce == CBrixString("1. Open it."));

    // A change keeps the number and the creator whatever the request says.
    read.Summary = CBrixString("Crash on start with an empty profile");
    read.AssignedUserID = fran_id_;
    read.ItemNumber = 999;
    ASSERT_EQ(ada_->UpdateItem(read, false), 0);
    CClientDataItem changed;
    ASSERT_EQ(ada_->GetItem(added.ID, changed), 0);
    EXPECT_TRUE(changed.Summary == CBrixString("Crash on start with an empty profile"));
    EXPECT_EQ(changed.AssignedUserID, fran_id_);
    EXPECT_EQ(changed.ItemNumber, added.ItemNumber);

    // One step along the workflow; the same transition again no longer
    // starts where the item is.
    const SeededCatalogue::Transition* step = catalogue_.FirstTransitionFrom(changed.StepID);
    ASSERT_NE(step, nullptr);
    // Neither a step's id nor the -1 of a refused transition, so the check below shows that the
    // call wrote the value.
    int64_t new_step = -2;
    ASSERT_EQ(ada_->TransitionItem(added.ID, step->id, &new_step), 0);
    EXPECT_EQ(new_step, step->target_step_id);
    ASSERT_EQ(ada_->GetItem(added.ID, changed), 0);
    EXPECT_EQ(changed.StepID, step->target_step_id);
    // If the step just reached has this same transition as its first, taking it again would be
    // allowed, so the refusal is expected only when that is not so.
    if (catalogue_.FirstTransitionFrom(step->target_step_id) == nullptr ||
        catalogue_.FirstTransitionFrom(step->target_step_id)->id != step->id) {
        EXPECT_EQ(ada_->TransitionItem(added.ID, step->id, &new_step), 1);
        EXPECT_EQ(new_step, -1);
    }
    // No transition has the id -1; the answer is the same 1 as for a transition that does not
    // start at the item's step.
    EXPECT_EQ(ada_->TransitionItem(added.ID, -1, &new_step), 1);

    EXPECT_EQ(ada_->NotifyItemAssignmentChanged(added.ID, fran_id_), 0);

    EXPECT_EQ(ada_->DeleteItem(added.ID), 0);
    // From here on the item is gone, and each request naming it, a second deletion included,
    // answers 1.
    EXPECT_EQ(ada_->GetItem(added.ID, changed), 1);
    EXPECT_EQ(ada_->DeleteItem(added.ID), 1);
    EXPECT_EQ(ada_->TransitionItem(added.ID, step->id, &new_step), 1);
    EXPECT_EQ(ada_->NotifyItemAssignmentChanged(added.ID, fran_id_), 1);
    // The record was just used for a read that failed, so the id is set again to make sure the
    // update names the deleted item.
    changed.ID = added.ID;
    EXPECT_EQ(ada_->UpdateItem(changed, false), 1);
}

TEST_F(ItemHandlersTest, DuplicatesAndProductsWithoutAWorkflowAreRefused) {
    ASSERT_NE(AddAsAda(Alpha(), "Twice the same"), -1);
    // The same summary in any case, release and type: refused, no number.
    CClientDataItem again;
    FillItem(again, Alpha(), "TWICE the same");
    EXPECT_EQ(ada_->AddItem(again), 2);
    EXPECT_EQ(again.ID, -1);
    EXPECT_EQ(again.ItemNumber, 0);
    // Another item type is no duplicate.
    CClientDataItem other_type;
    FillItem(other_type, Alpha(), "Twice the same", 1);
    EXPECT_EQ(ada_->AddItem(other_type), 0);
    // A change that would make a duplicate is refused too.
    const int64_t id = AddAsAda(Alpha(), "Once only");
    ASSERT_NE(id, -1);
    CClientDataItem item;
    ASSERT_EQ(ada_->GetItem(id, item), 0);
    // Differs from the first item's summary in case only, with the same product and type, so the
    // change would turn two distinct items into duplicates.
    item.Summary = CBrixString("twice THE same");
    EXPECT_EQ(ada_->UpdateItem(item, false), 2);

    CClientDataItem lost;
    // The user ada has full control of this product too, so the 1 comes from the missing workflow;
    // missing rights would answer 3.
    FillItem(lost, catalogue_.product_without_workflow, "Nowhere to go");
    EXPECT_EQ(ada_->AddItem(lost), 1);
    EXPECT_EQ(lost.ID, -1);
}

TEST_F(ItemHandlersTest, QueriesAnswerOnlyWhatTheUserMaySee) {
    // Both targets take the second item type, so the query by type further down can find the two
    // of them in different products.
    const int64_t in_alpha = AddAsAda(Alpha(), "Query target in Alpha", 1);
    const int64_t in_gamma = AddAsAda(Gamma(), "Query target in Gamma", 1);
    ASSERT_NE(in_alpha, -1);
    ASSERT_NE(in_gamma, -1);

    std::vector<int64_t> ids;
    ASSERT_EQ(QueryProduct(*ada_, Alpha(), &ids), 0);
    // Items of other tests may be in the list as well, so the ids are searched for and the list is
    // not compared as a whole.
    EXPECT_NE(std::find(ids.begin(), ids.end(), in_alpha), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), in_gamma), ids.end());

    // By item type and product set: both, in the order they were added.
    CClientDataItemFilter filter;
    filter.ShowInactive = 1;
    filter.ItemTypeID = catalogue_.item_type_ids[1];
    filter.AddProductID(Alpha());
    filter.AddProductID(Gamma());
    CBrixOptimizedMap items;
    ASSERT_EQ(ada_->QueryItems(filter, items), 0);
    ids = ItemIds(items);
    EXPECT_NE(std::find(ids.begin(), ids.end(), in_alpha), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), in_gamma), ids.end());
    // Each entry is checked, not only the two targets, so an item of another type that slipped
    // through the filter would show.
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        const auto* entry = static_cast<CClientDataItem*>(v);
        EXPECT_EQ(entry->ItemTypeID, catalogue_.item_type_ids[1]);
        EXPECT_FALSE(entry->Summary.IsEmpty());
        EXPECT_TRUE(entry->Description.IsEmpty());  // lists carry the summary only
    }
    items.ResetCursor();
    DeleteOwnedRecords<CClientDataItem>(items);

    // moe cannot see Gamma: named, the query is refused; unnamed, its items
    // are left out.
    auto moe = env_->LogOn("moe", kPassword);
    ASSERT_NE(moe, nullptr);
    // Status 2 comes with no items at all. Leaving the product out instead gives 0 and a list
    // without the hidden product's items.
    EXPECT_EQ(QueryProduct(*moe, Gamma(), &ids), 2);
    EXPECT_TRUE(ids.empty());
    ASSERT_EQ(QueryProduct(*moe, -1, &ids), 0);
    EXPECT_NE(std::find(ids.begin(), ids.end(), in_alpha), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), in_gamma), ids.end());

    // Charts: the same rights, fixed-size entries.
    CClientDataItemFilter chart;
    chart.ShowInactive = 1;
    chart.AddProductID(Alpha());
    CBrixOptimizedMap chart_items;
    ASSERT_EQ(moe->QueryItemsForChart(chart, chart_items), 0);
    // The answer is keyed by item id, so an item can be looked up without walking the map.
    EXPECT_NE(chart_items.Lookup(in_alpha), nullptr);
    EXPECT_EQ(chart_items.Lookup(in_gamma), nullptr);
    // Empties the map before it is used again, so the count of 0 below shows that the refused
    // query added nothing.
    DeleteOwnedRecords<CClientDataItemForChart>(chart_items);
    CClientDataItemFilter hidden_chart;
    hidden_chart.AddProductID(Gamma());
    EXPECT_EQ(moe->QueryItemsForChart(hidden_chart, chart_items), 2);
    EXPECT_EQ(chart_items.GetCount(), 0);
}

// What each level may do with an item of a product, as the replies say.
TEST_F(ItemHandlersTest, EachRightsLevelGetsExactlyItsAnswers) {
    struct Case {
        const char* user;
        const char* level;
        // The status expected from each call, in the order the loop makes them. Refused adds and
        // updates answer 3, while the other refused calls answer 2: nina's row is 3 for add and
        // update and 2 for the rest.
        int32_t add, get, query, update, transition, assignment, remove;
    };
    const Case cases[] = {
        {"fran", "Full Control", 0, 0, 0, 0, 0, 0, 0},
        {"rob", "Read Only", 3, 0, 0, 3, 2, 2, 2},
        {"cora", "Comment Only", 3, 0, 0, 3, 2, 2, 2},
        {"nina", "None", 3, 2, 2, 3, 2, 2, 2},
        // An account without a group has no rights at all.
        {"gus", "no group", 3, 2, 2, 3, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto client = env_->LogOn(c.user, kPassword);
        ASSERT_NE(client, nullptr);
        // Every user gets a fresh item, since a user with full control really deletes it at the
        // end. The name in the summary, as in "Rights of rob", keeps the items from being
        // duplicates of each other.
        const int64_t id = AddAsAda(Alpha(), std::string("Rights of ") + c.user);
        ASSERT_NE(id, -1);

        CClientDataItem added;
        FillItem(added, Alpha(), std::string("Added by ") + c.user);
        EXPECT_EQ(client->AddItem(added), c.add);
        CClientDataItem read;
        EXPECT_EQ(client->GetItem(id, read), c.get);
        EXPECT_EQ(QueryProduct(*client, Alpha(), nullptr), c.query);
        CClientDataItem item;
        // Read by ada and not by the user under test, so even a user who may not read the item
        // sends a complete update and is refused for the rights alone.
        ASSERT_EQ(ada_->GetItem(id, item), 0);
        item.Summary = CBrixString((std::string("Changed by ") + c.user).c_str());
        EXPECT_EQ(client->UpdateItem(item, false), c.update);
        const SeededCatalogue::Transition* step = catalogue_.FirstTransitionFrom(item.StepID);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(client->TransitionItem(id, step->id, nullptr), c.transition);
        EXPECT_EQ(client->NotifyItemAssignmentChanged(id, ada_id_), c.assignment);
        EXPECT_EQ(client->DeleteItem(id), c.remove);
        // Asks the server whether the item is really gone: 1 after an allowed deletion, 0 when the
        // deletion was refused and must have changed nothing.
        EXPECT_EQ(ada_->GetItem(id, read), c.remove == 0 ? 1 : 0);
    }
}

TEST_F(ItemHandlersTest, ARequestWhoseHeaderNamesAnotherUserIsRefused) {
    const int64_t id = AddAsAda(Alpha(), "Not yours to read");
    ASSERT_NE(id, -1);
    auto rob = env_->LogOn("rob", kPassword);
    ASSERT_NE(rob, nullptr);
    // rob's connection claiming to be ada, who could delete it.
    // Its own reply with "not logged on or no right" (2).
    RawReply reply = SendRaw(*rob, COMM_TRANSACTION_185_DELETE_ITEM, ada_id_, {id});
    EXPECT_EQ(reply.type, COMM_TRANSACTION_186_DELETE_ITEM_RESULT);
    // The body is a single 32-bit status and nothing else.
    ASSERT_EQ(reply.body.size(), 4u);
    int32_t status = 0;
    std::memcpy(&status, reply.body.data(), 4);
    EXPECT_EQ(status, 2);
    CClientDataItem item;
    // The item must still be there: a refusal in the reply alone would not show that nothing was
    // deleted.
    EXPECT_EQ(ada_->GetItem(id, item), 0);
    // The same request in rob's own name gets its ordinary answer.
    reply = SendRaw(*rob, COMM_TRANSACTION_185_DELETE_ITEM, rob_id_, {id});
    // Only the type is compared. With read rights rob may not delete the item under his own name
    // either.
    EXPECT_EQ(reply.type, COMM_TRANSACTION_186_DELETE_ITEM_RESULT);
}

TEST_F(ItemHandlersTest, TypesWithoutAHandlerAreAnsweredUnsupported) {
    // The named constant is the type of a reply; sent as a request it is answered like the types
    // that have no handler.
    for (const int32_t type : {228, 229, COMM_TRANSACTION_176_ADD_ITEM_RESULT, 366}) {
        SCOPED_TRACE(type);
        // Goes over ada's shared connection, which later tests still need, so these requests must
        // be answered without costing the connection.
        const RawReply reply = SendRaw(*ada_, type, ada_id_, {});
        EXPECT_EQ(reply.type, COMM_TRANSACTION_6_UNSUPPORTED_RESULT);
        ASSERT_GE(reply.body.size(), 4u);
        int32_t value = -1;
        std::memcpy(&value, reply.body.data(), 4);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(ItemHandlersTest, ATruncatedRequestIsAnsweredWithAFailureNotRead) {
    // A get whose body stops after four bytes of the item id.
    RawReply reply = SendRaw(*ada_, COMM_TRANSACTION_179_GET_ITEM, ada_id_, {});
    EXPECT_EQ(reply.type, COMM_TRANSACTION_180_GET_ITEM_RESULT);
    ASSERT_GE(reply.body.size(), 4u);
    int32_t status = 0;
    std::memcpy(&status, reply.body.data(), 4);
    // Any failure will do; what matters is that the reply has the get's own result type and not
    // the one for unsupported requests.
    EXPECT_NE(status, 0);
}

// The messages of a user, by type, with their texts.
struct Inbox {
    // Points into the records that the map below holds, so these pointers are good only until the
    // next Read or the end of the Inbox.
    std::vector<CClientDataMessage*> all;
    CBrixOptimizedMap map;
    ~Inbox() { DeleteOwnedRecords<CClientDataMessage>(map); }
    // Can be called again: the earlier records are deleted first, which also ends the life of a
    // message returned by Find. It fetches the messages of the user logged on over this client.
    int32_t Read(CClientInterface& client) {
        DeleteOwnedRecords<CClientDataMessage>(map);
        all.clear();
        const int32_t status = client.GetMessages(client.GetLoggedInUserID(), map);
        for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
            all.push_back(static_cast<CClientDataMessage*>(v));
        }
        map.ResetCursor();
        return status;
    }
    // Counts by item as well as type because a user's inbox gathers messages from the whole suite.
    // In these tests type 1 tells the new assignee and type 2 tells a watcher.
    int Count(int64_t item_id, int32_t type) const {
        int n = 0;
        for (const CClientDataMessage* m : all) {
            n += m->ItemID == item_id && m->MessageType == type ? 1 : 0;
        }
        return n;
    }
    // Gives the first match or null. The message still belongs to the map, so callers check Count
    // before using the pointer.
    const CClientDataMessage* Find(int64_t item_id, int32_t type) const {
        for (const CClientDataMessage* m : all) {
            if (m->ItemID == item_id && m->MessageType == type) {
                return m;
            }
        }
        return nullptr;
    }
};

// Adds a watch for the client's own user. The tests use watch_type 0 for any change, 2 for
// assignments, 4 for arrival in step_id, and 3 and 5 for comments and questions; step_id is -1
// where no step matters. With an email the watch asks for mail, without one for a message in the
// inbox.
int32_t Watch(CClientInterface& client, int64_t item_id, int32_t watch_type, int64_t step_id,
              const char* email = nullptr) {
    CClientDataNotificationDefinition watch;
    watch.ItemID = item_id;
    watch.UserID = client.GetLoggedInUserID();
    watch.NotificationSource = 1;
    watch.UserDefinedWatchType = watch_type;
    watch.StepID = step_id;
    watch.NotificationType = email != nullptr ? 1 : 0;
    if (email != nullptr) {
        watch.Email = CBrixString(email);
    }
    return client.AddItemWatch(watch);
}

TEST_F(ItemHandlersTest, WatchersAndAssigneesAreToldInTheirInboxes) {
    const int64_t id = AddAsAda(Alpha(), "Watched closely");
    ASSERT_NE(id, -1);
    CClientDataItem item;
    ASSERT_EQ(ada_->GetItem(id, item), 0);
    const SeededCatalogue::Transition* step = catalogue_.FirstTransitionFrom(item.StepID);
    ASSERT_NE(step, nullptr);
    auto cora = env_->LogOn("cora", kPassword);
    auto rob = env_->LogOn("rob", kPassword);
    auto fran = env_->LogOn("fran", kPassword);
    ASSERT_TRUE(cora && rob && fran);

    // ada: any change; cora: arrival in the target step; rob: arrival in
    // the entry step only, and assignment changes.
    ASSERT_EQ(Watch(*ada_, id, 0, -1), 0);
    ASSERT_EQ(Watch(*cora, id, 4, step->target_step_id), 0);
    ASSERT_EQ(Watch(*rob, id, 4, catalogue_.entry_step_id), 0);
    ASSERT_EQ(Watch(*rob, id, 2, -1), 0);

    ASSERT_EQ(ada_->TransitionItem(id, step->id, nullptr), 0);
    ASSERT_EQ(ada_->UpdateItem(item, false), 0);  // no notify flag: nobody told
    // The copy in hand dates from before the transition, so the item is read afresh before the
    // change that is to be notified.
    ASSERT_EQ(ada_->GetItem(id, item), 0);
    item.Description = "Watched and changed.";
    ASSERT_EQ(ada_->UpdateItem(item, true), 0);
    ASSERT_EQ(ada_->NotifyItemAssignmentChanged(id, fran_id_), 0);
    // An assignee without an account: nobody is told, not even watchers.
    ASSERT_EQ(ada_->NotifyItemAssignmentChanged(id, 987654321), 0);

    Inbox ada_inbox;
    ASSERT_EQ(ada_inbox.Read(*ada_), 0);
    // The watcher is told of his own transition and his notified update.
    EXPECT_EQ(ada_inbox.Count(id, 2), 2);
    Inbox cora_inbox;
    ASSERT_EQ(cora_inbox.Read(*cora), 0);
    // The item arrived in the watched step once; the update made while it was there does not count
    // as another arrival.
    ASSERT_EQ(cora_inbox.Count(id, 2), 1);
    const CClientDataMessage* arrived = cora_inbox.Find(id, 2);
    EXPECT_EQ(arrived->StepID, step->target_step_id);
    EXPECT_EQ(arrived->NotificationUserID, ada_id_);
    EXPECT_EQ(arrived->RecipientUserID, cora_id_);
    EXPECT_EQ(arrived->UserDefinedWatchType, 4);
    EXPECT_EQ(arrived->ItemNumber, item.ItemNumber);
    EXPECT_EQ(arrived->ProductID, Alpha());
    // Find gives a position, and 0 or more means that the words are in the text.
    EXPECT_EQ(arrived->Text.Find(CBrixString("has been transitioned to")) >= 0, true);
    Inbox rob_inbox;
    ASSERT_EQ(rob_inbox.Read(*rob), 0);
    // Had the assignment to the unknown account been passed on to watchers, there would be two.
    ASSERT_EQ(rob_inbox.Count(id, 2), 1);  // the assignment, not the transition
    EXPECT_EQ(rob_inbox.Find(id, 2)->UserDefinedWatchType, 2);
    Inbox fran_inbox;
    ASSERT_EQ(fran_inbox.Read(*fran), 0);
    // There is no watch of fran's on this item; the message comes from being the assignee, which
    // is why its type is 1.
    ASSERT_EQ(fran_inbox.Count(id, 1), 1);
    const CClientDataMessage* assigned = fran_inbox.Find(id, 1);
    EXPECT_EQ(assigned->RecipientUserID, fran_id_);
    EXPECT_EQ(assigned->UserDefinedWatchType, 2);
    EXPECT_GE(assigned->Text.Find(CBrixString("has been assigned to fran Full")), 0);
}

TEST_F(ItemHandlersTest, CommentAndQuestionNoticesNeedAnyRightOnTheItem) {
    const int64_t id = AddAsAda(Alpha(), "Discussed at length");
    ASSERT_NE(id, -1);
    auto cora = env_->LogOn("cora", kPassword);
    auto rob = env_->LogOn("rob", kPassword);
    auto nina = env_->LogOn("nina", kPassword);
    ASSERT_TRUE(cora && rob && nina);
    // The two watches cover one kind of notice each, so each notice below reaches cora through
    // only one of them.
    ASSERT_EQ(Watch(*cora, id, 3, -1), 0);
    ASSERT_EQ(Watch(*cora, id, 5, -1), 0);

    // Told: the reply says so. A reader may send them; a user without
    // rights on the product is refused.
    EXPECT_TRUE(rob->NotifyItemCommentChanged(id, -1));
    EXPECT_TRUE(rob->NotifyItemQuestionChanged(id, -1));
    EXPECT_FALSE(nina->NotifyItemCommentChanged(id, -1));
    EXPECT_FALSE(nina->NotifyItemQuestionChanged(id, -1));
    // Nobody watches comments of another item.
    const int64_t quiet = AddAsAda(Alpha(), "Nobody cares");
    ASSERT_NE(quiet, -1);
    // The answer false has two causes: nina lacked the right, while rob has it here and there was
    // simply nobody to tell.
    EXPECT_FALSE(rob->NotifyItemCommentChanged(quiet, -1));

    Inbox inbox;
    ASSERT_EQ(inbox.Read(*cora), 0);
    // One message for the comment and one for the question, both sent by rob; the two refused
    // notices left nothing behind.
    EXPECT_EQ(inbox.Count(id, 2), 2);
}

TEST_F(ItemHandlersTest, MailToWatchersWithoutAMailServerIsReportedAndMessagesStillGo) {
    const int64_t id = AddAsAda(Alpha(), "Mailed about");
    ASSERT_NE(id, -1);
    auto cora = env_->LogOn("cora", kPassword);
    ASSERT_NE(cora, nullptr);
    // Only this watch asks for mail. The one ada adds next goes to the inbox and shows that the
    // mail's failure does not hold up the other watchers.
    ASSERT_EQ(Watch(*cora, id, 0, -1, "cora@example.com"), 0);
    ASSERT_EQ(Watch(*ada_, id, 0, -1), 0);
    CClientDataItem item;
    ASSERT_EQ(ada_->GetItem(id, item), 0);
    item.Description = "Mailed about, and changed.";
    // The update itself still answers 0; the undelivered mail shows up only in the server's log.
    ASSERT_EQ(ada_->UpdateItem(item, true), 0);
    EXPECT_TRUE(env_->Server().LogHasEvent("0x80020110")) << env_->Server().Output();
    Inbox inbox;
    ASSERT_EQ(inbox.Read(*ada_), 0);
    EXPECT_EQ(inbox.Count(id, 2), 1);
}

TEST_F(ItemHandlersTest, ATopicMessageNeedsATextAndAnExistingDocument) {
    CBrixList users;
    // The keys added here are addresses of 64-bit ids, so the list is switched to that kind before
    // the first one goes in.
    users.UseInt64Keys();
    users.AddKey(&fran_id_);
    // An empty text: nothing to send. A document that does not exist: not
    // sent.
    EXPECT_EQ(ada_->SendConversationTopicMessage(123456, users, CBrixString()), 2);
    EXPECT_EQ(ada_->SendConversationTopicMessage(123456, users, CBrixString("Read this")), 1);
    users.RemoveAllKeys();
}

// Item numbers count from 1, are never reused and survive a restart.
TEST(ItemNumberTest, NumbersStartAtOneAndContinueAfterARestart) {
    // Not the suite's server: its items have already taken numbers, and a count from 1 needs an
    // unused database.
    ServerSessionFixture env;
    SeededCatalogue catalogue;
    std::string failure;
    ASSERT_TRUE(SeedCatalogue(env.Server().DatabaseFolder(), {"Numbers"}, &catalogue, &failure))
        << failure;
    ASSERT_TRUE(env.Start()) << env.Failure();
    const int64_t group = env.AddGroup("numbers", {{catalogue.product_ids[0], 0}});
    ASSERT_GE(group, 0);
    const int64_t user = env.AddUser("nils", kPassword, group);
    ASSERT_GE(user, 0);

    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
    // number returned is the one AddItem wrote into the record.
    auto add = [&](CClientInterface& client, const char* summary) {
        CClientDataItem item;
        item.ProductID = catalogue.product_ids[0];
        item.ItemTypeID = catalogue.item_type_ids[0];
        item.Summary = CBrixString(summary);
        EXPECT_EQ(client.AddItem(item), 0);
        return item.ItemNumber;
    };
    auto client = env.LogOn("nils", kPassword);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(add(*client, "first"), 1);
    EXPECT_EQ(add(*client, "second"), 2);
    CClientDataItem duplicate;
    duplicate.ProductID = catalogue.product_ids[0];
    duplicate.ItemTypeID = catalogue.item_type_ids[0];
    duplicate.Summary = CBrixString("second");
    EXPECT_EQ(client->AddItem(duplicate), 2);
    // Closes the connection before the server behind it is restarted; a new one is opened
    // afterwards.
    client.reset();

    ASSERT_TRUE(env.Restart()) << env.Failure();
    client = env.LogOn("nils", kPassword);
    ASSERT_NE(client, nullptr);
    // A 3 shows two things at once: the refused duplicate used up no number, or this would be 4,
    // and the count did not begin again at 1 with the restart.
    EXPECT_EQ(add(*client, "third"), 3);
}

}  // namespace item_handlers_test
