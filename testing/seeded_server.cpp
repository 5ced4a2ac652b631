/*
 * Prepares a server with known products and users, then reads items back as one of those users.
 * Start seeds the database first, starts the server on it, and only then makes the users, since
 * AddUser works through the running session and needs the product ids from the seed. The first
 * step that fails ends Start with its reason in failure_.
 */
#include "testing/seeded_server.h"

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_filter.h"
#include "foundation/text/brix_optimized_map.h"

bool SeededServer::Start() {
    if (!SeedCatalogue(session_.Server().DatabaseFolder(), {"P1", "P2"}, &catalogue_, &failure_,
                       "P3")) {
        return false;
    }
    if (!session_.Start()) {
        failure_ = session_.Failure();
        return false;
    }
    p1 = catalogue_.product_ids[0];
    p2 = catalogue_.product_ids[1];
    p3 = catalogue_.product_without_workflow;
    const int32_t full = kRightsFullControl;
    if (!AddUser(a, {{p1, full}, {p2, full}, {p3, full}}) ||
        !AddUser(b, {{p1, full}, {p2, kRightsReadOnly}, {p3, full}}) ||
        !AddUser(c, {{p1, full}, {p2, kRightsNone}, {p3, full}})) {
        failure_ = "the users were not made: " + session_.Server().Output();
        return false;
    }
    return true;
}

bool SeededServer::AddUser(SeededUser& user, const std::map<int64_t, int32_t>& rights) {
    // One group a user, named for the user, as rights are a group's policy.
    const int64_t group = session_.AddGroup("Group of " + user.name, rights);
    // A group that was not made leaves the id at -1, which the return below reports as failure.
    user.id = group >= 0 ? session_.AddUser(user.name, user.password, group) : -1;
    return user.id >= 0;
}

std::unique_ptr<CClientInterface> SeededServer::LogOn(const SeededUser& user) {
    return session_.LogOn(user.name, user.password);
}

bool SeededServer::ReadItems(const SeededUser& user, std::vector<std::unique_ptr<CClientDataItem>>* items) {
    items->clear();
    std::unique_ptr<CClientInterface> reader = LogOn(user);
    if (reader == nullptr) {
        return false;
    }
    CClientDataItemFilter filter;
    filter.ShowInactive = 1;
    CBrixOptimizedMap found;
    const bool read = reader->QueryItems(filter, found) == 0;
    // The map holds what the query made; each item passes to the list.
    for (void* value = found.GetFirst(); value != nullptr; value = found.GetNext()) {
        // Items are taken over even when the query failed, so whatever it did put in the map is
        // freed with the list.
        items->emplace_back(static_cast<CClientDataItem*>(value));
    }
    // Drops the map's pointers, which the list now owns.
    found.RemoveAll();
    return read;
}
