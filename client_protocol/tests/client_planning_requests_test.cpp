/*
 * Checks the exact bytes and results of the client calls for saved item filters, dashboards and
 * their charts, sprints and item links. Most calls are rows in a table that pairs a request type
 * and expected request body with a scripted reply and a lambda that makes the call and checks what
 * it read. The lambdas capture local records by reference, so the rows share state: a record
 * filled by one row can be the input of a later one, and the order of the rows matters. Calls that
 * need two requests, or must send none, are checked after the table. A last test uses a client
 * that was never connected.
 */
#include <gtest/gtest.h>

#include "client_protocol/tests/client_test_support.h"

namespace client_planning_requests_test {

using PlanningRequestsTest = ClientFixture;

// The shared success reply for requests answered by a plain flag: type 7 with a first byte of 1.
// The rows using it have no reply type of their own.
const ScriptedReply kTrue = {7, ScriptedBody().U8(1).U8(0)};

// Two equal blocks of 22 bytes, 44 in all: two 64-bit values, a 32-bit value, a flag and a padding
// byte. Filters and charts both carry them, in requests as well as in replies.
ScriptedBody Ranges() {
    return ScriptedBody().I64(0).I64(0).I32(0).U8(0).Zero(1).I64(0).I64(0).I32(0).U8(0).Zero(1);
}

TEST_F(PlanningRequestsTest, SavedFiltersAndTheDashboard) {
    const CBrixString e("");
    CClientDataItemFilter filter;
    // The expected body has zeros for the range times, so they must be zeroed here for the bytes
    // to match.
    ZeroRangeTimes(filter);
    filter.ItemTypeID = 6;
    // Two step ids and one product id give the counts 2, 1, 0, 0 in the request, and the ids
    // themselves go at the very end as 8, 9, 10.
    filter.AddStepID(8);
    filter.AddStepID(9);
    filter.AddProductID(10);
    filter.NegateStep = 1;
    filter.ItemNumber = "12-14";
    RecordMap saved;
    CClientDataDashboardDef dashboard;
    CClientDataDashboardChartDef chart;
    // As for the filter, the expected chart request contains the all-zero range blocks.
    ZeroRangeTimes(chart);
    chart.DashboardDefID = 3;
    chart.DisplayOrder = 1;
    chart.TrendLine = 1;
    chart.ChartType = 2;
    // Two products on purpose: the chart request has room for one id per set, so 10 is sent and 11
    // is not.
    chart.AddProductID(10);
    chart.AddProductID(11);
    chart.AddStepID(8);
    CClientDataDashboardChartFilterID filter_id;
    // The ids are fixed here rather than taken from the chart, so the row for request 283 does not
    // depend on the row that adds the chart.
    filter_id.DashboardDefID = 3;
    filter_id.DashboardChartDefID = 60;
    filter_id.FilterEntityType = 1;
    filter_id.FilterEntityID = 21;
    RecordList charts;
    // One saved filter entry with two step ids and one product id, then a
    // second entry behind it.
    const ScriptedBody saved_entries = ScriptedBody()
                                           .I32(0)
                                           .I32(2)
                                           .I64(50)
                                           .I64(900)
                                           .Bytes(Ranges().bytes())
                                           .I64(6)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .U8(0)
                                           .Zero(6)
                                           .U8(1)
                                           .Zero(3)
                                           .Zero(1)
                                           .I32(2)
                                           .I32(1)
                                           .I32(0)
                                           .I32(0)
                                           .Texts({"Mine", "d", "12-14", e, e})
                                           .Zero(40)
                                           .I64(8)
                                           .I64(9)
                                           .I64(10)
                                           .I64(51)
                                           .I64(901)
                                           .Bytes(Ranges().bytes())
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .I64(-1)
                                           .U8(1)
                                           .Zero(10)
                                           .Zero(1)
                                           .I32(0)
                                           .I32(0)
                                           .I32(0)
                                           .I32(0)
                                           .Texts({"Two", e, e, e, e})
                                           .Zero(40);
    // Unlike a saved filter, a chart has no id counts and no trailing ids. A set is reduced to one
    // 64-bit slot holding its first id, or -1 when it is empty: products {10, 11} become 10 and
    // steps {8} become 8.
    ScriptedBody chart_request;
    chart_request.I64(kTestUserID)
        .I64(3)
        .I32(1)
        .U8(1)
        .Zero(1)
        .I32(2)
        .I32(1)
        .Bytes(Ranges().bytes())
        .I64(-1)
        .I64(-1)
        .I64(-1)
        .I64(10)
        .I64(-1)
        .I64(-1)
        .I64(8)
        .I64(-1)
        .I64(-1)
        .I64(-1)
        .I64(-1)
        .U8(0)
        .Zero(10)
        .Zero(1)
        .Texts({e})
        .Zero(8);

    const std::vector<SenderCase> cases = {
        {"add saved filter",
         256,
         ScriptedBody()
             .I64(kTestUserID)
             .Zero(16)
             .Bytes(Ranges().bytes())
             .I64(6)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .U8(0)
             .Zero(6)
             .U8(1)
             .Zero(3)
             .Zero(1)
             .I32(2)
             .I32(1)
             .I32(0)
             .I32(0)
             .Texts({"Mine", "d", "12-14", e, e})
             .Zero(40)
             .I64(8)
             .I64(9)
             .I64(10),
         {257, ScriptedBody().I32(0)},
         [&](CClientInterface& c) {
             // The 16 zero bytes after the user id lie where a returned entry has its own id and
             // creation time, neither of which exists yet. The reply is a bare status, and its 0
             // is the result.
             EXPECT_EQ(
                 c.AddUserItemFilter(kTestUserID, CBrixString("Mine"), CBrixString("d"), filter),
                 0);
         }},
        {"rename saved filter",
         258,
         ScriptedBody().I64(kTestUserID).I64(50).Texts({"New", e}).Zero(16),
         {259, ScriptedBody().I32(2)},
         [&](CClientInterface& c) {
             // The server's status 2 must come back unchanged.
             EXPECT_EQ(c.UpdateUserItemFilter(kTestUserID, 50, CBrixString("New"), e), 2);
         }},
        {"saved filters: the second entry lies behind the ids of the first",
         260,
         ScriptedBody().I64(kTestUserID),
         {261, saved_entries},
         [&](CClientInterface& c) {
             // The first entry's counts 2, 1, 0, 0 mean that three ids, 24 bytes, follow its last
             // fixed bytes. The reader has to step over them to find the second entry; otherwise
             // it would take the step id 8 for the next filter id.
             EXPECT_EQ(c.GetUserItemFilters(kTestUserID, saved.map), 0);
             // Fatal, because the lookups below are dereferenced without a null check. It leaves
             // only this lambda, not the whole test.
             ASSERT_EQ(Keys(saved.map), (std::vector<int64_t>{50, 51}));
             auto* first = static_cast<CClientDataUserItemFilter*>(saved.map.Lookup(50));
             // The entries carry no user id, so the client has to fill it in from the argument of
             // the call.
             EXPECT_EQ(first->UserID, kTestUserID);
             EXPECT_EQ(first->RecordCreationTimestamp, 900);
             EXPECT_EQ(first->Criteria.StepIDs.GetCount(), 2);
             // The product id comes last, after both step ids, so reading 10 here shows that the
             // ids were split by their counts in the right order.
             EXPECT_EQ(first->Criteria.GetProductID(), 10);
             EXPECT_EQ(first->Criteria.NegateStep, 1);
             EXPECT_TRUE(first->Criteria.ItemNumber == CBrixString("12-14"));
             auto* second = static_cast<CClientDataUserItemFilter*>(saved.map.Lookup(51));
             EXPECT_TRUE(second->Name == CBrixString("Two"));
             // Read from the byte right after the seven 64-bit ids, which is 1 in this entry and 0
             // in the first.
             EXPECT_EQ(second->Criteria.ShowInactive, 1);
         }},
        {"filter count",
         262,
         ScriptedBody().I64(kTestUserID),
         {263, ScriptedBody().I32(4)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetUserItemFilterCount(kTestUserID), 4); }},
        {"delete saved filter", 264, ScriptedBody().I64(kTestUserID).I64(50), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.DeleteUserItemFilter(kTestUserID, 50)); }},
        {"dashboard id",
         277,
         ScriptedBody().I64(kTestUserID),
         {278, ScriptedBody().I64(3)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetDashboardId(kTestUserID), 3); }},
        {"add dashboard",
         279,
         ScriptedBody().I64(kTestUserID),
         {280, ScriptedBody().I64(3)},
         [&](CClientInterface& c) {
             // The test never sets a user on the dashboard, and the reply holds only the id 3. The
             // user id sent in the request and stored in the record must therefore come from the
             // client.
             EXPECT_TRUE(c.AddDashboard(dashboard));
             EXPECT_EQ(dashboard.ID, 3);
             EXPECT_EQ(dashboard.UserID, kTestUserID);
         }},
        {"clear dashboard", 276, ScriptedBody().I64(kTestUserID), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.ClearDashboard(kTestUserID)); }},
        {"add chart: first ids, none for an empty set",
         281,
         chart_request,
         {282, ScriptedBody().I64(60)},
         [&](CClientInterface& c) {
             // The reply is nothing but the new id, which the client writes into the caller's
             // chart.
             EXPECT_TRUE(c.AddDashboardChart(chart));
             EXPECT_EQ(chart.ID, 60);
         }},
        {"add chart filter id", 283, ScriptedBody().I64(kTestUserID).I64(3).I64(60).I32(1).I64(21),
         kTrue, [&](CClientInterface& c) { EXPECT_TRUE(c.AddDashboardChartFilterId(filter_id)); }},
        {"chart count",
         288,
         ScriptedBody().I64(kTestUserID),
         {289, ScriptedBody().I32(2)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetDashboardChartCount(kTestUserID), 2); }},
    };
    RunCases(cases);

    // Charts come back with their filter ids fetched one request each.
    server.SetReply(284, {285, ScriptedBody()
                                   .I64(3)
                                   .I32(1)
                                   .I64(60)
                                   .I32(0)
                                   .U8(1)
                                   .Zero(1)
                                   .I32(2)
                                   .I32(1)
                                   .Bytes(Ranges().bytes())
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(10)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(-1)
                                   .U8(0)
                                   .Zero(10)
                                   .Zero(1)
                                   .Texts({e})
                                   .Zero(8)});
    // Five pairs of a type and an id. Types 0, 1, 2 and 3 go to the products, chart releases,
    // chart target releases and steps; the id 99 of type 5 must turn up in none of the sets
    // checked below.
    server.SetReply(286, {287, ScriptedBody()
                                   .I32(5)
                                   .I32(0)
                                   .I64(11)
                                   .I32(1)
                                   .I64(21)
                                   .I32(2)
                                   .I64(22)
                                   .I32(3)
                                   .I64(8)
                                   .I32(5)
                                   .I64(99)});
    // One call, two kinds of request: 284 for the charts, then 286 for the filter ids of the
    // single chart returned. A table row scripts just one reply, which is why this stands outside
    // the table.
    ASSERT_TRUE(client.GetDashboardCharts(kTestUserID, charts.list));
    ASSERT_EQ(charts.list.GetCount(), 1);
    auto* read = static_cast<CClientDataDashboardChartDef*>(charts.list.GetAt(0));
    // The dashboard id is sent once, ahead of the chart count, and must be copied into the chart.
    EXPECT_EQ(read->DashboardDefID, 3);
    EXPECT_EQ(read->TrendLine, 1);
    // Merged from both replies: 10 from the slot in the chart entry, 11 from the type 0 pair.
    EXPECT_EQ(Keys(read->ProductIDs), (std::vector<int64_t>{10, 11}));
    EXPECT_EQ(read->ReleaseIDs.GetCount(), 0);  // -1 adds nothing
    EXPECT_EQ(Keys(read->ChartReleaseIDs), (std::vector<int64_t>{21}));
    EXPECT_EQ(Keys(read->ChartTargetReleaseIDs), (std::vector<int64_t>{22}));
    // The chart entry itself has no step 8, so this id can only have come from the second reply.
    EXPECT_EQ(Keys(read->StepIDs), (std::vector<int64_t>{8}));
    ScriptedRequest asked;
    ASSERT_TRUE(server.LastRequest(286, &asked));
    // The second request asks by the chart id 60 read from the first reply, not by the dashboard
    // id 3.
    EXPECT_EQ(asked.body, ScriptedBody().I64(60).bytes());
}

