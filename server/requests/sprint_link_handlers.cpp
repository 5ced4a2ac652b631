#include "server/requests/handler_support.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

bool CKorvaneServerDatabaseInterface::ProcessAddSprint(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_290_ADD_SPRINT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateSprint(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_292_UPDATE_SPRINT);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteSprint(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_294_DELETE_SPRINT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetReleaseSprints(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_296_GET_RELEASE_SPRINTS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprints(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_298_GET_SPRINTS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddSprintUser(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_300_ADD_SPRINT_USER);
}

bool CKorvaneServerDatabaseInterface::ProcessClearSprintUsers(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_301_CLEAR_SPRINT_USERS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprintUsers(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_302_GET_SPRINT_USERS);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemToSprint(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_304_ADD_ITEM_TO_SPRINT);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprintItemEntries(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_305_GET_SPRINT_ITEM_ENTRIES);
}

bool CKorvaneServerDatabaseInterface::ProcessGetSprintItems(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_307_GET_SPRINT_ITEMS);
}

bool CKorvaneServerDatabaseInterface::ProcessSetSprintItemOrder(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_309_SET_SPRINT_ITEM_ORDER);
}

bool CKorvaneServerDatabaseInterface::ProcessRemoveItemFromSprint(
    CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_310_REMOVE_ITEM_FROM_SPRINT);
}

bool CKorvaneServerDatabaseInterface::ProcessLinkItems(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_311_LINK_ITEMS);
}

bool CKorvaneServerDatabaseInterface::ProcessUnlinkItems(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_312_UNLINK_ITEMS);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemLinks(CCommTransactionContext* context) {
    return AnswerNotBuilt(context, COMM_TRANSACTION_313_GET_ITEM_LINKS);
}
