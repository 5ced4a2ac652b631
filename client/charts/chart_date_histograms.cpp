// Date bins, the date histograms and comparisons, and the trend line.

#include <algorithm>

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_host.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

// A range shorter than a day becomes the whole local day, so that it gets a
// bin: the item charts' rule, used for the history charts too.
void WidenToWholeDay(int64_t* from, int64_t* to) {
    // Both ends move, so the widened range still holds the stamps it was taken from.
    if (DaysBetween(*from, *to) < 1) {
        *from = StartOfDay(*from);
        *to = EndOfDay(*to);
    }
}

CBrixString Labelled(const char* prefix, const CBrixString& name) {
    CBrixString label(prefix);
    label += name;
    return label;
}

}  // namespace

// Counts the bins that AddDateSeries makes in its loop, before it decides on a closing bin. An
// interval that is none of the four kinds gives 0.
int64_t CChartDataManager::CountIntervals(int64_t from, int64_t to, int32_t interval) {
    switch (interval) {
        case kChartDay:
            return DaysBetween(from, to);
        case kChartWeek: {
            // A started week counts as a whole one: 14 days give 2, and 15 days give 2 + 1 = 3.
            const int64_t days = DaysBetween(from, to);
            return days / 7 + (days % 7 != 0 ? 1 : 0);
        }
        // If MonthsBetween gives 3 and YearsBetween gives 1, 2 months are counted here, and
        // AddDateSeries tries the third as bin index 2.
        case kChartMonth:
            // Across a year end the last month is left to the closing bin.
            return MonthsBetween(from, to) - (YearsBetween(from, to) != 0 ? 1 : 0);
        // The 1 added gives a range whose YearsBetween is 0 its one bin.
        case kChartYear:
            return YearsBetween(from, to) + 1;
        default:
            return 0;
    }
}

// Steps index whole units on from the start of the range, then goes back to the beginning of the
// unit it lands in. Bin 0 can therefore start before from: a weekly range that opens in the middle
// of a week gets a first bin dated at that week's start.
int64_t CChartDataManager::GetBinStart(int64_t from, int64_t index, int32_t interval) {
    switch (interval) {
        case kChartDay:
            return StartOfDay(AddDays(from, index));
        case kChartWeek:
            return StartOfWeek(AddWeeks(from, index));
        case kChartMonth:
            return StartOfMonth(AddMonths(from, index));
        case kChartYear:
            return StartOfYear(AddYears(from, index));
        default:
            return GetCurrentFileTime();
    }
}

bool CChartDataManager::IsSameLocalDay(int64_t a, int64_t b) {
    SYSTEMTIME x{}, y{};
    // Both conversions must succeed. A stamp that can't be converted counts as a different day, so
    // AddDateSeries then tries the closing bin.
    return ToLocalSystemTime(a, &x) && ToLocalSystemTime(b, &y) && x.wYear == y.wYear &&
           x.wMonth == y.wMonth && x.wDay == y.wDay;
}

// Finds the series for key, or creates it with its whole row of bins, so that dates without data
// still have a place on the axis. An existing series comes back as it is, with the label and bins
// of the first call. Callers must therefore pass the same from, to and interval all through one
// chart. The result is null for key -1 or when no series can be added.
CChartDataSeriesEntry* CChartDataManager::AddDateSeries(const CBrixString& label, int64_t key,
                                                        int64_t from, int64_t to,
                                                        int32_t interval) {
    if (CChartDataSeriesEntry* existing = FindSeries(key)) {
        return existing;
    }
    // CChartEngine keeps -1 as its highlight key when nothing is highlighted, so a series with
    // this key would be drawn in the highlight colour.
    if (key == -1) {
        return nullptr;
    }
    CChartDataSeriesEntry* series = AddSeries(key);
    if (series == nullptr) {
        return nullptr;
    }
    series->label = label;
    const int64_t n = CountIntervals(from, to, interval);
    // A period that has not begun yet holds nothing to count: drawn as zero
    // it would pull every series down at its end, so the bins stop at now.
    const int64_t now = GetCurrentFileTime();
    // Returns false only for a bin that starts after now, which ends the loop below. The bin's key
    // is its index and not its date: BuildTrendLine looks bins up by 0 to n - 1 and relies on
    // this.
    auto add_bin = [&](int64_t i) {
        const int64_t start = GetBinStart(from, i, interval);
        if (start > now) {
            return false;
        }
        if (CChartDataHistogramEntry* bin = FindOrAddBin(series, FormatDateText(start, false, false), i)) {
            bin->bin_date = start;
        }
        return true;
    };
    // Holds the start of the last bin the loop accepted, or from when there was none.
    int64_t last = from;
    for (int64_t i = 0; i < n && add_bin(i); ++i) {
        last = GetBinStart(from, i, interval);
    }
    // A closing bin for what follows the last counted interval.
    if (last < to && !IsSameLocalDay(last, to)) {
        add_bin(n);
    }
    return series;
}

