#pragma once

#include <cstdint>
#include <memory>

#include "foundation/brix_lock.h"
#include "foundation/brix_string.h"

class CCommTransactionContextManager;
class CKorvaneDatabaseInterface;
class CKorvaneServerInterface;

// Owns the server's product database between its open at start and its
// close at stop. Requests that need the database reach it through here, so
// they are kept apart from opening and closing by the manager's lock.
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

    // Closes a database that is open, then opens (creating it with its
    // default data when the folder holds none) the one in folder. False for
    // an empty folder text and when the database could not be opened.
    bool OpenDatabase(const CBrixString& folder);
    // Always false, as there is no result to report.
    bool CloseDatabase();

    bool IsDatabaseOpen();
    // Null while no database is open. Use it under GetLock().
    CKorvaneDatabaseInterface* GetDatabase() { return database_.get(); }
    CBrixLock& GetLock() { return lock_; }
    const CBrixString& GetDatabaseFolder() const { return folder_; }
    bool IsClosing() const { return closing_ != 0; }

private:
    std::unique_ptr<CKorvaneDatabaseInterface> database_;
    CKorvaneServerInterface* server_ = nullptr;
    CBrixLock lock_;
    CBrixString folder_;
    CCommTransactionContextManager* context_manager_ = nullptr;
    uint8_t closing_ = 0;
};
