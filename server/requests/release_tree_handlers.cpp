// The releases of a product with their product definitions, a release
// changed, and the tree of releases that the definitions build below one
// release.

#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Statuses of a release change.
constexpr int32_t kReleaseChanged = 0;
constexpr int32_t kVersionTaken = 1;
constexpr int32_t kReleaseNotAllowed = 2;
constexpr int32_t kVersionEmpty = 3;
constexpr int32_t kReleaseChangeInUse = 4;
// Shared by three outcomes: a request body that cannot be read, a release that cannot be read, and
// an update the database turns down.
constexpr int32_t kReleaseNotChanged = 5;

// Statuses of the tree.
constexpr int32_t kTreeRead = 0;
constexpr int32_t kTreeProductHidden = 1;
// Covers an unreadable body, an inactive user and a release that cannot be read; only a product
// without rights has its own status.
constexpr int32_t kTreeNotRead = 2;

// A release as the client reads it, with the releases it contains.
void ToClientRelease(CKorvaneDataProductRelease& from, CClientDataProductRelease& to) {
    to.ID = from.ID;
    to.UserID = from.UserID;
    to.ProductID = from.ProductID;
    to.RecordCreationTimestamp = from.RecordCreationTimestamp;
    // The flag goes out as a number, exactly 1 or 0.
    to.Active = from.Active ? 1 : 0;
    to.NumberItemReferences = from.NumberItemReferences;
    to.Version = from.Version;
    to.Description = from.Description;
    for (CKorvaneDataProductDefinition* d = from.GetFirstDefinition(); d != nullptr;
         d = from.GetNextDefinition()) {
        auto* child = new CClientDataProductDefinition;
        child->ID = d->ID;
        child->ParentProductID = d->ParentProductID;
        child->ParentProductReleaseID = d->ParentProductReleaseID;
        child->ChildProductReleaseID = d->ChildProductReleaseID;
        to.ChildDefinitions.AddTail(child);
    }
    // The walk's position is kept in the release record itself, which is why the record is not
    // const and the walk is closed here.
    from.EndDefinitionIteration();
}

}  // namespace

// Answers with a plain counted list and no status: a bad body, an inactive user or a product
// without rights all give the same empty list as a product without releases.
bool CKorvaneServerDatabaseInterface::ProcessGetProductDefinitionsAndReleases(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_134_GET_PRODUCT_DEFINITIONS_AND_RELEASES) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t product_id = -1;
    uint8_t active_only = 0;
    COwnedRecords<CKorvaneDataProductRelease> releases;
    // The order matters: the body must be read before the rights test, because that test needs the
    // product id it fills in.
    if (body.Read(kIdAndFlagRequest, product_id, active_only) && IsActiveUser(user) &&
        GetUserProductRights(user, product_id) != kRightsNone) {
        database_.GetProductReleases(product_id, releases.list(), active_only != 0);
    }
    // Built at its final size, one slot per release, so the walk below fills the slots by index
    // and the entries are never moved.
    std::vector<CClientDataProductRelease> entries(static_cast<size_t>(releases.list().GetCount()));
    size_t next = 0;
    releases.ForEach(
        [&](CKorvaneDataProductRelease& release) { ToClientRelease(release, entries[next++]); });
    return SendCountedListReply(context,
                                COMM_TRANSACTION_135_GET_PRODUCT_DEFINITIONS_AND_RELEASES_RESULT,
                                kReleaseWithChildrenEntry, entries);
}

