#include "server/app/server_database_manager.h"
#include "transport/transaction_context.h"

bool CKorvaneServerDatabaseInterfaceManager::ReplyServerProperties(
    CCommTransactionContext* context) {
    return context != nullptr && context->ReplyUnsupported();
}
