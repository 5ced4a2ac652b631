// Products, workflow steps and workflow transitions as the administrator
// lists, adds, changes and deletes them.

#include <mutex>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/catalogue_record_support.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Statuses of the product delete: in use, a product is made inactive.
constexpr int32_t kProductDeleted = 0;
// Sent only once the inactive product has been stored, not merely because something refers to it.
constexpr int32_t kProductMadeInactive = 1;
// The starting status: it stays when the request cannot be read, when it names product -1, and
// when the update or the delete fails.
constexpr int32_t kProductNotDeleted = 3;

}  // namespace

// ---- Products ----

bool CKorvaneServerDatabaseInterface::ProcessGetAdminProducts(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_77_GET_ADMIN_PRODUCTS)) {
        return false;
    }
    COwnedRecords<CKorvaneDataProduct> products;
    database_.GetProducts(products.list());
    // Whatever the list read put in this flag is replaced by an answer worked out for each product
    // at the time of the request.
    products.ForEach([&](CKorvaneDataProduct& product) {
        product.WorkflowSchemaMayChange = database_.CanChangeProductSchema(product.ID);
    });
    return SendRecordListReply(context, COMM_TRANSACTION_78_GET_ADMIN_PRODUCTS_RESULT,
                               kAdminProductEntry, products);
}

bool CKorvaneServerDatabaseInterface::ProcessAddProduct(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_79_ADD_PRODUCT)) {
        return false;
    }
    // The first callback tells whether a name is taken, which it is unless the lookup gives -1.
    // The second stores the product and passes the new id back through the pointer.
    return AnswerCatalogueAdd(
        context, COMM_TRANSACTION_80_ADD_PRODUCT_RESULT, false, kCatalogueNameEmpty,
        [&](const CBrixString& name) { return database_.FindProductID(name) != -1; },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            return database_.AddProduct(name, description, *id);
        });
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateProduct(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_81_UPDATE_PRODUCT)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t product_id = -1;
    int64_t schema_id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneDataProduct product;
    // One hold of the database lock: no request sees the product on its new
    // schema while its items, or their schema entries' counts, are on the old.
    std::lock_guard<CBrixLock> hold(database_.GetLock());
    // The read comes first because the later tests use what it fills in. The name test gets the
    // product's own id as well, so that a product can keep its name. Loading the stored record
    // last means that fields the request does not carry go back unchanged with the update.
    if (!body.Read(kAdminUpdateProduct, product_id, schema_id, name, description) ||
        product_id == -1 || name.IsEmpty() ||
        !IsCatalogueNameFree(database_.FindProductID(name), product_id) ||
        !database_.GetProduct(product_id, product)) {
        return context->ReplyBool(0);
    }
    // Must be taken before the record is overwritten, or the comparison below would find no
    // change. With 4 stored and 6 requested the items move to schema 6; with 6 stored they are
    // left alone.
    const int64_t stored_schema_id = product.WorkflowSchemaID;
    product.Name = name;
    product.Description = description;
    product.WorkflowSchemaID = schema_id;
    // The items move only after the product itself is stored, so a failed update leaves them on
    // the schema they had.
    if (!database_.UpdateProduct(product)) {
        return context->ReplyBool(0);
    }
    // The product's items follow it to its new schema, and the counts of
    // the schema entries follow the items.
    if (schema_id != stored_schema_id) {
        database_.SetItemsWorkflowSchema(product_id, schema_id);
    }
    return context->ReplyBool(1);
}

// Deletes a product that nothing refers to and makes a referenced one inactive instead. The status
// tells the client which of the two happened, or that neither did.
bool CKorvaneServerDatabaseInterface::ProcessDeleteProduct(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_82_DELETE_PRODUCT)) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t product_id = -1;
    const bool read = body.Read(kAdminIds, product_id);
    int32_t status = kProductNotDeleted;
    // The reply is set up before the database is touched: if there is no room for an answer, the
    // handler stops with the product unchanged.
    CServerReply reply(context, COMM_TRANSACTION_83_DELETE_PRODUCT_RESULT,
                       MeasureBody(kAdminResult, status));
    if (!reply.Ok()) {
        return false;
    }
    if (read && product_id != -1) {
        // This test decides between the two outcomes, so it has to run before the delete. A
        // referenced product never reaches DeleteProduct, even when making it inactive fails.
        if (database_.IsProductReferenced(product_id)) {
            // What names the product keeps it: it only stops being offered.
            CKorvaneDataProduct product;
            if (database_.GetProduct(product_id, product)) {
                product.ProductActive = false;
                if (database_.UpdateProduct(product)) {
                    status = kProductMadeInactive;
                }
            }
        } else if (database_.DeleteProduct(product_id)) {
            status = kProductDeleted;
        }
    }
    reply.WriteAt(0, kAdminResult, status);
    return reply.Send();
}

