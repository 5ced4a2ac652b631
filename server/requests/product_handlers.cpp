// Products and their releases as the clients see and keep them, and the
// product definitions that say which releases of other products a release is
// made of. Lists leave out what the user may not see; every change needs full
// control on the product the changed record belongs to.

#include <unordered_set>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/product_visibility.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Replies of the release and definition changes.
enum : int32_t {
    // Sent as they stand in the replies to adding and copying a release, so a changed number
    // changes what the client reads. Only kReleaseAdded comes with a real release id; the other
    // statuses travel with -1.
    kReleaseAdded = 0,
    kReleaseVersionTaken = 1,
    kReleaseAddRefused = 2,
    kReleaseVersionEmpty = 3,
    kReleaseInsertFailed = 4,
};
// Statuses of the release deletion, numbered separately from the ones above: 1 means refused here
// but a taken version there, so the two sets can't be mixed.
enum : int32_t {
    kReleaseDeleted = 0,
    kReleaseDeleteRefused = 1,
    kReleaseNotFound = 2,
    kReleaseInUse = 3,
    kReleaseDeleteFailed = 4,
};
// Shared by adding, updating and deleting a definition; the deletion uses only the first three.
enum : int32_t {
    kDefinitionDone = 0,
    kDefinitionRefused = 1,
    kDefinitionFailed = 2,
    kDefinitionDuplicate = 3,
    // 4 is the client library's own answer for a request that got no reply.
    kDefinitionLoop = 5,
};

// Whether the release is the wanted one or holds it anywhere below, through
// the definitions of the releases it holds. Every request runs under the
// request lock, so no other definition comes between this walk and the one
// it admits.
bool ReleaseHoldsRelease(CKorvaneDatabaseInterface& database, int64_t release_id,
                         int64_t wanted_id) {
    // Release ids already expanded. Without it, a release reached by two paths would be loaded
    // twice, and a loop already in the stored data would keep the walk running for good.
    std::unordered_set<int64_t> visited;
    // An explicit stack instead of recursion, so the depth of the tree costs no call stack. With 5
    // holding 7 and 7 holding 9, asking whether 5 holds 9 pops 5, pushes 7, pops 7, pushes 9, then
    // pops 9 and answers true.
    std::vector<int64_t> waiting = {release_id};
    while (!waiting.empty()) {
        const int64_t id = waiting.back();
        waiting.pop_back();
        // Tested before the release is loaded, so a release counts as holding itself even if the
        // database has no record of it. This is what rejects a definition that makes a release its
        // own child.
        if (id == wanted_id) {
            return true;
        }
        // Declared inside the loop so each pass starts from an empty record and no definitions of
        // the previous release carry over.
        CKorvaneDataProductRelease release;
        // The insert comes first, so an id seen before is skipped without a database call. A
        // release that can't be loaded is treated as having no children, and the walk goes on with
        // the rest.
        if (!visited.insert(id).second || !database.GetProductRelease(id, release)) {
            continue;
        }
        for (CKorvaneDataProductDefinition* d = release.GetFirstDefinition(); d != nullptr;
             d = release.GetNextDefinition()) {
            // Only the id is kept, because the release goes out of scope at the end of this pass.
            waiting.push_back(d->ChildProductReleaseID);
        }
        // Closes the cursor the release keeps for GetFirstDefinition and GetNextDefinition, once
        // the loop has run to its end.
        release.EndDefinitionIteration();
    }
    return false;
}

// Builds the client's entry for one product. The access level isn't part of the product record: it
// is the asking user's right, which the caller has already looked up, so the same product can
// yield different entries for different users.
std::unique_ptr<CClientDataProduct> ClientProduct(const CKorvaneDataProduct& product,
                                                  int32_t level) {
    auto entry = std::make_unique<CClientDataProduct>();
    entry->ID = product.ID;
    entry->Name = product.Name;
    entry->Description = product.Description;
    entry->AccessLevel = level;
    entry->RecordCreationTimestamp = product.RecordCreationTimestamp;
    entry->ProductActive = product.ProductActive ? 1 : 0;
    entry->WorkflowSchemaID = product.WorkflowSchemaID;
    return entry;
}

// Copies a release into the client's record. Nothing here depends on the user, so the caller must
// have checked visibility first.
std::unique_ptr<CClientDataProductRelease> ClientRelease(
    const CKorvaneDataProductRelease& release) {
    auto entry = std::make_unique<CClientDataProductRelease>();
    entry->ID = release.ID;
    entry->ProductID = release.ProductID;
    entry->UserID = release.UserID;
    entry->Version = release.Version;
    entry->Description = release.Description;
    entry->NumberItemReferences = release.NumberItemReferences;
    entry->RecordCreationTimestamp = release.RecordCreationTimestamp;
    entry->Active = release.Active ? 1 : 0;
    return entry;
}

