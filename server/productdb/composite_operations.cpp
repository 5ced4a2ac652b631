// Operations over several tables that the catalogue, release, workflow and
// conversation requests need: releases with their product definitions,
// copies of releases, workflows and schemas, a workflow's graph replaced,
// items moved between steps, use checks, the product of a conversation
// document and an item's change set. None of them is a transaction: a copy
// that fails midway keeps what it already wrote.

#include <algorithm>
#include <mutex>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/text/owned_records.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

namespace {

using korvane_rows::ConditionChain;

// Calls `each` on every record of the list in order.
template <typename Record, typename Each>
void ForEach(CBrixList& list, Each each) {
    // The next pointer is read after the callback returns, so a callback must not remove or free
    // the element it is working on.
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        each(*static_cast<Record*>(e->value));
    }
}

// What a workflow drawing shows, without row ids and times: its steps
// (step, box, kind flags) and transitions (transition, source, target), each
// sorted.
struct WorkflowDrawing {
    // The step id stands first, so sorting orders by step and falls back on the box and the flags
    // only for equal ids.
    std::vector<
        std::tuple<int64_t, int32_t, int32_t, int32_t, int32_t, bool, bool, bool, bool, bool>>
        steps;
    std::vector<std::tuple<int64_t, int64_t, int64_t>> transitions;

    // The default comparison goes through both vectors element by element, which is a fair test
    // only because DrawingOf has sorted them.
    bool operator==(const WorkflowDrawing& other) const = default;
};

// Sorting makes the order of the lists irrelevant: steps 3, 1 from a client equal steps 1, 3 from
// the table. Duplicates are kept, so a step listed twice differs from the same step listed once.
WorkflowDrawing DrawingOf(CBrixList& steps, CBrixList& transitions) {
    WorkflowDrawing drawing;
    ForEach<CKorvaneDataWorkflowDefinitionStep>(steps, [&](CKorvaneDataWorkflowDefinitionStep& s) {
        drawing.steps.emplace_back(s.StepID, s.DrawingCoordLeft, s.DrawingCoordTop,
                                   s.DrawingCoordRight, s.DrawingCoordBottom, s.EntryStep,
                                   s.DeferStep, s.TerminalStep, s.ResolveStep, s.InProgressStep);
    });
    ForEach<CKorvaneDataWorkflowDefinitionTransition>(
        transitions, [&](CKorvaneDataWorkflowDefinitionTransition& t) {
            drawing.transitions.emplace_back(t.TransitionID, t.SourceStepID, t.TargetStepID);
        });
    std::sort(drawing.steps.begin(), drawing.steps.end());
    std::sort(drawing.transitions.begin(), drawing.transitions.end());
    return drawing;
}

// Copies the plain fields and leaves Definitions out, since those are pointers to owned records
// that TakeFirstRelease has to move rather than share. A new field of the release must be added
// here, or GetProductRelease will not deliver it.
void CopyReleaseFields(const CKorvaneDataProductRelease& from, CKorvaneDataProductRelease& to) {
    to.ID = from.ID;
    to.Database = from.Database;
    to.ProductID = from.ProductID;
    to.UserID = from.UserID;
    to.Version = from.Version;
    to.Description = from.Description;
    to.RecordCreationTimestamp = from.RecordCreationTimestamp;
    to.NumberItemReferences = from.NumberItemReferences;
    to.Active = from.Active;
}

}  // namespace

// ---- Releases with their product definitions ----

