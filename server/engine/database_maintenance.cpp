// The timers' jobs: flushing while idle and purging after a quiet spell.
#include <vector>

#include "foundation/time/file_time.h"
#include "server/engine/database_manager.h"

bool CDatabaseManager::FlushWritten() {
    bool ok = blobs_.Flush();
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        ok = table->Flush() && ok;
    }
    EndTableIteration();
    return ok;
}

void CDatabaseManager::FlushNext() {
    // A job never waits for the lock: a request under way has the database.
    if (!lock_.TryLock()) {
        return;
    }
    CLockHold hold(lock_, kAdoptLock);
    if (!open_) {
        return;
    }
    // A power loss then costs at most the changes of one period, however
    // busy the database.
    FlushWritten();
    int32_t table_count = tables_by_name_.GetCount();
    if (table_count == 0 ||
        MillisecondsBetween(last_activity_, GetCurrentFileTime()) < flush_idle_ms_) {
        return;
    }
    if (flush_position_ == 0) {
        blobs_.Flush();
    } else {
        int32_t wanted = (flush_position_ - 1) % table_count;
        int32_t at = 0;
        for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
            if (at++ == wanted) {
                table->Flush();
                break;
            }
        }
        EndTableIteration();
    }
    flush_position_ = flush_position_ >= table_count ? 0 : flush_position_ + 1;
    // The flush renews the activity stamp but not the time of the last write.
    last_activity_ = GetCurrentFileTime();
}

void CDatabaseManager::PurgeIfIdle() {
    if (!lock_.TryLock()) {
        return;
    }
    CLockHold hold(lock_, kAdoptLock);
    if (!open_ || tables_by_name_.GetCount() == 0) {
        return;
    }
    int64_t now = GetCurrentFileTime();
    if (MillisecondsBetween(last_write_, now) < purge_idle_ms_ || last_purge_ > last_write_) {
        return;
    }
    std::vector<CTableManager*> tables;
    for (CTableManager* table = GetFirstTable(); table != nullptr; table = GetNextTable()) {
        tables.push_back(table);
    }
    EndTableIteration();
    for (CTableManager* table : tables) {
        table->PurgeDeletedRows();
    }
    if (blobs_.NeedsCompaction()) {
        blobs_.Compact();
    }
    last_activity_ = GetCurrentFileTime();
    last_purge_ = last_activity_;
    ++idle_purges_;
}
