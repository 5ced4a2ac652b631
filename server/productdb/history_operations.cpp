// The two append-only logs of what happened to items: transitions between
// workflow steps, and every other edit.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/time/file_time.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

constexpr const char* kWorkflowHistoryTable = "KorvaneWorkflowHistory";
constexpr const char* kEditHistoryTable = "KorvaneItemEditHistory";

// Builds a where clause of conditions joined by AND.
class AndClause {
public:
    // Use a new instance for each query: the count that decides where AND goes starts at zero with
    // the object and is not reset when a new query begins.
    explicit AndClause(CKorvaneDatabaseInterface& db) : db_(db) {}

    void Int64(const char* column, int32_t op, int64_t value) {
        Join();
        db_.AddInt64Condition(column, op, value);
    }
    void Time(const char* column, int32_t op, int64_t value) {
        Join();
        db_.AddTimestampCondition(column, op, value);
    }
    // Every id of the set counts: a plain filter keeps rows holding any of
    // them, a negated one rows holding none of them.
    void IdSet(const char* column, const std::vector<int64_t>& ids, bool negate) {
        // An empty set adds no condition and no AND, so it means "no restriction" and not "match
        // nothing".
        if (ids.empty()) {
            return;
        }
        // Negated ids become separate conditions joined by AND: for 4 and 7, column != 4 AND
        // column != 7. Joining them by OR would let all ids through, since no id equals both. A
        // single plain id needs no value set and becomes one equality.
        if (negate || ids.size() == 1) {
            for (int64_t id : ids) {
                Int64(column, negate ? kNoSQLNotEqual : kNoSQLEqual, id);
            }
            return;
        }
        // The whole value set counts as one condition, so Join runs once before it and not once
        // per id.
        Join();
        db_.BeginValueSet(column);
        for (int64_t id : ids) {
            db_.AddValueToSet(id);
        }
        db_.EndValueSet();
    }
    // An id of -1 means the criterion is not set, and the clause stays as it was.
    void Single(const char* column, int64_t id, bool negate) {
        if (id != -1) {
            Int64(column, negate ? kNoSQLNotEqual : kNoSQLEqual, id);
        }
    }

private:
    // Runs before a condition is written, so AND lands only between conditions: none before the
    // first and none after the last. Three conditions give two ANDs.
    void Join() {
        if (conditions_++ > 0) {
            db_.AddLogicalOperator(kNoSQLAnd);
        }
    }

    CKorvaneDatabaseInterface& db_;
    int32_t conditions_ = 0;
};

// Both ends are inclusive. When the range is inactive the stored times are ignored, whatever they
// hold.
void AddCreationRange(AndClause& clause, const CClientDataItemFilter& filter) {
    if (filter.CreationTimeActive) {
        clause.Time(kRecordCreationTimestamp, kNoSQLGreaterOrEqual, filter.CreationStartTime);
        clause.Time(kRecordCreationTimestamp, kNoSQLLessOrEqual, filter.CreationEndTime);
    }
}

}  // namespace

bool CKorvaneDatabaseInterface::AddWorkflowHistory(CKorvaneDataWorkflowHistory& history) {
    return InsertRecord(*this, kWorkflowHistoryTable, history, [&](int32_t table) {
        SetInt64Value(table, "ItemID", history.ItemID);
        SetInt64Value(table, "UserID", history.UserID);
        SetInt64Value(table, "ProductID", history.ProductID);
        SetInt64Value(table, "WorkflowSchemaID", history.WorkflowSchemaID);
        SetInt64Value(table, "ItemTypeID", history.ItemTypeID);
        SetInt64Value(table, "WorkflowID", history.WorkflowID);
        SetInt64Value(table, "TransitionID", history.TransitionID);
        SetInt64Value(table, "SourceStepID", history.SourceStepID);
        SetInt64Value(table, "TargetStepID", history.TargetStepID);
    });
}

bool CKorvaneDatabaseInterface::GetItemWorkflowHistory(int64_t item_id, CBrixList& history) {
    if (item_id == -1) {
        return false;
    }
    // The first lambda writes the where clause and the second turns the result rows into records
    // appended to the caller's list.
    return SelectRows(
        *this, kWorkflowHistoryTable, [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); },
        [&](CNoSQLDatabaseResults&) { return ResultsToWorkflowHistory(history); });
}

bool CKorvaneDatabaseInterface::QueryWorkflowHistoryByRange(CClientDataItemFilter& filter,
                                                            CBrixList& history) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // This has to come before the clause is built, because AddCreationRange reads the end time
    // that it may change. It is also why the filter is not const.
    filter.ResolveOpenTimeRanges();
    return SelectRows(
        *this, kWorkflowHistoryTable,
        [&] {
            AndClause clause(*this);
            AddCreationRange(clause, filter);
            clause.IdSet("ProductID", ListKeys(filter.ProductIDs), filter.NegateProduct);
            clause.Single("UserID", filter.CreationUserID, filter.NegateCreationUser);
            // This criterion has no negated form, hence the fixed false.
            clause.Single("WorkflowID", filter.WorkflowID, false);
            clause.Single("ItemTypeID", filter.ItemTypeID, filter.NegateItemType);
            // Steps are matched against the target, so the rows found are moves into those steps,
            // not out of them.
            clause.IdSet("TargetStepID", ListKeys(filter.StepIDs), filter.NegateStep);
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToWorkflowHistory(history); });
}

