#pragma once

// Stand-ins for the chart controls' host window and filter header, built on
// the data tests' table host and filter, and a fixture holding a chart kind
// bound to them.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/charts/base_chart_control.h"
#include "client/charts/chart_control_host.h"
#include "client/charts/chart_filter_rows.h"
#include "client/charts/tests/chart_tables.h"
#include "client_protocol/client_catalogue_records.h"

// The filter header: rows and flags as the header starts (every row on but
// Sprint, every further flag off), the workflow information of a table.
class StandInFilterRows : public CChartFilterRows {
public:
    StandInFilterRows();

    int32_t GetDisplayInterval() override { return interval; }
    CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) override {
        return workflow.FindWorkflowInfo(product_id);
    }
    const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
        int64_t product_id, int64_t item_type_id) override {
        return workflow.FindItemTypeWorkflowInfo(product_id, item_type_id);
    }
    void SetRowFlag(ChartFilterRow row, uint8_t on) override { flags[row] = on; }
    void SetFirstCaption(const CBrixString& text) override { first_caption = Text(text); }
    void SetSecondCaption(const CBrixString& text) override { second_caption = Text(text); }
    bool GetTrendLine() override { return trend_line; }
    CBrixString GetStepRowText() override { return step_row_text; }
    bool IsStepRowNegated() override { return step_row_negated; }

    std::array<uint8_t, kFilterRowCount> flags{};
    std::string first_caption;
    std::string second_caption;
    int32_t interval = kChartDay;
    bool trend_line = false;
    CBrixString step_row_text;
    bool step_row_negated = false;
    TableFilter workflow;
};

// The host window: the caches of a table host, a user table, Update Chart
// running what the test gives it, and the mouse events passed on.
class StandInChartHost : public CChartControlHost {
public:
    bool HasMainFrame() override { return caches.HasMainFrame(); }
    CClientInterface* GetClientInterface() override { return caches.GetClientInterface(); }
    int64_t GetLoggedInUserId() override { return caches.GetLoggedInUserId(); }
    CClientDataProduct* FindProduct(int64_t id) override { return caches.FindProduct(id); }
    CClientDataProduct* GetFirstProduct() override { return caches.GetFirstProduct(); }
    CClientDataProduct* GetNextProduct() override { return caches.GetNextProduct(); }
    void EndProductIteration() override { caches.EndProductIteration(); }
    CClientDataProductRelease* FindProductRelease(int64_t id) override {
        return caches.FindProductRelease(id);
    }
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) override {
        return caches.FindWorkflowStep(id);
    }
    CClientDataSprintDefinition* FindSprint(int64_t id) override { return caches.FindSprint(id); }

    ui::Window* GetHostWindow() override { return window; }
    CChartFilterRows* GetChartFilter(CBaseChartControl*) override { return &filter; }
    void UpdateChart() override {
        ++updates;
        if (on_update) on_update();
    }
    void OnChartMouse(ChartMouseEvent event, uint32_t, ui::Point screen_point) override {
        mouse.push_back({event, screen_point});
    }
    CClientDataUser* FindUser(int64_t id) override;
    bool HasWorkflowSteps() override { return has_steps; }

    void AddUser(int64_t id, const CBrixString& name);

    TableHost caches;
    StandInFilterRows filter;
    ui::Window* window = nullptr;
    std::function<void()> on_update;
    int updates = 0;
    struct Mouse {
        ChartMouseEvent event;
        ui::Point at;
    };
    std::vector<Mouse> mouse;
    bool has_steps = true;

private:
    std::map<int64_t, std::unique_ptr<CClientDataUser>> users_;
};

// Series the way a data builder leaves them: (label, key) and bins of
// (label, count, value, percentage).
struct BinRow {
    std::string label;
    int32_t count = 0;
    double value = 0.0;
    double percentage = 0.0;
    int32_t show_value = 1;
};
CChartDataSeriesEntry* AddSeriesRows(CChartDataManager& manager, const std::string& label,
                                     int64_t key, const std::vector<BinRow>& bins);

// The labels' texts of a series, in point order.
std::vector<std::string> LabelTexts(const ChartSeries& series);

// Berlin time, now at 10 March 2026 12:00, a host and filter of tables and
// products P1 (1) and P2 (2), steps S1 (11) and S2 (12), user 1 "Dana Scully".
class ChartControlTest : public ui::testing::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Binds a control to the host (as the host window does).
    void Bind(CBaseChartControl& control);
    // The control as a top-level window of 800 x 600.
    void Show(CBaseChartControl& control, int32_t width = 800, int32_t height = 600);

    std::optional<TimeZoneScope> zone_;
    StandInChartHost host;
};
