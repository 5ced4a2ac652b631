#pragma once

#include "server/app/notification_manager.h"

class CKorvaneServerInterface;

// The server's notification timer. Nothing in the server queues
// notifications yet, so each tick finds the queue empty.
class CKorvaneServerNotificationManager : public CCommNotificationManager {
public:
    CKorvaneServerNotificationManager() = default;
    ~CKorvaneServerNotificationManager() override;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    // Nothing to do with one.
    bool ProcessNotification(CCommNotification* notification) override;

private:
    CKorvaneServerInterface* server_ = nullptr;
};
