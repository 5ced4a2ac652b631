// The sprint charts: completion, velocity and burndown, with their average
// and ideal lines.

#include <memory>

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_filter.h"
#include "client/charts/chart_host.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/images/geometry.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

// An item's place among its workflow's roles; all false without
// information for its product and item type.
struct SprintItemRoles {
    // Stays false when the filter has no step information for the item; the three role flags then
    // stay false too, and steps must not be relied on.
    bool known = false;
    bool deferred = false;
    bool terminal = false;
    bool resolved = false;
    CClientDataWorkflowProductItemTypeStepInfo steps;
};

// Reads the item's current step, not its history. The role flags are written only when the steps
// are known, so callers pass a freshly made SprintItemRoles for each item; a reused one would
// carry flags over from the item before.
void SprintRolesOf(CChartFilter& chart_filter, const CClientDataItemForChart& item,
                   SprintItemRoles* roles) {
    roles->known = chart_filter.GetItemTypeSteps(item.ProductID, item.ItemTypeID, &roles->steps);
    // An item without a step has StepID -1. Without this test it would match any role whose step
    // id is also -1.
    if (roles->known && item.StepID != -1) {
        roles->deferred = item.StepID == roles->steps.DeferStepID;
        roles->terminal = item.StepID == roles->steps.TerminalStepID;
        roles->resolved = item.StepID == roles->steps.ResolveStepID;
    }
}

// Sets a bin's share and colour.
void SetSlice(CChartDataHistogramEntry* bin, double percentage, ui::COLORREF colour) {
    // Callers pass the result of FindOrAddBin straight in, so the null case is handled here once
    // instead of at each call.
    if (bin != nullptr) {
        bin->percentage = percentage;
        bin->colour = colour;
        bin->colour_set = 1;
    }
}

// The share of the sprint's time left at now, 0..100. A sprint not yet
// started has all of it left; one without length is over once its end has
// passed.
double RemainingShare(const CClientDataSprintDefinition& sprint, int64_t now) {
    if (sprint.EndTime < now) {
        return 0.0;
    }
    if (sprint.EndTime <= sprint.StartTime || now <= sprint.StartTime) {
        return 100.0;
    }
    // Reached only while now lies between start and end. With 10 days in total and 4 days left the
    // result is 4 / 10 * 100 = 40. The total > 0 test below keeps the division from running on a
    // zero length.
    const double total = static_cast<double>(SecondsBetween(sprint.StartTime, sprint.EndTime));
    const double left = static_cast<double>(SecondsBetween(now, sprint.EndTime));
    return total > 0 ? left / total * 100.0 : 100.0;
}

}  // namespace

// Counts the fetched items by their current step and turns the counts into shares of one series,
// then adds a second series for the sprint's time. It reads items_, so the data has to be fetched
// before the call; with no items or no sprint chosen it adds nothing.
void CChartDataManager::BuildSprintCompletion(CChartFilter* chart_filter) {
    if (items_.IsEmpty() || chart_filter == nullptr || filter_.SprintDefID == -1 ||
        !HasMainFrame()) {
        return;
    }
    CClientDataSprintDefinition* sprint = host_->FindSprint(filter_.SprintDefID);
    // When the sprint is not found, -1 stands in for its product. Items of real products then fail
    // the comparison below, and the time series is left out further down.
    const int64_t product_id = sprint != nullptr ? sprint->ProductID : -1;
    CChartDataSeriesEntry* items = AddSeries(0);
    if (items == nullptr) {
        return;
    }
    items->label = "Item Completion Status";
    int32_t closed = 0, resolved = 0, open = 0;
    items_.ForEach([&](CClientDataItemForChart& item) {
        if (item.ProductID != product_id) {
            return;
        }
        SprintItemRoles roles;
        SprintRolesOf(*chart_filter, item, &roles);
        // Deferred items leave the total as well as the counts, so the shares describe only the
        // work still meant for the sprint.
        if (roles.deferred) {
            return;
        }
        // Each item lands in exactly one count, and terminal wins over resolved when a workflow
        // uses one step for both. An item with unknown steps has no flags set and counts as open.
        ++(roles.terminal ? closed : roles.resolved ? resolved : open);
    });
    // With 5 closed, 2 resolved and 3 open items the total is 10, and each share is taken against
    // that 10.
    const int32_t total = closed + resolved + open;
    if (total > 0) {
        SetSlice(FindOrAddBin(items, "Closed", 0), ChartPercentage(closed, total),
                 ui::RGB(0, 128, 0));
        SetSlice(FindOrAddBin(items, "Resolved", 1), ChartPercentage(resolved, total),
                 ui::RGB(0, 220, 0));
        SetSlice(FindOrAddBin(items, "Not Completed", 2), ChartPercentage(open, total),
                 ui::RGB(128, 0, 0));
    } else if (CChartDataHistogramEntry* none = FindOrAddBin(items, "No Items In Sprint", 0)) {
        SetSlice(none, 100.0, ui::RGB(128, 0, 0));
        // The 100 above is no measured share, since there is nothing to divide by, so the bin's
        // value display is switched off.
        none->show_value = 0;
    }
    if (sprint == nullptr) {
        return;
    }
    if (CChartDataSeriesEntry* time = AddSeries(1)) {
        time->label = "Remaining Time in Sprint";
        // The current time is read once, and both bins come from that one figure, so they describe
        // the same moment.
        const double remaining = RemainingShare(*sprint, GetCurrentFileTime());
        SetSlice(FindOrAddBin(time, "Expired Time", 0), TruncateToDecimals(100.0 - remaining, 2),
                 ui::RGB(128, 0, 0));
        SetSlice(FindOrAddBin(time, "Remaining Time", 1), TruncateToDecimals(remaining, 2),
                 ui::RGB(0, 128, 0));
    }
}

