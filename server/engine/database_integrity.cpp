#include "server/engine/database_integrity.h"

#include <vector>

#include "foundation/time/file_time.h"
#include "server/engine/database_manager.h"

int32_t CDatabaseManager::VerifyIntegrity() {
    CLockHold hold(lock_);
    std::vector<CTableManager*> tables;
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        tables.push_back(table);
    }
    EndTableIteration();
    // The check reads the files as the disk holds them, not as the stores
    // last knew them.
    blobs_.GetDataStore().Reload();
    for (CTableManager* table : tables) {
        table->GetDataStore().Reload();
        table->GetTextManager().GetDataStore().Reload();
    }
    int32_t code = blobs_.Verify();
    for (size_t i = 0; i < tables.size() && code == kIntegrityOk; ++i) {
        code = tables[i]->Verify();
    }
    if (!tables.empty()) {
        last_activity_ = GetCurrentFileTime();
    }
    return code;
}