// Adds an active release of the product for the user, who needs full
// control of it, under a version the product has no release of yet; the
// status is the reply's.
int32_t AddRelease(CKorvaneServerDatabaseInterface& self, int64_t user_id, int64_t product_id,
                   const CBrixString& version, const CBrixString& description,
                   CKorvaneDataProductRelease* release) {
    // Only receives the result of the version lookup; its contents are never read.
    CKorvaneDataProductRelease found;
    if (!self.IsActiveUser(user_id) ||
        self.GetUserProductRights(user_id, product_id) != kRightsFullControl) {
        // Decided before the version is looked at, so a user without full control gets the same
        // answer whether or not the version is taken.
        return kReleaseAddRefused;
    }
    if (version.IsEmpty()) {
        return kReleaseVersionEmpty;
    }
    if (self.GetDatabase().FindProductReleaseByVersion(product_id, version, found)) {
        return kReleaseVersionTaken;
    }
    // The caller's record is filled only once every check has passed; on the earlier returns it is
    // left untouched.
    release->ProductID = product_id;
    release->UserID = user_id;
    release->Version = version;
    release->Description = description;
    release->NumberItemReferences = 0;
    release->Active = true;
    // The ID isn't set here, yet both callers send release.ID after kReleaseAdded, so they rely on
    // AddProductRelease to store the new id in the record.
    return self.GetDatabase().AddProductRelease(*release) ? kReleaseAdded : kReleaseInsertFailed;
}

}  // namespace

// Answers with the products on which the user has any right at all, each with that right. An
// inactive user still gets a reply, with a count of 0, rather than an error.
bool CKorvaneServerDatabaseInterface::ProcessGetProducts(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_132_GET_PRODUCTS)) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    RecordList<CClientDataProduct> entries;
    if (IsActiveUser(user_id)) {
        // The list holds bare pointers; TakeRecords moves them into owning ones that live until
        // the loop ends, so products that are skipped are freed as well.
        CBrixList list;
        GetDatabase().GetProducts(list);
        for (auto& product : TakeRecords<CKorvaneDataProduct>(list)) {
            const int32_t level = GetUserProductRights(user_id, product->ID);
            // Any level other than none is enough to be listed; full control matters only for
            // changes.
            if (level != kRightsNone) {
                entries.push_back(ClientProduct(*product, level));
            }
        }
    }
    return SendCountedListReply(context, COMM_TRANSACTION_133_GET_PRODUCTS_RESULT, kProductEntry,
                                entries);
}

// Works like the product list, but visibility is decided by the product a release belongs to.
// Releases aren't filtered by their Active flag here; the flag goes to the client with each entry.
bool CKorvaneServerDatabaseInterface::ProcessGetProductReleases(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_136_GET_PRODUCT_RELEASES)) {
        return false;
    }
    const int64_t user_id = GetSession().user_id;
    RecordList<CClientDataProductRelease> entries;
    if (IsActiveUser(user_id)) {
        CBrixList list;
        GetDatabase().GetAllProductReleases(list);
        // Created once for the whole loop and asked again for each release, since many releases
        // can share one product.
        CProductVisibility visibility(*this, user_id);
        for (auto& release : TakeRecords<CKorvaneDataProductRelease>(list)) {
            if (visibility.Sees(release->ProductID)) {
                entries.push_back(ClientRelease(*release));
            }
        }
    }
    return SendCountedListReply(context, COMM_TRANSACTION_137_GET_PRODUCT_RELEASES_RESULT,
                                kReleaseEntry, entries);
}

bool CKorvaneServerDatabaseInterface::ProcessAddProductRelease(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE)) {
        return false;
    }
    // Ids start at -1, the value these handlers use for "no id".
    int64_t product_id = -1;
    int64_t sender_id = -1;
    CBrixString version;
    CBrixString description;
    // The arguments must stand in the order of the layout's fields. A body that can't be read
    // still gets a reply, so the client isn't left waiting.
    if (!CServerRequestBody(context).Read(kReleaseTextsRequest, product_id, sender_id, version,
                                          description)) {
        return SendInt32AndIdReply(context, COMM_TRANSACTION_139_ADD_PRODUCT_RELEASE_RESULT,
                                   kReleaseInsertFailed, -1);
    }
    // The creator is the logged-on user, whatever id the sender wrote.
    CKorvaneDataProductRelease release;
    const int32_t status =
        AddRelease(*this, GetSession().user_id, product_id, version, description, &release);
    return SendInt32AndIdReply(context, COMM_TRANSACTION_139_ADD_PRODUCT_RELEASE_RESULT, status,
                               status == kReleaseAdded ? release.ID : -1);
}