TEST_F(PlanningRequestsTest, SprintsAndLinks) {
    const CBrixString e("");
    // The id is left unset: the add row fills it with 40, and the update row expects that value at
    // the head of its request.
    CClientDataSprintDefinition sprint;
    sprint.StartTime = 1;
    sprint.EndTime = 2;
    sprint.ProductID = 10;
    sprint.TargetReleaseID = 20;
    sprint.CreationUserID = kTestUserID;
    sprint.Name = "S1";
    RecordMap sprints;
    // Kept apart from the other map, which already holds sprint 40 when the empty reply is read,
    // so that its count can be checked against 0.
    RecordMap empty_sprints;
    CBrixList users;
    CClientDataSprintItemDefinition sprint_item;
    sprint_item.SprintDefID = 40;
    sprint_item.ItemID = 70;
    RecordList sprint_items;
    CBrixList item_ids;
    // Keys are handed over by address, so the key width is chosen before the first key and has to
    // match the type of the variable.
    item_ids.UseInt64Keys();
    const int64_t item = 70;
    item_ids.AddKey(&item);
    CBrixList orders;
    // Orders are 32-bit while item ids are 64-bit. The request is sprint id, count, item id and
    // order, 8 + 4 + 8 + 4 = 24 bytes, with no padding between the pair's two values.
    orders.UseInt32Keys();
    const int32_t order = 3;
    orders.AddKey(&order);
    CBrixOptimizedMap links;

    const std::vector<SenderCase> cases = {
        {"add sprint",
         290,
         ScriptedBody().I64(1).I64(2).I64(10).I64(20).I64(kTestUserID).Texts({"S1", e}).Zero(16),
         {291, ScriptedBody().I32(1).I64(40)},
         [&](CClientInterface& c) {
             // The status 1 is returned as it is, and the new id is still stored; a result other
             // than 0 does not by itself mean that the id was dropped.
             EXPECT_EQ(c.AddSprint(sprint), 1);
             EXPECT_EQ(sprint.ID, 40);
         }},
        {"update sprint",
         292,
         ScriptedBody()
             .I64(40)
             .I64(1)
             .I64(2)
             .I64(10)
             .I64(20)
             .I64(kTestUserID)
             .Texts({"S1", e})
             .Zero(16),
         {293, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.UpdateSprint(sprint), 0); }},
        {"delete sprint",
         294,
         ScriptedBody().I64(40),
         {295, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteSprint(40), 0); }},
        {"sprints of a release",
         296,
         ScriptedBody().I64(10).I64(20),
         {297, ScriptedBody()
                   .U8(1)
                   .Zero(1)
                   .I32(1)
                   .I64(40)
                   .I64(5)
                   .I64(1)
                   .I64(2)
                   .I64(10)
                   .I64(20)
                   .I64(kTestUserID)
                   .Texts({"S1", "first"})
                   .Zero(16)},
         [&](CClientInterface& c) {
             // A returned entry has one more 64-bit value, here 5, between the id and the start
             // time than the update request does. A reader that missed it would take 1 as the end
             // time instead of 2.
             EXPECT_TRUE(c.GetReleaseSprints(10, 20, sprints.map));
             auto* s = static_cast<CClientDataSprintDefinition*>(sprints.map.Lookup(40));
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->EndTime, 2);
             EXPECT_TRUE(s->Description == CBrixString("first"));
         }},
        {"every sprint, none",
         298,
         {},
         {299, ScriptedBody().U8(1).Zero(1).I32(0)},
         [&](CClientInterface& c) {
             // No sprints still counts as success, because this reply opens with a success flag of
             // its own. The sprint user reply has no such flag, and there a count of 0 makes the
             // call return false.
             EXPECT_TRUE(c.GetSprints(empty_sprints.map));
             EXPECT_EQ(empty_sprints.map.GetCount(), 0);
         }},
        {"add sprint user", 300, ScriptedBody().I64(40).I64(5), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.AddSprintUser(40, 5)); }},
        {"clear sprint users", 301, ScriptedBody().I64(40), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.ClearSprintUsers(40)); }},
        {"sprint users",
         302,
         ScriptedBody().I64(40),
         {303, ScriptedBody().I32(2).I64(5).I64(6)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetSprintUsers(40, users));
             // The order of the reply is kept, 5 before 6.
             EXPECT_EQ(ListKeys(users), (std::vector<int64_t>{5, 6}));
         }},
        {"sprint users, none",
         302,
         ScriptedBody().I64(41),
         {303, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_FALSE(c.GetSprintUsers(41, users)); }},
        {"item into sprint", 304, ScriptedBody().I64(40).I64(70), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.AddItemToSprint(sprint_item)); }},
        {"item out of sprint", 310, ScriptedBody().I64(70), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.RemoveItemFromSprint(70)); }},
        {"sprint items",
         307,
         {},
         {308, ScriptedBody().I32(1).I64(1).I64(40).I64(70).I32(3)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetSprintItems(sprint_items.list));
             auto* i = static_cast<CClientDataSprintItemDefinition*>(sprint_items.list.GetAt(0));
             ASSERT_NE(i, nullptr);
             // The order is the last field, a 32-bit value after three 64-bit ids; 3 here shows
             // that all of them were read at the right width.
             EXPECT_EQ(i->DisplayOrder, 3);
         }},
        {"item order of one item: 24 bytes", 309, ScriptedBody().I64(40).I32(1).I64(70).I32(3),
         kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.SetSprintItemOrder(40, item_ids, orders)); }},
        {"link", 311, ScriptedBody().I64(70).I64(71), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.LinkItems(70, 71)); }},
        {"unlink", 312, ScriptedBody().I64(70).I64(71), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.UnlinkItems(70, 71)); }},
        {"links",
         313,
         ScriptedBody().I64(70),
         {314, ScriptedBody().I32(2).I64(71).I64(72)},
         [&](CClientInterface& c) {
             // The reply lists only the ids at the other end of the links; the item asked about,
             // 70, is not among them.
             EXPECT_TRUE(c.GetItemLinks(70, links));
             EXPECT_EQ(Keys(links), (std::vector<int64_t>{71, 72}));
         }},
    };
    RunCases(cases);
    // This is a plain map and not one of the record holders used above, so the test frees its
    // values itself.
    links.RemoveAllAndFreeValues();

    // Lists of different lengths, and empty lists, send nothing.
    server.ClearRequests();
    // Makes two orders for one item. From here on the two lists no longer match, so this has to
    // come after the table, whose row needs one of each.
    const int32_t second = 4;
    orders.AddKey(&second);
    EXPECT_FALSE(client.SetSprintItemOrder(40, item_ids, orders));
    CBrixList none;
    EXPECT_FALSE(client.SetSprintItemOrder(40, none, none));
    // The same list is passed twice so that the lengths agree and the refusal does not come from a
    // length mismatch.
    EXPECT_FALSE(client.SetSprintItemOrder(-1, item_ids, item_ids));
    // Refused with 1, which differs from the 4 that the same call gives when there is no
    // connection.
    EXPECT_EQ(client.AddUserItemFilter(kTestUserID, e, e, CClientDataItemFilter()), 1);
    EXPECT_EQ(client.UpdateUserItemFilter(kTestUserID, 1, e, e), 1);
    // Covers all five calls since the requests were cleared: they were turned down in the client,
    // not by a reply from the server.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// A plain test without the fixture, so there is no server and the client has never connected. The
