// Reads of the two item logs, the workflow history (each arrival of an item
// in a step) and the edit history (each add and change): for one item, and
// by the criteria of a chart. Entries of products the user may not see are
// left out.

#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_request_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/product_visibility.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Replies of the history requests.
enum : int32_t {
    kHistoryListed = 0,
    kHistoryRefused = 2,
    kHistoryNoProduct = 3,
    kHistoryReadFailed = 3,
};

// The history replies carry room for one entry more than they hold.
constexpr int64_t kWorkflowHistorySpare = 80;
constexpr int64_t kEditHistorySpare = 44;

std::unique_ptr<CClientDataWorkflowHistory> ClientEntry(const CKorvaneDataWorkflowHistory& h) {
    auto entry = std::make_unique<CClientDataWorkflowHistory>();
    entry->RecordCreationTimestamp = h.RecordCreationTimestamp;
    entry->ItemID = h.ItemID;
    entry->UserID = h.UserID;
    entry->ProductID = h.ProductID;
    entry->WorkflowSchemaID = h.WorkflowSchemaID;
    entry->ItemTypeID = h.ItemTypeID;
    entry->WorkflowID = h.WorkflowID;
    entry->TransitionID = h.TransitionID;
    entry->SourceStepID = h.SourceStepID;
    entry->TargetStepID = h.TargetStepID;
    return entry;
}

std::unique_ptr<CClientDataItemEditHistory> ClientEntry(const CKorvaneDataItemEditHistory& h) {
    auto entry = std::make_unique<CClientDataItemEditHistory>();
    entry->RecordCreationTimestamp = h.RecordCreationTimestamp;
    entry->ItemID = h.ItemID;
    entry->UserID = h.UserID;
    entry->ProductID = h.ProductID;
    entry->ItemTypeID = h.ItemTypeID;
    entry->EventType = h.EventType;
    return entry;
}

// The entries of the list as client records; with a visibility, only those
// of products the user sees.
template <class Client, class Server>
RecordList<Client> ClientEntries(CBrixList& list, CProductVisibility* visibility) {
    RecordList<Client> entries;
    for (auto& history : TakeRecords<Server>(list)) {
        if (visibility == nullptr || visibility->Sees(history->ProductID)) {
            entries.push_back(ClientEntry(*history));
        }
    }
    return entries;
}