namespace {

// The releases that `where` names, each with its definitions, appended to the
// list (only the first with `first_only`); true when any was added.
template <typename Where>
bool ReadReleases(CKorvaneDatabaseInterface& db, CBrixList& list, bool first_only, Where where) {
    // The lock spans both the release rows and the definitions read for them, so no other holder
    // can change one between the two reads. The calls below may take it again on the same thread.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    CBrixList found;
    if (!korvane_rows::ListRead(db, "KorvaneProductRelease", found,
                                &CKorvaneDatabaseInterface::ResultsToProductReleases, where)) {
        return false;
    }
    bool added = false;
    for (void* value = found.BeginIteration(); value != nullptr; value = found.NextInIteration()) {
        auto* release = static_cast<CKorvaneDataProductRelease*>(value);
        // With first_only, `added` closes the list after one success; the releases that follow
        // take the else branch and are freed. If AddTail refuses a release, the next one still
        // gets its chance.
        if ((!first_only || !added) && list.AddTail(release)) {
            // The result is not looked at, so a release without definitions is still delivered,
            // with an empty list.
            db.LoadReleaseDefinitions(*release);
            added = true;
        } else {
            delete release;
        }
    }
    found.EndIteration();
    // Every record now belongs to the caller's list or has been deleted, so the local list only
    // drops its pointers. Deleting the records here would free those just handed over.
    found.RemoveAll();
    return added;
}

// Moves the first release of the list into the caller's record.
bool TakeFirstRelease(CBrixList& found, CKorvaneDataProductRelease& release) {
    auto* first = static_cast<CKorvaneDataProductRelease*>(found.GetHeadValue());
    if (first == nullptr) {
        return false;
    }
    CopyReleaseFields(*first, release);
    // Clears definitions left in the caller's record from earlier use before the new ones are
    // moved in.
    release.Reset();
    // The definitions change owner: the list's record lets them go.
    for (void* value = first->Definitions.BeginIteration(); value != nullptr;
         value = first->Definitions.NextInIteration()) {
        release.Definitions.AddTail(value);
    }
    first->Definitions.EndIteration();
    // This must happen before the list's records are deleted, so that the deleted release no
    // longer holds the definitions that the caller's record has just received.
    first->Definitions.RemoveAll();
    DeleteOwnedRecords<CKorvaneDataProductRelease>(found);
    return true;
}

}  // namespace

// The reset comes first so that a second load does not append the same definitions again.
bool CKorvaneDatabaseInterface::LoadReleaseDefinitions(CKorvaneDataProductRelease& release) {
    release.Reset();
    return GetReleaseProductDefinitions(release.ID, release.Definitions);
}

bool CKorvaneDatabaseInterface::GetProductRelease(int64_t release_id,
                                                  CKorvaneDataProductRelease& release) {
    if (release_id == -1) {
        return false;
    }
    CBrixList found;
    // The result can be ignored because TakeFirstRelease returns false on an empty list.
    ReadReleases(*this, found, true, [&](ConditionChain& c) { c.ID(release_id); });
    return TakeFirstRelease(found, release);
}

bool CKorvaneDatabaseInterface::FindProductReleaseByVersion(int64_t product_id,
                                                            const CBrixString& version,
                                                            CKorvaneDataProductRelease& release) {
    // An empty version is turned away before the search, so releases stored without a version
    // cannot be found this way.
    if (product_id == -1 || version.IsEmpty()) {
        return false;
    }
    CBrixList found;
    ReadReleases(*this, found, true, [&](ConditionChain& c) {
        // The version is matched without regard to case, so "1.0-beta" finds "1.0-Beta". If
        // several match, the first row read is taken.
        c.Int64("ProductID", product_id).TextNoCase("Version", version);
    });
    return TakeFirstRelease(found, release);
}

bool CKorvaneDatabaseInterface::GetProductReleases(int64_t product_id, CBrixList& releases,
                                                   bool active_only) {
    if (product_id == -1) {
        return false;
    }
    return ReadReleases(*this, releases, false, [&](ConditionChain& c) {
        c.Int64("ProductID", product_id);
        if (active_only) {
            c.Bool("Active", true);
        }
    });
}

bool CKorvaneDatabaseInterface::GetAllProductReleases(CBrixList& releases) {
    return ReadReleases(*this, releases, false, korvane_rows::NoConditions);
}

