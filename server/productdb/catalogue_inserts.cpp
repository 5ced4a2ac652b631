// Inserts of catalogue and workflow rows, and the reads that the default data
// needs. Each insert sets every column of its table and stores the new row id
// in the record.

#include <mutex>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

namespace {

// The record arrives as its CKorvaneDataBase base, so this layer knows none of the table's own
// columns. They come from `fill`, which sets them through the database object's setters.
template <typename Fill>
bool InsertStampedRow(CKorvaneDatabaseInterface& db, const char* table, CKorvaneDataBase& record,
                      Fill fill) {
    return korvane_rows::InsertStamped(db, table, record, fill);
}

// Serves tables whose own columns are just a name and a description. The record type is a template
// parameter because both fields are read from the concrete type, while InsertStampedRow sees only
// the base.
template <typename Record>
bool InsertNamed(CKorvaneDatabaseInterface& db, const char* table, Record& record) {
    // The id given to the lambda is the table argument of the setters, not the id of the new row.
    // The captures are references, so the lambda must not outlive this call.
    return InsertStampedRow(db, table, record, [&](int32_t id) {
        db.SetStringValue(id, "Name", record.Name);
        db.SetStringValue(id, "Description", record.Description);
    });
}

template <typename Record>
bool InsertCatalogueEntry(CKorvaneDatabaseInterface& db, const char* table, Record& record) {
    return InsertStampedRow(db, table, record, [&](int32_t id) {
        db.SetStringValue(id, "Name", record.Name);
        db.SetStringValue(id, "Description", record.Description);
        // The count is stored as the record holds it, so whatever the caller left there becomes
        // the starting value of the entry.
        db.SetInt64Value(id, "NumberItemReferences", record.NumberItemReferences);
    });
}

}  // namespace

bool CKorvaneDatabaseInterface::AddWorkflowStep(CKorvaneDataWorkflowStep& step) {
    return InsertNamed(*this, "KorvaneWorkflowStep", step);
}

bool CKorvaneDatabaseInterface::AddWorkflowTransition(CKorvaneDataWorkflowTransition& transition) {
    return InsertNamed(*this, "KorvaneWorkflowTransition", transition);
}

// Writes the definition row alone. Steps and transitions are rows of their own that need
// workflow.ID, so this insert has to come first, as it does in CopyWorkflow.
bool CKorvaneDatabaseInterface::AddWorkflow(CKorvaneDataWorkflowDefinition& workflow) {
    return InsertNamed(*this, "KorvaneWorkflowDef", workflow);
}

// The entries held by the schema record are not written here. Each one goes through
// AddWorkflowSchemaDefinition once schema.ID is known.
bool CKorvaneDatabaseInterface::AddWorkflowSchema(CKorvaneDataWorkflowSchemaDefinition& schema) {
    return InsertNamed(*this, "KorvaneWorkflowSchema", schema);
}

bool CKorvaneDatabaseInterface::InsertWorkflowDefinitionStep(
    CKorvaneDataWorkflowDefinitionStep& step) {
    // CopyWorkflow and SetWorkflowGraph both write steps through here. DrawingOf compares these
    // same columns, WorkflowID aside, so a column added here must be added there too; otherwise
    // SetWorkflowGraph takes a change in it for no change and skips the write.
    return InsertStampedRow(*this, "KorvaneWorkflowDefStep", step, [&](int32_t id) {
        SetInt64Value(id, "WorkflowID", step.WorkflowID);
        SetInt64Value(id, "StepID", step.StepID);
        SetIntegerValue(id, "DrawingCoordLeft", step.DrawingCoordLeft);
        SetIntegerValue(id, "DrawingCoordTop", step.DrawingCoordTop);
        SetIntegerValue(id, "DrawingCoordRight", step.DrawingCoordRight);
        SetIntegerValue(id, "DrawingCoordBottom", step.DrawingCoordBottom);
        SetBooleanValue(id, "EntryStep", step.EntryStep);
        SetBooleanValue(id, "DeferStep", step.DeferStep);
        SetBooleanValue(id, "TerminalStep", step.TerminalStep);
        SetBooleanValue(id, "ResolveStep", step.ResolveStep);
        SetBooleanValue(id, "InProgressStep", step.InProgressStep);
    });
}

