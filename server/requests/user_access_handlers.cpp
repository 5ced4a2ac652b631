// The users the clients choose from, and which level of access a user has on
// a product or an item.

#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/app/server_interface.h"
#include "server/requests/active_accounts.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

constexpr int32_t COMM_TRANSACTION_363_GET_ITEM_ACCESS_RESULT = 363;

// Replies of the item access request.
enum : int32_t {
    // The only status that goes out with the item's id and number.
    kItemAccess = 0,
    // Also the answer to a request whose body cannot be read.
    kItemNotFound = 1,
    kItemHidden = 2,
    kItemUserInactive = 3,
};

}  // namespace

// Returns false without replying when the request is of another type. A caller who is not active
// still gets a reply, with an empty list.
bool CKorvaneServerDatabaseInterface::ProcessGetClientUsers(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_163_GET_CLIENT_USERS)) {
        return false;
    }
    RecordList<CClientDataUser> entries;
    if (IsActiveUser(GetSession().user_id)) {
        // Only what a client shows: no full names, groups or passwords.
        for (const ActiveAccount& account : ActiveAccounts(GetServer())) {
            auto entry = std::make_unique<CClientDataUser>();
            entry->ID = account.id;
            entry->AccountTime = account.time;
            // The record's FullName field carries the account's user name here, so code that reads
            // this reply must not take it for the full name.
            entry->FullName = account.user_name;
            entries.push_back(std::move(entry));
        }
    }
    return SendCountedListReply(context, COMM_TRANSACTION_164_GET_CLIENT_USERS_RESULT, kUserEntry,
                                entries);
}

// Looks up the level of the user named in the request, not of the session's user, though both must
// be active.
bool CKorvaneServerDatabaseInterface::ProcessGetUserProductAccess(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_165_GET_USER_PRODUCT_ACCESS)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t user_id = -1;
    int64_t product_id = -1;
    // Stays the answer when the body cannot be read or either user is not active, so the client
    // cannot tell these cases from a user who really has no access.
    int32_t level = kRightsNone;
    if (body.Read(kInt64Body, user_id, product_id) && IsActiveUser(GetSession().user_id) &&
        IsActiveUser(user_id)) {
        level = GetUserProductRights(user_id, product_id);
    }
    return SendInt32Reply(context, COMM_TRANSACTION_166_GET_USER_PRODUCT_ACCESS_RESULT, level);
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductUserAccessList(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_341_GET_PRODUCT_USER_ACCESS_LIST)) {
        return false;
    }
    int64_t product_id = -1;
    CServerRequestBody(context).Read(kInt64Body, product_id);
    std::vector<ActiveAccount> accounts;
    if (IsActiveUser(GetSession().user_id)) {
        accounts = ActiveAccounts(GetServer());
    }
    // Taken once, since it both sizes the reply and goes into the head. With three accounts there
    // is room for the head and four entries, of which three are written.
    auto count = static_cast<int32_t>(accounts.size());
    // The head, an entry per account and one entry's length spare.
    CServerReply reply(context, COMM_TRANSACTION_342_GET_PRODUCT_USER_ACCESS_LIST_RESULT,
                       kIdCountHead.kSize + kUserAccessEntry.kSize * (int64_t{count} + 1));
    reply.WriteAt(0, kIdCountHead, product_id, count);
    // Entries start right behind the head. Each write returns the length it used, which moves the
    // offset on to the next entry.
    int64_t at = kIdCountHead.kSize;
    // Accounts without rights on the product are listed too, with the level kRightsNone. For a
    // caller who is not active the list is empty and only the head is written.
    for (const ActiveAccount& account : accounts) {
        int64_t user_id = account.id;
        int32_t level = GetUserProductRights(account.id, product_id);
        at += reply.WriteAt(at, kUserAccessEntry, user_id, level);
    }
    return reply.Send();
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemAccess(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_362_GET_ITEM_ACCESS)) {
        return false;
    }
    int64_t item_id = -1;
    const bool read = CServerRequestBody(context).Read(kInt64Body, item_id);
    const int64_t user_id = GetSession().user_id;
    int32_t status = kItemNotFound;
    CClientDataItem item;
    // The order of the tests decides the status. The user comes first, so an inactive one learns
    // nothing about the item, and the rights come after the item is loaded because the product id
    // is taken from it.
    if (!IsActiveUser(user_id)) {
        status = kItemUserInactive;
    } else if (!read || !GetDatabase().GetItem(item_id, item)) {
        status = kItemNotFound;
    } else if (GetUserProductRights(user_id, item.ProductID) == kRightsNone) {
        status = kItemHidden;
    } else {
        status = kItemAccess;
    }
    // The item's id and number only when it may be seen.
    const bool seen = status == kItemAccess;
    // Any status but kItemAccess sends zeros here, not -1.
    int64_t id = seen ? item_id : 0;
    int64_t number = seen ? item.ItemNumber : 0;
    return SendLayoutReply(context, COMM_TRANSACTION_363_GET_ITEM_ACCESS_RESULT, kStatusReply,
                           status, id, number);
}
