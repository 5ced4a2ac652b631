#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetProductDefinitionsAndReleases(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_134_GET_PRODUCT_DEFINITIONS_AND_RELEASES);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateProductRelease(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypes(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_149_GET_PRODUCT_ITEM_TYPES);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductDefinitionTree(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_167_GET_PRODUCT_DEFINITION_TREE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowProductItemTypeStepInfo(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_207_GET_WORKFLOW_PRODUCT_ITEM_TYPE_STEP_INFO);
}

bool CKorvaneServerDatabaseInterface::ProcessGetUserItemFilters(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_260_GET_USER_ITEM_FILTERS);
}

bool CKorvaneServerDatabaseInterface::ProcessSearchConversations(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_333_SEARCH_CONVERSATIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationGroupPath(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_335_GET_CONVERSATION_GROUP_PATH);
}
