// The search over work items: an item filter becomes a where clause on
// "KorvaneItem", and the selected rows become records in the caller's map.

#include <mutex>
#include <unordered_set>
#include <vector>

#include "server/productdb/item_number_criteria.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Ids in the order they were first seen, each once.
class OrderedIDs {
public:
    // Adding 5, 3, 5 and -1 leaves 5, 3: the set finds repeats and the vector keeps the order.
    void Add(int64_t id) {
        if (id != -1 && seen_.insert(id).second) {
            ids_.push_back(id);
        }
    }
    bool IsEmpty() const { return ids_.empty(); }
    const std::vector<int64_t>& Get() const { return ids_; }

private:
    std::vector<int64_t> ids_;
    std::unordered_set<int64_t> seen_;
};

// The list and chart forms read these columns only, so the long texts are
// never read for lists and charts.
const char* const kItemListColumns[] = {
    kItemIDColumn,
    kRecordCreationTimestamp,
    kRecordLastModTimestamp,
    "ItemNumber",
    "ProductID",
    "ProductReleaseID",
    "TargetProductReleaseID",
    "WorkflowSchemaID",
    "WorkflowID",
    "StepID",
    "ItemTypeID",
    "ItemPriorityID",
    "ItemCategoryID",
    "CreationUserID",
    "AssignedUserID",
    "ResolutionUserID",
    "DueDate",
    "EstimatedHours",
    "ItemActive",
};

// Builds the item conditions at the top level, each joined to the one
// before by AND.
class ItemClauseBuilder {
public:
    // Keeps a reference to the database and writes straight into its current where clause, so
    // BeginQuery must have run before the first condition and no other query may start until
    // Select.
    explicit ItemClauseBuilder(CKorvaneDatabaseInterface& db) : db_(db) {}

    // Must come before each top-level condition. The first condition finds the clause empty and so
    // gets no AND in front.
    void JoinNext() {
        if (!db_.GetWhereClause().GetTopLevel().segments.empty()) {
            db_.AddLogicalOperator(kNoSQLAnd);
        }
    }

    void ValueSet(const char* column, const std::vector<int64_t>& values) {
        JoinNext();
        AddValueSet(column, values);
    }

    // An empty set means no restriction, so it adds no condition. Otherwise a row passes when its
    // column holds one of the ids.
    void IdSet(const char* column, CBrixOptimizedMap& ids) {
        if (ids.GetCount() == 0) {
            return;
        }
        std::vector<int64_t> values;
        for (void* v = ids.GetFirst(); v != nullptr; v = ids.GetNext()) {
            values.push_back(*static_cast<const int64_t*>(v));
        }
        // The walk uses a cursor kept inside the map, so it is put back for the next user of the
        // filter.
        ids.ResetCursor();
        ValueSet(column, values);
    }

    // Both ends are included. The two bounds need no sub-clause, as the top level joins its
    // conditions by AND anyway.
    void TimeRange(const char* column, int64_t start, int64_t end) {
        JoinNext();
        db_.AddTimestampCondition(column, kNoSQLGreaterOrEqual, start);
        db_.AddLogicalOperator(kNoSQLAnd);
        db_.AddTimestampCondition(column, kNoSQLLessOrEqual, end);
    }

    // -1 means that the filter does not set this criterion; negate turns the test into "any id but
    // this one".
    void Id(const char* column, int64_t id, bool negate) {
        if (id == -1) {
            return;
        }
        JoinNext();
        db_.AddInt64Condition(column, negate ? kNoSQLNotEqual : kNoSQLEqual, id);
    }

    // Single numbers as one value set, each range as its two bounds; all of
    // them joined by OR inside one sub-clause.
    void ItemNumbers(const CKorvaneItemNumberCriteria& numbers) {
        if (numbers.IsEmpty()) {
            return;
        }
        JoinNext();
        // Without ranges one value set is enough, and no OR or sub-clause is needed.
        if (numbers.GetRanges().empty()) {
            AddValueSet("ItemNumber", numbers.GetNumbers());
            return;
        }
        // "12,15-18,30" becomes (ItemNumber in {12, 30} OR (ItemNumber >= 15 AND ItemNumber <=
        // 18)). The outer sub-clause keeps the OR from reaching the neighbouring top-level
        // conditions.
        db_.BeginSubClause();
        bool first = true;
        if (!numbers.GetNumbers().empty()) {
            AddValueSet("ItemNumber", numbers.GetNumbers());
            first = false;
        }
        for (const auto& [low, high] : numbers.GetRanges()) {
            if (!first) {
                db_.AddLogicalOperator(kNoSQLOr);
            }
            first = false;
            db_.BeginSubClause();
            db_.AddInt64Condition("ItemNumber", kNoSQLGreaterOrEqual, low);
            db_.AddLogicalOperator(kNoSQLAnd);
            db_.AddInt64Condition("ItemNumber", kNoSQLLessOrEqual, high);
            db_.EndSubClause();
        }
        db_.EndSubClause();
    }

