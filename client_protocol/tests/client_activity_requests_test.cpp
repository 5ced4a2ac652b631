/*
 * Checks the client's requests about comments, their target users and parentage, change notices
 * and messages against a scripted server. A table holds, for each sender, the request type, the
 * exact body expected, the reply to give and the call with its checks. Two further tests cover
 * calls that must send nothing because an id is negative, and calls on a client without a
 * connection.
 */
#include <gtest/gtest.h>

#include "client_protocol/tests/client_test_support.h"

namespace {

using ActivityRequestsTest = ClientFixture;

// The common yes answer, type 7: a result byte of 1 and a filler byte. The unread messages case
// scripts the same type with 0 and expects false.
const ScriptedReply kTrue = {7, ScriptedBody().U8(1).U8(0)};

TEST_F(ActivityRequestsTest, RequestsAndRepliesFollowTheirLayouts) {
    CClientDataComment comment;
    comment.ItemID = 70;
    comment.UserID = kTestUserID;
    comment.CommentType = 1;
    comment.Text = "Why?";
    RecordMap comments;
    // An empty record under id 3 is in place before the call, so the comments case can show that a
    // held record is not replaced.
    comments.map.SetAtPointer(3, new CClientDataComment);
    CBrixList targets;
    CBrixOptimizedMap parentage;
    // Response 8 already points to question 1; the scripted reply will offer question 2 for it.
    parentage.SetAt64(8, 1);
    RecordMap messages;
    const CBrixString e("");

    // The rows depend on their order and on shared objects captured by reference: the add case
    // stores id 90 in comment, and the update case expects that 90 in its body. Moving or removing
    // the first row breaks the second.
    const std::vector<SenderCase> cases = {
        {"add comment, status and id",
         211,
         ScriptedBody().I64(70).I64(-1).I64(kTestUserID).I32(1).Texts({"Why?", e, e}).Zero(24),
         {212, ScriptedBody().I32(3).I64(90)},
         [&](CClientInterface& c) {
             // Status 3 is also what an unconnected client returns, so the id checked next is what
             // proves that the reply was read. It also shows that the id is taken over whatever
             // the status.
             EXPECT_EQ(c.AddItemComment(comment), 3);
             EXPECT_EQ(comment.ID, 90);
         }},
        {"update comment",
         213,
         ScriptedBody().I64(70).I64(-1).I64(90).Texts({"Why?", e, e}).Zero(24),
         {214, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.UpdateItemComment(comment), 0); }},
        {"delete comment",
         215,
         ScriptedBody().I64(90).I64(70).I64(-1),
         {216, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteItemComment(70, -1, 90), 0); }},
        {"comments: an id already held is skipped",
         219,
         ScriptedBody().I64(70).I64(-1).I32(2),
         {220, ScriptedBody()
                   .I32(0)
                   .I32(2)
                   .I64(3)
                   .I64(70)
                   .I64(-1)
                   .I64(5)
                   .I64(10)
                   .I32(2)
                   .Texts({"new", e, e})
                   .Zero(24)
                   .I64(4)
                   .I64(70)
                   .I64(-1)
                   .I64(5)
                   .I64(11)
                   .I32(2)
                   .Texts({"four", "il", "tl"})
                   .Zero(24)},
         [&](CClientInterface& c) {
             // The reply carries comments 3 and 4. The text "new" of comment 3 must be dropped,
             // yet its whole record has to be stepped over, or comment 4 would be read from the
             // wrong place.
             EXPECT_EQ(c.GetItemComments(70, -1, comments.map, 2), 0);
             ASSERT_EQ(Keys(comments.map), (std::vector<int64_t>{3, 4}));
             auto* kept = static_cast<CClientDataComment*>(comments.map.Lookup(3));
             EXPECT_TRUE(kept->Text.IsEmpty());
             auto* four = static_cast<CClientDataComment*>(comments.map.Lookup(4));
             // The record's three texts are told apart by their content: "four", "il" and "tl",
             // the last being TextTL.
             EXPECT_TRUE(four->TextTL == CBrixString("tl"));
             EXPECT_EQ(four->RecordCreationTimestamp, 11);
         }},
        {"target user", 221, ScriptedBody().I64(90).I64(5), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.AddCommentTargetUser(90, 5)); }},
        {"target users",
         222,
         ScriptedBody().I64(90),
         {223, ScriptedBody().I64(90).U8(1).Zero(1).I32(2).I64(5).I64(6)},
         [&](CClientInterface& c) {
             // The reply repeats the comment id before its flag and count. A set flag alone is not
             // enough for true: the next case answers comment 91 with flag 1 and count 0, and
             // expects false.
             EXPECT_TRUE(c.GetCommentTargetUsers(90, targets));
             EXPECT_EQ(ListKeys(targets), (std::vector<int64_t>{5, 6}));
         }},
        {"target users, found but none",
         222,
         ScriptedBody().I64(91),
         {223, ScriptedBody().I64(91).U8(1).Zero(1).I32(0)},
         [&](CClientInterface& c) { EXPECT_FALSE(c.GetCommentTargetUsers(91, targets)); }},
        {"add parentage", 224, ScriptedBody().I64(90).I64(91), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.AddCommentParentage(90, 91)); }},
        {"delete parentage", 225, ScriptedBody().I64(90), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.DeleteCommentParentage(90)); }},
        {"parentage: a held response keeps its question",
         226,
         ScriptedBody().I64(70),
         {227, ScriptedBody().I64(70).U8(1).Zero(1).I32(2).I64(8).I64(2).I64(9).I64(-1)},
         [&](CClientInterface& c) {
             EXPECT_TRUE(c.GetCommentParentage(70, parentage));
             // The reply holds pairs of response and question: (8, 2) and (9, -1). Response 8
             // keeps its 1, while 9 is new and enters with -1 as it came.
             EXPECT_EQ(*static_cast<int64_t*>(parentage.Lookup(8)), 1);
             EXPECT_EQ(*static_cast<int64_t*>(parentage.Lookup(9)), -1);
         }},
        {"comment changed", 251, ScriptedBody().I64(70).I64(90), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.NotifyItemCommentChanged(70, 90)); }},
        {"question changed", 252, ScriptedBody().I64(70).I64(90), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.NotifyItemQuestionChanged(70, 90)); }},
        {"question added", 253, ScriptedBody().I64(70).I64(90).I64(5), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.NotifyItemQuestionAdded(70, 90, 5)); }},
        {"question answered", 254, ScriptedBody().I64(70).I64(90).I64(6), kTrue,
         [&](CClientInterface& c) { EXPECT_TRUE(c.NotifyItemQuestionAnswered(70, 90, 6)); }},
        {"messages",
         230,
         ScriptedBody().I64(kTestUserID),
         {231, ScriptedBody()
                   .I32(0)
                   .I32(1)
                   .I64(1)
                   .I64(70)
                   .I64(7)
                   .I64(10)
                   .I64(8)
                   .I32(1)
                   .I32(2)
                   .I64(500)
                   .U8(1)
                   .Zero(1)
                   .I64(5)
                   .I64(kTestUserID)
                   .Texts({"reached Done"})
                   .Zero(8)},
         [&](CClientInterface& c) {
             // The user is an argument here, but SetMessageRead and DeleteMessage take just the
             // message id. Their expected bodies still begin with kTestUserID, so the client has
             // to supply the user itself.
             EXPECT_EQ(c.GetMessages(kTestUserID, messages.map), 0);
             auto* m = static_cast<CClientDataMessage*>(messages.map.Lookup(1));
             ASSERT_NE(m, nullptr);
             // The reply begins with the ids 1 and 70, then 7 as the item number. Neighbouring
             // fields carry different values, so a swapped pair shows: of the two 32-bit fields, 1
             // and 2, the second is the message type.
             EXPECT_EQ(m->ItemNumber, 7);
             EXPECT_EQ(m->MessageType, 2);
             EXPECT_EQ(m->MessageRead, 1);
             EXPECT_EQ(m->RecipientUserID, kTestUserID);
             EXPECT_TRUE(m->Text == CBrixString("reached Done"));
         }},
        {"unread messages",
         232,
         ScriptedBody().I64(kTestUserID),
         {7, ScriptedBody().U8(0).U8(0)},
         [&](CClientInterface& c) { EXPECT_FALSE(c.HasUnreadMessages(kTestUserID)); }},
        {"message read: the user before the message",
         233,
         ScriptedBody().I64(kTestUserID).I64(1).U8(1).Zero(1),
         {234, ScriptedBody().I32(0)},
         [&](CClientInterface& c) { EXPECT_EQ(c.SetMessageRead(1, true), 0); }},
        {"delete message",
         235,
         ScriptedBody().I64(kTestUserID).I64(1),
         {236, ScriptedBody().I32(1)},
         [&](CClientInterface& c) { EXPECT_EQ(c.DeleteMessage(1), 1); }},
    };
    RunCases(cases);
    // This map is a plain one, not a RecordMap, so the test releases its allocated values itself,
    // the one set at the start included.
    parentage.RemoveAllAndFreeValues();
}

