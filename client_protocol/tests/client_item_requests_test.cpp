/*
 * Runs the client's item calls against a scripted server and checks both sides of each exchange:
 * the body the client sends and what the caller gets out of the reply. The first test lists the
 * exchanges in a table that RunCases works through. Its cases share one item, two filters and a
 * set of result maps and lists, so their order matters. The second test shows that a refused reply
 * or an id of -1 leaves the caller's records as they were. The last one pins the value each listed
 * call gives when there is no connection.
 */
#include <gtest/gtest.h>

#include "client_protocol/tests/client_test_support.h"

namespace {

using ItemRequestsTest = ClientFixture;

// A query entry: the fixed part, the summary, 8 spare bytes.
ScriptedBody ItemEntry(int64_t id, const char* summary) {
    // The fixed part comes to 176 bytes: six 64-bit values, a flag and its spare byte, another
    // 64-bit value, a second flag and spare byte, a double, thirteen ids and four flags.
    ScriptedBody b;
    b.I64(id)
        .I64(id * 10)
        .I64(100)
        .I64(200)
        .I64(300)
        .I64(400)
        .U8(1)
        .Zero(1)
        .I64(500)
        .U8(0)
        .Zero(1)
        .F64(2.5);
    // The ids count up from 1, so a reader that drops or swaps one ends up with a wrong number.
    // The thirteenth, 13, is the value the query case looks for in SprintDefID.
    for (int64_t i = 0; i < 13; ++i) {
        b.I64(i + 1);
    }
    return b.U8(1).U8(0).U8(1).U8(1).Texts({summary}).Zero(8);
}

TEST_F(ItemRequestsTest, RequestsAndRepliesFollowTheirLayouts) {
    // The fields hold different small numbers so that a misplaced one shows in the expected
    // bodies. Adding sends 1 to 7 in order. Updating starts with the id 70 and puts workflow 8
    // before type 4 and step 9 before priority 5.
    CClientDataItem item;
    item.ProductID = 1;
    item.ProductReleaseID = 2;
    item.TargetProductReleaseID = 3;
    item.ItemTypeID = 4;
    item.ItemPriorityID = 5;
    item.ItemCategoryID = 6;
    item.DueDate = 7;
    item.EstimatedHours = 1.5;
    item.Summary = "Crash on start";
    item.ID = 70;
    item.WorkflowID = 8;
    item.StepID = 9;
    item.CreationUserID = 10;
    item.AssignedUserID = 11;
    item.ResolutionUserID = 12;
    const CBrixString e("");
    RecordMap queried;
    RecordMap chart_items;
    CClientDataItemFilter filter;
    // The expected bodies hold zero for the range times, so the filters must not keep whatever
    // times they were constructed with.
    ZeroRangeTimes(filter);
    filter.AddProductID(31);
    filter.AddProductID(32);
    filter.Text = "needle";
    // Three products but one step. The chart query and both history queries by range have room for
    // a single product, so they must send 41 and leave out 42 and 43.
    CClientDataItemFilter chart_filter;
    ZeroRangeTimes(chart_filter);
    chart_filter.AddProductID(41);
    chart_filter.AddProductID(42);
    chart_filter.AddProductID(43);
    chart_filter.AddStepID(9);
    // One item and no steps: the history request then carries the counts 1 and 0 ahead of the
    // single id 70.
    CBrixOptimizedMap item_ids;
    item_ids.SetAt64(70, 70);
    CBrixOptimizedMap step_ids;
    RecordList history;
    RecordList edits;
    CClientDataNotificationDefinition watch;
    watch.ItemID = 70;
    watch.UserID = kTestUserID;
    watch.NotificationType = 2;
    watch.Email = "a@b.c";
    // A status, the id, the item number, three 64-bit values and the hours come before the
    // thirteen ids, 100 to 112. Seven empty texts stand between "D" and "R", so the last text is
    // found only if each empty record is stepped over correctly.
    ScriptedBody get_reply;
    get_reply.I32(0).I64(70).I64(700).I64(1).I64(2).I64(3).F64(4.5);
    for (int64_t i = 0; i < 13; ++i) {
        get_reply.I64(100 + i);
    }
    get_reply.U8(1).U8(1).Texts({"S", "D", "", "", "", "", "", "", "", "R"});
    // Ten values from 1 to 10 make up a whole history entry: the first is its creation time and
    // the tenth its target step.
    ScriptedBody history_entry;
    for (int64_t i = 0; i < 10; ++i) {
        history_entry.I64(i + 1);
    }

    // Each case gives a name, the request number, the body the client must send, the numbered
    // reply and the call with its checks. The reply's number is one above the request's, except
    // for the deleted watch, which is answered with 7. The lambdas hold the shared records by
    // reference, so a change made by one call is seen by the cases after it.
    const std::vector<SenderCase> cases = {
        {"add item with nine empty texts",
         175,
         ScriptedBody()
             .I64(1)
             .I64(2)
             .I64(3)
             .I64(4)
             .I64(5)
             .I64(6)
             .I64(7)
             .F64(1.5)
             .Texts({"Crash on start", e, e, e, e, e, e, e, e, e})
             .Zero(80),
         {176, ScriptedBody().I32(2).I64(71).I64(15)},
         [&](CClientInterface& c) {
             // The status comes back to the caller unchanged, even though it is not 0.
             EXPECT_EQ(c.AddItem(item), 2);
             // Copied whatever the status.
             EXPECT_EQ(item.ID, 71);
             EXPECT_EQ(item.ItemNumber, 15);
             // The reply has just overwritten the id with 71. The update case expects 70 at the
             // start of its body, so the id must be put back before that case runs.
             item.ID = 70;
         }},
        {"update item",
         177,
         ScriptedBody()
             .I64(70)
             .I64(1)
             .I64(2)
             .I64(3)
             .I64(8)
             .I64(4)
             .I64(9)
             .I64(5)
             .I64(6)
             .I64(10)
             .I64(11)
             .I64(12)
             .I64(7)
             .F64(1.5)
             .U8(1)
             .U8(1)
             .Texts({"Crash on start", e, e, e, e, e, e, e, e, e})
             .Zero(80),
         {178, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.UpdateItem(item, true), 0); }},
        {"get item",
         179,
         ScriptedBody().I64(70),
         {180, get_reply},
         [&](CClientInterface& c) {
             // A fresh record, so that nothing from the shared item can pass for a value read from
             // the reply.
             CClientDataItem read;
             EXPECT_EQ(c.GetItem(70, read), 0);
             EXPECT_EQ(read.ID, 70);
             EXPECT_EQ(read.ItemNumber, 700);
             EXPECT_EQ(read.EstimatedHours, 4.5);
             EXPECT_EQ(read.ProductID, 100);
             EXPECT_EQ(read.SprintDefID, 112);
             EXPECT_EQ(read.Watched, 1);
             EXPECT_TRUE(read.ResolutionTL == CBrixString("R"));
         }},
        {"query items: two products, the entries",
         181,
         ScriptedBody()
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I32(0)
             .I32(2)
             .I32(0)
             .I32(0)
             .U8(0)
             .U8(0)
             .U8(0)
             .Zero(10)
             .Zero(1)
             .Texts({"needle", e, e})
             .Zero(56)
             .I64(31)
             .I64(32),
         {182, ScriptedBody()
                   .I32(0)
                   .I32(2)
                   .Bytes(ItemEntry(5, "five").bytes())
                   .Bytes(ItemEntry(6, "six").bytes())},
         [&](CClientInterface& c) {
             // The request gives four set sizes in a row, here 0, 2, 0 and 0, and the product ids
             // 31 and 32 come at the very end, behind the texts and the spare bytes. Ids the
             // filter does not set travel as -1.
             EXPECT_EQ(c.QueryItems(filter, queried.map), 0);
             // This has to be an ASSERT: the lines below dereference the record found under 6,
             // which a failed query would not have put there.
             ASSERT_EQ(Keys(queried.map), (std::vector<int64_t>{5, 6}));
             auto* six = static_cast<CClientDataItem*>(queried.map.Lookup(6));
             EXPECT_TRUE(six->Summary == CBrixString("six"));
             EXPECT_EQ(six->ResolveStepEntryFound, 1);
             EXPECT_EQ(six->SprintDefID, 13);
             EXPECT_EQ(six->ItemActive, 1);
             // Asked again, item 5 keeps its first record.
             CClientDataItem* first = static_cast<CClientDataItem*>(queried.map.Lookup(5));
             // The second reply holds new entries for the same two ids. The map must neither grow
             // nor swap its record, so a pointer the caller already holds goes on naming the same
             // entry.
             EXPECT_EQ(c.QueryItems(filter, queried.map), 0);
             EXPECT_EQ(queried.map.GetCount(), 2);
             EXPECT_EQ(queried.map.Lookup(5), first);
         }},
        {"chart query sends only the first product",
         183,
         ScriptedBody()
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(41)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .U8(0)
             .Zero(10)
             .Zero(1)
             .I32(1)
             .Texts({e})
             .Zero(8)
             .I64(9),
         {184, ScriptedBody()
                   .I32(0)
                   .I32(1)
                   .I64(8)
                   .I64(80)
                   .I64(1)
                   .I64(2)
                   .I64(3)
                   .F64(0.5)
                   .I64(1)
                   .I64(2)
                   .I64(3)
                   .I64(4)
                   .I64(5)
                   .I64(6)
                   .I64(7)
                   .I64(8)
                   .I64(9)
                   .I64(10)
                   .I64(11)
                   .I64(12)
                   .I64(13)
                   .U8(1)
                   .Zero(1)},
         [&](CClientInterface& c) {
             // Product 41 goes out as a single value, while the step is sent as a set, with a
             // count of 1 and the id 9 at the end of the body.
             EXPECT_EQ(c.QueryItemsForChart(chart_filter, chart_items.map), 0);
             auto* i = static_cast<CClientDataItemForChart*>(chart_items.map.Lookup(8));
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(i->ItemNumber, 80);
             EXPECT_EQ(i->SprintDefID, 13);
         }},
        {"delete item",
         185,
         ScriptedBody().I64(70),
         {186, ScriptedBody().I32(1)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteItem(70), 1); }},
        {"transition",
         209,
         ScriptedBody().I64(70).I64(3),
         {210, ScriptedBody().I32(0).I64(9)},
         [&](CClientInterface& c) {
             // The new step comes back through the pointer, the status as the result; starting
             // from 0 makes sure the 9 came from the reply.
             int64_t step = 0;
             EXPECT_EQ(c.TransitionItem(70, 3, &step), 0);
             EXPECT_EQ(step, 9);
         }},
        {"assignment notice",
         237,
         ScriptedBody().I64(70).I64(11),
         {238, ScriptedBody().I32(2)},
         [&](CClientInterface& c) { EXPECT_EQ(c.NotifyItemAssignmentChanged(70, 11), 2); }},
        {"add watch",
         246,
         ScriptedBody()
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(70)
             .I32(2)
             .I32(1)
             .I32(0)
             .I64(kTestUserID)
             .Texts({"a@b.c"})
             .Zero(8),
         {247, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.AddItemWatch(watch), 0); }},
        {"delete watch",
         248,
         ScriptedBody().I64(kTestUserID).I64(70),
         {7, ScriptedBody().U8(1).U8(0)},
         [&](CClientInterface& c) { EXPECT_TRUE(c.DeleteItemWatch(kTestUserID, 70)); }},
        {"item count",
         356,
         ScriptedBody().U8(1).Zero(1),
         {357, ScriptedBody().I64(5000000000)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetItemCount(true), 5000000000); }},
        {"availability",
         358,
         {},
         {359, ScriptedBody().U8(1).Zero(1)},
         [&](CClientInterface& c) { EXPECT_TRUE(c.GetDatabaseAvailability()); }},
        {"workflow history of items",
         266,
         ScriptedBody().I64(100).I64(200).I64(1).I32(1).I32(0).I64(70),
         {267, ScriptedBody().I32(0).I32(1).Bytes(history_entry.bytes())},
         [&](CClientInterface& c) {
             // The order of arguments is not the order of the body: the first argument, 1, is sent
             // third, behind the times 100 and 200.
             EXPECT_EQ(c.QueryWorkflowHistory(1, 100, 200, item_ids, step_ids, history.list), 0);
             ASSERT_EQ(history.list.GetCount(), 1);
             auto* h = static_cast<CClientDataWorkflowHistory*>(history.list.GetAt(0));
             EXPECT_EQ(h->RecordCreationTimestamp, 1);
             EXPECT_EQ(h->TargetStepID, 10);
         }},
        {"workflow history by range",
         268,
         ScriptedBody()
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(-1)
             .I64(-1)
             .I64(41)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(-1)
             .I64(9)
             .U8(0)
             .U8(0)
             .U8(0)
             .U8(0),
         {269, ScriptedBody().I32(1)},
         [&](CClientInterface& c) {
             // The reply is nothing but status 1, so the list must keep the one entry it got from
             // the case before.
             EXPECT_EQ(c.QueryWorkflowHistoryByRange(chart_filter, history.list), 1);
         }},
        {"an item's workflow history",
         270,
         ScriptedBody().I64(70),
         {271, ScriptedBody().I32(0).I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetItemWorkflowHistory(70, history.list), 0); }},
        {"edit history query",
         272,
         ScriptedBody()
             .I64(0)
             .I64(0)
             .I32(0)
             .U8(0)
             .Zero(1)
             .I64(-1)
             .I64(41)
             .I64(-1)
             .U8(0)
             .U8(0)
             .U8(0)
             .Zero(1),
         {273, ScriptedBody().I32(0).I32(1).I64(1).I64(70).I64(3).I64(4).I64(5).I32(2)},
         [&](CClientInterface& c) {
             EXPECT_EQ(c.QueryItemEditHistory(chart_filter, edits.list), 0);
             auto* h = static_cast<CClientDataItemEditHistory*>(edits.list.GetAt(0));
             ASSERT_NE(h, nullptr);
             EXPECT_EQ(h->ItemTypeID, 5);
             EXPECT_EQ(h->EventType, 2);
         }},
        {"an item's edit history",
         274,
         ScriptedBody().I64(70),
         {275, ScriptedBody().I32(0).I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.GetItemEditHistory(70, edits.list), 0); }},
    };
    RunCases(cases);
    // Three cases were given this list, but just one reply carried an entry. The refused one and
    // the empty one neither added to it nor cleared it.
    EXPECT_EQ(history.list.GetCount(), 1);
    EXPECT_EQ(edits.list.GetCount(), 1);
    // A failed ASSERT in a case leaves only its lambda, so control still gets here and the map's
    // values are freed.
    item_ids.RemoveAllAndFreeValues();
}

