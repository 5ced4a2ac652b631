#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessAddConversationGroup(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateConversationGroup(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteConversationGroup(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_318_DELETE_CONVERSATION_GROUP);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationGroups(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_319_GET_CONVERSATION_GROUPS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddConversationTopic(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_321_ADD_CONVERSATION_TOPIC);
}

bool CKorvaneServerDatabaseInterface::ProcessSetConversationTopicText(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateConversationTopic(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteConversationTopic(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_325_DELETE_CONVERSATION_TOPIC);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationDocument(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_326_GET_CONVERSATION_DOCUMENT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationTemplates(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_328_GET_CONVERSATION_TEMPLATES);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationTopics(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_330_GET_CONVERSATION_TOPICS);
}

bool CKorvaneServerDatabaseInterface::ProcessSetSubgroupProducts(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_332_UPDATE_CONVERSATION_GROUP_PARENT);
}

bool CKorvaneServerDatabaseInterface::ProcessMoveConversationGroup(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_337_MOVE_CONVERSATION_GROUP);
}

bool CKorvaneServerDatabaseInterface::ProcessMoveConversationTopic(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_338_MOVE_CONVERSATION_TOPIC);
}

bool CKorvaneServerDatabaseInterface::ProcessGetConversationTopicUsers(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_339_GET_CONVERSATION_TOPIC_USERS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemCount(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_356_GET_ITEM_COUNT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetDatabaseAvailability(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY);
}

bool CKorvaneServerDatabaseInterface::ProcessEnsureItemChangeSet(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemChangeSets(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS);
}
