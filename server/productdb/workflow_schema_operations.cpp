// Workflow schemas, their entries (one workflow per item type), and the
// resolution from a product and an item type to a workflow and its steps.

#include <mutex>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// An entry row maps a schema and an item type to a workflow. Notification rows point at both the
// schema and the entry, which is why the deletes below have to clear them too.
const char* const kSchema = "KorvaneWorkflowSchema";
const char* const kEntry = "KorvaneWorkflowSchemaDef";
const char* const kNotificationTable = "KorvaneNotificationDef";

}  // namespace

int64_t CKorvaneDatabaseInterface::FindWorkflowSchemaID(const CBrixString& name) {
    return korvane_rows::FindIDByName(*this, kSchema, name);
}

bool CKorvaneDatabaseInterface::UpdateWorkflowSchema(
    const CKorvaneDataWorkflowSchemaDefinition& schema) {
    // The entries of the schema are separate rows and are not affected by this update.
    return korvane_rows::UpdateStamped(*this, kSchema, schema.ID, [&](int32_t table_id) {
        SetStringValue(table_id, "Name", schema.Name);
        SetStringValue(table_id, "Description", schema.Description);
    });
}

bool CKorvaneDatabaseInterface::DeleteWorkflowSchema(int64_t schema_id) {
    // One lock spans all three deletes, so other holders of the lock don't see the cascade half
    // done.
    std::lock_guard<CBrixLock> hold(GetLock());
    if (schema_id == -1) {
        return false;
    }
    // The schema row goes first: an interrupted cascade then leaves
    // unreachable rows behind, never a schema with half its entries.
    bool deleted = DeleteRowByID(kSchema, schema_id);
    // The |= runs this delete whatever the one before returned, where || would stop at the first
    // success. A repeated call can therefore clear rows left over after the schema row itself is
    // gone, and it returns true if any of the three deletes did.
    deleted |= korvane_rows::DeleteWhere(*this, kNotificationTable, [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id);
    });
    deleted |= korvane_rows::DeleteWhere(
        *this, kEntry, [&](ConditionChain& c) { c.Int64("WorkflowSchemaID", schema_id); });
    return deleted;
}

int32_t CKorvaneDatabaseInterface::GetWorkflowSchemaProductCount(int64_t schema_id) {
    // Products with -1 as their schema have none, and must not be counted as users of one.
    if (schema_id == -1) {
        return 0;
    }
    return korvane_rows::CountRows(*this, "KorvaneProduct", [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id);
    });
}

bool CKorvaneDatabaseInterface::DeleteWorkflowSchemaDefinition(int64_t schema_id,
                                                               int64_t entry_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
    // The order matters: || works from left to right, so GetWorkflowSchemaDefinition has filled
    // the entry before its fields go to IsSchemaItemTypeUsed. An entry stays as long as items of
    // its type exist under its schema.
    if (schema_id == -1 || entry_id == -1 || !GetWorkflowSchemaDefinition(entry_id, entry) ||
        IsSchemaItemTypeUsed(entry.WorkflowSchemaID, entry.ItemTypeID)) {
        return false;
    }
    // The return value reflects the entry row alone. An entry that has no notifications still
    // counts as deleted.
    const bool deleted = DeleteRowByID(kEntry, entry_id);
    // The entry ID narrows the delete, so notifications of the schema's other entries stay.
    korvane_rows::DeleteWhere(*this, kNotificationTable, [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id).Int64("WorkflowSchemaDefID", entry_id);
    });
    return deleted;
}

bool CKorvaneDatabaseInterface::IsSchemaItemTypeUsed(int64_t schema_id, int64_t item_type_id) {
    // An unset ID gives false without a query. The answer comes from the item rows themselves, not
    // from the stored NumberItemReferences of the entry.
    return schema_id != -1 && item_type_id != -1 &&
           korvane_rows::AnyRow(*this, "KorvaneItem", [&](ConditionChain& c) {
               c.Int64("WorkflowSchemaID", schema_id).Int64("ItemTypeID", item_type_id);
           });
}

int64_t CKorvaneDatabaseInterface::FindWorkflowSchemaDefinitionID(int64_t schema_id,
                                                                  int64_t workflow_id,
                                                                  int64_t item_type_id) {
    if (schema_id == -1 || workflow_id == -1 || item_type_id == -1) {
        return -1;
    }
    // Returns the entry's own ID, and the workflow must match as well; GetSchemaItemTypeWorkflowID
    // goes the other way and finds the workflow from the schema and item type.
    return korvane_rows::FirstInt64(*this, kEntry, kItemIDColumn, [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id)
            .Int64("WorkflowID", workflow_id)
            .Int64("ItemTypeID", item_type_id);
    });
}

