#pragma once

#include <atomic>
#include <cstdint>

#include "admin_protocol/comm_socket_admin.h"
#include "foundation/text/brix_string.h"

class CAdminInterface;

// The administrator's connection to the server. It tells its owner when the
// connection state changes, and asks it whether to keep waiting for slow
// replies.
class CAdminInterfaceSocket : public CCommSocketAdmin {
public:
    CAdminInterfaceSocket() = default;
    ~CAdminInterfaceSocket() override;

    void SetOwner(CAdminInterface* owner) { owner_ = owner; }

    bool Connect(const CBrixString& host, int32_t port) override;
    bool Close() override;
    bool OnSocketClosed() override;
    // A close nobody asked for.
    virtual void OnConnectionLost();
    bool ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool result) override;

    // Sends the log-in request; *may_edit gets the account's may-edit flag
    // (1 until a reply says otherwise).
    int32_t Login(const CBrixString& user_name, const CBrixString& password, uint8_t* may_edit);

private:
    std::atomic<CAdminInterface*> owner_ = nullptr;
    // Set while the program itself closes or (re)opens the connection, so
    // that the close it causes is not reported as lost.
    std::atomic<bool> closed_by_user_ = true;
};
