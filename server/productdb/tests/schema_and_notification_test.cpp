/*
 * Tests how a product leads through its schema to workflows and steps, how notification rules and
 * watches are stored, matched and deleted, and how the priority, type and category catalogues
 * behave. SchemaTest prepares a schema with two entries but leaves the product without it, so
 * tests can look at both states and call SetProductSchema in between. NotificationTest builds
 * rules in memory, and they reach the database only through AddNotificationDefinition.
 * ItemCatalogueTest runs one body over three sets of methods.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/productdb/tests/catalogue_test_util.h"

namespace {

// The two workflows differ in the roles they lack: flow_ has no defer or resolve step, and
// entryless_ has no entry step. They share working_ and closed_, and closed_ is terminal in one
// and resolve in the other, so a role belongs to the placement and not to the step.
class SchemaTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        product_ = NewProduct("Schema product");
        bug_ = NewItemType("Bug kind");
        task_ = NewItemType("Task kind");
        open_ = NewStep("Opened");
        working_ = NewStep("Working");
        closed_ = NewStep("Closed");
        flow_ = NewWorkflow("Bug flow");
        PlaceStep(flow_, open_, kEntry);
        PlaceStep(flow_, working_, kInProgress);
        PlaceStep(flow_, closed_, kTerminal);
        entryless_ = NewWorkflow("Task flow");
        PlaceStep(entryless_, working_, kInProgress);
        PlaceStep(entryless_, closed_, kResolve);
        schema_ = NewSchema("Product schema");
        bug_entry_ = NewEntry(schema_, flow_, bug_);
        task_entry_ = NewEntry(schema_, entryless_, task_);
    }

    // Stores a rule for a fixed user and returns the id that the add wrote into the record.
    // entry_id ties the rule to a schema entry, which the test of cascading deletes depends on.
    int64_t Rule(int64_t entry_id, int64_t workflow_id, int64_t type_id, int64_t step_id) {
        CKorvaneDataNotificationDefinition rule;
        rule.WorkflowSchemaID = schema_;
        rule.WorkflowSchemaDefID = entry_id;
        rule.WorkflowID = workflow_id;
        rule.ItemTypeID = type_id;
        rule.StepID = step_id;
        rule.UserID = 3;
        EXPECT_TRUE(db_.AddNotificationDefinition(rule));
        return rule.ID;
    }

    int64_t product_ = -1, bug_ = -1, task_ = -1;
    int64_t open_ = -1, working_ = -1, closed_ = -1;
    int64_t flow_ = -1, entryless_ = -1, schema_ = -1, bug_entry_ = -1, task_entry_ = -1;
};

TEST_F(SchemaTest, ProductAndItemTypeResolveToWorkflowAndSteps) {
    // Seven different start values make an out value that was left alone distinguishable from one
    // that was set to -1.
    int64_t schema = 1, workflow = 2, entry = 3, defer = 4, terminal = 5, resolve = 6, progress = 7;
    // No schema yet: only the schema out value is written.
    EXPECT_FALSE(db_.GetProductItemTypeWorkflow(product_, bug_, schema, workflow, entry, defer,
                                                terminal, resolve, progress));
    EXPECT_EQ(schema, -1);
    EXPECT_EQ(workflow, 2);
    EXPECT_EQ(progress, 7);
    EXPECT_EQ(db_.GetWorkflowSchemaProductCount(schema_), 0);

    SetProductSchema(product_, schema_);
    EXPECT_EQ(db_.GetWorkflowSchemaProductCount(schema_), 1);
    // The call goes from the product to its schema, from there to the entry for bug_, and on to
    // the roles of flow_. The missing defer and resolve steps give -1 without making the call
    // fail.
    ASSERT_TRUE(db_.GetProductItemTypeWorkflow(product_, bug_, schema, workflow, entry, defer,
                                               terminal, resolve, progress));
    EXPECT_EQ(schema, schema_);
    EXPECT_EQ(workflow, flow_);
    EXPECT_EQ(entry, open_);
    EXPECT_EQ(defer, -1);
    EXPECT_EQ(terminal, closed_);
    EXPECT_EQ(resolve, -1);
    EXPECT_EQ(progress, working_);

    // A workflow without an entry step still gives its other steps.
    EXPECT_FALSE(db_.GetProductItemTypeWorkflow(product_, task_, schema, workflow, entry, defer,
                                                terminal, resolve, progress));
    EXPECT_EQ(workflow, entryless_);
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(resolve, closed_);
    EXPECT_EQ(progress, working_);

    const int64_t stranger = NewItemType("Stranger kind");
    EXPECT_EQ(db_.GetSchemaItemTypeWorkflowID(schema_, stranger), -1);
    EXPECT_EQ(db_.GetSchemaItemTypeWorkflowID(schema_, task_), entryless_);
    EXPECT_EQ(db_.FindWorkflowSchemaDefinitionID(schema_, flow_, bug_), bug_entry_);
    // Both flow_ and task_ belong to the schema, but to different entries, and a match needs them
    // in the same one.
    EXPECT_EQ(db_.FindWorkflowSchemaDefinitionID(schema_, flow_, task_), -1);
    EXPECT_EQ(db_.FindWorkflowSchemaID("PRODUCT schema"), schema_);

    CBrixList steps;
    // The three steps are the placements of flow_, reached through the product's schema. A type
    // without an entry leads to no workflow, so the call returns false.
    ASSERT_TRUE(db_.GetWatchableSteps(product_, bug_, steps));
    EXPECT_EQ(steps.GetCount(), 3);
    steps.RemoveAllKeys();
    EXPECT_FALSE(db_.GetWatchableSteps(product_, stranger, steps));

    // 99 stays in place: when no item is at the step, the count isn't written, so it has no
    // meaning after a false result.
    int32_t items = 99;
    EXPECT_FALSE(db_.HasItemsAtWorkflowStep(flow_, open_, items));
    EXPECT_EQ(items, 99);
}

TEST_F(SchemaTest, ProductItemTypesAreTheSchemaEntriesEachOnce) {
    CBrixList types;
    EXPECT_FALSE(db_.GetProductItemTypes(product_, types));
    EXPECT_EQ(types.GetCount(), 0);

    // The schema now has three entries, two of them for bug_ with different workflows. The list
    // must still hold two types, not three.
    NewEntry(schema_, entryless_, bug_);  // a second entry for the same type
    SetProductSchema(product_, schema_);
    ASSERT_TRUE(db_.GetProductItemTypes(product_, types));
    auto records = TakeRecords<CKorvaneDataItemType>(types);
    ASSERT_EQ(records.size(), 2u);
    // Two different ids, each being bug_ or task_, can only be that pair. The check therefore
    // holds in either order.
    EXPECT_NE(records[0]->ID, records[1]->ID);
    for (const auto& type : records) {
        EXPECT_TRUE(type->ID == bug_ || type->ID == task_);
    }
}

TEST_F(SchemaTest, DeletesCascadeToEntriesAndTheirNotificationRules) {
    const int64_t bug_rule = Rule(bug_entry_, flow_, bug_, open_);
    const int64_t task_rule = Rule(task_entry_, entryless_, task_, working_);

    // The entry exists, but a schema id of -1 is refused, and the entry is still there for the
    // next call to delete.
    EXPECT_FALSE(db_.DeleteWorkflowSchemaDefinition(-1, bug_entry_));
    ASSERT_TRUE(db_.DeleteWorkflowSchemaDefinition(schema_, bug_entry_));
    CKorvaneDataNotificationDefinition rule;
    EXPECT_FALSE(db_.GetNotificationDefinition(bug_rule, rule));
    // The cascade stops at the deleted entry: the rule of the other entry survives until the whole
    // schema goes.
    EXPECT_TRUE(db_.GetNotificationDefinition(task_rule, rule));
    CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
    EXPECT_FALSE(db_.GetWorkflowSchemaDefinition(bug_entry_, entry));
    ASSERT_TRUE(db_.GetWorkflowSchemaDefinition(task_entry_, entry));
    EXPECT_EQ(entry.ItemTypeID, task_);

    // One entry and one rule are left at this point, and both must disappear together with the
    // schema.
    ASSERT_TRUE(db_.DeleteWorkflowSchema(schema_));
    EXPECT_FALSE(db_.GetNotificationDefinition(task_rule, rule));
    CBrixList entries;
    EXPECT_FALSE(db_.GetWorkflowSchemaDefinitions(schema_, entries));
    EXPECT_EQ(db_.FindWorkflowSchemaID("Product schema"), -1);

    // A bare schema is deleted too.
    const int64_t bare = NewSchema("Bare");
    // Having no entries or rules to delete must not turn the result into a failure.
    EXPECT_TRUE(db_.DeleteWorkflowSchema(bare));
    EXPECT_EQ(db_.FindWorkflowSchemaID("Bare"), -1);
    EXPECT_FALSE(db_.DeleteWorkflowSchema(-1));
}

TEST_F(SchemaTest, UpdateWorkflowSchemaRenames) {
    CKorvaneDataWorkflowSchemaDefinition schema;
    schema.ID = schema_;
    schema.Name = "Renamed schema";
    ASSERT_TRUE(db_.UpdateWorkflowSchema(schema));
    EXPECT_EQ(db_.FindWorkflowSchemaID("renamed SCHEMA"), schema_);
}

class NotificationTest : public CatalogueTest {
protected:
    // Fills in the same schema, workflow, type, entry and step for each rule, and the queries
    // below repeat these numbers, as in (1, 2, 3, 5). A user of -1 or an empty address means that
    // the rule has none. The fixture owns the record; the returned pointer stays valid while
    // owned_ grows, because growing moves the unique_ptrs and not the records.
    CKorvaneDataNotificationDefinition* Make(int64_t user_id, const char* email, int32_t source = 0,
                                             int64_t item_id = -1) {
        auto* d = new CKorvaneDataNotificationDefinition();
        d->WorkflowSchemaID = 1;
        d->WorkflowID = 2;
        d->ItemTypeID = 3;
        d->WorkflowSchemaDefID = 4;
        d->StepID = 5;
        d->UserID = user_id;
        d->Email = email;
        d->NotificationSource = source;
        d->ItemID = item_id;
        owned_.emplace_back(d);
        return d;
    }

    std::vector<std::unique_ptr<CKorvaneDataNotificationDefinition>> owned_;
};

TEST_F(NotificationTest, DuplicateRulesCompareAddressesIgnoringCase) {
    CKorvaneDataNotificationDefinition* mail = Make(-1, "Ops@Example.com");
    CKorvaneDataNotificationDefinition* user = Make(8, "");
    ASSERT_TRUE(db_.AddNotificationDefinition(*mail));
    ASSERT_TRUE(db_.AddNotificationDefinition(*user));

    // A duplicate needs the same user or the same address, and also the same source. Missing
    // values don't match each other: the rule without user and address shares its -1 with mail and
    // its empty address with user, and is still new. User 8 with source 1 is new as well, because
    // the stored rule has source 0.
    struct Case {
        const char* what;
        int64_t user_id;
        const char* email;
        int32_t source;
        bool duplicate;
    } const cases[] = {
        {"address in other letter case", -1, "ops@example.COM", 0, true},
        {"other address, no user", -1, "dev@example.com", 0, false},
        {"no user and no address", -1, "", 0, false},
        {"same user", 8, "", 0, true},
        {"same user as a watch", 8, "", 1, false},
        {"other user", 9, "", 0, false},
    };
    for (const Case& c : cases) {
        // The candidates are compared but not stored, so no case can influence the next, and the
        // queries below still find two rules.
        EXPECT_EQ(db_.FindDuplicateNotificationDefinition(*Make(c.user_id, c.email, c.source)),
                  c.duplicate)
            << c.what;
    }
    // A rule being rewritten unchanged is not its own duplicate.
    EXPECT_FALSE(db_.FindDuplicateNotificationDefinition(*mail));
    user->NotificationType = 1;
    ASSERT_TRUE(db_.UpdateNotificationDefinition(*user));
    CKorvaneDataNotificationDefinition read;
    ASSERT_TRUE(db_.GetNotificationDefinition(user->ID, read));
    EXPECT_EQ(read.NotificationType, 1);
    EXPECT_EQ(read.UserID, 8);
    EXPECT_EQ(read.WorkflowSchemaDefID, 4);

    CBrixList rules;
    ASSERT_TRUE(db_.GetStepNotificationDefinitions(1, 2, 3, 5, 0, rules));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(rules).size(), 2u);
    ASSERT_TRUE(db_.GetSchemaDefinitionNotificationDefinitions(4, 0, rules));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(rules).size(), 2u);
    EXPECT_TRUE(db_.HasStepNotificationDefinitions(1, 2, 3, 5));
    ASSERT_TRUE(db_.DeleteNotificationDefinition(user->ID));
    // The user's rule is already gone, so this removes the one for the address. Workflow and step
    // are enough to select it; schema and item type aren't given.
    ASSERT_TRUE(db_.DeleteStepNotificationDefinitions(2, 5));
    EXPECT_FALSE(db_.HasStepNotificationDefinitions(1, 2, 3, 5));
}

TEST_F(NotificationTest, AddressesThatCouldSmuggleMailCommandsAreNotStored) {
    // An address field may hold one plain address. These contain a line break, an angle bracket or
    // a comma, each of which would end the address or start another in mail text. A lone \n is
    // refused as well as \r\n.
    for (const char* address :
         {"ops@example.com\r\nRCPT TO:<eve@example.com>", "ops@example.com\nBcc: eve@example.com",
          "ops@example.com>,<eve@example.com", "ops>,<eve@example.com",
          "ops@example.com, eve@example.com"}) {
        CKorvaneDataNotificationDefinition* rule = Make(-1, address);
        rule->NotificationType = 1;
        EXPECT_FALSE(db_.AddNotificationDefinition(*rule)) << address;
    }
    // The same rule with a plain address is stored, which shows that the refusals above were due
    // to the address and not to another field.
    CKorvaneDataNotificationDefinition* rule = Make(-1, "ops@example.com");
    rule->NotificationType = 1;
    ASSERT_TRUE(db_.AddNotificationDefinition(*rule));
    // Updates go through the same check. The record in memory now holds the refused text, so the
    // row is read into a separate record to show that it kept the old address.
    rule->Email = "ops@example.com\r\nDATA";
    EXPECT_FALSE(db_.UpdateNotificationDefinition(*rule));
    CKorvaneDataNotificationDefinition read;
    ASSERT_TRUE(db_.GetNotificationDefinition(rule->ID, read));
    EXPECT_STREQ(read.Email.GetAnsi(), "ops@example.com");
}

TEST_F(NotificationTest, WatchesOfAUserOnAnItem) {
    constexpr int64_t kUser = 7;
    constexpr int64_t kItem = 100;
    // A step watch and the assignment, comment and question watches of one
    // user on one item, another user's watch, and an administrator rule
    // naming the same user.
    for (int32_t type : {0, 2, 3, 5}) {
        // Make gives each record step 5, and this loop keeps it for type 0 alone; the other three
        // types watch the item without a step.
        CKorvaneDataNotificationDefinition* watch = Make(kUser, "", 1, kItem);
        watch->UserDefinedWatchType = type;
        watch->StepID = type == 0 ? 5 : -1;
        ASSERT_TRUE(db_.AddNotificationDefinition(*watch));
    }
    CKorvaneDataNotificationDefinition* other = Make(kUser + 1, "", 1, kItem);
    other->UserDefinedWatchType = 2;
    ASSERT_TRUE(db_.AddNotificationDefinition(*other));
    // The step watch alone is no step rule.
    EXPECT_FALSE(db_.HasStepNotificationDefinitions(1, 2, 3, 5));
    // This one has source 0 and is the administrator rule. It turns the answer to true, where the
    // watches with step 5 did not.
    ASSERT_TRUE(db_.AddNotificationDefinition(*Make(kUser, "", 0, kItem)));
    EXPECT_TRUE(db_.HasStepNotificationDefinitions(1, 2, 3, 5));
    CBrixList list;
    // Two, because type 2 was stored for both users. Types 3 and 5 exist for kUser alone and give
    // one each.
    ASSERT_TRUE(db_.GetItemWatchDefinitionsType2(kItem, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 2u);
    ASSERT_TRUE(db_.GetItemWatchDefinitionsType3(kItem, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 1u);
    ASSERT_TRUE(db_.GetItemWatchDefinitionsType5(kItem, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 1u);
    // Four watches of kUser and one of the other user make five. The administrator rule carries
    // the same item id but isn't included.
    ASSERT_TRUE(db_.GetItemNotificationDefinitions(kItem, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 5u);
    EXPECT_FALSE(db_.GetItemNotificationDefinitions(-1, list));

    // A new step watch of the same user on the item duplicates the stored
    // one; the stored one rewritten is not its own duplicate.
    CKorvaneDataNotificationDefinition* again = Make(kUser, "", 1, kItem);
    EXPECT_TRUE(db_.FindDuplicateNotificationDefinition(*again));
    CKorvaneDataNotificationDefinition stored;
    // owned_[0] is the first record that Make built, the step watch of type 0. Read back, it has
    // its row id, while the new one above has none and is therefore compared with that row.
    ASSERT_TRUE(db_.GetNotificationDefinition(owned_[0]->ID, stored));
    EXPECT_FALSE(db_.FindDuplicateNotificationDefinition(stored));

    CBrixOptimizedMap watched;
    ASSERT_TRUE(db_.GetUserWatchedItemIDs(kUser, watched));
    // Four watches on one item give one key, since the map is keyed by item id.
    EXPECT_EQ(watched.GetCount(), 1);
    EXPECT_NE(watched.Lookup(kItem), nullptr);
    watched.RemoveAllAndFreeValues();

    // Removes the four watches of this user on this item. The other user's watch and the
    // administrator rule must stay, although the rule names the same user and item.
    ASSERT_TRUE(db_.DeleteItemWatch(kUser, kItem));
    EXPECT_FALSE(db_.GetUserWatchedItemIDs(kUser, watched));
    ASSERT_TRUE(db_.GetItemNotificationDefinitions(kItem, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 1u);  // the other
    // The other user's watch still has step 5 from Make but isn't a step rule, so it doesn't add
    // to this count.
    ASSERT_TRUE(db_.GetStepNotificationDefinitions(1, 2, 3, 5, 0, list));
    EXPECT_EQ(TakeRecords<CKorvaneDataNotificationDefinition>(list).size(), 1u);  // the rule
    EXPECT_TRUE(db_.DeleteItemNotificationDefinitions(kItem));
    EXPECT_FALSE(db_.GetItemNotificationDefinitions(kItem, list));
}

// The three catalogues behave alike; each runs the same checks.
class ItemCatalogueTest : public CatalogueTest {
protected:
    // Takes the methods as pointers to members, so one body can test three tables. Record must
    // have ID, Name and NumberItemReferences. count is called on the reference manager, the other
    // six on db_.
    template <typename Record>
    void Check(bool (CKorvaneDatabaseInterface::*add)(Record&),
               bool (CKorvaneDatabaseInterface::*get)(int64_t, Record&),
               bool (CKorvaneDatabaseInterface::*update)(const Record&),
               bool (CKorvaneDatabaseInterface::*remove)(int64_t),
               bool (CKorvaneDatabaseInterface::*exists)(const Record&),
               bool (CKorvaneDatabaseInterface::*list)(CBrixList&),
               bool (CKorvaneDBSItemReferenceManager::*count)(int64_t, bool)) {
        Record record;
        record.Name = "Unusual Name";
        ASSERT_TRUE((db_.*add)(record));
        ASSERT_TRUE((db_.GetReferenceManager().*count)(record.ID, true));
        ASSERT_TRUE((db_.GetReferenceManager().*count)(record.ID, true));

        // A new record with the same name in other letter case is a clash. The stored record isn't
        // one with itself, because its own id is skipped; otherwise an entry couldn't be saved
        // with its name unchanged.
        Record fresh;
        fresh.Name = "UNUSUAL name";
        EXPECT_TRUE((db_.*exists)(fresh));
        EXPECT_FALSE((db_.*exists)(record));
        fresh.Name = "Another";
        EXPECT_FALSE((db_.*exists)(fresh));

        // Used twice: the server reads the count and refuses the delete.
        Record read;
        ASSERT_TRUE((db_.*get)(record.ID, read));
        EXPECT_EQ(read.NumberItemReferences, 2);
        read.Name = "Renamed Entry";
        // Zero is written into the record to show that the update ignores it: the row is read into
        // the same record again, and the count is back at 2.
        read.NumberItemReferences = 0;
        ASSERT_TRUE((db_.*update)(read));
        ASSERT_TRUE((db_.*get)(record.ID, read));
        EXPECT_STREQ(read.Name.GetAnsi(), "Renamed Entry");
        EXPECT_EQ(read.NumberItemReferences, 2);

        CBrixList all;
        ASSERT_TRUE((db_.*list)(all));
        // A new database may already hold entries of its own, so the size is compared with the one
        // before the delete and not with a fixed number.
        const size_t before = TakeRecords<Record>(all).size();
        // The delete goes through with a count of 2. This layer doesn't look at references, so a
        // caller has to check the count first.
        ASSERT_TRUE((db_.*remove)(record.ID));
        EXPECT_FALSE((db_.*get)(record.ID, read));
        ASSERT_TRUE((db_.*list)(all));
        EXPECT_EQ(TakeRecords<Record>(all).size(), before - 1);
    }
};

TEST_F(ItemCatalogueTest, PrioritiesTypesAndCategoriesShareTheirOperations) {
    using D = CKorvaneDatabaseInterface;
    using R = CKorvaneDBSItemReferenceManager;
    {
        // Adds the catalogue's name to failure messages, which would otherwise point into the
        // shared body without saying which call ran. The enclosing block ends the trace before the
        // next catalogue.
        SCOPED_TRACE("priorities");
        Check<CKorvaneDataItemPriority>(&D::AddItemPriority, &D::GetItemPriority,
                                        &D::UpdateItemPriority, &D::DeleteItemPriority,
                                        &D::ItemPriorityNameExists, &D::GetItemPriorities,
                                        &R::ChangeItemPriorityReferenceCount);
    }
    {
        SCOPED_TRACE("types");
        Check<CKorvaneDataItemType>(&D::AddItemType, &D::GetItemType, &D::UpdateItemType,
                                    &D::DeleteItemType, &D::ItemTypeNameExists, &D::GetItemTypes,
                                    &R::ChangeItemTypeReferenceCount);
    }
    {
        SCOPED_TRACE("categories");
        Check<CKorvaneDataItemCategory>(&D::AddItemCategory, &D::GetItemCategory,
                                        &D::UpdateItemCategory, &D::DeleteItemCategory,
                                        &D::ItemCategoryNameExists, &D::GetItemCategories,
                                        &R::ChangeItemCategoryReferenceCount);
    }
    const int64_t type = NewItemType("Counted");
    EXPECT_EQ(db_.GetItemTypeReferenceCount(type), 0);
    ASSERT_TRUE(db_.GetReferenceManager().ChangeItemTypeReferenceCount(type, true));
    EXPECT_EQ(db_.GetItemTypeReferenceCount(type), 1);
    // An unknown type and -1 give 0, the same as an unused type, so 0 alone doesn't show that the
    // type exists.
    EXPECT_EQ(db_.GetItemTypeReferenceCount(type + 1000), 0);
    EXPECT_EQ(db_.GetItemTypeReferenceCount(-1), 0);
}

}  // namespace
