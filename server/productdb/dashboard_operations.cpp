// Every user's dashboard: its charts, each with a flattened copy of its item
// filter, and the filter's id lists as rows of their own.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "server/engine/table_column.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;
using TableColumnInfo = CKorvaneDatabaseInterface::TableColumnInfo;

namespace {

// The tables form a chain: a chart row carries its dashboard's id in DashboardDefID, and a filter
// id row carries both its chart's and its dashboard's.
constexpr const char* kDashboardTable = "KorvaneDashboardDef";
constexpr const char* kChartTable = "KorvaneDashboardChartDef";
constexpr const char* kChartFilterIDTable = "KorvaneDashboardChartFilterID";

// The conditions of the dashboard's shown charts: those with a place. A
// chart added unplaced by a save that never finished is no part of it.
void ShownCharts(CKorvaneDatabaseInterface& db, int64_t dashboard_id) {
    // Adds conditions only, so it must run inside the condition callback of a select or count.
    // GetDashboardCharts and GetDashboardChartCount share it so that the count agrees with the
    // charts listed.
    db.AddInt64Condition("DashboardDefID", kNoSQLEqual, dashboard_id);
    db.AddLogicalOperator(kNoSQLAnd);
    // Places start at 0: a row with DisplayOrder 0 or 3 passes, one with -1 is left out.
    db.AddIntegerCondition("DisplayOrder", kNoSQLGreaterOrEqual, 0);
}

// What a chart shows: each stored column but its id, time stamps and place
// (texts apart, every other value as its 64 bits), and its filter ids as
// (type, id) pairs, sorted.
struct ChartContent {
    // Texts and values stand in the order of the table's columns, so an entry's position alone
    // tells its column, and two charts can be compared without names.
    std::vector<CBrixString> texts;
    std::vector<int64_t> values;
    // Sorted, so the order in which the rows were stored makes no difference. Repeats do count:
    // (2,5) twice is not equal to (2,5) once.
    std::vector<std::pair<int32_t, int64_t>> filter_ids;

    // Compares member by member, so a field added to this struct joins the comparison by itself.
    bool operator==(const ChartContent& other) const = default;
};

// Fills the content in two selects, first the chart's own row, then its filter id rows. It
// appends, so it needs an empty content, and after a false return the content may be partly
// filled. It takes no lock itself; the caller holds one so that both selects see the same state.
bool ReadChartContent(CKorvaneDatabaseInterface& db, int64_t chart_id, ChartContent* content) {
    const bool read = SelectRows(
        db, kChartTable, [&] { db.AddInt64Condition(kItemIDColumn, kNoSQLEqual, chart_id); },
        [&](CNoSQLDatabaseResults& r) {
            // The table's own columns: the results add the row id as one.
            const std::vector<TableColumnInfo> columns = db.GetTableColumns(kChartTable);
            // Starts false when the table lists no columns. Otherwise two charts would both come
            // out empty and count as equal.
            bool cells_read = !columns.empty();
            for (const TableColumnInfo& column : columns) {
                const CBrixString& name = column.name;
                // These cells differ between any two saved charts even when they show the same
                // thing. DashboardDefID is not skipped, so charts of two different dashboards do
                // not match.
                if (name == kItemIDColumn || name == kRecordCreationTimestamp ||
                    name == kRecordLastModTimestamp || name == "DisplayOrder") {
                    continue;
                }
                const int64_t id = column.id;
                int64_t value = 0;
                // The column's type picks the getter. As the columns come from the table and not
                // from a list here, a new column takes part in the comparison without a change to
                // this function.
                switch (column.type) {
                    case kColumnText: {
                        CBrixString text;
                        // The getter stands left of the && so that it runs even after an earlier
                        // cell has failed; one failure still leaves cells_read false to the end.
                        cells_read = r.GetStringValueByID(0, id, text) && cells_read;
                        content->texts.push_back(text);
                        // Goes on with the next column of the loop, past the push at its end, so a
                        // text leaves no entry among the values.
                        continue;
                    }
                    case kColumnBoolean: {
                        bool flag = false;
                        cells_read = r.GetBooleanValueByID(0, id, flag) && cells_read;
                        value = flag ? 1 : 0;
                        break;
                    }
                    case kColumnInt32: {
                        int32_t number = 0;
                        cells_read = r.GetIntegerValueByID(0, id, number) && cells_read;
                        value = number;
                        break;
                    }
                    case kColumnDouble: {
                        double real = 0.0;
                        cells_read = r.GetDoubleValueByID(0, id, real) && cells_read;
                        // Copies the bits instead of converting: a cast would turn both 1.25 and
                        // 1.75 into 1. Equality is therefore by bits, so 0.0 and -0.0 count as
                        // different.
                        std::memcpy(&value, &real, sizeof value);
                        break;
                    }
                    case kColumnFileTime:
                        cells_read = r.GetTimestampValueByID(0, id, value) && cells_read;
                        break;
                    // Every type not named above is read as a 64-bit integer, ids among them. If a
                    // cell cannot be read that way, the whole chart counts as unread.
                    default:
                        cells_read = r.GetInt64ValueByID(0, id, value) && cells_read;
                        break;
                }
                content->values.push_back(value);
            }
            return cells_read;
        });
    if (!read) {
        return false;
    }
    // A chart without filter id rows leaves the list empty, and two such charts agree on it.
    SelectRows(
        db, kChartFilterIDTable,
        [&] { db.AddInt64Condition("DashboardChartDefID", kNoSQLEqual, chart_id); },
        [&](CNoSQLDatabaseResults& r) {
            RowCells cells(db, kChartFilterIDTable);
            for (cells.row = 0; cells.row < r.GetRowCount(); ++cells.row) {
                // The type comes first in the pair, so it is also what the sort below goes by
                // first.
                std::pair<int32_t, int64_t> filter_id{0, -1};
                cells.Int("FilterEntityType", filter_id.first);
                cells.Int64("FilterEntityID", filter_id.second);
                content->filter_ids.push_back(filter_id);
            }
            return true;
        });
    // Pairs order by type, then by id: (2,9), (1,7), (2,3) becomes (1,7), (2,3), (2,9). Without
    // this, equal sets stored in a different order would compare as different.
    std::sort(content->filter_ids.begin(), content->filter_ids.end());
    return true;
}

}  // namespace