// The time range and the product are always part of the clause, while an empty step or item list
// leaves that column unrestricted. The product goes through Int64 and not Single, so -1 is
// compared like any other value instead of dropping the condition.
bool CKorvaneDatabaseInterface::QueryWorkflowHistory(int64_t product_id, int64_t start_time,
                                                     int64_t end_time, const CBrixList& items,
                                                     const CBrixList& steps, CBrixList& history) {
    return SelectRows(
        *this, kWorkflowHistoryTable,
        [&] {
            AndClause clause(*this);
            clause.Time(kRecordCreationTimestamp, kNoSQLGreaterOrEqual, start_time);
            clause.Time(kRecordCreationTimestamp, kNoSQLLessOrEqual, end_time);
            clause.Int64("ProductID", kNoSQLEqual, product_id);
            clause.IdSet("TargetStepID", ListKeys(steps), false);
            clause.IdSet("ItemID", ListKeys(items), false);
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToWorkflowHistory(history); });
}

bool CKorvaneDatabaseInterface::GetItemStepHistory(int64_t item_id, int64_t step_a, int64_t step_b,
                                                   CBrixList& history) {
    // One of the steps may be -1 and is then left out. With both missing the sub-clause below
    // would be empty, so that case is refused here.
    if (item_id == -1 || (step_a == -1 && step_b == -1)) {
        return false;
    }
    return SelectRows(
        *this, kWorkflowHistoryTable,
        [&] {
            AddInt64Condition("ItemID", kNoSQLEqual, item_id);
            AddLogicalOperator(kNoSQLAnd);
            // The brackets give item AND (a OR b). Without them AND would bind tighter than OR,
            // and rows of other items that entered step b would match as well.
            BeginSubClause();
            if (step_a != -1) {
                AddInt64Condition("TargetStepID", kNoSQLEqual, step_a);
            }
            // OR is written only when there is a condition on each side of it.
            if (step_a != -1 && step_b != -1) {
                AddLogicalOperator(kNoSQLOr);
            }
            if (step_b != -1) {
                AddInt64Condition("TargetStepID", kNoSQLEqual, step_b);
            }
            EndSubClause();
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToWorkflowHistory(history); });
}

// Finds when an item last entered each of two steps. The found flags tell a real entry time from
// the default, which is the current time.
bool CKorvaneDatabaseInterface::GetItemStepEntryTimes(int64_t item_id, int64_t step_a,
                                                      int64_t step_b, int64_t& time_a,
                                                      bool& found_a, int64_t& time_b,
                                                      bool& found_b) {
    if (item_id == -1) {
        return false;
    }
    // Set before the query so that the outputs are defined even when it fails. An item id of -1
    // returns earlier and leaves them untouched.
    time_a = time_b = GetCurrentFileTime();
    found_a = found_b = false;
    CBrixList entries;
    if (!GetItemStepHistory(item_id, step_a, step_b, entries)) {
        return false;
    }
    // Oldest first: the last entry into a step is the one that counts.
    for (void* value = entries.BeginIteration(); value != nullptr;
         value = entries.NextInIteration()) {
        auto* entry = static_cast<CKorvaneDataWorkflowHistory*>(value);
        // Later rows overwrite earlier ones, so this depends on the rows arriving oldest first. If
        // a step was entered at times 100 and 300, time_a ends as 300.
        if (entry->TargetStepID == step_a) {
            time_a = entry->RecordCreationTimestamp;
            found_a = true;
        } else if (entry->TargetStepID == step_b) {
            time_b = entry->RecordCreationTimestamp;
            found_b = true;
        }
        delete entry;
    }
    entries.EndIteration();
    entries.RemoveAll();
    return true;
}

