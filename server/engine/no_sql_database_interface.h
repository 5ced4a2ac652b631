/*
 * Puts a query on top of the database manager by forwarding: the building calls go to the where
 * clause object, the running calls to the processor, and their results come back unchanged. The
 * query lives in the database object itself and not in a handle of its own, so one instance holds
 * one query at a time. BeginQuery comes first, then the building calls, then one of the running
 * calls.
 */
#pragma once

#include <cstdint>

#include "server/engine/database_manager.h"
#include "server/engine/no_sql_database_results.h"
#include "server/engine/no_sql_evaluator.h"
#include "server/engine/no_sql_processor.h"
#include "server/engine/no_sql_where_clause.h"

// A database with a query interface: a query is built by calls (table,
// result columns, conditions, connectors, sub-clauses, value sets, an
// assignment) and run as a select, a test, an update or a delete.
class CNoSQLDatabaseInterface : public CDatabaseManager {
public:
    CNoSQLDatabaseInterface();
    ~CNoSQLDatabaseInterface() override;

    // This and the three overrides after it also empty the query and its results, so results have
    // to be read before any of them is called.
    bool Close() override;
    int32_t VerifyIntegrity() override;
    int32_t Backup(const CBrixString& archive_path) override;
    int32_t Restore(const CBrixString& archive_path, const CBrixString& target_folder) override;
    void InitMembers() override;

    // Drops the conditions and results of the query before; it always returns true.
    bool BeginQuery();
    bool SetTable(const CBrixString& name) { return where_.SetTable(name); }
    bool AddSelectColumn(const CBrixString& name) { return where_.AddSelectColumn(name); }
    bool AddStringCondition(const CBrixString& column, int32_t op, const CBrixString& value) {
        return where_.AddStringCondition(column, op, value);
    }
    bool AddBooleanCondition(const CBrixString& column, int32_t op, bool value) {
        return where_.AddBooleanCondition(column, op, value);
    }
    bool AddIntegerCondition(const CBrixString& column, int32_t op, int32_t value) {
        return where_.AddIntegerCondition(column, op, value);
    }
    bool AddInt64Condition(const CBrixString& column, int32_t op, int64_t value) {
        return where_.AddInt64Condition(column, op, value);
    }
    bool AddTimestampCondition(const CBrixString& column, int32_t op, int64_t value) {
        return where_.AddTimestampCondition(column, op, value);
    }
    // A value set is spread over several calls: BeginValueSet(column), then AddValueToSet(3) and
    // AddValueToSet(7), then EndValueSet().
    bool BeginValueSet(const CBrixString& column) { return where_.BeginValueSet(column); }
    bool AddValueToSet(int64_t value) { return where_.AddValueToSet(value); }
    bool EndValueSet() { return where_.EndValueSet(); }
    bool AddLogicalOperator(int32_t connector) { return where_.AddLogicalOperator(connector); }
    bool BeginSubClause() { return where_.BeginSubClause(); }
    bool EndSubClause() { return where_.EndSubClause(); }
    bool SetStringColumnValue(const CBrixString& column, const CBrixString& value) {
        return where_.SetStringColumnValue(column, value);
    }
    bool SetIntegerColumnValue(const CBrixString& column, int32_t value) {
        return where_.SetIntegerColumnValue(column, value);
    }
    bool SetInt64ColumnValue(const CBrixString& column, int64_t value) {
        return where_.SetInt64ColumnValue(column, value);
    }
    bool SetTimestampColumnValue(const CBrixString& column, int64_t value) {
        return where_.SetTimestampColumnValue(column, value);
    }

    // None of these four empties the query here, so the next query needs its own BeginQuery.
    bool Select() { return processor_.Select(); }
    bool HasMatchingRows() { return processor_.HasMatchingRows(); }
    bool Update() { return processor_.Update(); }
    bool Delete() { return processor_.Delete(); }

    CNoSQLWhereClauseManager& GetWhereClause() { return where_; }
    CNoSQLDatabaseResults& GetResults() { return results_; }
    CNoSQLEvaluator& GetEvaluator() { return evaluator_; }

private:
    void EmptyQuery();

    // Held by value, so the three objects that InitMembers hands a pointer to this database are
    // destroyed along with it.
    CNoSQLDatabaseResults results_;
    CNoSQLWhereClauseManager where_;
    CNoSQLEvaluator evaluator_;
    CNoSQLProcessor processor_;
};
