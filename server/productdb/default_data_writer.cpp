// Fills the tables of a new database with their default rows. Each group runs
// only right after its table was created; a row that fails is skipped.

#include <mutex>

#include "foundation/text/owned_records.h"
#include "server/productdb/default_data.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Returns true as soon as one row was stored, so a failed insert neither ends the loop nor makes
// the result false. `Record` needs Name and Description members, and a fresh one is built for each
// row so that nothing carries over from the previous insert.
template <typename Record, typename Add>
bool AddNamedRows(const KorvaneNamedRow* rows, int32_t count, Add add) {
    bool added = false;
    for (int32_t i = 0; i < count; ++i) {
        // Rows with an empty name are passed over. The first character is read directly, so `name`
        // must point to a string, even an empty one.
        if (rows[i].name[0] == 0) {
            continue;
        }
        Record record;
        record.Name = rows[i].name;
        record.Description = rows[i].description;
        // `|=` evaluates `add` on each pass. Written as `added = added || add(record)`, the loop
        // would stop inserting after the first success.
        added |= add(record);
    }
    return added;
}

// Lookups by name work only while this hash is computed the same way as the keys that
// AddBasicWorkflow stores, which come from GetHash on each record's Name.
int64_t NameKey(const char* name) {
    return static_cast<int64_t>(CBrixString(name).GetHash());
}

// The record is read through the base class that holds ID, so one function serves both the step
// map and the transition map. A name that is not in the map gives -1, which callers treat as
// "leave this row out".
int64_t IDByName(const CBrixOptimizedMap& map, const char* name) {
    auto* record = static_cast<CKorvaneDataBase*>(map.Lookup(NameKey(name)));
    return record == nullptr ? -1 : record->ID;
}

}  // namespace

// This method and the four named-row methods after it differ only in getter, record type and
// insert call. False means that no row at all was stored.
bool CKorvaneDatabaseInterface::AddDefaultWorkflowSteps() {
    int32_t count = 0;
    const KorvaneNamedRow* rows = GetDefaultWorkflowSteps(&count);
    return AddNamedRows<CKorvaneDataWorkflowStep>(
        rows, count, [this](CKorvaneDataWorkflowStep& r) { return AddWorkflowStep(r); });
}

bool CKorvaneDatabaseInterface::AddDefaultWorkflowTransitions() {
    int32_t count = 0;
    const KorvaneNamedRow* rows = GetDefaultWorkflowTransitions(&count);
    return AddNamedRows<CKorvaneDataWorkflowTransition>(
        rows, count,
        [this](CKorvaneDataWorkflowTransition& r) { return AddWorkflowTransition(r); });
}

bool CKorvaneDatabaseInterface::AddDefaultItemPriorities() {
    int32_t count = 0;
    const KorvaneNamedRow* rows = GetDefaultItemPriorities(&count);
    return AddNamedRows<CKorvaneDataItemPriority>(
        rows, count, [this](CKorvaneDataItemPriority& r) { return AddItemPriority(r); });
}

bool CKorvaneDatabaseInterface::AddDefaultItemTypes() {
    int32_t count = 0;
    const KorvaneNamedRow* rows = GetDefaultItemTypes(&count);
    return AddNamedRows<CKorvaneDataItemType>(
        rows, count, [this](CKorvaneDataItemType& r) { return AddItemType(r); });
}

bool CKorvaneDatabaseInterface::AddDefaultItemCategories() {
    int32_t count = 0;
    const KorvaneNamedRow* rows = GetDefaultItemCategories(&count);
    return AddNamedRows<CKorvaneDataItemCategory>(
        rows, count, [this](CKorvaneDataItemCategory& r) { return AddItemCategory(r); });
}

// Has its own loop because a template carries a title, a text and a formatting string instead of a
// name and description. Unlike AddNamedRows it does not pass over rows with an empty title.
bool CKorvaneDatabaseInterface::AddDefaultDocumentTemplates() {
    int32_t count = 0;
    const KorvaneDocumentTemplate* templates = GetDefaultDocumentTemplates(&count);
    bool added = false;
    for (int32_t i = 0; i < count; ++i) {
        CKorvaneDataConversationDocument document;
        document.Type = kDocumentTemplateType;
        document.Title = templates[i].title;
        document.Text = templates[i].text;
        document.TextTL = templates[i].formatting;
        added |= AddConversationDocument(document);
    }
    return added;
}