    void Text(const CBrixString& text) {
        if (text.IsEmpty()) {
            return;
        }
        JoinNext();
        // One hit in one of the four columns is enough, so they are joined by OR; the sub-clause
        // keeps that OR apart from the ANDs around it.
        db_.BeginSubClause();
        bool first = true;
        for (const char* column : {"Summary", "Description", "StepsToReproduce", "Resolution"}) {
            if (!first) {
                db_.AddLogicalOperator(kNoSQLOr);
            }
            first = false;
            db_.AddStringCondition(column, kNoSQLContainsNoCase, text);
        }
        db_.EndSubClause();
    }

private:
    void AddValueSet(const char* column, const std::vector<int64_t>& values) {
        db_.BeginValueSet(column);
        for (int64_t value : values) {
            db_.AddValueToSet(value);
        }
        db_.EndValueSet();
    }

    CKorvaneDatabaseInterface& db_;
};

// The maps hold records as void pointers, and deleting one as such would be undefined, so it is
// cast back to the record base first.
void DeleteRecord(void* record) {
    delete static_cast<CClientDataBase*>(record);
}

}  // namespace

// Finds the items with an attachment whose file name matches the pattern. False means a failed
// query or no match, and item_ids is then empty.
bool CKorvaneDatabaseInterface::CollectAttachmentItemIDs(const CBrixString& pattern,
                                                         std::vector<int64_t>& item_ids) {
    // QueryItems already holds this lock when it calls here, so the lock must let the same thread
    // take it again.
    std::lock_guard<CBrixLock> hold(GetLock());
    item_ids.clear();
    if (!BeginQuery() || !SetTable("KorvaneItemExtFileRef")) {
        return false;
    }
    AddSelectColumn("ItemID");
    AddIntegerCondition("DisplayType", kNoSQLEqual, 0);
    AddLogicalOperator(kNoSQLAnd);
    AddStringCondition("DisplayFilename", kNoSQLMatchesPattern, pattern);
    if (!Select()) {
        GetResults().RemoveAll();
        return false;
    }
    // An item with several matching attachments appears in several rows but is kept once, at its
    // first place; QueryItems hands items over in this order.
    OrderedIDs ids;
    CNoSQLDatabaseResults& results = GetResults();
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t id = -1;
        if (results.GetInt64Value(row, "ItemID", id)) {
            ids.Add(id);
        }
    }
    results.RemoveAll();
    item_ids = ids.Get();
    return !item_ids.empty();
}

// Works like CollectAttachmentItemIDs for the members of a sprint: false for an id of -1, a failed
// query or a sprint without items.
bool CKorvaneDatabaseInterface::CollectSprintItemIDs(int64_t sprint_id,
                                                     std::vector<int64_t>& item_ids) {
    std::lock_guard<CBrixLock> hold(GetLock());
    item_ids.clear();
    if (sprint_id == -1 || !BeginQuery() || !SetTable("KorvaneSprintItem")) {
        return false;
    }
    AddSelectColumn("ItemID");
    AddInt64Condition("SprintDefID", kNoSQLEqual, sprint_id);
    if (!Select()) {
        GetResults().RemoveAll();
        return false;
    }
    OrderedIDs ids;
    CNoSQLDatabaseResults& results = GetResults();
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t id = -1;
        if (results.GetInt64Value(row, "ItemID", id)) {
            ids.Add(id);
        }
    }
    results.RemoveAll();
    item_ids = ids.Get();
    return !item_ids.empty();
}

