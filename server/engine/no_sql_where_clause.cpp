/*
 * Builds a query step by step: a table, selected columns, a tree of conditions and at most one
 * assignment. SetTable comes first, because column names are looked up in the bound table.
 * Conditions and connectors go to the innermost open sub-clause, or to the top level when none is
 * open. The levels own their segments through unique pointers, while the open sub-clause, its
 * enclosing ones and the open value set are plain pointers into that tree. Failed calls set a flag
 * that lasts until Clear.
 */
#include "server/engine/no_sql_where_clause.h"

#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/engine/table_manager.h"

CNoSQLWhereClauseSegment::CNoSQLWhereClauseSegment() {
    Reset();
}

CNoSQLWhereClauseSegment::~CNoSQLWhereClauseSegment() = default;

void CNoSQLWhereClauseSegment::Reset() {
    column = nullptr;
    op = kNoSQLEqual;
    text.Empty();
    boolean = false;
    int32 = 0;
    int64 = 0;
    real = 0.0;
    // The unset time is the moment of the reset, not zero like the other numbers.
    file_time = GetCurrentFileTime();
    values.RemoveAll();
}

CNoSQLSubClauseSegment::CNoSQLSubClauseSegment() {
    // The base constructor has already run its own Reset, not the override below, and left op at
    // kNoSQLEqual.
    op = kNoSQLSubClause;
}

CNoSQLSubClauseSegment::~CNoSQLSubClauseSegment() = default;

void CNoSQLSubClauseSegment::Reset() {
    CNoSQLWhereClauseSegment::Reset();
    // The base Reset puts op back to kNoSQLEqual, so this has to follow it.
    op = kNoSQLSubClause;
    children.Clear();
}

CNoSQLWhereClauseSetColumnValue::CNoSQLWhereClauseSetColumnValue() {
    Reset();
}

CNoSQLWhereClauseSetColumnValue::~CNoSQLWhereClauseSetColumnValue() = default;

void CNoSQLWhereClauseSetColumnValue::Reset() {
    column = nullptr;
    text.Empty();
    boolean = false;
    int32 = 0;
    int64 = 0;
    real = 0.0;
    file_time = GetCurrentFileTime();
}

CNoSQLWhereClauseManager::CNoSQLWhereClauseManager() {
    Reset();
}

CNoSQLWhereClauseManager::~CNoSQLWhereClauseManager() = default;

// Goes further than Clear: it also drops the database, so SetDatabase is needed before the next
// SetTable can succeed.
void CNoSQLWhereClauseManager::Reset() {
    Clear();
    item_id_column_.SetName(CBrixString(kItemIdColumnName));
    item_id_column_.SetType(kColumnInt64);
    database_ = nullptr;
}

// Ends one query and keeps the database for the next. Emptying the top level destroys the whole
// segment tree, so the three members that point into it have to be reset along with it.
void CNoSQLWhereClauseManager::Clear() {
    table_ = nullptr;
    item_id_column_.SetTable(nullptr);
    set_value_.Reset();
    top_.Clear();
    select_columns_.clear();
    enclosing_.clear();
    open_sub_clause_ = nullptr;
    open_value_set_ = nullptr;
    failed_ = false;
}

bool CNoSQLWhereClauseManager::SetTable(const CBrixString& name) {
    CTableManager* table = database_ != nullptr ? database_->FindTable(name) : nullptr;
    if (table == nullptr) {
        // A table bound earlier stays bound, but the clause is now marked failed.
        return Fail();
    }
    table_ = table;
    item_id_column_.SetTable(table);
    item_id_column_.SetName(CBrixString(kItemIdColumnName));  // named once bound
    return true;
}

CTableColumn* CNoSQLWhereClauseManager::FindColumn(const CBrixString& name) {
    if (table_ == nullptr) {
        return nullptr;
    }
    // Tested before the table's own columns, so this name yields the clause's member.
    // IsItemIDColumn compares addresses and relies on that.
    if (GetNameID(name) == item_id_column_.GetID()) {
        return &item_id_column_;
    }
    return table_->FindColumn(name);
}

