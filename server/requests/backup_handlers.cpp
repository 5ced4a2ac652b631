// Backup settings and results, backups asked for now, restore from an
// archive, and the integrity analysis.

#include "admin_protocol/admin_account_layouts.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/path_conversion.h"
#include "server/app/request_reply.h"
#include "server/app/server_database_manager.h"
#include "server/app/server_interface.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetBackupSettings(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_343_GET_BACKUP_SETTINGS)) {
        return false;
    }
    CKorvaneDataDatabaseBackupSettings settings;
    if (!database_.GetBackupSettings(settings)) {
        // What a new database starts with.
        settings.Reset();
        settings.BaseFilename.Empty();
        settings.OutputPath.Empty();
    }
    return SendLayoutReply(context, COMM_TRANSACTION_344_GET_BACKUP_SETTINGS_RESULT,
                           kAdminBackupSettings, settings);
}

bool CKorvaneServerDatabaseInterface::ProcessSetBackupSettings(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_345_SET_BACKUP_SETTINGS)) {
        return false;
    }
    // The request does not carry the last backup time: the stored one stays,
    // so that changing the settings neither repeats nor skips the day's
    // scheduled backup.
    CKorvaneDataDatabaseBackupSettings settings;
    database_.GetBackupSettings(settings);
    CServerRequestBody body(context);
    if (!body.Read(kAdminBackupSettings, settings)) {
        return context->ReplyBool(0);
    }
    // The base name becomes a file in the output folder: a name that could
    // reach another folder is refused. An empty one only means no backup
    // can be written yet.
    if (!settings.BaseFilename.IsEmpty() &&
        !CKorvaneDatabaseInterface::IsPlainFileName(settings.BaseFilename)) {
        return context->ReplyBool(0);
    }
    // The output folder lies under the roots restores are confined to.
    if (!settings.OutputPath.IsEmpty() && !database_.IsBackupFolderAllowed(settings.OutputPath)) {
        return context->ReplyBool(0);
    }
    return context->ReplyBool(database_.SetBackupSettings(settings) ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessGetBackupResults(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_346_GET_BACKUP_RESULTS)) {
        return false;
    }
    COwnedRecords<CKorvaneDataDatabaseBackupResults> results;
    database_.GetBackupResults(results.list());
    return SendRecordListReply(context, COMM_TRANSACTION_347_GET_BACKUP_RESULTS_RESULT,
                               kAdminBackupResultEntry, results);
}

bool CKorvaneServerDatabaseInterface::ProcessClearBackupResults(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_348_CLEAR_BACKUP_RESULTS)) {
        return false;
    }
    database_.ClearBackupResults();
    return context->ReplyBool(1);
}

bool CKorvaneServerDatabaseInterface::ProcessStartBackup(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_349_START_BACKUP)) {
        return false;
    }
    // The backup runs at the scheduled-backup timer's next tick, only while
    // the settings enable backups; its outcome shows as a new backup result.
    backup_processor_.RequestBackupNow();
    return context->ReplyBool(1);
}

bool CKorvaneServerDatabaseInterface::ProcessRestoreDatabase(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_350_RESTORE_DATABASE)) {
        return false;
    }
    CServerRequestBody body(context);
    CBrixString archive;
    CBrixString folder;
    bool restored = false;
    CBrixString log;
    CKorvaneServerInterface* server = GetServer();
    const CBrixString command_line_folder =
        server != nullptr ? server->GetRunSettings().database_folder : CBrixString();
    if (!command_line_folder.IsEmpty()) {
        // The next start would serve the command line's folder again and
        // undo the restore unseen: refused before anything changes, with
        // the way to restore that lasts.
        log.Format(
            "Restore Refused: The Server's Command Line Names Its Database Folder '%s', "
            "Which The Next Start Serves Again; Start The Server Without "
            "--database-folder To Restore",
            AnsiPath(command_line_folder).GetAnsi());
    } else if (body.Read(kAdminTexts, archive, folder)) {
        // The paths come from the request: the target folder must lie under
        // the folder that holds the database folder, the archive there or
        // in the backups' output folder.
        database_.ClearRestoreRoots();
        database_.AddRestoreRoot(GetFolderPart(database_.GetDatabaseFolder()));
        restored = database_.RestoreDatabase(archive, folder, log);
    }
    if (restored) {
        SynchronizeDatabaseUsers();
        // The restored folder is the database from now on, also after a
        // restart.
        if (server != nullptr) {
            server->GetServerOptions().SetDatabaseFolder(database_.GetDatabaseFolder());
            server->SaveOptions();
        }
        if (GetManager() != nullptr) {
            GetManager()->NoteDatabaseFolder(database_.GetDatabaseFolder());
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_351_RESTORE_DATABASE_RESULT,
                           kAdminRestoreResult, restored, log);
}

bool CKorvaneServerDatabaseInterface::ProcessAnalyseDatabaseIntegrity(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY)) {
        return false;
    }
    constexpr int32_t kSound = 0;
    constexpr int32_t kFaulty = 1;
    int32_t result = database_.AnalyseDatabaseIntegrity() ? kSound : kFaulty;
    return SendLayoutReply(context, COMM_TRANSACTION_353_ANALYSE_DATABASE_INTEGRITY_RESULT,
                           kAdminResult, result);
}