// expected values differ by sender, and callers tell the causes of a failure apart by them.
TEST(PlanningRequestsUnconnectedTest, EachSenderGivesItsNotConnectedResult) {
    CClientInterface client;
    CClientDataSprintDefinition sprint;
    RecordMap map;
    const CBrixString name("n");
    EXPECT_EQ(client.AddUserItemFilter(1, name, name, CClientDataItemFilter()), 4);
    EXPECT_EQ(client.UpdateUserItemFilter(1, 2, name, name), 4);
    // The same 2 that a saved filter reply with a broken body gives, so a caller cannot tell these
    // two failures apart.
    EXPECT_EQ(client.GetUserItemFilters(1, map.map), 2);
    // Here the result is 0, whereas the chart count below uses -1.
    EXPECT_EQ(client.GetUserItemFilterCount(1), 0);
    EXPECT_EQ(client.GetDashboardId(1), -1);
    EXPECT_EQ(client.GetDashboardChartCount(1), -1) << "unknown, not none";
    EXPECT_EQ(client.AddSprint(sprint), 4);
    EXPECT_EQ(client.UpdateSprint(sprint), 4);
    // Deleting reports a missing connection as 3, while adding and updating a sprint report it as
    // 4.
    EXPECT_EQ(client.DeleteSprint(1), 3);
    EXPECT_FALSE(client.GetSprints(map.map));
}

}  // namespace client_planning_requests_test
