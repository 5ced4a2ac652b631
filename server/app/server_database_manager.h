#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "server/app/server_database_dispatcher.h"
#include "server/engine/database_manager.h"

class CCommTransactionContext;
class CCommTransactionContextManager;
class CKorvaneDatabaseInterface;
class CKorvaneServerInterface;

// Makes the server's request dispatcher; the program supplies it.
using CKorvaneServerDispatcherFactory =
    std::function<std::unique_ptr<CKorvaneServerDatabaseDispatcher>()>;

// Owns the request dispatcher, and with it the product database, between
// the database's open at start and its close at stop. Every request the
// incoming router does not answer itself is forwarded through here, kept
// apart from the open and the close by the manager's lock.
class CKorvaneServerDatabaseInterfaceManager {
public:
    CKorvaneServerDatabaseInterfaceManager();
    virtual ~CKorvaneServerDatabaseInterfaceManager();
    CKorvaneServerDatabaseInterfaceManager(const CKorvaneServerDatabaseInterfaceManager&) = delete;
    CKorvaneServerDatabaseInterfaceManager& operator=(
        const CKorvaneServerDatabaseInterfaceManager&) = delete;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    void SetTransactionContextManager(CCommTransactionContextManager* manager) {
        context_manager_ = manager;
    }
    // Without a factory no dispatcher exists: every forwarded request is
    // answered unsupported.
    void SetDispatcherFactory(CKorvaneServerDispatcherFactory factory) {
        factory_ = std::move(factory);
    }

    // Replaces any dispatcher with a new one that opens (creating it with its
    // default data when the folder holds none) the database in folder. False
    // for an empty folder text, without a factory, and when the database
    // could not be opened (the dispatcher stays and answers requests).
    bool OpenDatabase(const CBrixString& folder);
    // After an OpenDatabase that failed: why, and when another database
    // (another server) holds the folder that holder's process id in *holder
    // when it is known (else 0). kNone when no dispatcher tried.
    DatabaseOpenFailure GetOpenFailure(int* holder);
    // Always false, as there is no result to report.
    bool CloseDatabase();
    // Closes the database and ends the dispatcher's thread, before the
    // server parts it calls into go.
    void DeleteDispatcher();
    bool IsDatabaseOpen();

    // Answers the server properties (33) itself and queues every other
    // request on the dispatcher; without one the request is answered
    // unsupported.
    bool ForwardRequest(CCommTransactionContext* context);
    // The server statistics reply (34).
    bool ReplyServerProperties(CCommTransactionContext* context);
    // The number for a new item; the next one is stored in database when it
    // is open.
    int64_t NextItemNumber(CKorvaneDatabaseInterface* database);
    // After accounts changed; false without a dispatcher.
    bool SynchronizeDatabaseUsers();

    // Null while there is none. Use it under GetLock().
    CKorvaneServerDatabaseDispatcher* GetDispatcher() { return dispatcher_.get(); }
    CBrixLock& GetLock() { return lock_; }
    // The folder of the database in use: the one opened, or the one a
    // restore has put in its place.
    CBrixString GetDatabaseFolder() const {
        std::lock_guard<std::mutex> hold(folder_lock_);
        return folder_;
    }
    // Called from the dispatcher's thread, which may hold the dispatcher's
    // lock: the folder has its own lock, so the lock order stays manager
    // before dispatcher.
    void NoteDatabaseFolder(const CBrixString& folder) {
        std::lock_guard<std::mutex> hold(folder_lock_);
        folder_ = folder;
    }
    bool IsClosing() const { return closing_ != 0; }
    CKorvaneServerInterface* GetServer() const { return server_; }

private:
    std::unique_ptr<CKorvaneServerDatabaseDispatcher> dispatcher_;
    CKorvaneServerInterface* server_ = nullptr;
    // Guards dispatcher_ and folder_: opening, closing and replacing the database. Taken before the
    // dispatcher's lock (server/app/lock_order.h).
    CBrixLock lock_;
    // Guards folder_ only.
    mutable std::mutex folder_lock_;
    CBrixString folder_;
    CCommTransactionContextManager* context_manager_ = nullptr;
    uint8_t closing_ = 0;
    int64_t next_item_number_ GUARDED_BY(item_number_lock_) = 1;
    // Guards next_item_number_; taken after the dispatcher's lock.
    CBrixLock item_number_lock_;
    CKorvaneServerDispatcherFactory factory_;
};
