// Saving the dashboard against a scripted server: what goes out, in which
// order, and what a refused or missing reply does.

#include <memory>
#include <utility>
#include <vector>

#include "client/charts/dashboard_store.h"
#include "client/charts/tests/chart_tables.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_planning_records.h"
#include "client_protocol/client_transactions.h"
#include "testing/scripted_body.h"

namespace dashboard_store_test {

// Runs the dashboard save against a server whose replies are scripted, then decodes the requests
// that server recorded to see what went out. SetUp scripts replies under which a save succeeds,
// and a test overrides single ones to make a step fail. The charts belong to the fixture and go to
// the save as plain pointers, so a test can also see what the save writes back into them. Requests
// pile up across saves, so a test clears them before it counts again.
constexpr int64_t kDashboard = 40;

// A two-byte body, the value and then a zero. The tests use 1 for an accepted request and 0 for a
// refused one.
ScriptedReply Flag(uint8_t value) { return {7, ScriptedBody().U8(value).U8(0)}; }
// One 64-bit id under the given reply type; -1 stands for no id, be it a missing dashboard or a
// refused chart.
ScriptedReply Id(int32_t type, int64_t id) { return {type, ScriptedBody().I64(id)}; }

// The parts of an add request the tests compare. An order of -1 marks a chart that is stored but
// not yet placed.
struct SentChart {
    int64_t dashboard;
    int32_t order;
    int32_t kind;
    bool operator==(const SentChart&) const = default;
};
// One filter id as sent for a chart. In the first test type 0 carries products, 1 releases, 2
// target releases and 3 steps.
struct SentFilterId {
    int64_t chart;
    int32_t type;
    int64_t id;
    bool operator==(const SentFilterId&) const = default;
};

class DashboardStoreTest : public ChartServerTest {
protected:
    void SetUp() override {
        ChartServerTest::SetUp();
        // With these replies a save needs no new dashboard: 277 already answers 40. Request 279
        // gets no reply of its own here, so it falls to the handler below.
        server.SetReply(COMM_TRANSACTION_276_CLEAR_DASHBOARD, Flag(1));
        server.SetReply(COMM_TRANSACTION_277_GET_DASHBOARD_ID,
                        Id(COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, kDashboard));
        server.SetReply(COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID, Flag(1));
        // Chart ids 101, 102, ... in the order added; refused ones answer -1.
        server.SetHandler([this](const ScriptedRequest& request) -> ScriptedReply {
            if (request.type != COMM_TRANSACTION_281_ADD_DASHBOARD_CHART) {
                return {6, {}};
            }
            // Refused charts are counted too, so with refuse_ at 3 the answers run 101, 102, -1,
            // 104. The count is at least 1 when compared, so a refuse_ of 0 refuses none.
            ++added_;
            const bool refused = added_ == refuse_;
            return Id(COMM_TRANSACTION_282_ADD_DASHBOARD_CHART_RESULT, refused ? -1 : 100 + added_);
        });
    }

    // The pointer returned stays good while more charts are added, because the vector moves the
    // owning pointers and not the charts. It dangles once charts_ is cleared.
    CClientDataDashboardChartDef* AddChart(int32_t kind, std::vector<int64_t> products = {},
                                           std::vector<int64_t> targets = {},
                                           std::vector<int64_t> steps = {}) {
        auto chart = std::make_unique<CClientDataDashboardChartDef>();
        chart->ChartType = kind;
        for (int64_t id : products) chart->AddProductID(id);
        for (int64_t id : targets) chart->ChartTargetReleaseIDs.SetAt64(id, id);
        for (int64_t id : steps) chart->AddStepID(id);
        charts_.push_back(std::move(chart));
        return charts_.back().get();
    }
    std::vector<CClientDataDashboardChartDef*> Charts() {
        std::vector<CClientDataDashboardChartDef*> all;
        for (auto& chart : charts_) all.push_back(chart.get());
        return all;
    }

