#pragma once

#include <cstdint>
#include <vector>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_planning_records.h"

// Where sprints, saved filters and dashboard charts lie in request and reply
// bodies. Each layout returns the body or entry length; see
// client_body_cursor.h.

// A sprint of the sprint lists.
struct CSprintEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataSprintDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I64(16, r.StartTime);
        io.I64(24, r.EndTime);
        io.I64(32, r.ProductID);
        io.I64(40, r.TargetReleaseID);
        io.I64(48, r.CreationUserID);
        return io.Finish(72 + io.Texts(56, r.Name, r.Description));
    }
};
inline constexpr CSprintEntryLayout kSprintEntry{};

struct CAddSprintRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataSprintDefinition& r) const {
        io.I64(0, r.StartTime);
        io.I64(8, r.EndTime);
        io.I64(16, r.ProductID);
        io.I64(24, r.TargetReleaseID);
        io.I64(32, r.CreationUserID);
        return io.Finish(56 + io.Texts(40, r.Name, r.Description));
    }
};
inline constexpr CAddSprintRequestLayout kAddSprintRequest{};

struct CUpdateSprintRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataSprintDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.StartTime);
        io.I64(16, r.EndTime);
        io.I64(24, r.ProductID);
        io.I64(32, r.TargetReleaseID);
        io.I64(40, r.CreationUserID);
        return io.Finish(64 + io.Texts(48, r.Name, r.Description));
    }
};
inline constexpr CUpdateSprintRequestLayout kUpdateSprintRequest{};

// An item of the sprint items list.
struct CSprintItemEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataSprintItemDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.SprintDefID);
        io.I64(16, r.ItemID);
        io.I32(24, r.DisplayOrder);
        return io.Finish(28);
    }
};
inline constexpr CSprintItemEntryLayout kSprintItemEntry{};

// Request to store one id of a chart's criteria, for the logged-in user.
struct CAddChartFilterIDRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, CClientDataDashboardChartFilterID& r) const {
        io.I64(0, user_id);
        io.I64(8, r.DashboardDefID);
        io.I64(16, r.DashboardChartDefID);
        io.I32(24, r.FilterEntityType);
        io.I64(28, r.FilterEntityID);
        return io.Finish(36);
    }
};
inline constexpr CAddChartFilterIDRequestLayout kAddChartFilterIDRequest{};

// Request 276 that saves a dashboard: after the user id, the charts shown
// from now on with their places; every other chart of the dashboard goes.
// (With the user id alone, 276 clears the dashboard.)
struct CPlaceChartsRequestLayout {
    static constexpr int64_t kPlaceSize = 12;

    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, std::vector<CDashboardChartPlace>& places) const {
        io.I64(0, user_id);
        int32_t count = static_cast<int32_t>(places.size());
        io.I32(8, count);
        if constexpr (Io::kReading) {
            if (!io.CountFits(count, kPlaceSize)) {
                return io.Finish(-1);
            }
            places.assign(static_cast<size_t>(count), CDashboardChartPlace());
        }
        int64_t at = 12;
        for (CDashboardChartPlace& place : places) {
            io.I64(at, place.chart_id);
            io.I32(at + 8, place.order);
            at += kPlaceSize;
        }
        return io.Finish(at);
    }
};
inline constexpr CPlaceChartsRequestLayout kPlaceChartsRequest{};

// An id of a chart's criteria as the server lists them.
struct CChartFilterIDEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataDashboardChartFilterID& r) const {
        io.I32(0, r.FilterEntityType);
        io.I64(4, r.FilterEntityID);
        return io.Finish(12);
    }
};
inline constexpr CChartFilterIDEntryLayout kChartFilterIDEntry{};

// Request to save a filter under a name (two 8-byte words of 0 after the
// user id).
struct CAddSavedFilterRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataUserItemFilter& r) const {
        CClientDataItemFilter& f = r.Criteria;
        io.I64(0, r.UserID);
        client_layout::DateRanges(io, 24, f);
        int64_t* ids[] = {&f.ItemTypeID,     &f.ItemPriorityID, &f.ItemCategoryID,
                          &f.CreationUserID, &f.AssignedUserID, &f.ResolutionUserID,
                          &f.SprintDefID};
        for (int i = 0; i < 7; ++i) {
            io.I64(68 + 8 * i, *ids[i]);
        }
        io.U8(124, f.ShowInactive);
        client_layout::Negations(io, 125, f);
        const int64_t after_texts =
            192 + io.Texts(152, r.Name, r.Description, f.ItemNumber, f.Text, f.Filename);
        return io.Finish(after_texts + client_layout::IDSets(io, 136, after_texts, f));
    }
};
inline constexpr CAddSavedFilterRequestLayout kAddSavedFilterRequest{};

