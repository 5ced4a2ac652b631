/*
 * Fetches the records behind a chart and offers the operations that turn them into series and
 * bins. A fetch narrows the filter in stages: FetchData by product, FetchByWorkflowStep by step
 * split, FetchByFilterLists by release, and SendChartQuery sends the result. Records from all
 * these queries gather in one container, chosen by the history modes. The stages share filter_ and
 * rewrite it as they go, so ids are copied out first and the filter is refilled or emptied
 * afterwards. Release lists and step splits must be set before the fetch, and builders run after
 * it.
 */
#include "client/charts/chart_data_manager.h"

#include <vector>

#include "client/charts/chart_filter.h"
#include "client/charts/chart_host.h"
#include "client_protocol/client_interface.h"
#include "foundation/images/geometry.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/coding.h"
#include "foundation/text/sort_manager.h"
#include "foundation/text/text_lists.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

// Cuts instead of rounding: 2 of 3 gives 66.66, not 66.67. The test also keeps a zero total from
// being divided by.
double ChartPercentage(double count, double total) {
    return total > 0 ? TruncateToDecimals(count / total * 100.0, 2) : 0.0;
}

CChartDataManager::CChartDataManager() {
    filter_.Reset();
}

CChartDataManager::~CChartDataManager() {
    // Id sets hold malloc'd values and are freed as such, while splits and series are objects that
    // must be deleted.
    release_ids_.RemoveAllAndFreeValues();
    target_release_ids_.RemoveAllAndFreeValues();
    ClearStepSplits();
    filter_.Reset();
    ClearAll();
}

CClientInterface* CChartDataManager::GetClientInterface() {
    return host_ != nullptr ? host_->GetClientInterface() : nullptr;
}

bool CChartDataManager::HasMainFrame() {
    return host_ != nullptr && host_->HasMainFrame();
}

void CChartDataManager::Reset() {
    release_ids_.RemoveAllAndFreeValues();
    target_release_ids_.RemoveAllAndFreeValues();
    ClearStepSplits();
    filter_.Reset();
}

bool CChartDataManager::AddFilterStepID(int64_t id) {
    return filter_.AddStepID(id);
}

bool CChartDataManager::AddFilterProductID(int64_t id) {
    return filter_.AddProductID(id);
}

namespace {

// The id serves as both key and value, and ListIds reads the values back. Adding 7 twice gives
// true, then false.
bool AddIdOnce(CBrixOptimizedMap& ids, int64_t id) {
    return id != -1 && ids.Lookup(id) == nullptr && ids.SetAt64(id, id);
}

}  // namespace

// The copy lets callers change the set while they go through the ids. The walk uses the map's
// single cursor, so walks of the same map must not be nested.
std::vector<int64_t> CChartDataManager::ListIds(CBrixOptimizedMap& ids) {
    std::vector<int64_t> out;
    for (void* v = ids.GetFirst(); v != nullptr; v = ids.GetNext()) {
        out.push_back(*static_cast<int64_t*>(v));
    }
    ids.ResetCursor();
    return out;
}

bool CChartDataManager::AddReleaseID(int64_t id) {
    return AddIdOnce(release_ids_, id);
}

bool CChartDataManager::AddTargetReleaseID(int64_t id) {
    return AddIdOnce(target_release_ids_, id);
}

void CChartDataManager::DeleteSeries() {
    DeleteOwnedRecords<CChartDataSeriesEntry>(series_);
}

void CChartDataManager::ClearStepSplits() {
    DeleteOwnedRecords<CChartDataWorkflowStepEntry>(step_splits_);
}

// Leaves the filter, release lists, step splits and history modes alone, which is why it can run
// between set-up and a Prepare call.
void CChartDataManager::ClearAll() {
    line_series_.reset();
    DeleteSeries();
    workflow_history_.Clear();
    edit_history_.Clear();
    items_.Clear();
}

