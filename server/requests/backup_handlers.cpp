#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetBackupSettings(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_343_GET_BACKUP_SETTINGS);
}

bool CKorvaneServerDatabaseInterface::ProcessSetBackupSettings(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_345_SET_BACKUP_SETTINGS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetBackupResults(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_346_GET_BACKUP_RESULTS);
}

bool CKorvaneServerDatabaseInterface::ProcessClearBackupResults(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_348_CLEAR_BACKUP_RESULTS);
}

bool CKorvaneServerDatabaseInterface::ProcessStartBackup(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_349_START_BACKUP);
}

bool CKorvaneServerDatabaseInterface::ProcessRestoreDatabase(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_350_RESTORE_DATABASE);
}

bool CKorvaneServerDatabaseInterface::ProcessAnalyseDatabaseIntegrity(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY);
}
