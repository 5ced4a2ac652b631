#pragma once

#include "transport/comm_transaction_router.h"

class CAdminInterface;
class CCommTransactionContext;

// Requests that the server sends on the administrator connection. Only the
// server's notice of changed connections is taken (and never answered);
// anything else gets the unsupported reply.
class CAdminIncomingRouter : public CCommTransactionRouter {
public:
    CAdminIncomingRouter() = default;
    ~CAdminIncomingRouter() override;

    void SetOwner(CAdminInterface* owner) { owner_ = owner; }
    bool HandleRequest(CCommTransactionContext* context) override;
    bool OnServerNotice(CCommTransactionContext* context);

private:
    CAdminInterface* owner_ = nullptr;
};