// Changes a release's version and description and can move it to another product. The tests run in
// order, the first that fails sets the status, and only the last branch writes.
bool CKorvaneServerDatabaseInterface::ProcessUpdateProductRelease(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t product_id = -1;
    int64_t release_id = -1;
    CBrixString version;
    CBrixString description;
    CKorvaneDataProductRelease same_version;
    CKorvaneDataProductRelease release;
    int32_t status = kReleaseNotChanged;
    if (!body.Read(kReleaseTextsRequest, product_id, release_id, version, description)) {
        status = kReleaseNotChanged;
    } else if (!IsActiveUser(user) ||
               GetUserProductRights(user, product_id) != kRightsFullControl) {
        // Tested before any lookup, so a user without full control of the target product learns
        // nothing about which versions exist there.
        status = kReleaseNotAllowed;
    } else if (version.IsEmpty()) {
        status = kVersionEmpty;
    } else if (database_.FindProductReleaseByVersion(product_id, version, same_version) &&
               same_version.ID != release_id) {
        // Finding the release itself is no clash, so a description can change while the version
        // stays. If release 7 has version 2.0, saving 7 as 2.0 passes, while saving 9 as 2.0 in
        // that product stops here.
        status = kVersionTaken;
    } else if (!database_.GetProductRelease(release_id, release)) {
        status = kReleaseNotChanged;
    } else if (release.ProductID != product_id &&
               GetUserProductRights(user, release.ProductID) != kRightsFullControl) {
        // A release is taken from its product only by someone who may change
        // that product too.
        status = kReleaseNotAllowed;
    } else if (release.ProductID != product_id &&
               (release.Definitions.GetCount() > 0 || release.NumberItemReferences > 0)) {
        // Applies only to a move: a release with definitions or item references stays in its
        // product, yet its texts can still be changed there.
        status = kReleaseChangeInUse;
    } else {
        // The record was loaded in full above, so the fields not set here go back as they were
        // stored.
        release.ProductID = product_id;
        release.Description = description;
        release.Version = version;
        status = database_.UpdateProductRelease(release) ? kReleaseChanged : kReleaseNotChanged;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_141_UPDATE_PRODUCT_RELEASE_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::BuildProductDefinitionTree(
    int64_t user_id, int64_t product_id, int64_t release_id, int64_t parent_release_id,
    int64_t definition_id, std::vector<std::unique_ptr<CProductDefinitionTreeEntry>>& entries,
    std::unordered_set<int64_t>& visited) {
    // Runs for each release in the recursion, so one in a hidden product is left out together with
    // everything reached through it.
    if (product_id == -1 || release_id == -1 ||
        GetUserProductRights(user_id, product_id) == kRightsNone) {
        return false;
    }
    // The release is read before the entry joins the list, so a failed read leaves the list as it
    // was.
    auto entry = std::make_unique<CProductDefinitionTreeEntry>();
    if (!database_.GetProductRelease(release_id, entry->release)) {
        return false;
    }
    entry->ParentReleaseID = parent_release_id;
    entry->DefinitionID = definition_id;
    // Taken before the move below, which leaves the pointer null. The entry stays in place on the
    // heap, so this reference holds even when the recursion makes the vector grow.
    CKorvaneDataProductRelease& release = entry->release;
    entries.push_back(std::move(entry));
    // This also ends loops: if release 1 contains 2 and 2 contains 1, the list becomes 1, 2, 1 and
    // stops.
    if (!visited.insert(release_id).second) {
        return true;
    }
    for (CKorvaneDataProductDefinition* d = release.GetFirstDefinition(); d != nullptr;
         d = release.GetNextDefinition()) {
        // A definition names the contained release; its product is the
        // release's own.
        CKorvaneDataProductRelease child;
        if (database_.GetProductRelease(d->ChildProductReleaseID, child)) {
            // The result is ignored on purpose: a child that cannot be listed drops only its own
            // branch. Each level walks its own record, so nested walks do not disturb each other.
            BuildProductDefinitionTree(user_id, child.ProductID, child.ID, release_id, d->ID,
                                       entries, visited);
        }
    }
    release.EndDefinitionIteration();
    return true;
}

bool CKorvaneServerDatabaseInterface::ProcessGetProductDefinitionTree(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_167_GET_PRODUCT_DEFINITION_TREE) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t product_id = -1;
    int64_t release_id = -1;
    int32_t status = kTreeNotRead;
    std::vector<CClientDataProductDefinitionTreeEntry> entries;
    if (body.Read(kInt64Body, product_id, release_id) && IsActiveUser(user)) {
        std::vector<std::unique_ptr<CProductDefinitionTreeEntry>> tree;
        std::unordered_set<int64_t> visited;
        // Asked here first because the builder returns the same false for a hidden product and an
        // unreadable release.
        if (GetUserProductRights(user, product_id) == kRightsNone) {
            status = kTreeProductHidden;
        } else if (BuildProductDefinitionTree(user, product_id, release_id, -1, -1, tree,
                                              visited) &&
                   !tree.empty()) {
            status = kTreeRead;
            // A release of a product the user may not see stays out, even
            // when a visible product contains it.
            std::erase_if(tree, [&](const auto& node) {
                // The builder tested the top release against the product id in the request, which
                // need not be the release's own product.
                return GetUserProductRights(user, node->release.ProductID) == kRightsNone;
            });
            // Sized after the filter, so the indexes of both vectors match.
            entries = std::vector<CClientDataProductDefinitionTreeEntry>(tree.size());
            for (size_t i = 0; i < tree.size(); ++i) {
                CClientDataProductDefinitionTreeEntry& entry = entries[i];
                entry.ProductID = tree[i]->release.ProductID;
                entry.ReleaseID = tree[i]->release.ID;
                entry.ParentReleaseID = tree[i]->ParentReleaseID;
                // This is the id of the definition that led here, not of the release; it tells
                // apart two listings of one release and is -1 at the top.
                entry.ID = tree[i]->DefinitionID;
                entry.Active = tree[i]->release.Active ? 1 : 0;
                entry.Version = tree[i]->release.Version;
            }
        }
    }
    // Each outcome is answered here; unless the tree was read, the list is empty.
    return SendStatusListReply(context, COMM_TRANSACTION_168_GET_PRODUCT_DEFINITION_TREE_RESULT,
                               status, kDefinitionTreeEntry, entries);
}
