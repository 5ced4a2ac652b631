/*
 * Drives the product, release, product definition and workflow calls of one database object, db_,
 * by writing rows through helpers such as NewProduct and PlaceStep and reading them back. Both
 * suites are aliases of CatalogueTest, so they share its set-up and differ in name alone. Rows are
 * made from the bottom up, products before releases and steps before placements, because later
 * calls take the ids that earlier ones returned. An id of -1 means "none": lookups return it when
 * they find nothing, and calls given it fail or count zero.
 */
#include <gtest/gtest.h>

#include "server/productdb/tests/catalogue_test_util.h"

namespace {

using ProductTest = CatalogueTest;

TEST_F(ProductTest, AddReadFindAndUpdateKeepTheStoredReferenceCount) {
    const int64_t id = NewProduct("Widget");
    ASSERT_NE(id, -1);
    CKorvaneDataProduct product;
    ASSERT_TRUE(db_.GetProduct(id, product));
    EXPECT_EQ(product.ID, id);
    EXPECT_STREQ(product.Name.GetAnsi(), "Widget");
    EXPECT_TRUE(product.ProductActive);
    EXPECT_EQ(product.WorkflowSchemaID, -1);
    EXPECT_EQ(product.NumberItemReferences, 0);

    // The name lookup ignores letter case. An empty name and an unknown one both give -1, so a
    // caller can't tell them apart by the result.
    EXPECT_EQ(db_.FindProductID("wIDGET"), id);
    EXPECT_EQ(db_.FindProductID(""), -1);
    EXPECT_EQ(db_.FindProductID("Gadget"), -1);
    EXPECT_EQ(db_.GetProductWorkflowSchemaID(id), -1);
    // -1 has two meanings here: the product above exists without a schema, while this one doesn't
    // exist. GetProduct is the call that tells the two apart.
    EXPECT_EQ(db_.GetProductWorkflowSchemaID(id + 1000), -1);
    // These failing reads are handed the record that is already filled, and the update below
    // depends on product.ID still being id after them.
    EXPECT_FALSE(db_.GetProduct(-1, product));
    EXPECT_FALSE(db_.GetProduct(id + 1000, product));

    // Raises the stored count from 0 to 1 while product, read earlier, still holds 0. The update
    // then carries 50 and the row must still say 1: UpdateProduct writes the name, the active flag
    // and the schema but leaves the count out, so saving an outdated copy can't overwrite
    // references counted in the meantime.
    ASSERT_TRUE(db_.GetReferenceManager().ChangeProductReferenceCount(id, true));
    product.Name = "Widget 2";
    product.ProductActive = false;
    product.WorkflowSchemaID = 7;
    product.NumberItemReferences = 50;
    ASSERT_TRUE(db_.UpdateProduct(product));
    CKorvaneDataProduct stored;
    ASSERT_TRUE(db_.GetProduct(id, stored));
    EXPECT_STREQ(stored.Name.GetAnsi(), "Widget 2");
    EXPECT_FALSE(stored.ProductActive);
    EXPECT_EQ(stored.WorkflowSchemaID, 7);
    EXPECT_EQ(stored.NumberItemReferences, 1);

    // No product has this id, so the update matches no row. It has to fail rather than insert,
    // which the list of exactly one product below confirms.
    product.ID = id + 1000;
    EXPECT_FALSE(db_.UpdateProduct(product));

    CBrixList all;
    ASSERT_TRUE(db_.GetProducts(all));
    EXPECT_EQ(TakeRecords<CKorvaneDataProduct>(all).size(), 1u);
}

TEST_F(ProductTest, ReleasesAndDefinitionsAreUsesOfTheirProduct) {
    const int64_t lone = NewProduct("Lone");
    const int64_t parent = NewProduct("Parent");
    const int64_t child = NewProduct("Child");
    // A product without releases, definitions or counted references has a use count of 0. An id of
    // -1 and an unknown id give 0 as well, so 0 doesn't prove that the product exists.
    EXPECT_EQ(db_.GetProductUseCount(lone), 0);
    EXPECT_FALSE(db_.IsProductReferenced(lone));
    EXPECT_EQ(db_.GetProductUseCount(-1), 0);
    EXPECT_EQ(db_.GetProductUseCount(lone + 1000), 0);

    const int64_t child_release = NewRelease(child, "1.0");
    EXPECT_EQ(db_.GetProductUseCount(child), 1);
    EXPECT_TRUE(db_.IsProductReferenced(child));

    // The parent has no release and no item: only the definition uses it.
    int64_t definition_id = 99;
    // A child release of -1 is refused, yet the out value is still written: 99 becomes -1, so the
    // caller isn't left holding a stale id.
    EXPECT_FALSE(db_.AddProductDefinition(parent, 5, -1, definition_id));
    EXPECT_EQ(definition_id, -1);
    // 5, and 77 further down, are plain numbers for which the test makes no release. The calls
    // accept them, so a stored definition is no proof that its releases exist.
    ASSERT_TRUE(db_.AddProductDefinition(parent, 5, child_release, definition_id));
    EXPECT_EQ(db_.GetProductUseCount(parent), 1);
    EXPECT_TRUE(db_.IsProductReferenced(parent));

    // The child's two uses are its release and this counted reference. The definition made above
    // names the child's release and not the child itself, so it adds nothing; if it did, the count
    // would be 3.
    ASSERT_TRUE(db_.GetReferenceManager().ChangeProductReferenceCount(child, true));
    EXPECT_EQ(db_.GetProductUseCount(child), 2);

    CKorvaneDataProductDefinition found;
    // Parent, parent release and child release must match together. The first two are right here
    // and the third is off by one, so nothing is found.
    EXPECT_FALSE(db_.FindProductDefinition(parent, 5, child_release + 1, found));
    ASSERT_TRUE(db_.FindProductDefinition(parent, 5, child_release, found));
    EXPECT_EQ(found.ID, definition_id);
    // Replaces the child release alone: the row read back still has its parent and parent release,
    // with 77 in place of child_release.
    ASSERT_TRUE(db_.UpdateProductDefinition(definition_id, 77));
    CKorvaneDataProductDefinition read;
    ASSERT_TRUE(db_.GetProductDefinition(definition_id, read));
    EXPECT_EQ(read.ParentProductID, parent);
    EXPECT_EQ(read.ParentProductReleaseID, 5);
    EXPECT_EQ(read.ChildProductReleaseID, 77);

    CBrixList definitions;
    ASSERT_TRUE(db_.GetReleaseProductDefinitions(5, definitions));
    EXPECT_EQ(TakeRecords<CKorvaneDataProductDefinition>(definitions).size(), 1u);
    EXPECT_FALSE(db_.GetReleaseProductDefinitions(-1, definitions));
    // With its one definition gone, the parent's count falls from 1 back to 0.
    ASSERT_TRUE(db_.DeleteProductDefinition(definition_id));
    EXPECT_FALSE(db_.GetProductDefinition(definition_id, read));
    EXPECT_EQ(db_.GetProductUseCount(parent), 0);
}

TEST_F(ProductTest, ReleaseUpdatesWriteOnlyTheirColumns) {
    const int64_t product = NewProduct("P");
    CKorvaneDataProductRelease release;
    release.ProductID = product;
    release.Version = "2.0";
    release.NumberItemReferences = 0;
    // The add writes the new row id into release.ID, which the calls that follow depend on.
    ASSERT_TRUE(db_.AddProductRelease(release));
    ASSERT_TRUE(db_.GetReferenceManager().ChangeProductReleaseReferenceCount(release.ID, true));

    // The same rule as for products: the record claims 40 references, the row has 1 from the
    // reference manager, and 1 must remain after the update. Cell looks at the column by table and
    // row id, without going through a release record.
    release.Version = "2.1";
    release.NumberItemReferences = 40;
    ASSERT_TRUE(db_.UpdateProductRelease(release));
    EXPECT_EQ(Cell("KorvaneProductRelease", release.ID, "NumberItemReferences"), 1);
    ASSERT_TRUE(db_.SetProductReleaseActive(release.ID, false));
    EXPECT_FALSE(db_.SetProductReleaseActive(-1, false));

    // The rows are counted before and after, so that a refused update of a record that was never
    // added is also shown not to have inserted it.
    const int32_t rows = Count("KorvaneProductRelease");
    CKorvaneDataProductRelease unsaved;
    EXPECT_FALSE(db_.UpdateProductRelease(unsaved));
    EXPECT_EQ(Count("KorvaneProductRelease"), rows);

    // A query is built in steps on db_ itself: begin, table, condition, select. The && chain stops
    // at the first step that fails. The values are copied out before RemoveAll empties the grid,
    // and active starts as true so that a failed read can't pass for the expected false.
    ASSERT_TRUE(db_.BeginQuery() && db_.SetTable("KorvaneProductRelease") &&
                db_.AddInt64Condition(kItemIDColumn, 0, release.ID) && db_.Select());
    CBrixString version;
    bool active = true;
    EXPECT_TRUE(db_.GetResults().GetStringValue(0, "Version", version));
    EXPECT_TRUE(db_.GetResults().GetBooleanValue(0, "Active", active));
    db_.GetResults().RemoveAll();
    // The version is still 2.1 after the active flag was changed, so SetProductReleaseActive left
    // the other column alone.
    EXPECT_STREQ(version.GetAnsi(), "2.1");
    EXPECT_FALSE(active);
}

using WorkflowTest = CatalogueTest;

TEST_F(WorkflowTest, StepsAndTransitionsAreFoundIgnoringCaseAndCountedPerWorkflow) {
    const int64_t shared = NewStep("Shared Step");
    const int64_t unused = NewStep("Unused Step");
    const int64_t go = NewTransition("Go Ahead");
    const int64_t first = NewWorkflow("First Flow");
    const int64_t second = NewWorkflow("Second Flow");
    // The first workflow holds the shared step twice: it still counts once.
    PlaceStep(first, shared);
    PlaceStep(first, shared);
    PlaceStep(second, shared);
    // Two connections of one workflow use go, yet its use count below is 1, because workflows are
    // counted and not rows. The step unused is a target here but isn't placed in any workflow, and
    // its count stays 0: being a target is not a use.
    Connect(first, shared, go, shared);
    Connect(first, shared, go, unused);

    EXPECT_EQ(db_.FindWorkflowStepID("shared STEP"), shared);
    EXPECT_EQ(db_.FindWorkflowTransitionID("GO ahead"), go);
    EXPECT_EQ(db_.FindWorkflowID("second flow"), second);
    EXPECT_EQ(db_.FindWorkflowStepID(""), -1);
    EXPECT_EQ(db_.GetWorkflowStepUseCount(shared), 2);
    EXPECT_EQ(db_.GetWorkflowStepUseCount(unused), 0);
    EXPECT_EQ(db_.GetWorkflowStepUseCount(-1), 0);
    EXPECT_EQ(db_.GetWorkflowTransitionUseCount(go), 1);

    // Adding by name returns success and no id, so the id has to be looked up by name. Should that
    // lookup give -1, the read around it fails and the assertion ends the test.
    ASSERT_TRUE(db_.AddNamedWorkflowStep("Named", "made by name"));
    CKorvaneDataWorkflowStep step;
    ASSERT_TRUE(db_.GetWorkflowStep(db_.FindWorkflowStepID("NAMED"), step));
    EXPECT_STREQ(step.Description.GetAnsi(), "made by name");
    step.Name = "Renamed";
    ASSERT_TRUE(db_.UpdateWorkflowStep(step));
    EXPECT_EQ(db_.FindWorkflowStepID("renamed"), step.ID);
    ASSERT_TRUE(db_.DeleteWorkflowStep(step.ID));
    EXPECT_FALSE(db_.GetWorkflowStep(step.ID, step));

    ASSERT_TRUE(db_.AddNamedWorkflowTransition("Named", "t"));
    CKorvaneDataWorkflowTransition transition;
    ASSERT_TRUE(db_.GetWorkflowTransition(db_.FindWorkflowTransitionID("named"), transition));
    transition.Description = "changed";
    ASSERT_TRUE(db_.UpdateWorkflowTransition(transition));
    ASSERT_TRUE(db_.DeleteWorkflowTransition(transition.ID));
    EXPECT_EQ(db_.FindWorkflowTransitionID("named"), -1);

    CKorvaneDataWorkflowDefinition workflow;
    ASSERT_TRUE(db_.GetWorkflow(first, workflow));
    workflow.Description = "first of two";
    ASSERT_TRUE(db_.UpdateWorkflow(workflow));
    CBrixList workflows;
    ASSERT_TRUE(db_.GetWorkflows(workflows));
    EXPECT_EQ(TakeRecords<CKorvaneDataWorkflowDefinition>(workflows).size(), 3u);  // + default
}

TEST_F(WorkflowTest, RoleLookupsTakeTheFirstMatchingRow) {
    // Without the default workflow's graph only the rows below hold roles.
    ASSERT_TRUE(db_.DeleteWorkflowDefinitionSteps(db_.FindWorkflowID("Basic Workflow")));
    const int64_t open = NewStep("Open Here");
    const int64_t also = NewStep("Also Open");
    const int64_t done = NewStep("Done Here");
    // One workflow has no entry step and the other has two, the cases in which an entry lookup
    // can't simply return the one match.
    const int64_t none = NewWorkflow("No Entry");
    const int64_t two = NewWorkflow("Two Entries");
    PlaceStep(none, done, kTerminal);
    PlaceStep(two, open, kEntry);
    PlaceStep(two, also, kEntry);
    PlaceStep(two, done, kResolve);

    EXPECT_EQ(db_.GetWorkflowEntryStepID(none), -1);
    // Both open and also are entry steps of this workflow. The one placed first is returned, and
    // the second is not treated as an error.
    EXPECT_EQ(db_.GetWorkflowEntryStepID(two), open);
    EXPECT_EQ(db_.GetWorkflowTerminalStepID(none), done);
    EXPECT_EQ(db_.GetWorkflowResolveStepID(two), done);
    EXPECT_EQ(db_.GetWorkflowDeferStepID(two), -1);
    EXPECT_EQ(db_.GetWorkflowInProgressStepID(-1), -1);

    CBrixOptimizedMap resolve;
    // The map goes from workflow id to a separately allocated step id, which is why it is emptied
    // with RemoveAllAndFreeValues. A workflow without a resolve step gets no key at all, so Lookup
    // gives null and must be checked before the value is read.
    ASSERT_TRUE(db_.GetWorkflowResolveSteps(resolve));
    ASSERT_NE(resolve.Lookup(two), nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(resolve.Lookup(two)), done);
    EXPECT_EQ(resolve.Lookup(none), nullptr);
    resolve.RemoveAllAndFreeValues();

    CBrixOptimizedMap defer;
    // No row placed above has the defer role, so there is nothing to map: the result is false and
    // the map stays empty.
    EXPECT_FALSE(db_.GetWorkflowDeferSteps(defer));
    EXPECT_EQ(defer.GetCount(), 0);
    defer.RemoveAllAndFreeValues();

    CBrixList steps;
    ASSERT_TRUE(db_.GetWorkflowDefinitionSteps(two, steps));
    EXPECT_EQ(TakeRecords<CKorvaneDataWorkflowDefinitionStep>(steps).size(), 3u);
    EXPECT_FALSE(db_.GetWorkflowDefinitionSteps(-1, steps));
    // Once the placements are gone, the list call reports false for "no steps" and the entry
    // lookup falls back from open to -1.
    EXPECT_TRUE(db_.DeleteWorkflowDefinitionSteps(two));
    EXPECT_FALSE(db_.GetWorkflowDefinitionSteps(two, steps));
    EXPECT_EQ(db_.GetWorkflowEntryStepID(two), -1);
}

TEST_F(WorkflowTest, TransitionsOfAStepAndTheirTargets) {
    const int64_t a = NewStep("A step");
    const int64_t b = NewStep("B step");
    const int64_t c = NewStep("C step");
    const int64_t forward = NewTransition("Forward");
    const int64_t back = NewTransition("Back");
    const int64_t flow = NewWorkflow("Graph");
    // The graph runs a to b and b to c by forward, and b to a by back. Step c has no way out, and
    // a has no back.
    Connect(flow, a, forward, b);
    Connect(flow, b, forward, c);
    Connect(flow, b, back, a);

    // 4242 shows whether the out value is touched. A failed search leaves it alone, unlike
    // AddProductDefinition, which writes -1 when it refuses.
    int64_t target = 4242;
    EXPECT_FALSE(db_.FindTransitionTargetStep(flow, a, back, target));
    EXPECT_EQ(target, 4242);
    ASSERT_TRUE(db_.FindTransitionTargetStep(flow, b, back, target));
    EXPECT_EQ(target, a);

    CBrixList from_b;
    ASSERT_TRUE(db_.GetWorkflowTransitionsFromStep(flow, b, from_b));
    EXPECT_EQ(TakeRecords<CKorvaneDataWorkflowDefinitionTransition>(from_b).size(), 2u);
    EXPECT_FALSE(db_.GetWorkflowTransitionsFromStep(flow, c, from_b));

    const int64_t empty = NewWorkflow("Empty");
    // False also means that there was nothing to delete, so a caller can't take it as a sign of an
    // error. The same call on a workflow with three transitions returns true.
    EXPECT_FALSE(db_.DeleteWorkflowDefinitionTransitions(empty));
    EXPECT_FALSE(db_.DeleteWorkflowDefinitionTransitions(-1));
    EXPECT_TRUE(db_.DeleteWorkflowDefinitionTransitions(flow));
    CBrixList rest;
    EXPECT_FALSE(db_.GetWorkflowDefinitionTransitions(flow, rest));
}

TEST_F(WorkflowTest, AWorkflowIsInUseOnlyThroughSchemaEntries) {
    const int64_t flow = NewWorkflow("Graph only");
    PlaceStep(flow, NewStep("Lonely"), kEntry);
    EXPECT_FALSE(db_.IsWorkflowInUse(flow));
    EXPECT_EQ(db_.GetWorkflowUseCount(flow), 0);

    const int64_t schema = NewSchema("Uses graph");
    // Two item types of one schema use the same workflow and give a count of 2: entries are
    // counted, not schemas. The step placed earlier had no effect on the count.
    NewEntry(schema, flow, NewItemType("Kind A"));
    NewEntry(schema, flow, NewItemType("Kind B"));
    EXPECT_EQ(db_.GetWorkflowUseCount(flow), 2);
    EXPECT_TRUE(db_.IsWorkflowInUse(flow));
    EXPECT_FALSE(db_.IsWorkflowInUse(-1));
}

}  // namespace