// ---- Step splits ----

int64_t CChartDataManager::StepSplitKey(int64_t workflow_id, int64_t step_id) {
    // Workflow fills bytes 0 to 7 and step bytes 8 to 15, so workflow 1 with step 2 hashes
    // different bytes from workflow 2 with step 1.
    uint8_t bytes[16];
    EncodeInt64(bytes, workflow_id);
    EncodeInt64(bytes + 8, step_id);
    return static_cast<int64_t>(Crc64(bytes, sizeof bytes, ~uint64_t{0}, false));
}

bool CChartDataManager::AddStepSplit(int64_t workflow_id, int64_t step_id, int32_t role) {
    if (workflow_id == -1 || step_id == -1) {
        return false;
    }
    // The role is not part of the key. A step that is both terminal and resolve step of a workflow
    // is kept once, under the role added first, and so is queried once.
    const int64_t key = StepSplitKey(workflow_id, step_id);
    if (step_splits_.Lookup(key) != nullptr) {
        return false;
    }
    auto* split = new CChartDataWorkflowStepEntry(workflow_id, step_id, role);
    if (!step_splits_.SetAtPointer(key, split)) {
        // A refused split was not taken by the map and still belongs to this method.
        delete split;
        return false;
    }
    return true;
}

namespace {

int64_t RoleStep(const CManageItemsWorkflowInfoItemEntry& entry, int32_t role) {
    switch (role) {
        case kChartEntryStep:
            return entry.entry_step_id;
        case kChartTerminalStep:
            return entry.terminal_step_id;
        case kChartResolveStep:
            return entry.resolve_step_id;
        default:
            // AddStepSplit refuses -1, so an unknown role adds nothing.
            return -1;
    }
}

}  // namespace

bool CChartDataManager::SplitBySteps(CChartFilter* chart_filter, int32_t role) {
    if (chart_filter == nullptr) {
        return false;
    }
    std::vector<int64_t> products = ListIds(filter_.ProductIDs);
    if (products.empty() && HasMainFrame()) {
        for (CClientDataProduct* p = host_->GetFirstProduct(); p != nullptr;
             p = host_->GetNextProduct()) {
            products.push_back(p->ID);
        }
        host_->EndProductIteration();
    }
    bool added = false;
    for (int64_t product : products) {
        // Without an item type in the filter, the steps of all the product's item types are added;
        // with one, only the step of that type. Products without workflow information are passed
        // over.
        if (filter_.ItemTypeID == -1) {
            CManageItemsWorkflowInfoEntry* info = chart_filter->FindWorkflowInfo(product);
            if (info == nullptr) {
                continue;
            }
            for (const CManageItemsWorkflowInfoItemEntry* entry = info->GetFirstItemTypeEntry();
                 entry != nullptr; entry = info->GetNextItemTypeEntry()) {
                // The |= form calls AddStepSplit each time; a short-circuiting || would stop
                // adding after the first success.
                added |= AddStepSplit(entry->workflow_id, RoleStep(*entry, role), role);
            }
            info->EndItemTypeWalk();
        } else if (const CManageItemsWorkflowInfoItemEntry* entry =
                       chart_filter->FindItemTypeWorkflowInfo(product, filter_.ItemTypeID)) {
            added |= AddStepSplit(entry->workflow_id, RoleStep(*entry, role), role);
        }
    }
    // False also when the steps found were all present already.
    return added;
}

bool CChartDataManager::SplitByEntrySteps(CChartFilter* chart_filter) {
    return SplitBySteps(chart_filter, kChartEntryStep);
}

bool CChartDataManager::SplitByTerminalSteps(CChartFilter* chart_filter) {
    return SplitBySteps(chart_filter, kChartTerminalStep);
}

bool CChartDataManager::SplitByResolveSteps(CChartFilter* chart_filter) {
    return SplitBySteps(chart_filter, kChartResolveStep);
}

// ---- Fetching ----