// Adds the source's definitions to those the target already has; nothing in the target is removed.
// It returns true when at least one was copied, so true does not mean that all of them were.
bool CKorvaneDatabaseInterface::CopyProductRelease(int64_t source_release_id,
                                                   int64_t target_release_id) {
    if (source_release_id == -1 || target_release_id == -1) {
        return false;
    }
    CBrixList definitions;
    if (!GetReleaseProductDefinitions(source_release_id, definitions)) {
        return false;
    }
    bool copied = false;
    ForEach<CKorvaneDataProductDefinition>(definitions, [&](CKorvaneDataProductDefinition& d) {
        CKorvaneDataProductDefinition copy;
        copy.Assign(d);
        copy.ParentProductReleaseID = target_release_id;
        // The insert stands left of || so that it runs for each definition; the other way round,
        // the first success would end the copying.
        copied = InsertProductDefinition(copy) || copied;
    });
    DeleteOwnedRecords<CKorvaneDataProductDefinition>(definitions);
    return copied;
}

// ---- Workflows ----

bool CKorvaneDatabaseInterface::IsWorkflowStepInUse(int64_t step_id) {
    // The id is tested first, so -1 counts as not in use and no count is read for it.
    return step_id != -1 && GetWorkflowStepUseCount(step_id) > 0;
}

bool CKorvaneDatabaseInterface::IsWorkflowTransitionInUse(int64_t transition_id) {
    return transition_id != -1 && GetWorkflowTransitionUseCount(transition_id) > 0;
}

bool CKorvaneDatabaseInterface::DeleteWorkflow(int64_t workflow_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // The definition row goes first and decides the result: if it cannot be deleted, the steps,
    // transitions and rules stay as they are. Whether anything still refers to the workflow is not
    // asked here.
    if (workflow_id == -1 || !DeleteRowByID("KorvaneWorkflowDef", workflow_id)) {
        return false;
    }
    DeleteWorkflowDefinitionSteps(workflow_id);
    DeleteWorkflowDefinitionTransitions(workflow_id);
    // The step rules of the workflow go with it.
    korvane_rows::DeleteWhere(*this, "KorvaneNotificationDef", [&](ConditionChain& c) {
        // Both conditions are needed: the workflow id alone would also remove rules of the
        // workflow that have another source.
        c.Int64("WorkflowID", workflow_id).Int32("NotificationSource", 0);
    });
    return true;
}

bool CKorvaneDatabaseInterface::CopyWorkflow(int64_t source_workflow_id, const CBrixString& name) {
    CKorvaneDataWorkflowDefinition source;
    if (source_workflow_id == -1 || !GetWorkflow(source_workflow_id, source)) {
        return false;
    }
    CKorvaneDataWorkflowDefinition copy;
    copy.Name = name;
    copy.Description = source.Description;
    if (!AddWorkflow(copy)) {
        return false;
    }
    // Starts as true so that a workflow without steps or transitions still counts as copied.
    // Unlike CopyProductRelease, the loops stop at the first failed insert.
    bool copied = true;
    CBrixList steps;
    GetWorkflowDefinitionSteps(source_workflow_id, steps);
    for (CBrixListElement* e = steps.GetHead(); e != nullptr && copied; e = e->next) {
        auto* step = static_cast<CKorvaneDataWorkflowDefinitionStep*>(e->value);
        // The records just read are reused for the insert, with only the workflow changed. StepID
        // stays as it is, so the ids that the transitions name as source and target fit the copy
        // too.
        step->WorkflowID = copy.ID;
        copied = InsertWorkflowDefinitionStep(*step);
    }
    // The records are freed before the failure check, so both ways out leave nothing behind in
    // memory.
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(steps);
    if (!copied) {
        return false;
    }
    CBrixList transitions;
    GetWorkflowDefinitionTransitions(source_workflow_id, transitions);
    for (CBrixListElement* e = transitions.GetHead(); e != nullptr && copied; e = e->next) {
        auto* transition = static_cast<CKorvaneDataWorkflowDefinitionTransition*>(e->value);
        transition->WorkflowID = copy.ID;
        copied = InsertWorkflowDefinitionTransition(*transition);
    }
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(transitions);
    return copied;
}

