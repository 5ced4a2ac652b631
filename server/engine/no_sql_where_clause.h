#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "foundation/text/brix_string.h"
#include "foundation/text/inclusion_map.h"
#include "server/engine/table_column.h"

class CNoSQLDatabaseInterface;
class CTableManager;

// Condition operators: how a row's value meets the condition's value.
enum NoSQLOperator : int32_t {
    kNoSQLEqual = 0,
    kNoSQLNotEqual = 1,
    kNoSQLLess = 2,
    kNoSQLGreater = 3,
    kNoSQLLessOrEqual = 4,
    kNoSQLGreaterOrEqual = 5,
    kNoSQLContains = 6,
    kNoSQLContainedIn = 7,
    kNoSQLEqualNoCase = 8,
    kNoSQLNotEqualNoCase = 9,
    kNoSQLContainsNoCase = 10,
    kNoSQLContainedInNoCase = 11,
    kNoSQLMatchesPattern = 12,
    kNoSQLInValueSet = 13,
    kNoSQLSubClause = 14,
};

// Connectors between the conditions of one level.
enum NoSQLConnector : int32_t {
    kNoSQLAnd = 0,
    kNoSQLOr = 1,
};

// The values of a value-set condition. The set is made by the first value:
// most conditions have none, and an empty set still costs its buckets.
class CNoSQLValueSet {
public:
    bool Add(int64_t value) { return Members() != nullptr && set_->Add(value); }
    bool Contains(int64_t value) const { return set_ != nullptr && set_->Contains(value); }
    void RemoveAll() { set_.reset(); }
    // Null only when the set could not be made.
    CInclusionMap* Members() {
        if (set_ == nullptr) {
            set_.reset(new (std::nothrow) CInclusionMap());
        }
        return set_.get();
    }

private:
    std::unique_ptr<CInclusionMap> set_;
};

// One condition: a column, an operator and the value in the field of the
// column's type (or the set of values of a value-set condition).
class CNoSQLWhereClauseSegment {
public:
    CNoSQLWhereClauseSegment();
    virtual ~CNoSQLWhereClauseSegment();
    CNoSQLWhereClauseSegment(const CNoSQLWhereClauseSegment&) = delete;
    CNoSQLWhereClauseSegment& operator=(const CNoSQLWhereClauseSegment&) = delete;

    virtual void Reset();

    CTableColumn* column = nullptr;
    int32_t op = kNoSQLEqual;
    CBrixString text;
    bool boolean = false;
    int32_t int32 = 0;
    int64_t int64 = 0;
    double real = 0.0;
    int64_t file_time = 0;
    CNoSQLValueSet values;
};

// The conditions of one level and the connectors between them: connector
// i - 1 joins condition i to what came before it.
struct CNoSQLClauseLevel {
    std::vector<std::unique_ptr<CNoSQLWhereClauseSegment>> segments;
    std::vector<int32_t> connectors;

    void Clear() {
        segments.clear();
        connectors.clear();
    }
};

// A group of conditions evaluated as one condition.
class CNoSQLSubClauseSegment : public CNoSQLWhereClauseSegment {
public:
    CNoSQLSubClauseSegment();
    ~CNoSQLSubClauseSegment() override;

    void Reset() override;

    CNoSQLClauseLevel children;
};

// The one assignment of an update.
class CNoSQLWhereClauseSetColumnValue {
public:
    CNoSQLWhereClauseSetColumnValue();
    virtual ~CNoSQLWhereClauseSetColumnValue();

    virtual void Reset();

    CTableColumn* column = nullptr;
    CBrixString text;
    bool boolean = false;
    int32_t int32 = 0;
    int64_t int64 = 0;
    double real = 0.0;
    int64_t file_time = 0;
};

// The query under construction. A builder call that fails marks the whole
// clause failed, so that a run never goes ahead with a condition missing.
class CNoSQLWhereClauseManager {
public:
    CNoSQLWhereClauseManager();
    virtual ~CNoSQLWhereClauseManager();
    CNoSQLWhereClauseManager(const CNoSQLWhereClauseManager&) = delete;
    CNoSQLWhereClauseManager& operator=(const CNoSQLWhereClauseManager&) = delete;

    virtual void Reset();

    void SetDatabase(CNoSQLDatabaseInterface* database) { database_ = database; }
    CNoSQLDatabaseInterface* GetDatabase() const { return database_; }
    void Clear();

    bool SetTable(const CBrixString& name);
    CTableManager* GetTable() const { return table_; }
    bool AddSelectColumn(const CBrixString& name);

    bool AddStringCondition(const CBrixString& column, int32_t op, const CBrixString& value);
    bool AddBooleanCondition(const CBrixString& column, int32_t op, bool value);
    bool AddIntegerCondition(const CBrixString& column, int32_t op, int32_t value);
    bool AddInt64Condition(const CBrixString& column, int32_t op, int64_t value);
    bool AddTimestampCondition(const CBrixString& column, int32_t op, int64_t value);

    bool BeginValueSet(const CBrixString& column);
    bool AddValueToSet(int64_t value);
    bool EndValueSet();

    bool AddLogicalOperator(int32_t connector);
    bool BeginSubClause();
    bool EndSubClause();

    bool SetStringColumnValue(const CBrixString& column, const CBrixString& value);
    bool SetIntegerColumnValue(const CBrixString& column, int32_t value);
    bool SetInt64ColumnValue(const CBrixString& column, int64_t value);
    bool SetTimestampColumnValue(const CBrixString& column, int64_t value);

    CNoSQLClauseLevel& GetTopLevel() { return top_; }
    const std::vector<CTableColumn*>& GetSelectColumns() const { return select_columns_; }
    CTableColumn& GetItemIDColumn() { return item_id_column_; }
    bool IsItemIDColumn(const CTableColumn* column) const { return column == &item_id_column_; }
    const CNoSQLWhereClauseSetColumnValue& GetSetColumnValue() const { return set_value_; }
    // True once a builder call failed since the last emptying.
    bool HasFailed() const { return failed_; }

private:
    CNoSQLClauseLevel& OpenLevel();
    CTableColumn* FindColumn(const CBrixString& name);
    CNoSQLWhereClauseSegment* CreateSegment(const CBrixString& column, int32_t op);
    // Takes back the segment just made (its type did not fit).
    void DiscardLastSegment();
    CTableColumn* FindSettableColumn(const CBrixString& name, int32_t type);
    bool Fail() {
        failed_ = true;
        return false;
    }

    CNoSQLDatabaseInterface* database_ = nullptr;
    CTableManager* table_ = nullptr;
    CNoSQLClauseLevel top_;
    std::vector<CTableColumn*> select_columns_;
    CTableColumn item_id_column_;
    CNoSQLWhereClauseSegment* open_value_set_ = nullptr;
    CNoSQLWhereClauseSetColumnValue set_value_;
    std::vector<CNoSQLSubClauseSegment*> enclosing_;  // back = innermost
    CNoSQLSubClauseSegment* open_sub_clause_ = nullptr;
    bool failed_ = false;
};