// The range is widened even when no item dates were found; only the return value tells the two
// cases apart.
bool CChartDataManager::GetItemBinRange(int64_t* from, int64_t* to, bool use_creation) {
    const bool found = GetItemDateRange(from, to, use_creation);
    WidenToWholeDay(from, to);
    return found;
}

// Makes one pass over the items, creating each series when its first item turns up, so a product
// or release without items gets none.
void CChartDataManager::BuildHistogram(int32_t interval, bool use_creation) {
    if (items_.IsEmpty() || !HasMainFrame()) {
        return;
    }
    int64_t from = 0, to = 0;
    GetItemBinRange(&from, &to, use_creation);
    enum { kByProduct, kByRelease, kByTargetRelease } grouping = kByProduct;
    // Releases can tell the series apart only inside a single product. With both release lists
    // filled, or both empty, the grouping stays by product.
    if (filter_.ProductIDs.GetCount() == 1) {
        const bool releases = release_ids_.GetCount() != 0;
        const bool targets = target_release_ids_.GetCount() != 0;
        if (releases && !targets) {
            grouping = kByRelease;
        } else if (!releases && targets) {
            grouping = kByTargetRelease;
        }
    }
    items_.ForEach([&](CClientDataItemForChart& item) {
        CClientDataProduct* product = host_->FindProduct(item.ProductID);
        // An item whose product, or below whose release, can't be found is left out of the chart.
        if (product == nullptr) {
            return;
        }
        CBrixString label = product->Name;
        int64_t key = product->ID;
        if (grouping != kByProduct) {
            const bool by_release = grouping == kByRelease;
            CClientDataProductRelease* release = host_->FindProductRelease(
                by_release ? item.ProductReleaseID : item.TargetProductReleaseID);
            if (release == nullptr) {
                return;
            }
            label = Labelled(by_release ? "Product Release " : "Target Release ", release->Version);
            // Product and release IDs could collide in the series map, but the grouping is fixed
            // before the loop, so one chart holds only one kind of key.
            key = release->ID;
        }
        CChartDataSeriesEntry* series = AddDateSeries(label, key, from, to, interval);
        // Must be the same stamp that GetItemBinRange used for the range, or items would fall
        // outside the bins.
        const int64_t date = use_creation ? item.RecordCreationTimestamp : item.RecordLastModTimestamp;
        if (CChartDataHistogramEntry* bin = FindBinForDate(series, date)) {
            ++bin->count;
        }
    });
    // The trend line takes its bins from the first entry of series_ and averages the counts, so it
    // comes after both the counting and the sort.
    SortSeries();
    BuildTrendLine(false);
}

// Sorts items into series by the role of the step they are in. An item is counted once, under its
// StepID, and the bin comes from its creation or last change. PrepareComparisonChart asks for
// creation, so a closed item shows up in the period it was created in.
void CChartDataManager::BuildComparison(int32_t interval, bool use_creation) {
    if (items_.IsEmpty()) {
        return;
    }
    int64_t from = 0, to = 0;
    GetItemBinRange(&from, &to, use_creation);
    static const char* const kRoleLabels[] = {"New Items", "Closed Items", "Resolved Items"};
    items_.ForEach([&](CClientDataItemForChart& item) {
        auto* split = static_cast<CChartDataWorkflowStepEntry*>(
            step_splits_.Lookup(StepSplitKey(item.WorkflowID, item.StepID)));
        // The role serves as index into kRoleLabels and as series key, so this range check also
        // guards the array. A new role needs a label at its matching place.
        if (split == nullptr || split->role < kChartEntryStep || split->role > kChartResolveStep) {
            return;
        }
        CChartDataSeriesEntry* series =
            AddDateSeries(kRoleLabels[split->role], split->role, from, to, interval);
        const int64_t date = use_creation ? item.RecordCreationTimestamp : item.RecordLastModTimestamp;
        if (CChartDataHistogramEntry* bin = FindBinForDate(series, date)) {
            ++bin->count;
        }
    });
    SortSeries();
    BuildTrendLine(false);
}