    // Decodes the recorded add requests in the order sent. A body that cannot be read fails the
    // test but still adds an entry, so the counts stay those of the requests.
    std::vector<SentChart> SentCharts() {
        std::vector<SentChart> sent;
        for (const ScriptedRequest& request : server.Requests()) {
            if (request.type != COMM_TRANSACTION_281_ADD_DASHBOARD_CHART) continue;
            int64_t user = -1;
            CClientDataDashboardChartDef chart;
            EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                               kAddChartRequest, user, chart),
                      0);
            sent.push_back({chart.DashboardDefID, chart.DisplayOrder, chart.ChartType});
        }
        return sent;
    }
    // The places of each placing request (276 with places), in order.
    std::vector<std::vector<std::pair<int64_t, int32_t>>> SentPlacings() {
        std::vector<std::vector<std::pair<int64_t, int32_t>>> sent;
        for (const ScriptedRequest& request : server.Requests()) {
            if (request.type != COMM_TRANSACTION_276_CLEAR_DASHBOARD) continue;
            int64_t user = -1;
            std::vector<CDashboardChartPlace> places;
            EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                               kPlaceChartsRequest, user, places),
                      0);
            // Added before the places are read, so a placing without charts shows up as an empty
            // entry and can be told from no placing at all.
            sent.emplace_back();
            for (const CDashboardChartPlace& place : places) {
                sent.back().emplace_back(place.chart_id, place.order);
            }
        }
        return sent;
    }
    // Besides collecting the ids, checks that each request names the dashboard from SetUp, so a
    // test that scripts another dashboard id cannot use it as it is.
    std::vector<SentFilterId> SentFilterIds() {
        std::vector<SentFilterId> sent;
        for (const ScriptedRequest& request : server.Requests()) {
            if (request.type != COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID) continue;
            int64_t user = -1;
            CClientDataDashboardChartFilterID id;
            EXPECT_GE(ReadBody(request.body.data(), request.body.data() + request.body.size(),
                               kAddChartFilterIDRequest, user, id),
                      0);
            EXPECT_EQ(id.DashboardDefID, kDashboard);
            sent.push_back({id.DashboardChartDefID, id.FilterEntityType, id.FilterEntityID});
        }
        return sent;
    }

    // Add requests seen so far; a test that saves more than once sets it back to 0 so that ids and
    // refusals count from the first chart again.
    int added_ = 0;
    // Which add request to refuse, counted from 1; 0 refuses none.
    int refuse_ = 0;
    std::vector<std::unique_ptr<CClientDataDashboardChartDef>> charts_;
};

// Every chart goes in unplaced with its filter ids; the last request places
// them in order and so replaces the stored dashboard at once.
TEST_F(DashboardStoreTest, AddsEveryChartUnplacedWithItsFilterIdsThenPlacesThemInOrder) {
    AddChart(12, {1});
    CClientDataDashboardChartDef* second = AddChart(0, {1, 2}, {31, 32}, {11});
    second->ChartReleaseIDs.SetAt64(21, 21);
    ASSERT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kSaved);

    const std::vector<int32_t> types = SentTypes();
    // Guards front() and back() below, which must not be called on an empty vector.
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types.front(), COMM_TRANSACTION_277_GET_DASHBOARD_ID);
    EXPECT_EQ(types.back(), COMM_TRANSACTION_276_CLEAR_DASHBOARD);
    EXPECT_EQ(SentCharts(), (std::vector<SentChart>{{kDashboard, -1, 12}, {kDashboard, -1, 0}}));
    // The filter ids of a chart go out by type, and under the id the server just gave that chart:
    // 101 has its one product, 102 two products, a release, two target releases and a step.
    EXPECT_EQ(SentFilterIds(), (std::vector<SentFilterId>{{101, 0, 1},
                                                          {102, 0, 1},
                                                          {102, 0, 2},
                                                          {102, 1, 21},
                                                          {102, 2, 31},
                                                          {102, 2, 32},
                                                          {102, 3, 11}}));
    using Placing = std::vector<std::pair<int64_t, int32_t>>;
    // A single placing names both charts, the order being the position in the list passed in: 101
    // at 0, 102 at 1.
    EXPECT_EQ(SentPlacings(), (std::vector<Placing>{{{101, 0}, {102, 1}}}));
    // The save writes the new id and the final order back into the caller's chart, replacing the
    // -1 it was sent with.
    EXPECT_EQ(second->ID, 102);
    EXPECT_EQ(second->DisplayOrder, 1);

    // An empty dashboard is placed empty: every stored chart goes.
    charts_.clear();
    server.ClearRequests();
    EXPECT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kSaved);
    // One placing with no places in it, which is not the same as an empty list of placings.
    EXPECT_EQ(SentPlacings(), (std::vector<Placing>{{}}));
}

