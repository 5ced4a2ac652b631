#pragma once

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "transport/comm_transaction_router.h"

class CKorvaneDatabaseInterface;
class CKorvaneServerDatabaseInterfaceManager;
class CKorvaneServerInterface;

// The one road from the network to the product database: a router with its
// own thread that handles the forwarded requests one at a time. The server
// application knows it only through this face, so that the request handlers
// can build on the server object without the server object building on them.
class CKorvaneServerDatabaseDispatcher : public CCommTransactionRouter {
public:
    CKorvaneServerDatabaseDispatcher() = default;
    ~CKorvaneServerDatabaseDispatcher() override = default;
    CKorvaneServerDatabaseDispatcher(const CKorvaneServerDatabaseDispatcher&) = delete;
    CKorvaneServerDatabaseDispatcher& operator=(const CKorvaneServerDatabaseDispatcher&) = delete;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    void SetManager(CKorvaneServerDatabaseInterfaceManager* manager) { manager_ = manager; }
    CKorvaneServerInterface* GetServer() const { return server_; }
    CKorvaneServerDatabaseInterfaceManager* GetManager() const { return manager_; }

    // True only when the database in folder was opened and the user
    // accounts copied into it.
    virtual bool OpenDatabase(const CBrixString& folder) = 0;
    // Stops the backup timer, closes the database, releases what is queued.
    virtual bool CloseDatabase() = 0;
    // Copies the server's user accounts into the database's users table;
    // true when a row was added or changed.
    virtual bool SynchronizeDatabaseUsers() = 0;
    virtual bool IsDatabaseOpen() = 0;
    // Use the database only under GetLock(): it is held for every request.
    virtual CKorvaneDatabaseInterface& GetDatabase() = 0;
    virtual CBrixLock& GetLock() = 0;

private:
    CKorvaneServerInterface* server_ = nullptr;
    CKorvaneServerDatabaseInterfaceManager* manager_ = nullptr;
};
