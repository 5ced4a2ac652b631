/*
 * Helpers for tests on catalogue and workflow rows, built on a fixture that opens the database
 * before each test. The adding helpers fill a record, store it and return its id, and these ids
 * feed the later calls: workflows, steps and transitions come first, then the rows that place and
 * connect them. A failed add is reported, but the test goes on.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/product_database_fixture.h"

// Takes the records out of a list that owns them.
template <typename Record>
std::vector<std::unique_ptr<Record>> TakeRecords(CBrixList& list) {
    std::vector<std::unique_ptr<Record>> records;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        // The cast is not checked, so Record must be the type the list really holds; the
        // unique_ptr later deletes the object as that type.
        records.emplace_back(static_cast<Record*>(e->value));
    }
    list.RemoveAll();
    return records;
}

// An opened database with helpers that add catalogue rows and fail the test
// when they cannot.
class CatalogueTest : public ProductDatabaseTest {
protected:
    // The base set-up has to run before the database is opened. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        ProductDatabaseTest::SetUp();
        ASSERT_TRUE(db_.OpenDatabase());
    }

    // A failed ASSERT leaves this helper, not the test that called it.
    void Reopen() {
        ASSERT_TRUE(db_.CloseDatabase());
        ASSERT_TRUE(db_.OpenDatabase());
    }

    int64_t NewProduct(const char* name) {
        int64_t id = -1;
        EXPECT_TRUE(db_.AddProduct(name, "", id));
        return id;
    }

    int64_t NewRelease(int64_t product_id, const char* version) {
        CKorvaneDataProductRelease release;
        release.ProductID = product_id;
        release.Version = version;
        EXPECT_TRUE(db_.AddProductRelease(release));
        return release.ID;
    }

    int64_t NewStep(const char* name) {
        CKorvaneDataWorkflowStep step;
        step.Name = name;
        EXPECT_TRUE(db_.AddWorkflowStep(step));
        return step.ID;
    }

    int64_t NewTransition(const char* name) {
        CKorvaneDataWorkflowTransition transition;
        transition.Name = name;
        EXPECT_TRUE(db_.AddWorkflowTransition(transition));
        return transition.ID;
    }

    int64_t NewWorkflow(const char* name) {
        CKorvaneDataWorkflowDefinition workflow;
        workflow.Name = name;
        EXPECT_TRUE(db_.AddWorkflow(workflow));
        return workflow.ID;
    }

    enum Role { kPlain, kEntry, kDefer, kTerminal, kResolve, kInProgress };

    // A placement has one role at most: kEntry sets EntryStep alone, and kPlain leaves the five
    // flags false. The result is the id of the placement row, not of the step.
    int64_t PlaceStep(int64_t workflow_id, int64_t step_id, Role role = kPlain) {
        CKorvaneDataWorkflowDefinitionStep step;
        step.WorkflowID = workflow_id;
        step.StepID = step_id;
        step.EntryStep = role == kEntry;
        step.DeferStep = role == kDefer;
        step.TerminalStep = role == kTerminal;
        step.ResolveStep = role == kResolve;
        step.InProgressStep = role == kInProgress;
        EXPECT_TRUE(db_.InsertWorkflowDefinitionStep(step));
        return step.ID;
    }

    int64_t Connect(int64_t workflow_id, int64_t source, int64_t transition, int64_t target) {
        CKorvaneDataWorkflowDefinitionTransition row;
        row.WorkflowID = workflow_id;
        row.SourceStepID = source;
        row.TransitionID = transition;
        row.TargetStepID = target;
        EXPECT_TRUE(db_.InsertWorkflowDefinitionTransition(row));
        return row.ID;
    }

    int64_t NewSchema(const char* name) {
        CKorvaneDataWorkflowSchemaDefinition schema;
        schema.Name = name;
        EXPECT_TRUE(db_.AddWorkflowSchema(schema));
        return schema.ID;
    }

    int64_t NewEntry(int64_t schema_id, int64_t workflow_id, int64_t item_type_id) {
        CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
        entry.WorkflowSchemaID = schema_id;
        entry.WorkflowID = workflow_id;
        entry.ItemTypeID = item_type_id;
        EXPECT_TRUE(db_.AddWorkflowSchemaDefinition(entry));
        return entry.ID;
    }

    int64_t NewItemType(const char* name) {
        CKorvaneDataItemType type;
        type.Name = name;
        EXPECT_TRUE(db_.AddItemType(type));
        return type.ID;
    }

    // Reads the product first because UpdateProduct takes a whole record. If the read fails,
    // ASSERT returns before a record without the product's data can be written.
    void SetProductSchema(int64_t product_id, int64_t schema_id) {
        CKorvaneDataProduct product;
        ASSERT_TRUE(db_.GetProduct(product_id, product));
        product.WorkflowSchemaID = schema_id;
        ASSERT_TRUE(db_.UpdateProduct(product));
    }
};
