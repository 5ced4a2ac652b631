#include "server/requests/server_database_interface.h"

#include "foundation/sync/lock_hold.h"
#include "server/app/server_interface.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

CKorvaneServerDatabaseInterface::CKorvaneServerDatabaseInterface() = default;

CKorvaneServerDatabaseInterface::~CKorvaneServerDatabaseInterface() {
    backup_processor_.Shutdown();
    CloseDatabase();
    // The thread must end before the members it uses go.
    Shutdown();
    FlushNotificationMail();
}

bool CKorvaneServerDatabaseInterface::OpenDatabase(const CBrixString& folder) {
    {
        CLockHold hold(lock_);
        database_.CloseDatabase();
    }
    CLockHold hold(lock_);
    database_.SetDatabaseFolder(folder);
    bool result = false;
    if (GetServer() != nullptr && !database_.IsOpen()) {
        if (database_.OpenDatabase()) {
            SynchronizeDatabaseUsers();
            result = true;
        } else {
            // Tables that did open are closed again: nothing may use a
            // database that is not whole.
            database_.CloseDatabase();
        }
    }
    // Also after a failed open: its tick finds the database closed and does
    // nothing.
    if (GetServer() != nullptr) {
        backup_processor_.SetPeriod(GetServer()->GetRunSettings().backup_check_ms);
    }
    backup_processor_.Enable();
    return result;
}

bool CKorvaneServerDatabaseInterface::CloseDatabase() {
    backup_processor_.Disable();
    {
        CLockHold hold(lock_);
        database_.CloseDatabase();
    }
    ReleaseQueued();
    return true;
}

bool CKorvaneServerDatabaseInterface::IsDatabaseOpen() {
    CLockHold hold(lock_);
    return database_.IsOpen();
}

namespace {

// Whether the session may send a request of the entry: users only for
// themselves (the header's user is the connection's account),
// administrators only what the administrator program sends.
bool IsAllowedSender(const CKorvaneServerRequestSession& session,
                     const CKorvaneServerDispatchEntry& entry,
                     const CCommTransactionContext* context) {
    switch (session.kind) {
        case CKorvaneServerRequestSession::kUser:
            return (entry.senders & kFromUser) != 0 &&
                   TransactionHeader(context->GetRequest())->logged_in_user_id == session.user_id;
        case CKorvaneServerRequestSession::kAdministrator:
            return (entry.senders & kFromAdministrator) != 0;
        case CKorvaneServerRequestSession::kNone:
            break;
    }
    return false;
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessTransaction(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    bool result = false;
    {
        CLockHold hold(lock_);
        result = Dispatch(context);
    }
    // Mail goes to the queue only now: the queue may wait on a slow mail
    // server, and the next request must not wait with it.
    FlushNotificationMail();
    return result;
}

bool CKorvaneServerDatabaseInterface::Dispatch(CCommTransactionContext* context) {
    if (context->GetRequest() == nullptr ||
        context->GetRequestLength() < COMM_TRANSACTION_HEADER_SIZE) {
        return false;
    }
    const CKorvaneServerDispatchEntry* entry = FindDispatchEntry(context->GetTransactionType());
    if (entry == nullptr) {
        return context->ReplyUnsupported();
    }
    CKorvaneServerInterface* server = GetServer();
    if (server == nullptr) {
        return false;
    }
    session_ = FindRequestSession(*server, context);
    bool result = false;
    if (!IsAllowedSender(session_, *entry, context)) {
        result = SendRefusal(context, FindDispatchRefusal(entry->type));
    } else if (session_.kind == CKorvaneServerRequestSession::kUser && !database_.IsOpen()) {
        // A stop or a restore under way: the closed database would answer
        // as an empty one, and a user would read that nothing is there.
        result = context->ReplyUnsupported();
    } else {
        result = (this->*entry->handler)(context);
    }
    if (!CItemEditRuns::Continues(entry->type)) {
        CLockHold<CBrixLock> hold(lock_);
        edit_runs_.End(session_.connection_id);
    }
    session_ = CKorvaneServerRequestSession();
    return result;
}