bool CChartDataManager::SendChartQuery() {
    CClientInterface* connection = GetClientInterface();
    if (!HasMainFrame() || connection == nullptr) {
        return false;
    }
    filter_.ResolveDateRanges();
    int32_t status;
    // Workflow history wins when both modes are on.
    if (workflow_history_mode_ != 0) {
        status = connection->QueryWorkflowHistoryByRange(filter_, workflow_history_.list());
    } else if (edit_history_mode_ != 0) {
        status = connection->QueryItemEditHistory(filter_, edit_history_.list());
    } else {
        status = connection->QueryItemsForChart(filter_, items_.map());
    }
    // Success means status 0 only; it does not tell whether records came back.
    return status == 0;
}

bool CChartDataManager::FetchByFilterLists() {
    const bool history = workflow_history_mode_ != 0 || edit_history_mode_ != 0;
    // History queries do not use the release lists, so they go out once with the filter as it
    // stands.
    if (history || (release_ids_.GetCount() == 0 && target_release_ids_.GetCount() == 0)) {
        return SendChartQuery();
    }
    // One query per release, then per target release, each alone in the
    // filter.
    bool any = false;
    auto query_each = [&](CBrixOptimizedMap& ids, bool target) {
        for (int64_t id : ListIds(ids)) {
            // Both lists are emptied so that a release and a target release never stand in the
            // filter together. Two releases and one target release make three queries, whose items
            // add up in items_.
            filter_.ClearReleaseIDs();
            filter_.ClearTargetReleaseIDs();
            target ? filter_.AddTargetReleaseID(id) : filter_.AddReleaseID(id);
            any |= SendChartQuery();
            filter_.ClearReleaseIDs();
            filter_.ClearTargetReleaseIDs();
        }
    };
    query_each(release_ids_, false);
    query_each(target_release_ids_, true);
    return any;
}

bool CChartDataManager::FetchByWorkflowStep() {
    if (step_splits_.GetCount() == 0) {
        return FetchByFilterLists();
    }
    // Copied first, so the map's cursor is reset before the queries begin.
    std::vector<CChartDataWorkflowStepEntry*> splits;
    for (void* v = step_splits_.GetFirst(); v != nullptr; v = step_splits_.GetNext()) {
        splits.push_back(static_cast<CChartDataWorkflowStepEntry*>(v));
    }
    step_splits_.ResetCursor();
    bool any = false;
    for (CChartDataWorkflowStepEntry* split : splits) {
        filter_.WorkflowID = split->workflow_id;
        filter_.ClearStepIDs();
        filter_.AddStepID(split->step_id);
        any |= FetchByFilterLists();
    }
    // Workflow and steps are emptied, not restored: values the caller had put there do not outlast
    // a fetch with splits.
    filter_.WorkflowID = -1;
    filter_.ClearStepIDs();
    return any;
}

bool CChartDataManager::FetchData(bool clear) {
    if (clear) {
        // Only items are cleared here. History records from earlier fetches stay until ClearAll.
        items_.Clear();
    }
    if (!HasMainFrame()) {
        return false;
    }
    // With no product or just one, the filter already fits a single round of queries.
    if (filter_.ProductIDs.GetCount() < 2) {
        return FetchByWorkflowStep();
    }
    const std::vector<int64_t> products = ListIds(filter_.ProductIDs);
    filter_.ClearProductIDs();
    bool any = false;
    // The stages multiply: 2 products, 3 step splits and 2 releases make 12 item queries. One
    // success among them is enough for true.
    for (int64_t product : products) {
        filter_.AddProductID(product);
        any |= FetchByWorkflowStep();
        filter_.ClearProductIDs();
    }
    // Puts the products back in their old order, since GetProductAndRelease and later fetches read
    // them from the filter.
    for (int64_t product : products) {
        filter_.AddProductID(product);
    }
    return any;
}

