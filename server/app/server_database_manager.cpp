/*
 * Creates, opens, replaces and closes the one dispatcher that carries forwarded requests to the
 * product database, and hands out item numbers. The methods here that use dispatcher_ take lock_
 * first, then the dispatcher's lock where they reach into the database, and item_number_lock_
 * last. The server, context manager and factory have to be set before OpenDatabase, which passes
 * them on or uses them there and then.
 */
#include "server/app/server_database_manager.h"

#include <mutex>

#include "admin_protocol/admin_transactions.h"
#include "server/app/server_interface.h"
#include "server/productdb/korvane_database_interface.h"
#include "transport/transaction_context.h"

CKorvaneServerDatabaseInterfaceManager::CKorvaneServerDatabaseInterfaceManager() = default;

CKorvaneServerDatabaseInterfaceManager::~CKorvaneServerDatabaseInterfaceManager() {
    DeleteDispatcher();
}

void CKorvaneServerDatabaseInterfaceManager::DeleteDispatcher() {
    CloseDatabase();
    CLockHold hold(lock_);
    dispatcher_.reset();
}

// The old dispatcher goes before folder and factory are checked, so a call with an empty folder
// leaves none at all.
bool CKorvaneServerDatabaseInterfaceManager::OpenDatabase(const CBrixString& folder) {
    CLockHold hold(lock_);
    if (dispatcher_) {
        dispatcher_->CloseDatabase();
        dispatcher_.reset();
    }
    NoteDatabaseFolder(folder);
    if (folder.IsEmpty() || !factory_) {
        return false;
    }
    dispatcher_ = factory_();
    if (!dispatcher_) {
        return false;
    }
    dispatcher_->SetManager(this);
    dispatcher_->SetServer(server_);
    dispatcher_->SetTransactionContextManager(context_manager_);
    const bool opened = dispatcher_->OpenDatabase(folder);
    {
        // The database itself is asked, not opened, which is also false when only the copying of
        // accounts failed. If GetNextItemNumber gives 41, the next item gets 41 and 42 is stored.
        CLockHold database_hold(dispatcher_->GetLock());
        if (dispatcher_->IsDatabaseOpen()) {
            CLockHold number_hold(item_number_lock_);
            next_item_number_ = dispatcher_->GetDatabase().GetNextItemNumber();
        }
    }
    return opened;
}

DatabaseOpenFailure CKorvaneServerDatabaseInterfaceManager::GetOpenFailure(int* holder) {
    *holder = 0;
    CLockHold hold(lock_);
    if (!dispatcher_) {
        return DatabaseOpenFailure::kNone;
    }
    CLockHold database_hold(dispatcher_->GetLock());
    const CKorvaneDatabaseInterface& database = dispatcher_->GetDatabase();
    *holder = database.GetFolderHolder();
    return database.GetOpenFailure();
}

bool CKorvaneServerDatabaseInterfaceManager::CloseDatabase() {
    CLockHold hold(lock_);
    closing_ = 1;
    if (dispatcher_) {
        dispatcher_->CloseDatabase();
    }
    // The dispatcher object stays after the close; only DeleteDispatcher or the next OpenDatabase
    // destroys it.
    closing_ = 0;
    return false;
}

bool CKorvaneServerDatabaseInterfaceManager::IsDatabaseOpen() {
    CLockHold hold(lock_);
    return dispatcher_ != nullptr && dispatcher_->IsDatabaseOpen();
}

bool CKorvaneServerDatabaseInterfaceManager::ForwardRequest(CCommTransactionContext* context) {
    CLockHold hold(lock_);
    if (context == nullptr || context->GetRequest() == nullptr) {
        return false;
    }
    if (context->GetTransactionType() == COMM_TRANSACTION_33_GET_SERVER_PROPERTIES) {
        return ReplyServerProperties(context);
    }
    if (dispatcher_) {
        // The state is set before queueing, because the dispatcher's thread may take the context
        // as soon as it is queued.
        context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
        const bool queued = dispatcher_->QueueContext(context);
        if (server_ != nullptr) {
            server_->IncrementRequestCount();
        }
        if (queued) {
            return true;
        }
    }
    return context->ReplyUnsupported();
}

int64_t CKorvaneServerDatabaseInterfaceManager::NextItemNumber(
    CKorvaneDatabaseInterface* database) {
    // Taking, advancing and storing the number under one hold keeps two callers from getting the
    // same one.
    CLockHold hold(item_number_lock_);
    const int64_t number = next_item_number_;
    ++next_item_number_;
    if (database != nullptr && database->IsOpen()) {
        database->SetNextItemNumber(next_item_number_);
    }
    return number;
}

bool CKorvaneServerDatabaseInterfaceManager::SynchronizeDatabaseUsers() {
    CLockHold hold(lock_);
    if (!dispatcher_) {
        return false;
    }
    CLockHold database_hold(dispatcher_->GetLock());
    return dispatcher_->SynchronizeDatabaseUsers();
}
