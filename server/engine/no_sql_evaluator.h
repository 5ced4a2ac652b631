#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/inclusion_map.h"
#include "foundation/text/wildcard_parser.h"
#include "server/engine/no_sql_where_clause.h"

class CIndexManagerContainer;
class CNoSQLDatabaseInterface;
class CTableManager;
class CTableRowUpdateInfoValue;

// Turns a where clause into the set of the ids of the rows it selects, from
// the column indexes where they answer and from the rows where they do not.
class CNoSQLEvaluator {
public:
    // Rows still in play up to which an equality ignoring case reads them
    // rather than build the column's folded index.
    static constexpr int32_t kFewRowsToScan = 16;
    // How much narrower a later equality must be than the first condition of
    // an AND for the evaluation to start from it.
    static constexpr int64_t kNarrowingFactor = 8;

    CNoSQLEvaluator();
    virtual ~CNoSQLEvaluator();
    CNoSQLEvaluator(const CNoSQLEvaluator&) = delete;
    CNoSQLEvaluator& operator=(const CNoSQLEvaluator&) = delete;

    virtual void Reset();

    void SetDatabase(CNoSQLDatabaseInterface* database) { database_ = database; }
    // Fills the empty set with the rows the clause selects. False when the
    // clause has no table or one of its builder calls failed; a clause that
    // matches nothing succeeds with an empty set.
    bool Evaluate(CNoSQLWhereClauseManager& clause, CInclusionMap& rows);

    // The row test of one condition against one row of the table.
    bool TestRow(const CNoSQLWhereClauseSegment& segment, int64_t row);
    // The test of a stored value of the condition's column (the row's value,
    // or a key of an index read back as the column's type).
    bool TestValue(const CNoSQLWhereClauseSegment& segment, const CTableRowUpdateInfoValue& value);

private:
    void EvaluateLevel(CNoSQLClauseLevel& level, CInclusionMap& rows);
    // A top level of ANDs whose first condition selects many rows through a
    // key-to-set index while a later equality selects few: evaluated from
    // the few, with the result set built as the first condition would have
    // built it. False when the level is not of that shape.
    bool EvaluateNarrowestFirst(CNoSQLClauseLevel& top, CInclusionMap& rows);
    bool IsKeyedAnswer(CNoSQLWhereClauseSegment& segment);
    std::vector<CIndexManagerContainer*> KeyedContainers(CNoSQLWhereClauseSegment& segment);
    int64_t CountKeyedRows(CNoSQLWhereClauseSegment& segment);
    void EvaluateSegment(CNoSQLWhereClauseSegment& segment, bool intersect, CInclusionMap& rows);
    void EvaluateSubClause(CNoSQLSubClauseSegment& segment, bool intersect, CInclusionMap& rows);
    void AnswerFromIndex(CNoSQLWhereClauseSegment& segment, bool intersect, CInclusionMap& rows);
    void AnswerFromKeyedIndex(CNoSQLWhereClauseSegment& segment, bool intersect,
                              CInclusionMap& rows);
    void AnswerFromFlatIndex(CNoSQLWhereClauseSegment& segment, bool intersect,
                             CInclusionMap& rows);
    void ScanRows(CNoSQLWhereClauseSegment& segment, bool intersect, CInclusionMap& rows);
    // A range condition on a whole-number column with a key-to-set index
    // narrows the key range [low, high]; false for any other condition.
    bool NarrowKeyRange(CNoSQLWhereClauseSegment& segment, int64_t* low, int64_t* high);
    // Keeps the rows whose key lies in the range: the keys are found from
    // the range's bound in key order, not by testing every key.
    void KeepRowsInKeyRange(CNoSQLWhereClauseSegment& segment, int64_t low, int64_t high,
                            CInclusionMap& rows);
    // Keeps the rows that one of the containers holds.
    void KeepRowsOfContainers(const std::vector<CIndexManagerContainer*>& passing,
                              CInclusionMap& rows);
    // A union inside an AND'ed sub-clause may add just the candidates that
    // pass: the sub-clause keeps no other row.
    bool FewerCandidatesThan(int64_t count) const;
    template <typename Test>
    void AddCandidates(CInclusionMap& rows, Test test);
    // Equality ignoring case on a text column through the table's folded
    // index; false when the rows are to be scanned instead.
    bool AnswerIgnoringCase(CNoSQLWhereClauseSegment& segment, bool intersect, CInclusionMap& rows);
    // A key of the segment's column read back as the column's type.
    bool TestKey(const CNoSQLWhereClauseSegment& segment, int64_t key);
    int64_t ConditionKey(const CNoSQLWhereClauseSegment& segment) const;
    std::vector<int64_t> LiveRows();

    CNoSQLDatabaseInterface* database_ = nullptr;
    CNoSQLWhereClauseManager* clause_ = nullptr;
    CTableManager* table_ = nullptr;
    CInclusionMap* candidates_ = nullptr;
    CWildcardParser wildcard_;
};

// The members of a row set, taken out so the set may change while they are
// walked (removing from a set resets its cursor).
std::vector<int64_t> RowSetMembers(CInclusionMap& rows);
// Adds a row unless it is there already.
inline void AddRowOnce(CInclusionMap& rows, int64_t row) {
    if (!rows.Contains(row)) {
        rows.Add(row);
    }
}
