/*
 * Each tick asks the attached server, if any, to synchronise its clock.
 */
#include "server/app/server_synchronization_timer.h"

#include "server/app/server_interface.h"

CKorvaneServerSynchronizationTimer::CKorvaneServerSynchronizationTimer(int32_t period) {
    SetPeriod(period);
}

CKorvaneServerSynchronizationTimer::~CKorvaneServerSynchronizationTimer() {
    Shutdown();
}

void CKorvaneServerSynchronizationTimer::OnTimer() {
    // Read once, so SetServer cannot change it between test and call.
    CKorvaneServerInterface* server = server_;
    if (server != nullptr) {
        server->SynchronizeClockNow();
    }
}
