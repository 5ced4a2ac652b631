// Item lists and chart lists selected by a filter, each item checked
// against the user's rights on its product.

#include <unordered_map>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Refused and failed replies carry a count of 0; only kQueryOk comes with entries.
enum : int32_t { kQueryOk = 0, kQueryRefused = 2, kQueryFailed = 3 };

// Spare bytes after the entries of a list reply, kept for the clients that
// size their reads by the reply's length.
constexpr int64_t kListReplySpare = 184;
constexpr int64_t kChartReplySpare = 154;
// Chart entries are sized by this constant, not measured, so it must cover what kChartItemEntry
// writes. Three entries need 3 * 154 = 462 bytes besides the head and the spare.
constexpr int64_t kChartEntrySize = 154;

// The user's level on each product, asked once per request.
class ProductRightsCache {
public:
    ProductRightsCache(CKorvaneServerDatabaseInterface& dispatcher, int64_t user_id)
        : dispatcher_(dispatcher), user_id_(user_id) {}
    // Looks the level up once for each product and keeps it, including "no rights". A list of 500
    // items from two products costs two rights queries, and a change of rights during the request
    // is not noticed.
    int32_t Level(int64_t product_id) {
        auto it = levels_.find(product_id);
        if (it == levels_.end()) {
            it = levels_.emplace(product_id, dispatcher_.GetUserProductRights(user_id_, product_id))
                     .first;
        }
        return it->second;
    }
    bool MaySee(int64_t product_id) { return Level(product_id) != kRightsNone; }

private:
    CKorvaneServerDatabaseInterface& dispatcher_;
    int64_t user_id_;
    std::unordered_map<int64_t, int32_t> levels_;
};

// Drops the records of products the user may not see, in place; the map
// keeps the query's order.
template <class Record>
void DropUnseenRecords(CBrixOptimizedMap& records, ProductRightsCache& rights) {
    // The walk uses the map's own cursor, so the ids are gathered first and the removals wait
    // until the walk is over.
    std::vector<int64_t> unseen;
    for (void* v = records.GetFirst(); v != nullptr; v = records.GetNext()) {
        const auto* record = static_cast<Record*>(v);
        if (!rights.MaySee(record->ProductID)) {
            unseen.push_back(record->ID);
        }
    }
    records.ResetCursor();
    for (const int64_t id : unseen) {
        // The record is deleted while its key can still find it; after RemoveKey the pointer would
        // be lost. The cast matters because the map holds void pointers.
        delete static_cast<Record*>(records.Lookup(id));
        records.RemoveKey(id);
    }
}

int64_t StepOf(CBrixOptimizedMap& steps, int64_t workflow_id) {
    const auto* step = static_cast<const int64_t*>(steps.Lookup(workflow_id));
    // A workflow without such a step gives -1, the same value used for a missing id.
    return step != nullptr ? *step : -1;
}