bool CChartDataManager::FetchItemsForId(int64_t release_id) {
    CClientInterface* connection = GetClientInterface();
    if (release_id == -1 || !HasMainFrame() || connection == nullptr) {
        return false;
    }
    // A filter of its own leaves filter_ untouched. The items join those already in items_, which
    // is not cleared.
    CClientDataItemFilter filter;
    filter.Reset();
    filter.AddTargetReleaseID(release_id);
    return connection->QueryItemsForChart(filter, items_.map()) == 0;
}

bool CChartDataManager::FetchProductDefinitions(int64_t product_id, int64_t release_id) {
    CClientInterface* connection = GetClientInterface();
    if (product_id == -1 || release_id == -1 || !HasMainFrame() || connection == nullptr) {
        return false;
    }
    COwnedRecords<CClientDataProductDefinitionTreeEntry> entries;
    if (connection->GetProductDefinitionTree(product_id, release_id, entries.list()) != 0 ||
        entries.IsEmpty()) {
        return false;
    }
    std::vector<int64_t> releases;
    entries.ForEach([&](CClientDataProductDefinitionTreeEntry& entry) {
        // The tree may name the release itself, which is not one of its own subcomponents.
        if (entry.ReleaseID != release_id) {
            releases.push_back(entry.ReleaseID);
        }
    });
    for (int64_t release : releases) {
        if (FetchItemsForId(release)) {
            // Set when a query succeeds, even if it brought no items.
            subcomponents_found_ = 1;
        }
    }
    // True means the tree was read and had entries, whatever became of the item queries.
    return true;
}

// ---- Shared operations ----

CChartDataSeriesEntry* CChartDataManager::AddSeries(int64_t key) {
    // An existing series is not handed back, so a null here means that the key is taken or the map
    // refused it.
    if (series_.Lookup(key) != nullptr) {
        return nullptr;
    }
    auto* series = new CChartDataSeriesEntry;
    series->key = key;
    if (!series_.SetAtPointer(key, series)) {
        delete series;
        return nullptr;
    }
    return series;
}

CChartDataHistogramEntry* CChartDataManager::FindOrAddBin(CChartDataSeriesEntry* series,
                                                          const CBrixString& label,
                                                          int64_t key) {
    if (series == nullptr) {
        return nullptr;
    }
    if (CChartDataHistogramEntry* bin = series->FindBin(key)) {
        // An existing bin keeps its first label; the label passed in matters only for a new one.
        return bin;
    }
    auto* bin = new CChartDataHistogramEntry;
    bin->key = key;
    bin->label = label;
    // On refusal the bin was not taken, so it is deleted here.
    if (!series->AddBin(bin)) {
        delete bin;
        return nullptr;
    }
    return bin;
}

CChartDataHistogramEntry* CChartDataManager::FindBinForDate(CChartDataSeriesEntry* series,
                                                            int64_t date) {
    if (series == nullptr) {
        return nullptr;
    }
    CChartDataHistogramEntry* found = nullptr;
    for (void* v = series->bins.GetFirst(); v != nullptr; v = series->bins.GetNext()) {
        auto* bin = static_cast<CChartDataHistogramEntry*>(v);
        // Stopping at the first later bin needs bins in ascending date order, so this must not
        // follow SortBins. With bins starting at 1, 8 and 15, date 10 gives the bin at 8, date 40
        // the one at 15 and date 0 null. There is no upper limit.
        if (bin->bin_date > date) {
            break;
        }
        found = bin;
    }
    series->bins.ResetCursor();
    return found;
}