// A negative id in either position is refused before anything is sent.
TEST_F(ActivityRequestsTest, RefusedIdsSendNothing) {
    CBrixList users;
    CBrixOptimizedMap map;
    EXPECT_FALSE(client.AddCommentTargetUser(1, -1));
    EXPECT_FALSE(client.AddCommentTargetUser(-1, 1));
    EXPECT_FALSE(client.GetCommentTargetUsers(-1, users));
    EXPECT_FALSE(client.AddCommentParentage(-1, 1));
    EXPECT_FALSE(client.DeleteCommentParentage(-1));
    EXPECT_FALSE(client.GetCommentParentage(-1, map));
    // False alone could also come from a request that got no usable reply; the count of 0 rules
    // that out.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Senders with a status answer 3 without a connection, and those with a yes or no answer false.
// Callers can rely on these results, so changing one changes the interface.
TEST(ActivityRequestsUnconnectedTest, EachSenderGivesItsNotConnectedResult) {
    CClientInterface client;
    CClientDataComment comment;
    RecordMap map;
    EXPECT_EQ(client.AddItemComment(comment), 3);
    EXPECT_EQ(client.UpdateItemComment(comment), 3);
    EXPECT_EQ(client.DeleteItemComment(1, -1, 2), 3);
    EXPECT_EQ(client.GetItemComments(1, -1, map.map, 0), 3);
    EXPECT_EQ(client.GetMessages(1, map.map), 3);
    EXPECT_EQ(client.SetMessageRead(1, true), 3);
    EXPECT_EQ(client.DeleteMessage(1), 3);
    EXPECT_FALSE(client.HasUnreadMessages(1));
    EXPECT_FALSE(client.NotifyItemCommentChanged(1, 2));
}

}  // namespace
