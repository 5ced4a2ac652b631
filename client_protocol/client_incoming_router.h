#pragma once

#include "transport/comm_transaction_router.h"

class CClientInterface;

// The router of a client connection: the client never serves requests, so
// whatever request the server sends is answered with the unsupported result.
class CClientIncomingRouter : public CCommTransactionRouter {
public:
    CClientIncomingRouter() = default;
    ~CClientIncomingRouter() override;

    void SetOwner(CClientInterface* owner) { owner_ = owner; }
    CClientInterface* GetOwner() const { return owner_; }

    bool HandleRequest(CCommTransactionContext* context) override;

private:
    CClientInterface* owner_ = nullptr;
};
