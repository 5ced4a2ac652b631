/*
 * Checks the client's requests about products, releases, definitions, item types, users, access
 * and workflow against a scripted server. Each row of the main table gives a request type, the
 * exact body expected, a scripted reply and a call whose results are compared with that reply. The
 * scripted numbers mostly differ from field to field, so a value read from the wrong place shows
 * up. The remaining tests cover refused arguments, failure statuses, replies of a wrong type and
 * an unconnected client.
 */
#include <gtest/gtest.h>

#include <string>

#include "client_protocol/tests/client_test_support.h"

namespace {

using CatalogueRequestsTest = ClientFixture;

// The callers use the result without a null check, so they first compare the map's keys. That
// ASSERT leaves the lambda when an id is absent, before the pointer is used.
CClientDataProduct* Product(CBrixOptimizedMap& map, int64_t id) {
    return static_cast<CClientDataProduct*>(map.Lookup(id));
}

TEST_F(CatalogueRequestsTest, RequestsAndRepliesFollowTheirLayouts) {
    // 100,000 characters are more than a 16-bit length could state, and the product after it can
    // be found only if the reader steps over the whole text.
    const CBrixString long_text(std::string(100000, 'd').c_str());
    // The containers stand outside the table because the lambdas capture them by reference and run
    // later, in RunCases. Each case has its own, so results of one cannot hide what another failed
    // to read.
    RecordMap products;
    RecordMap active_products;
    RecordMap releases;
    RecordList with_children;
    RecordList tree;
    RecordMap types;
    RecordMap priorities;
    RecordMap categories;
    RecordMap product_types;
    RecordMap users;
    RecordMap steps;
    RecordMap transitions;
    RecordList step_info;
    // A plain map: the values allocated for it are released at the end of the test.
    CBrixOptimizedMap access;
    CBrixList watch_steps;

    const std::vector<SenderCase> cases = {
        {"products, with a maximum-length text",
         132,
         {},
         {133, ScriptedBody()
                   .I32(2)
                   .I64(10)
                   .I64(1000)
                   .U8(1)
                   .Zero(1)
                   .I32(0)
                   .I64(7)
                   .Texts({"Alpha", long_text})
                   .Zero(16)
                   .I64(11)
                   .I64(1001)
                   .U8(0)
                   .Zero(1)
                   .I32(3)
                   .I64(-1)
                   .Texts({"Beta", ""})
                   .Zero(16)},
         [&](CClientInterface& c) {
             // The case calls GetProducts twice and the same scripted reply serves both calls,
             // each filling a map of its own.
             EXPECT_TRUE(c.GetProducts(products.map, false));
             ASSERT_EQ(Keys(products.map), (std::vector<int64_t>{10, 11}));
             EXPECT_TRUE(Product(products.map, 10)->Name == CBrixString("Alpha"));
             EXPECT_TRUE(Product(products.map, 10)->Description == long_text);
             EXPECT_EQ(Product(products.map, 10)->RecordCreationTimestamp, 1000);
             // Product 10 carries access level 0 and schema 7, product 11 level 3 and schema -1,
             // so the 32-bit and the 64-bit field cannot be confused.
             EXPECT_EQ(Product(products.map, 10)->WorkflowSchemaID, 7);
             EXPECT_EQ(Product(products.map, 11)->AccessLevel, 3);
             EXPECT_EQ(Product(products.map, 11)->ProductActive, 0);
             // Active only skips the inactive product and still succeeds.
             EXPECT_TRUE(c.GetProducts(active_products.map, true));
             // The request has no body and the reply still lists product 11, so it is the client
             // that drops inactive products while reading.
             EXPECT_EQ(Keys(active_products.map), (std::vector<int64_t>{10}));
         }},
        {"releases",
         136,
         {},
         {137, ScriptedBody()
                   .I32(1)
                   .I64(20)
                   .I64(5)
                   .I64(10)
                   .I64(3)
                   .I64(999)
                   .U8(1)
                   .Zero(1)
                   .Texts({"1.0", "first"})
                   .Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetProductReleases(releases.map));
             auto* r = static_cast<CClientDataProductRelease*>(releases.map.Lookup(20));
             ASSERT_NE(r, nullptr);
             // The record runs 20, 5, 10, 3, 999: release, user, product, number of references,
             // creation time.
             EXPECT_EQ(r->UserID, 5);
             EXPECT_EQ(r->ProductID, 10);
             EXPECT_EQ(r->NumberItemReferences, 3);
             EXPECT_TRUE(r->Description == CBrixString("first"));
         }},
        {"releases with their child definitions",
         134,
         ScriptedBody().I64(10).U8(1).Zero(1),
         {135, ScriptedBody()
                   .I32(2)
                   .I64(20)
                   .I64(5)
                   .I64(10)
                   .I64(999)
                   .U8(1)
                   .Zero(1)
                   .I64(2)
                   .I32(2)
                   .Texts({"1.0", ""})
                   .Zero(16)
                   .I64(20)
                   .I64(30)
                   .I64(20)
                   .I64(31)
                   .I64(21)
                   .I64(5)
                   .I64(10)
                   .I64(998)
                   .U8(1)
                   .Zero(1)
                   .I64(0)
                   .I32(0)
                   .Texts({"2.0", ""})
                   .Zero(16)},
         [&](CClientInterface& c) {
             // Each release states its child count after its active flag, and the children follow
             // its texts as pairs of ids: (20, 30) and (20, 31) for the first release. The second
             // has count 0 and so no pairs.
             EXPECT_TRUE(c.GetProductDefinitionsAndReleases(10, with_children.list, true));
             ASSERT_EQ(with_children.list.GetCount(), 2);
             auto* first = static_cast<CClientDataProductRelease*>(with_children.list.GetAt(0));
             auto* second = static_cast<CClientDataProductRelease*>(with_children.list.GetAt(1));
             ASSERT_EQ(first->ChildDefinitions.GetCount(), 2);
             auto* child =
                 static_cast<CClientDataProductDefinition*>(first->ChildDefinitions.GetAt(1));
             // The pairs contain no product id, so the 10 has to come from the release or from the
             // call's argument.
             EXPECT_EQ(child->ParentProductID, 10);
             EXPECT_EQ(child->ChildProductReleaseID, 31);
             // The next entry was found behind the two children.
             EXPECT_EQ(second->ID, 21);
             EXPECT_TRUE(second->Version == CBrixString("2.0"));
         }},
        {"definition tree",
         167,
         ScriptedBody().I64(10).I64(20),
         {168, ScriptedBody()
                   .I32(0)
                   .I32(1)
                   .I64(10)
                   .I64(21)
                   .I64(20)
                   .I64(40)
                   .U8(1)
                   .Zero(1)
                   .Texts({"2.0"})
                   .Zero(8)},
         [&](CClientInterface& c) {
             // This reply begins with a status and then the count, whereas the releases above
             // start with the count directly. The status is what the call returns.
             EXPECT_EQ(c.GetProductDefinitionTree(10, 20, tree.list), 0);
             ASSERT_EQ(tree.list.GetCount(), 1);
             auto* e = static_cast<CClientDataProductDefinitionTreeEntry*>(tree.list.GetAt(0));
             // The entry's own id is its fourth number, 40, after product 10, release 21 and
             // parent release 20.
             EXPECT_EQ(e->ID, 40);
             EXPECT_EQ(e->ParentReleaseID, 20);
         }},
        {"item types, empty list",
         147,
         {},
         {148, ScriptedBody().I32(0)},
         [&](CClientInterface& c) {
             // A count of 0 is a valid answer: the call succeeds and leaves the map empty.
             EXPECT_TRUE(c.GetItemTypes(types.map));
             EXPECT_EQ(types.map.GetCount(), 0);
         }},
        {"priorities",
         156,
         {},
         {157, ScriptedBody().I32(1).I64(3).I64(9).I64(100).I64(200).Texts({"High", "h"}).Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetItemPriorities(priorities.map));
             auto* p = static_cast<CClientDataItemPriority*>(priorities.map.Lookup(3));
             ASSERT_NE(p, nullptr);
             // The numbers after id 3 are the reference count 9, then creation time 100 and
             // modification time 200.
             EXPECT_EQ(p->NumberItemReferences, 9);
             EXPECT_EQ(p->RecordLastModTimestamp, 200);
         }},
        {"categories",
         239,
         {},
         {240, ScriptedBody().I32(1).I64(4).I64(0).I64(0).I64(0).Texts({"UI", ""}).Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetItemCategories(categories.map));
             EXPECT_EQ(Keys(categories.map), (std::vector<int64_t>{4}));
         }},
        {"item types of a product",
         149,
         ScriptedBody().I64(10),
         {150, ScriptedBody().I32(1).I64(6).I64(100).I64(200).Texts({"Bug", "b"}).Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetProductItemTypes(10, product_types.map));
             auto* t = static_cast<CClientDataItemType*>(product_types.map.Lookup(6));
             ASSERT_NE(t, nullptr);
             // Item types of a product come without a reference count, unlike the priorities
             // above, so the creation time follows the id directly. Reading both with one layout
             // would put 100 into the count.
             EXPECT_EQ(t->RecordCreationTimestamp, 100);
             EXPECT_TRUE(t->Name == CBrixString("Bug"));
         }},
        {"users",
         163,
         {},
         {164, ScriptedBody().I32(1).I64(kTestUserID).I64(55).Texts({"Ada"}).Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetClientUsers(users.map));
             auto* u = static_cast<CClientDataUser*>(users.map.Lookup(kTestUserID));
             ASSERT_NE(u, nullptr);
             // The account time is the number right behind the user's id.
             EXPECT_EQ(u->AccountTime, 55);
         }},
        {"workflow steps",
         187,
         {},
         {188, ScriptedBody().I32(1).I64(8).I64(1).Texts({"Open", ""}).Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetClientWorkflowSteps(steps.map));
             EXPECT_EQ(Keys(steps.map), (std::vector<int64_t>{8}));
         }},
        {"transitions",
         189,
         ScriptedBody().I64(77).U8(1).Zero(1),
         {190, ScriptedBody().I32(0).I32(1).I64(12).Texts({"Resolve"}).Zero(8)},
         [&](CClientInterface& c) {
             // The true argument travels as a byte of 1 and a filler byte after the item id 77.
             EXPECT_EQ(c.GetItemTransitions(77, transitions.map, true), 0);
             EXPECT_EQ(Keys(transitions.map), (std::vector<int64_t>{12}));
         }},
        {"step info",
         207,
         {},
         {208,
          ScriptedBody().I32(0).I32(1).I64(1).I64(2).I64(3).I64(4).I64(5).I64(6).I64(7).I64(-1)},
         [&](CClientInterface& c) {
             EXPECT_EQ(c.GetWorkflowProductItemTypeStepInfo(step_info.list), 0);
             auto* s =
                 static_cast<CClientDataWorkflowProductItemTypeStepInfo*>(step_info.list.GetAt(0));
             ASSERT_NE(s, nullptr);
             // The record is eight 64-bit ids, numbered 1 to 7 with -1 at the end, so a value
             // tells its position: the terminal step is the fifth.
             EXPECT_EQ(s->TerminalStepID, 5);
             // The last id shows that -1 survives the reading as a signed value.
             EXPECT_EQ(s->DeferStepID, -1);
         }},
        {"add release",
         138,
         ScriptedBody().I64(10).I64(kTestUserID).Texts({"3.0", "third"}).Zero(16),
         {139, ScriptedBody().I32(0).I64(25)},
         [&](CClientInterface& c) {
             // Starting from -1 makes sure that the 25 comes from the reply. The expected body
             // also holds kTestUserID, which is no argument of the call, so the client adds it.
             int64_t id = -1;
             EXPECT_EQ(c.AddProductRelease(10, CBrixString("3.0"), CBrixString("third"), &id), 0);
             EXPECT_EQ(id, 25);
         }},
        {"update release",
         140,
         ScriptedBody().I64(10).I64(25).Texts({"3.1", ""}).Zero(16),
         {141, ScriptedBody().I32(1)},
         [&](CClientInterface& c) {
             // A status other than 0 is handed on as it came, here 1.
             EXPECT_EQ(c.UpdateProductRelease(10, 25, CBrixString("3.1"), CBrixString("")), 1);
         }},
        {"delete release",
         142,
         ScriptedBody().I64(10).I64(25),
         {143, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteProductRelease(10, 25), 0); }},
        {"copy release",
         144,
         ScriptedBody().I64(20).I64(10).I64(kTestUserID).Texts({"4.0", "copy"}).Zero(16),
         {145, ScriptedBody().I32(0).I64(26)},
         [&](CClientInterface& c) {
             int64_t id = -1;
             // The release to copy from, 20, is the fourth argument but the first field of the
             // body, ahead of product 10. Both are plain 64-bit ids, so the compiler would not
             // notice an exchange.
             EXPECT_EQ(c.CopyProductRelease(10, CBrixString("4.0"), CBrixString("copy"), 20, &id),
                       0);
             EXPECT_EQ(id, 26);
         }},
        {"release active",
         146,
         ScriptedBody().I64(25).U8(1).Zero(1),
         {7, ScriptedBody().U8(1).U8(0)},
         [&](CClientInterface& c) { EXPECT_TRUE(c.SetProductReleaseActive(25, true)); }},
        {"add definition",
         169,
         ScriptedBody().I64(10).I64(20).I64(30),
         {170, ScriptedBody().I32(0).I64(50)},
         [&](CClientInterface& c) {
             int64_t id = 0;
             // Product 10, release 20 and child release 30 go out in the order of the arguments,
             // and the new definition's id 50 comes back behind the status.
             EXPECT_EQ(c.AddProductDefinition(10, 20, 30, &id), 0);
             EXPECT_EQ(id, 50);
         }},
        {"update definition",
         171,
         ScriptedBody().I64(50).I64(10).I64(31),
         {172, ScriptedBody().I32(3)},
         [&](CClientInterface& c) { EXPECT_EQ(c.UpdateProductDefinition(50, 10, 31), 3); }},
        {"delete definition",
         173,
         ScriptedBody().I64(10).I64(50),
         {174, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteProductDefinition(10, 50), 0); }},
        {"user's access",
         165,
         ScriptedBody().I64(kTestUserID).I64(10),
         {166, ScriptedBody().I32(1)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetUserProductAccess(kTestUserID, 10), 1); }},
        {"access list",
         341,
         ScriptedBody().I64(10),
         {342, ScriptedBody().I64(10).I32(2).I64(1).I32(0).I64(2).I32(3)},
         [&](CClientInterface& c) {
             // After the repeated product id and the count, each entry is a 64-bit user id with a
             // 32-bit level: user 1 has 0 and user 2 has 3.
             EXPECT_TRUE(c.GetProductUserAccessList(10, access));
             ASSERT_NE(access.Lookup(2), nullptr);
             // The map holds pointers to 32-bit values, so reading one through a wider type would
             // go past its end.
             EXPECT_EQ(*static_cast<int32_t*>(access.Lookup(2)), 3);
         }},
        {"workflow of a product's item type",
         199,
         ScriptedBody().I64(10).I64(6),
         {200, ScriptedBody().U8(1).Zero(1).I64(7).I64(8).I64(9)},
         [&](CClientInterface& c) {
             int64_t schema = 0, workflow = 0, step = 0;
             // The reply's success byte and filler come before the three ids, which fill the
             // outputs in the order schema, workflow, step.
             EXPECT_TRUE(c.GetProductItemTypeWorkflow(10, 6, &schema, &workflow, &step));
             EXPECT_EQ(schema, 7);
             EXPECT_EQ(workflow, 8);
             EXPECT_EQ(step, 9);
         }},
        {"watch steps",
         249,
         ScriptedBody().I64(10).I64(6),
         {250, ScriptedBody().I32(0).I32(2).I64(8).I64(9)},
         [&](CClientInterface& c) {
             EXPECT_EQ(c.GetWatchSteps(10, 6, watch_steps), 0);
             // The steps must come out in the order of the reply.
             EXPECT_EQ(ListKeys(watch_steps), (std::vector<int64_t>{8, 9}));
         }},
    };
    RunCases(cases);
    // Frees the levels that GetProductUserAccessList allocated for the map.
    access.RemoveAllAndFreeValues();
}

