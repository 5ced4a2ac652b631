/*
 * Finds the rows of a table that satisfy a where clause and adds their ids to a row set.
 * Conditions are normally taken from left to right: an OR'ed one adds rows, an AND'ed one removes
 * rows, and a sub-clause builds its own set, which is then joined in. A condition is answered from
 * its column's index where the key can decide it, otherwise by reading and testing rows. While an
 * AND'ed sub-clause runs, candidates_ points to the outer rows, so that work inside can be limited
 * to them. Live rows are listed before an index lock is taken.
 */
#include "server/engine/no_sql_evaluator.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/text/hash_bucket.h"
#include "foundation/text/number_text.h"
#include "server/engine/exact_text.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/table_manager.h"
#include "server/engine/table_row_update_info.h"

// Copies the ids in the set's order. Walking the copy lets a caller remove rows from the set
// without disturbing its own walk.
std::vector<int64_t> RowSetMembers(CInclusionMap& rows) {
    std::vector<int64_t> members;
    members.reserve(static_cast<size_t>(rows.GetCount()));
    for (const CInclusionMapEntry* entry = rows.GetFirst(); entry != nullptr;
         entry = rows.GetNext()) {
        members.push_back(entry->key);
    }
    return members;
}

namespace {

// A value set without a member map counts as empty, so a condition on it matches no row.
std::vector<int64_t> ValueSetMembers(CNoSQLValueSet& values) {
    CInclusionMap* members = values.Members();
    return members != nullptr ? RowSetMembers(*members) : std::vector<int64_t>();
}

// Keeps only the rows for which keep(row) holds.
template <typename Keep>
void KeepRows(CInclusionMap& rows, Keep keep) {
    for (int64_t row : RowSetMembers(rows)) {
        if (!keep(row)) {
            rows.Remove(row);
        }
    }
}

// Compares instead of subtracting, because a difference such as INT64_MIN - 1 would overflow.
int CompareNumbers(int64_t a, int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Operators 0 to 5 on the result of a three-way comparison.
bool TestOrder(int32_t op, int order) {
    switch (op) {
        case kNoSQLEqual:
            return order == 0;
        case kNoSQLNotEqual:
            return order != 0;
        case kNoSQLLess:
            return order < 0;
        case kNoSQLGreater:
            return order > 0;
        case kNoSQLLessOrEqual:
            return order <= 0;
        case kNoSQLGreaterOrEqual:
            return order >= 0;
        default:
            // An operator without a meaning for ordered values, such as a text search, matches
            // nothing.
            return false;
    }
}

}  // namespace

CNoSQLEvaluator::CNoSQLEvaluator() {
    Reset();
}

CNoSQLEvaluator::~CNoSQLEvaluator() = default;

void CNoSQLEvaluator::Reset() {
    database_ = nullptr;
    clause_ = nullptr;
    table_ = nullptr;
    candidates_ = nullptr;
}

// The table keeps the place of the walk itself, so the walk is run to its end, marked by -1, and
// closed before anyone uses the list.
std::vector<int64_t> CNoSQLEvaluator::LiveRows() {
    std::vector<int64_t> live;
    for (int64_t row = table_->GetFirstRowID(); row != -1; row = table_->GetNextRowID()) {
        live.push_back(row);
    }
    table_->EndRowIteration();
    return live;
}

// Returns false only when there is no table or the clause has failed; a clause that matches
// nothing returns true and adds no row. A clause without conditions selects every live row. The
// set is not emptied first.
bool CNoSQLEvaluator::Evaluate(CNoSQLWhereClauseManager& clause, CInclusionMap& rows) {
    clause_ = &clause;
    table_ = clause.GetTable();
    candidates_ = nullptr;
    if (table_ == nullptr || clause.HasFailed()) {
        return false;
    }
    CNoSQLClauseLevel& top = clause.GetTopLevel();
    if (top.segments.empty()) {
        for (int64_t row : LiveRows()) {
            rows.Add(row);
        }
        return true;
    }
    if (!EvaluateNarrowestFirst(top, rows)) {
        EvaluateLevel(top, rows);
    }
    return true;
}

// Tells whether the matching rows lie ready in containers of a keyed index, so that they can be
// counted without reading them. Equality qualifies for text too, a value set only for the other
// types. The index is opened before it is asked whether it is volatile.
bool CNoSQLEvaluator::IsKeyedAnswer(CNoSQLWhereClauseSegment& segment) {
    if (segment.op == kNoSQLSubClause || segment.column == nullptr ||
        clause_->IsItemIDColumn(segment.column) || !segment.column->IsIndexed() ||
        (segment.op != kNoSQLEqual && segment.op != kNoSQLInValueSet) ||
        (segment.column->GetType() == kColumnText && segment.op != kNoSQLEqual)) {
        return false;
    }
    CIndexManager& index = segment.column->GetIndex();
    index.EnsureOpen();
    return !index.IsVolatile();
}

// The caller must hold the index's lock for as long as it uses the returned containers. Keys
// without a container are left out, so an empty list means that no row matches.
std::vector<CIndexManagerContainer*> CNoSQLEvaluator::KeyedContainers(
    CNoSQLWhereClauseSegment& segment) {
    CIndexManager& index = segment.column->GetIndex();
    std::vector<CIndexManagerContainer*> containers;
    if (segment.op == kNoSQLEqual) {
        CIndexManagerContainer* container = index.FindContainer(ConditionKey(segment));
        if (container != nullptr) {
            containers.push_back(container);
        }
        return containers;
    }
    for (int64_t value : ValueSetMembers(segment.values)) {
        CIndexManagerContainer* container = index.FindContainer(value);
        if (container != nullptr) {
            containers.push_back(container);
        }
    }
    return containers;
}

// Adds up container sizes without visiting a row. The lock is released on return, so the count
// only guides where to start and does not decide which rows pass.
int64_t CNoSQLEvaluator::CountKeyedRows(CNoSQLWhereClauseSegment& segment) {
    CLockHold hold(segment.column->GetIndex().GetLock());
    int64_t count = 0;
    for (CIndexManagerContainer* container : KeyedContainers(segment)) {
        count += container->GetCount();
    }
    return count;
}

// A shortcut for a top level joined by AND throughout. If the first condition matches 50,000 rows
// and a later equality 3, starting from the 3 spares building the large set. False means that the
// shortcut does not apply and rows is untouched, and Evaluate then goes from left to right.
bool CNoSQLEvaluator::EvaluateNarrowestFirst(CNoSQLClauseLevel& top, CInclusionMap& rows) {
    // The set must be empty and at its default size, since the order rebuilt at the end is that of
    // a union starting from such a set.
    if (top.segments.size() < 2 || rows.GetCount() != 0 ||
        rows.GetBucketCount() != CInclusionMap::kDefaultBucketCount) {
        return false;
    }
    for (size_t i = 0; i + 1 < top.segments.size(); ++i) {
        if (i < top.connectors.size() && top.connectors[i] != kNoSQLAnd) {
            return false;
        }
    }
    // The first condition must be keyed as well, because its containers are walked at the end to
    // give the rows their order.
    CNoSQLWhereClauseSegment& first = *top.segments[0];
    if (!IsKeyedAnswer(first)) {
        return false;
    }
    const int64_t first_count = CountKeyedRows(first);
    size_t narrowest = 0;
    int64_t narrowest_count = first_count;
    for (size_t i = 1; i < top.segments.size(); ++i) {
        CNoSQLWhereClauseSegment& segment = *top.segments[i];
        if (segment.op == kNoSQLEqual && IsKeyedAnswer(segment)) {
            const int64_t count = CountKeyedRows(segment);
            if (count < narrowest_count) {
                narrowest = i;
                narrowest_count = count;
            }
        }
    }
    // The narrowest count must be smaller by kNarrowingFactor to be worth it, as the first
    // condition's containers are still walked in full below. A narrowest count of 0 passes this
    // test and gives an empty result.
    if (narrowest == 0 || narrowest_count * kNarrowingFactor > first_count) {
        return false;
    }
    // Which rows pass: an AND keeps the same rows in any order, so the
    // narrowest condition starts and every other one only filters.
    CInclusionMap passing;
    EvaluateSegment(*top.segments[narrowest], false, passing);
    for (size_t i = 0; i < top.segments.size() && passing.GetCount() > 0; ++i) {
        if (i != narrowest) {
            EvaluateSegment(*top.segments[i], true, passing);
        }
    }
    // The order they come in: the first condition's rows are walked as its
    // union would add them and the set grows at the same counts, so the
    // passing rows sit in the set just as they would after the union and
    // the filters that removed the others.
    CIndexManager& index = first.column->GetIndex();
    // Taken only now, because the filters above may read table rows and tables lock before
    // indexes. The containers are looked up again under this lock instead of being kept from the
    // count.
    CLockHold hold(index.GetLock());
    int64_t added = 0;
    int32_t buckets = rows.GetBucketCount();
    for (CIndexManagerContainer* container : KeyedContainers(first)) {
        container->ForEachRow([&](int64_t row) {
            ++added;
            if (passing.Contains(row)) {
                rows.Add(row);
            }
            // Growth depends on all rows walked, passing or not, since the full union would have
            // held them all. With 17 buckets, the 35th row exceeds 2 * 17 and the count moves to
            // 37, the next prime above 34. The INT32_MAX / 4 limit keeps the doubling within 32
            // bits, and the check below skips the rehash if the set already has that size.
            if (added > 2 * static_cast<int64_t>(buckets) && buckets <= INT32_MAX / 4) {
                buckets = NextPrimeAbove(2 * buckets);
                if (rows.GetBucketCount() != buckets) {
                    rows.Rehash();
                }
            }
        });
    }
    return true;
}

namespace {

// Whether segment i of the level is AND'ed to what came before it.
bool JoinedByAnd(const CNoSQLClauseLevel& level, size_t i) {
    // A missing connector is AND; any code but AND is OR.
    return i > 0 && (i - 1 >= level.connectors.size() || level.connectors[i - 1] == kNoSQLAnd);
}

}  // namespace

// AND does not bind tighter than OR here: A OR B AND C is taken as (A OR B) AND C. Any other
// grouping needs a sub-clause.
void CNoSQLEvaluator::EvaluateLevel(CNoSQLClauseLevel& level, CInclusionMap& rows) {
    for (size_t i = 0; i < level.segments.size(); ++i) {
        const bool intersect = JoinedByAnd(level, i);
        CNoSQLWhereClauseSegment& segment = *level.segments[i];
        int64_t low = INT64_MIN;
        int64_t high = INT64_MAX;
        // An OR'ed condition adds rows, so it cannot be part of a range that only removes them.
        // For x > 5 AND x <= 9 after another condition, the range ends as 6 to 9 and the index is
        // asked once. A condition that does not fit leaves the range alone and is taken up by the
        // next round.
        if (intersect && NarrowKeyRange(segment, &low, &high)) {
            // The range conditions on the same column AND'ed right after it
            // make one range: each only removes rows, so together they
            // remove the same ones, and the rows left keep their order.
            while (i + 1 < level.segments.size() && JoinedByAnd(level, i + 1) &&
                   level.segments[i + 1]->column == segment.column &&
                   NarrowKeyRange(*level.segments[i + 1], &low, &high)) {
                ++i;
            }
            KeepRowsInKeyRange(segment, low, high, rows);
            continue;
        }
        EvaluateSegment(segment, intersect, rows);
    }
}

// Narrows the range, both ends included, by one condition and tells whether it could. Each return
// of false comes before the range is changed, so the caller can go on using what it has. Text,
// boolean and double columns are refused, as are volatile indexes; EvaluateSegment deals with
// those.
bool CNoSQLEvaluator::NarrowKeyRange(CNoSQLWhereClauseSegment& segment, int64_t* low,
                                     int64_t* high) {
    if (segment.op != kNoSQLLess && segment.op != kNoSQLGreater &&
        segment.op != kNoSQLLessOrEqual && segment.op != kNoSQLGreaterOrEqual) {
        return false;
    }
    if (segment.column == nullptr || clause_->IsItemIDColumn(segment.column) ||
        !segment.column->IsIndexed()) {
        return false;
    }
    // Whole-number keys are the values themselves (a 32-bit value widened
    // with its sign), so a range of values is the same range of keys.
    int64_t value = 0;
    switch (segment.column->GetType()) {
        case kColumnInt32:
            value = segment.int32;
            break;
        case kColumnInt64:
            value = segment.int64;
            break;
        case kColumnFileTime:
            value = segment.file_time;
            break;
        default:
            return false;
    }
    CIndexManager& index = segment.column->GetIndex();
    index.EnsureOpen();
    if (index.IsVolatile()) {
        return false;
    }
    switch (segment.op) {
        case kNoSQLGreater:
            // Nothing exceeds the largest value, and value + 1 would overflow. The range is turned
            // inside out instead, with low above high, and later conditions cannot undo that: max
            // never lowers low and min never raises high. Less than the smallest value is handled
            // the same way below.
            if (value == INT64_MAX) {
                *high = INT64_MIN;
                *low = INT64_MAX;
            } else {
                *low = std::max(*low, value + 1);
            }
            break;
        case kNoSQLGreaterOrEqual:
            *low = std::max(*low, value);
            break;
        case kNoSQLLess:
            if (value == INT64_MIN) {
                *high = INT64_MIN;
                *low = INT64_MAX;
            } else {
                *high = std::min(*high, value - 1);
            }
            break;
        default:
            *high = std::min(*high, value);
            break;
    }
    return true;
}

void CNoSQLEvaluator::KeepRowsInKeyRange(CNoSQLWhereClauseSegment& segment, int64_t low,
                                         int64_t high, CInclusionMap& rows) {
    // No key fits an inside-out range, such as low 10 and high 4 from x > 9 AND x < 5, so the set
    // is emptied without asking the index.
    if (low > high) {
        rows.RemoveAll();
        return;
    }
    CIndexManager& index = segment.column->GetIndex();
    CLockHold hold(index.GetLock());
    KeepRowsOfContainers(index.FindContainersBetween(low, high), rows);
}

// Goes from the most special way of answering to the most general, and returns as soon as one has
// dealt with the condition. With intersect the set can only lose rows, without it only gain them.
void CNoSQLEvaluator::EvaluateSegment(CNoSQLWhereClauseSegment& segment, bool intersect,
                                      CInclusionMap& rows) {
    if (segment.op == kNoSQLSubClause) {
        EvaluateSubClause(static_cast<CNoSQLSubClauseSegment&>(segment), intersect, rows);
        return;
    }
    // A condition without a column matches no row: AND'ed it empties the set, OR'ed it adds
    // nothing.
    if (segment.column == nullptr) {
        if (intersect) {
            rows.RemoveAll();
        }
        return;
    }
    if (clause_->IsItemIDColumn(segment.column) && segment.op == kNoSQLEqual) {
        // The row id itself: no row is read, and whether it exists is the
        // select's fill to find out.
        if (!intersect) {
            AddRowOnce(rows, segment.int64);
        } else {
            bool held = rows.Contains(segment.int64);
            rows.RemoveAll();
            if (held) {
                rows.Add(segment.int64);
            }
        }
        return;
    }
    // When AnswerIgnoringCase returns false it has not touched the set, and the condition falls
    // through to the scan at the end.
    if (segment.op == kNoSQLEqualNoCase && segment.column->GetType() == kColumnText &&
        AnswerIgnoringCase(segment, intersect, rows)) {
        return;
    }
    // An index on a text column serves only equal and not equal. The other text operators need the
    // characters, which TestKey does not restore from a key, so they scan.
    if (segment.column->IsIndexed() &&
        (segment.column->GetType() != kColumnText || segment.op == kNoSQLEqual ||
         segment.op == kNoSQLNotEqual)) {
        AnswerFromIndex(segment, intersect, rows);
        return;
    }
    ScanRows(segment, intersect, rows);
}

void CNoSQLEvaluator::EvaluateSubClause(CNoSQLSubClauseSegment& segment, bool intersect,
                                        CInclusionMap& rows) {
    // An empty sub-clause is skipped: even when AND'ed it leaves the set as it is.
    if (segment.children.segments.empty()) {
        return;
    }
    CInclusionMap child;
    bool took_candidates = false;
    // The first AND'ed sub-clause on the way down sets candidates_, and those nested in it keep
    // using that set, which still holds every row that can survive. Only the one that set the
    // pointer clears it. The outer set does not change meanwhile, because the children fill child.
    if (intersect && candidates_ == nullptr) {
        // The scans inside need look only at the rows still in play.
        candidates_ = &rows;
        took_candidates = true;
    }
    EvaluateLevel(segment.children, child);
    if (took_candidates) {
        candidates_ = nullptr;
    }
    if (intersect) {
        if (child.GetCount() == 0) {
            rows.RemoveAll();
        } else {
            KeepRows(rows, [&](int64_t row) { return child.Contains(row); });
        }
    } else {
        for (int64_t row : RowSetMembers(child)) {
            AddRowOnce(rows, row);
        }
    }
}

// Copies the operand into a row value so that GetKey makes its key, the same function that
// TestValue applies to row values when it looks in a value set.
int64_t CNoSQLEvaluator::ConditionKey(const CNoSQLWhereClauseSegment& segment) const {
    CTableRowUpdateInfoValue value;
    value.type = segment.column->GetType();
    value.text = segment.text;
    value.boolean = segment.boolean;
    value.int32 = segment.int32;
    value.int64 = segment.int64;
    value.real = segment.real;
    value.file_time = segment.file_time;
    return value.GetKey();
}

// Tests an index key as if it were the row's value, which spares reading the rows. Callers deal
// with text columns and value sets beforehand: the text is not restored here, and TestOrder knows
// no value sets.
bool CNoSQLEvaluator::TestKey(const CNoSQLWhereClauseSegment& segment, int64_t key) {
    // Whole-number keys compare directly: a range condition tests every key
    // of the index.
    switch (segment.column->GetType()) {
        case kColumnInt32:
            return TestOrder(segment.op, CompareNumbers(static_cast<int32_t>(key), segment.int32));
        case kColumnInt64:
            return TestOrder(segment.op, CompareNumbers(key, segment.int64));
        case kColumnFileTime:
            return TestOrder(segment.op, CompareNumbers(key, segment.file_time));
        default:
            break;
    }
    CTableRowUpdateInfoValue value;
    value.type = segment.column->GetType();
    value.boolean = key != 0;
    value.int32 = static_cast<int32_t>(key);
    value.int64 = key;
    // The key of a double is taken as its bit pattern, so it is copied back and not converted.
    std::memcpy(&value.real, &key, sizeof(key));
    value.file_time = key;
    return TestValue(segment, value);
}

void CNoSQLEvaluator::AnswerFromIndex(CNoSQLWhereClauseSegment& segment, bool intersect,
                                      CInclusionMap& rows) {
    CIndexManager& index = segment.column->GetIndex();
    index.EnsureOpen();
    if (index.IsVolatile()) {
        AnswerFromFlatIndex(segment, intersect, rows);
    } else {
        AnswerFromKeyedIndex(segment, intersect, rows);
    }
}

// Equal and not equal need a single container; the other operators collect the containers whose
// keys pass and then join their rows to the set. An OR'ed not equal starts from the live rows and
// leaves out those in the container.
void CNoSQLEvaluator::AnswerFromKeyedIndex(CNoSQLWhereClauseSegment& segment, bool intersect,
                                           CInclusionMap& rows) {
    // The table's rows are listed before the index lock is taken: tables
    // lock before their indexes.
    std::vector<int64_t> live;
    if (segment.op == kNoSQLNotEqual && !intersect) {
        live = LiveRows();
    }
    CIndexManager& index = segment.column->GetIndex();
    CLockHold hold(index.GetLock());
    if (segment.op == kNoSQLEqual || segment.op == kNoSQLNotEqual) {
        CIndexManagerContainer* container = index.FindContainer(ConditionKey(segment));
        bool any = container != nullptr && container->GetCount() > 0;
        if (segment.op == kNoSQLEqual) {
            if (!any) {
                if (intersect) {
                    rows.RemoveAll();
                }
            } else if (intersect) {
                KeepRows(rows, [&](int64_t row) { return container->Contains(row); });
            } else if (FewerCandidatesThan(container->GetCount())) {
                // With 20 rows in play and 5,000 under the key, 20 lookups replace 5,000
                // additions. The rows left out would be removed by the outer AND in any case.
                AddCandidates(rows, [&](int64_t row) { return container->Contains(row); });
            } else {
                for (int64_t row : container->GetRowList()) {
                    AddRowOnce(rows, row);
                }
            }
            return;
        }
        if (intersect) {
            // If no row has the key, every row in the set differs from it and stays.
            if (any) {
                KeepRows(rows, [&](int64_t row) { return !container->Contains(row); });
            }
            return;
        }
        for (int64_t row : live) {
            if (!any || !container->Contains(row)) {
                AddRowOnce(rows, row);
            }
        }
        return;
    }
    std::vector<CIndexManagerContainer*> passing;
    if (segment.op == kNoSQLInValueSet) {
        for (int64_t value : ValueSetMembers(segment.values)) {
            CIndexManagerContainer* container = index.FindContainer(value);
            if (container != nullptr) {
                passing.push_back(container);
            }
        }
    } else {
        for (CIndexManagerContainer* container = index.GetFirstContainer(); container != nullptr;
             container = index.GetNextContainer()) {
            if (TestKey(segment, container->GetKey())) {
                passing.push_back(container);
            }
        }
        // The index keeps the place of this walk itself, so the walk is closed while the lock is
        // still held.
        index.EndContainerIteration();
    }
    if (!intersect) {
        for (CIndexManagerContainer* container : passing) {
            for (int64_t row : container->GetRowList()) {
                AddRowOnce(rows, row);
            }
        }
        return;
    }
    KeepRowsOfContainers(passing, rows);
}

// The caller must hold the index's lock, as the containers are read throughout. With no passing
// container the first way is taken, since 0 <= 0, and it removes every row.
void CNoSQLEvaluator::KeepRowsOfContainers(const std::vector<CIndexManagerContainer*>& passing,
                                           CInclusionMap& rows) {
    // Whichever is cheaper: ask each passing container about each row, or
    // gather the passing rows once.
    int64_t passing_rows = 0;
    for (CIndexManagerContainer* container : passing) {
        passing_rows += container->GetCount();
    }
    // The product is the most lookups the first way can need. For 10 rows and 3 containers with
    // 500 rows in all, 30 lookups beat 500 additions; for 1,000 rows it would be 3,000, so the 500
    // are gathered.
    if (static_cast<int64_t>(rows.GetCount()) * static_cast<int64_t>(passing.size()) <=
        passing_rows) {
        KeepRows(rows, [&](int64_t row) {
            for (CIndexManagerContainer* container : passing) {
                if (container->Contains(row)) {
                    return true;
                }
            }
            return false;
        });
        return;
    }
    CInclusionMap gathered;
    gathered.InitHashTable(static_cast<int32_t>(passing_rows));
    for (CIndexManagerContainer* container : passing) {
        container->ForEachRow([&](int64_t row) { AddRowOnce(gathered, row); });
    }
    KeepRows(rows, [&](int64_t row) { return gathered.Contains(row); });
}

// False whenever candidates_ is null, so a caller that gets true may use AddCandidates without a
// check of its own.
bool CNoSQLEvaluator::FewerCandidatesThan(int64_t count) const {
    return candidates_ != nullptr && candidates_->GetCount() < count;
}

template <typename Test>
void CNoSQLEvaluator::AddCandidates(CInclusionMap& rows, Test test) {
    // Inside an AND'ed sub-clause only the outer rows still in play can
    // come out of it: those are asked about, not the many rows of the key.
    for (int64_t row : RowSetMembers(*candidates_)) {
        if (test(row)) {
            AddRowOnce(rows, row);
        }
    }
}

// Does the work of AnswerFromKeyedIndex for a volatile index, which is asked about pairs of key
// and row instead of containers.
void CNoSQLEvaluator::AnswerFromFlatIndex(CNoSQLWhereClauseSegment& segment, bool intersect,
                                          CInclusionMap& rows) {
    // The table's rows are listed before the index lock is taken: tables
    // lock before their indexes.
    std::vector<int64_t> live;
    if (segment.op == kNoSQLNotEqual && !intersect) {
        live = LiveRows();
    }
    CIndexManager& index = segment.column->GetIndex();
    CLockHold hold(index.GetLock());
    auto rows_of_key = [&](int64_t key) {
        std::vector<int64_t> found;
        for (int64_t row = index.FindFirstRowForKey(key); row != -1;
             row = index.FindNextRowForKey(key)) {
            found.push_back(row);
        }
        return found;
    };
    if (segment.op == kNoSQLEqual || segment.op == kNoSQLNotEqual) {
        int64_t key = ConditionKey(segment);
        bool any = index.ContainsKey(key);
        if (segment.op == kNoSQLEqual) {
            if (!any) {
                if (intersect) {
                    rows.RemoveAll();
                }
            } else if (intersect) {
                KeepRows(rows, [&](int64_t row) { return index.ContainsPair(key, row); });
            } else if (FewerCandidatesThan(index.GetVolatileIndex().CountRowsForKey(key))) {
                AddCandidates(rows, [&](int64_t row) { return index.ContainsPair(key, row); });
            } else {
                for (int64_t row : rows_of_key(key)) {
                    AddRowOnce(rows, row);
                }
            }
            return;
        }
        if (intersect) {
            if (any) {
                KeepRows(rows, [&](int64_t row) { return !index.ContainsPair(key, row); });
            }
            return;
        }
        for (int64_t row : live) {
            if (!any || !index.ContainsPair(key, row)) {
                AddRowOnce(rows, row);
            }
        }
        return;
    }
    // Value sets and range conditions first gather their rows in a separate set, so AND and OR can
    // share the search and a row found twice counts once. If nothing is gathered, an AND removes
    // every row.
    CInclusionMap gathered;
    if (segment.op == kNoSQLInValueSet) {
        for (int64_t value : ValueSetMembers(segment.values)) {
            for (int64_t row : rows_of_key(value)) {
                AddRowOnce(gathered, row);
            }
        }
    } else if (segment.column->GetType() != kColumnText) {
        CVolatileIndex& flat = index.GetVolatileIndex();
        int64_t key = 0;
        int64_t row = 0;
        for (bool more = flat.GetFirst(&key, &row); more; more = flat.GetNext(&key, &row)) {
            if (TestKey(segment, key)) {
                AddRowOnce(gathered, row);
            }
        }
        flat.ResetCursor();
    }
    if (intersect) {
        KeepRows(rows, [&](int64_t row) { return gathered.Contains(row); });
    } else {
        for (int64_t row : RowSetMembers(gathered)) {
            AddRowOnce(rows, row);
        }
    }
}

// Answers an equality that ignores case through the column's folded index. False means not
// answered, with the set unchanged: the table is empty, the lookup failed, or the few rows in play
// are not worth building the index for.
bool CNoSQLEvaluator::AnswerIgnoringCase(CNoSQLWhereClauseSegment& segment, bool intersect,
                                         CInclusionMap& rows) {
    // A few rows still in play are read more cheaply than the whole table
    // is, for an index not built yet.
    if ((intersect && rows.GetCount() <= kFewRowsToScan &&
         !segment.column->GetFoldedIndex().IsBuilt()) ||
        table_->GetRowCount() == 0) {
        return false;
    }
    std::vector<int64_t> found;
    if (!table_->FindRowsIgnoringCase(segment.column, segment.text, found)) {
        return false;
    }
    // The same rows the scan would keep: those in play that pass the row
    // test.
    CInclusionMap passing;
    for (int64_t row : found) {
        // The set lookups come first so that a row out of play or already accepted is not read.
        // TestRow has the last word, so a row that was found but fails the operator is left out.
        if ((intersect ? rows.Contains(row)
                       : candidates_ == nullptr || candidates_->Contains(row)) &&
            !passing.Contains(row) && TestRow(segment, row)) {
            passing.Add(row);
        }
    }
    if (intersect) {
        if (passing.GetCount() == 0) {
            rows.RemoveAll();
        } else {
            KeepRows(rows, [&](int64_t row) { return passing.Contains(row); });
        }
        return true;
    }
    // A single row has no order to get right, so the walk over all live rows is spared.
    if (passing.GetCount() == 1) {
        AddRowOnce(rows, passing.GetFirst()->key);
        return true;
    }
    // Several rows are added in the order the scan meets them, so the set
    // walks them as it would after a scan.
    if (passing.GetCount() > 1) {
        std::vector<int64_t> order =
            candidates_ != nullptr ? RowSetMembers(*candidates_) : LiveRows();
        for (int64_t row : order) {
            if (passing.Contains(row)) {
                AddRowOnce(rows, row);
            }
        }
    }
    return true;
}

// Reads and tests rows one by one. An AND'ed condition reads only the rows in the set; otherwise
// the candidates of the surrounding sub-clause are read, or all live rows if there are none. With
// 40 candidates in a table of 100,000 rows, that is 40 reads.
void CNoSQLEvaluator::ScanRows(CNoSQLWhereClauseSegment& segment, bool intersect,
                               CInclusionMap& rows) {
    if (table_->GetRowCount() == 0) {
        return;
    }
    if (intersect) {
        KeepRows(rows, [&](int64_t row) { return TestRow(segment, row); });
        return;
    }
    std::vector<int64_t> candidates =
        candidates_ != nullptr ? RowSetMembers(*candidates_) : LiveRows();
    for (int64_t row : candidates) {
        if (TestRow(segment, row)) {
            AddRowOnce(rows, row);
        }
    }
}

// A row that cannot be read, or that has no value for the column, fails every operator, not equal
// included.
bool CNoSQLEvaluator::TestRow(const CNoSQLWhereClauseSegment& segment, int64_t row) {
    if (segment.column == nullptr) {
        return false;
    }
    CTableManager* table = segment.column->GetTable();
    if (table == nullptr) {
        return false;
    }
    // The row id is known without a read, so it is wrapped as an int64 value and tested like any
    // other.
    if (clause_ != nullptr && clause_->IsItemIDColumn(segment.column)) {
        CTableRowUpdateInfoValue value;
        value.type = kColumnInt64;
        value.int64 = row;
        return TestValue(segment, value);
    }
    if (!table->ReadRowColumn(row, segment.column->GetID())) {
        return false;
    }
    // The value belongs to the table's pending row, so it is tested at once, before another row is
    // read.
    const CTableRowUpdateInfoValue* value =
        table->GetPendingRow().FindValue(segment.column->GetID());
    return value != nullptr && TestValue(segment, *value);
}

// The column's type decides which field is compared, and an operator that the type does not
// support gives false. Index walks over booleans and doubles also end here through TestKey, so
// they judge a value just as a scan does.
bool CNoSQLEvaluator::TestValue(const CNoSQLWhereClauseSegment& segment,
                                const CTableRowUpdateInfoValue& value) {
    int32_t op = segment.op;
    if (op == kNoSQLInValueSet) {
        // The set holds 64-bit keys: for an int64 column its values.
        return segment.values.Contains(value.GetKey());
    }
    switch (segment.column->GetType()) {
        case kColumnText: {
            const CBrixString& r = value.text;
            const CBrixString& c = segment.text;
            switch (op) {
                case kNoSQLEqual:
                    return SameText(r, c);
                case kNoSQLNotEqual:
                    return !SameText(r, c);
                case kNoSQLLess:
                    return r.IsLessThan(c);
                case kNoSQLGreater:
                    return r.IsGreaterThan(c);
                case kNoSQLLessOrEqual:
                    return r.IsLessThan(c) || SameText(r, c);
                case kNoSQLGreaterOrEqual:
                    return r.IsGreaterThan(c) || SameText(r, c);
                case kNoSQLContains:
                    // Contains and contained in look in opposite directions: with the row text
                    // "mailbox" and the condition "box" the first holds and the second does not.
                    return r.Find(c) >= 0;
                case kNoSQLContainedIn:
                    return c.Find(r) >= 0;
                case kNoSQLEqualNoCase:
                    return r.CompareNoCase(c) == 0;
                case kNoSQLNotEqualNoCase:
                    return r.CompareNoCase(c) != 0;
                case kNoSQLContainsNoCase:
                    return r.FindNoCase(c) >= 0;
                case kNoSQLContainedInNoCase:
                    return c.FindNoCase(r) >= 0;
                case kNoSQLMatchesPattern:
                    return wildcard_.Match(r, c);
                default:
                    return false;
            }
        }
        case kColumnBoolean:
            // Booleans have no order here: <= and >= test for equality, < and > for a difference.
            switch (op) {
                case kNoSQLEqual:
                case kNoSQLLessOrEqual:
                case kNoSQLGreaterOrEqual:
                    return value.boolean == segment.boolean;
                case kNoSQLNotEqual:
                case kNoSQLLess:
                case kNoSQLGreater:
                    return value.boolean != segment.boolean;
                default:
                    return false;
            }
        case kColumnInt32:
            return TestOrder(op, CompareNumbers(value.int32, segment.int32));
        case kColumnInt64:
            return TestOrder(op, CompareNumbers(value.int64, segment.int64));
        case kColumnDouble: {
            // Values within the tolerance count as equal for every operator: against 2.0, a stored
            // 2.0000001 passes equal, <= and >=, but neither < nor >.
            bool near = NearlyEqual(value.real, segment.real, 0.000001);
            switch (op) {
                case kNoSQLEqual:
                    return near;
                case kNoSQLNotEqual:
                    return !near;
                case kNoSQLLess:
                    return !near && value.real < segment.real;
                case kNoSQLGreater:
                    return !near && value.real > segment.real;
                case kNoSQLLessOrEqual:
                    return near || value.real < segment.real;
                case kNoSQLGreaterOrEqual:
                    return near || value.real > segment.real;
                default:
                    return false;
            }
        }
        case kColumnFileTime:
            return TestOrder(op, CompareNumbers(value.file_time, segment.file_time));
        default:
            return false;
    }
}