// Adds the items that match the filter to resultMap, which then owns the records. False covers
// both a failure and an empty outcome. When both flags are set, the chart form is built.
bool CKorvaneDatabaseInterface::QueryItems(CClientDataItemFilter& filter,
                                           CBrixOptimizedMap& resultMap, bool forChart,
                                           bool withSummary) {
    std::lock_guard<CBrixLock> hold(GetLock());
    // This changes the caller's filter: an active open-ended range gets the present as its end
    // before the time conditions are built from it.
    filter.ResolveOpenTimeRanges();

    // Both look-ups run before the main query because they use the same where clause and results
    // of this object; started later, they would replace the half-built item query.
    std::vector<int64_t> attachment_items;
    if (!filter.Filename.IsEmpty() &&
        !CollectAttachmentItemIDs(filter.Filename, attachment_items)) {
        return false;
    }
    std::vector<int64_t> sprint_items;
    if (filter.SprintDefID != -1 && !CollectSprintItemIDs(filter.SprintDefID, sprint_items)) {
        return false;
    }

    if (!BeginQuery() || !SetTable("KorvaneItem")) {
        return false;
    }
    // With neither flag set no column is named, as ResultsToItems builds the full records.
    if (forChart || withSummary) {
        for (const char* column : kItemListColumns) {
            AddSelectColumn(column);
        }
        if (withSummary) {
            AddSelectColumn("Summary");
        }
    }

    ItemClauseBuilder where(*this);
    if (filter.SprintDefID != -1) {
        where.ValueSet(kItemIDColumn, sprint_items);
    }
    if (filter.CreationTimeActive) {
        where.TimeRange(kRecordCreationTimestamp, filter.CreationStartTime, filter.CreationEndTime);
    }
    if (filter.ModifiedTimeActive) {
        where.TimeRange(kRecordLastModTimestamp, filter.ModifiedStartTime, filter.ModifiedEndTime);
    }
    CKorvaneItemNumberCriteria numbers;
    // The result can be ignored, because ItemNumbers adds no condition when nothing was taken from
    // the text.
    numbers.Parse(filter.ItemNumber);
    where.ItemNumbers(numbers);
    where.Id("ItemTypeID", filter.ItemTypeID, filter.NegateItemType);
    where.Id("ItemPriorityID", filter.ItemPriorityID, filter.NegateItemPriority);
    where.Id("ItemCategoryID", filter.ItemCategoryID, filter.NegateItemCategory);
    where.IdSet("StepID", filter.StepIDs);
    where.IdSet("ProductID", filter.ProductIDs);
    where.IdSet("ProductReleaseID", filter.ReleaseIDs);
    where.IdSet("TargetProductReleaseID", filter.TargetReleaseIDs);
    where.Id("WorkflowID", filter.WorkflowID, false);
    where.Id("CreationUserID", filter.CreationUserID, filter.NegateCreationUser);
    where.Id("AssignedUserID", filter.AssignedUserID, filter.NegateAssignedUser);
    where.Id("ResolutionUserID", filter.ResolutionUserID, filter.NegateResolutionUser);
    if (!filter.ShowInactive) {
        where.JoinNext();
        // Just the active items are asked for; with ShowInactive set there is no condition, so
        // both kinds pass.
        AddBooleanCondition("ItemActive", kNoSQLEqual, true);
    }
    where.Text(filter.Text);
    // A file-name criterion alone selects the items that have a matching
    // attachment, rather than nothing.
    if (!attachment_items.empty() && GetWhereClause().GetTopLevel().segments.empty()) {
        where.ValueSet(kItemIDColumn, attachment_items);
    }

    // A condition that could not be built fails the query.
    if (GetWhereClause().HasFailed() || !Select()) {
        // The builder does not check its single steps, so a failure among them comes to light
        // here, before a clause lacking a condition could select too many rows.
        GetResults().RemoveAll();
        return false;
    }
    // Records are gathered here first, so that the attachment list can still sort out which of
    // them reach the caller.
    CBrixOptimizedMap found;
    if (GetResults().GetRowCount() > 0) {
        if (forChart) {
            ResultsToItemsForChart(found);
        } else if (withSummary) {
            ResultsToItemSummaries(found);
        } else {
            ResultsToItems(found);
        }
    }
    GetResults().RemoveAll();

    bool handed = false;
    if (attachment_items.empty()) {
        for (void* record = found.GetFirst(); record != nullptr; record = found.GetNext()) {
            int64_t id = -1;
            found.GetCurrentKey(&id);
            if (resultMap.SetAtPointer(id, record)) {
                handed = true;
            } else {
                // A record that the caller's map did not take has no other owner, so it is deleted
                // here.
                DeleteRecord(record);
            }
        }
        found.ResetCursor();
        // Just the entries go; the records taken over now belong to resultMap.
        found.RemoveAll();
        return handed;
    }
    // In the order of the matching attachments; an item with several of
    // them is handed over once.
    for (int64_t id : attachment_items) {
        // With attachment items 9, 4, 2 and found items 4, 5, 9, the caller gets 9 and then 4;
        // item 2 failed another criterion and 5 has no matching file.
        void* record = found.Lookup(id);
        if (record != nullptr && resultMap.SetAtPointer(id, record)) {
            // The entry must leave found once its record is handed over, or the clean-up below
            // would delete a record that the caller now owns.
            found.RemoveKey(id);
            handed = true;
        }
    }
    // What remains are records without a matching attachment and those that resultMap did not
    // take.
    for (void* record = found.GetFirst(); record != nullptr; record = found.GetNext()) {
        DeleteRecord(record);
    }
    found.ResetCursor();
    found.RemoveAll();
    return handed;
}
