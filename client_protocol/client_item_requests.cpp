// Requests on items: add, change, read, query, delete, move through the
// workflow, watch and count them, and read their two logs.

#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"

namespace {

// Changes the caller's filter itself, not a copy, which is why the query methods take it by
// non-const reference.
void MakeFilterTextsAnsi(CClientDataItemFilter& filter) {
    filter.Text.MakeAnsi();
    filter.Filename.MakeAnsi();
    filter.ItemNumber.MakeAnsi();
}

// Ids of a map of 64-bit ids (the keys), in the map's order.
std::vector<int64_t> MapKeys(CBrixOptimizedMap& map) {
    std::vector<int64_t> keys;
    // The value is used only to tell whether the walk goes on; the id comes from the key under the
    // cursor.
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        int64_t key = 0;
        if (map.GetCurrentKey(&key)) {
            keys.push_back(key);
        }
    }
    // The walk moves the map's own cursor, so it is put back for the next user of the map.
    map.ResetCursor();
    return keys;
}

}  // namespace

// Returns the status of the reply, or 4 when the exchange fails or the reply can't be read; in
// that case the item is left as it was. With a readable reply the id and item number are stored
// whatever the status says, so a caller has to look at the status before relying on them.
int32_t CClientInterface::AddItem(CClientDataItem& item) {
    constexpr int32_t kNotConnected = 4;
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    int64_t number = 0;
    // The order matters here: the reply is read only after the exchange has succeeded.
    if (!Exchange(BuildRequest(COMM_TRANSACTION_175_ADD_ITEM, kAddItemRequest, item),
                  COMM_TRANSACTION_176_ADD_ITEM_RESULT, &reply) ||
        !reply.Read(kAddItemReply, status, id, number)) {
        return kNotConnected;
    }
    item.ID = id;
    item.ItemNumber = number;
    return status;
}

// Sends the notify choice as one byte, together with the item. The closing 4 is the status that
// stands for a failed exchange, the same value AddItem uses, while most of the other item requests
// use kNoReply.
int32_t CClientInterface::UpdateItem(CClientDataItem& item, bool notify) {
    uint8_t flag = notify ? 1 : 0;
    return StatusExchange(
        BuildRequest(COMM_TRANSACTION_177_UPDATE_ITEM, kUpdateItemRequest, flag, item),
        COMM_TRANSACTION_178_UPDATE_ITEM_RESULT, 4);
}

// Reads the reply in two passes, first the status alone and then the status with the item. A
// failure at any stage leaves the caller's item untouched.
int32_t CClientInterface::GetItem(int64_t item_id, CClientDataItem& item) {
    CClientReply reply(this);
    int32_t status = 0;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_179_GET_ITEM, item_id),
                  COMM_TRANSACTION_180_GET_ITEM_RESULT, &reply) ||
        !reply.Read(kStatusReply, status)) {
        return kNoReply;
    }
    // A refused request ends here, before any attempt to read an item from the reply.
    if (status != 0) {
        return status;
    }
    // Read aside, so that a malformed reply leaves the caller's item whole.
    CClientDataItem read;
    if (!reply.Read(kItemReply, status, read)) {
        return kNoReply;
    }
    // The tag belongs to the caller's object and not to the reply, so it is kept across the copy.
    const int32_t tag = item.Tag;
    item = read;
    item.Tag = tag;
    return status;
}

int32_t CClientInterface::QueryItems(CClientDataItemFilter& filter, CBrixOptimizedMap& items) {
    // Checked before the conversion below, so that a call without a connection returns with the
    // filter unchanged.
    if (!IsConnected()) {
        return kNoReply;
    }
    MakeFilterTextsAnsi(filter);
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_181_QUERY_ITEMS, kItemQueryRequest, filter),
                  COMM_TRANSACTION_182_QUERY_ITEMS_RESULT, &reply)) {
        return kNoReply;
    }
    std::vector<std::unique_ptr<CClientDataItem>> records;
    // The records stay in a local vector until the whole list has been read. With a nonzero
    // status, which includes kNoReply for a list that can't be read, the caller's map isn't
    // touched.
    const int32_t status = reply.StatusList(kItemEntry, &records, kNoReply);
    if (status == 0) {
        PutIntoMap(records, items, true);
    }
    return status;
}

