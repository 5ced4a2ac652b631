/*
 * Tests the catalogue calls of CAdminInterface against a scripted server in both directions: the
 * type and body bytes that go out, and the return values and records made from the replies.
 * Request tests describe a call as a RequestCase, with the body expected, the reply to give and
 * the result wanted, and hand lists of these to ExpectRequests. Reading tests store a reply with
 * SetReply, make the call and look into the records. The fixture supplies the client, admin, and
 * the server. A stored reply goes on answering its request type until another replaces it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "admin/shell/admin_interface.h"
#include "admin/shell/tests/admin_session.h"
#include "admin_protocol/admin_transactions.h"

namespace {

using AdminCatalogueRequests = AdminSession;
using Bytes = std::vector<uint8_t>;

// Each add, update and delete of a catalogue family of named records.
struct Family {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which family it came
    // from.
    const char* name;
    // Request type of the add, or 0 for a family whose add does not fit do_add. The reply type is
    // taken as this plus one, so steps add with 86 and are answered with 87.
    int32_t add;
    int32_t update;
    // Request type of the delete. Its result also comes back as this plus one, for steps 89 and
    // 90, while an update is answered by a plain Ack.
    int32_t remove;
    // What do_add returns when the name is empty or the reply is of another type: 3 for families
    // from ValueFamily, 2 for those from NamedFamily.
    int32_t add_failure;
    // The three calls hide the different signatures of the families, so one loop can drive them.
    // When add is 0 the member pointer inside do_add is null and do_add must not be called.
    std::function<int32_t(CAdminInterface&, const CBrixString&, int64_t*)> do_add;
    std::function<bool(CAdminInterface&, int64_t, const CBrixString&)> do_update;
    std::function<int32_t(CAdminInterface&, int64_t)> do_delete;
};

// Builds a Family for catalogues whose add and update take a whole record. The lambdas capture the
// member pointers by value, since the Family is used after this function has returned.
template <class Record>
Family ValueFamily(const char* name, int32_t add, int32_t update, int32_t remove,
                   int32_t (CAdminInterface::*add_fn)(const Record&, int64_t*),
                   bool (CAdminInterface::*update_fn)(const Record&),
                   int32_t (CAdminInterface::*delete_fn)(int64_t)) {
    return {name,
            add,
            update,
            remove,
            3,
            [=](CAdminInterface& a, const CBrixString& text, int64_t* id) {
                // The ID is not filled in for an add, as the new id comes back from the server
                // through the id pointer. An update has to set it to say which record is meant.
                Record r;
                r.Name = text;
                r.Description = "about";
                return (a.*add_fn)(r, id);
            },
            [=](CAdminInterface& a, int64_t id, const CBrixString& text) {
                Record r;
                r.ID = id;
                r.Name = text;
                r.Description = "about";
                return (a.*update_fn)(r);
            },
            [=](CAdminInterface& a, int64_t id) { return (a.*delete_fn)(id); }};
}

// Builds a Family for catalogues that take name and description as separate strings. The
// description "about" is repeated in the bodies the test expects, so both places have to change
// together.
Family NamedFamily(const char* name, int32_t add, int32_t update, int32_t remove,
                   int32_t (CAdminInterface::*add_fn)(const CBrixString&, const CBrixString&,
                                                      int64_t*),
                   bool (CAdminInterface::*update_fn)(int64_t, const CBrixString&,
                                                      const CBrixString&),
                   int32_t (CAdminInterface::*delete_fn)(int64_t)) {
    return {name,
            add,
            update,
            remove,
            2,
            [=](CAdminInterface& a, const CBrixString& text, int64_t* id) {
                return (a.*add_fn)(text, "about", id);
            },
            [=](CAdminInterface& a, int64_t id, const CBrixString& text) {
                return (a.*update_fn)(id, text, "about");
            },
            [=](CAdminInterface& a, int64_t id) { return (a.*delete_fn)(id); }};
}

// Builds one entry of an item type, priority or category list: id, reference count, creation time
// 10, last change 20, then the name and an empty second text. The two fixed times are checked
// again where the lists are read.
Bytes CatalogueValueEntry(int64_t id, int64_t references, const CBrixString& name) {
    ScriptedBody entry;
    entry.I64(id).I64(references).I64(10).I64(20);
    return AdminTexts(entry, {name, ""});
}

}  // namespace

// Runs the same cases over seven families. Schemas pass 0 and a null add pointer because
// AddWorkflowSchema also takes a workflow id; their add is covered in EachRequestCarriesItsFields.
TEST_F(AdminCatalogueRequests, NamedFamiliesAddUpdateAndDelete) {
    const Family families[] = {
        NamedFamily("steps", 86, 88, 89, &CAdminInterface::AddWorkflowStep,
                    &CAdminInterface::UpdateWorkflowStep, &CAdminInterface::DeleteWorkflowStep),
        NamedFamily("transitions", 93, 95, 96, &CAdminInterface::AddWorkflowTransition,
                    &CAdminInterface::UpdateWorkflowTransition,
                    &CAdminInterface::DeleteWorkflowTransition),
        NamedFamily("workflows", 100, 102, 103, &CAdminInterface::AddWorkflow,
                    &CAdminInterface::UpdateWorkflow, &CAdminInterface::DeleteWorkflow),
        NamedFamily("schemas", 0, 114, 115, nullptr, &CAdminInterface::UpdateWorkflowSchema,
                    &CAdminInterface::DeleteWorkflowSchema),
        ValueFamily<CKorvaneDataItemType>(
            "item types", 151, 153, 154, &CAdminInterface::AddItemType,
            &CAdminInterface::UpdateItemType, &CAdminInterface::DeleteItemType),
        ValueFamily<CKorvaneDataItemPriority>(
            "priorities", 158, 160, 161, &CAdminInterface::AddItemPriority,
            &CAdminInterface::UpdateItemPriority, &CAdminInterface::DeleteItemPriority),
        ValueFamily<CKorvaneDataItemCategory>(
            "categories", 241, 243, 244, &CAdminInterface::AddItemCategory,
            &CAdminInterface::UpdateItemCategory, &CAdminInterface::DeleteItemCategory),
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        std::vector<RequestCase> cases;
        if (f.add != 0) {
            // Result 0 is success, and the lambda then returns the id, so one number checks both:
            // 41 means result 0 with the id from the reply. Any other outcome gives -2, which is
            // neither an id nor a result used here.
            cases.push_back({"add", f.add, AdminTexts({"Name", "about"}),
                             AddReply(f.add + 1, 41, 0),
                             [&](CAdminInterface& a) {
                                 int64_t id = -1;
                                 return f.do_add(a, "Name", &id) == 0 ? id : -2;
                             },
                             41});
            // The reply holds id 42 together with result 1. The caller must get the 1 and an id of
            // -1, neither the 42 nor its own starting 5; otherwise the lambda returns -2.
            cases.push_back({"add of a name in use", f.add, AdminTexts({"Name", "about"}),
                             AddReply(f.add + 1, 42, 1),
                             [&](CAdminInterface& a) {
                                 int64_t id = 5;
                                 const int32_t result = f.do_add(a, "Name", &id);
                                 return id == -1 ? result : -2;
                             },
                             1});
            // An Ack does not have the reply type f.add + 1, so it must not be read as a
            // successful add. The case also passes a null id pointer.
            cases.push_back(
                {"add answered by another reply", f.add, AdminTexts({"Name", "about"}), Ack(),
                 [&](CAdminInterface& a) { return f.do_add(a, "Name", nullptr); }, f.add_failure});
        }
        // The id goes ahead of the texts in the body. True from do_update converts to the 1
        // expected here.
        cases.push_back({"update", f.update, AdminTexts(ScriptedBody().I64(41), {"New", "about"}),
                         Ack(), [&](CAdminInterface& a) { return f.do_update(a, 41, "New"); }, 1});
        // A delete passes the server's result through unchanged: 1 for an entry in use here, 0 for
        // one deleted in the next case.
        cases.push_back({"delete in use", f.remove, ScriptedBody().I64(41),
                         ResultReply(f.remove + 1, 1),
                         [&](CAdminInterface& a) { return f.do_delete(a, 41); }, 1});
        cases.push_back({"delete", f.remove, ScriptedBody().I64(41), ResultReply(f.remove + 1, 0),
                         [&](CAdminInterface& a) { return f.do_delete(a, 41); }, 0});
        ExpectRequests(cases);
        // Missing names and ids are refused before sending.
        server.ClearRequests();
        if (f.add != 0) {
            EXPECT_EQ(f.do_add(admin, "", nullptr), f.add_failure);
        }
        EXPECT_FALSE(f.do_update(admin, -1, "New"));
        EXPECT_FALSE(f.do_update(admin, 41, ""));
        // 2 is the delete's failure value, kept apart from 0 for deleted and 1 for in use.
        EXPECT_EQ(f.do_delete(admin, -1), 2);
        // The return values alone could also come from a bad reply; the count shows that the calls
        // were turned down in the client.
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

// Checks request bodies field by field, with different numbers for neighbouring ids so that
// swapped fields change the bytes. List replies hold no records here, as reading them is tested
// further down; an empty list still counts as success and gives 1.
TEST_F(AdminCatalogueRequests, EachRequestCarriesItsFields) {
    CBrixList steps;
    CBrixList transitions;
    CKorvaneDataWorkflowDefinitionStep step;
    step.StepID = 7;
    step.DrawingCoordLeft = 10;
    step.DrawingCoordTop = 20;
    step.DrawingCoordRight = 30;
    step.DrawingCoordBottom = 40;
    // Of the flags only these two are set. In the expected body they are the first and fourth of
    // five flag bytes: 1 0 0 1 0.
    step.EntryStep = true;
    step.ResolveStep = true;
    steps.AddTail(&step);
    CKorvaneDataWorkflowDefinitionTransition transition;
    transition.TransitionID = 8;
    transition.SourceStepID = 7;
    transition.TargetStepID = 9;
    transitions.AddTail(&transition);

    CKorvaneDataNotificationDefinition rule;
    // The id is no part of an add request. It goes out only in the update and delete of the rule.
    rule.ID = 3;
    rule.WorkflowSchemaID = 6;
    rule.WorkflowSchemaDefID = 12;
    rule.WorkflowID = 8;
    rule.ItemTypeID = 2;
    rule.StepID = 7;
    rule.UserID = 15;
    rule.NotificationType = 1;
    rule.Email = "lead@example.org";
    // Order of a rule in the body: schema 6, schema definition 12, workflow 8, item type 2, step
    // 7, -1, user 15, notification type 1, 0, then the e-mail text. The -1 and the 0 match no
    // member set above.
    const Bytes rule_fields =
        AdminTexts(ScriptedBody().I64(6).I64(12).I64(8).I64(2).I64(7).I64(-1).I64(15).I32(1).I32(0),
                   {"lead@example.org"});
    // An update sends the id 3 followed by the same bytes as an add, so a change to the layout of
    // one request has to be made in the other too.
    Bytes update_rule = ScriptedBody().I64(3);
    update_rule.insert(update_rule.end(), rule_fields.begin(), rule_fields.end());

    const Bytes none;
    // A case gives name, request type, expected body, reply, call and expected result, in that
    // order. The result is 1 for a bool call that succeeds, the new id for a successful add, or a
    // result code. DeleteProduct does not pass its answer through: an answer of 1 gives 1, but an
    // answer of 3 gives 0.
    ExpectRequests({
        {"get products",
         77,
         none,
         {78, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CKorvaneDataProduct> products;
             return a.GetProducts(products.list, false);
         },
         1},
        {"add product", 79, AdminTexts({"Korvane", ""}), AddReply(80, 5, 0),
         [](CAdminInterface& a) {
             int64_t id = -1;
             return a.AddProduct("Korvane", "", &id) == 0 ? id : -2;
         },
         5},
        {"update product", 81, AdminTexts(ScriptedBody().I64(5).I64(9), {"Korvane", "tracker"}),
         Ack(), [](CAdminInterface& a) { return a.UpdateProduct(5, "Korvane", "tracker", 9); }, 1},
        {"delete product with items", 82, ScriptedBody().I64(5), ResultReply(83, 1),
         [](CAdminInterface& a) { return a.DeleteProduct(5); }, 1},
        {"delete product failing", 82, ScriptedBody().I64(5), ResultReply(83, 3),
         [](CAdminInterface& a) { return a.DeleteProduct(5); }, 0},
        {"steps with use counts",
         84,
         ScriptedBody().U8(1),
         {85, AdminList(0, {})},
         [](CAdminInterface& a) {
             // The wish for use counts goes out as a single byte, 1 here and 0 for the transitions
             // below, which ask without them.
             Records<CKorvaneDataWorkflowStep> list;
             return a.GetWorkflowSteps(list.list, true);
         },
         1},
        {"transitions",
         91,
         ScriptedBody().U8(0),
         {92, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CKorvaneDataWorkflowTransition> list;
             return a.GetWorkflowTransitions(list.list, false);
         },
         1},
        {"workflows",
         98,
         ScriptedBody().U8(1),
         {99, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CKorvaneDataWorkflowDefinition> list;
             return a.GetWorkflowDefinitions(list.list, true);
         },
         1},
        {"copy workflow", 105, AdminTexts(ScriptedBody().I64(8), {"Copy"}), AddReply(106, 9, 0),
         [](CAdminInterface& a) {
             // Starting at -1 makes sure that the 9 can only come from the reply.
             int64_t id = -1;
             return a.CopyWorkflow(8, "Copy", &id) == 0 ? id : -2;
         },
         9},
        {"save diagram", 107,
         ScriptedBody()
             .I64(8)
             .I32(1)
             .I32(1)
             .I64(7)
             .I32(10)
             .I32(20)
             .I32(30)
             .I32(40)
             .U8(1)
             .U8(0)
             .U8(0)
             .U8(1)
             .U8(0)
             .Zero(1)
             .I64(8)
             .I64(7)
             .I64(9)
             .Zero(16),
         Ack(), [&](CAdminInterface& a) { return a.SaveWorkflowDefinition(8, steps, transitions); },
         1},
        {"items in a step",
         122,
         ScriptedBody().I64(8).I64(7),
         {123, ScriptedBody().U8(1).Zero(1).I32(5)},
         [](CAdminInterface& a) {
             // The count comes back through the pointer, while the return value only tells
             // success. The reply is a flag byte 1, a zero byte and the count 5; a failed call
             // would give -2.
             int32_t count = -1;
             return a.GetStepItemCount(8, 7, &count) ? count : -2;
         },
         5},
        {"schemas of every product",
         110,
         ScriptedBody().I64(-1),
         {111, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CKorvaneDataWorkflowSchemaDefinition> list;
             // Here -1 is a valid argument meaning every product and is sent as it is, unlike the
             // -1 ids that updates and deletes refuse.
             return a.GetWorkflowSchemas(list.list, -1);
         },
         1},
        {"add schema", 112, AdminTexts(ScriptedBody().I64(8), {"Default", ""}), AddReply(113, 6, 0),
         [](CAdminInterface& a) {
             // The workflow id 8 comes after the texts in the argument list but goes ahead of them
             // in the body.
             int64_t id = -1;
             return a.AddWorkflowSchema("Default", "", 8, &id) == 0 ? id : -2;
         },
         6},
        {"copy schema", 117, AdminTexts(ScriptedBody().I64(6), {"Copy"}), AddReply(118, 0, 1),
         [](CAdminInterface& a) { return a.CopyWorkflowSchema(6, "Copy", nullptr); }, 1},
        {"add item type to schema", 119, ScriptedBody().I64(6).I64(8).I64(2), AddReply(120, 12, 0),
         [](CAdminInterface& a) {
             // The 12 is the id of the new entry in the schema, the number that the removals below
             // send next to schema 6.
             int64_t id = -1;
             return a.AddItemTypeToSchema(6, 8, 2, &id) == 0 ? id : -2;
         },
         12},
        {"item type already in schema", 119, ScriptedBody().I64(6).I64(8).I64(2),
         AddReply(120, -1, 1),
         [](CAdminInterface& a) { return a.AddItemTypeToSchema(6, 8, 2, nullptr); }, 1},
        {"remove item type from schema", 121, ScriptedBody().I64(6).I64(12), Ack(),
         [](CAdminInterface& a) { return a.RemoveItemTypeFromSchema(6, 12); }, 1},
        // Removed 1, refused by the server 2.
        {"schema entry kept by the server", 121, ScriptedBody().I64(6).I64(12), Ack(0),
         [](CAdminInterface& a) {
             // The sum keeps the outcomes apart: 0 would mean neither removed nor refused, and 3
             // both. Ack(0) is an answer that says no, so it has to give exactly 2.
             bool refused = false;
             const bool removed = a.RemoveItemTypeFromSchema(6, 12, &refused);
             return (removed ? 1 : 0) + (refused ? 2 : 0);
         },
         2},
        {"rules",
         124,
         ScriptedBody().I64(6).I64(8).I64(2).I64(7),
         {125, AdminList(0, {})},
         [](CAdminInterface& a) {
             // The four filters go out in argument order: schema 6, workflow 8, item type 2, step
             // 7.
             Records<CKorvaneDataNotificationDefinition> list;
             return a.GetNotifications(list.list, 6, 8, 2, 7);
         },
         1},
        {"add rule", 126, rule_fields, AddReply(127, 3, 0),
         [&](CAdminInterface& a) {
             int64_t id = -1;
             return a.AddNotification(rule, &id) == 0 ? id : -2;
         },
         3},
        {"add an equal rule", 126, rule_fields, AddReply(127, 4, 1),
         [&](CAdminInterface& a) {
             // An equal rule is treated like a name in use: result 1 and an id of -1, replacing
             // the starting 8 and ignoring the 4 in the reply.
             int64_t id = 8;
             const int32_t result = a.AddNotification(rule, &id);
             return id == -1 ? result : -2;
         },
         1},
        {"update rule", 128, update_rule, Ack(),
         [&](CAdminInterface& a) { return a.UpdateNotification(rule); }, 1},
        {"delete rule", 129, ScriptedBody().I64(3), ResultReply(130, 0),
         [](CAdminInterface& a) { return a.DeleteNotification(3); }, 0},
        {"rules exist", 131, ScriptedBody().I64(6).I64(8).I64(2).I64(7), Ack(),
         [](CAdminInterface& a) { return a.HasStepNotifications(6, 8, 2, 7); }, 1},
        {"no rules", 131, ScriptedBody().I64(6).I64(8).I64(-1).I64(7), Ack(0),
         [](CAdminInterface& a) { return a.HasStepNotifications(6, 8, -1, 7); }, 0},
        {"item types",
         147,
         none,
         {148, AdminList(0, {})},
         [](CAdminInterface& a) {
             Records<CKorvaneDataItemType> list;
             return a.GetItemTypes(list.list);
         },
         1},
    });
    // The lists hold pointers to step and transition, which are declared later and so destroyed
    // earlier. Emptying the lists here keeps them from holding pointers to dead objects.
    steps.RemoveAll();
    transitions.RemoveAll();
}

// Pins the body of the move request: the number of pairs, key and value of each pair in the order
// they were set, then 16 zero bytes. Key 30 is set before 10 on purpose: the body must read 2, 30,
// 3, 10, 1, where sorting by key would give 2, 10, 1, 30, 3.
TEST_F(AdminCatalogueRequests, StepMappingsSendTheirPairsInOrder) {
    CBrixOptimizedMap mapping;
    server.ClearRequests();
    // An empty mapping returns false without sending, so false from this call does not always mean
    // that the server said no.
    EXPECT_FALSE(admin.SendStepMapping(mapping));
    EXPECT_EQ(server.RequestCount(), 0u);
    mapping.SetAt64(30, 3);
    mapping.SetAt64(10, 1);
    server.SetReply(COMM_TRANSACTION_255_MOVE_ITEMS_TO_STEPS, Ack());
    EXPECT_TRUE(admin.SendStepMapping(mapping));
    EXPECT_EQ(LastBody(COMM_TRANSACTION_255_MOVE_ITEMS_TO_STEPS),
              Bytes(ScriptedBody().I32(2).I64(30).I64(3).I64(10).I64(1).Zero(16)));
    mapping.RemoveAllAndFreeValues();
}

// Feeds scripted lists through the reading calls. The numbers differ from field to field, so a
// field read with the wrong width or in the wrong place spoils the checks on those behind it.
TEST_F(AdminCatalogueRequests, ListsAreReadIntoTheirRecords) {
    ScriptedBody active;
    // Product layout: id 1, creation time 100, active flag, a byte left 0, schema 6, 12
    // references, the flag that the schema may change, another byte left 0, then name and
    // description.
    active.I64(1).I64(100).U8(1).U8(0).I64(6).I32(12).U8(1).U8(0);
    AdminTexts(active, {"Active", "in use"});
    ScriptedBody inactive;
    inactive.I64(2).I64(200).U8(0).U8(0).I64(-1).I32(0).U8(0).U8(0);
    AdminTexts(inactive, {"Retired", ""});
    server.SetReply(77, {78, AdminList(2, {active, inactive})});
    Records<CKorvaneDataProduct> all;
    ASSERT_TRUE(admin.GetProducts(all.list, false));
    ASSERT_EQ(all.Count(), 2);
    EXPECT_EQ(all.At(0)->RecordCreationTimestamp, 100);
    EXPECT_EQ(all.At(0)->WorkflowSchemaID, 6);
    EXPECT_EQ(all.At(0)->NumberItemReferences, 12);
    EXPECT_TRUE(all.At(0)->WorkflowSchemaMayChange);
    EXPECT_TRUE(all.At(0)->Description == "in use");
    EXPECT_FALSE(all.At(1)->ProductActive);
    Records<CKorvaneDataProduct> active_only;
    // The same two-product reply answers this call, so it is the client that drops the inactive
    // one: two records become one.
    ASSERT_TRUE(admin.GetProducts(active_only.list, true));
    ASSERT_EQ(active_only.Count(), 1);
    EXPECT_TRUE(active_only.At(0)->Name == "Active");

    ScriptedBody step;
    step.I64(7).I64(70).I32(2);
    AdminTexts(step, {"Open", "new items"});
    server.SetReply(84, {85, AdminList(1, {step})});
    Records<CKorvaneDataWorkflowStep> steps;
    ASSERT_TRUE(admin.GetWorkflowSteps(steps.list, true));
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_EQ(steps.At(0)->ID, 7);
    EXPECT_EQ(steps.At(0)->RecordCreationTimestamp, 70);
    EXPECT_EQ(steps.At(0)->UseCount, 2);
    EXPECT_TRUE(steps.At(0)->Description == "new items");

    ScriptedBody workflow;
    // Id 8, creation time 80, last change 81, use count 3. The two times differ so that reading
    // them in the wrong order is noticed.
    workflow.I64(8).I64(80).I64(81).I32(3);
    AdminTexts(workflow, {"Main", ""});
    server.SetReply(98, {99, AdminList(1, {workflow})});
    Records<CKorvaneDataWorkflowDefinition> workflows;
    ASSERT_TRUE(admin.GetWorkflowDefinitions(workflows.list, true));
    ASSERT_EQ(workflows.Count(), 1);
    EXPECT_EQ(workflows.At(0)->RecordLastModTimestamp, 81);
    EXPECT_EQ(workflows.At(0)->UseCount, 3);

    // A schema without item-type entries is followed at once by the next.
    ScriptedBody bare;
    bare.I64(5).I64(50).I64(51).I32(0).I32(0);
    AdminTexts(bare, {"", ""});
    ScriptedBody full;
    // The two 2s are the product count and then the entry count. The entries follow the texts, so
    // the reader must get past both texts before it can reach them.
    full.I64(6).I64(60).I64(61).I32(2).I32(2);
    AdminTexts(full, {"Default", "two types"});
    // Two entries of four numbers: entry id, workflow, item type, references. That makes 12, 8, 2,
    // 0 and 13, 9, 3, 4.
    full.I64(12).I64(8).I64(2).I64(0).I64(13).I64(9).I64(3).I64(4);
    server.SetReply(110, {111, AdminList(2, {bare, full})});
    Records<CKorvaneDataWorkflowSchemaDefinition> schemas;
    ASSERT_TRUE(admin.GetWorkflowSchemas(schemas.list, -1));
    ASSERT_EQ(schemas.Count(), 2);
    EXPECT_EQ(schemas.At(0)->Entries.GetCount(), 0);
    EXPECT_EQ(schemas.At(1)->ID, 6);
    EXPECT_EQ(schemas.At(1)->ProductCount, 2);
    ASSERT_EQ(schemas.At(1)->Entries.GetCount(), 2);
    // The second entry is the one examined, because it is found only if the first was read at its
    // full size.
    auto* entry =
        static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(schemas.At(1)->Entries.GetAt(1));
    EXPECT_EQ(entry->ID, 13);
    // The entry's own bytes hold no schema id; the 6 is that of the schema around it.
    EXPECT_EQ(entry->WorkflowSchemaID, 6);
    EXPECT_EQ(entry->WorkflowID, 9);
    EXPECT_EQ(entry->ItemTypeID, 3);
    EXPECT_EQ(entry->NumberItemReferences, 4);

    ScriptedBody rule;
    // A listed rule is not laid out like an added one: after its id 3 come 6, 8, 2, 7, where the
    // add request sends 6, 12, 8, 2, 7. The last two numbers are the creation time 30 and the last
    // change 31.
    rule.I64(3).I64(6).I64(8).I64(2).I64(7).I64(-1).I64(15).I32(1).I32(0).I64(30).I64(31);
    AdminTexts(rule, {"lead@example.org"});
    server.SetReply(124, {125, AdminList(1, {rule})});
    Records<CKorvaneDataNotificationDefinition> rules;
    ASSERT_TRUE(admin.GetNotifications(rules.list, 6, 8, 2, 7));
    ASSERT_EQ(rules.Count(), 1);
    EXPECT_EQ(rules.At(0)->ID, 3);
    EXPECT_EQ(rules.At(0)->ItemTypeID, 2);
    EXPECT_EQ(rules.At(0)->UserID, 15);
    EXPECT_EQ(rules.At(0)->NotificationType, 1);
    EXPECT_EQ(rules.At(0)->RecordLastModTimestamp, 31);
    EXPECT_TRUE(rules.At(0)->Email == "lead@example.org");

    for (int32_t type : {147, 156, 239}) {
        // Item types, priorities and categories share one entry layout, and their reply types are
        // again the request plus one: 148, 157 and 240.
        server.SetReply(type, {type + 1, AdminList(2, {CatalogueValueEntry(1, 4, "Bug"),
                                                       CatalogueValueEntry(2, 0, "")})});
    }
    Records<CKorvaneDataItemType> types;
    ASSERT_TRUE(admin.GetItemTypes(types.list));
    Records<CKorvaneDataItemPriority> priorities;
    ASSERT_TRUE(admin.GetItemPriorities(priorities.list));
    Records<CKorvaneDataItemCategory> categories;
    ASSERT_TRUE(admin.GetItemCategories(categories.list));
    // The common base class lets one set of checks run on the first record of three different
    // types.
    for (CKorvaneDataCatalogueEntry* first :
         {static_cast<CKorvaneDataCatalogueEntry*>(types.At(0)),
          static_cast<CKorvaneDataCatalogueEntry*>(priorities.At(0)),
          static_cast<CKorvaneDataCatalogueEntry*>(categories.At(0))}) {
        // A fatal check, because the lines below read through the pointer.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->NumberItemReferences, 4);
        EXPECT_EQ(first->RecordCreationTimestamp, 10);
        EXPECT_EQ(first->RecordLastModTimestamp, 20);
        EXPECT_TRUE(first->Name == "Bug");
    }
    // Two records from each list make 6, so the entry with the empty name is kept as well.
    EXPECT_EQ(types.Count() + priorities.Count() + categories.Count(), 6);
}

// Follows a diagram from bytes to records, then shows that it is taken whole or not at all. The
// head gives the workflow, 8, and then the counts: 2 steps and 1 transition.
TEST_F(AdminCatalogueRequests, DiagramsAreTakenOnlyForTheWorkflowAsked) {
    ScriptedBody diagram;
    diagram.I64(8).I32(2).I32(1);
    // Step layout: record id 70, step id 7, left, top, right and bottom as 1 to 4, five flag
    // bytes, a zero byte, creation time 5 and last change 6. The save request sends a step without
    // the record id and the two times.
    diagram.I64(70)
        .I64(7)
        .I32(1)
        .I32(2)
        .I32(3)
        .I32(4)
        .U8(1)
        .U8(0)
        .U8(0)
        .U8(0)
        .U8(0)
        .Zero(1)
        .I64(5)
        .I64(6);
    // The third and fifth flags are set here, and they must come out as the terminal and
    // in-progress marks checked below.
    diagram.I64(71)
        .I64(9)
        .I32(5)
        .I32(6)
        .I32(7)
        .I32(8)
        .U8(0)
        .U8(0)
        .U8(1)
        .U8(0)
        .U8(1)
        .Zero(1)
        .I64(5)
        .I64(6);
    // Record id 80, transition id 3, source step 7, target step 9, 16 zero bytes, creation time 11
    // and last change 12.
    diagram.I64(80).I64(3).I64(7).I64(9).Zero(16).I64(11).I64(12);
    server.SetReply(108, {109, diagram});
    Records<CKorvaneDataWorkflowDefinitionStep> steps;
    Records<CKorvaneDataWorkflowDefinitionTransition> transitions;
    ASSERT_TRUE(admin.GetWorkflowDefinition(8, steps.list, transitions.list));
    EXPECT_EQ(LastBody(108), Bytes(ScriptedBody().I64(8)));
    ASSERT_EQ(steps.Count(), 2);
    ASSERT_EQ(transitions.Count(), 1);
    EXPECT_EQ(steps.At(0)->ID, 70);
    // The step bytes carry no workflow id; the 8 is that of the diagram as a whole.
    EXPECT_EQ(steps.At(0)->WorkflowID, 8);
    EXPECT_EQ(steps.At(0)->DrawingCoordLeft, 1);
    EXPECT_EQ(steps.At(0)->DrawingCoordBottom, 4);
    EXPECT_TRUE(steps.At(0)->EntryStep);
    EXPECT_TRUE(steps.At(1)->TerminalStep);
    EXPECT_TRUE(steps.At(1)->InProgressStep);
    EXPECT_FALSE(steps.At(1)->DeferStep);
    EXPECT_EQ(steps.At(1)->RecordLastModTimestamp, 6);
    EXPECT_EQ(transitions.At(0)->ID, 80);
    EXPECT_EQ(transitions.At(0)->TransitionID, 3);
    EXPECT_EQ(transitions.At(0)->SourceStepID, 7);
    EXPECT_EQ(transitions.At(0)->TargetStepID, 9);
    EXPECT_EQ(transitions.At(0)->RecordCreationTimestamp, 11);
    EXPECT_EQ(transitions.At(0)->WorkflowID, 8);

    // Another workflow's diagram, or one cut short, adds nothing.
    Records<CKorvaneDataWorkflowDefinitionStep> none_steps;
    Records<CKorvaneDataWorkflowDefinitionTransition> none_transitions;
    // The server still answers with the diagram of workflow 8, so asking for 9 has to fail on the
    // mismatch.
    EXPECT_FALSE(admin.GetWorkflowDefinition(9, none_steps.list, none_transitions.list));
    Bytes cut = diagram;
    // One byte less damages only the last time of the transition, behind two complete steps. The
    // lists must stay empty all the same, so steps already read must not be left in them.
    cut.resize(cut.size() - 1);
    server.SetReply(108, {109, cut});
    EXPECT_FALSE(admin.GetWorkflowDefinition(8, none_steps.list, none_transitions.list));
    EXPECT_EQ(none_steps.Count() + none_transitions.Count(), 0);
    EXPECT_FALSE(admin.GetWorkflowDefinition(-1, none_steps.list, none_transitions.list));
}

// Gives replies whose counts or lengths do not fit their contents. The calls must report failure,
// leave no partial records behind and keep the session, which the last check confirms.
TEST_F(AdminCatalogueRequests, MalformedRepliesFailCleanly) {
    ScriptedBody schema;
    // The entry count says 3 but a single entry follows, so even the readable part of the schema
    // must not reach the list.
    schema.I64(6).I64(60).I64(61).I32(0).I32(3);
    AdminTexts(schema, {"S", ""});
    schema.I64(12).I64(8).I64(2).I64(0);  // one entry of the three
    server.SetReply(110, {111, AdminList(1, {schema})});
    Records<CKorvaneDataWorkflowSchemaDefinition> schemas;
    EXPECT_FALSE(admin.GetWorkflowSchemas(schemas.list, -1));
    EXPECT_EQ(schemas.Count(), 0);

    ScriptedBody negative;
    // An entry count of -1 has to fail and must not pass for a schema without entries.
    negative.I64(6).I64(60).I64(61).I32(0).I32(-1);
    AdminTexts(negative, {"S", ""});
    server.SetReply(110, {111, AdminList(1, {negative})});
    EXPECT_FALSE(admin.GetWorkflowSchemas(schemas.list, -1));
    EXPECT_EQ(schemas.Count(), 0);

    ScriptedBody huge;
    // The head announces 2147483647 steps and the body ends right there. The call must fail
    // without adding a step.
    huge.I64(8).I32(INT32_MAX).I32(0);
    server.SetReply(108, {109, huge});
    Records<CKorvaneDataWorkflowDefinitionStep> steps;
    Records<CKorvaneDataWorkflowDefinitionTransition> transitions;
    EXPECT_FALSE(admin.GetWorkflowDefinition(8, steps.list, transitions.list));
    EXPECT_EQ(steps.Count(), 0);

    // The reply stops after a flag byte that says success, before the count. The call still fails,
    // and count goes from 9 to 0, so no old value is left for the caller.
    server.SetReply(122, {123, ScriptedBody().U8(1)});
    int32_t count = 9;
    EXPECT_FALSE(admin.GetStepItemCount(8, 7, &count));
    EXPECT_EQ(count, 0);

    // Id 5 is present but the result behind it is missing. AddProduct returns its failure value 2
    // and sets id to -1, so neither the 5 nor the old 3 can pass for a new product.
    server.SetReply(79, {80, ScriptedBody().I64(5)});
    int64_t id = 3;
    EXPECT_EQ(admin.AddProduct("P", "", &id), 2);
    EXPECT_EQ(id, -1);

    // Two entries are announced and one is sent. The complete entry is dropped too, as a list is
    // taken whole or not at all.
    server.SetReply(147, {148, AdminList(2, {CatalogueValueEntry(1, 0, "Bug")})});
    Records<CKorvaneDataItemType> types;
    EXPECT_FALSE(admin.GetItemTypes(types.list));
    EXPECT_EQ(types.Count(), 0);
    EXPECT_TRUE(admin.IsLoggedIn());
}