// Reads both charts whole and compares them. False means either that they differ or that one could
// not be read, so it is no proof of a difference. If the first chart cannot be read, the second is
// not tried.
bool CKorvaneDatabaseInterface::ShowSameDashboardChart(int64_t chart_id, int64_t other_id) {
    // Held over the reads of both charts, so that no other holder of the lock can change one
    // between them.
    std::lock_guard<CBrixLock> hold(GetLock());
    ChartContent chart;
    ChartContent other;
    return ReadChartContent(*this, chart_id, &chart) && ReadChartContent(*this, other_id, &other) &&
           chart == other;
}

// Writes the owner only; the charts are rows of their own that need this dashboard's id. It does
// not look for a dashboard the user already has; GetDashboardID answers that.
bool CKorvaneDatabaseInterface::AddDashboard(CClientDataDashboardDef& dashboard) {
    return InsertRecord(*this, kDashboardTable, dashboard,
                        [&](int32_t table) { SetInt64Value(table, "UserID", dashboard.UserID); });
}

// Gives the row id of the user's dashboard, or -1 when none is found, which the callers below take
// as "no dashboard".
int64_t CKorvaneDatabaseInterface::GetDashboardID(int64_t user_id) {
    return FirstInt64(*this, kDashboardTable, kItemIDColumn, -1,
                      [&] { AddInt64Condition("UserID", kNoSQLEqual, user_id); });
}

// Goes from a chart back to the dashboard it belongs to. The chart need not have a place: unlike
// the count and the list, this does not use ShownCharts.
int64_t CKorvaneDatabaseInterface::GetChartDashboardID(int64_t chart_id) {
    // -1 stands for no chart, so it is answered without a query.
    if (chart_id == -1) {
        return -1;
    }
    return FirstInt64(*this, kChartTable, "DashboardDefID", -1,
                      [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, chart_id); });
}

int32_t CKorvaneDatabaseInterface::GetDashboardChartCount(int64_t user_id) {
    // Keeps the lookup of the dashboard and the count of its charts together as one step.
    std::lock_guard<CBrixLock> hold(GetLock());
    const int64_t dashboard_id = GetDashboardID(user_id);
    if (dashboard_id == -1) {
        // The same answer as for a dashboard whose charts all lack a place.
        return 0;
    }
    return CountRows(*this, kChartTable, [&] { ShownCharts(*this, dashboard_id); });
}