// Works like QueryItems but fills the map with the numeric chart records. A caller must therefore
// cast the values to CClientDataItemForChart and not to CClientDataItem.
int32_t CClientInterface::QueryItemsForChart(CClientDataItemFilter& filter,
                                             CBrixOptimizedMap& items) {
    if (!IsConnected()) {
        return kNoReply;
    }
    // Only the item number is converted for this request; Text and Filename keep their form,
    // unlike in QueryItems.
    filter.ItemNumber.MakeAnsi();
    CClientReply reply(this);
    if (!Exchange(
            BuildRequest(COMM_TRANSACTION_183_QUERY_ITEMS_FOR_CHART, kChartQueryRequest, filter),
            COMM_TRANSACTION_184_QUERY_ITEMS_FOR_CHART_RESULT, &reply)) {
        return kNoReply;
    }
    std::vector<std::unique_ptr<CClientDataItemForChart>> records;
    const int32_t status = reply.StatusList(kChartItemEntry, &records, kNoReply);
    if (status == 0) {
        PutIntoMap(records, items, true);
    }
    return status;
}

int32_t CClientInterface::DeleteItem(int64_t item_id) {
    return StatusExchange(IdsRequest(COMM_TRANSACTION_185_DELETE_ITEM, item_id),
                          COMM_TRANSACTION_186_DELETE_ITEM_RESULT, kNoReply);
}

// The new step is optional output: pass null when it isn't wanted. It starts at -1 and is handed
// over with any readable reply, so the status decides whether it means a completed move. When
// there is no readable reply, `new_step_id` isn't written at all.
int32_t CClientInterface::TransitionItem(int64_t item_id, int64_t transition_id,
                                         int64_t* new_step_id) {
    CClientReply reply(this);
    int32_t status = 0;
    int64_t step = -1;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_209_TRANSITION_ITEM, item_id, transition_id),
                  COMM_TRANSACTION_210_TRANSITION_ITEM_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, step)) {
        return kNoReply;
    }
    if (new_step_id != nullptr) {
        *new_step_id = step;
    }
    return status;
}

int32_t CClientInterface::NotifyItemAssignmentChanged(int64_t item_id, int64_t user_id) {
    return StatusExchange(
        IdsRequest(COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED, item_id, user_id),
        COMM_TRANSACTION_238_NOTIFY_ITEM_ASSIGNMENT_CHANGED_RESULT, kNoReply);
}

int32_t CClientInterface::AddItemWatch(CClientDataNotificationDefinition& watch) {
    return StatusExchange(
        BuildRequest(COMM_TRANSACTION_246_ADD_ITEM_WATCH, kAddItemWatchRequest, watch),
        COMM_TRANSACTION_247_ADD_ITEM_WATCH_RESULT, kNoReply);
}

// The user id comes first and the item id second. Both are 64-bit integers, so swapped arguments
// would still compile.
bool CClientInterface::DeleteItemWatch(int64_t user_id, int64_t item_id) {
    return SendAndAck(IdsRequest(COMM_TRANSACTION_248_DELETE_ITEM_WATCH, user_id, item_id));
}

// Returns 0 for a failed exchange as well as for a count of 0, so a caller can't tell the two
// apart.
int64_t CClientInterface::GetItemCount(bool all_items) {
    uint8_t all = all_items ? 1 : 0;
    CClientReply reply(this);
    int64_t count = 0;
    if (!Exchange(BuildRequest(COMM_TRANSACTION_356_GET_ITEM_COUNT, kFlagBody, all),
                  COMM_TRANSACTION_357_GET_ITEM_COUNT_RESULT, &reply) ||
        !reply.Read(kInt64Body, count)) {
        return 0;
    }
    return count;
}

