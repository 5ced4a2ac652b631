// What a user may do with a conversation group: the group and every group
// above it decide, each by the user's level on its product. The walks go up
// one parent at a time and remember where they have been, so a stored chain
// that loops ends the walk as a group that cannot be read.

#include <memory>
#include <unordered_set>

#include "admin_protocol/user_rights_manager.h"
#include "server/productdb/server_records.h"
#include "server/requests/server_database_interface.h"

namespace {

constexpr int32_t kPrivateGroup = 1;

// Calls visit(group) for the group and each group above it until visit
// returns false. False when a group cannot be had (or the chain loops).
template <class Find, class Visit>
bool WalkGroupChain(int64_t group_id, Find&& find, Visit visit) {
    std::unordered_set<int64_t> visited;
    for (int64_t current = group_id; current != -1;) {
        if (!visited.insert(current).second) {
            return false;
        }
        const CKorvaneDataConversationGroup* group = find(current);
        if (group == nullptr) {
            return false;
        }
        if (!visit(*group)) {
            return true;
        }
        current = group->ParentGroupID;
    }
    return true;
}

// Reads each group of a chain from the table into one spare record.
class CGroupReader {
public:
    explicit CGroupReader(CKorvaneDatabaseInterface& db) : db_(db) {}
    const CKorvaneDataConversationGroup* operator()(int64_t id) {
        group_ = std::make_unique<CKorvaneDataConversationGroup>();
        return db_.GetConversationGroup(id, *group_) ? group_.get() : nullptr;
    }

private:
    CKorvaneDatabaseInterface& db_;
    std::unique_ptr<CKorvaneDataConversationGroup> group_;
};

template <class Find>
bool CanRead(CKorvaneServerDatabaseInterface& self, int64_t user_id, int64_t group_id,
             Find&& find) {
    if (user_id == -1 || group_id == -1) {
        return true;
    }
    bool allowed = true;
    const bool whole = WalkGroupChain(group_id, find, [&](const CKorvaneDataConversationGroup& g) {
        if ((g.ProductID != -1 && self.GetUserProductRights(user_id, g.ProductID) == kRightsNone) ||
            (g.Type == kPrivateGroup && g.CreationUserID != user_id)) {
            allowed = false;
        }
        return allowed;
    });
    return whole && allowed;
}

}  // namespace

bool CKorvaneServerDatabaseInterface::CanUserChangeConversationGroup(int64_t user_id,
                                                                     int64_t group_id) {
    if (user_id == -1 || group_id == -1) {
        return true;
    }
    bool allowed = true;
    const bool whole = WalkGroupChain(
        group_id, CGroupReader(GetDatabase()), [&](const CKorvaneDataConversationGroup& g) {
            if (g.ProductID != -1 &&
                GetUserProductRights(user_id, g.ProductID) != kRightsFullControl) {
                allowed = false;
            }
            return allowed;
        });
    return whole && allowed;
}

bool CKorvaneServerDatabaseInterface::CanUserWriteConversationGroup(int64_t user_id,
                                                                    int64_t group_id) {
    if (user_id == -1 || group_id == -1) {
        return false;
    }
    bool found = false;
    const bool whole = WalkGroupChain(
        group_id, CGroupReader(GetDatabase()), [&](const CKorvaneDataConversationGroup& g) {
            found = g.ProductID != -1 &&
                    GetUserProductRights(user_id, g.ProductID) == kRightsCommentOnly;
            return !found;
        });
    return whole && found;
}

bool CKorvaneServerDatabaseInterface::CanUserReadConversationGroup(int64_t user_id,
                                                                   int64_t group_id) {
    return CanRead(*this, user_id, group_id, CGroupReader(GetDatabase()));
}

bool CKorvaneServerDatabaseInterface::CanUserReadConversationTopic(int64_t user_id,
                                                                   int64_t group_id,
                                                                   CBrixOptimizedMap& groups) {
    return CanRead(*this, user_id, group_id, [&](int64_t id) {
        return static_cast<const CKorvaneDataConversationGroup*>(groups.Lookup(id));
    });
}
