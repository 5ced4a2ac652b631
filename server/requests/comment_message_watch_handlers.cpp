#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessGetComment(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_217_GET_COMMENT);
}

bool CKorvaneServerDatabaseInterface::ProcessAddCommentTargetUser(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_221_ADD_COMMENT_TARGET_USER);
}

bool CKorvaneServerDatabaseInterface::ProcessGetCommentTargetUsers(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_222_GET_COMMENT_TARGET_USERS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddCommentParentage(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_224_ADD_COMMENT_PARENTAGE);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteCommentParentage(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_225_DELETE_COMMENT_PARENTAGE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetCommentParentage(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_226_GET_COMMENT_PARENTAGE);
}

bool CKorvaneServerDatabaseInterface::ProcessGetMessages(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_230_GET_MESSAGES);
}

bool CKorvaneServerDatabaseInterface::ProcessHasUnreadMessages(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES);
}

bool CKorvaneServerDatabaseInterface::ProcessSetMessageRead(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_233_SET_MESSAGE_READ);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteMessage(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_235_DELETE_MESSAGE);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemWatch(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_246_ADD_ITEM_WATCH);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemWatch(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_248_DELETE_ITEM_WATCH);
}

bool CKorvaneServerDatabaseInterface::ProcessGetWatchSteps(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_249_GET_WATCH_STEPS);
}