// Builds the workflow in stages: index the stored steps and transitions by name, insert the
// workflow row, attach its steps and transitions, then create a schema if there is none. Steps,
// transitions and item types must already be stored, because they are looked up here and not
// created. The result reports the workflow row alone; a failed step, transition or schema insert
// does not change it.
bool CKorvaneDatabaseInterface::AddBasicWorkflow() {
    std::lock_guard<CBrixLock> hold(GetLock());
    // Steps and transitions by the hash of their names.
    CBrixOptimizedMap steps;
    CBrixOptimizedMap transitions;
    {
        CBrixList list;
        GetWorkflowSteps(list);
        for (void* value = list.BeginIteration(); value != nullptr;
             value = list.NextInIteration()) {
            auto* step = static_cast<CKorvaneDataWorkflowStep*>(value);
            // The map owns the records it accepts until DeleteOwnedRecords at the end. One that it
            // refuses would have no owner, so it is deleted here.
            if (!steps.SetAtPointer(static_cast<int64_t>(step->Name.GetHash()), step)) {
                delete step;
            }
        }
        list.EndIteration();
        CBrixOptimizedMap by_id;
        GetWorkflowTransitions(by_id);
        for (void* value = by_id.GetFirst(); value != nullptr; value = by_id.GetNext()) {
            auto* transition = static_cast<CKorvaneDataWorkflowTransition*>(value);
            if (!transitions.SetAtPointer(static_cast<int64_t>(transition->Name.GetHash()),
                                          transition)) {
                delete transition;
            }
        }
    }

    CKorvaneDataWorkflowDefinition workflow;
    workflow.Name = kBasicWorkflowName;
    workflow.Description = kBasicWorkflowDescription;
    // The rows below store workflow.ID as their link to this workflow, so they can only be built
    // after this insert has succeeded.
    const bool added = AddWorkflow(workflow);
    if (added) {
        int32_t count = 0;
        const KorvaneBasicWorkflowStep* basic_steps = GetBasicWorkflowSteps(&count);
        for (int32_t i = 0; i < count; ++i) {
            const KorvaneBasicWorkflowStep& basic = basic_steps[i];
            const int64_t step_id = IDByName(steps, basic.step);
            // A step missing from the database is left out of the workflow. Transitions that start
            // or end at it drop out further down, because the same lookup gives -1 for them too.
            if (step_id == -1) {
                continue;
            }
            CKorvaneDataWorkflowDefinitionStep step;
            step.WorkflowID = workflow.ID;
            step.StepID = step_id;
            step.DrawingCoordLeft = basic.left;
            step.DrawingCoordTop = basic.top;
            step.DrawingCoordRight = basic.right;
            step.DrawingCoordBottom = basic.bottom;
            step.EntryStep = basic.flag == kEntryStepFlag;
            step.DeferStep = basic.flag == kDeferStepFlag;
            step.TerminalStep = basic.flag == kTerminalStepFlag;
            step.ResolveStep = basic.flag == kResolveStepFlag;
            step.InProgressStep = basic.flag == kInProgressStepFlag;
            InsertWorkflowDefinitionStep(step);
        }
        const KorvaneBasicWorkflowTransition* basic_transitions =
            GetBasicWorkflowTransitions(&count);
        for (int32_t i = 0; i < count; ++i) {
            const KorvaneBasicWorkflowTransition& basic = basic_transitions[i];
            CKorvaneDataWorkflowDefinitionTransition transition;
            transition.WorkflowID = workflow.ID;
            transition.TransitionID = IDByName(transitions, basic.transition);
            transition.SourceStepID = IDByName(steps, basic.source_step);
            transition.TargetStepID = IDByName(steps, basic.target_step);
            // All three ids must resolve. If the transition and its source step are found but the
            // target step is not, TargetStepID is -1 and the row is skipped, so no stored row
            // points at a missing step.
            if (transition.TransitionID == -1 || transition.SourceStepID == -1 ||
                transition.TargetStepID == -1) {
                continue;
            }
            InsertWorkflowDefinitionTransition(transition);
        }
    }

    // The schema is only a starting point for databases that have none. It ties each existing item
    // type to the new workflow, so three item types give three entries.
    if (added && !HasWorkflowSchemas()) {
        CBrixList types;
        GetItemTypes(types);
        CKorvaneDataWorkflowSchemaDefinition schema;
        schema.Name = kBasicSchemaName;
        schema.Description = kBasicSchemaDescription;
        const bool schema_added = AddWorkflowSchema(schema);
        // The loop runs even when the schema was not added, since the item type records still have
        // to be deleted. That is why `schema_added` is tested inside it.
        for (void* value = types.BeginIteration(); value != nullptr;
             value = types.NextInIteration()) {
            auto* type = static_cast<CKorvaneDataItemType*>(value);
            if (schema_added) {
                CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
                entry.WorkflowSchemaID = schema.ID;
                entry.WorkflowID = workflow.ID;
                entry.ItemTypeID = type->ID;
                entry.NumberItemReferences = 0;
                AddWorkflowSchemaDefinition(entry);
            }
            delete type;
        }
        types.EndIteration();
        // The records are already deleted at this point, so the list must drop its pointers
        // without using them.
        types.RemoveAll();
    }

    // Freed last, because IDByName reads the records through these maps while the workflow is
    // being built.
    DeleteOwnedRecords<CKorvaneDataWorkflowStep>(steps);
    DeleteOwnedRecords<CKorvaneDataWorkflowTransition>(transitions);
    return added;
}
