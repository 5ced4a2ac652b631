// Workflow steps and transitions (shared by every workflow), workflows, and
// the definition rows that make a workflow's graph: its steps with their
// diagram boxes and roles, and its transitions between steps.

#include <mutex>

#include "foundation/text/brix_map.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// Rows of the first three tables carry a Name and Description and are looked up by name. The two
// definition tables tie them together by ID: a step row pairs a WorkflowID with a StepID and
// boolean role columns, and a transition row holds WorkflowID, SourceStepID, TransitionID and
// TargetStepID.
const char* const kStep = "KorvaneWorkflowStep";
const char* const kTransition = "KorvaneWorkflowTransition";
const char* const kWorkflow = "KorvaneWorkflowDef";
const char* const kDefStep = "KorvaneWorkflowDefStep";
const char* const kDefTransition = "KorvaneWorkflowDefTransition";

// The number of distinct values of `column` over the rows where `match`
// equals the id; -1 values are not counted.
int32_t CountDistinct(CKorvaneDatabaseInterface& db, const char* table, const char* column,
                      const char* match, int64_t id) {
    // -1 stands for "no ID" throughout. Without this return, rows whose match column holds -1
    // would be counted as uses of it.
    if (id == -1) {
        return 0;
    }
    // Held from building the query until the results are cleared, because the pending query and
    // its result set belong to the database object and not to this call.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    if (!korvane_rows::BeginOn(db, table, {column},
                               [&](ConditionChain& c) { c.Int64(match, id); }) ||
        !db.Select()) {
        // A failed query gives the same 0 as an ID that no row uses, so callers can't tell the two
        // apart.
        return 0;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    const int64_t column_id = db.GetColumnID(table, column);
    CBrixMap seen;
    // The map serves as a set. Lookup64 reports an unseen key as null, so each key needs some
    // non-null value; the address of this static does for all of them and leaves nothing to free.
    static int marker = 0;
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t value = -1;
        // Values 7, 7, -1, 9 in the column give a count of 2: the second 7 is already in the map
        // and -1 is skipped.
        if (results.GetInt64ValueByID(row, column_id, value) && value != -1 &&
            seen.Lookup64(value) == nullptr) {
            seen.SetAt64(value, &marker);
        }
    }
    results.RemoveAll();
    // Taken before RemoveAll empties the map.
    const int32_t count = seen.GetCount();
    seen.RemoveAll();
    return count;
}

// The step of the first definition row of the workflow that has the role.
int64_t RoleStepID(CKorvaneDatabaseInterface& db, int64_t workflow_id, const char* role) {
    // Definition rows holding -1 as their workflow must not supply a step, so no query is made for
    // it.
    if (workflow_id == -1) {
        return -1;
    }
    // Only one step is returned even if several rows of the workflow have the role set. Callers
    // such as GetProductItemTypeWorkflow read -1 as "no step with this role".
    return korvane_rows::FirstInt64(db, kDefStep, "StepID", [&](ConditionChain& c) {
        c.Int64("WorkflowID", workflow_id).Bool(role, true);
    });
}

// Workflow id -> step id of every definition row with the role.
bool RoleSteps(CKorvaneDatabaseInterface& db, const char* role, CBrixOptimizedMap& map) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    // The role is the only condition, so one query covers all workflows, where RoleStepID would
    // need a call for each.
    if (!korvane_rows::BeginOn(db, kDefStep, {"WorkflowID", "StepID"},
                               [&](ConditionChain& c) { c.Bool(role, true); }) ||
        !db.Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    const int64_t workflow_column = db.GetColumnID(kDefStep, "WorkflowID");
    const int64_t step_column = db.GetColumnID(kDefStep, "StepID");
    bool inserted = false;
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        // Both IDs start again at -1 for each row. The results of the two reads are not checked,
        // so a read that leaves its variable untouched shows up as -1 and the row is skipped,
        // instead of reusing the IDs of the row before.
        int64_t workflow_id = -1;
        int64_t step_id = -1;
        results.GetInt64ValueByID(row, workflow_column, workflow_id);
        results.GetInt64ValueByID(row, step_column, step_id);
        // The map is not emptied here, so pairs from an earlier call stay in it. The return value
        // covers this call alone: true once at least one SetAt64 succeeds, false when the query
        // fails or no row qualifies.
        if (workflow_id != -1 && step_id != -1 && map.SetAt64(workflow_id, step_id)) {
            inserted = true;
        }
    }
    results.RemoveAll();
    return inserted;
}

