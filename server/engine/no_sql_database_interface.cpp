/*
 * Ties the query objects to the database and empties the query whenever the database is closed,
 * verified, backed up or restored. Those four hold the database lock across both the base class
 * call and the emptying.
 */
#include "server/engine/no_sql_database_interface.h"

CNoSQLDatabaseInterface::CNoSQLDatabaseInterface() {
    InitMembers();
}

// Within a destructor the call reaches this class's Close, while where_ and results_ still exist.
CNoSQLDatabaseInterface::~CNoSQLDatabaseInterface() {
    Close();
}

void CNoSQLDatabaseInterface::InitMembers() {
    CDatabaseManager::InitMembers();
    where_.SetDatabase(this);
    evaluator_.SetDatabase(this);
    processor_.SetDatabase(this);
}

void CNoSQLDatabaseInterface::EmptyQuery() {
    where_.Clear();
    results_.RemoveAll();
}

bool CNoSQLDatabaseInterface::BeginQuery() {
    EmptyQuery();
    return true;
}

bool CNoSQLDatabaseInterface::Close() {
    CLockHold hold(GetLock());
    // The result is kept so that the query is emptied even when the base close fails.
    bool closed = CDatabaseManager::Close();
    EmptyQuery();
    return closed;
}

int32_t CNoSQLDatabaseInterface::VerifyIntegrity() {
    CLockHold hold(GetLock());
    EmptyQuery();
    return CDatabaseManager::VerifyIntegrity();
}

int32_t CNoSQLDatabaseInterface::Backup(const CBrixString& archive_path) {
    CLockHold hold(GetLock());
    EmptyQuery();
    return CDatabaseManager::Backup(archive_path);
}

int32_t CNoSQLDatabaseInterface::Restore(const CBrixString& archive_path,
                                         const CBrixString& target_folder) {
    CLockHold hold(GetLock());
    EmptyQuery();
    return CDatabaseManager::Restore(archive_path, target_folder);
}