bool CClientInterface::GetDatabaseAvailability() {
    CClientReply reply(this);
    uint8_t available = 0;
    // True needs a completed exchange, a readable byte and a nonzero value in it; a failure at any
    // point reads as unavailable.
    return Exchange(NewRequest(COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY, 0),
                    COMM_TRANSACTION_359_GET_DATABASE_AVAILABILITY_RESULT, &reply) &&
           reply.Read(kFlagBody, available) && available != 0;
}

namespace {

// A history reply: status, count, entries; entries only with status 0.
template <class Record, class Layout>
int32_t ReadHistory(const CClientReply& reply, const Layout& layout, CBrixList& history) {
    std::vector<std::unique_ptr<Record>> records;
    const int32_t status = reply.StatusList(layout, &records, CClientInterface::kNoReply);
    if (status == 0) {
        AppendToList(records, history);
    }
    return status;
}

}  // namespace

int32_t CClientInterface::QueryWorkflowHistory(int64_t product_id, int64_t start_time,
                                               int64_t end_time, CBrixOptimizedMap& item_ids,
                                               CBrixOptimizedMap& step_ids, CBrixList& history) {
    // Only the keys of the two maps go out, as plain id arrays; their values are ignored. In the
    // body the times come before the product id, unlike in the parameter list.
    std::vector<int64_t> items = MapKeys(item_ids);
    std::vector<int64_t> steps = MapKeys(step_ids);
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_266_QUERY_WORKFLOW_HISTORY, kWorkflowHistoryRequest,
                               start_time, end_time, product_id, items, steps),
                  COMM_TRANSACTION_267_QUERY_WORKFLOW_HISTORY_RESULT, &reply)) {
        return kNoReply;
    }
    return ReadHistory<CClientDataWorkflowHistory>(reply, kWorkflowHistoryEntry, history);
}

int32_t CClientInterface::QueryWorkflowHistoryByRange(CClientDataItemFilter& filter,
                                                      CBrixList& history) {
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_268_QUERY_WORKFLOW_HISTORY_BY_RANGE,
                               kWorkflowHistoryQueryRequest, filter),
                  COMM_TRANSACTION_269_QUERY_WORKFLOW_HISTORY_BY_RANGE_RESULT, &reply)) {
        return kNoReply;
    }
    return ReadHistory<CClientDataWorkflowHistory>(reply, kWorkflowHistoryEntry, history);
}

int32_t CClientInterface::GetItemWorkflowHistory(int64_t item_id, CBrixList& history) {
    // -1 is the value of an id that was never set, so no request is sent for it.
    if (item_id == -1) {
        return kNoReply;
    }
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_270_GET_ITEM_WORKFLOW_HISTORY, item_id),
                  COMM_TRANSACTION_271_GET_ITEM_WORKFLOW_HISTORY_RESULT, &reply)) {
        return kNoReply;
    }
    return ReadHistory<CClientDataWorkflowHistory>(reply, kWorkflowHistoryEntry, history);
}

int32_t CClientInterface::QueryItemEditHistory(CClientDataItemFilter& filter, CBrixList& history) {
    CClientReply reply(this);
    if (!Exchange(BuildRequest(COMM_TRANSACTION_272_QUERY_ITEM_EDIT_HISTORY,
                               kEditHistoryQueryRequest, filter),
                  COMM_TRANSACTION_273_QUERY_ITEM_EDIT_HISTORY_RESULT, &reply)) {
        return kNoReply;
    }
    // The edit log has its own record type and entry layout, and the two must change together.
    return ReadHistory<CClientDataItemEditHistory>(reply, kEditHistoryEntry, history);
}

int32_t CClientInterface::GetItemEditHistory(int64_t item_id, CBrixList& history) {
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_274_GET_ITEM_EDIT_HISTORY, item_id),
                  COMM_TRANSACTION_275_GET_ITEM_EDIT_HISTORY_RESULT, &reply)) {
        return kNoReply;
    }
    return ReadHistory<CClientDataItemEditHistory>(reply, kEditHistoryEntry, history);
}