// Fills the fields that step, transition and workflow records have in common. It reads row 0
// without checking the row count, so it belongs inside a ReadByID callback, where the row has been
// found. The record's ID is not set here.
template <typename Record>
void ReadNamed(CNoSQLDatabaseResults& results, Record& record) {
    results.GetTimestampValue(0, kRecordCreationTimestamp, record.RecordCreationTimestamp);
    results.GetStringValue(0, "Name", record.Name);
    results.GetStringValue(0, "Description", record.Description);
}

// The row is chosen by record.ID, so the caller must have filled that in. The callback sets just
// the name and description; a changed RecordCreationTimestamp in the record is not passed on.
template <typename Record>
bool UpdateNamed(CKorvaneDatabaseInterface& db, const char* table, const Record& record) {
    return korvane_rows::UpdateStamped(db, table, record.ID, [&](int32_t table_id) {
        db.SetStringValue(table_id, "Name", record.Name);
        db.SetStringValue(table_id, "Description", record.Description);
    });
}

}  // namespace

// ---- Steps ----

bool CKorvaneDatabaseInterface::AddNamedWorkflowStep(const CBrixString& name,
                                                     const CBrixString& description) {
    // Fields other than these two keep the defaults of the record type when AddWorkflowStep
    // receives it.
    CKorvaneDataWorkflowStep step;
    step.Name = name;
    step.Description = description;
    return AddWorkflowStep(step);
}

bool CKorvaneDatabaseInterface::UpdateWorkflowStep(const CKorvaneDataWorkflowStep& step) {
    return UpdateNamed(*this, kStep, step);
}

// Makes no check of its own for workflows that still use the step; GetWorkflowStepUseCount answers
// that beforehand.
bool CKorvaneDatabaseInterface::DeleteWorkflowStep(int64_t step_id) {
    return DeleteRowByID(kStep, step_id);
}

int64_t CKorvaneDatabaseInterface::FindWorkflowStepID(const CBrixString& name) {
    return korvane_rows::FindIDByName(*this, kStep, name);
}

bool CKorvaneDatabaseInterface::GetWorkflowStep(int64_t step_id, CKorvaneDataWorkflowStep& step) {
    return korvane_rows::ReadByID(*this, kStep, step_id, step,
                                  [&](CNoSQLDatabaseResults& r) { ReadNamed(r, step); });
}

// Counts workflows, not definition rows: a step that appears in two rows of workflow 3 and one row
// of workflow 5 gives 2.
int32_t CKorvaneDatabaseInterface::GetWorkflowStepUseCount(int64_t step_id) {
    return CountDistinct(*this, kDefStep, "WorkflowID", "StepID", step_id);
}

// ---- Transitions ----

bool CKorvaneDatabaseInterface::AddNamedWorkflowTransition(const CBrixString& name,
                                                           const CBrixString& description) {
    CKorvaneDataWorkflowTransition transition;
    transition.Name = name;
    transition.Description = description;
    return AddWorkflowTransition(transition);
}

bool CKorvaneDatabaseInterface::UpdateWorkflowTransition(
    const CKorvaneDataWorkflowTransition& transition) {
    return UpdateNamed(*this, kTransition, transition);
}

// As with steps, use is not checked here; GetWorkflowTransitionUseCount gives it.
bool CKorvaneDatabaseInterface::DeleteWorkflowTransition(int64_t transition_id) {
    return DeleteRowByID(kTransition, transition_id);
}

int64_t CKorvaneDatabaseInterface::FindWorkflowTransitionID(const CBrixString& name) {
    return korvane_rows::FindIDByName(*this, kTransition, name);
}