// Draws one bar per sprint of the release with the estimated hours that reached their terminal
// step during the sprint, then a flat line at the average. It runs its own queries for each sprint
// and does not use items_.
void CChartDataManager::BuildSprintVelocity(CChartFilter* chart_filter) {
    CChartDataSeriesEntry* series = AddSeries(0);
    int64_t product_id = -1, release_id = -1;
    GetProductAndRelease(&product_id, &release_id);
    // The filter's target release is only a fallback. Just the product is required below, so
    // release_id may still be -1 when it is passed to GetReleaseSprints.
    if (release_id == -1) {
        release_id = filter_.GetTargetReleaseID();
    }
    CClientInterface* connection = GetClientInterface();
    if (!HasMainFrame() || chart_filter == nullptr || connection == nullptr ||
        series == nullptr || product_id == -1) {
        return;
    }
    COwnedRecords<CClientDataSprintDefinition, CBrixOptimizedMap> sprints;
    if (!connection->GetReleaseSprints(product_id, release_id, sprints.map())) {
        return;
    }
    std::vector<CBrixString> names;
    double total_hours = 0.0;
    int64_t k = 0;
    sprints.ForEach([&](CClientDataSprintDefinition& sprint) {
        CClientDataItemFilter sprint_filter;
        // The query starts from an empty filter and sets only the sprint, so the chart's own
        // criteria in filter_ do not narrow the items counted here.
        sprint_filter.Reset();
        sprint_filter.SprintDefID = sprint.ID;
        COwnedRecords<CClientDataItemForChart, CBrixOptimizedMap> items;
        double completed_hours = 0.0;
        // A failed query or a sprint without items leaves completed_hours at 0. The sprint still
        // gets its bar and still counts in the average.
        if (connection->QueryItemsForChart(sprint_filter, items.map()) == 0 && !items.IsEmpty()) {
            CBrixOptimizedMap item_ids, step_ids;
            items.ForEach([&](CClientDataItemForChart& item) {
                item_ids.SetAt64(item.ID, item.ID);
                // The terminal step depends on the item type, so several can be collected. The
                // lookup keeps a step shared by many items from being added again.
                const int64_t terminal = chart_filter->GetTerminalStepId(product_id, item.ItemTypeID);
                if (terminal != -1 && step_ids.Lookup(terminal) == nullptr) {
                    step_ids.SetAt64(terminal, terminal);
                }
            });
            COwnedRecords<CClientDataWorkflowHistory> history;
            // The range is widened to whole days, so a transition made earlier on the first day
            // than StartTime, or later on the last day than EndTime, still counts.
            connection->QueryWorkflowHistory(product_id, StartOfDay(sprint.StartTime),
                                             EndOfDay(sprint.EndTime), item_ids, step_ids,
                                             history.list());
            item_ids.RemoveAllAndFreeValues();
            step_ids.RemoveAllAndFreeValues();
            if (!history.IsEmpty()) {
                items.ForEach([&](CClientDataItemForChart& item) {
                    SprintItemRoles roles;
                    SprintRolesOf(*chart_filter, item, &roles);
                    // This looks at the step the item is in now. An item deferred today adds no
                    // hours, even if it reached its terminal step during the sprint.
                    if (roles.deferred) {
                        return;
                    }
                    // The item's last transition in the sprint decides.
                    int64_t last_target = -1;
                    // There is no early exit: every match overwrites the one before, so the result
                    // depends on the list holding the transitions in time order. The whole list is
                    // walked once per item.
                    history.ForEach([&](CClientDataWorkflowHistory& record) {
                        if (record.ItemID == item.ID) {
                            last_target = record.TargetStepID;
                        }
                    });
                    const int64_t terminal =
                        chart_filter->GetTerminalStepId(product_id, item.ItemTypeID);
                    if (terminal != -1 && last_target == terminal) {
                        completed_hours += item.EstimatedHours;
                    }
                });
            }
        }
        // The bin's place k rises together with names, so the average line built from names gets
        // the same labels at the same places as the bars.
        if (CChartDataHistogramEntry* bin = FindOrAddBin(series, sprint.Name, k)) {
            // The bar drops the fraction while total_hours keeps it. Sprints of 30, 0 and 18.5
            // hours show 30, 0 and 18, and the average is 48.5 / 3, about 16.17.
            bin->count = static_cast<int32_t>(completed_hours);
        }
        total_hours += completed_hours;
        names.push_back(sprint.Name);
        ++k;
    });
    // Without this test a release that has no sprints would divide by zero.
    if (!names.empty()) {
        BuildConstantLine(names, total_hours / static_cast<double>(names.size()));
    }
}