TEST_F(ItemRequestsTest, AStatusLeavesTheCallersRecordsAlone) {
    CClientDataItem item;
    item.Summary = "kept";
    // A refused reply ends after its status. GetItem must return that status without touching the
    // record, which is why the summary is set beforehand.
    server.SetReply(179, {180, ScriptedBody().I32(1)});
    EXPECT_EQ(client.GetItem(5, item), 1);
    EXPECT_TRUE(item.Summary == CBrixString("kept"));
    RecordList history;
    // An id of -1 is turned down by the client itself with 3. The request count below stays at 1,
    // from GetItem alone, which shows that nothing was sent.
    EXPECT_EQ(client.GetItemWorkflowHistory(-1, history.list), 3);
    EXPECT_EQ(server.RequestCount(), 1u);
}

// Uses no fixture, so the client here has never been connected.
TEST(ItemRequestsUnconnectedTest, EachSenderGivesItsNotConnectedResult) {
    CClientInterface client;
    CClientDataItem item;
    CClientDataItemFilter filter;
    RecordMap map;
    RecordList list;
    // Adding and updating report 4, while the other calls here that return a status report 3, so a
    // caller cannot test for one common value.
    EXPECT_EQ(client.AddItem(item), 4);
    EXPECT_EQ(client.UpdateItem(item, false), 4);
    EXPECT_EQ(client.GetItem(1, item), 3);
    EXPECT_EQ(client.QueryItems(filter, map.map), 3);
    EXPECT_EQ(client.QueryItemsForChart(filter, map.map), 3);
    EXPECT_EQ(client.DeleteItem(1), 3);
    // Without a connection the count is 0, which a caller cannot tell from a count of no items.
    EXPECT_EQ(client.GetItemCount(false), 0);
    EXPECT_FALSE(client.GetDatabaseAvailability());
    EXPECT_EQ(client.QueryWorkflowHistoryByRange(filter, list.list), 3);
    EXPECT_EQ(client.GetItemEditHistory(1, list.list), 3);
}

}  // namespace