// ---- Workflow steps ----

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowSteps(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_84_GET_WORKFLOW_STEPS)) {
        return false;
    }
    // The request says whether use counts are wanted, so that a plain list does not cost one count
    // query per step.
    const bool counts = ReadCatalogueUseCountsWanted(context);
    COwnedRecords<CKorvaneDataWorkflowStep> steps;
    database_.GetWorkflowSteps(steps.list());
    steps.ForEach([&](CKorvaneDataWorkflowStep& step) {
        // A 0 here means either an unused step or counts that were not asked for; only the asking
        // side can tell them apart.
        step.UseCount = counts ? database_.GetWorkflowStepUseCount(step.ID) : 0;
    });
    return SendRecordListReply(context, COMM_TRANSACTION_85_GET_WORKFLOW_STEPS_RESULT,
                               kAdminStepEntry, steps);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowStep(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_86_ADD_WORKFLOW_STEP)) {
        return false;
    }
    return AnswerCatalogueAdd(
        context, COMM_TRANSACTION_87_ADD_WORKFLOW_STEP_RESULT, false, kCatalogueNameEmpty,
        [&](const CBrixString& name) { return database_.FindWorkflowStepID(name) != -1; },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            CKorvaneDataWorkflowStep step;
            step.Name = name;
            step.Description = description;
            // On success the new id is read from the record itself, so AddWorkflowStep has to set
            // it there. On failure the caller's id is left as it was.
            if (!database_.AddWorkflowStep(step)) {
                return false;
            }
            *id = step.ID;
            return true;
        });
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowStep(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_88_UPDATE_WORKFLOW_STEP)) {
        return false;
    }
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneDataWorkflowStep step;
    // The order matters: the read supplies id and name, the name test allows the step its own
    // name, and the stored step is loaded only when both have passed. A failure at any point skips
    // the update.
    bool updated = ReadCatalogueUpdate(context, &id, &name, &description) &&
                   IsCatalogueNameFree(database_.FindWorkflowStepID(name), id) &&
                   database_.GetWorkflowStep(id, step);
    if (updated) {
        step.Name = name;
        step.Description = description;
        updated = database_.UpdateWorkflowStep(step);
    }
    // One answer covers an unreadable request, a taken name, a missing step and a failed update;
    // the client cannot tell which it was.
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowStep(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_89_DELETE_WORKFLOW_STEP)) {
        return false;
    }
    // The callbacks supply the in-use test and the delete. Unlike a product, a step is given no
    // inactive state to fall back on here.
    return AnswerCatalogueDelete(
        context, COMM_TRANSACTION_90_DELETE_WORKFLOW_STEP_RESULT,
        [&](int64_t id) { return database_.IsWorkflowStepInUse(id); },
        [&](int64_t id) { return database_.DeleteWorkflowStep(id); });
}

// ---- Workflow transitions ----

bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowTransitions(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_91_GET_WORKFLOW_TRANSITIONS)) {
        return false;
    }
    const bool counts = ReadCatalogueUseCountsWanted(context);
    COwnedRecords<CKorvaneDataWorkflowTransition> transitions;
    {
        // Transitions are read into a bare map, unlike the steps, and TakeFrom passes them on to
        // the holder. The block ends the map's life before the records are used.
        CBrixOptimizedMap read;
        database_.GetWorkflowTransitions(read);
        transitions.TakeFrom(read);
    }
    transitions.ForEach([&](CKorvaneDataWorkflowTransition& transition) {
        transition.UseCount = counts ? database_.GetWorkflowTransitionUseCount(transition.ID) : 0;
    });
    // Transitions go out in the entry layout of the steps, so a change to that layout changes both
    // replies, and the transition record must keep the fields the layout names.
    return SendRecordListReply(context, COMM_TRANSACTION_92_GET_WORKFLOW_TRANSITIONS_RESULT,
                               kAdminStepEntry, transitions);
}

bool CKorvaneServerDatabaseInterface::ProcessAddWorkflowTransition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_93_ADD_WORKFLOW_TRANSITION)) {
        return false;
    }
    // Follows the same pattern as adding a step, but names are looked up among transitions only,
    // so a transition may share its name with a step.
    return AnswerCatalogueAdd(
        context, COMM_TRANSACTION_94_ADD_WORKFLOW_TRANSITION_RESULT, false, kCatalogueNameEmpty,
        [&](const CBrixString& name) { return database_.FindWorkflowTransitionID(name) != -1; },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            CKorvaneDataWorkflowTransition transition;
            transition.Name = name;
            transition.Description = description;
            if (!database_.AddWorkflowTransition(transition)) {
                return false;
            }
            *id = transition.ID;
            return true;
        });
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateWorkflowTransition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_95_UPDATE_WORKFLOW_TRANSITION)) {
        return false;
    }
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneDataWorkflowTransition transition;
    // As with steps, the stored transition is loaded before name and description are replaced, so
    // its other fields survive the update.
    bool updated = ReadCatalogueUpdate(context, &id, &name, &description) &&
                   IsCatalogueNameFree(database_.FindWorkflowTransitionID(name), id) &&
                   database_.GetWorkflowTransition(id, transition);
    if (updated) {
        transition.Name = name;
        transition.Description = description;
        updated = database_.UpdateWorkflowTransition(transition);
    }
    return context->ReplyBool(updated ? 1 : 0);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteWorkflowTransition(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_96_DELETE_WORKFLOW_TRANSITION)) {
        return false;
    }
    // Both callbacks get the id that the helper supplies; this handler does not read the request
    // body itself.
    return AnswerCatalogueDelete(
        context, COMM_TRANSACTION_97_DELETE_WORKFLOW_TRANSITION_RESULT,
        [&](int64_t id) { return database_.IsWorkflowTransitionInUse(id); },
        [&](int64_t id) { return database_.DeleteWorkflowTransition(id); });
}