// Stores one cell per field. A new field must be added here and in the reader of
// GetDashboardCharts, while ReadChartContent finds it through the table's columns. The caller sets
// DashboardDefID beforehand, and the filter ids are stored separately through
// AddDashboardChartFilterID.
bool CKorvaneDatabaseInterface::AddDashboardChart(CClientDataDashboardChartDef& chart) {
    return InsertRecord(*this, kChartTable, chart, [&](int32_t table) {
        SetInt64Value(table, "DashboardDefID", chart.DashboardDefID);
        // Decides whether the chart is seen: stored with -1, it stays out of both the list and the
        // count.
        SetIntegerValue(table, "DisplayOrder", chart.DisplayOrder);
        SetIntegerValue(table, "ChartType", chart.ChartType);
        SetBooleanValue(table, "TrendLine", chart.TrendLine);
        SetIntegerValue(table, "DisplayInterval", chart.DisplayInterval);
        SetTimestampValue(table, "CreationStartTime", chart.CreationStartTime);
        SetTimestampValue(table, "CreationEndTime", chart.CreationEndTime);
        SetIntegerValue(table, "CreationRangeType", chart.CreationRangeType);
        SetBooleanValue(table, "CreationTimeActive", chart.CreationTimeActive);
        SetTimestampValue(table, "ModifiedStartTime", chart.ModifiedStartTime);
        SetTimestampValue(table, "ModifiedEndTime", chart.ModifiedEndTime);
        SetIntegerValue(table, "ModifiedRangeType", chart.ModifiedRangeType);
        SetBooleanValue(table, "ModifiedTimeActive", chart.ModifiedTimeActive);
        SetInt64Value(table, "ItemTypeID", chart.ItemTypeID);
        SetInt64Value(table, "ItemPriorityID", chart.ItemPriorityID);
        SetInt64Value(table, "ItemCategoryID", chart.ItemCategoryID);
        // The row holds one id of each set; the whole sets travel as filter ids.
        SetInt64Value(table, "ProductID", chart.GetProductID());
        SetInt64Value(table, "ProductReleaseID", chart.GetReleaseID());
        SetInt64Value(table, "TargetProductReleaseID", chart.GetTargetReleaseID());
        SetInt64Value(table, "CreationUserID", chart.CreationUserID);
        SetInt64Value(table, "AssignedUserID", chart.AssignedUserID);
        SetInt64Value(table, "ResolutionUserID", chart.ResolutionUserID);
        SetInt64Value(table, "SprintDefID", chart.SprintDefID);
        SetBooleanValue(table, "ShowInactive", chart.ShowInactive);
        SetStringValue(table, "ItemNumber", chart.ItemNumber);
        SetBooleanValue(table, "NegateItemType", chart.NegateItemType);
        SetBooleanValue(table, "NegateItemPriority", chart.NegateItemPriority);
        SetBooleanValue(table, "NegateItemCategory", chart.NegateItemCategory);
        SetBooleanValue(table, "NegateProduct", chart.NegateProduct);
        SetBooleanValue(table, "NegateProductRelease", chart.NegateProductRelease);
        SetBooleanValue(table, "NegateTargetProductRelease", chart.NegateTargetProductRelease);
        SetBooleanValue(table, "NegateStep", chart.NegateStep);
        SetBooleanValue(table, "NegateCreationUser", chart.NegateCreationUser);
        SetBooleanValue(table, "NegateAssignedUser", chart.NegateAssignedUser);
        SetBooleanValue(table, "NegateResolutionUser", chart.NegateResolutionUser);
    });
}

// Needs the chart's id, so the chart must be inserted first. One row holds one id of one type: a
// filter on three products takes three rows.
bool CKorvaneDatabaseInterface::AddDashboardChartFilterID(
    CClientDataDashboardChartFilterID& filter_id) {
    return InsertRecord(*this, kChartFilterIDTable, filter_id, [&](int32_t table) {
        SetInt64Value(table, "DashboardDefID", filter_id.DashboardDefID);
        SetInt64Value(table, "DashboardChartDefID", filter_id.DashboardChartDefID);
        SetIntegerValue(table, "FilterEntityType", filter_id.FilterEntityType);
        SetInt64Value(table, "FilterEntityID", filter_id.FilterEntityID);
    });
}