bool CNoSQLWhereClauseManager::AddSelectColumn(const CBrixString& name) {
    CTableColumn* column = FindColumn(name);
    if (column == nullptr) {
        return Fail();
    }
    for (CTableColumn* selected : select_columns_) {
        if (selected == column) {
            return false;  // already selected: false, but nothing is missing
        }
    }
    select_columns_.push_back(column);
    return true;
}

// A null open_sub_clause_ stands for the top level. The reference is good only until the next
// BeginSubClause, EndSubClause or Clear.
CNoSQLClauseLevel& CNoSQLWhereClauseManager::OpenLevel() {
    return open_sub_clause_ != nullptr ? open_sub_clause_->children : top_;
}

// The segment joins the open level before its value is known, and the caller fills it through the
// returned pointer. That pointer stays good while the vector grows, because the vector moves the
// unique pointers and not the segments. On null the level is unchanged.
CNoSQLWhereClauseSegment* CNoSQLWhereClauseManager::CreateSegment(const CBrixString& name,
                                                                  int32_t op) {
    if (database_ == nullptr) {
        return nullptr;
    }
    CTableColumn* column = FindColumn(name);
    if (column == nullptr) {
        return nullptr;
    }
    auto segment = std::make_unique<CNoSQLWhereClauseSegment>();
    segment->column = column;
    segment->op = op;
    CNoSQLWhereClauseSegment* made = segment.get();
    OpenLevel().segments.push_back(std::move(segment));
    return made;
}

// Call it only straight after a successful CreateSegment, with the same level still open;
// otherwise it removes another condition or pops an empty vector.
void CNoSQLWhereClauseManager::DiscardLastSegment() {
    OpenLevel().segments.pop_back();
}

// The type can be tested only once the column is found, so a mismatch takes the new segment out
// again: AddIntegerCondition on a text column adds one, removes it and fails the clause. The item
// id column has type kColumnInt64, so AddInt64Condition accepts it.
#define KORVANE_TYPED_CONDITION(Name, Type, ValueType, Field)                                     \
    bool CNoSQLWhereClauseManager::Name(const CBrixString& column, int32_t op, ValueType value) { \
        CNoSQLWhereClauseSegment* segment = CreateSegment(column, op);                            \
        if (segment == nullptr) {                                                                 \
            return Fail();                                                                        \
        }                                                                                         \
        if (segment->column->GetType() != (Type)) {                                               \
            DiscardLastSegment();                                                                 \
            return Fail();                                                                        \
        }                                                                                         \
        segment->Field = value;                                                                   \
        return true;                                                                              \
    }

KORVANE_TYPED_CONDITION(AddStringCondition, kColumnText, const CBrixString&, text)
KORVANE_TYPED_CONDITION(AddBooleanCondition, kColumnBoolean, bool, boolean)
KORVANE_TYPED_CONDITION(AddIntegerCondition, kColumnInt32, int32_t, int32)
KORVANE_TYPED_CONDITION(AddInt64Condition, kColumnInt64, int64_t, int64)
KORVANE_TYPED_CONDITION(AddTimestampCondition, kColumnFileTime, int64_t, file_time)

#undef KORVANE_TYPED_CONDITION

bool CNoSQLWhereClauseManager::BeginValueSet(const CBrixString& column) {
    CNoSQLWhereClauseSegment* segment = CreateSegment(column, kNoSQLInValueSet);
    if (segment == nullptr) {
        return Fail();
    }
    // The condition is already part of the level here; the values that follow are added to it in
    // place, and EndValueSet merely lets go of the pointer.
    open_value_set_ = segment;
    return true;
}

