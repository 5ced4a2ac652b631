/*
 * Feeds a connected client one broken reply at a time and checks that the sender reports failure
 * without changing what the caller passed in. The cases come from two tables: eight faults for the
 * product request, which share one check, and a longer list in which a case brings its own call
 * and expected result. One loop scripts the reply on the fixture's server and then runs the call
 * through the fixture's client. Because that client is shared by the whole run, the closing checks
 * can show that it is still connected, still gets a good answer and has released its contexts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client_protocol/tests/client_test_support.h"

namespace {

using MalformedRepliesTest = ClientFixture;

// One malformed reply: the sender must give its not-connected result and
// leave the caller's containers and records as they were.
struct MalformedCase {
    std::string name;
    // The type the client sends, under which the reply is scripted. The reply carries its own
    // type, normally one higher, as with 132 and 133.
    int32_t request_type;
    ScriptedReply reply;
    // Makes the call and checks its result itself, because the failure value differs by sender:
    // false, 2, 3 or 4.
    std::function<void(CClientInterface&)> call;
};

// A product entry whose name record claims more characters than the body has.
ScriptedBody ProductWithLongName() {
    // The name record is a character count, a width byte and then the characters. Here the count
    // says 5000 but three bytes follow, so a reader that trusted the count would run past the
    // body.
    return ScriptedBody().I32(1).I64(10).I64(0).U8(1).Zero(1).I32(0).I64(-1).I32(5000).U8(0).Bytes(
        "abc", 3);
}

TEST_F(MalformedRepliesTest, FailCleanlyAndKeepNothing) {
    // These all answer request 132, whose proper reply type is 133. The 7 and 6 entries fail on
    // the type, the others on the body.
    const std::vector<ScriptedReply> product_faults = {
        {133, ScriptedBody().I32(1).I64(10).I64(0)},     // short entry
        {133, ScriptedBody().I32(-1)},                   // negative count
        {133, ProductWithLongName()},                    // string record past the end
        {133, ScriptedBody().I32(1000000000).Zero(64)},  // count beyond the body
        {133, ScriptedBody().I32(1).I64(10).I64(0).U8(1).Zero(1).I32(0).I64(-1).I32(1).U8(9).Zero(
                  40)},                   // unknown text width
        {7, ScriptedBody().U8(1).U8(0)},  // wrong reply type
        {6, {}},                          // unsupported
        {133, {}},                        // empty body
    };
    std::vector<MalformedCase> cases;
    for (size_t i = 0; i < product_faults.size(); ++i) {
        cases.push_back(
            {"products " + std::to_string(i), 132, product_faults[i], [](CClientInterface& c) {
                 // A fresh map for each fault, so a count of 0 means that this reply left nothing
                 // behind.
                 RecordMap map;
                 EXPECT_FALSE(c.GetProducts(map.map, false));
                 EXPECT_EQ(map.map.GetCount(), 0);
             }});
    }
    const std::vector<MalformedCase> more = {
        {"item types with a negative count",
         147,
         {148, ScriptedBody().I32(-2)},
         [](CClientInterface& c) {
             RecordMap map;
             EXPECT_FALSE(c.GetItemTypes(map.map));
         }},
        {"a second entry cut short",
         181,
         {182, ScriptedBody().I32(0).I32(2).Zero(184 + 9).Zero(100)},
         [](CClientInterface& c) {
             CClientDataItemFilter filter;
             RecordMap map;
             // The count promises two entries, and only the second is short. The map must still
             // end up empty, so a complete first entry may not be kept when a later one fails.
             EXPECT_EQ(c.QueryItems(filter, map.map), 3);
             EXPECT_EQ(map.map.GetCount(), 0);
         }},
        {"an item cut short",
         179,
         {180, ScriptedBody().I32(0).I64(5).I64(6)},
         [](CClientInterface& c) {
             CClientDataItem item;
             item.Summary = "kept";
             // The reply reports status 0 and even holds the id 5, yet the result is 3 and neither
             // the id nor the summary of the caller's item changes.
             EXPECT_EQ(c.GetItem(5, item), 3);
             EXPECT_EQ(item.ID, -1);
             EXPECT_TRUE(item.Summary == CBrixString("kept"));
         }},
        {"an add result without the id",
         175,
         {176, ScriptedBody().I32(0)},
         [](CClientInterface& c) {
             CClientDataItem item;
             // Status 0 alone is not success here: without the new id the sender gives 4 and the
             // item keeps its id of -1.
             EXPECT_EQ(c.AddItem(item), 4);
             EXPECT_EQ(item.ID, -1);
         }},
        {"a history entry one byte short",
         270,
         {271, ScriptedBody().I32(0).I32(1).Zero(79)},
         [](CClientInterface& c) {
             RecordList list;
             // An entry takes 80 bytes and the body has 79, which tests the exact edge of the
             // length check.
             EXPECT_EQ(c.GetItemWorkflowHistory(5, list.list), 3);
             EXPECT_EQ(list.list.GetCount(), 0);
         }},
        {"watch steps beyond the body",
         249,
         {250, ScriptedBody().I32(0).I32(3).I64(1).I64(2)},
         [](CClientInterface& c) {
             CBrixList list;
             // Three ids are announced and two are present; the two good ones must not reach the
             // list.
             EXPECT_EQ(c.GetWatchSteps(1, 2, list), 3);
             EXPECT_EQ(list.GetCount(), 0);
         }},
        {"parentage with a negative count",
         226,
         {227, ScriptedBody().I64(5).U8(1).Zero(1).I32(-1)},
         [](CClientInterface& c) {
             CBrixOptimizedMap map;
             EXPECT_FALSE(c.GetCommentParentage(5, map));
             EXPECT_EQ(map.GetCount(), 0);
         }},
        {"a saved filter whose id count runs past the end",
         260,
         {261, ScriptedBody()
                   .I32(0)
                   .I32(1)
                   .I64(50)
                   .I64(0)
                   .Zero(112)
                   .I32(100000)
                   .Zero(12)
                   .Texts({"", "", "", "", ""})
                   .Zero(40)},
         [](CClientInterface& c) {
             RecordMap map;
             // The 112 zero bytes cover the fixed fields up to the id counts. The first count then
             // claims 100000 ids, while the other three are 0 and no ids follow the texts.
             EXPECT_EQ(c.GetUserItemFilters(1, map.map), 2);
             EXPECT_EQ(map.map.GetCount(), 0);
         }},
        {"a chart with its text past the end",
         284,
         {285, ScriptedBody().I64(3).I32(1).I64(60).Zero(150).I32(77).U8(0)},
         [](CClientInterface& c) {
             RecordList list;
             // The 150 zero bytes fill the chart's fixed fields, so the fault lies in the text
             // record alone: it claims 77 characters and the body ends after the width byte.
             EXPECT_FALSE(c.GetDashboardCharts(1, list.list));
             EXPECT_EQ(list.list.GetCount(), 0);
         }},
        {"sprints cut short",
         298,
         {299, ScriptedBody().U8(1).Zero(1).I32(1).I64(40)},
         [](CClientInterface& c) {
             RecordMap map;
             EXPECT_FALSE(c.GetSprints(map.map));
             EXPECT_EQ(map.map.GetCount(), 0);
         }},
        {"a document with its texts past the end",
         326,
         {327, ScriptedBody().U8(1).Zero(1).Zero(46).I32(10).U8(0)},
         [](CClientInterface& c) {
             CClientDataConversationDocument document;
             EXPECT_FALSE(c.GetConversationDocument(9, document));
             EXPECT_EQ(document.ID, -1);
         }},
        {"attachments with a negative count",
         197,
         {198, ScriptedBody().U8(1).Zero(1).I32(-5)},
         [](CClientInterface& c) {
             RecordList list;
             EXPECT_FALSE(c.GetItemAttachments(1, -1, list.list));
         }},
        {"a status reply without its status",
         185,
         {186, ScriptedBody().U8(0)},
         [](CClientInterface& c) { EXPECT_EQ(c.DeleteItem(5), 3); }},
        {"the wrong result type",
         294,
         {186, ScriptedBody().I32(0)},
         [](CClientInterface& c) { EXPECT_EQ(c.DeleteSprint(5), 3); }},
        {"a group path beyond the body",
         335,
         {336, ScriptedBody().I32(2).I64(1)},
         [](CClientInterface& c) {
             CBrixOptimizedMap map;
             EXPECT_FALSE(c.GetConversationGroupPath(5, map));
             EXPECT_EQ(map.GetCount(), 0);
         }},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const MalformedCase& c : cases) {
        // Puts the case name into failure messages. The product cases share the same check lines,
        // so a line number could not tell them apart.
        SCOPED_TRACE(c.name);
        // Cleared before each case so that a reply scripted earlier cannot answer this one.
        server.ClearReplies();
        server.SetReply(c.request_type, c.reply);
        c.call(client);
    }
    // The connection took every fault in its stride and holds no context.
    EXPECT_TRUE(client.IsConnected());
    // The loop has cleared the earlier script for 185, so a good one is set. The same call that
    // gave 3 for the truncated status must now give 0.
    server.SetReply(185, {186, ScriptedBody().I32(0)});
    EXPECT_EQ(client.DeleteItem(5), 0);
    // The context count may drop a little after the last call returns, so it is polled for up to
    // 200 times 10 ms, about two seconds. The check after the loop fails the test if that was not
    // enough.
    for (int i = 0; i < 200 && client.GetContextManager()->GetContextCount() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(client.GetContextManager()->GetContextCount(), 0);
}

}  // namespace
