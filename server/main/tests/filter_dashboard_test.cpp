/*
 * Drives one running server through two logged-on accounts, ann and bob, checking each answer
 * against the status codes, counts and ids that the calls hand back. The server, the account ids
 * and both connections are static, so what one test stores is still there for the next, and some
 * first expectations hold only while the tests run in the order written. Tests that need an
 * untouched dashboard make an account of their own instead. Helpers build filters and charts with
 * fixed contents, which the tests then look for in what they read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "server/main/tests/raw_request.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"

// Saved filters and dashboards with their charts through the client library
// against the real server: each user's own, refused to every other user,
// and kept over a restart.

namespace {

using Charts = COwnedRecords<CClientDataDashboardChartDef>;

// Holds the server and the two connections in static members, so the tests share one set of stored
// data. Bob must have no saved filters when the first test starts and no dashboard before the
// restart test; ann must have no dashboard before the chart test. A new test that adds such
// records for either of them has to respect that.
class FilterDashboardTest : public PreparedSuite<FilterDashboardTest> {
protected:
    // Prepare is protected, so the base template needs this friendship to call it.
    friend class PreparedSuite<FilterDashboardTest>;
    // Returns void because the ASSERT macros leave the function with a plain return. The ids start
    // as -1 and AddUser gives -1 on failure, so both are checked before anything logs on.
    static void Prepare() {
        fixture_ = new ServerSessionFixture;
        ASSERT_TRUE(fixture_->Start()) << fixture_->Failure();
        ann_id_ = fixture_->AddUser("ann", "pw-ann", -1);
        bob_id_ = fixture_->AddUser("bob", "pw-bob", -1);
        ASSERT_NE(ann_id_, -1);
        ASSERT_NE(bob_id_, -1);
        LogOnBoth();
    }
    // The connections go first, while their server still exists. As static members they would
    // otherwise live until the program ends, long after the fixture is deleted.
    static void TearDownTestSuite() {
        ann_.reset();
        bob_.reset();
        delete fixture_;
        fixture_ = nullptr;
    }
    // Also called after a restart, when the old connections are useless. Assigning to the pointers
    // destroys whatever connection they still held.
    static void LogOnBoth() {
        ann_ = fixture_->LogOn("ann", "pw-ann");
        bob_ = fixture_->LogOn("bob", "pw-bob");
        ASSERT_NE(ann_, nullptr);
        ASSERT_NE(bob_, nullptr);
    }

    // Adds a saved filter with the senders' layout, to learn its new id from
    // reply 257 (the library's sender hands back the status only).
    static int64_t AddFilter(CClientInterface& client, int64_t user_id, const char* name,
                             int32_t* status = nullptr) {
        // One item type, two steps and one product, so that a reader can check both a single value
        // and a set with more than one id. The owner is whatever the caller passes, which lets a
        // test name someone else's account.
        CClientDataUserItemFilter saved;
        saved.UserID = user_id;
        saved.Name = name;
        saved.Description = "kept";
        saved.Criteria.ItemTypeID = 5;
        saved.Criteria.AddStepID(11);
        saved.Criteria.AddStepID(12);
        saved.Criteria.AddProductID(7);
        const RawReply reply = SendLayoutRequest(client, COMM_TRANSACTION_256_ADD_USER_ITEM_FILTER,
                                                 kAddSavedFilterRequest, saved);
        EXPECT_EQ(reply.type, COMM_TRANSACTION_257_ADD_USER_ITEM_FILTER_RESULT);
        // The reply begins with a four-byte status, 0 for success, and the new id follows it at
        // offset 4. The status is handed out separately because the returned -1 alone does not
        // tell which refusal it was.
        if (status != nullptr) {
            *status = reply.I32(0);
        }
        return reply.I32(0) == 0 ? reply.I64(4) : -1;
    }

    // Sets the same contents on each chart apart from dashboard, order and type, so charts filled
    // here differ only by what the caller passes. The tests compare against these literals, so a
    // value changed here must be changed there too.
    static void FillChart(CClientDataDashboardChartDef& chart, int64_t dashboard_id, int32_t order,
                          int32_t type) {
        chart.DashboardDefID = dashboard_id;
        chart.DisplayOrder = order;
        chart.ChartType = type;
        chart.TrendLine = 1;
        chart.DisplayInterval = 3;
        chart.ItemTypeID = 4;
        chart.AddProductID(7);
        chart.AddReleaseID(8);
        chart.AddTargetReleaseID(9);
        chart.ItemNumber = "12-14";
        chart.NegateItemType = 1;
    }
    // The type selects which id set of the chart receives the id: the tests find an id sent with
    // type 0 among the products and one sent with type 3 among the steps.
    static bool AddChartId(CClientInterface& client, int64_t dashboard_id, int64_t chart_id,
                           int32_t type, int64_t id) {
        CClientDataDashboardChartFilterID filter_id;
        filter_id.DashboardDefID = dashboard_id;
        filter_id.DashboardChartDefID = chart_id;
        filter_id.FilterEntityType = type;
        filter_id.FilterEntityID = id;
        return client.AddDashboardChartFilterId(filter_id);
    }

    // A raw pointer that TearDownTestSuite deletes; the connections below must not outlive it.
    static ServerSessionFixture* fixture_;
    static int64_t ann_id_;
    static int64_t bob_id_;
    static std::unique_ptr<CClientInterface> ann_;
    static std::unique_ptr<CClientInterface> bob_;
};

ServerSessionFixture* FilterDashboardTest::fixture_ = nullptr;
int64_t FilterDashboardTest::ann_id_ = -1;
int64_t FilterDashboardTest::bob_id_ = -1;
std::unique_ptr<CClientInterface> FilterDashboardTest::ann_;
std::unique_ptr<CClientInterface> FilterDashboardTest::bob_;

// Names are compared without regard to case within one user's filters: "BOB'S VIEW" gets status 3
// for a taken name, and the count stays at 1. That 1 also relies on bob starting with no filters.
TEST_F(FilterDashboardTest, SavedFiltersAreAddedRenamedCountedAndDeleted) {
    CClientDataItemFilter criteria;
    criteria.AddProductID(3);
    EXPECT_EQ(bob_->AddUserItemFilter(bob_id_, "Bob's view", "", criteria), 0);
    EXPECT_EQ(bob_->AddUserItemFilter(bob_id_, "BOB'S VIEW", "", criteria), 3);
    EXPECT_EQ(bob_->GetUserItemFilterCount(bob_id_), 1);

    // Starts at -1 so that a failure message cannot show a success status that was never received.
    int32_t status = -1;
    const int64_t first = AddFilter(*bob_, bob_id_, "First", &status);
    ASSERT_NE(first, -1) << status;
    const int64_t second = AddFilter(*bob_, bob_id_, "Second");
    ASSERT_NE(second, -1);
    EXPECT_EQ(bob_->GetUserItemFilterCount(bob_id_), 3);
    // The criteria are stored with their id sets.
    COwnedRecordMap<CClientDataUserItemFilter> saved;
    ASSERT_EQ(bob_->GetUserItemFilters(bob_id_, saved.map()), 0);
    CClientDataUserItemFilter* stored = saved.Lookup(first);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Name == "First");
    EXPECT_EQ(stored->Criteria.ItemTypeID, 5);
    EXPECT_EQ(stored->Criteria.StepIDs.GetCount(), 2);
    EXPECT_NE(stored->Criteria.StepIDs.Lookup(12), nullptr);
    EXPECT_EQ(stored->Criteria.GetProductID(), 7);

    // Second cannot become "first" because First already has that name, but it may become
    // "SECOND", since a filter does not clash with itself. An unknown id gives status 1, distinct
    // from the 3 of a taken name.
    EXPECT_EQ(bob_->UpdateUserItemFilter(bob_id_, second, "first", "taken"), 3);
    EXPECT_EQ(bob_->UpdateUserItemFilter(bob_id_, second, "SECOND", "own name"), 0);
    EXPECT_EQ(bob_->UpdateUserItemFilter(bob_id_, second, "Renamed", "new"), 0);
    EXPECT_EQ(bob_->UpdateUserItemFilter(bob_id_, 987654, "Gone", ""), 1);

    // Deleting again is refused, as the id no longer names a filter. Of the three filters two
    // remain, and they stay on the shared server for the later tests.
    EXPECT_TRUE(bob_->DeleteUserItemFilter(bob_id_, first));
    EXPECT_FALSE(bob_->DeleteUserItemFilter(bob_id_, first));
    EXPECT_EQ(bob_->GetUserItemFilterCount(bob_id_), 2);
}

TEST_F(FilterDashboardTest, ADashboardHoldsChartsInDisplayOrderWithTheirFilterIds) {
    EXPECT_EQ(ann_->GetDashboardId(ann_id_), -1);
    Charts none;
    EXPECT_FALSE(ann_->GetDashboardCharts(ann_id_, none.list()));

    // No owner is set here, yet the record comes back with ann's id as well as its own new one.
    CClientDataDashboardDef dashboard;
    ASSERT_TRUE(ann_->AddDashboard(dashboard));
    EXPECT_EQ(dashboard.UserID, ann_id_);
    CClientDataDashboardDef second;
    EXPECT_FALSE(ann_->AddDashboard(second));  // one per user
    EXPECT_EQ(ann_->GetDashboardId(ann_id_), dashboard.ID);
    // A dashboard without charts is not told with the charts.
    EXPECT_FALSE(ann_->GetDashboardCharts(ann_id_, none.list()));

    // The chart with order 2 is added before the one with order 1, so reading them back as sooner,
    // later shows that the display order decides and not the order of adding.
    CClientDataDashboardChartDef later;
    FillChart(later, dashboard.ID, 2, 11);
    CClientDataDashboardChartDef sooner;
    FillChart(sooner, dashboard.ID, 1, 22);
    sooner.AddStepID(44);
    ASSERT_TRUE(ann_->AddDashboardChart(later));
    ASSERT_TRUE(ann_->AddDashboardChart(sooner));
    // Names a dashboard id other than ann's only one, so the chart is refused, and the count below
    // stays at 2.
    CClientDataDashboardChartDef stray;
    FillChart(stray, dashboard.ID + 1000, 0, 1);
    EXPECT_FALSE(ann_->AddDashboardChart(stray));

    // Adds to ids the chart already has: later was sent with product 7, and after this both 7 and
    // 70 are expected in its set.
    EXPECT_TRUE(AddChartId(*ann_, dashboard.ID, later.ID, 0, 70));
    EXPECT_TRUE(AddChartId(*ann_, dashboard.ID, later.ID, 3, 33));
    EXPECT_FALSE(AddChartId(*ann_, dashboard.ID, later.ID + 1000, 0, 70));

    EXPECT_EQ(ann_->GetDashboardChartCount(ann_id_), 2);
    Charts charts;
    ASSERT_TRUE(ann_->GetDashboardCharts(ann_id_, charts.list()));
    // These pointers refer to records that charts holds, so neither they nor the chart reference
    // below may be used after charts.Clear().
    std::vector<CClientDataDashboardChartDef*> read;
    charts.ForEach([&](CClientDataDashboardChartDef& c) { read.push_back(&c); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->ID, sooner.ID);
    EXPECT_EQ(read[1]->ID, later.ID);
    CClientDataDashboardChartDef& chart = *read[1];
    EXPECT_EQ(chart.DashboardDefID, dashboard.ID);
    EXPECT_EQ(chart.ChartType, 11);
    EXPECT_EQ(chart.TrendLine, 1);
    EXPECT_EQ(chart.DisplayInterval, 3);
    EXPECT_EQ(chart.ItemTypeID, 4);
    EXPECT_EQ(chart.NegateItemType, 1);
    EXPECT_TRUE(chart.ItemNumber == "12-14");
    EXPECT_NE(chart.ProductIDs.Lookup(7), nullptr);
    EXPECT_NE(chart.ProductIDs.Lookup(70), nullptr);
    EXPECT_NE(chart.StepIDs.Lookup(33), nullptr);
    EXPECT_EQ(chart.GetReleaseID(), 8);
    EXPECT_EQ(chart.GetTargetReleaseID(), 9);

    // Clearing takes the charts and their ids; the dashboard stays.
    EXPECT_TRUE(ann_->ClearDashboard(ann_id_));
    EXPECT_EQ(ann_->GetDashboardChartCount(ann_id_), 0);
    EXPECT_EQ(ann_->GetDashboardId(ann_id_), dashboard.ID);
    charts.Clear();
    EXPECT_FALSE(ann_->GetDashboardCharts(ann_id_, charts.list()));
}

TEST_F(FilterDashboardTest, NoUserReadsOrChangesAnotherUsersFiltersOrDashboard) {
    const int64_t filter = AddFilter(*ann_, ann_id_, "Ann's own");
    ASSERT_NE(filter, -1);
    // A user can have only one dashboard, and the chart test leaves ann's in place. Making one
    // only when none is found lets this test run after that one or alone.
    int64_t dashboard = ann_->GetDashboardId(ann_id_);
    if (dashboard == -1) {
        CClientDataDashboardDef made;
        ASSERT_TRUE(ann_->AddDashboard(made));
        dashboard = made.ID;
    }
    CClientDataDashboardChartDef chart;
    FillChart(chart, dashboard, 5, 9);
    ASSERT_TRUE(ann_->AddDashboardChart(chart));
    // Counted before bob tries anything and compared at the end. Relative counts are needed
    // because earlier tests may have left records of ann's.
    const int32_t filters = ann_->GetUserItemFilterCount(ann_id_);
    const int32_t charts_before = ann_->GetDashboardChartCount(ann_id_);

    CClientDataItemFilter criteria;
    CClientDataDashboardChartDef intruder;
    FillChart(intruder, dashboard, 0, 1);
    // Carries only the id of ann's chart, so any product id found in it later could only have come
    // from the server.
    CClientDataDashboardChartDef foreign_chart;
    foreign_chart.ID = chart.ID;
    Charts read;
    COwnedRecordMap<CClientDataUserItemFilter> listed;
    int32_t status = -1;
    // Bob names ann, or names himself and ann's record: refused either way.
    struct Case {
        const char* what;
        bool refused;
    };
    // The calls run while this array is being built, in the order written, so all attempts are
    // over before the first result is checked. What counts as a refusal depends on the call: a
    // count of 0, an id of -1, status 1 or false. The chart ids are the exception, where the call
    // succeeds but brings back an empty set.
    const Case cases[] = {
        {"count ann's filters", bob_->GetUserItemFilterCount(ann_id_) == 0},
        {"list ann's filters",
         bob_->GetUserItemFilters(ann_id_, listed.map()) == 1 && listed.map().GetCount() == 0},
        {"add a filter for ann", bob_->AddUserItemFilter(ann_id_, "Planted", "", criteria) == 1},
        {"add a filter for ann by layout",
         AddFilter(*bob_, ann_id_, "Planted 2", &status) == -1 && status == 1},
        {"rename ann's filter as ann",
         bob_->UpdateUserItemFilter(ann_id_, filter, "Taken over", "") == 1},
        {"rename ann's filter as bob",
         bob_->UpdateUserItemFilter(bob_id_, filter, "Taken over", "") == 1},
        {"delete ann's filter as ann", !bob_->DeleteUserItemFilter(ann_id_, filter)},
        {"delete ann's filter as bob", !bob_->DeleteUserItemFilter(bob_id_, filter)},
        {"read ann's dashboard id", bob_->GetDashboardId(ann_id_) == -1},
        {"count ann's charts", bob_->GetDashboardChartCount(ann_id_) == 0},
        {"read ann's charts", !bob_->GetDashboardCharts(ann_id_, read.list())},
        {"read ann's chart ids", bob_->GetDashboardChartFilterIds(foreign_chart) &&
                                     foreign_chart.ProductIDs.GetCount() == 0},
        {"clear ann's dashboard", !bob_->ClearDashboard(ann_id_)},
        {"place ann's chart", !bob_->PlaceDashboardCharts({{chart.ID, 0}})},
        {"add a chart to ann's dashboard", !bob_->AddDashboardChart(intruder)},
        {"add an id to ann's chart", !AddChartId(*bob_, dashboard, chart.ID, 0, 5)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.refused) << c.what;
    }
    // A refusal reported to bob is not enough; ann's counts must be unchanged. Updating the filter
    // under its own name then shows that it still exists and still belongs to her.
    EXPECT_EQ(ann_->GetUserItemFilterCount(ann_id_), filters);
    EXPECT_EQ(ann_->GetDashboardChartCount(ann_id_), charts_before);
    EXPECT_EQ(ann_->UpdateUserItemFilter(ann_id_, filter, "Ann's own", "still hers"), 0);
}

// A save adds its charts unplaced, then places them in one request that
// also removes every other chart: a save cut short before the placing leaves
// the old charts shown, and the placing shows exactly the new ones.
TEST_F(FilterDashboardTest, ASaveCutShortLeavesTheOldChartsAndThePlacingShowsOnlyTheNew) {
    // A new account gives this test an empty dashboard, whatever ann and bob have stored.
    ASSERT_NE(fixture_->AddUser("cid", "pw-cid", -1), -1);
    auto cid = fixture_->LogOn("cid", "pw-cid");
    ASSERT_NE(cid, nullptr);
    CClientDataDashboardDef dashboard;
    ASSERT_TRUE(cid->AddDashboard(dashboard));
    // Adds charts of the kinds unplaced, each with a product id of its own;
    // their ids.
    auto add = [&](CClientInterface& client, std::vector<int32_t> kinds) {
        std::vector<int64_t> ids;
        for (int32_t kind : kinds) {
            // The product id is derived from the kind, so kind 3 gets 103. That lets a reader tell
            // whether a chart came back with its own ids or with those of another.
            CClientDataDashboardChartDef chart;
            FillChart(chart, dashboard.ID, CDashboardChartPlace::kNotPlaced, kind);
            EXPECT_TRUE(client.AddDashboardChart(chart));
            EXPECT_TRUE(AddChartId(client, dashboard.ID, chart.ID, 0, 100 + kind));
            ids.push_back(chart.ID);
        }
        return ids;
    };
    auto place = [](CClientInterface& client, const std::vector<int64_t>& ids) {
        std::vector<CDashboardChartPlace> places;
        for (int64_t id : ids) {
            // The order is the size of the list before the push, so the ids get 0, 1, 2 and so on
            // in the sequence given.
            places.push_back({id, static_cast<int32_t>(places.size())});
        }
        return client.PlaceDashboardCharts(places);
    };
    // The kinds shown, in order, each with its own product id.
    auto shown = [&](CClientInterface& client) {
        std::vector<int32_t> kinds;
        Charts charts;
        client.GetDashboardCharts(client.GetLoggedInUserID(), charts.list());
        charts.ForEach([&](CClientDataDashboardChartDef& chart) {
            EXPECT_NE(chart.ProductIDs.Lookup(100 + chart.ChartType), nullptr) << chart.ChartType;
            kinds.push_back(chart.ChartType);
        });
        // The count must agree with the charts listed, so it has to leave out unplaced charts as
        // well: with kinds 1 and 2 placed and 3 only added, both say two.
        EXPECT_EQ(client.GetDashboardChartCount(client.GetLoggedInUserID()),
                  static_cast<int32_t>(kinds.size()));
        return kinds;
    };

    const std::vector<int64_t> old_charts = add(*cid, {1, 2});
    ASSERT_TRUE(place(*cid, old_charts));
    EXPECT_EQ(shown(*cid), (std::vector<int32_t>{1, 2}));

    // The connection is lost between the adding and the placing.
    add(*cid, {3});
    // The new connection replaces the one that added kind 3, and that chart was never placed. Its
    // id is dropped on purpose, as nothing later refers to it.
    cid = fixture_->LogOn("cid", "pw-cid");
    ASSERT_NE(cid, nullptr);
    EXPECT_EQ(shown(*cid), (std::vector<int32_t>{1, 2}));

    // The next save shows its charts alone: the old ones and the stray one
    // are gone with their ids.
    const std::vector<int64_t> new_charts = add(*cid, {5, 4});
    ASSERT_TRUE(place(*cid, new_charts));
    EXPECT_EQ(shown(*cid), (std::vector<int32_t>{5, 4}));
    // Asking for the ids of a removed chart still succeeds, so the empty product set is the
    // evidence that its ids went with it.
    CClientDataDashboardChartDef gone;
    gone.ID = old_charts[0];
    EXPECT_TRUE(cid->GetDashboardChartFilterIds(gone));
    EXPECT_EQ(gone.ProductIDs.GetCount(), 0);

    // Placing is all or nothing.
    EXPECT_FALSE(place(*cid, {new_charts[0], new_charts[0]}));
    EXPECT_FALSE(place(*cid, {new_charts[1], old_charts[0]}));
    EXPECT_EQ(shown(*cid), (std::vector<int32_t>{5, 4}));
}

// A save sends every chart again: one that shows what a chart it replaces
// showed keeps that chart, id and all, wherever it is placed now; only a
// changed chart is new.
TEST_F(FilterDashboardTest, ADashboardSavedAsShownKeepsItsChartIds) {
    ASSERT_NE(fixture_->AddUser("dee", "pw-dee", -1), -1);
    auto dee = fixture_->LogOn("dee", "pw-dee");
    ASSERT_NE(dee, nullptr);
    CClientDataDashboardDef dashboard;
    ASSERT_TRUE(dee->AddDashboard(dashboard));
    // Saves charts of the kinds as the client does (each added unplaced
    // with a product id of its own, then all placed); the ids shown.
    auto save = [&](std::vector<int32_t> kinds) {
        std::vector<CDashboardChartPlace> places;
        for (int32_t kind : kinds) {
            CClientDataDashboardChartDef chart;
            FillChart(chart, dashboard.ID, CDashboardChartPlace::kNotPlaced, kind);
            // The times of its ranges as the client read them back.
            chart.CreationStartTime = chart.CreationEndTime = 133000000000000000;
            chart.ModifiedStartTime = chart.ModifiedEndTime = 133000000000000000;
            EXPECT_TRUE(dee->AddDashboardChart(chart));
            EXPECT_TRUE(AddChartId(*dee, dashboard.ID, chart.ID, 0, 100 + kind));
            places.push_back({chart.ID, static_cast<int32_t>(places.size())});
        }
        EXPECT_TRUE(dee->PlaceDashboardCharts(places));
        // The ids are read back rather than taken from places, because a chart that matches a
        // replaced one is shown under the old id and not under the one it was just added with.
        std::vector<int64_t> ids;
        Charts charts;
        dee->GetDashboardCharts(dee->GetLoggedInUserID(), charts.list());
        charts.ForEach([&](CClientDataDashboardChartDef& chart) { ids.push_back(chart.ID); });
        return ids;
    };
    // With first as {A, B}, saving the same kinds gives {A, B} again, and swapping them gives {B,
    // A}: the id follows the contents, not the position. Saving kinds 2 and 3 then keeps B and
    // gives kind 3 an id found nowhere in first.
    const std::vector<int64_t> first = save({1, 2});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(save({1, 2}), first);
    EXPECT_EQ(save({2, 1}), (std::vector<int64_t>{first[1], first[0]}));
    const std::vector<int64_t> changed = save({2, 3});
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], first[1]);
    EXPECT_EQ(std::count(first.begin(), first.end(), changed[1]), 0);
    EXPECT_EQ(dee->GetDashboardChartCount(dee->GetLoggedInUserID()), 2);
}

TEST_F(FilterDashboardTest, FiltersAndChartsOutlastARestart) {
    const int64_t filter = AddFilter(*bob_, bob_id_, "Kept filter");
    ASSERT_NE(filter, -1);
    // Bob has been given no dashboard by the earlier tests, so this one is accepted and its chart
    // is the only one. The chart is added with order 0 and is therefore shown without a placing
    // request.
    CClientDataDashboardDef dashboard;
    ASSERT_TRUE(bob_->AddDashboard(dashboard));
    CClientDataDashboardChartDef chart;
    FillChart(chart, dashboard.ID, 0, 6);
    ASSERT_TRUE(bob_->AddDashboardChart(chart));
    const int32_t filters = bob_->GetUserItemFilterCount(bob_id_);

    // Both connections belong to the server process that is about to end, so they are dropped
    // before the restart and made anew after it.
    ann_.reset();
    bob_.reset();
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnBoth();

    EXPECT_EQ(bob_->GetUserItemFilterCount(bob_id_), filters);
    // The filter is addressed by the id from before the restart, which shows that the id was kept
    // too. The new name differs from the old only in case, which a filter may do to its own name.
    EXPECT_EQ(bob_->UpdateUserItemFilter(bob_id_, filter, "kept filter", ""), 0);
    EXPECT_EQ(bob_->GetDashboardId(bob_id_), dashboard.ID);
    Charts charts;
    ASSERT_TRUE(bob_->GetDashboardCharts(bob_id_, charts.list()));
    // Must be an ASSERT: with no charts the loop below would check nothing and pass.
    ASSERT_EQ(charts.GetCount(), 1);
    charts.ForEach([&](CClientDataDashboardChartDef& c) {
        EXPECT_EQ(c.ID, chart.ID);
        EXPECT_EQ(c.ChartType, 6);
        EXPECT_TRUE(c.ItemNumber == "12-14");
    });
}

}  // namespace
