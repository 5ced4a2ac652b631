#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetProducts(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_132_GET_PRODUCTS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductReleases(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_136_GET_PRODUCT_RELEASES);
}

bool CKorvaneServerDatabaseInterface::ProcessAddProductRelease(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteProductRelease(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE);
}

bool CKorvaneServerDatabaseInterface::ProcessCopyProductRelease(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE);
}

bool CKorvaneServerDatabaseInterface::ProcessSetProductReleaseActive(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetClientUsers(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_163_GET_CLIENT_USERS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetUserProductAccess(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_165_GET_USER_PRODUCT_ACCESS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddProductDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateProductDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_171_UPDATE_PRODUCT_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteProductDefinition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductUserAccessList(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_341_GET_PRODUCT_USER_ACCESS_LIST);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemAccess(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_362_GET_ITEM_ACCESS);
}
