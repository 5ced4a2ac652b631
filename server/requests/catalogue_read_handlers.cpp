// What clients build their choices from: the item types a product offers,
// the steps of every product's workflows by item type, and a user's saved
// item filters.

#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_planning_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/productdb/operation_steps.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Reply 150: the count before the entries, and room behind them.
constexpr int32_t kItemTypesReplyFixed = 52;
// Goes into the reply length once per entry, on top of its measured size. Nothing is written for
// it, so with three entries 24 bytes of room stay behind the last one.
constexpr int32_t kItemTypeEntryReserve = 8;
// Reply 208: status and count before the entries, two spare bytes.
constexpr int32_t kStepInfoReplyFixed = CStatusCountHeadLayout::kSize + 2;
// Reply 208 is sized by this constant instead of by measuring, so it must cover what
// kStepInfoEntry writes. The handler fills eight ids per entry, and eight times eight bytes make
// 64.
constexpr int32_t kStepInfoEntryLength = 64;
// Reply 261: status and count before the entries, two spare bytes.
constexpr int32_t kFiltersReplyFixed = CStatusCountHeadLayout::kSize + 2;

constexpr int32_t kStepInfoFound = 0;
// Sent when the list is empty for whatever reason: no matching schema entry, no visible product or
// an inactive user.
constexpr int32_t kStepInfoNone = 1;

constexpr int32_t kFiltersRead = 0;
// The starting status, so it also answers an unreadable body and a request for another user's
// filters.
constexpr int32_t kFiltersUserNotActive = 1;

// Workflow id -> step id maps; the values are freed with the holder.
class CStepMap {
public:
    CStepMap() = default;
    ~CStepMap() { map_.RemoveAllAndFreeValues(); }
    // Copying is ruled out so that each value has one holder to free it.
    CStepMap(const CStepMap&) = delete;
    CStepMap& operator=(const CStepMap&) = delete;
    // Hands out the map itself for the database calls to fill. What they put in must be an int64_t
    // that can be freed with the map, because Step and the destructor rely on that.
    CBrixOptimizedMap& map() { return map_; }
    // Turns a missing entry into -1: with 12 -> 40 stored, Step(12) gives 40 and Step(13) gives
    // -1.
    int64_t Step(int64_t workflow_id) const {
        const void* value = map_.Lookup(workflow_id);
        return value != nullptr ? *static_cast<const int64_t*>(value) : -1;
    }

private:
    CBrixOptimizedMap map_;
};

// An active product and the workflow schema it uses.
struct CProductWorkflowSchemaEntry {
    int64_t product_id = -1;
    int64_t schema_id = -1;
};

// One entry of a workflow schema: the workflow an item type follows.
struct CSchemaWorkflowRow {
    // The join key, matched with the schema_id of the active products.
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t item_type_id = -1;
};

// Runs one select: the first callback names the columns and the condition, the second copies the
// rows into plain structs. The caller can therefore go on using the result after it has given up
// the database lock.
std::vector<CProductWorkflowSchemaEntry> ReadActiveProducts(CKorvaneDatabaseInterface& db) {
    using namespace productdb_steps;
    std::vector<CProductWorkflowSchemaEntry> products;
    SelectRows(
        db, "KorvaneProduct",
        [&] {
            db.AddSelectColumn(kItemIDColumn);
            db.AddSelectColumn("WorkflowSchemaID");
            db.AddBooleanCondition("ProductActive", kNoSQLEqual, true);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(db, "KorvaneProduct");
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                CProductWorkflowSchemaEntry entry;
                // A row with a cell that cannot be read is left out whole, so no entry carries
                // only half of its ids.
                if (cells.ID(entry.product_id) &&
                    cells.Int64("WorkflowSchemaID", entry.schema_id)) {
                    products.push_back(entry);
                }
            }
            return true;
        });
    return products;
}