bool CNoSQLWhereClauseManager::AddValueToSet(int64_t value) {
    if (open_value_set_ == nullptr) {
        return Fail();
    }
    // A value given twice loses nothing: false, but the query stays sound.
    if (open_value_set_->values.Contains(value)) {
        return false;
    }
    // Duplicates were sorted out above, so a false from Add means the value could not be stored,
    // and the clause fails. The values 5, 5, 7 give true, false, true and no failure.
    return open_value_set_->values.Add(value) || Fail();
}

bool CNoSQLWhereClauseManager::EndValueSet() {
    if (open_value_set_ == nullptr) {
        return Fail();
    }
    open_value_set_ = nullptr;
    return true;
}

bool CNoSQLWhereClauseManager::AddLogicalOperator(int32_t connector) {
    // The connector belongs to the level open at the time of the call. For A AND (B OR C), the AND
    // has to be added before BeginSubClause and lands beside A, while the OR is added inside and
    // lands between B and C.
    OpenLevel().connectors.push_back(connector);
    return true;
}

bool CNoSQLWhereClauseManager::BeginSubClause() {
    if (database_ == nullptr || table_ == nullptr) {
        return Fail();
    }
    auto sub_clause = std::make_unique<CNoSQLSubClauseSegment>();
    CNoSQLSubClauseSegment* made = sub_clause.get();
    // Done while the enclosing level is still the open one; after open_sub_clause_ changes, the
    // group would be added to its own children.
    OpenLevel().segments.push_back(std::move(sub_clause));
    // The top level is not stacked. Opening G1 and then G2 inside it leaves G1 on the stack and G2
    // open; the first EndSubClause reopens G1, and the second finds the stack empty and returns to
    // the top level.
    if (open_sub_clause_ != nullptr) {
        enclosing_.push_back(open_sub_clause_);
    }
    open_sub_clause_ = made;
    return true;
}

bool CNoSQLWhereClauseManager::EndSubClause() {
    if (enclosing_.empty()) {
        open_sub_clause_ = nullptr;
    } else {
        open_sub_clause_ = enclosing_.back();
        enclosing_.pop_back();
    }
    return true;
}

CTableColumn* CNoSQLWhereClauseManager::FindSettableColumn(const CBrixString& name, int32_t type) {
    if (database_ == nullptr || table_ == nullptr) {
        return nullptr;
    }
    // Asks the table directly instead of the clause's FindColumn, so the clause's own item id
    // column cannot become the target of an assignment.
    CTableColumn* column = table_->FindColumn(name);
    return column != nullptr && column->GetType() == type ? column : nullptr;
}

// The clause holds a single assignment, so a later successful call replaces the earlier one, and
// the reset clears the field the earlier type had used. A failed call leaves the earlier
// assignment in place but marks the clause failed.
#define KORVANE_SET_COLUMN_VALUE(Name, Type, ValueType, Field)                        \
    bool CNoSQLWhereClauseManager::Name(const CBrixString& column, ValueType value) { \
        CTableColumn* found = FindSettableColumn(column, (Type));                     \
        if (found == nullptr) {                                                       \
            return Fail();                                                            \
        }                                                                             \
        set_value_.Reset();                                                           \
        set_value_.column = found;                                                    \
        set_value_.Field = value;                                                     \
        return true;                                                                  \
    }

// CNoSQLProcessor::Update has a case for each of these four types; a further setter needs a case
// there too, or its rows are not committed.
KORVANE_SET_COLUMN_VALUE(SetStringColumnValue, kColumnText, const CBrixString&, text)
KORVANE_SET_COLUMN_VALUE(SetIntegerColumnValue, kColumnInt32, int32_t, int32)
KORVANE_SET_COLUMN_VALUE(SetInt64ColumnValue, kColumnInt64, int64_t, int64)
KORVANE_SET_COLUMN_VALUE(SetTimestampColumnValue, kColumnFileTime, int64_t, file_time)

#undef KORVANE_SET_COLUMN_VALUE