bool CChartDataManager::GetItemDateRange(int64_t* from, int64_t* to, bool use_creation) {
    *from = *to = GetCurrentFileTime();
    if (!HasMainFrame()) {
        return false;
    }
    bool found = false;
    items_.ForEach([&](CClientDataItemForChart& item) {
        const int64_t t = use_creation ? item.RecordCreationTimestamp : item.RecordLastModTimestamp;
        if (!found) {
            *from = *to = t;
            found = true;
        } else {
            *from = std::min(*from, t);
            *to = std::max(*to, t);
        }
    });
    // Covers a single item, items sharing one time, and no items at all, where the range becomes
    // today although the result is false. Without a main frame the method has returned earlier
    // with both ends at the current time.
    if (*from == *to) {
        *from = StartOfDay(*from);
        *to = EndOfDay(*to);
    }
    return found;
}

namespace {

// Widens [from, to] by the dates of a history list; with init the first
// record's date starts the range.
template <class Record>
bool HistoryDateRange(CBrixList& records, int64_t* from, int64_t* to, bool init) {
    if (records.GetCount() == 0) {
        return false;
    }
    // Without init the caller's range is read and must be set already. This lets one range span
    // both histories: 10 to 20 widened by a record at 25 becomes 10 to 25. Records may come in any
    // order.
    bool first = init;
    for (CBrixListElement* e = records.GetHead(); e != nullptr; e = e->next) {
        const int64_t t = static_cast<Record*>(e->value)->RecordCreationTimestamp;
        if (first) {
            *from = *to = t;
            first = false;
        } else {
            *from = std::min(*from, t);
            *to = std::max(*to, t);
        }
    }
    return true;
}

}  // namespace

bool CChartDataManager::GetWorkflowHistoryDateRange(int64_t* from, int64_t* to, bool init) {
    // With init and no records, both ends stay at the current time and the result is false.
    if (init) {
        *from = *to = GetCurrentFileTime();
    }
    return HasMainFrame() &&
           HistoryDateRange<CClientDataWorkflowHistory>(workflow_history_.list(), from, to, init);
}

bool CChartDataManager::GetEditHistoryDateRange(int64_t* from, int64_t* to, bool init) {
    if (init) {
        *from = *to = GetCurrentFileTime();
    }
    return HasMainFrame() &&
           HistoryDateRange<CClientDataItemEditHistory>(edit_history_.list(), from, to, init);
}

namespace {

// Series or bins in natural label order.
void SortMapByLabel(CBrixOptimizedMap& map) {
    // The map holds void pointers stored from the derived entries, so this cast relies on
    // CChartDataEntryBase staying their first and only base.
    SortMapValues(map, [](void* a, void* b) {
        return CompareTextNatural(static_cast<CChartDataEntryBase*>(a)->label,
                                  static_cast<CChartDataEntryBase*>(b)->label);
    });
}

}  // namespace

void CChartDataManager::SortSeries() {
    SortMapByLabel(series_);
}

void CChartDataManager::SortBins() {
    // Afterwards date bins stand in label order, which FindBinForDate cannot search.
    ForEachSeries([](CChartDataSeriesEntry& series) { SortMapByLabel(series.bins); });
}

bool CChartDataManager::RemoveSeries(CChartDataSeriesEntry* series) {
    // Comparing the pointer as well as the key refuses a series that this map does not own, such
    // as the line series, even when its key matches one here.
    if (series == nullptr || series_.GetCount() == 0 || series_.Lookup(series->key) != series) {
        return false;
    }
    // Removed before the delete because the key is read from the series. The caller's pointer is
    // dead once this returns true.
    series_.RemoveKey(series->key);
    delete series;
    return true;
}

bool CChartDataManager::GetProductAndRelease(int64_t* product_id, int64_t* release_id) {
    *product_id = filter_.GetProductID();
    *release_id = -1;
    // Takes the first id added. It reads the manager's own list because the queries per release
    // leave the filter's release lists empty.
    if (void* first = target_release_ids_.GetFirst()) {
        *release_id = *static_cast<int64_t*>(first);
    }
    target_release_ids_.ResetCursor();
    // Both outputs are written even when the result is false, with -1 for what is not set.
    return *product_id != -1 && *release_id != -1;
}