// BuildTransitions and BuildModifiedItems share this. As the key is the product's ID, different
// kinds of history record for one product add up in the same series.
void CChartDataManager::CountInProductSeries(int64_t product_id, int64_t date, int64_t from,
                                             int64_t to, int32_t interval) {
    CClientDataProduct* product = host_->FindProduct(product_id);
    if (product == nullptr) {
        return;
    }
    CChartDataSeriesEntry* series = AddDateSeries(product->Name, product->ID, from, to, interval);
    if (CChartDataHistogramEntry* bin = FindBinForDate(series, date)) {
        ++bin->count;
    }
}

void CChartDataManager::BuildTransitions(int32_t interval) {
    if (workflow_history_.IsEmpty() || !HasMainFrame()) {
        return;
    }
    int64_t from = 0, to = 0;
    GetWorkflowHistoryDateRange(&from, &to, true);
    WidenToWholeDay(&from, &to);
    workflow_history_.ForEach([&](CClientDataWorkflowHistory& record) {
        CountInProductSeries(record.ProductID, record.RecordCreationTimestamp, from, to, interval);
    });
    SortSeries();
    BuildTrendLine(false);
}

void CChartDataManager::BuildActivityByUser(int32_t interval) {
    if ((workflow_history_.IsEmpty() && edit_history_.IsEmpty()) || !HasMainFrame()) {
        return;
    }
    int64_t from = GetCurrentFileTime(), to = from;
    GetWorkflowHistoryDateRange(&from, &to, true);
    GetEditHistoryDateRange(&from, &to, false);
    WidenToWholeDay(&from, &to);
    // The keys 0 and 1 are fixed, as there are just these two series. Both are created even if one
    // history is empty, and they share one range and interval, so that bins with the same index
    // cover the same period.
    CChartDataSeriesEntry* transitions = AddDateSeries("Item Transitions", 0, from, to, interval);
    workflow_history_.ForEach([&](CClientDataWorkflowHistory& record) {
        if (CChartDataHistogramEntry* bin = FindBinForDate(transitions, record.RecordCreationTimestamp)) {
            ++bin->count;
        }
    });
    CChartDataSeriesEntry* edits = AddDateSeries("Edited Items", 1, from, to, interval);
    edit_history_.ForEach([&](CClientDataItemEditHistory& record) {
        if (CChartDataHistogramEntry* bin = FindBinForDate(edits, record.RecordCreationTimestamp)) {
            ++bin->count;
        }
    });
    SortSeries();
    BuildTrendLine(false);
}

void CChartDataManager::BuildModifiedItems(int32_t interval) {
    if (!HasMainFrame() || items_.IsEmpty() ||
        (workflow_history_.IsEmpty() && edit_history_.IsEmpty())) {
        return;
    }
    int64_t from = 0, to = 0;
    // The range comes from the last changes of the items, not from the history records counted
    // below.
    GetItemDateRange(&from, &to, false);
    workflow_history_.ForEach([&](CClientDataWorkflowHistory& record) {
        // Only records of items that were fetched count. Each record adds one, so an item with
        // three transitions and two edits adds 5.
        if (items_.Lookup(record.ItemID) != nullptr) {
            CountInProductSeries(record.ProductID, record.RecordCreationTimestamp, from, to,
                                 interval);
        }
    });
    edit_history_.ForEach([&](CClientDataItemEditHistory& record) {
        if (items_.Lookup(record.ItemID) != nullptr) {
            CountInProductSeries(record.ProductID, record.RecordCreationTimestamp, from, to,
                                 interval);
        }
    });
    SortSeries();
    BuildTrendLine(false);
}

