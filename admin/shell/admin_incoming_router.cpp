/*
 * Sorts requests that arrive from the server by transaction type: a connection notice goes to the
 * owner, and any other type is answered as unsupported.
 */
#include "admin/shell/admin_incoming_router.h"

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_transactions.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"

CAdminIncomingRouter::~CAdminIncomingRouter() {
    Shutdown();
}

bool CAdminIncomingRouter::HandleRequest(CCommTransactionContext* context) {
    if (context == nullptr || context->GetRequest() == nullptr) {
        return false;
    }
    if (context->GetTransactionType() == COMM_TRANSACTION_35_ADMIN_CONNECTION_CHANGED) {
        return OnServerNotice(context);
    }
    return context->ReplyUnsupported();
}

bool CAdminIncomingRouter::OnServerNotice(CCommTransactionContext* context) {
    if (owner_ != nullptr) {
        owner_->OnConnectionChanged();
    }
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    // The notice gets no reply, so its context is released here; without a manager the result is
    // false.
    return manager != nullptr && manager->ReleaseContext(context);
}
