#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetAdminProducts(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_77_GET_ADMIN_PRODUCTS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddProduct(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_79_ADD_PRODUCT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateProduct(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_81_UPDATE_PRODUCT);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteProduct(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_82_DELETE_PRODUCT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowSteps(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_84_GET_WORKFLOW_STEPS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowStep(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_86_ADD_WORKFLOW_STEP);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowStep(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_88_UPDATE_WORKFLOW_STEP);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowStep(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_89_DELETE_WORKFLOW_STEP);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowTransitions(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_91_GET_WORKFLOW_TRANSITIONS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowTransition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_93_ADD_WORKFLOW_TRANSITION);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowTransition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_95_UPDATE_WORKFLOW_TRANSITION);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowTransition(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_96_DELETE_WORKFLOW_TRANSITION);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflows(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_98_GET_WORKFLOWS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflow(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_100_ADD_WORKFLOW);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflow(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_102_UPDATE_WORKFLOW);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflow(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_103_DELETE_WORKFLOW);
}

bool CKorvaneServerDatabaseInterface::ProcessCopyWorkflow(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_105_COPY_WORKFLOW);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowSchemas(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_110_GET_WORKFLOW_SCHEMAS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowSchema(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_112_ADD_WORKFLOW_SCHEMA);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowSchema(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_114_UPDATE_WORKFLOW_SCHEMA);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowSchema(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_115_DELETE_WORKFLOW_SCHEMA);
}

bool CKorvaneServerDatabaseInterface::ProcessCopyWorkflowSchema(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_117_COPY_WORKFLOW_SCHEMA);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemTypes(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_147_GET_ITEM_TYPES);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemType(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_151_ADD_ITEM_TYPE);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemType(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_153_UPDATE_ITEM_TYPE);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemType(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_154_DELETE_ITEM_TYPE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemPriorities(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_156_GET_ITEM_PRIORITIES);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemPriority(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_158_ADD_ITEM_PRIORITY);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemPriority(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_160_UPDATE_ITEM_PRIORITY);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemPriority(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_161_DELETE_ITEM_PRIORITY);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemCategories(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_239_GET_ITEM_CATEGORIES);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemCategory(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_241_ADD_ITEM_CATEGORY);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemCategory(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_243_UPDATE_ITEM_CATEGORY);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemCategory(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_244_DELETE_ITEM_CATEGORY);
}