// The body has the layout of a full reply with no entries, so a client can read the head the same
// way in both cases.
bool ReplyEmptyList(CCommTransactionContext* context, int32_t type, int32_t status, int64_t spare) {
    CServerReply reply(context, type, kStatusCountHead.kSize + spare);
    int32_t count = 0;
    reply.WriteAt(0, kStatusCountHead, status, count);
    return reply.Send();
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessQueryItems(CCommTransactionContext* context) {
    // A wrong request type or a missing server returns false without a reply. Past this point each
    // outcome is answered with a status.
    if (!IsRequestOfType(context, COMM_TRANSACTION_181_QUERY_ITEMS) || GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_182_QUERY_ITEMS_RESULT;
    const int64_t user_id = GetSession().user_id;
    CClientDataItemFilter filter;
    if (!CServerRequestBody(context).Read(kItemQueryRequest, filter)) {
        return ReplyEmptyList(context, kReply, kQueryFailed, kListReplySpare);
    }
    if (!IsActiveUser(user_id)) {
        return ReplyEmptyList(context, kReply, kQueryRefused, kListReplySpare);
    }
    filter.ResolveOpenTimeRanges();
    ProductRightsCache rights(*this, user_id);
    // One product the user may not see refuses the whole query instead of shortening the list. A
    // filter that names no product passes here, and DropUnseenRecords then does the work on the
    // results.
    for (int64_t* id = filter.GetFirstProductID(); id != nullptr; id = filter.GetNextProductID()) {
        if (!rights.MaySee(*id)) {
            // The walk over the product ids keeps its place in the filter, so it is ended on this
            // exit as well as after the loop.
            filter.EndProductIDs();
            return ReplyEmptyList(context, kReply, kQueryRefused, kListReplySpare);
        }
    }
    filter.EndProductIDs();

    COwnedRecordMap<CClientDataItem> owned_records;
    CBrixOptimizedMap& records = owned_records.map();
    database_.QueryItems(filter, records, false, true);
    DropUnseenRecords<CClientDataItem>(records, rights);
    // Sprints are filled in while the records are still in the map, because they are matched by
    // item id; TakeRecords then moves them to a list.
    LoadItemSprints(records);
    // The listed items, in the query's order; read in the list form, they
    // hold no long texts.
    RecordList<CClientDataItem> items = TakeRecords<CClientDataItem>(records);

    CBrixOptimizedMap watched;
    database_.GetUserWatchedItemIDs(user_id, watched);
    CBrixOptimizedMap resolve_steps;
    CBrixOptimizedMap terminal_steps;
    database_.GetWorkflowResolveSteps(resolve_steps);
    database_.GetWorkflowTerminalSteps(terminal_steps);

    // When each listed item last entered its resolve and terminal steps, all
    // in one query.
    std::vector<CKorvaneDatabaseInterface::ItemStepEntryTimes> step_times;
    // step_times runs parallel to items: entry n belongs to item n. The loop below pairs them by
    // index, so neither may be reordered or filtered in between.
    step_times.reserve(items.size());
    for (const auto& item : items) {
        CKorvaneDatabaseInterface::ItemStepEntryTimes times;
        times.item_id = item->ID;
        times.step_a = StepOf(resolve_steps, item->WorkflowID);
        times.step_b = StepOf(terminal_steps, item->WorkflowID);
        step_times.push_back(times);
    }
    database_.GetItemsStepEntryTimes(step_times);

    int64_t length = kStatusCountHead.kSize + kListReplySpare;
    for (size_t index = 0; index < items.size(); ++index) {
        CClientDataItem& item = *items[index];
        const CKorvaneDatabaseInterface::ItemStepEntryTimes& times = step_times[index];
        // Step a is the resolve step and step b the terminal step, as set when the entry was
        // built.
        item.ResolveStepEntryTime = times.time_a;
        item.TerminalStepEntryTime = times.time_b;
        item.ResolveStepEntryFound = times.found_a ? 1 : 0;
        item.TerminalStepEntryFound = times.found_b ? 1 : 0;
        // The filter flag is tested first, so the query for each item runs only when the client
        // asked for that column.
        item.HasLinks = filter.ReportLinks && database_.HasItemLinks(item.ID) ? 1 : 0;
        item.HasChangeData = filter.ReportChangeData && database_.HasChangeDataMap(item.ID) ? 1 : 0;
        item.Watched = watched.Lookup(item.ID) != nullptr ? 1 : 0;
        // Measured after the item's fields are set, so the length matches the values that are
        // written later.
        length += MeasureBody(kItemEntry, item);
    }
    // The values in these maps are freed by hand, after the last lookup and before the returns
    // below.
    watched.RemoveAllAndFreeValues();
    resolve_steps.RemoveAllAndFreeValues();
    terminal_steps.RemoveAllAndFreeValues();

    CServerReply reply(context, kReply, length);
    if (!reply.Ok()) {
        // If the full reply cannot be set up, the client still gets a short one with a failed
        // status.
        return ReplyEmptyList(context, kReply, kQueryFailed, kListReplySpare);
    }
    int32_t status = kQueryOk;
    int32_t count = static_cast<int32_t>(items.size());
    reply.WriteAt(0, kStatusCountHead, status, count);
    // Entries start right after the head, which leaves the spare bytes at the end.
    WriteEntries(reply, kStatusCountHead.kSize, kItemEntry, items);
    return reply.Send();
}

bool CKorvaneServerDatabaseInterface::ProcessQueryItemsForChart(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_183_QUERY_ITEMS_FOR_CHART) ||
        GetServer() == nullptr) {
        return false;
    }
    constexpr int32_t kReply = COMM_TRANSACTION_184_QUERY_ITEMS_FOR_CHART_RESULT;
    const int64_t user_id = GetSession().user_id;
    CClientDataItemFilter filter;
    if (!CServerRequestBody(context).Read(kChartQueryRequest, filter)) {
        return ReplyEmptyList(context, kReply, kQueryFailed, kChartReplySpare);
    }
    filter.ResolveOpenTimeRanges();
    ProductRightsCache rights(*this, user_id);
    const int64_t product_id = filter.GetProductID();
    // A product id of -1 means the filter names no single product; rights are then applied to the
    // records found.
    if (!IsActiveUser(user_id) || (product_id != -1 && !rights.MaySee(product_id))) {
        return ReplyEmptyList(context, kReply, kQueryRefused, kChartReplySpare);
    }

    COwnedRecordMap<CClientDataItemForChart> owned_records;
    CBrixOptimizedMap& records = owned_records.map();
    // The two flags are the reverse of those in ProcessQueryItems, and the records are handled as
    // CClientDataItemForChart from here on. Flags and record type must change together.
    database_.QueryItems(filter, records, true, false);
    DropUnseenRecords<CClientDataItemForChart>(records, rights);
    // The true must match the record type in the map, since LoadItemSprints casts by it.
    LoadItemSprints(records, true);

    int32_t status = kQueryOk;
    int32_t count = records.GetCount();
    CServerReply reply(
        context, kReply,
        kStatusCountHead.kSize + kChartReplySpare + kChartEntrySize * int64_t{count});
    if (!reply.Ok()) {
        return ReplyEmptyList(context, kReply, kQueryFailed, kChartReplySpare);
    }
    reply.WriteAt(0, kStatusCountHead, status, count);
    int64_t at = kStatusCountHead.kSize;
    for (void* v = records.GetFirst(); v != nullptr; v = records.GetNext()) {
        // WriteAt's result moves the position on, so the next entry starts where this one ended.
        at += reply.WriteAt(at, kChartItemEntry, *static_cast<CClientDataItemForChart*>(v));
    }
    records.ResetCursor();
    return reply.Send();
}
