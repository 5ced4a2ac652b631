/*
 * Checks the conversation senders of the client against a scripted server, byte for byte. Each
 * table row pairs a request type and its expected body with a scripted reply and a call whose
 * result and filled-in records are then examined. The rows share the records declared at the top
 * of the test, and ids taken from early replies turn up in later requests, so they have to run in
 * table order. After the table come calls that must be refused without sending, a not-found reply,
 * and the results of a client that was never connected.
 */
#include <gtest/gtest.h>

#include "client_protocol/tests/client_test_support.h"

namespace client_conversation_requests_test {

using ConversationRequestsTest = ClientFixture;

// The boolean reply, type 7, with its first byte set. It serves the rows whose sender gives back
// nothing but success or failure.
const ScriptedReply kTrue = {7, ScriptedBody().U8(1).U8(0)};

TEST_F(ConversationRequestsTest, RequestsAndRepliesFollowTheirLayouts) {
    const CBrixString e("");
    CClientDataConversationGroup group;
    group.ParentGroupID = 1;
    group.ProductID = 10;
    group.Type = 2;
    group.Name = "Design";
    // Left at its defaults on purpose: the row that sends it expects -1 for both ids, type 0 and
    // two empty texts.
    CClientDataConversationGroup refused_group;
    RecordMap groups;
    CBrixOptimizedMap path;
    CClientDataConversationDocument topic;
    topic.ParentGroupID = 5;
    topic.UserID = kTestUserID;
    topic.Title = "Logo";
    topic.Text = "Which one?";
    // Filled by the "document" row and used again after the table, where a not-found reply must
    // leave it alone.
    CClientDataConversationDocument read;
    RecordMap templates;
    RecordMap topics;
    RecordMap hits;
    CClientDataConversationFilter search;
    search.MatchPhrase = 1;
    // The value 7 rather than 1 shows that this byte goes out as it is and is not reduced to a 0
    // or 1 flag.
    search.ThirdOption = 7;
    search.SearchTitles = 1;
    search.GroupID = 5;
    search.CreatedRangeActive = 1;
    search.SearchText = "logo";
    // All four range ends go into the request, those of the range that is not switched on too, so
    // each needs a known value for the body to compare equal.
    search.CreatedFrom = search.CreatedTo = search.ModifiedFrom = search.ModifiedTo = 0;
    CBrixOptimizedMap topic_users;
    CBrixList recipients;
    // The key kind is set before the first AddKey, which is handed a pointer to an int64_t.
    recipients.UseInt64Keys();
    for (int64_t id : {5, 6}) {
        recipients.AddKey(&id);
    }

    // A row holds its name, the request type, the expected body, the reply and the call. The
    // lambdas capture the locals by reference and change them: "add group" sets group.ID to 5,
    // which "update group" then expects as its first number, and "add topic" sets topic.ID to 9
    // for the text and title rows. Moving or removing one of the adding rows therefore breaks
    // later ones.
    const std::vector<SenderCase> cases = {
        {"add group",
         315,
         ScriptedBody().I64(1).I64(10).I32(2).Texts({"Design", e}).Zero(16),
         {316, ScriptedBody().U8(1).Zero(1).I64(5)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.AddConversationGroup(group));
             // The new id is the number after the success byte and one zero byte of the reply.
             EXPECT_EQ(group.ID, 5);
         }},
        {"add group refused: the id stays",
         315,
         ScriptedBody().I64(-1).I64(-1).I32(0).Texts({e, e}).Zero(16),
         {316, ScriptedBody().U8(0).Zero(1).I64(6)},
         [&](CClientInterface& c) {
             EXPECT_FALSE(c.AddConversationGroup(refused_group));
             // The refusing reply still carries the number 6. With the success byte at 0 it must
             // be ignored, so the record keeps its default of -1.
             EXPECT_EQ(refused_group.ID, -1);
         }},
        {"update group", 317,
         ScriptedBody().I64(5).I64(1).I64(10).I32(2).Texts({"Design", e}).Zero(16), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.UpdateConversationGroup(group)); }},
        {"delete group", 318, ScriptedBody().I64(5), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.DeleteConversationGroup(5)); }},
        {"groups",
         319,
         ScriptedBody().I64(-1),
         {320, ScriptedBody()
                   .I32(1)
                   .I64(5)
                   .I64(1)
                   .I64(10)
                   .I64(kTestUserID)
                   .I64(77)
                   .U8(1)
                   .U8(1)
                   .I32(2)
                   .Texts({"Design", "all about it"})
                   .Zero(16)},
         [&](CClientInterface& c) {
             // The -1 is sent unchanged as the parent. The reply gives a count of 1 and then one
             // record; where the count is 0, as in the path and topic list rows, the sender
             // returns false instead.
             EXPECT_TRUE(c.GetConversationGroups(-1, groups.map));
             // The map is keyed by the id at the head of the record, here 5. The cast is
             // unchecked, so the type named must be the one the sender stores.
             auto* g = static_cast<CClientDataConversationGroup*>(groups.map.Lookup(5));
             // A failed ASSERT returns only from this lambda, before the null pointer would be
             // used.
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->HasChildren, 1);
             EXPECT_EQ(g->Type, 2);
             EXPECT_TRUE(g->Description == CBrixString("all about it"));
         }},
        {"group path, empty",
         335,
         ScriptedBody().I64(5),
         {336, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_FALSE(c.GetConversationGroupPath(5, path)); }},
        {"move group", 337, ScriptedBody().I64(5).I64(2), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.MoveConversationGroup(5, 2)); }},
        {"hand the product down", 332, ScriptedBody().I64(5), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.UpdateConversationGroupParent(group)); }},
        {"add topic",
         321,
         ScriptedBody().I32(0).I64(5).I64(kTestUserID).Texts({"Logo", "Which one?", e, e}).Zero(40),
         {322, ScriptedBody().U8(1).Zero(1).I64(9)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.AddConversationTopic(topic));
             // The add request has no id in it. The 9 from the reply is what later lets the topic
             // be addressed.
             EXPECT_EQ(topic.ID, 9);
         }},
        {"topic text", 323,
         ScriptedBody()
             .I64(9)
             .I32(0)
             .I64(5)
             .I64(kTestUserID)
             .Texts({"Logo", "Which one?", e, e})
             .Zero(32),
         kTrue, [&](CClientInterface& c) { EXPECT_TRUE(c.SetConversationTopicText(topic)); }},
        {"topic title", 324, ScriptedBody().I64(9).I64(5).Texts({"Logo"}).Zero(8), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.UpdateConversationTopic(topic)); }},
        {"delete topic", 325, ScriptedBody().I64(9), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.DeleteConversationTopic(9)); }},
        {"move topic", 338, ScriptedBody().I64(9).I64(6), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.MoveConversationTopic(9, 6)); }},
        {"document",
         326,
         ScriptedBody().I64(9),
         {327, ScriptedBody()
                   .U8(1)
                   .Zero(1)
                   .I64(9)
                   .I32(0)
                   .I64(5)
                   .I64(kTestUserID)
                   .I64(100)
                   .I64(200)
                   .U8(1)
                   .U8(1)
                   .Texts({"Logo", "Which one?", "il", "tl"})},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetConversationDocument(9, read));
             EXPECT_EQ(read.ID, 9);
             // The reply holds 100 and then 200, different values so that a mix-up of the two
             // neighbouring timestamps would show.
             EXPECT_EQ(read.RecordLastModTimestamp, 200);
             EXPECT_EQ(read.MayWrite, 1);
             // This is the last of four texts. Its neighbour is "il", so reading one text too few
             // would be noticed.
             EXPECT_TRUE(read.TextTL == CBrixString("tl"));
         }},
        {"templates without text",
         328,
         ScriptedBody().U8(1).Zero(1),
         {329, ScriptedBody()
                   .I32(1)
                   .I64(11)
                   .I32(1)
                   .I64(5)
                   .I64(kTestUserID)
                   .I64(100)
                   .I64(200)
                   .U8(0)
                   .Zero(1)
                   .Texts({"Template", e, e, e})
                   .Zero(32)},
         [&](CClientInterface& c) {
             // The true argument becomes the leading 1 byte of the request; the topic list row
             // below passes false and expects 0 there.
             EXPECT_TRUE(c.GetConversationTemplates(templates.map, true));
             auto* t = static_cast<CClientDataConversationDocument*>(templates.map.Lookup(11));
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->Type, 1);
             // Three of the four texts are empty, yet the record must still be read to its end and
             // count as a found template.
             EXPECT_TRUE(t->Text.IsEmpty());
         }},
        {"topics of a group",
         330,
         ScriptedBody().I64(5).U8(0).Zero(1),
         {331, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_FALSE(c.GetConversationTopics(5, topics.map, false)); }},
        {"search, a hit with empty texts",
         333,
         ScriptedBody()
             .U8(1)
             .U8(0)
             .U8(7)
             .U8(0)
             .U8(1)
             .U8(0)
             .I64(-1)
             .I64(5)
             .I64(0)
             .I64(0)
             .U8(1)
             .Zero(1)
             .I64(0)
             .I64(0)
             .U8(0)
             .Zero(1)
             .Texts({"logo"})
             .Zero(8),
         {334, ScriptedBody()
                   .I32(1)
                   .I64(9)
                   .I32(0)
                   .I64(5)
                   .I64(kTestUserID)
                   .I64(100)
                   .I64(200)
                   .Texts({e, e})
                   .Zero(16)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.SearchConversations(search, hits.map));
             // A hit is laid out differently from a document: no flag bytes after the timestamps
             // and two texts instead of four. It therefore has its own record type.
             auto* h =
                 static_cast<CClientDataConversationDocumentSearchResults*>(hits.map.Lookup(9));
             ASSERT_NE(h, nullptr);
             EXPECT_TRUE(h->Location.IsEmpty());
         }},
        {"topic users",
         339,
         ScriptedBody().I64(9),
         {340, ScriptedBody().I64(9).I32(2).I64(5).I64(6)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetConversationTopicUsers(9, topic_users));
             // The reply repeats the topic id 9 before the count of 2. That 9 must not end up
             // among the keys.
             EXPECT_EQ(Keys(topic_users), (std::vector<int64_t>{5, 6}));
         }},
        {"topic message",
         354,
         ScriptedBody().I64(9).I32(2).Texts({"look"}).I64(5).I64(6).Zero(16),
         {355, ScriptedBody().I32(0)},
         [&](CClientInterface& c) {
             // The request puts the count of recipients before the text and their ids after it.
             // The result is the number in the reply, 0 here.
             EXPECT_EQ(c.SendConversationTopicMessage(9, recipients, CBrixString("look")), 0);
         }},
    };
    RunCases(cases);
    // These two are plain maps, so their values are freed by hand. The second is passed to a
    // sender again below.
    path.RemoveAllAndFreeValues();
    topic_users.RemoveAllAndFreeValues();

    // Forgets the requests of the table, so that the count checked below covers just the next
    // three calls.
    server.ClearRequests();
    CBrixList nobody;
    // An empty recipient list and a topic id of -1 are turned down before anything is sent, with
    // the same 3 that an unconnected client gives.
    EXPECT_EQ(client.SendConversationTopicMessage(9, nobody, CBrixString("x")), 3);
    EXPECT_EQ(client.SendConversationTopicMessage(-1, recipients, CBrixString("x")), 3);
    EXPECT_FALSE(client.GetConversationTopicUsers(-1, topic_users));
    EXPECT_EQ(server.RequestCount(), 0u);

    // Not found: the caller's document stays as it was.
    server.SetReply(326, {327, ScriptedBody().U8(0).Zero(47).Texts({e, e, e, e})});
    // The scripted reply is as long as a real one before its texts: 1 + 47 = 48 bytes, against
    // four single bytes, one I32 and five I64 (4 + 4 + 40). The refusal thus comes from the
    // success byte and not from a short body. Its texts are empty, so copying them would wipe this
    // title.
    read.Title = "kept";
    EXPECT_FALSE(client.GetConversationDocument(9, read));
    EXPECT_TRUE(read.Title == CBrixString("kept"));
}

// No server is started and ConnectToServer is not called. The bool senders then answer false,
// while the message sender, which returns a number, answers 3.
TEST(ConversationRequestsUnconnectedTest, EachSenderGivesItsNotConnectedResult) {
    CClientInterface client;
    CClientDataConversationGroup group;
    CClientDataConversationDocument document;
    RecordMap map;
    CBrixList users;
    EXPECT_FALSE(client.AddConversationGroup(group));
    EXPECT_FALSE(client.AddConversationTopic(document));
    EXPECT_FALSE(client.GetConversationDocument(1, document));
    EXPECT_FALSE(client.GetConversationGroups(-1, map.map));
    EXPECT_EQ(client.SendConversationTopicMessage(1, users, CBrixString("x")), 3);
}

}  // namespace client_conversation_requests_test