// Replaces all steps and transitions of the workflow unless the drawing is the same. The records
// are inserted with the WorkflowID they carry, so the caller must have set it to workflow_id;
// neither the comparison nor the inserts correct it.
bool CKorvaneDatabaseInterface::SetWorkflowGraph(int64_t workflow_id, CBrixList& steps,
                                                 CBrixList& transitions) {
    if (workflow_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The drawing it holds is no change: its rows keep their ids and times.
    CBrixList stored_steps;
    CBrixList stored_transitions;
    GetWorkflowDefinitionSteps(workflow_id, stored_steps);
    GetWorkflowDefinitionTransitions(workflow_id, stored_transitions);
    const bool unchanged =
        DrawingOf(steps, transitions) == DrawingOf(stored_steps, stored_transitions);
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(stored_steps);
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(stored_transitions);
    if (unchanged) {
        // Gives an unchanged drawing the same answer as a written one: true if it has any content,
        // false if both it and the stored one are empty.
        return steps.GetCount() > 0 || transitions.GetCount() > 0;
    }
    // Notification rules belong to a step of the workflow and not to its row, so they are dropped
    // only for steps missing from the new drawing. With steps 1, 2, 3 stored and 1, 3, 4 given,
    // only the rules of step 2 go.
    std::unordered_set<int64_t> kept_steps;
    ForEach<CKorvaneDataWorkflowDefinitionStep>(
        steps, [&](CKorvaneDataWorkflowDefinitionStep& s) { kept_steps.insert(s.StepID); });
    CBrixList current;
    // The stored steps have to be read before the rows are deleted below, since afterwards nothing
    // tells which steps were removed.
    GetWorkflowDefinitionSteps(workflow_id, current);
    ForEach<CKorvaneDataWorkflowDefinitionStep>(
        current, [&](CKorvaneDataWorkflowDefinitionStep& s) {
            if (kept_steps.count(s.StepID) == 0) {
                DeleteStepNotificationDefinitions(workflow_id, s.StepID);
            }
        });
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(current);
    DeleteWorkflowDefinitionSteps(workflow_id);
    DeleteWorkflowDefinitionTransitions(workflow_id);
    // Becomes true with the first row written and stays so. Replacing a drawing with two empty
    // lists deletes everything and returns false.
    bool inserted = false;
    ForEach<CKorvaneDataWorkflowDefinitionStep>(steps, [&](CKorvaneDataWorkflowDefinitionStep& s) {
        inserted = InsertWorkflowDefinitionStep(s) || inserted;
    });
    ForEach<CKorvaneDataWorkflowDefinitionTransition>(
        transitions, [&](CKorvaneDataWorkflowDefinitionTransition& t) {
            inserted = InsertWorkflowDefinitionTransition(t) || inserted;
        });
    return inserted;
}

bool CKorvaneDatabaseInterface::MoveItemsToStep(int64_t from_step_id, int64_t to_step_id) {
    if (from_step_id == -1 || to_step_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // The ids are collected before any update because the updates go through the same database
    // object, whose results would not last through the loop.
    std::vector<int64_t> items;
    if (korvane_rows::BeginOn(*this, "KorvaneItem", {kItemIDColumn},
                              [&](ConditionChain& c) { c.Int64("StepID", from_step_id); }) &&
        Select()) {
        CNoSQLDatabaseResults& results = GetResults();
        for (int32_t row = 0; row < results.GetRowCount(); ++row) {
            int64_t id = -1;
            if (results.GetInt64Value(row, kItemIDColumn, id)) {
                items.push_back(id);
            }
        }
    }
    // Also runs when the query failed, in which case `items` is empty and the result is false.
    GetResults().RemoveAll();
    bool moved = false;
    for (int64_t item : items) {
        // The update comes before || so that an earlier success does not keep the later items from
        // being moved.
        moved = korvane_rows::UpdateStamped(
                    *this, "KorvaneItem", item,
                    [&](int32_t table_id) { SetInt64Value(table_id, "StepID", to_step_id); }) ||
                moved;
    }
    return moved;
}

// ---- Workflow schemas ----

bool CKorvaneDatabaseInterface::GetWorkflowSchemas(CBrixList& schemas) {
    // CanChangeProductSchema already holds this lock when it calls here, so the lock has to allow
    // repeated locking by one thread. A plain mutex in its place would hang.
    std::lock_guard<CBrixLock> hold(GetLock());
    CBrixList found;
    if (!korvane_rows::ListRead(*this, "KorvaneWorkflowSchema", found,
                                &CKorvaneDatabaseInterface::ResultsToWorkflowSchemas,
                                korvane_rows::NoConditions)) {
        return false;
    }
    bool added = false;
    for (void* value = found.BeginIteration(); value != nullptr; value = found.NextInIteration()) {
        auto* schema = static_cast<CKorvaneDataWorkflowSchemaDefinition*>(value);
        // Entries are loaded only once the caller's list has taken the schema, which the caller
        // then has to delete.
        if (schemas.AddTail(schema)) {
            GetWorkflowSchemaDefinitions(schema->ID, schema->Entries);
            added = true;
        } else {
            delete schema;
        }
    }
    found.EndIteration();
    found.RemoveAll();
    return added;
}

bool CKorvaneDatabaseInterface::GetWorkflowSchema(int64_t schema_id,
                                                  CKorvaneDataWorkflowSchemaDefinition& schema) {
    if (schema_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    CBrixList found;
    if (!korvane_rows::ListRead(*this, "KorvaneWorkflowSchema", found,
                                &CKorvaneDatabaseInterface::ResultsToWorkflowSchemas,
                                [&](ConditionChain& c) { c.ID(schema_id); })) {
        return false;
    }
    auto* read = static_cast<CKorvaneDataWorkflowSchemaDefinition*>(found.GetHeadValue());
    // The caller's record may hold entries of another schema; without this they would mix with
    // those read at the end.
    schema.RemoveAllEntries();
    schema.ID = read->ID;
    schema.Database = read->Database;
    schema.Name = read->Name;
    schema.Description = read->Description;
    schema.RecordCreationTimestamp = read->RecordCreationTimestamp;
    schema.RecordLastModTimestamp = read->RecordLastModTimestamp;
    DeleteOwnedRecords<CKorvaneDataWorkflowSchemaDefinition>(found);
    // Entries are read straight into the caller's record, so none have to change owner. A schema
    // with no entries is still a success.
    GetWorkflowSchemaDefinitions(schema_id, schema.Entries);
    return true;
}

bool CKorvaneDatabaseInterface::IsWorkflowSchemaInUse(int64_t schema_id) {
    return schema_id != -1 && GetWorkflowSchemaProductCount(schema_id) > 0;
}

bool CKorvaneDatabaseInterface::CopySchemaDefinition(int64_t definition_id, int64_t new_schema_id,
                                                     int64_t& new_definition_id) {
    // Set before the checks, so the caller sees -1 after every failure and no leftover value.
    new_definition_id = -1;
    CKorvaneDataWorkflowSchemaWorkflowDefinition entry;
    if (definition_id == -1 || new_schema_id == -1 ||
        !GetWorkflowSchemaDefinition(definition_id, entry) ||
        entry.WorkflowSchemaID == new_schema_id) {
        return false;
    }
    CKorvaneDataWorkflowSchemaWorkflowDefinition copy;
    copy.WorkflowSchemaID = new_schema_id;
    copy.WorkflowID = entry.WorkflowID;
    copy.ItemTypeID = entry.ItemTypeID;
    // The count is not taken over from the source, because the copied entry starts without
    // references of its own.
    copy.NumberItemReferences = 0;
    if (!AddWorkflowSchemaDefinition(copy)) {
        return false;
    }
    new_definition_id = copy.ID;
    return true;
}

bool CKorvaneDatabaseInterface::CopyWorkflowSchema(int64_t source_schema_id,
                                                   const CBrixString& name,
                                                   int64_t& new_schema_id) {
    new_schema_id = -1;
    CKorvaneDataWorkflowSchemaDefinition source;
    if (!GetWorkflowSchema(source_schema_id, source)) {
        return false;
    }
    CKorvaneDataWorkflowSchemaDefinition copy;
    copy.Name = name;
    copy.Description = source.Description;
    if (!AddWorkflowSchema(copy)) {
        return false;
    }
    // Handed out as soon as the schema row exists. The caller therefore gets the new id even when
    // a later entry or rule fails and the result is false.
    new_schema_id = copy.ID;
    bool copied = true;
    ForEach<CKorvaneDataWorkflowSchemaWorkflowDefinition>(
        source.Entries, [&](CKorvaneDataWorkflowSchemaWorkflowDefinition& entry) {
            int64_t new_entry = -1;
            if (!CopySchemaDefinition(entry.ID, copy.ID, new_entry)) {
                copied = false;
                // Leaves only the lambda, so the loop goes on with the next entry. The rules of
                // the failed one are skipped because they would have no new entry to belong to.
                return;
            }
            CBrixList rules;
            GetSchemaDefinitionNotificationDefinitions(entry.ID, 0, rules);
            ForEach<CKorvaneDataNotificationDefinition>(
                rules, [&](CKorvaneDataNotificationDefinition& rule) {
                    // The rule record from the source is turned into the new one: its id is
                    // cleared and every reference to the schema and entry is redirected, so that
                    // it no longer applies to the source schema.
                    rule.ID = -1;
                    rule.WorkflowSchemaID = copy.ID;
                    rule.WorkflowSchemaDefID = new_entry;
                    rule.WorkflowID = entry.WorkflowID;
                    rule.ItemTypeID = entry.ItemTypeID;
                    // The insert stands before && so that the remaining rules are still tried
                    // after a failure; `copied` then stays false.
                    copied = AddNotificationDefinition(rule) && copied;
                });
            DeleteOwnedRecords<CKorvaneDataNotificationDefinition>(rules);
        });
    return copied;
}

// Tells whether the product has another schema to go to. A product without a schema or without
// item types may always change; otherwise some other schema must give the same workflows for the
// item types in use.
bool CKorvaneDatabaseInterface::CanChangeProductSchema(int64_t product_id) {
    if (product_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    const int64_t schema_id = GetProductWorkflowSchemaID(product_id);
    CBrixOptimizedMap item_types;
    GetProductItemTypeIDs(product_id, item_types);
    if (schema_id == -1 || item_types.GetCount() == 0) {
        // The map's values are allocated separately, so both ways out have to free them.
        item_types.RemoveAllAndFreeValues();
        return true;
    }
    CBrixList schemas;
    GetWorkflowSchemas(schemas);
    // Stays null when the product names a schema that is not in the table. The answer is then
    // false, as there is nothing to compare the others with.
    const CKorvaneDataWorkflowSchemaDefinition* current = nullptr;
    ForEach<CKorvaneDataWorkflowSchemaDefinition>(schemas,
                                                  [&](CKorvaneDataWorkflowSchemaDefinition& s) {
                                                      if (s.ID == schema_id) {
                                                          current = &s;
                                                      }
                                                  });
    bool may_change = false;
    if (current != nullptr) {
        ForEach<CKorvaneDataWorkflowSchemaDefinition>(
            schemas, [&](CKorvaneDataWorkflowSchemaDefinition& other) {
                // The current schema is left out because it would match itself and make the answer
                // always true. With current schema 5 among 5, 7 and 9, only 7 and 9 are compared,
                // and 9 only if 7 does not match.
                may_change = may_change || (other.ID != schema_id &&
                                            SchemaHasSameWorkflows(current, &other, item_types));
            });
    }
    DeleteOwnedRecords<CKorvaneDataWorkflowSchemaDefinition>(schemas);
    item_types.RemoveAllAndFreeValues();
    return may_change;
}

// ---- Conversations and change sets ----

int64_t CKorvaneDatabaseInterface::GetConversationDocumentProductID(int64_t document_id) {
    if (document_id == -1) {
        return -1;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    int64_t group = korvane_rows::FirstInt64(*this, "KorvaneConversationDocument", "ParentGroupID",
                                             [&](ConditionChain& c) { c.ID(document_id); });
    // A damaged tree that loops ends the walk instead of running forever.
    std::unordered_set<int64_t> visited;
    // insert().second is false for a group seen before, which ends the loop just as a missing
    // parent does.
    while (group != -1 && visited.insert(group).second) {
        const int64_t product =
            korvane_rows::FirstInt64(*this, "KorvaneConversationGroup", "ProductID",
                                     [&](ConditionChain& c) { c.ID(group); });
        if (product != -1) {
            return product;
        }
        group = korvane_rows::FirstInt64(*this, "KorvaneConversationGroup", "ParentGroupID",
                                         [&](ConditionChain& c) { c.ID(group); });
    }
    return -1;
}

// True means that a change set was created by this call. An item that already has one gives false,
// so false alone is no sign of an error.
bool CKorvaneDatabaseInterface::EnsureItemChangeSet(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    // Held from the check to the insert, so two callers cannot both find the record missing and
    // both add one.
    std::lock_guard<CBrixLock> hold(GetLock());
    CKorvaneDBKVChangeDataMap record;
    if (GetChangeDataMap(item_id, record)) {
        return false;
    }
    return record.MakeChangeSetID(item_id) && AddChangeDataMap(record);
}

// ---- Saved item filters ----

namespace {

// Saved filters keep their id sets as references of these types.
constexpr int32_t kReferenceProduct = 0;
// These numbers are stored with the saved references, so changing one would assign the rows
// already written to a different set.
constexpr int32_t kReferenceRelease = 1;
constexpr int32_t kReferenceTargetRelease = 2;
constexpr int32_t kReferenceStep = 3;

}  // namespace

bool CKorvaneDatabaseInterface::GetUserItemFilter(int64_t filter_id,
                                                  CClientDataUserItemFilter& filter) {
    if (filter_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    CBrixList found;
    if (!korvane_rows::ListRead(*this, "KorvaneUserItemFilter", found,
                                &CKorvaneDatabaseInterface::ResultsToUserItemFilters,
                                [&](ConditionChain& c) { c.ID(filter_id); })) {
        return false;
    }
    auto* read = static_cast<CClientDataUserItemFilter*>(found.GetHeadValue());
    // The record is copied before the list's own is deleted. The id sets are read afterwards,
    // directly into the caller's filter.
    filter = *read;
    DeleteOwnedRecords<CClientDataUserItemFilter>(found);
    GetUserItemFilterIDReferences(filter);
    return true;
}

bool CKorvaneDatabaseInterface::GetUserItemFilters(int64_t user_id, CBrixList& filters) {
    if (user_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    CBrixList found;
    if (!korvane_rows::ListRead(*this, "KorvaneUserItemFilter", found,
                                &CKorvaneDatabaseInterface::ResultsToUserItemFilters,
                                [&](ConditionChain& c) { c.Int64("UserID", user_id); })) {
        return false;
    }
    bool added = false;
    for (void* value = found.BeginIteration(); value != nullptr; value = found.NextInIteration()) {
        auto* filter = static_cast<CClientDataUserItemFilter*>(value);
        // The id sets are fetched only for filters the caller's list has accepted; those now
        // belong to the caller, and a refused one is deleted at once.
        if (filters.AddTail(filter)) {
            GetUserItemFilterIDReferences(*filter);
            added = true;
        } else {
            delete filter;
        }
    }
    found.EndIteration();
    found.RemoveAll();
    return added;
}

bool CKorvaneDatabaseInterface::AddUserItemFilter(CClientDataUserItemFilter& filter) {
    // Keeps the filter row and its references together for other users of the lock, so that nobody
    // reads the filter before its id sets are written.
    std::lock_guard<CBrixLock> hold(GetLock());
    CClientDataItemFilter& f = filter.Criteria;
    const bool inserted =
        korvane_rows::InsertStamped(*this, "KorvaneUserItemFilter", filter, [&](int32_t t) {
            SetInt64Value(t, "UserID", filter.UserID);
            SetStringValue(t, "Name", filter.Name);
            SetStringValue(t, "Description", filter.Description);
            SetTimestampValue(t, "CreationStartTime", f.CreationStartTime);
            SetTimestampValue(t, "CreationEndTime", f.CreationEndTime);
            SetIntegerValue(t, "CreationRangeType", f.CreationRangeType);
            SetBooleanValue(t, "CreationTimeActive", f.CreationTimeActive);
            SetTimestampValue(t, "ModifiedStartTime", f.ModifiedStartTime);
            SetTimestampValue(t, "ModifiedEndTime", f.ModifiedEndTime);
            SetIntegerValue(t, "ModifiedRangeType", f.ModifiedRangeType);
            SetBooleanValue(t, "ModifiedTimeActive", f.ModifiedTimeActive);
            SetInt64Value(t, "ItemTypeID", f.ItemTypeID);
            SetInt64Value(t, "ItemPriorityID", f.ItemPriorityID);
            SetInt64Value(t, "ItemCategoryID", f.ItemCategoryID);
            SetInt64Value(t, "CreationUserID", f.CreationUserID);
            SetInt64Value(t, "AssignedUserID", f.AssignedUserID);
            SetInt64Value(t, "ResolutionUserID", f.ResolutionUserID);
            SetInt64Value(t, "SprintDefID", f.SprintDefID);
            SetBooleanValue(t, "ShowInactive", f.ShowInactive);
            SetStringValue(t, "ItemNumber", f.ItemNumber);
            SetStringValue(t, "Text", f.Text);
            SetStringValue(t, "Filename", f.Filename);
            SetBooleanValue(t, "NegateItemType", f.NegateItemType);
            SetBooleanValue(t, "NegateItemPriority", f.NegateItemPriority);
            SetBooleanValue(t, "NegateItemCategory", f.NegateItemCategory);
            SetBooleanValue(t, "NegateProduct", f.NegateProduct);
            SetBooleanValue(t, "NegateProductRelease", f.NegateProductRelease);
            SetBooleanValue(t, "NegateTargetProductRelease", f.NegateTargetProductRelease);
            SetBooleanValue(t, "NegateStep", f.NegateStep);
            SetBooleanValue(t, "NegateCreationUser", f.NegateCreationUser);
            SetBooleanValue(t, "NegateAssignedUser", f.NegateAssignedUser);
            SetBooleanValue(t, "NegateResolutionUser", f.NegateResolutionUser);
        });
    // The references need filter.ID, which is only known once the row has been inserted.
    if (!inserted) {
        return false;
    }
    const std::pair<CBrixOptimizedMap*, int32_t> sets[] = {
        {&f.StepIDs, kReferenceStep},
        {&f.ProductIDs, kReferenceProduct},
        {&f.ReleaseIDs, kReferenceRelease},
        {&f.TargetReleaseIDs, kReferenceTargetRelease},
    };
    // Each id becomes one row: a filter on steps 3 and 8 writes two rows of type kReferenceStep.
    // An empty set writes none.
    for (const auto& [set, type] : sets) {
        for (void* v = set->GetFirst(); v != nullptr; v = set->GetNext()) {
            AddUserItemFilterIDReference(filter.ID, type, *static_cast<const int64_t*>(v));
        }
        // The cursor is part of the map itself, so it is put back for the next one who walks the
        // caller's set.
        set->ResetCursor();
    }
    return true;
}