// Covers three ways to get nothing: a negative id that is refused before sending, a status that
// reports failure, and a reply of an unexpected type.
TEST_F(CatalogueRequestsTest, RefusedArgumentsAndStatusesSendOrReadNothing) {
    CBrixOptimizedMap access;
    EXPECT_FALSE(client.GetProductUserAccessList(-1, access));
    EXPECT_EQ(server.RequestCount(), 0u);

    RecordList tree;
    // Status 1 is followed by a count of 1 and the mere beginning of an entry. The client has to
    // stop at the status; the call returns 1 and the list stays empty.
    server.SetReply(167, {168, ScriptedBody().I32(1).I32(1).I64(1)});
    EXPECT_EQ(client.GetProductDefinitionTree(1, 2, tree.list), 1);
    EXPECT_EQ(tree.list.GetCount(), 0);

    // A reply of another type is no reply: the outputs stay -1.
    server.SetReply(199, {6, {}});
    // The outputs start at 0 so that the -1 checked below must have been written by the failed
    // call.
    int64_t schema = 0, workflow = 0, step = 0;
    EXPECT_FALSE(client.GetProductItemTypeWorkflow(1, 2, &schema, &workflow, &step));
    EXPECT_EQ(schema, -1);
    EXPECT_EQ(workflow, -1);
    EXPECT_EQ(step, -1);
}

