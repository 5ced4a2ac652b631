/*
 * Turns periodic timer ticks into flush and purge calls on the owning database.
 */
#include "server/engine/database_timers.h"

#include "server/engine/database_manager.h"

CDatabaseManagerTimer::CDatabaseManagerTimer(int32_t period) {
    SetPeriod(period);
}

CDatabaseManagerTimer::~CDatabaseManagerTimer() {
    Shutdown();
}

void CDatabaseManagerTimer::OnTimer() {
    // Read once, so the null check and the call use the same pointer.
    CDatabaseManager* owner = owner_;
    if (ticked_before_ && owner != nullptr) {
        RunJob(*owner);
    }
    // A first tick without an owner counts too.
    ticked_before_ = true;
}

// Ticks must end while this class's RunJob still exists; the base destructor would be too late.
CDatabaseManagerFlushTimer::~CDatabaseManagerFlushTimer() {
    Shutdown();
}

void CDatabaseManagerFlushTimer::RunJob(CDatabaseManager& owner) {
    owner.FlushNext();
}

CDatabaseManagerRemoveDeletedTimer::~CDatabaseManagerRemoveDeletedTimer() {
    Shutdown();
}

void CDatabaseManagerRemoveDeletedTimer::RunJob(CDatabaseManager& owner) {
    owner.PurgeIfIdle();
}