// Answers the same question as GetItemStepEntryTimes for many items with one query. Each element
// carries its own item, steps and answers, and callers tell by the found flags whether an entry
// was seen; the return value is true on each path.
bool CKorvaneDatabaseInterface::GetItemsStepEntryTimes(std::vector<ItemStepEntryTimes>& items) {
    // The clock is read once, so all elements without an entry share the same default time.
    const int64_t now = GetCurrentFileTime();
    // Where each item's answers go, and the ids and steps asked about, each
    // once and in the order first met.
    std::unordered_map<int64_t, std::vector<size_t>> asked;
    std::vector<int64_t> item_ids;
    std::vector<int64_t> steps;
    std::unordered_set<int64_t> seen_steps;
    for (size_t i = 0; i < items.size(); ++i) {
        ItemStepEntryTimes& item = items[i];
        item.time_a = item.time_b = now;
        item.found_a = item.found_b = false;
        // An element that asks nothing keeps the defaults just written and takes no part in the
        // query.
        if (item.item_id == -1 || (item.step_a == -1 && item.step_b == -1)) {
            continue;
        }
        // Looking up a new id creates an empty list, so an empty list marks the first meeting.
        // Elements for items 5, 8, 5 give places 5: {0, 2} and 8: {1}, with item_ids holding 5 and
        // 8 once each.
        std::vector<size_t>& places = asked[item.item_id];
        if (places.empty()) {
            item_ids.push_back(item.item_id);
        }
        places.push_back(i);
        for (const int64_t step : {item.step_a, item.step_b}) {
            // The second member of insert's result is true only when the step was not in the set
            // before.
            if (step != -1 && seen_steps.insert(step).second) {
                steps.push_back(step);
            }
        }
    }
    // Without this return both IdSet calls would add nothing, and the query would run over the
    // whole log. Once an item is listed, `steps` cannot be empty, because the test above demands
    // at least one real step.
    if (item_ids.empty()) {
        return true;
    }
    CBrixList entries;
    SelectRows(
        *this, kWorkflowHistoryTable,
        [&] {
            AndClause clause(*this);
            // The two sets combine freely, so the query may return more than was asked. If item 5
            // asks about step 1 and item 8 about step 2, a row of item 5 entering step 2 also
            // comes back; the comparisons below match no step for it and drop it.
            clause.IdSet("ItemID", item_ids, false);
            clause.IdSet("TargetStepID", steps, false);
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToWorkflowHistory(entries); });
    // Oldest first, as for one item: the last entry into a step counts.
    for (void* value = entries.BeginIteration(); value != nullptr;
         value = entries.NextInIteration()) {
        auto* entry = static_cast<CKorvaneDataWorkflowHistory*>(value);
        const auto places = asked.find(entry->ItemID);
        if (places != asked.end()) {
            // One item may be asked about by several elements with different steps, so a row is
            // offered to each of them.
            for (const size_t i : places->second) {
                ItemStepEntryTimes& item = items[i];
                if (entry->TargetStepID == item.step_a) {
                    item.time_a = entry->RecordCreationTimestamp;
                    item.found_a = true;
                } else if (entry->TargetStepID == item.step_b) {
                    item.time_b = entry->RecordCreationTimestamp;
                    item.found_b = true;
                }
            }
        }
        // Deleted outside the place loop, since several elements may read the same entry.
        delete entry;
    }
    entries.EndIteration();
    entries.RemoveAll();
    return true;
}

bool CKorvaneDatabaseInterface::DeleteItemWorkflowHistory(int64_t item_id) {
    // The delete has the item id as its only condition, so the "no item" value is turned away
    // before a statement is built.
    if (item_id == -1) {
        return false;
    }
    return DeleteRows(*this, kWorkflowHistoryTable,
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}

bool CKorvaneDatabaseInterface::AddItemEditHistory(CKorvaneDataItemEditHistory& history) {
    return InsertRecord(*this, kEditHistoryTable, history, [&](int32_t table) {
        SetInt64Value(table, "ItemID", history.ItemID);
        SetInt64Value(table, "UserID", history.UserID);
        SetInt64Value(table, "ProductID", history.ProductID);
        SetInt64Value(table, "ItemTypeID", history.ItemTypeID);
        SetIntegerValue(table, "EventType", history.EventType);
    });
}

bool CKorvaneDatabaseInterface::GetItemEditHistory(int64_t item_id, CBrixList& history) {
    if (item_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kEditHistoryTable, [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); },
        [&](CNoSQLDatabaseResults&) { return ResultsToItemEditHistory(history); });
}

// Edit rows hold neither a workflow nor a step, so those criteria of the filter are not applied
// here, unlike in QueryWorkflowHistoryByRange.
bool CKorvaneDatabaseInterface::QueryItemEditHistory(CClientDataItemFilter& filter,
                                                     CBrixList& history) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // As in the workflow query, the end time must be settled before the clause reads it.
    filter.ResolveOpenTimeRanges();
    return SelectRows(
        *this, kEditHistoryTable,
        [&] {
            AndClause clause(*this);
            AddCreationRange(clause, filter);
            clause.IdSet("ProductID", ListKeys(filter.ProductIDs), filter.NegateProduct);
            clause.Single("ItemTypeID", filter.ItemTypeID, filter.NegateItemType);
            clause.Single("UserID", filter.CreationUserID, filter.NegateCreationUser);
        },
        [&](CNoSQLDatabaseResults&) { return ResultsToItemEditHistory(history); });
}

// Clears only the edit log; the item's transitions are removed separately by
// DeleteItemWorkflowHistory.
bool CKorvaneDatabaseInterface::DeleteItemEditHistory(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return DeleteRows(*this, kEditHistoryTable,
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}