// The checks form one chain in which the first that applies sets the status, and the deletion is
// attempted only in the last branch, after all the others have let the request through.
bool CKorvaneServerDatabaseInterface::ProcessDeleteProductRelease(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t named_product_id = -1;
    int64_t release_id = -1;
    const int64_t user_id = GetSession().user_id;
    // Stays in force when the last branch's DeleteProductRelease returns false, as no other branch
    // then sets a status.
    int32_t status = kReleaseDeleteFailed;
    CKorvaneDataProductRelease release;
    if (!body.Read(kInt64Body, named_product_id, release_id)) {
        status = kReleaseDeleteFailed;
    } else if (!IsActiveUser(user_id)) {
        status = kReleaseDeleteRefused;
    } else if (!GetDatabase().GetProductRelease(release_id, release)) {
        status = kReleaseNotFound;
    } else if (GetUserProductRights(user_id, release.ProductID) != kRightsFullControl) {
        // The release's own product decides, not the one the request names.
        status = kReleaseDeleteRefused;
    } else if (release.NumberItemReferences > 0) {
        // The count comes from the record loaded earlier in the chain. With 2 references the
        // release is kept and the client gets kReleaseInUse; only a count of 0 or less goes on to
        // the deletion.
        status = kReleaseInUse;
    } else if (GetDatabase().DeleteProductRelease(release_id)) {
        status = kReleaseDeleted;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_143_DELETE_PRODUCT_RELEASE_RESULT, status);
}

// Adds a release by the same rules as a plain addition, then copies the definitions of the source
// into it. The copy needs the new release's id, so it can only follow a successful addition.
bool CKorvaneServerDatabaseInterface::ProcessCopyProductRelease(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE)) {
        return false;
    }
    int64_t source_id = -1;
    int64_t product_id = -1;
    int64_t sender_id = -1;
    CBrixString version;
    CBrixString description;
    if (!CServerRequestBody(context).Read(kCopyReleaseRequest, source_id, product_id, sender_id,
                                          version, description)) {
        return SendInt32AndIdReply(context, COMM_TRANSACTION_145_COPY_PRODUCT_RELEASE_RESULT,
                                   kReleaseInsertFailed, -1);
    }
    CKorvaneDataProductRelease release;
    const int32_t status =
        AddRelease(*this, GetSession().user_id, product_id, version, description, &release);
    if (status != kReleaseAdded) {
        return SendInt32AndIdReply(context, COMM_TRANSACTION_145_COPY_PRODUCT_RELEASE_RESULT,
                                   status, -1);
    }
    // A source without definitions copies nothing; the new release stands
    // either way.
    if (source_id != -1) {
        // A source of -1 skips this call, which makes the request a plain addition.
        GetDatabase().CopyProductRelease(source_id, release.ID);
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_145_COPY_PRODUCT_RELEASE_RESULT, status,
                               release.ID);
}

bool CKorvaneServerDatabaseInterface::ProcessSetProductReleaseActive(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE)) {
        return false;
    }
    int64_t release_id = -1;
    uint8_t active = 0;
    const int64_t user_id = GetSession().user_id;
    CKorvaneDataProductRelease release;
    // The order of the operands matters: Read supplies release_id, GetProductRelease supplies the
    // ProductID that the rights check needs, and the change comes last, so it runs only if
    // everything before it held.
    const bool done = CServerRequestBody(context).Read(kIdAndFlagRequest, release_id, active) &&
                      release_id != -1 && IsActiveUser(user_id) &&
                      GetDatabase().GetProductRelease(release_id, release) &&
                      GetUserProductRights(user_id, release.ProductID) == kRightsFullControl &&
                      GetDatabase().SetProductReleaseActive(release_id, active != 0);
    // Every failure gives the same 0, so the client can't tell a missing release from a refusal.
    return context->ReplyBool(done ? 1 : 0);
}