// The senders do not share one number for a missing connection: the results here run from 2 to 5.
// Each belongs to its own sender's set of statuses, so a common constant would not fit them.
TEST(CatalogueRequestsUnconnectedTest, EachSenderGivesItsNotConnectedResult) {
    CClientInterface client;
    RecordMap map;
    RecordList list;
    // Starts at 99 so that an untouched output can be told from one set to -1.
    int64_t id = 99;
    int64_t schema = 0, workflow = 0, step = 0;
    EXPECT_FALSE(client.GetProducts(map.map, false));
    EXPECT_EQ(client.GetProductDefinitionTree(1, 2, list.list), 2);
    EXPECT_EQ(client.GetItemTransitions(1, map.map, false), 4);
    EXPECT_EQ(client.GetWorkflowProductItemTypeStepInfo(list.list), 3);
    EXPECT_EQ(client.AddProductRelease(1, CBrixString("v"), CBrixString(""), &id), 4);
    EXPECT_EQ(client.UpdateProductRelease(1, 2, CBrixString("v"), CBrixString("")), 5);
    EXPECT_EQ(client.DeleteProductRelease(1, 2), 4);
    EXPECT_EQ(client.AddProductDefinition(1, 2, 3, &id), 4);
    // A failed add leaves -1 in the output, so a caller cannot mistake an old value for a new id.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(client.DeleteProductDefinition(1, 2), 2);
    EXPECT_EQ(client.GetUserProductAccess(1, 2), 3);
    EXPECT_FALSE(client.GetProductItemTypeWorkflow(1, 2, &schema, &workflow, &step));
    // As with a reply of the wrong type, the output is set to -1 even though nothing could be
    // asked.
    EXPECT_EQ(schema, -1);
    EXPECT_EQ(client.GetWatchSteps(1, 2, list.list), 3);
}

}  // namespace