bool CKorvaneDatabaseInterface::GetWorkflowSchemaDefinition(
    int64_t entry_id, CKorvaneDataWorkflowSchemaWorkflowDefinition& entry) {
    return korvane_rows::ReadByID(*this, kEntry, entry_id, entry, [&](CNoSQLDatabaseResults& r) {
        r.GetInt64Value(0, "WorkflowSchemaID", entry.WorkflowSchemaID);
        r.GetInt64Value(0, "WorkflowID", entry.WorkflowID);
        r.GetInt64Value(0, "ItemTypeID", entry.ItemTypeID);
        r.GetInt64Value(0, "NumberItemReferences", entry.NumberItemReferences);
    });
}

bool CKorvaneDatabaseInterface::GetWorkflowSchemaDefinitions(int64_t schema_id,
                                                             CBrixList& entries) {
    return korvane_rows::ListRead(
        *this, kEntry, entries, &CKorvaneDatabaseInterface::ResultsToWorkflowSchemaDefinitions,
        [&](ConditionChain& c) { c.Int64("WorkflowSchemaID", schema_id); });
}

int64_t CKorvaneDatabaseInterface::GetSchemaItemTypeWorkflowID(int64_t schema_id,
                                                               int64_t item_type_id) {
    // GetWatchableSteps relies on this check: it passes on a product's schema ID without testing
    // it for -1.
    if (schema_id == -1 || item_type_id == -1) {
        return -1;
    }
    return korvane_rows::FirstInt64(*this, kEntry, "WorkflowID", [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id).Int64("ItemTypeID", item_type_id);
    });
}

bool CKorvaneDatabaseInterface::GetProductItemTypeWorkflow(
    int64_t product_id, int64_t item_type_id, int64_t& schema_id, int64_t& workflow_id,
    int64_t& entry_step_id, int64_t& defer_step_id, int64_t& terminal_step_id,
    int64_t& resolve_step_id, int64_t& in_progress_step_id) {
    // Held over the whole chain from product to schema to workflow to steps, so that another
    // holder of the lock can't change a link between two lookups.
    std::lock_guard<CBrixLock> hold(GetLock());
    schema_id = GetProductWorkflowSchemaID(product_id);
    // On this return schema_id has already been overwritten with -1, while the workflow and step
    // outputs keep the caller's values.
    if (schema_id == -1) {
        return false;
    }
    workflow_id = GetSchemaItemTypeWorkflowID(schema_id, item_type_id);
    // Here schema_id is valid and workflow_id is -1, but the five step outputs are still
    // untouched.
    if (workflow_id == -1) {
        return false;
    }
    entry_step_id = GetWorkflowEntryStepID(workflow_id);
    in_progress_step_id = GetWorkflowInProgressStepID(workflow_id);
    resolve_step_id = GetWorkflowResolveStepID(workflow_id);
    defer_step_id = GetWorkflowDeferStepID(workflow_id);
    terminal_step_id = GetWorkflowTerminalStepID(workflow_id);
    // Only the entry step is required. With an entry step of 12 and no defer step the result is
    // true and defer_step_id is -1, so callers must test the other four before using them.
    return entry_step_id != -1;
}

bool CKorvaneDatabaseInterface::GetWatchableSteps(int64_t product_id, int64_t item_type_id,
                                                  CBrixList& step_ids) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // Set before the early returns, so the list has 64-bit keys even when the call fails, and
    // before AddKey is given pointers to int64_t.
    step_ids.UseInt64Keys();
    if (product_id == -1 || item_type_id == -1) {
        return false;
    }
    const int64_t schema_id = GetProductWorkflowSchemaID(product_id);
    // A product without a schema passes -1 here and gets -1 back, so the one test below covers
    // both a missing schema and a missing workflow.
    const int64_t workflow_id = GetSchemaItemTypeWorkflowID(schema_id, item_type_id);
    if (workflow_id == -1) {
        return false;
    }
    // No role condition: every step in the workflow's definition can be watched.
    if (!korvane_rows::BeginOn(*this, "KorvaneWorkflowDefStep", {"StepID"},
                               [&](ConditionChain& c) { c.Int64("WorkflowID", workflow_id); }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    const int64_t step_column = GetColumnID("KorvaneWorkflowDefStep", "StepID");
    bool added = false;
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t step_id = -1;
        // The result turns true only when AddKey accepts at least one step, so a workflow without
        // definition steps gives false.
        if (results.GetInt64ValueByID(row, step_column, step_id) && step_ids.AddKey(&step_id)) {
            added = true;
        }
    }
    results.RemoveAll();
    return added;
}

bool CKorvaneDatabaseInterface::HasItemsAtWorkflowStep(int64_t workflow_id, int64_t step_id,
                                                       int32_t& item_count) {
    if (workflow_id == -1 || step_id == -1) {
        return false;
    }
    const int32_t rows = korvane_rows::CountRows(*this, "KorvaneItem", [&](ConditionChain& c) {
        c.Int64("WorkflowID", workflow_id).Int64("StepID", step_id);
    });
    // With 3 matching items, item_count becomes 3 and the result is true. With none, the result is
    // false and item_count keeps its old value, so it should be read only after true.
    if (rows < 1) {
        return false;
    }
    item_count = rows;
    return true;
}