// Replaces any earlier line with one that has the same value at each label. An empty list removes
// the old line and leaves none.
void CChartDataManager::BuildConstantLine(const std::vector<CBrixString>& texts, double value) {
    line_series_.reset();
    if (texts.empty()) {
        return;
    }
    line_series_ = std::make_unique<CChartDataSeriesEntry>();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (CChartDataHistogramEntry* bin =
                FindOrAddBin(line_series_.get(), texts[i], static_cast<int64_t>(i))) {
            bin->line_value = value;
        }
    }
}

// Builds three date series over the sprint, fetches the sprint's items and their histories, and
// then works out for each bin which items stood in which state at that date. The ideal line comes
// last, because it needs both the finished bins and the summed hours.
void CChartDataManager::BuildSprintBurndown(CChartFilter* chart_filter) {
    CClientInterface* connection = GetClientInterface();
    if (!HasMainFrame() || chart_filter == nullptr || connection == nullptr ||
        filter_.SprintDefID == -1) {
        return;
    }
    CClientDataSprintDefinition* sprint = host_->FindSprint(filter_.SprintDefID);
    if (sprint == nullptr) {
        return;
    }
    const int32_t interval = chart_filter->GetDisplayInterval();
    const int64_t from = StartOfDay(sprint->StartTime);
    const int64_t to = EndOfDay(sprint->EndTime);
    // All three series get the same range and interval, so their bins cover the same dates and can
    // be compared one by one.
    CChartDataSeriesEntry* not_completed = AddDateSeries("Not Completed", 0, from, to, interval);
    CChartDataSeriesEntry* in_progress = AddDateSeries("In Progress", 1, from, to, interval);
    CChartDataSeriesEntry* completed = AddDateSeries("Completed", 2, from, to, interval);
    if (not_completed == nullptr || in_progress == nullptr || completed == nullptr) {
        return;
    }
    CClientDataItemFilter sprint_filter;
    sprint_filter.Reset();
    sprint_filter.SprintDefID = sprint->ID;
    COwnedRecords<CClientDataItemForChart, CBrixOptimizedMap> items;
    if (connection->QueryItemsForChart(sprint_filter, items.map()) != 0) {
        return;
    }
    double total_hours = 0.0;
    COwnedRecords<CChartDataWorkflowHistoryEntry, CBrixOptimizedMap> histories;
    items.ForEach([&](CClientDataItemForChart& item) {
        SprintItemRoles roles;
        SprintRolesOf(*chart_filter, item, &roles);
        // Deferred items do not raise the starting height of the ideal line. Their histories are
        // still loaded below, because the bins look them up.
        if (!roles.deferred) {
            total_hours += item.EstimatedHours;
        }
        if (histories.Lookup(item.ID) != nullptr) {
            return;
        }
        auto entry = std::make_unique<CChartDataWorkflowHistoryEntry>();
        // On success the map keeps the raw pointer, so the unique_ptr has to let go of it. If the
        // query or the insertion fails, the unique_ptr frees the entry, and the item is later
        // treated as one without history.
        if (connection->GetItemWorkflowHistory(item.ID, entry->history) == 0 &&
            histories.map().SetAtPointer(item.ID, entry.get())) {
            entry.release();
        }
    });

    struct Kind {
        CChartDataSeriesEntry* series;
        ui::COLORREF colour;
    };
    const Kind kinds[] = {{not_completed, ui::RGB(134, 96, 43)},
                          {in_progress, ui::RGB(64, 114, 52)},
                          {completed, ui::RGB(0, 120, 0)}};
    for (const Kind& kind : kinds) {
        // k counts from 1, so it equals bins exactly on the last bin. With 11 bins, the eleventh
        // uses the end of the sprint and the first ten use their own dates.
        const int32_t bins = kind.series->GetBinCount();
        int32_t k = 0;
        kind.series->ForEachBin([&](CChartDataHistogramEntry& bin) {
            ++k;
            bin.colour = kind.colour;
            bin.colour_set = 1;
            // The last bin is judged when the sprint's last day is over.
            const int64_t at = k >= bins ? to : bin.bin_date;
            items.ForEach([&](CClientDataItemForChart& item) {
                // Work added during the sprint shows up only from its creation on: an item created
                // on day 4 is missing from the bins dated before that.
                if (item.RecordCreationTimestamp > bin.bin_date) {
                    return;
                }
                SprintItemRoles roles;
                SprintRolesOf(*chart_filter, item, &roles);
                CChartDataWorkflowHistoryEntry* entry = histories.Lookup(item.ID);
                CBrixList* history = entry != nullptr ? &entry->history : nullptr;
                // The step checks need both the workflow's steps and the item's history. If either
                // is missing, the item counts as not completed in each bin it existed for.
                const bool both = roles.known && history != nullptr;
                const CClientDataWorkflowProductItemTypeStepInfo* steps = &roles.steps;
                bool add = false;
                if (kind.series == not_completed) {
                    // Not completed is found by elimination: a known, undeferred item belongs here
                    // when none of the three date checks used by the other two series holds.
                    add = !both || (!roles.deferred && !host_->IsInStepAtDateC(history, at, steps) &&
                                    !host_->IsInStepAtDateA(history, at, steps) &&
                                    !host_->IsInStepAtDateB(history, at, steps));
                } else if (kind.series == in_progress) {
                    add = both && (host_->IsInStepAtDateB(history, at, steps) ||
                                   host_->IsInStepAtDateA(history, at, steps));
                } else {
                    add = both && host_->IsInStepAtDateC(history, at, steps);
                }
                if (add) {
                    // Bars add up estimated hours, not items, so an item without an estimate
                    // changes nothing.
                    bin.value += item.EstimatedHours;
                }
            });
        });
    }
    BuildIdealLine(not_completed, total_hours);
}