bool CKorvaneDatabaseInterface::GetWorkflowTransition(int64_t transition_id,
                                                      CKorvaneDataWorkflowTransition& transition) {
    return korvane_rows::ReadByID(*this, kTransition, transition_id, transition,
                                  [&](CNoSQLDatabaseResults& r) { ReadNamed(r, transition); });
}

// The same transition can join several pairs of steps in one workflow, each with its own
// definition row, so distinct WorkflowID values are counted instead of rows.
int32_t CKorvaneDatabaseInterface::GetWorkflowTransitionUseCount(int64_t transition_id) {
    return CountDistinct(*this, kDefTransition, "WorkflowID", "TransitionID", transition_id);
}

// ---- Workflows ----

bool CKorvaneDatabaseInterface::UpdateWorkflow(const CKorvaneDataWorkflowDefinition& workflow) {
    // Changes the name and description alone. The graph lives in the definition tables and has to
    // be changed through their own methods.
    return UpdateNamed(*this, kWorkflow, workflow);
}

int64_t CKorvaneDatabaseInterface::FindWorkflowID(const CBrixString& name) {
    return korvane_rows::FindIDByName(*this, kWorkflow, name);
}

bool CKorvaneDatabaseInterface::GetWorkflow(int64_t workflow_id,
                                            CKorvaneDataWorkflowDefinition& workflow) {
    return korvane_rows::ReadByID(
        *this, kWorkflow, workflow_id, workflow, [&](CNoSQLDatabaseResults& r) {
            // ReadNamed covers the shared fields; the modification time is read separately because
            // only the workflow read fills it.
            ReadNamed(r, workflow);
            r.GetTimestampValue(0, kRecordLastModTimestamp, workflow.RecordLastModTimestamp);
        });
}

bool CKorvaneDatabaseInterface::GetWorkflows(CBrixList& workflows) {
    // ListRead takes the converter as a member pointer and the filter as a callback. NoConditions
    // leaves the filter empty, so every workflow row is listed.
    return korvane_rows::ListRead(*this, kWorkflow, workflows,
                                  &CKorvaneDatabaseInterface::ResultsToWorkflows,
                                  korvane_rows::NoConditions);
}

// Counts schema entries, not schemas, since the distinct values are the entries' own IDs. A schema
// that maps two item types to this workflow adds 2.
int32_t CKorvaneDatabaseInterface::GetWorkflowUseCount(int64_t workflow_id) {
    return CountDistinct(*this, "KorvaneWorkflowSchemaDef", kItemIDColumn, "WorkflowID",
                         workflow_id);
}

bool CKorvaneDatabaseInterface::IsWorkflowInUse(int64_t workflow_id) {
    return workflow_id != -1 && GetWorkflowUseCount(workflow_id) > 0;
}

// ---- Definition steps ----

bool CKorvaneDatabaseInterface::GetWorkflowDefinitionSteps(int64_t workflow_id, CBrixList& steps) {
    return korvane_rows::ListRead(*this, kDefStep, steps,
                                  &CKorvaneDatabaseInterface::ResultsToWorkflowDefinitionSteps,
                                  [&](ConditionChain& c) { c.Int64("WorkflowID", workflow_id); });
}

bool CKorvaneDatabaseInterface::DeleteWorkflowDefinitionSteps(int64_t workflow_id) {
    // Without this check, an unset ID would delete every definition step whose WorkflowID is -1.
    if (workflow_id == -1) {
        return false;
    }
    return korvane_rows::DeleteWhere(
        *this, kDefStep, [&](ConditionChain& c) { c.Int64("WorkflowID", workflow_id); });
}

int64_t CKorvaneDatabaseInterface::GetWorkflowEntryStepID(int64_t workflow_id) {
    // The role is the name of a boolean column in the definition step table. This getter and the
    // four after it differ in that name alone, so a new role needs such a column and a getter of
    // each kind, single and map.
    return RoleStepID(*this, workflow_id, "EntryStep");
}

int64_t CKorvaneDatabaseInterface::GetWorkflowDeferStepID(int64_t workflow_id) {
    return RoleStepID(*this, workflow_id, "DeferStep");
}