// A saved filter of a user's list: as the request, with the filter's id and
// creation time in front of the criteria and no user id.
struct CSavedFilterEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataUserItemFilter& r) const {
        CClientDataItemFilter& f = r.Criteria;
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        client_layout::DateRanges(io, 16, f);
        int64_t* ids[] = {&f.ItemTypeID,     &f.ItemPriorityID, &f.ItemCategoryID,
                          &f.CreationUserID, &f.AssignedUserID, &f.ResolutionUserID,
                          &f.SprintDefID};
        for (int i = 0; i < 7; ++i) {
            io.I64(60 + 8 * i, *ids[i]);
        }
        io.U8(116, f.ShowInactive);
        client_layout::Negations(io, 117, f);
        const int64_t after_texts =
            184 + io.Texts(144, r.Name, r.Description, f.ItemNumber, f.Text, f.Filename);
        return io.Finish(after_texts + client_layout::IDSets(io, 128, after_texts, f));
    }
};
inline constexpr CSavedFilterEntryLayout kSavedFilterEntry{};

// Request to rename a saved filter.
struct CUpdateSavedFilterRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataUserItemFilter& r) const {
        io.I64(0, r.UserID);
        io.I64(8, r.ID);
        return io.Finish(32 + io.Texts(16, r.Name, r.Description));
    }
};
inline constexpr CUpdateSavedFilterRequestLayout kUpdateSavedFilterRequest{};

// The criteria and settings of a chart shared by the request that adds it
// and the entries of the chart list, from the trend flag on; `base` is where
// the trend flag lies. Only the first id of each set goes; the request adds
// the first step id, which the list leaves out.
namespace client_layout {

template <class Io>
int64_t ChartBlock(Io& io, int64_t base, CClientDataDashboardChartDef& c, bool with_step) {
    io.U8(base, c.TrendLine);
    io.I32(base + 2, c.ChartType);
    io.I32(base + 6, c.DisplayInterval);
    DateRanges(io, base + 10, c);
    io.I64(base + 54, c.ItemTypeID);
    io.I64(base + 62, c.ItemPriorityID);
    io.I64(base + 70, c.ItemCategoryID);
    FirstID(io, base + 78, c, c.ProductIDs);
    FirstID(io, base + 86, c, c.ReleaseIDs);
    FirstID(io, base + 94, c, c.TargetReleaseIDs);
    int64_t at = base + 102;
    if (with_step) {
        FirstID(io, at, c, c.StepIDs);
        at += 8;
    }
    io.I64(at, c.CreationUserID);
    io.I64(at + 8, c.AssignedUserID);
    io.I64(at + 16, c.ResolutionUserID);
    io.I64(at + 24, c.SprintDefID);
    io.U8(at + 32, c.ShowInactive);
    Negations(io, at + 33, c);
    return (at + 44 + 8) + io.Texts(at + 44, c.ItemNumber);
}

}  // namespace client_layout

// Request to add a chart to the dashboard of the logged-in user.
struct CAddChartRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, CClientDataDashboardChartDef& c) const {
        io.I64(0, user_id);
        io.I64(8, c.DashboardDefID);
        io.I32(16, c.DisplayOrder);
        return io.Finish(client_layout::ChartBlock(io, 20, c, true));
    }
};
inline constexpr CAddChartRequestLayout kAddChartRequest{};

// A chart of a dashboard's list. Its display order is sent but not read: the
// list's order is the display order.
struct CChartEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataDashboardChartDef& c) const {
        io.I64(0, c.ID);
        int32_t order = c.DisplayOrder;
        io.I32(8, order);
        return io.Finish(client_layout::ChartBlock(io, 12, c, false));
    }
};
inline constexpr CChartEntryLayout kChartEntry{};