// A failure anywhere before the placing ends the save with nothing placed,
// so the stored dashboard stays the old one; the next save writes it whole.
TEST_F(DashboardStoreTest, AFailureBeforeThePlacingPlacesNothing) {
    // charts_sent counts the refused chart as well. A refused filter id stops the save after one
    // chart, which shows that a chart's filter ids go out before the next chart does.
    struct Case {
        const char* what;
        int refuse_chart;
        bool refuse_filter_id;
        bool no_dashboard;
        size_t charts_sent;
    } const cases[] = {
        {"third chart refused", 3, false, false, 3},
        {"filter id refused", 0, true, false, 1},
        {"no dashboard id", 0, false, true, 0},
    };
    for (int64_t product : {1, 2, 3, 4}) AddChart(0, {product});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        // Without this the third chart of a later case would no longer be number 3.
        added_ = 0;
        refuse_ = c.refuse_chart;
        server.SetReply(COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID,
                        Flag(c.refuse_filter_id ? 0 : 1));
        // With -1 here the save has to ask for a new dashboard, and 279 has no scripted id to
        // give, so no chart is sent.
        server.SetReply(COMM_TRANSACTION_277_GET_DASHBOARD_ID,
                        Id(COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT,
                           c.no_dashboard ? -1 : kDashboard));
        EXPECT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kFailed);
        EXPECT_EQ(SentCharts().size(), c.charts_sent);
        EXPECT_TRUE(SentPlacings().empty());
    }

    server.ClearRequests();
    added_ = 0;
    refuse_ = 0;
    server.SetReply(COMM_TRANSACTION_283_ADD_DASHBOARD_CHART_FILTER_ID, Flag(1));
    server.SetReply(COMM_TRANSACTION_277_GET_DASHBOARD_ID,
                    Id(COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, kDashboard));
    EXPECT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kSaved);
    // All four go out again, including those the server accepted during a failed save.
    EXPECT_EQ(SentCharts().size(), 4u);
    ASSERT_EQ(SentPlacings().size(), 1u);
    EXPECT_EQ(SentPlacings()[0].size(), 4u);

    // A placing the server refuses fails the save too.
    server.SetReply(COMM_TRANSACTION_276_CLEAR_DASHBOARD, Flag(0));
    EXPECT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kFailed);

    // Without a connection nothing goes out.
    server.ClearRequests();
    // Being offline has its own result, kNotSent, apart from the kFailed of a server that refuses.
    client.Disconnect();
    EXPECT_EQ(SaveDashboardCharts(&client, Charts()), DashboardSaveResult::kNotSent);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Three steps: an existing id, 40, is returned as it is; an answer of -1 leads to request 279 and
// its new id, 41; and when that is refused too, the caller gets -1. The -1 for request 277 stays
// scripted through the last step.
TEST_F(DashboardStoreTest, TheDashboardIdIsMadeWhenTheUserHasNone) {
    EXPECT_EQ(GetOrAddDashboardId(&client), kDashboard);
    server.SetReply(COMM_TRANSACTION_277_GET_DASHBOARD_ID,
                    Id(COMM_TRANSACTION_278_GET_DASHBOARD_ID_RESULT, -1));
    server.SetReply(COMM_TRANSACTION_279_ADD_DASHBOARD,
                    Id(COMM_TRANSACTION_280_ADD_DASHBOARD_RESULT, 41));
    EXPECT_EQ(GetOrAddDashboardId(&client), 41);
    server.SetReply(COMM_TRANSACTION_279_ADD_DASHBOARD,
                    Id(COMM_TRANSACTION_280_ADD_DASHBOARD_RESULT, -1));
    EXPECT_EQ(GetOrAddDashboardId(&client), -1);
}

}  // namespace dashboard_store_test
