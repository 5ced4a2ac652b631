#include "server/app/notification_manager.h"

#include <mutex>

CCommNotificationManager::CCommNotificationManager(int32_t period) {
    SetPeriod(period);
}

CCommNotificationManager::~CCommNotificationManager() {
    // No tick may reach ProcessNotification of a destroyed subclass; the
    // subclass shuts the timer down first, this only mops up.
    Shutdown();
    DeletePending();
}

void CCommNotificationManager::OnTimer() {
    CLockHold hold(lock_);
    while (!pending_.empty()) {
        std::unique_ptr<CCommNotification> notification(pending_.front());
        pending_.pop_front();
        ProcessNotification(notification.get());
    }
}

bool CCommNotificationManager::Stop() {
    Disable();
    if (!IsRunning()) {
        // Shutdown ends the thread through here.
        return CCommSystemTimer::Stop();
    }
    WaitForTick();
    DeletePending();
    return true;
}

bool CCommNotificationManager::AddNotification(CCommNotification* notification) {
    if (notification == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    pending_.push_back(notification);
    return true;
}

int32_t CCommNotificationManager::GetPendingCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(pending_.size());
}

void CCommNotificationManager::DeletePending() {
    CLockHold hold(lock_);
    for (CCommNotification* notification : pending_) {
        delete notification;
    }
    pending_.clear();
}
