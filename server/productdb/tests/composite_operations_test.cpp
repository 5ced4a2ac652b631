/*
 * Checks database calls that work on several rows or tables at once: copying releases, workflows
 * and schemas, replacing a workflow graph, moving items, and saving filters with their id sets.
 * Cases seed rows directly or through the interface, make the call, then read back through the
 * getters or count rows by a column value. Records that a getter puts in a list belong to the
 * case, which frees them. The database is shared, so counts are tied to ids and numbers the case
 * made or chose.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/owned_records.h"
#include "server/productdb/row_operations.h"
#include "server/productdb/tests/seed_rows.h"
#include "testing/product_database_fixture.h"

namespace {

// The list does not know the type of its records, so the caller has to name the one they were
// created as.
template <typename Record>
void Free(CBrixList& list) {
    DeleteOwnedRecords<Record>(list);
}

// One database for every case: opening costs seconds.
class CompositeOperationsTest : public SharedProductDatabaseTest {
protected:
    // The time source outlives the suite's database, so it is reset here as well, in case a test
    // ended with the fake clock still installed.
    static void TearDownTestSuite() {
        SharedProductDatabaseTest::TearDownTestSuite();
        SetFileTimeSource(nullptr);
    }

    static int64_t Row(const char* table, std::initializer_list<SeedValue> values) {
        const int64_t id = SeedRow(*db_, table, values);
        EXPECT_NE(id, -1) << table;
        return id;
    }

    // Rows of the table whose int64 column holds the value.
    static int32_t CountWhere(const char* table, const char* column, int64_t value) {
        return korvane_rows::CountRows(
            *db_, table, [&](korvane_rows::ConditionChain& c) { c.Int64(column, value); });
    }

    // Timestamps have a getter of their own, which time selects. A failed query gives back -12345,
    // a value no case expects.
    static int64_t Cell(const char* table, int64_t row, const char* column, bool time = false) {
        CKorvaneDatabaseInterface& db = *db_;
        int64_t value = -12345;
        if (db.BeginQuery() && db.SetTable(table) && db.AddInt64Condition(kItemIDColumn, 0, row) &&
            db.Select()) {
            if (time) {
                db.GetResults().GetTimestampValue(0, column, value);
            } else {
                db.GetResults().GetInt64Value(0, column, value);
            }
        }
        db.GetResults().RemoveAll();
        return value;
    }
};

TEST_F(CompositeOperationsTest, ReleasesComeWithTheirDefinitionsAndCopy) {
    const int64_t product = Row("KorvaneProduct", {});
    const int64_t other_product = Row("KorvaneProduct", {});
    const int64_t first = Row("KorvaneProductRelease",
                              {{"ProductID", product}, {"Version", 0, "V1.0"}, {"Active", 1}});
    const int64_t second = Row("KorvaneProductRelease",
                               {{"ProductID", product}, {"Version", 0, "V2.0"}, {"Active", 0}});
    // Spelled exactly like the text searched for below, while the wanted release has a capital V.
    // A search that ignored the product could end up here.
    Row("KorvaneProductRelease", {{"ProductID", other_product}, {"Version", 0, "v1.0"}});
    for (int64_t child : {700, 701}) {
        Row("KorvaneProductDefinition", {{"ParentProductID", 99},
                                         {"ParentProductReleaseID", first},
                                         {"ChildProductReleaseID", child}});
    }

    CKorvaneDataProductRelease release;
    ASSERT_TRUE(db_->GetProductRelease(first, release));
    EXPECT_STREQ(release.Version.GetAnsi(), "V1.0");
    EXPECT_EQ(release.Definitions.GetCount(), 2);
    EXPECT_EQ(release.GetFirstDefinition()->ChildProductReleaseID, 700);
    // GetFirstDefinition starts an iteration, which is ended before the record is filled again
    // further down.
    release.EndDefinitionIteration();

    CKorvaneDataProductRelease found;
    ASSERT_TRUE(db_->FindProductReleaseByVersion(product, "v1.0", found));
    EXPECT_EQ(found.ID, first);  // the other product's "v1.0" is not looked at
    EXPECT_EQ(found.Definitions.GetCount(), 2);
    EXPECT_FALSE(db_->FindProductReleaseByVersion(product, "", found));
    EXPECT_FALSE(db_->FindProductReleaseByVersion(product, "3.0", found));

    CBrixList releases;
    EXPECT_TRUE(db_->GetProductReleases(product, releases, true));
    EXPECT_EQ(releases.GetCount(), 1);
    EXPECT_TRUE(db_->GetProductReleases(product, releases, false));
    // The first call added the one active release and the second added both: 1 + 2 = 3.
    EXPECT_EQ(releases.GetCount(), 3);  // appended
    Free<CKorvaneDataProductRelease>(releases);

    EXPECT_TRUE(db_->CopyProductRelease(first, second));
    ASSERT_TRUE(db_->GetProductRelease(second, release));
    // The record still held the two definitions of the first release, so 2 and not 4 shows that a
    // read replaces the old content. In the copies the parent release changes to the target, while
    // the parent product 99 is kept.
    ASSERT_EQ(release.Definitions.GetCount(), 2);
    EXPECT_EQ(release.GetFirstDefinition()->ParentProductID, 99);
    EXPECT_EQ(release.GetFirstDefinition()->ParentProductReleaseID, second);
    release.EndDefinitionIteration();
    // A source without definitions copies nothing.
    const int32_t definitions = CountWhere("KorvaneProductDefinition", "ParentProductID", 99);
    EXPECT_FALSE(db_->CopyProductRelease(Row("KorvaneProductRelease", {}), first));
    EXPECT_EQ(CountWhere("KorvaneProductDefinition", "ParentProductID", 99), definitions);
}

TEST_F(CompositeOperationsTest, WorkflowGraphIsReplacedCopiedAndDeleted) {
    CKorvaneDataWorkflowDefinition workflow;
    workflow.Name = "Flow";
    workflow.Description = "described";
    ASSERT_TRUE(db_->AddWorkflow(workflow));
    const int64_t w = workflow.ID;
    for (int64_t step : {501, 502, 503}) {
        Row("KorvaneWorkflowDefStep", {{"WorkflowID", w}, {"StepID", step}});
        Row("KorvaneNotificationDef", {{"WorkflowID", w}, {"StepID", step}});
    }
    Row("KorvaneWorkflowDefTransition",
        {{"WorkflowID", w}, {"SourceStepID", 501}, {"TargetStepID", 502}, {"TransitionID", 601}});
    EXPECT_TRUE(db_->IsWorkflowStepInUse(502));
    EXPECT_TRUE(db_->IsWorkflowTransitionInUse(601));

    // Step 502 leaves the graph: its rules go, the others' stay.
    CBrixList steps, transitions;
    // The new graph leaves out step 502 and joins 501 to 503 by transition 602 in place of 601.
    for (int64_t step : {501, 503}) {
        auto* s = new CKorvaneDataWorkflowDefinitionStep();
        s->WorkflowID = w;
        s->StepID = step;
        steps.AddTail(s);
    }
    auto* t = new CKorvaneDataWorkflowDefinitionTransition();
    t->WorkflowID = w;
    t->SourceStepID = 501;
    t->TargetStepID = 503;
    t->TransitionID = 602;
    transitions.AddTail(t);
    // The call does not take over the records, so the lists are freed afterwards. It replaces the
    // stored graph: three steps become two, and the transition count stays 1 because 602 takes the
    // place of 601.
    EXPECT_TRUE(db_->SetWorkflowGraph(w, steps, transitions));
    Free<CKorvaneDataWorkflowDefinitionStep>(steps);
    Free<CKorvaneDataWorkflowDefinitionTransition>(transitions);
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefStep", "WorkflowID", w), 2);
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefTransition", "WorkflowID", w), 1);
    EXPECT_EQ(CountWhere("KorvaneNotificationDef", "StepID", 502), 0);
    EXPECT_EQ(CountWhere("KorvaneNotificationDef", "StepID", 503), 1);
    EXPECT_FALSE(db_->IsWorkflowStepInUse(502));
    EXPECT_FALSE(db_->IsWorkflowTransitionInUse(601));

    ASSERT_TRUE(db_->CopyWorkflow(w, "Flow copy"));
    // CopyWorkflow does not hand back the new id, so the copy is looked up by its name.
    const int64_t copy = db_->FindWorkflowID("Flow copy");
    ASSERT_NE(copy, -1);
    CKorvaneDataWorkflowDefinition copied;
    ASSERT_TRUE(db_->GetWorkflow(copy, copied));
    EXPECT_STREQ(copied.Description.GetAnsi(), "described");
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefStep", "WorkflowID", copy), 2);
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefTransition", "WorkflowID", copy), 1);
    EXPECT_FALSE(db_->CopyWorkflow(-1, "none"));

    ASSERT_TRUE(db_->DeleteWorkflow(w));
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefStep", "WorkflowID", w), 0);
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefTransition", "WorkflowID", w), 0);
    // The rules of steps 501 and 503 were still there after the graph changed, so this delete has
    // to remove them.
    EXPECT_EQ(CountWhere("KorvaneNotificationDef", "WorkflowID", w), 0);
    EXPECT_EQ(CountWhere("KorvaneWorkflowDefStep", "WorkflowID", copy), 2);
    EXPECT_FALSE(db_->DeleteWorkflow(w));
}

TEST_F(CompositeOperationsTest, ItemsMoveBetweenStepsStamped) {
    FakeClock::Install(133'100'000'000'000'000);
    const int64_t a = Row("KorvaneItem", {{"StepID", 801}});
    const int64_t b = Row("KorvaneItem", {{"StepID", 801}});
    const int64_t c = Row("KorvaneItem", {{"StepID", 802}});
    // An hour passes between seeding and moving, so a stamp equal to the clock must come from the
    // move and not from the creation of the row.
    FakeClock::now += kFileTimeHour;
    EXPECT_TRUE(db_->MoveItemsToStep(801, 803));
    for (int64_t item : {a, b}) {
        EXPECT_EQ(Cell("KorvaneItem", item, "StepID"), 803);
        EXPECT_EQ(Cell("KorvaneItem", item, kRecordLastModTimestamp, true), FakeClock::now);
    }
    EXPECT_EQ(Cell("KorvaneItem", c, "StepID"), 802);
    EXPECT_FALSE(db_->MoveItemsToStep(801, 803));
    SetFileTimeSource(nullptr);
}

// "Current" maps type 21 to workflow 11 and type 22 to workflow 12, while "Same" has just the
// first pair. That is enough for the product to change, because its one item is of type 21.
TEST_F(CompositeOperationsTest, SchemasCopyAndDecideWhetherAProductMayChange) {
    auto schema = [&](const char* name) {
        CKorvaneDataWorkflowSchemaDefinition s;
        s.Name = name;
        EXPECT_TRUE(db_->AddWorkflowSchema(s));
        return s.ID;
    };
    const int64_t current = schema("Current");
    const int64_t same = schema("Same");
    const int64_t entry = Row("KorvaneWorkflowSchemaDef", {{"WorkflowSchemaID", current},
                                                           {"WorkflowID", 11},
                                                           {"ItemTypeID", 21},
                                                           {"NumberItemReferences", 4}});
    Row("KorvaneWorkflowSchemaDef",
        {{"WorkflowSchemaID", current}, {"WorkflowID", 12}, {"ItemTypeID", 22}});
    const int64_t same_entry =
        Row("KorvaneWorkflowSchemaDef",
            {{"WorkflowSchemaID", same}, {"WorkflowID", 11}, {"ItemTypeID", 21}});
    Row("KorvaneNotificationDef", {{"WorkflowSchemaID", current},
                                   {"WorkflowSchemaDefID", entry},
                                   {"StepID", 31},
                                   {"NotificationSource", 0}});
    Row("KorvaneNotificationDef", {{"WorkflowSchemaID", current},
                                   {"WorkflowSchemaDefID", entry},
                                   {"NotificationSource", 1}});  // a watch: not copied

    const int64_t product = Row("KorvaneProduct", {{"WorkflowSchemaID", current}});
    EXPECT_TRUE(db_->IsWorkflowSchemaInUse(current));
    EXPECT_FALSE(db_->IsWorkflowSchemaInUse(same));
    EXPECT_TRUE(db_->CanChangeProductSchema(product));  // no items yet
    Row("KorvaneItem", {{"ProductID", product}, {"ItemTypeID", 21}});
    EXPECT_TRUE(db_->CanChangeProductSchema(product));  // "Same" maps type 21 alike
    int32_t table_id = -1;
    // With 13 in place of 11, "Same" would send items of type 21 to another workflow, so the
    // product may no longer change its schema.
    ASSERT_TRUE(db_->BeginUpdateRow("KorvaneWorkflowSchemaDef", same_entry, &table_id));
    ASSERT_TRUE(db_->SetInt64Value(table_id, "WorkflowID", 13));
    ASSERT_TRUE(db_->CommitRowUpdate(table_id));
    EXPECT_FALSE(db_->CanChangeProductSchema(product));
    EXPECT_TRUE(db_->CanChangeProductSchema(Row("KorvaneProduct", {})));  // no schema

    int64_t copied_entry = -1;
    // Copying an entry into the schema it already belongs to is refused, and the id passed in
    // stays untouched.
    EXPECT_FALSE(db_->CopySchemaDefinition(entry, current, copied_entry));
    EXPECT_EQ(copied_entry, -1);
    int64_t copy = -1;
    ASSERT_TRUE(db_->CopyWorkflowSchema(current, "Copy", copy));
    CKorvaneDataWorkflowSchemaDefinition read;
    ASSERT_TRUE(db_->GetWorkflowSchema(copy, read));
    EXPECT_STREQ(read.Name.GetAnsi(), "Copy");
    ASSERT_EQ(read.Entries.GetCount(), 2);
    auto* first =
        static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(read.Entries.GetHeadValue());
    // The source entry has 4 references, but the copy starts at 0 because no item uses it yet.
    EXPECT_EQ(first->NumberItemReferences, 0);
    EXPECT_EQ(first->WorkflowID, 11);
    CBrixList rules;
    ASSERT_TRUE(db_->GetSchemaDefinitionNotificationDefinitions(first->ID, 0, rules));
    ASSERT_EQ(rules.GetCount(), 1);
    auto* rule = static_cast<CKorvaneDataNotificationDefinition*>(rules.GetHeadValue());
    EXPECT_EQ(rule->WorkflowSchemaID, copy);
    // The seeded rule named neither workflow nor item type, so 11 and 21 come from the entry it
    // hangs on. The step 31 comes from the rule itself.
    EXPECT_EQ(rule->WorkflowID, 11);
    EXPECT_EQ(rule->ItemTypeID, 21);
    EXPECT_EQ(rule->StepID, 31);
    Free<CKorvaneDataNotificationDefinition>(rules);
    EXPECT_EQ(CountWhere("KorvaneNotificationDef", "WorkflowSchemaID", copy), 1);

    CBrixList schemas;
    ASSERT_TRUE(db_->GetWorkflowSchemas(schemas));
    int32_t entries = 0;
    for (CBrixListElement* e = schemas.GetHead(); e != nullptr; e = e->next) {
        entries += static_cast<CKorvaneDataWorkflowSchemaDefinition*>(e->value)->Entries.GetCount();
    }
    // Two entries in "Current", one in "Same" and two in "Copy" make 5. Other cases may have left
    // schemas in the shared database, hence at least.
    EXPECT_GE(entries, 5);
    Free<CKorvaneDataWorkflowSchemaDefinition>(schemas);
}

// The search climbs from bottom over middle to top, since the first two groups have no product of
// their own, and finds 55 there.
TEST_F(CompositeOperationsTest, DocumentProductComesFromTheNearestGroupThatHasOne) {
    const int64_t top = Row("KorvaneConversationGroup", {{"ProductID", 55}});
    const int64_t middle = Row("KorvaneConversationGroup", {{"ParentGroupID", top}});
    const int64_t bottom = Row("KorvaneConversationGroup", {{"ParentGroupID", middle}});
    const int64_t document = Row("KorvaneConversationDocument", {{"ParentGroupID", bottom}});
    EXPECT_EQ(db_->GetConversationDocumentProductID(document), 55);
    EXPECT_EQ(db_->GetConversationDocumentProductID(-1), -1);
    EXPECT_EQ(db_->GetConversationDocumentProductID(987654), -1);

    // Damaged data: groups without a product that are each other's parent.
    const int64_t loop_a = Row("KorvaneConversationGroup", {});
    const int64_t loop_b = Row("KorvaneConversationGroup", {{"ParentGroupID", loop_a}});
    int32_t table_id = -1;
    // The loop can be closed only now, because loop_b got its id after loop_a was seeded.
    ASSERT_TRUE(db_->BeginUpdateRow("KorvaneConversationGroup", loop_a, &table_id));
    ASSERT_TRUE(db_->SetInt64Value(table_id, "ParentGroupID", loop_b));
    ASSERT_TRUE(db_->CommitRowUpdate(table_id));
    const int64_t lost = Row("KorvaneConversationDocument", {{"ParentGroupID", loop_a}});
    // The climb must notice that it has come round and give up with -1.
    EXPECT_EQ(db_->GetConversationDocumentProductID(lost), -1);
}

TEST_F(CompositeOperationsTest, ChangeSetIsCreatedOnce) {
    EXPECT_TRUE(db_->EnsureItemChangeSet(4242));
    // False here means that the item already has a change set; the count below shows that no
    // second row was added.
    EXPECT_FALSE(db_->EnsureItemChangeSet(4242));
    EXPECT_FALSE(db_->EnsureItemChangeSet(-1));
    EXPECT_EQ(CountWhere("KorvaneKVChangeDataMap", "ItemID", 4242), 1);
    CKorvaneDBKVChangeDataMap record;
    ASSERT_TRUE(db_->GetChangeDataMap(4242, record));
    const std::string id = record.KVChangeSetID.GetAnsi();
    // The id is the item number, an underscore and 32 lower-case hex digits, so 5 + 32 = 37
    // characters. The digit check below starts at 5 to pass over the prefix.
    ASSERT_EQ(id.size(), std::string("4242_").size() + 32) << id;
    EXPECT_EQ(id.rfind("4242_", 0), 0u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 5), std::string::npos) << id;
}

TEST_F(CompositeOperationsTest, SavedFiltersKeepTheirCriteriaAndIdSets) {
    CClientDataUserItemFilter saved;
    saved.UserID = 7001;
    saved.Name = "Mine";
    saved.Description = "open crashes";
    CClientDataItemFilter& f = saved.Criteria;
    f.CreationTimeActive = true;
    f.CreationRangeType = 4;
    f.ItemTypeID = 30;
    f.NegateItemType = true;
    f.ShowInactive = false;
    f.ItemNumber = "1-100";
    f.Text = "crash";
    for (int64_t id : {61, 60}) {
        f.AddStepID(id);
    }
    f.AddProductID(10);
    f.AddReleaseID(20);
    f.AddTargetReleaseID(22);
    ASSERT_TRUE(db_->AddUserItemFilter(saved));
    ASSERT_NE(saved.ID, -1);
    // Each id in the sets is a row of its own: two steps, one product, one release and one target
    // release.
    EXPECT_EQ(CountWhere("KorvaneUserItemFilterIDReference", "UserItemFilterID", saved.ID), 5);

    CClientDataUserItemFilter read;
    ASSERT_TRUE(db_->GetUserItemFilter(saved.ID, read));
    EXPECT_EQ(read.UserID, 7001);
    EXPECT_STREQ(read.Name.GetAnsi(), "Mine");
    EXPECT_STREQ(read.Description.GetAnsi(), "open crashes");
    EXPECT_TRUE(read.Criteria.CreationTimeActive);
    EXPECT_EQ(read.Criteria.CreationRangeType, 4);
    EXPECT_EQ(read.Criteria.ItemTypeID, 30);
    EXPECT_TRUE(read.Criteria.NegateItemType);
    EXPECT_FALSE(read.Criteria.ShowInactive);
    EXPECT_STREQ(read.Criteria.ItemNumber.GetAnsi(), "1-100");
    EXPECT_EQ(read.Criteria.StepIDs.GetCount(), 2);
    EXPECT_EQ(read.Criteria.GetProductID(), 10);
    EXPECT_EQ(read.Criteria.GetReleaseID(), 20);
    EXPECT_EQ(read.Criteria.GetTargetReleaseID(), 22);

    // Has no id sets, so the check on the list's head shows that the two steps come back with the
    // filter they belong to when several are read together.
    CClientDataUserItemFilter second;
    second.UserID = 7001;
    second.Name = "Other";
    ASSERT_TRUE(db_->AddUserItemFilter(second));
    CBrixList filters;
    ASSERT_TRUE(db_->GetUserItemFilters(7001, filters));
    ASSERT_EQ(filters.GetCount(), 2);
    EXPECT_EQ(static_cast<CClientDataUserItemFilter*>(filters.GetHeadValue())
                  ->Criteria.StepIDs.GetCount(),
              2);
    Free<CClientDataUserItemFilter>(filters);
    // A user without filters gives false and not an empty success.
    EXPECT_FALSE(db_->GetUserItemFilters(7002, filters));
    EXPECT_FALSE(db_->GetUserItemFilter(-1, read));
}

}  // namespace
