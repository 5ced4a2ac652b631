#include "server/app/server_interface.h"
#include "server/requests/server_database_interface.h"

// Every failure is a negative answer: false, or level 3 ("None").

bool CKorvaneServerDatabaseInterface::IsActiveUser(int64_t user_id) {
    CKorvaneServerInterface* server = GetServer();
    if (server == nullptr) {
        return false;
    }
    CKorvaneServerUserManager& users = server->GetUserManager();
    users.Lock();
    const CKorvaneServerUser* account = users.FindUserById(user_id);
    const bool active = account != nullptr && account->active != 0;
    users.Unlock();
    return active;
}

int32_t CKorvaneServerDatabaseInterface::GetUserProductRights(int64_t user_id, int64_t product_id) {
    CKorvaneServerInterface* server = GetServer();
    if (server == nullptr) {
        return kRightsNone;
    }
    int64_t group_id = -1;
    CKorvaneServerUserManager& users = server->GetUserManager();
    users.Lock();
    const CKorvaneServerUser* account = users.FindUserById(user_id);
    const bool active = account != nullptr && account->active != 0;
    if (active) {
        group_id = account->group_id;
    }
    users.Unlock();
    if (!active) {
        return kRightsNone;
    }
    // An account without a group has no rights, like a product the group's
    // policy leaves out: deleting a group never raises anyone's rights.
    return server->GetGroupManager().GetGroupProductRights(group_id, product_id);
}

namespace {

bool IsLevel0(int32_t level) {
    return level == kRightsFullControl;
}
bool IsLevel2(int32_t level) {
    return level == kRightsCommentOnly;
}
bool IsLevel0To2(int32_t level) {
    return level >= kRightsFullControl && level <= kRightsCommentOnly;
}

// The user's level on the product of an item; "None" for a missing item or
// an inactive user.
int32_t ItemRights(CKorvaneServerDatabaseInterface& self, int64_t user_id, int64_t item_id) {
    if (self.GetServer() == nullptr || !self.IsActiveUser(user_id)) {
        return kRightsNone;
    }
    CClientDataItem item;
    if (!self.GetDatabase().GetItem(item_id, item)) {
        return kRightsNone;
    }
    return self.GetUserProductRights(user_id, item.ProductID);
}

}  // namespace

bool CKorvaneServerDatabaseInterface::HasItemRightsLevel0(int64_t user_id, int64_t item_id) {
    return IsLevel0(ItemRights(*this, user_id, item_id));
}

bool CKorvaneServerDatabaseInterface::HasItemRightsLevel2(int64_t user_id, int64_t item_id) {
    return IsLevel2(ItemRights(*this, user_id, item_id));
}

bool CKorvaneServerDatabaseInterface::HasItemRightsLevel0To2(int64_t user_id, int64_t item_id) {
    return IsLevel0To2(ItemRights(*this, user_id, item_id));
}
