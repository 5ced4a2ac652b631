#include "server/app/server_database_manager.h"

#include <mutex>

#include "server/productdb/korvane_database_interface.h"

CKorvaneServerDatabaseInterfaceManager::CKorvaneServerDatabaseInterfaceManager() = default;

CKorvaneServerDatabaseInterfaceManager::~CKorvaneServerDatabaseInterfaceManager() {
    CloseDatabase();
}

bool CKorvaneServerDatabaseInterfaceManager::OpenDatabase(const CBrixString& folder) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (database_) {
        database_->CloseDatabase();
        database_.reset();
    }
    folder_ = folder;
    if (folder.IsEmpty()) {
        return false;
    }
    auto database = std::make_unique<CKorvaneDatabaseInterface>();
    database->SetDatabaseFolder(folder);
    if (!database->OpenDatabase()) {
        // Tables that did open are closed again: nothing may use a database
        // that is not whole.
        database->CloseDatabase();
        return false;
    }
    database_ = std::move(database);
    return true;
}

bool CKorvaneServerDatabaseInterfaceManager::CloseDatabase() {
    std::lock_guard<CBrixLock> hold(lock_);
    closing_ = 1;
    if (database_) {
        database_->CloseDatabase();
        database_.reset();
    }
    closing_ = 0;
    return false;
}

bool CKorvaneServerDatabaseInterfaceManager::IsDatabaseOpen() {
    std::lock_guard<CBrixLock> hold(lock_);
    return database_ != nullptr && database_->IsOpen();
}