// Makes one release a part of another. The duplicate and loop checks must both come before the
// insertion, because ReleaseHoldsRelease sees only definitions already stored.
bool CKorvaneServerDatabaseInterface::ProcessAddProductDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t parent_product_id = -1;
    int64_t parent_release_id = -1;
    int64_t child_release_id = -1;
    const int64_t user_id = GetSession().user_id;
    int32_t status = kDefinitionFailed;
    int64_t new_id = -1;
    CKorvaneDataProductRelease parent_release;
    CKorvaneDataProductDefinition existing;
    if (!body.Read(kInt64Body, parent_product_id, parent_release_id, child_release_id)) {
        status = kDefinitionFailed;
    } else if (!IsActiveUser(user_id) ||
               GetUserProductRights(user_id, parent_product_id) != kRightsFullControl ||
               (GetDatabase().GetProductRelease(parent_release_id, parent_release) &&
                GetUserProductRights(user_id, parent_release.ProductID) != kRightsFullControl)) {
        // The release being described must be one the user may change too.
        status = kDefinitionRefused;
    } else if (GetDatabase().FindProductDefinition(parent_product_id, parent_release_id,
                                                   child_release_id, existing)) {
        // The same child under the same parent product and release is already stored. The record
        // found is not used further.
        status = kDefinitionDuplicate;
    } else if (ReleaseHoldsRelease(GetDatabase(), child_release_id, parent_release_id)) {
        // A release its own ancestor would make every walk of its tree endless.
        status = kDefinitionLoop;
    } else if (GetDatabase().AddProductDefinition(parent_product_id, parent_release_id,
                                                  child_release_id, new_id)) {
        status = kDefinitionDone;
    } else {
        // Makes the reply carry -1 whatever the failed call left in new_id.
        new_id = -1;
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_170_ADD_PRODUCT_DEFINITION_RESULT, status,
                               new_id);
}

// Replaces only the child of a definition; its parent product and release stay as stored and are
// read from the database, not from the request.
bool CKorvaneServerDatabaseInterface::ProcessUpdateProductDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_171_UPDATE_PRODUCT_DEFINITION)) {
        return false;
    }
    const CServerRequestBody body(context);
    int64_t definition_id = -1;
    int64_t named_product_id = -1;
    int64_t child_release_id = -1;
    const int64_t user_id = GetSession().user_id;
    int32_t status = kDefinitionFailed;
    CKorvaneDataProductDefinition definition;
    CKorvaneDataProductDefinition existing;
    if (!body.Read(kInt64Body, definition_id, named_product_id, child_release_id)) {
        status = kDefinitionFailed;
    } else if (!IsActiveUser(user_id)) {
        status = kDefinitionRefused;
    } else if (!GetDatabase().GetProductDefinition(definition_id, definition)) {
        status = kDefinitionFailed;
    } else if (GetUserProductRights(user_id, definition.ParentProductID) != kRightsFullControl) {
        // The definition's own product decides, not the one the request names.
        status = kDefinitionRefused;
    } else if (definition.ChildProductReleaseID == child_release_id) {
        // The definition holds that release already: nothing to store.
        status = kDefinitionDone;
    } else if (GetDatabase().FindProductDefinition(definition.ParentProductID,
                                                   definition.ParentProductReleaseID,
                                                   child_release_id, existing)) {
        // This can only be a different definition: the branch before has already answered for an
        // unchanged child, which would otherwise find itself here and be reported as a duplicate.
        status = kDefinitionDuplicate;
    } else if (ReleaseHoldsRelease(GetDatabase(), child_release_id,
                                   definition.ParentProductReleaseID)) {
        // If the definition belongs to release 5 and the new child 9 already holds 5, the walk
        // from 9 reaches 5 and the update is turned down. The old child doesn't affect the result,
        // since the walk stops as soon as it meets the parent.
        status = kDefinitionLoop;
    } else if (GetDatabase().UpdateProductDefinition(definition_id, child_release_id)) {
        status = kDefinitionDone;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_172_UPDATE_PRODUCT_DEFINITION_RESULT, status);
}

// Needs no walk of the tree, as removing a definition can't create a loop.
bool CKorvaneServerDatabaseInterface::ProcessDeleteProductDefinition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION)) {
        return false;
    }
    const CServerRequestBody body(context);
    // Read because it stands before the definition's id in the request; nothing below uses it.
    int64_t named_product_id = -1;
    int64_t definition_id = -1;
    const int64_t user_id = GetSession().user_id;
    int32_t status = kDefinitionFailed;
    CKorvaneDataProductDefinition definition;
    if (!body.Read(kInt64Body, named_product_id, definition_id)) {
        status = kDefinitionFailed;
    } else if (!IsActiveUser(user_id)) {
        status = kDefinitionRefused;
    } else if (!GetDatabase().GetProductDefinition(definition_id, definition)) {
        status = kDefinitionFailed;
    } else if (GetUserProductRights(user_id, definition.ParentProductID) != kRightsFullControl) {
        // Rights are checked on the parent product stored in the definition, which is why the
        // definition has to be loaded first.
        status = kDefinitionRefused;
    } else if (GetDatabase().DeleteProductDefinition(definition_id)) {
        status = kDefinitionDone;
    }
    return SendInt32Reply(context, COMM_TRANSACTION_174_DELETE_PRODUCT_DEFINITION_RESULT, status);
}
