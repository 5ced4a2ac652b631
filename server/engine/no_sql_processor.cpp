/*
 * Runs the clause built in the database's CNoSQLWhereClauseManager: the evaluator turns it into a
 * set of row ids, which is then copied into the results, counted, updated or deleted. Clause,
 * evaluator and results all belong to the database interface, so SetDatabase has to come before a
 * run. The clause is cleared only after its last use, because the columns and the assignment are
 * read from it until then.
 */
#include "server/engine/no_sql_processor.h"

#include <vector>

#include "server/engine/no_sql_database_interface.h"
#include "server/engine/table_manager.h"

CNoSQLProcessor::CNoSQLProcessor() {
    Reset();
}

CNoSQLProcessor::~CNoSQLProcessor() = default;

// A run uses the pointer without a null test, so SetDatabase is needed again after this.
void CNoSQLProcessor::Reset() {
    database_ = nullptr;
}

bool CNoSQLProcessor::Select() {
    CNoSQLWhereClauseManager& where = database_->GetWhereClause();
    CNoSQLDatabaseResults& results = database_->GetResults();
    // Emptied before the table test, so a failed select leaves no rows of an earlier query behind.
    results.RemoveAll();
    CTableManager* table = where.GetTable();
    if (table == nullptr) {
        return false;
    }
    CInclusionMap rows;
    bool ok = database_->GetEvaluator().Evaluate(where, rows);
    if (ok) {
        std::vector<CTableColumn*> columns;
        CTableColumn* item_id = &where.GetItemIDColumn();
        if (where.GetSelectColumns().empty()) {
            // The column map's walk is the table's: under its lock.
            CLockHold hold(table->GetLock());
            for (CTableColumn* column = table->GetFirstColumn(); column != nullptr;
                 column = table->GetNextColumn()) {
                columns.push_back(column);
            }
            table->EndColumnIteration();
            // The item id column is a member of the clause, not of the table's column map, so the
            // walk above does not yield it.
            columns.push_back(item_id);
        } else {
            columns = where.GetSelectColumns();
            bool has_item_id = false;
            for (CTableColumn* column : columns) {
                has_item_id = has_item_id || column == item_id;
            }
            // The results get the item id column even when it was not selected: a selection of A
            // becomes A, item id, while item id, A stays as it is.
            if (!has_item_id) {
                columns.push_back(item_id);
            }
        }
        // Has to run before the clause is cleared, since clearing unbinds the item id column from
        // its table.
        ok = results.Fill(table, columns, item_id, rows);
    }
    where.Clear();
    return ok;
}

bool CNoSQLProcessor::HasMatchingRows() {
    CNoSQLWhereClauseManager& where = database_->GetWhereClause();
    if (where.GetTable() == nullptr) {
        return false;
    }
    CInclusionMap rows;
    bool ok = database_->GetEvaluator().Evaluate(where, rows) && rows.GetCount() > 0;
    where.Clear();
    return ok;
}

bool CNoSQLProcessor::Update() {
    CNoSQLWhereClauseManager& where = database_->GetWhereClause();
    database_->GetResults().RemoveAll();
    CTableManager* table = where.GetTable();
    if (table == nullptr) {
        return false;
    }
    CInclusionMap rows;
    const CNoSQLWhereClauseSetColumnValue& value = where.GetSetColumnValue();
    bool committed = false;
    if (database_->GetEvaluator().Evaluate(where, rows) && value.column != nullptr) {
        const CBrixString& name = value.column->GetName();
        for (int64_t row : RowSetMembers(rows)) {
            if (!table->BeginUpdateRow(row)) {
                continue;
            }
            bool set = false;
            // A column type without a case leaves set false, so the row is not committed.
            switch (value.column->GetType()) {
                case kColumnText:
                    set = table->SetStringValue(name, value.text);
                    break;
                case kColumnInt32:
                    set = table->SetIntegerValue(name, value.int32);
                    break;
                case kColumnInt64:
                    set = table->SetInt64Value(name, value.int64);
                    break;
                case kColumnFileTime:
                    set = table->SetTimestampValue(name, value.file_time);
                    break;
                default:
                    break;
            }
            if (set && table->CommitRowUpdate()) {
                committed = true;
            }
        }
        // One note covers the whole run, however many rows were committed. One committed row out
        // of three is enough for it and for a true result.
        if (committed) {
            database_->NoteWrite();
        }
    }
    where.Clear();
    return committed;
}

bool CNoSQLProcessor::Delete() {
    CNoSQLWhereClauseManager& where = database_->GetWhereClause();
    database_->GetResults().RemoveAll();
    CTableManager* table = where.GetTable();
    bool deleted = false;
    CInclusionMap rows;
    if (table != nullptr && database_->GetEvaluator().Evaluate(where, rows)) {
        for (int64_t row : RowSetMembers(rows)) {
            // The delete stands left of the ||, so it still runs for the remaining rows once
            // deleted is true.
            deleted = database_->DeleteRowInTable(table, row) || deleted;
        }
    }
    where.Clear();
    return deleted;
}
