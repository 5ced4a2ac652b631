#pragma once

// Stand-ins and tables for the chart data tests: a host and a chart filter
// filled from rows, items and history records from short rows, a scripted
// server with a client logged on to it, canned replies built with the
// protocol's own layouts, and series read back as tables of their bins.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_filter.h"
#include "client/charts/chart_host.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/testing/gui_harness.h"
#include "testing/scripted_server.h"
#include "testing/time_fixture.h"

// ---- Host and filter stand-ins ----

class TableHost : public CChartHost {
public:
    bool HasMainFrame() override { return main_frame; }
    CClientInterface* GetClientInterface() override { return connection; }
    int64_t GetLoggedInUserId() override { return user_id; }
    CClientDataProduct* FindProduct(int64_t id) override { return products_.Lookup(id); }
    CClientDataProduct* GetFirstProduct() override;
    CClientDataProduct* GetNextProduct() override;
    void EndProductIteration() override { products_.map().ResetCursor(); }
    CClientDataProductRelease* FindProductRelease(int64_t id) override {
        return releases_.Lookup(id);
    }
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) override { return steps_.Lookup(id); }
    CClientDataSprintDefinition* FindSprint(int64_t id) override { return sprints_.Lookup(id); }

    void AddProduct(int64_t id, const CBrixString& name);
    void AddRelease(int64_t id, int64_t product_id, const CBrixString& version);
    void AddStep(int64_t id, const CBrixString& name);
    void AddSprint(int64_t id, int64_t product_id, const CBrixString& name, int64_t start,
                   int64_t end);

    bool main_frame = true;
    CClientInterface* connection = nullptr;
    int64_t user_id = 1;

private:
    COwnedRecords<CClientDataProduct, CBrixOptimizedMap> products_;
    COwnedRecords<CClientDataProductRelease, CBrixOptimizedMap> releases_;
    COwnedRecords<CClientDataWorkflowStep, CBrixOptimizedMap> steps_;
    COwnedRecords<CClientDataSprintDefinition, CBrixOptimizedMap> sprints_;
};

// One row of workflow information: a product and item type's workflow and
// the steps of each role (-1: none).
struct StepRow {
    int64_t product;
    int64_t item_type;
    int64_t workflow;
    int64_t entry = -1;
    int64_t terminal = -1;
    int64_t resolve = -1;
    int64_t in_progress = -1;
    int64_t defer = -1;
};

// Workflow information made from rows, in the entries the chart filter
// holds (the first row of a product and item type wins).
class TableFilter : public CChartFilter {
public:
    int32_t GetDisplayInterval() override { return interval; }
    CManageItemsWorkflowInfoEntry* FindWorkflowInfo(int64_t product_id) override;
    const CManageItemsWorkflowInfoItemEntry* FindItemTypeWorkflowInfo(
        int64_t product_id, int64_t item_type_id) override;

    void SetRows(const std::vector<StepRow>& rows);

    int32_t interval = kChartDay;

private:
    std::map<int64_t, std::unique_ptr<CManageItemsWorkflowInfoEntry>> products_;
};

// ---- Records ----

struct ItemRow {
    int64_t id;
    int64_t product = 1;
    int64_t item_type = 1;
    int64_t workflow = 1;
    int64_t step = -1;
    int64_t created = 0;
    int64_t modified = 0;
    int64_t due = 0;
    double hours = 0.0;
    uint8_t active = 1;
    int64_t release = -1;
    int64_t target = -1;
};
std::unique_ptr<CClientDataItemForChart> MakeItem(const ItemRow& row);
void AddItems(CChartDataManager& manager, const std::vector<ItemRow>& items);

struct HistoryRow {
    int64_t at;
    int64_t item = 1;
    int64_t product = 1;
    int64_t target_step = -1;
    int64_t item_type = 1;
};
std::unique_ptr<CClientDataWorkflowHistory> MakeHistory(const HistoryRow& row);
void AddHistory(CChartDataManager& manager, const std::vector<HistoryRow>& records);
void AddEdits(CChartDataManager& manager, const std::vector<HistoryRow>& records);

// ---- Series as tables ----

struct Bin {
    std::string label;
    int32_t count = 0;
    double value = 0.0;
    double percentage = 0.0;
    double line = 0.0;
};
bool operator==(const Bin& a, const Bin& b);
void PrintTo(const Bin& bin, std::ostream* out);
std::vector<Bin> BinsOf(CChartDataSeriesEntry* series);
// Each bin's start as local "YYYY-MM-DD HH:MM".
std::vector<std::string> BinStarts(CChartDataSeriesEntry* series);
// The series labels in drawing order.
std::vector<std::string> SeriesLabels(CChartDataManager& manager);
std::string Text(const CBrixString& text);

// ---- Fixtures ----

// Berlin time, now fixed at 10 March 2026 12:00, and a manager bound to a
// table host without a connection: for builders fed records directly.
class ChartTableTest : public ui::testing::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::optional<TimeZoneScope> zone_;
    TableHost host;
    TableFilter chart_filter;
    CChartDataManager manager;
};


// What a chart or history query named, read back from its bytes.
struct SentQuery {
    int64_t product;
    int64_t release;
    int64_t target;
    int64_t workflow;
    int64_t sprint;
    std::vector<int64_t> steps;
    bool operator==(const SentQuery&) const = default;
};
void PrintTo(const SentQuery& query, std::ostream* out);

// The same with the host's connection logged on to a scripted server.
class ChartServerTest : public ui::testing::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The chart (183) and history (268) queries in the order sent.
    std::vector<SentQuery> SentChartQueries();
    std::vector<SentQuery> SentHistoryQueries();
    std::vector<int32_t> SentTypes();

    std::optional<TimeZoneScope> zone_;
    ScriptedServer server;
    CClientInterface client;
    TableHost host;
    TableFilter chart_filter;
    CChartDataManager manager;
};

// Canned replies, written with the protocol's layouts.
ScriptedReply ItemsReply(const std::vector<ItemRow>& items);
ScriptedReply HistoryReply(int32_t reply_type, const std::vector<HistoryRow>& records);
ScriptedReply TreeReply(const std::vector<int64_t>& release_ids);
struct SprintRow {
    int64_t id;
    CBrixString name;
    int64_t start;
    int64_t end;
    int64_t product = 1;
};
ScriptedReply SprintsReply(const std::vector<SprintRow>& sprints);
// The workflow information reply (208): one entry per row.
ScriptedReply StepInfoReply(const std::vector<StepRow>& rows);
// A list reply whose status is not 0.
ScriptedReply FailedReply(int32_t reply_type, int32_t status = 1);