// Averages the first and the last third of the bins over the data series and draws a straight line
// from the two. With 9 bins, t is 3 and h is 1. If the averages are 2 and 9, the slope is (9 - 2)
// / (9 - 2) = 1, and the line runs from 1 at bin 0, through 2 at bin 1, to 9 at bin 8.
void CChartDataManager::BuildTrendLine(bool use_percentage) {
    auto* first = static_cast<CChartDataSeriesEntry*>(series_.GetFirst());
    series_.ResetCursor();
    if (first == nullptr || first->GetBinCount() < 2) {
        return;
    }
    const int64_t n = first->GetBinCount();
    // At least one bin is averaged at each end: 2 bins give t = 1 and h = 0.
    const int64_t t = std::max<int64_t>(n / 3, 1);
    const int64_t h = t / 2;
    double s1 = 0, s2 = 0;
    int64_t c1 = 0, c2 = 0;
    ForEachSeries([&](CChartDataSeriesEntry& series) {
        if (series.kind_code != kChartDataSeriesEntry) {
            return;
        }
        auto amount = [&](const CChartDataHistogramEntry& bin) {
            return use_percentage ? bin.percentage : static_cast<double>(bin.count);
        };
        // The sums are divided by the number of bins found, not by periods, so the line follows
        // the average series and not the total. Two series with 4 and 6 in a bin count as 5.
        for (int64_t i = 0; i < t; ++i) {
            if (CChartDataHistogramEntry* bin = series.FindBin(i)) {
                s1 += amount(*bin);
                ++c1;
            }
            if (CChartDataHistogramEntry* bin = series.FindBin(n - 1 - i)) {
                s2 += amount(*bin);
                ++c2;
            }
        }
    });
    // Bins not keyed 0..n-1 give no thirds to average: no line.
    if (c1 == 0 || c2 == 0) {
        return;
    }
    const double a = s1 / static_cast<double>(c1);
    const double slope = (s2 / static_cast<double>(c2) - a) / static_cast<double>(n - 2 * h);
    // The line is kept apart from series_, so it is not averaged in as data and does not affect
    // the series counts the Prepare methods test.
    line_series_ = std::make_unique<CChartDataSeriesEntry>();
    for (int64_t i = 0; i < n; ++i) {
        // Label, date and key come from the first series, which puts the line on the same
        // categories. A bin missing there is missing in the line too.
        CChartDataHistogramEntry* source = first->FindBin(i);
        if (source == nullptr) {
            continue;
        }
        if (CChartDataHistogramEntry* bin = FindOrAddBin(line_series_.get(), source->label, i)) {
            bin->bin_date = source->bin_date;
            bin->line_value = a + static_cast<double>(i - h) * slope;
        }
    }
}

// ---- Data entries ----

bool CChartDataManager::PrepareHistogramChart(int32_t interval, bool use_creation) {
    if (!HasMainFrame()) {
        return false;
    }
    FetchData(true);
    BuildHistogram(interval, use_creation);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareComparisonChart(int32_t interval) {
    if (!HasMainFrame()) {
        return false;
    }
    FetchData(true);
    BuildComparison(interval, true);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareTransitionsChart(int32_t interval) {
    if (!HasMainFrame()) {
        return false;
    }
    workflow_history_mode_ = 1;
    FetchData(true);
    BuildTransitions(interval);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareActivityByUserChart(int32_t interval) {
    if (!HasMainFrame()) {
        return false;
    }
    workflow_history_mode_ = 1;
    if (!FetchData(true)) {
        return false;
    }
    workflow_history_mode_ = 0;
    // BuildActivityByUser needs both histories at once, so this second fetch passes false and has
    // to leave the transitions of the first in place.
    edit_history_mode_ = 1;
    if (!FetchData(false)) {
        return false;
    }
    BuildActivityByUser(interval);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareModifiedItemsChart(int32_t interval) {
    if (!HasMainFrame()) {
        return false;
    }
    // Fetches in three steps: the items with both histories off, then the transitions, then the
    // edits. BuildModifiedItems matches the records against the items, so all three results must
    // be there together, and a failed step ends the chart.
    workflow_history_mode_ = 0;
    edit_history_mode_ = 0;
    if (!FetchData(true)) {
        return false;
    }
    workflow_history_mode_ = 1;
    if (!FetchData(false)) {
        return false;
    }
    workflow_history_mode_ = 0;
    edit_history_mode_ = 1;
    if (!FetchData(false)) {
        return false;
    }
    BuildModifiedItems(interval);
    return series_.GetCount() != 0;
}