// Finds the user's dashboard, then appends its shown charts to the list in order of place. Without
// a user or a dashboard it returns false and leaves the list as it was. Each chart has only the
// ids of its own row; the whole sets come from GetDashboardChartFilterIDs.
bool CKorvaneDatabaseInterface::GetDashboardCharts(int64_t user_id, CBrixList& charts) {
    if (user_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    const int64_t dashboard_id = GetDashboardID(user_id);
    if (dashboard_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kChartTable, [&] { ShownCharts(*this, dashboard_id); },
        [&](CNoSQLDatabaseResults& results) {
            // Must come before ReadRecords, which adds charts to the tail row by row, so the order
            // of the rows becomes the order of the list.
            results.SortByColumnID(GetColumnID(kChartTable, "DisplayOrder"), true);
            return ReadRecords<CClientDataDashboardChartDef>(
                *this, kChartTable,
                [](RowCells& c, CClientDataDashboardChartDef& chart) {
                    c.Int64("DashboardDefID", chart.DashboardDefID);
                    c.Int("DisplayOrder", chart.DisplayOrder);
                    c.Int("ChartType", chart.ChartType);
                    c.Int("DisplayInterval", chart.DisplayInterval);
                    c.Bool("TrendLine", chart.TrendLine);
                    c.Time("CreationStartTime", chart.CreationStartTime);
                    c.Time("CreationEndTime", chart.CreationEndTime);
                    c.Int("CreationRangeType", chart.CreationRangeType);
                    c.Bool("CreationTimeActive", chart.CreationTimeActive);
                    c.Time("ModifiedStartTime", chart.ModifiedStartTime);
                    c.Time("ModifiedEndTime", chart.ModifiedEndTime);
                    c.Int("ModifiedRangeType", chart.ModifiedRangeType);
                    c.Bool("ModifiedTimeActive", chart.ModifiedTimeActive);
                    c.Int64("ItemTypeID", chart.ItemTypeID);
                    c.Int64("ItemPriorityID", chart.ItemPriorityID);
                    c.Int64("ItemCategoryID", chart.ItemCategoryID);
                    // Products are a set behind AddProductID and not a plain field, so the cell is
                    // read into a local first. If it cannot be read, no id is added. Releases and
                    // target releases below work the same way.
                    int64_t id = -1;
                    if (c.Int64("ProductID", id)) {
                        chart.AddProductID(id);
                    }
                    id = -1;
                    if (c.Int64("ProductReleaseID", id)) {
                        chart.AddReleaseID(id);
                    }
                    id = -1;
                    if (c.Int64("TargetProductReleaseID", id)) {
                        chart.AddTargetReleaseID(id);
                    }
                    c.Int64("CreationUserID", chart.CreationUserID);
                    c.Int64("AssignedUserID", chart.AssignedUserID);
                    c.Int64("ResolutionUserID", chart.ResolutionUserID);
                    c.Int64("SprintDefID", chart.SprintDefID);
                    c.Bool("ShowInactive", chart.ShowInactive);
                    c.Text("ItemNumber", chart.ItemNumber);
                    c.Bool("NegateItemType", chart.NegateItemType);
                    c.Bool("NegateItemPriority", chart.NegateItemPriority);
                    c.Bool("NegateItemCategory", chart.NegateItemCategory);
                    c.Bool("NegateProduct", chart.NegateProduct);
                    c.Bool("NegateProductRelease", chart.NegateProductRelease);
                    c.Bool("NegateTargetProductRelease", chart.NegateTargetProductRelease);
                    c.Bool("NegateStep", chart.NegateStep);
                    c.Bool("NegateCreationUser", chart.NegateCreationUser);
                    c.Bool("NegateAssignedUser", chart.NegateAssignedUser);
                    c.Bool("NegateResolutionUser", chart.NegateResolutionUser);
                },
                [&](CClientDataDashboardChartDef* chart) { return charts.AddTail(chart); });
        });
}

// Lists the filter ids of one chart as records, appended in the order the select yields them;
// nothing is sorted here, unlike in ReadChartContent. A chart id of -1 is refused without a query.
bool CKorvaneDatabaseInterface::GetDashboardChartFilterIDs(int64_t chart_id,
                                                           CBrixList& filter_ids) {
    if (chart_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kChartFilterIDTable,
        [&] { AddInt64Condition("DashboardChartDefID", kNoSQLEqual, chart_id); },
        [&](CNoSQLDatabaseResults&) {
            return ReadRecords<CClientDataDashboardChartFilterID>(
                *this, kChartFilterIDTable,
                [&](RowCells& c, CClientDataDashboardChartFilterID& filter_id) {
                    // The chart is the one asked for; its cell is not read.
                    filter_id.DashboardChartDefID = chart_id;
                    c.Int64("DashboardDefID", filter_id.DashboardDefID);
                    c.Int("FilterEntityType", filter_id.FilterEntityType);
                    c.Int64("FilterEntityID", filter_id.FilterEntityID);
                },
                [&](CClientDataDashboardChartFilterID* filter_id) {
                    return filter_ids.AddTail(filter_id);
                });
        });
}