// A chart's read of one log by the criteria the request carries (the creation
// range, the user who made the change, one product, item type, workflow and
// step, and the negations): a product the filter names must be one the user
// sees, and entries of products the user does not see are left out.
// query(CClientDataItemFilter&, CBrixList&) reads the log.
template <class Client, class Server, class RequestLayout, class EntryLayout, class Query>
bool SendChartHistory(CKorvaneServerDatabaseInterface& self, CCommTransactionContext* context,
                      const RequestLayout& request_layout, int32_t reply_type,
                      const EntryLayout& entry_layout, int64_t spare, Query query) {
    CClientDataItemFilter request;
    const bool read = CServerRequestBody(context).Read(request_layout, request);
    const int64_t user_id = self.GetSession().user_id;
    const int64_t product_id = request.GetProductID();
    int32_t status = kHistoryListed;
    RecordList<Client> entries;
    if (!self.IsActiveUser(user_id) || !read ||
        (product_id != -1 && self.GetUserProductRights(user_id, product_id) == kRightsNone)) {
        status = kHistoryRefused;
    } else {
        CBrixList list;
        query(request, list);
        CProductVisibility visibility(self, user_id);
        entries = ClientEntries<Client, Server>(list, &visibility);
    }
    return SendStatusListReply(context, reply_type, status, entry_layout, entries, spare);
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessQueryWorkflowHistory(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_266_QUERY_WORKFLOW_HISTORY)) {
        return false;
    }
    int64_t start_time = 0;
    int64_t end_time = 0;
    int64_t product_id = -1;
    std::vector<int64_t> item_ids;
    std::vector<int64_t> step_ids;
    const bool read = CServerRequestBody(context).Read(kWorkflowHistoryRequest, start_time,
                                                       end_time, product_id, item_ids, step_ids);
    const int64_t user_id = GetSession().user_id;
    int32_t status = kHistoryListed;
    RecordList<CClientDataWorkflowHistory> entries;
    if (!IsActiveUser(user_id)) {
        status = kHistoryRefused;
    } else if (!read || product_id == -1) {
        status = kHistoryNoProduct;
    } else if (GetUserProductRights(user_id, product_id) == kRightsNone) {
        status = kHistoryRefused;
    } else {
        CBrixList items;
        CBrixList steps;
        items.UseInt64Keys();
        steps.UseInt64Keys();
        for (const int64_t& id : item_ids) {
            items.AddKey(&id);
        }
        for (const int64_t& id : step_ids) {
            steps.AddKey(&id);
        }
        CBrixList list;
        GetDatabase().QueryWorkflowHistory(product_id, start_time, end_time, items, steps, list);
        // The one product was tested: every entry is of it.
        entries =
            ClientEntries<CClientDataWorkflowHistory, CKorvaneDataWorkflowHistory>(list, nullptr);
        items.RemoveAllKeys();
        steps.RemoveAllKeys();
    }
    return SendStatusListReply(context, COMM_TRANSACTION_267_QUERY_WORKFLOW_HISTORY_RESULT, status,
                               kWorkflowHistoryEntry, entries, kWorkflowHistorySpare);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryWorkflowHistoryByRange(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_268_QUERY_WORKFLOW_HISTORY_BY_RANGE)) {
        return false;
    }
    return SendChartHistory<CClientDataWorkflowHistory, CKorvaneDataWorkflowHistory>(
        *this, context, kWorkflowHistoryQueryRequest,
        COMM_TRANSACTION_269_QUERY_WORKFLOW_HISTORY_BY_RANGE_RESULT, kWorkflowHistoryEntry,
        kWorkflowHistorySpare, [&](CClientDataItemFilter& filter, CBrixList& list) {
            GetDatabase().QueryWorkflowHistoryByRange(filter, list);
        });
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemWorkflowHistory(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_270_GET_ITEM_WORKFLOW_HISTORY)) {
        return false;
    }
    int64_t item_id = -1;
    const bool read = CServerRequestBody(context).Read(kInt64Body, item_id);
    const int64_t user_id = GetSession().user_id;
    int32_t status = kHistoryListed;
    RecordList<CClientDataWorkflowHistory> entries;
    if (!IsActiveUser(user_id)) {
        status = kHistoryRefused;
    } else if (read) {
        CBrixList list;
        GetDatabase().GetItemWorkflowHistory(item_id, list);
        CProductVisibility visibility(*this, user_id);
        entries = ClientEntries<CClientDataWorkflowHistory, CKorvaneDataWorkflowHistory>(
            list, &visibility);
    }
    return SendStatusListReply(context, COMM_TRANSACTION_271_GET_ITEM_WORKFLOW_HISTORY_RESULT,
                               status, kWorkflowHistoryEntry, entries, kWorkflowHistorySpare);
}

bool CKorvaneServerDatabaseInterface::ProcessQueryItemEditHistory(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_272_QUERY_ITEM_EDIT_HISTORY)) {
        return false;
    }
    return SendChartHistory<CClientDataItemEditHistory, CKorvaneDataItemEditHistory>(
        *this, context, kEditHistoryQueryRequest,
        COMM_TRANSACTION_273_QUERY_ITEM_EDIT_HISTORY_RESULT, kEditHistoryEntry, kEditHistorySpare,
        [&](CClientDataItemFilter& filter, CBrixList& list) {
            GetDatabase().QueryItemEditHistory(filter, list);
        });
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemEditHistory(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_274_GET_ITEM_EDIT_HISTORY)) {
        return false;
    }
    int64_t item_id = -1;
    const bool read = CServerRequestBody(context).Read(kInt64Body, item_id);
    const int64_t user_id = GetSession().user_id;
    int32_t status = kHistoryListed;
    RecordList<CClientDataItemEditHistory> entries;
    if (!IsActiveUser(user_id) || !read ||
        (item_id != -1 && !HasItemRightsLevel0To2(user_id, item_id))) {
        status = kHistoryRefused;
    } else if (item_id == -1) {
        // No item, nothing to read.
        status = kHistoryReadFailed;
    } else {
        // An item without entries is an empty list, not a failed read.
        CBrixList list;
        GetDatabase().GetItemEditHistory(item_id, list);
        entries =
            ClientEntries<CClientDataItemEditHistory, CKorvaneDataItemEditHistory>(list, nullptr);
    }
    return SendStatusListReply(context, COMM_TRANSACTION_275_GET_ITEM_EDIT_HISTORY_RESULT, status,
                               kEditHistoryEntry, entries, kEditHistorySpare);
}
