/*
 * Exercises inbox, comment and watch calls as five users whose groups have levels 0 to 3 on one
 * product. Prepare seeds the product and item, adds the users, seeds the messages and comments
 * that need the users' ids, and logs everyone on last. Ids and clients are static, so the tests
 * share them and the rows they change; the inbox test, for one, must find ann's three seeded
 * notices untouched.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "foundation/text/vl_string_manager.h"
#include "server/main/tests/database_seed.h"
#include "server/main/tests/raw_request.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/server_records.h"
#include "server/requests/server_transactions.h"

// Remarks looked up by id, the inbox of messages and watch steps through the
// client library against the real server. Messages are the server's own
// notices: the test leaves them in the database while the server is down.

namespace {

using Messages = COwnedRecordMap<CClientDataMessage>;

// Reply 218 of a remark sent without its texts: the fixed fields and three
// empty text records.
const size_t kRemarkWithoutTexts =
    48 + 3 * static_cast<size_t>(CVLStringManager::GetRecordSize(CBrixString()));

class CommentMessageWatchTest : public PreparedSuite<CommentMessageWatchTest> {
protected:
    // The base class calls Prepare, which is protected here, so it needs to be a friend.
    friend class PreparedSuite<CommentMessageWatchTest>;
    static void Prepare() {
        fixture_ = new ServerSessionFixture;
        ASSERT_TRUE(fixture_->Start()) << fixture_->Failure();
        // First seeding: the product must exist before the groups below can be given a level on
        // it.
        ASSERT_TRUE(SeedDatabase(*fixture_, [](CKorvaneDatabaseInterface& db) {
            product_ = SeedProduct(db, "Watched");
            item_ = SeedItem(db, product_, "A watched item");
            item_type_ = SeedFirstItemType(db);
            return item_ != -1 && item_type_ != -1;
        })) << fixture_->Failure();
        // The number is the group's level on the product. The tests expect levels 0 and 2 to read
        // the item and write to its comments, level 1 to read only, and level 3 to do neither.
        const std::pair<const char*, int32_t> users[] = {
            {"ann", 0}, {"bob", 0}, {"carl", 1}, {"dora", 2}, {"eve", 3}};
        for (const auto& [name, level] : users) {
            // Each user gets a separate group because the level belongs to the group and not to
            // the user.
            const int64_t group =
                fixture_->AddGroup(std::string(name) + "-group", {{product_, level}});
            ASSERT_NE(group, -1);
            // Ids are keyed by the first letter of the name, so a new user needs a letter that is
            // not yet in use.
            ids_[name[0]] = fixture_->AddUser(name, "pw-" + std::string(name), group);
            ASSERT_NE(ids_[name[0]], -1);
        }
        ann_id_ = ids_['a'];
        bob_id_ = ids_['b'];
        // Three notices for ann (one read already), one for bob; a question,
        // its response and a plain comment on the item.
        ASSERT_TRUE(SeedDatabase(*fixture_, [](CKorvaneDatabaseInterface& db) {
            // Recipient and read flag of each notice. Ann ends up with two unread and one read,
            // bob with one unread.
            const std::pair<int64_t, bool> notices[] = {
                {ann_id_, false}, {ann_id_, true}, {ann_id_, false}, {bob_id_, false}};
            int n = 0;
            bool added = true;
            for (const auto& [recipient, read] : notices) {
                CKorvaneDataMessage message;
                message.Text = ("notice " + std::to_string(++n)).c_str();
                message.MessageType = 2;
                // n was already raised for the text, so "notice 1" gets item number 41 and "notice
                // 4" gets 44.
                message.ItemNumber = 40 + n;
                message.RecipientUserID = recipient;
                message.NotificationUserID = bob_id_;
                message.UserDefinedWatchType = 3;
                message.MessageRead = read;
                // AddMessage stands first so that it still runs after an earlier failure; the
                // other way round, && would skip it.
                added = db.AddMessage(message) && added;
            }
            // The third argument is the kind of comment: 1 for the question, 2 for the response, 0
            // for the plain one. No pairing of question and response is made here; a test does
            // that itself.
            question_ = SeedComment(db, item_, 1, ann_id_, "Why?");
            response_ = SeedComment(db, item_, 2, bob_id_, "Because.");
            remark_ = SeedComment(db, item_, 0, bob_id_, "Noted.");
            return added && remark_ != -1;
        })) << fixture_->Failure();
        // Comes after the last seeding, because the server is down while rows are put in directly.
        LogOnAll();
    }
    // Also used after a restart, where it fills the emptied client slots again.
    static void LogOnAll() {
        // The order must match the indexes used by Ann() to Eve() below.
        const char* names[] = {"ann", "bob", "carl", "dora", "eve"};
        for (int i = 0; i < 5; ++i) {
            clients_[i] = fixture_->LogOn(names[i], "pw-" + std::string(names[i]));
            ASSERT_NE(clients_[i], nullptr) << names[i];
        }
    }
    // The clients go first, since they are connected to the server that the fixture runs.
    static void TearDownTestSuite() {
        for (auto& client : clients_) {
            client.reset();
        }
        delete fixture_;
        fixture_ = nullptr;
    }
    static CClientInterface& Ann() { return *clients_[0]; }
    static CClientInterface& Bob() { return *clients_[1]; }
    static CClientInterface& Carl() { return *clients_[2]; }
    static CClientInterface& Dora() { return *clients_[3]; }
    static CClientInterface& Eve() { return *clients_[4]; }

    static ServerSessionFixture* fixture_;
    static int64_t product_, item_type_, item_, question_, response_, remark_;
    static int64_t ann_id_, bob_id_;
    static std::map<char, int64_t> ids_;
    static std::unique_ptr<CClientInterface> clients_[5];
};

ServerSessionFixture* CommentMessageWatchTest::fixture_ = nullptr;
int64_t CommentMessageWatchTest::product_ = -1;
int64_t CommentMessageWatchTest::item_ = -1;
int64_t CommentMessageWatchTest::item_type_ = -1;
int64_t CommentMessageWatchTest::question_ = -1;
int64_t CommentMessageWatchTest::response_ = -1;
int64_t CommentMessageWatchTest::remark_ = -1;
int64_t CommentMessageWatchTest::ann_id_ = -1;
int64_t CommentMessageWatchTest::bob_id_ = -1;
std::map<char, int64_t> CommentMessageWatchTest::ids_;
std::unique_ptr<CClientInterface> CommentMessageWatchTest::clients_[5];

// Reads ann's three notices, marks one unread notice as read and deletes the other, then looks at
// the inbox again.
TEST_F(CommentMessageWatchTest, TheInboxIsReadMarkedAndEmptiedByItsOwner) {
    Messages inbox;
    ASSERT_EQ(Ann().GetMessages(ann_id_, inbox.map()), 0);
    ASSERT_EQ(inbox.GetCount(), 3);
    // The first unread notice found goes into unread and the next into other. Which is which
    // depends on the order of the map and does not matter to the test.
    int64_t unread = -1;
    int64_t other = -1;
    inbox.ForEach([&](CClientDataMessage& m) {
        EXPECT_EQ(m.RecipientUserID, ann_id_);
        EXPECT_EQ(m.NotificationUserID, bob_id_);
        EXPECT_EQ(m.MessageType, 2);
        EXPECT_EQ(m.UserDefinedWatchType, 3);
        // Position 0 means that the text begins with "notice ".
        EXPECT_TRUE(m.Text.FindAnsi("notice ") == 0);
        if (m.MessageRead == 0) {
            (unread == -1 ? unread : other) = m.ID;
        }
    });
    // Set only if two unread notices were found, so this one check covers both ids.
    ASSERT_NE(other, -1);
    EXPECT_TRUE(Ann().HasUnreadMessages(ann_id_));

    EXPECT_EQ(Ann().SetMessageRead(unread, true), 0);
    EXPECT_EQ(Ann().DeleteMessage(other), 0);
    // Of the three notices one was read from the start, one has just been marked and one deleted,
    // so none is left unread.
    EXPECT_FALSE(Ann().HasUnreadMessages(ann_id_));
    // Status 1 is the answer for a message that no longer exists, for deleting and marking alike.
    EXPECT_EQ(Ann().DeleteMessage(other), 1);
    EXPECT_EQ(Ann().SetMessageRead(other, true), 1);
    // The flag can be taken back, after which the inbox counts as unread again.
    EXPECT_EQ(Ann().SetMessageRead(unread, false), 0);
    EXPECT_TRUE(Ann().HasUnreadMessages(ann_id_));

    Messages after;
    ASSERT_EQ(Ann().GetMessages(ann_id_, after.map()), 0);
    EXPECT_EQ(after.GetCount(), 2);
    EXPECT_EQ(after.Lookup(other), nullptr);
}

// Ann has the same level on the product as bob, so the refusals here rest on whose messages they
// are and not on product access.
TEST_F(CommentMessageWatchTest, NoUserReadsOrChangesAnotherUsersMessages) {
    Messages bobs;
    ASSERT_EQ(Bob().GetMessages(bob_id_, bobs.map()), 0);
    ASSERT_EQ(bobs.GetCount(), 1);
    int64_t bobs_message = -1;
    bobs.ForEach([&](CClientDataMessage& m) { bobs_message = m.ID; });

    Messages read;
    struct Case {
        const char* what;
        bool refused;
    };
    // The calls run while the array is being filled, in the order written. The loop below only
    // reports the results, so one failure does not hide the others.
    const Case cases[] = {
        {"read bob's inbox", Ann().GetMessages(bob_id_, read.map()) == 1 && read.GetCount() == 0},
        {"ask for bob's unread", !Ann().HasUnreadMessages(bob_id_)},
        {"mark bob's message read", Ann().SetMessageRead(bobs_message, true) == 1},
        {"delete bob's message", Ann().DeleteMessage(bobs_message) == 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.refused) << c.what;
    }
    // Bob's own view confirms the refusals: his single notice is still there and still unread.
    EXPECT_TRUE(Bob().HasUnreadMessages(bob_id_));
    Messages still;
    ASSERT_EQ(Bob().GetMessages(bob_id_, still.map()), 0);
    EXPECT_NE(still.Lookup(bobs_message), nullptr);
}

TEST_F(CommentMessageWatchTest, LookupsOfWhatIsNotThereAnswerEmpty) {
    // A remark that does not exist: status 1, the reset fields and no texts.
    const RawReply comment = SendRawRequest(Ann(), COMM_TRANSACTION_217_GET_COMMENT, {987654});
    EXPECT_EQ(comment.type, COMM_TRANSACTION_218_GET_COMMENT_RESULT);
    EXPECT_EQ(comment.body.size(), kRemarkWithoutTexts);
    EXPECT_EQ(comment.I32(0), 1);
    // The id follows the four-byte status, and -1 stands for no comment. The value checked next,
    // at offset 44, is the last of the 48 fixed bytes.
    EXPECT_EQ(comment.I64(4), -1);
    EXPECT_EQ(comment.I32(44), 0);

    CBrixList targets;
    EXPECT_FALSE(Ann().GetCommentTargetUsers(987654, targets));
    CBrixOptimizedMap parentage;
    EXPECT_FALSE(Ann().GetCommentParentage(987654, parentage));
    EXPECT_FALSE(Ann().AddCommentTargetUser(987654, bob_id_));
    EXPECT_FALSE(Ann().AddCommentParentage(987654, 987655));
    EXPECT_FALSE(Ann().DeleteCommentParentage(987654));

    CClientDataNotificationDefinition watch;
    watch.ItemID = 987654;
    watch.UserID = ann_id_;
    EXPECT_EQ(Ann().AddItemWatch(watch), 2);  // no such item to watch
    EXPECT_FALSE(Ann().DeleteItemWatch(ann_id_, 987654));
}

// Compares the raw reply for one question as its author, a reader and a user without access get
// it.
TEST_F(CommentMessageWatchTest, ARemarkIsReadWhereItsItemMayBeRead) {
    const RawReply full = SendRawRequest(Ann(), COMM_TRANSACTION_217_GET_COMMENT, {question_});
    EXPECT_EQ(full.I32(0), 0);
    EXPECT_EQ(full.I64(4), question_);
    EXPECT_EQ(full.I64(12), item_);
    EXPECT_EQ(full.I64(28), ann_id_);
    EXPECT_GT(full.body.size(), kRemarkWithoutTexts);  // the texts came along
    const RawReply reader = SendRawRequest(Carl(), COMM_TRANSACTION_217_GET_COMMENT, {question_});
    EXPECT_EQ(reader.I32(0), 0);
    // Without access: status 2, the fields but not the texts.
    const RawReply outsider = SendRawRequest(Eve(), COMM_TRANSACTION_217_GET_COMMENT, {question_});
    EXPECT_EQ(outsider.I32(0), 2);
    // Even a refused reply names the item, so status 2 differs from the status 1 of an unknown
    // comment, where the id is reset to -1.
    EXPECT_EQ(outsider.I64(12), item_);
    EXPECT_EQ(outsider.body.size(), kRemarkWithoutTexts);
}

// Links users and a response to the question, with each step tried by users who may and may not do
// it.
TEST_F(CommentMessageWatchTest, QuestionsNameTheirUsersAndResponsesTheirQuestion) {
    struct Case {
        CClientInterface& client;
        bool may_write, may_read;
    };
    const Case cases[] = {
        {Ann(), true, true}, {Carl(), false, true}, {Dora(), true, true}, {Eve(), false, false}};
    for (const Case& c : cases) {
        // Every user tries to add themselves. Only ann and dora succeed, which gives the two
        // targets counted below.
        EXPECT_EQ(c.client.AddCommentTargetUser(question_, c.client.GetLoggedInUserID()),
                  c.may_write);
    }
    for (const Case& c : cases) {
        CBrixList targets;
        EXPECT_EQ(c.client.GetCommentTargetUsers(question_, targets), c.may_read);
        if (c.may_read) {
            EXPECT_EQ(targets.GetCount(), 2);  // ann and dora
        }
    }

    // Question first, response second. The refused attempt comes before the accepted one, so the
    // pair found below is dora's.
    EXPECT_FALSE(Carl().AddCommentParentage(question_, response_));
    EXPECT_TRUE(Dora().AddCommentParentage(question_, response_));
    for (const Case& c : cases) {
        CBrixOptimizedMap parentage;
        // Takes the item's id, not a comment's, and fills a map from response id to a separately
        // allocated question id.
        ASSERT_EQ(c.client.GetCommentParentage(item_, parentage), c.may_read);
        if (c.may_read) {
            // Only the response is listed, paired with its question.
            EXPECT_EQ(parentage.GetCount(), 1);
            ASSERT_NE(parentage.Lookup(response_), nullptr);
            EXPECT_EQ(*static_cast<int64_t*>(parentage.Lookup(response_)), question_);
        }
        // The values are bare numbers on the heap and not client records, so the map has to free
        // them itself before it goes out of scope.
        parentage.RemoveAllAndFreeValues();
    }
    EXPECT_FALSE(Carl().DeleteCommentParentage(question_));
    EXPECT_TRUE(Ann().DeleteCommentParentage(question_));
    CBrixOptimizedMap unpaired;
    ASSERT_TRUE(Ann().GetCommentParentage(item_, unpaired));
    // Removing the pairing does not remove the response from the list; it stays, with -1 as its
    // question.
    EXPECT_EQ(*static_cast<int64_t*>(unpaired.Lookup(response_)), -1);
    unpaired.RemoveAllAndFreeValues();
}

TEST_F(CommentMessageWatchTest, UsersWatchReadableItemsForThemselvesOnly) {
    // An e-mail watch of the item for the user, at the address.
    auto add = [](CClientInterface& client, int64_t user_id, const char* email) {
        CClientDataNotificationDefinition watch;
        watch.ItemID = item_;
        watch.UserID = user_id;
        watch.NotificationType = 1;
        watch.UserDefinedWatchType = 0;
        watch.Email = email;
        return client.AddItemWatch(watch);
    };
    EXPECT_EQ(add(Ann(), ann_id_, "ann@example.com"), 0);
    // In an SMTP dialogue the carriage return and line feed would end the address line and make
    // the rest a command of its own. Such an address is answered with status 1.
    EXPECT_EQ(add(Ann(), ann_id_, "ann@example.com\r\nRCPT TO:<all@example.com>"), 1);
    // Status 2 covers both a watch for somebody else, as here, and an item the user may not read,
    // as with eve below.
    EXPECT_EQ(add(Ann(), bob_id_, "bob@example.com"), 2);
    EXPECT_EQ(add(Eve(), ids_['e'], "eve@example.com"), 2);
    // An empty address is accepted, and read access is enough to watch.
    EXPECT_EQ(add(Carl(), ids_['c'], ""), 0);

    // Tried while ann's watch still exists, so the refusal is about the user and not about a
    // missing watch.
    EXPECT_FALSE(Bob().DeleteItemWatch(ann_id_, item_));
    EXPECT_TRUE(Ann().DeleteItemWatch(ann_id_, item_));
    EXPECT_FALSE(Ann().DeleteItemWatch(ann_id_, item_));
    EXPECT_TRUE(Carl().DeleteItemWatch(ids_['c'], item_));

    // The steps one may watch: those of the product's workflow, for users
    // with access to it.
    CBrixList steps;
    EXPECT_EQ(Carl().GetWatchSteps(product_, item_type_, steps), 0);
    EXPECT_GT(steps.GetCount(), 1);
    CBrixList none;
    // No access is not an error here: the status is 0 and the list stays empty.
    EXPECT_EQ(Eve().GetWatchSteps(product_, item_type_, none), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

// Compares the inbox before and after instead of expecting fixed counts, because other tests may
// already have deleted or marked notices.
TEST_F(CommentMessageWatchTest, MessagesOutlastARestart) {
    Messages before;
    ASSERT_EQ(Ann().GetMessages(ann_id_, before.map()), 0);
    // Closes the sessions before the server goes down; LogOnAll opens new ones, which later tests
    // can use as well.
    for (auto& client : clients_) {
        client.reset();
    }
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnAll();
    Messages after;
    ASSERT_EQ(Ann().GetMessages(ann_id_, after.map()), 0);
    EXPECT_EQ(after.GetCount(), before.GetCount());
    before.ForEach([&](CClientDataMessage& m) {
        // A fatal assertion returns from the lambda only, so a missing message skips its own flag
        // check and not the remaining messages.
        ASSERT_NE(after.Lookup(m.ID), nullptr);
        EXPECT_EQ(after.Lookup(m.ID)->MessageRead, m.MessageRead);
    });
}

}  // namespace