// Works like ReadActiveProducts but sets no condition, so it also returns entries of schemas that
// no active product uses. The caller's join drops those.
std::vector<CSchemaWorkflowRow> ReadSchemaRows(CKorvaneDatabaseInterface& db) {
    using namespace productdb_steps;
    std::vector<CSchemaWorkflowRow> rows;
    SelectRows(
        db, "KorvaneWorkflowSchemaDef",
        [&] {
            db.AddSelectColumn("WorkflowSchemaID");
            db.AddSelectColumn("WorkflowID");
            db.AddSelectColumn("ItemTypeID");
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(db, "KorvaneWorkflowSchemaDef");
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                CSchemaWorkflowRow row;
                if (cells.Int64("WorkflowSchemaID", row.schema_id) &&
                    cells.Int64("WorkflowID", row.workflow_id) &&
                    cells.Int64("ItemTypeID", row.item_type_id)) {
                    rows.push_back(row);
                }
            }
            return true;
        });
    return rows;
}

}  // namespace

// Answers with the item types of one product in two passes: the first copies each record into its
// client form and adds up the length, the second writes. An unreadable request or missing rights
// give an ordinary reply with count 0.
bool CKorvaneServerDatabaseInterface::ProcessGetProductItemTypes(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_149_GET_PRODUCT_ITEM_TYPES) ||
        GetServer() == nullptr) {
        return false;
    }
    CServerRequestBody body(context);
    int64_t product_id = -1;
    COwnedRecords<CKorvaneDataItemType> types;
    // An unknown or inactive account has level "None" and sees nothing.
    if (body.Read(kInt64Body, product_id) &&
        GetUserProductRights(GetSession().user_id, product_id) != kRightsNone) {
        database_.GetProductItemTypes(product_id, types.list());
    }
    // One slot per record, made before the pass that fills them through next; that pass must not
    // meet more records than GetCount reported.
    std::vector<CClientDataItemType> entries(static_cast<size_t>(types.list().GetCount()));
    int64_t length = kItemTypesReplyFixed;
    size_t next = 0;
    types.ForEach([&](CKorvaneDataItemType& type) {
        CClientDataItemType& entry = entries[next++];
        entry.ID = type.ID;
        entry.RecordCreationTimestamp = type.RecordCreationTimestamp;
        entry.RecordLastModTimestamp = type.RecordLastModTimestamp;
        entry.NumberItemReferences = type.NumberItemReferences;
        entry.Name = type.Name;
        entry.Description = type.Description;
        length += MeasureBody(kProductItemTypeEntry, entry) + kItemTypeEntryReserve;
    });
    CServerReply reply(context, COMM_TRANSACTION_150_GET_PRODUCT_ITEM_TYPES_RESULT, length);
    int32_t count = static_cast<int32_t>(entries.size());
    // The position moves on by what each write returns, so the entries follow the count and one
    // another in order.
    int64_t at = reply.WriteAt(0, kCountHead, count);
    for (CClientDataItemType& entry : entries) {
        at += reply.WriteAt(at, kProductItemTypeEntry, entry);
    }
    return reply.Send();
}