// Draws a straight fall from start to zero across the bins of the given series, taking over their
// labels and dates. With fewer than two bins it returns early and leaves line_series_ as it was,
// since the slope divides by n - 1.
void CChartDataManager::BuildIdealLine(CChartDataSeriesEntry* series, double start) {
    if (series == nullptr || series->GetBinCount() < 2) {
        return;
    }
    const int64_t n = series->GetBinCount();
    line_series_ = std::make_unique<CChartDataSeriesEntry>();
    // For 40 hours and 5 bins the step is -40 / 4 = -10, which gives 40, 30, 20, 10 and 0.
    const double step = -start / static_cast<double>(n - 1);
    const double end = start + static_cast<double>(n - 1) * step;
    // In exact arithmetic end is 0. If rounding puts it slightly below, the whole line is lifted
    // by that amount so that it does not finish under zero.
    const double top = end < 0 ? start - end : start;
    for (int64_t i = 0; i < n; ++i) {
        CChartDataHistogramEntry* source = series->FindBin(i);
        // A missing bin leaves a gap only. The height depends on i, so the remaining points stay
        // on the line.
        if (source == nullptr) {
            continue;
        }
        if (CChartDataHistogramEntry* bin = FindOrAddBin(line_series_.get(), source->label, i)) {
            bin->bin_date = source->bin_date;
            bin->line_value = top + static_cast<double>(i) * step;
        }
    }
}

bool CChartDataManager::PrepareSprintCompletionChart(CChartFilter* chart_filter) {
    if (!HasMainFrame()) {
        return false;
    }
    // The completion builder counts items_, so the fetch has to come first. The velocity and
    // burndown builders query for themselves and need no such step.
    FetchData(true);
    BuildSprintCompletion(chart_filter);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareSprintVelocityChart(CChartFilter* chart_filter) {
    if (!HasMainFrame()) {
        return false;
    }
    BuildSprintVelocity(chart_filter);
    return series_.GetCount() != 0;
}

bool CChartDataManager::PrepareSprintBurndownChart(CChartFilter* chart_filter) {
    if (!HasMainFrame()) {
        return false;
    }
    BuildSprintBurndown(chart_filter);
    return series_.GetCount() != 0;
}