bool CKorvaneDatabaseInterface::InsertWorkflowDefinitionTransition(
    CKorvaneDataWorkflowDefinitionTransition& transition) {
    // The columns after WorkflowID are the ones DrawingOf compares for transitions, so the two
    // have to be kept in step. Neither end is checked against the steps of the workflow.
    return InsertStampedRow(*this, "KorvaneWorkflowDefTransition", transition, [&](int32_t id) {
        SetInt64Value(id, "WorkflowID", transition.WorkflowID);
        SetInt64Value(id, "TransitionID", transition.TransitionID);
        SetInt64Value(id, "SourceStepID", transition.SourceStepID);
        SetInt64Value(id, "TargetStepID", transition.TargetStepID);
    });
}

bool CKorvaneDatabaseInterface::AddWorkflowSchemaDefinition(
    CKorvaneDataWorkflowSchemaWorkflowDefinition& entry) {
    // One row ties a workflow to an item type within one schema: 2, 8, 5 in the first three
    // columns means schema 2 pairs workflow 8 with item type 5. Whether the schema already has a
    // row for that type is not checked.
    return InsertStampedRow(*this, "KorvaneWorkflowSchemaDef", entry, [&](int32_t id) {
        SetInt64Value(id, "WorkflowSchemaID", entry.WorkflowSchemaID);
        SetInt64Value(id, "WorkflowID", entry.WorkflowID);
        SetInt64Value(id, "ItemTypeID", entry.ItemTypeID);
        SetInt64Value(id, "NumberItemReferences", entry.NumberItemReferences);
    });
}

bool CKorvaneDatabaseInterface::AddItemPriority(CKorvaneDataItemPriority& priority) {
    return InsertCatalogueEntry(*this, "KorvaneItemPriority", priority);
}

bool CKorvaneDatabaseInterface::AddItemType(CKorvaneDataItemType& type) {
    return InsertCatalogueEntry(*this, "KorvaneItemType", type);
}

bool CKorvaneDatabaseInterface::AddItemCategory(CKorvaneDataItemCategory& category) {
    return InsertCatalogueEntry(*this, "KorvaneItemCategory", category);
}

bool CKorvaneDatabaseInterface::AddConversationDocument(
    CKorvaneDataConversationDocument& document) {
    return InsertStampedRow(*this, "KorvaneConversationDocument", document, [&](int32_t id) {
        // GetConversationDocumentProductID starts from this group when it looks for the product of
        // the document.
        SetInt64Value(id, "ParentGroupID", document.ParentGroupID);
        SetIntegerValue(id, "Type", document.Type);
        SetStringValue(id, "Title", document.Title);
        SetInt64Value(id, "UserID", document.UserID);
        SetStringValue(id, "Text", document.Text);
        SetStringValue(id, "TextIL", document.TextIL);
        SetStringValue(id, "TextTL", document.TextTL);
    });
}

bool CKorvaneDatabaseInterface::GetWorkflowSteps(CBrixList& steps) {
    // The query under construction and its results live in the database object, so the lock has to
    // cover everything from BeginQuery to the clearing of the results.
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneWorkflowStep");
    if (!Select()) {
        return false;
    }
    // The outcome is kept in a variable so that the results are cleared whether or not the
    // conversion succeeded.
    const bool converted = ResultsToWorkflowSteps(steps);
    GetResults().RemoveAll();
    return converted;
}

bool CKorvaneDatabaseInterface::GetWorkflowTransitions(CBrixOptimizedMap& transitions) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneWorkflowTransition");
    if (!Select()) {
        return false;
    }
    // Unlike the steps and item types, the transitions are delivered in a map, but the query runs
    // through the same sequence under the lock.
    const bool converted = ResultsToWorkflowTransitions(transitions);
    GetResults().RemoveAll();
    return converted;
}

bool CKorvaneDatabaseInterface::GetItemTypes(CBrixList& types) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    // No condition is set, so the read covers the whole table.
    SetTable("KorvaneItemType");
    if (!Select()) {
        return false;
    }
    const bool converted = ResultsToItemTypes(types);
    GetResults().RemoveAll();
    return converted;
}

bool CKorvaneDatabaseInterface::HasWorkflowSchemas() {
    std::lock_guard<CBrixLock> hold(GetLock());
    // A query that cannot begin gives false, the same answer as an empty table, so a caller cannot
    // tell the two apart.
    if (!BeginQuery()) {
        return false;
    }
    SetTable("KorvaneWorkflowSchema");
    return HasMatchingRows();
}
