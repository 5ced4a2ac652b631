/*
 * Calls Shutdown on destruction, and accepts any notification but null without acting on it.
 */
#include "server/app/server_notification_manager.h"

CKorvaneServerNotificationManager::~CKorvaneServerNotificationManager() {
    Shutdown();
}

bool CKorvaneServerNotificationManager::ProcessNotification(CCommNotification* notification) {
    (void)server_;
    return notification != nullptr;
}