// Joins active products and schema entries on the schema id, then adds five steps of the workflow.
// If product 7 uses schema 2, and schema 2 sends item type 1 to workflow 10 and item type 3 to
// workflow 11, a user who may see product 7 gets two entries for it.
bool CKorvaneServerDatabaseInterface::ProcessGetWorkflowProductItemTypeStepInfo(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_207_GET_WORKFLOW_PRODUCT_ITEM_TYPE_STEP_INFO) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    std::deque<CClientDataWorkflowProductItemTypeStepInfo> entries;
    if (IsActiveUser(user)) {
        CStepMap entry_steps, terminal_steps, resolve_steps, in_progress_steps, defer_steps;
        std::vector<CProductWorkflowSchemaEntry> products;
        std::vector<CSchemaWorkflowRow> rows;
        {
            // One hold of the database lock, so that the selects see one
            // state; the rights are asked after it, since they take the
            // account managers' locks.
            std::lock_guard<CBrixLock> hold(database_.GetLock());
            database_.GetWorkflowEntrySteps(entry_steps.map());
            database_.GetWorkflowTerminalSteps(terminal_steps.map());
            database_.GetWorkflowResolveSteps(resolve_steps.map());
            database_.GetWorkflowInProgressSteps(in_progress_steps.map());
            database_.GetWorkflowDeferSteps(defer_steps.map());
            products = ReadActiveProducts(database_);
            rows = ReadSchemaRows(database_);
        }
        std::map<int64_t, bool> visible;  // product id -> the user may see it
        for (const CSchemaWorkflowRow& row : rows) {
            for (const CProductWorkflowSchemaEntry& product : products) {
                // Pairs of different schemas are passed over, and so are pairs with an unset id of
                // -1, before any rights are asked.
                if (product.schema_id != row.schema_id || product.product_id == -1 ||
                    row.workflow_id == -1 || row.item_type_id == -1) {
                    continue;
                }
                // The rights are asked once per product and remembered, because a product comes up
                // again for each entry of its schema: five entries cost one question, not five.
                auto seen = visible.find(product.product_id);
                if (seen == visible.end()) {
                    seen =
                        visible
                            .emplace(product.product_id,
                                     GetUserProductRights(user, product.product_id) != kRightsNone)
                            .first;
                }
                if (!seen->second) {
                    continue;
                }
                CClientDataWorkflowProductItemTypeStepInfo& entry = entries.emplace_back();
                entry.ProductID = product.product_id;
                entry.ItemTypeID = row.item_type_id;
                entry.WorkflowID = row.workflow_id;
                // A workflow that lacks one of these steps still gets its entry, with -1 in that
                // place.
                entry.EntryStepID = entry_steps.Step(row.workflow_id);
                entry.TerminalStepID = terminal_steps.Step(row.workflow_id);
                entry.ResolveStepID = resolve_steps.Step(row.workflow_id);
                entry.InProgressStepID = in_progress_steps.Step(row.workflow_id);
                entry.DeferStepID = defer_steps.Step(row.workflow_id);
            }
        }
    }
    CServerReply reply(
        context, COMM_TRANSACTION_208_GET_WORKFLOW_PRODUCT_ITEM_TYPE_STEP_INFO_RESULT,
        kStepInfoReplyFixed + kStepInfoEntryLength * static_cast<int64_t>(entries.size()));
    int32_t status = entries.empty() ? kStepInfoNone : kStepInfoFound;
    int32_t count = static_cast<int32_t>(entries.size());
    int64_t at = reply.WriteAt(0, kStatusCountHead, status, count);
    for (CClientDataWorkflowProductItemTypeStepInfo& entry : entries) {
        at += reply.WriteAt(at, kStepInfoEntry, entry);
    }
    return reply.Send();
}

bool CKorvaneServerDatabaseInterface::ProcessGetUserItemFilters(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_260_GET_USER_ITEM_FILTERS) ||
        GetServer() == nullptr) {
        return false;
    }
    CServerRequestBody body(context);
    const int64_t me = GetSession().user_id;
    int64_t owner = -1;
    int32_t status = kFiltersUserNotActive;
    COwnedRecords<CClientDataUserItemFilter> filters;
    // Saved filters are private: only the logged-on user's own are listed, so a
    // request naming anyone else is refused like an inactive user.
    if (body.Read(kInt64Body, owner) && owner == me && IsActiveUser(me)) {
        status = kFiltersRead;
        // A user without saved filters gets an empty list.
        database_.GetUserItemFilters(me, filters.list());
    }
    int64_t length = kFiltersReplyFixed;
    filters.ForEach([&](CClientDataUserItemFilter& filter) {
        // Resolved in the record itself and before measuring, so that the second pass writes the
        // very values whose length was added up. Resolving after this point could leave the reply
        // with the wrong size.
        filter.Criteria.ResolveOpenTimeRanges();
        length += MeasureBody(kSavedFilterEntry, filter);
    });
    CServerReply reply(context, COMM_TRANSACTION_261_GET_USER_ITEM_FILTERS_RESULT, length);
    // A refused request arrives here with an empty list and is answered with its status and count
    // 0.
    int32_t count = filters.GetCount();
    int64_t at = reply.WriteAt(0, kStatusCountHead, status, count);
    filters.ForEach([&](CClientDataUserItemFilter& filter) {
        at += reply.WriteAt(at, kSavedFilterEntry, filter);
    });
    return reply.Send();
}
