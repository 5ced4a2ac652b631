/*
 * Answers each request from the server as unsupported, or gives its context back to the manager.
 */
#include "client_protocol/client_incoming_router.h"

#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"

CClientIncomingRouter::~CClientIncomingRouter() {
    Shutdown();
}

bool CClientIncomingRouter::HandleRequest(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    // Short-circuits on a context without a request; that one, like a failed reply, falls through
    // to the release below.
    if (context->GetRequest() != nullptr && context->ReplyUnsupported()) {
        return true;
    }
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    return manager != nullptr && manager->ReleaseContext(context);
}