int64_t CKorvaneDatabaseInterface::GetWorkflowTerminalStepID(int64_t workflow_id) {
    return RoleStepID(*this, workflow_id, "TerminalStep");
}

int64_t CKorvaneDatabaseInterface::GetWorkflowResolveStepID(int64_t workflow_id) {
    return RoleStepID(*this, workflow_id, "ResolveStep");
}

int64_t CKorvaneDatabaseInterface::GetWorkflowInProgressStepID(int64_t workflow_id) {
    return RoleStepID(*this, workflow_id, "InProgressStep");
}

// The map form of GetWorkflowEntryStepID: it adds workflow ID to step ID pairs for all workflows
// at once and leaves out those with no entry step.
bool CKorvaneDatabaseInterface::GetWorkflowEntrySteps(CBrixOptimizedMap& map) {
    return RoleSteps(*this, "EntryStep", map);
}

bool CKorvaneDatabaseInterface::GetWorkflowDeferSteps(CBrixOptimizedMap& map) {
    return RoleSteps(*this, "DeferStep", map);
}

bool CKorvaneDatabaseInterface::GetWorkflowTerminalSteps(CBrixOptimizedMap& map) {
    return RoleSteps(*this, "TerminalStep", map);
}

bool CKorvaneDatabaseInterface::GetWorkflowResolveSteps(CBrixOptimizedMap& map) {
    return RoleSteps(*this, "ResolveStep", map);
}

bool CKorvaneDatabaseInterface::GetWorkflowInProgressSteps(CBrixOptimizedMap& map) {
    return RoleSteps(*this, "InProgressStep", map);
}

// ---- Definition transitions ----

bool CKorvaneDatabaseInterface::GetWorkflowDefinitionTransitions(int64_t workflow_id,
                                                                 CBrixList& transitions) {
    return korvane_rows::ListRead(
        *this, kDefTransition, transitions,
        &CKorvaneDatabaseInterface::ResultsToWorkflowDefinitionTransitions,
        [&](ConditionChain& c) { c.Int64("WorkflowID", workflow_id); });
}

bool CKorvaneDatabaseInterface::GetWorkflowTransitionsFromStep(int64_t workflow_id,
                                                               int64_t source_step_id,
                                                               CBrixList& transitions) {
    // Yields the edges that leave one step. The workflow ID is needed as well, because a step can
    // be shared by several workflows with different transitions out of it.
    return korvane_rows::ListRead(
        *this, kDefTransition, transitions,
        &CKorvaneDatabaseInterface::ResultsToWorkflowDefinitionTransitions, [&](ConditionChain& c) {
            c.Int64("WorkflowID", workflow_id).Int64("SourceStepID", source_step_id);
        });
}

bool CKorvaneDatabaseInterface::FindTransitionTargetStep(int64_t workflow_id,
                                                         int64_t source_step_id,
                                                         int64_t transition_id,
                                                         int64_t& target_step_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // Workflow, source step and transition together pick out an edge of the graph. If several rows
    // match, the first result row decides.
    if (!korvane_rows::BeginOn(*this, kDefTransition, {"TargetStepID"},
                               [&](ConditionChain& c) {
                                   c.Int64("WorkflowID", workflow_id)
                                       .Int64("SourceStepID", source_step_id)
                                       .Int64("TransitionID", transition_id);
                               }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    int64_t target = -1;
    // The row count is tested first, so row 0 is read only if it exists.
    const bool found =
        results.GetRowCount() > 0 && results.GetInt64Value(0, "TargetStepID", target);
    // The caller's variable is written on success alone; after a false return it still holds its
    // earlier value.
    if (found) {
        target_step_id = target;
    }
    // The target was copied to a local above, so the shared results can be cleared before
    // returning.
    results.RemoveAll();
    return found;
}

bool CKorvaneDatabaseInterface::DeleteWorkflowDefinitionTransitions(int64_t workflow_id) {
    // Keeps an unset ID from deleting the transition rows whose WorkflowID is -1.
    if (workflow_id == -1) {
        return false;
    }
    return korvane_rows::DeleteWhere(
        *this, kDefTransition, [&](ConditionChain& c) { c.Int64("WorkflowID", workflow_id); });
}
