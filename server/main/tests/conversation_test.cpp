/*
 * Calls one running server through five logged-on clients and checks what each may see and change.
 * Prepare starts the server, seeds a product and the users, and then logs them on; the tests share
 * that server, its database and the static clients. Groups made by one test stay there for the
 * next, so checks at the root level look for particular ids, while checks under a fresh parent can
 * compare the whole set of children. The restart test replaces the clients, so a reference from
 * Ann() to Eve() must not be kept across it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "foundation/text/owned_records.h"
#include "server/main/tests/database_seed.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"

// Conversation groups, topics and templates through the client library
// against the real server: the tree, the rights on it, and what is kept
// over a restart.

namespace {

using Groups = COwnedRecordMap<CClientDataConversationGroup>;
using Documents = COwnedRecordMap<CClientDataConversationDocument>;

class ConversationTest : public PreparedSuite<ConversationTest> {
protected:
    friend class PreparedSuite<ConversationTest>;
    // The order matters: the user groups need product_, and LogOnAll needs the users. A failed
    // ASSERT leaves only the function it stands in, so LogOnAll comes last, where nothing after it
    // can run with missing clients.
    static void Prepare() {
        fixture_ = new ServerSessionFixture;
        ASSERT_TRUE(fixture_->Start()) << fixture_->Failure();
        ASSERT_TRUE(SeedDatabase(*fixture_, [](CKorvaneDatabaseInterface& db) {
            product_ = SeedProduct(db, "Conversations");
            return product_ != -1;
        })) << fixture_->Failure();
        // The number is the level of the user's group on the product. The rights test expects full
        // control for 0, read only for 1, comment only for 2 and nothing for 3. Ann and Bob both
        // have 0 but in separate groups, so one can act on what the other created.
        const std::pair<const char*, int32_t> users[] = {
            {"ann", 0}, {"bob", 0}, {"carl", 1}, {"dora", 2}, {"eve", 3}};
        for (const auto& [name, level] : users) {
            const int64_t group =
                fixture_->AddGroup(std::string(name) + "-group", {{product_, level}});
            ASSERT_NE(group, -1);
            ASSERT_NE(fixture_->AddUser(name, "pw-" + std::string(name), group), -1);
        }
        LogOnAll();
    }
    static void TearDownTestSuite() {
        // The clients are static, so without the reset they would be destroyed at program exit,
        // after the fixture that logged them on.
        for (auto& client : clients_) {
            client.reset();
        }
        delete fixture_;
        fixture_ = nullptr;
    }
    // The order of the names must match the indexes used by Ann() to Eve(). This also runs after a
    // restart, when the slots have been emptied.
    static void LogOnAll() {
        const char* names[] = {"ann", "bob", "carl", "dora", "eve"};
        for (int i = 0; i < 5; ++i) {
            clients_[i] = fixture_->LogOn(names[i], "pw-" + std::string(names[i]));
            ASSERT_NE(clients_[i], nullptr) << names[i];
        }
    }

    static CClientInterface& Ann() { return *clients_[0]; }
    static CClientInterface& Bob() { return *clients_[1]; }
    static CClientInterface& Carl() { return *clients_[2]; }
    static CClientInterface& Dora() { return *clients_[3]; }
    static CClientInterface& Eve() { return *clients_[4]; }

    // Returns the ID that the call filled in, or -1 when it fails. As a parent, -1 means the root
    // level, so passing on the id of a group that failed would ask for a root group instead of a
    // child. Type 1 makes the group private.
    static int64_t AddGroup(CClientInterface& client, const char* name, int64_t parent,
                            int64_t product = -1, int32_t type = 0) {
        CClientDataConversationGroup group;
        group.Name = name;
        group.Description = "about ";
        group.Description += name;
        group.ParentGroupID = parent;
        group.ProductID = product;
        group.Type = type;
        return client.AddConversationGroup(group) ? group.ID : -1;
    }
    // The text is derived from the title, so a test can work out what to expect: "First topic"
    // gets "text of First topic". claimed_author goes into UserID, which the server is expected to
    // replace with the logged-on user.
    static int64_t AddTopic(CClientInterface& client, const char* title, int64_t group,
                            int64_t claimed_author = -1) {
        CClientDataConversationDocument topic;
        topic.Title = title;
        topic.Text = "text of ";
        topic.Text += title;
        topic.ParentGroupID = group;
        topic.UserID = claimed_author;
        return client.AddConversationTopic(topic) ? topic.ID : -1;
    }
    // Gives the direct children, not deeper levels. The result of the call is ignored, so a
    // refused request and an empty level both give an empty set.
    static std::set<int64_t> ChildIds(CClientInterface& client, int64_t parent) {
        Groups groups;
        client.GetConversationGroups(parent, groups.map());
        std::set<int64_t> ids;
        groups.ForEach([&](CClientDataConversationGroup& g) { ids.insert(g.ID); });
        return ids;
    }

    static ServerSessionFixture* fixture_;
    static int64_t product_;
    static std::unique_ptr<CClientInterface> clients_[5];
};

ServerSessionFixture* ConversationTest::fixture_ = nullptr;
int64_t ConversationTest::product_ = -1;
std::unique_ptr<CClientInterface> ConversationTest::clients_[5];

TEST_F(ConversationTest, GroupsFormATreeListedLevelByLevel) {
    const int64_t top = AddGroup(Ann(), "Tree top", -1);
    const int64_t child = AddGroup(Ann(), "Tree child", top);
    ASSERT_NE(top, -1);
    ASSERT_NE(child, -1);

    Groups level0;
    ASSERT_TRUE(Ann().GetConversationGroups(-1, level0.map()));
    CClientDataConversationGroup* listed = level0.Lookup(top);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->HasChildren, 1);
    EXPECT_EQ(listed->MayChange, 1);
    EXPECT_EQ(listed->ParentGroupID, -1);
    EXPECT_EQ(listed->CreationUserID, Ann().GetLoggedInUserID());
    EXPECT_TRUE(listed->Name == "Tree top");
    EXPECT_TRUE(listed->Description == "about Tree top");

    EXPECT_EQ(ChildIds(Bob(), top), std::set<int64_t>{child});
    Groups level1;
    ASSERT_TRUE(Ann().GetConversationGroups(top, level1.map()));
    EXPECT_EQ(level1.Lookup(child)->HasChildren, 0);

    // Renaming keeps the creator.
    CClientDataConversationGroup update;
    // The record carries the parent as well as the name, so ParentGroupID is set to the present
    // parent to keep the group where it is.
    update.ID = child;
    update.ParentGroupID = top;
    update.Name = "Tree child renamed";
    EXPECT_TRUE(Bob().UpdateConversationGroup(update));
    Groups renamed;
    ASSERT_TRUE(Ann().GetConversationGroups(top, renamed.map()));
    EXPECT_TRUE(renamed.Lookup(child)->Name == "Tree child renamed");
    EXPECT_EQ(renamed.Lookup(child)->CreationUserID, Ann().GetLoggedInUserID());
}

TEST_F(ConversationTest, AGroupIsNeverMovedUnderItsOwnSubtree) {
    const int64_t top = AddGroup(Ann(), "Loop top", -1);
    const int64_t middle = AddGroup(Ann(), "Loop middle", top);
    const int64_t leaf = AddGroup(Ann(), "Loop leaf", middle);
    ASSERT_NE(leaf, -1);

    EXPECT_FALSE(Ann().MoveConversationGroup(top, leaf));
    EXPECT_FALSE(Ann().MoveConversationGroup(top, middle));
    EXPECT_FALSE(Ann().MoveConversationGroup(top, top));
    // An update can name a new parent too, so it is a second way to close the loop and needs the
    // same refusal.
    CClientDataConversationGroup update;
    update.ID = top;
    update.ParentGroupID = leaf;
    update.Name = "Loop top";
    EXPECT_FALSE(Ann().UpdateConversationGroup(update));

    // The tree is as it was, and walks over it still end.
    EXPECT_EQ(ChildIds(Ann(), leaf), std::set<int64_t>{});
    EXPECT_EQ(ChildIds(Ann(), top), std::set<int64_t>{middle});
    EXPECT_EQ(ChildIds(Ann(), -1).count(top), 1u);

    // A move elsewhere is fine, and back again.
    const int64_t other = AddGroup(Ann(), "Loop other", -1);
    EXPECT_TRUE(Ann().MoveConversationGroup(leaf, other));
    EXPECT_EQ(ChildIds(Ann(), other), std::set<int64_t>{leaf});
    EXPECT_TRUE(Ann().MoveConversationGroup(leaf, -1));
    EXPECT_EQ(ChildIds(Ann(), -1).count(leaf), 1u);
}

TEST_F(ConversationTest, APrivateGroupAndAllBelowItAreItsCreatorsOnly) {
    const int64_t secret = AddGroup(Ann(), "Secret", -1, -1, 1);
    // The top group has type 1, while inner keeps the default 0. The refusals on inner and its
    // topic therefore show that privacy is taken from the group above.
    const int64_t inner = AddGroup(Ann(), "Secret inner", secret);
    ASSERT_NE(inner, -1);
    const int64_t topic = AddTopic(Ann(), "Secret topic", inner);
    ASSERT_NE(topic, -1);

    EXPECT_EQ(ChildIds(Ann(), -1).count(secret), 1u);
    EXPECT_EQ(ChildIds(Bob(), -1).count(secret), 0u);
    EXPECT_EQ(ChildIds(Bob(), secret), std::set<int64_t>{});
    Documents topics;
    EXPECT_FALSE(Bob().GetConversationTopics(inner, topics.map(), false));
    CClientDataConversationDocument read;
    EXPECT_FALSE(Bob().GetConversationDocument(topic, read));

    // Nothing of it can be changed by another user either.
    EXPECT_EQ(AddGroup(Bob(), "Intruder", secret), -1);
    EXPECT_EQ(AddTopic(Bob(), "Intruder topic", inner), -1);
    EXPECT_FALSE(Bob().DeleteConversationTopic(topic));
    EXPECT_FALSE(Bob().DeleteConversationGroup(inner));
    EXPECT_FALSE(Bob().MoveConversationGroup(inner, -1));
    EXPECT_TRUE(Ann().GetConversationDocument(topic, read));
}

TEST_F(ConversationTest, TopicsAreWrittenReadMovedAndDeleted) {
    const int64_t group = AddGroup(Ann(), "Topics", -1);
    const int64_t other = AddGroup(Ann(), "Topics elsewhere", -1);
    // The author is the user who adds the topic, whatever the request says.
    const int64_t topic = AddTopic(Ann(), "First topic", group, Bob().GetLoggedInUserID());
    ASSERT_NE(topic, -1);

    CClientDataConversationDocument read;
    ASSERT_TRUE(Bob().GetConversationDocument(topic, read));
    EXPECT_EQ(read.UserID, Ann().GetLoggedInUserID());
    EXPECT_EQ(read.ParentGroupID, group);
    EXPECT_TRUE(read.Title == "First topic");
    EXPECT_TRUE(read.Text == "text of First topic");
    EXPECT_EQ(read.MayChange, 1);
    EXPECT_EQ(read.MayWrite, 0);  // no product on the chain

    read.Text = "new text";
    read.Title = "Renamed topic";
    // Another author is sent along with the new text; the UserID check further down expects Ann to
    // remain the author.
    read.UserID = Bob().GetLoggedInUserID();
    EXPECT_TRUE(Bob().SetConversationTopicText(read));
    // Text is left unset here, and the listing below must still show "new text": a title update
    // leaves the stored text alone.
    CClientDataConversationDocument title;
    title.ID = topic;
    title.ParentGroupID = group;
    title.Title = "Final title";
    EXPECT_TRUE(Ann().UpdateConversationTopic(title));

    Documents with_text;
    ASSERT_TRUE(Ann().GetConversationTopics(group, with_text.map(), false));
    ASSERT_NE(with_text.Lookup(topic), nullptr);
    EXPECT_TRUE(with_text.Lookup(topic)->Title == "Final title");
    EXPECT_TRUE(with_text.Lookup(topic)->Text == "new text");
    EXPECT_EQ(with_text.Lookup(topic)->UserID, Ann().GetLoggedInUserID());
    Documents without_text;
    ASSERT_TRUE(Ann().GetConversationTopics(group, without_text.map(), true));
    EXPECT_TRUE(without_text.Lookup(topic)->Text.IsEmpty());

    EXPECT_TRUE(Ann().MoveConversationTopic(topic, other));
    Documents moved;
    // The call also returns false for a group without topics, not just for a refusal: the only
    // topic of this group has just been moved away.
    EXPECT_FALSE(Ann().GetConversationTopics(group, moved.map(), true));
    ASSERT_TRUE(Ann().GetConversationTopics(other, moved.map(), true));
    EXPECT_NE(moved.Lookup(topic), nullptr);

    EXPECT_TRUE(Ann().DeleteConversationTopic(topic));
    EXPECT_FALSE(Ann().GetConversationDocument(topic, read));
    EXPECT_FALSE(Ann().DeleteConversationTopic(topic));

    // Deleting a group takes its sub-groups and topics along.
    const int64_t sub = AddGroup(Ann(), "Topics sub", group);
    const int64_t deep = AddTopic(Ann(), "Deep topic", sub);
    ASSERT_NE(deep, -1);
    EXPECT_TRUE(Ann().DeleteConversationGroup(group));
    EXPECT_EQ(ChildIds(Ann(), -1).count(group), 0u);
    EXPECT_FALSE(Ann().GetConversationDocument(deep, read));
}

TEST_F(ConversationTest, TemplatesComeInTitleOrderWithOrWithoutText) {
    Documents templates;
    ASSERT_TRUE(Ann().GetConversationTemplates(templates.map(), false));
    // No test here adds templates, so they must already be in the database. An empty list would
    // let the checks below pass without testing anything.
    ASSERT_GT(templates.GetCount(), 0);
    CBrixString previous;
    bool first = true;
    templates.ForEach([&](CClientDataConversationDocument& t) {
        EXPECT_EQ(t.Type, 1);
        if (!first) {
            // Titles are compared without regard to case, and equal ones may follow each other:
            // "Plan" then "plan" compares as 0 and passes.
            EXPECT_LE(previous.CompareNoCase(t.Title), 0);
        }
        previous = t.Title;
        first = false;
    });
    Documents bare;
    ASSERT_TRUE(Eve().GetConversationTemplates(bare.map(), true));
    EXPECT_EQ(bare.GetCount(), templates.GetCount());
    bare.ForEach([](CClientDataConversationDocument& t) { EXPECT_TRUE(t.Text.IsEmpty()); });
}

TEST_F(ConversationTest, TheProductOfAGroupDecidesWhoReadsChangesAndWrites) {
    const int64_t folder = AddGroup(Ann(), "Product folder", -1, product_);
    // No product is given here, so the rights the cases find on this group and its topic come from
    // the folder above.
    const int64_t below = AddGroup(Ann(), "Below product folder", folder);
    ASSERT_NE(below, -1);
    const int64_t topic = AddTopic(Ann(), "Product topic", below);
    ASSERT_NE(topic, -1);

    struct Case {
        CClientInterface& client;
        bool sees, may_change, may_write;
    };
    // Changing and writing are separate rights: Dora may write but not change, while Ann may
    // change and still has MayWrite at 0.
    const Case cases[] = {
        {Ann(), true, true, false},    // full control
        {Carl(), true, false, false},  // read only
        {Dora(), true, false, true},   // comment only
        {Eve(), false, false, false},  // none, also on the group below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client.GetLoggedInUserID());
        EXPECT_EQ(ChildIds(c.client, -1).count(folder), c.sees ? 1u : 0u);
        EXPECT_EQ(ChildIds(c.client, folder).count(below), c.sees ? 1u : 0u);
        CClientDataConversationDocument read;
        ASSERT_EQ(c.client.GetConversationDocument(topic, read), c.sees);
        if (c.sees) {
            EXPECT_EQ(read.MayChange, c.may_change ? 1 : 0);
            EXPECT_EQ(read.MayWrite, c.may_write ? 1 : 0);
        }
        EXPECT_EQ(AddGroup(c.client, "Sub by user", below) != -1, c.may_change);
    }
    // A move needs the right to change both ends.
    EXPECT_FALSE(Dora().MoveConversationGroup(below, -1));
    EXPECT_FALSE(Carl().MoveConversationTopic(topic, -1));
    // Eve may change her own group outside the product, so the refused move is down to the target
    // end.
    const int64_t open = AddGroup(Eve(), "Open to all", -1);
    ASSERT_NE(open, -1);
    EXPECT_FALSE(Eve().MoveConversationGroup(open, below));

    // Ann, Bob and Dora are listed since they may change or write; Carl only reads and Eve sees
    // nothing. The values in the map are the caller's to free, which is done before the map is
    // used again.
    CBrixOptimizedMap users;
    ASSERT_TRUE(Ann().GetConversationTopicUsers(topic, users));
    EXPECT_NE(users.Lookup(Ann().GetLoggedInUserID()), nullptr);
    EXPECT_NE(users.Lookup(Bob().GetLoggedInUserID()), nullptr);
    EXPECT_NE(users.Lookup(Dora().GetLoggedInUserID()), nullptr);
    EXPECT_EQ(users.Lookup(Carl().GetLoggedInUserID()), nullptr);
    EXPECT_EQ(users.Lookup(Eve().GetLoggedInUserID()), nullptr);
    users.RemoveAllAndFreeValues();
    EXPECT_FALSE(Dora().GetConversationTopicUsers(topic, users));

    // The group's product goes down to every group below it.
    const int64_t plain = AddGroup(Ann(), "Plain parent", -1);
    // The child is made while its parent has no product, so the product found on it at the end
    // must have come down later.
    const int64_t plain_child = AddGroup(Ann(), "Plain child", plain);
    // ProductID is left at its default; with no product to hand down, the call fails.
    CClientDataConversationGroup without_product;
    without_product.ID = plain;
    EXPECT_FALSE(Ann().UpdateConversationGroupParent(without_product));
    CClientDataConversationGroup tie;
    tie.ID = plain;
    tie.ParentGroupID = -1;
    tie.ProductID = product_;
    tie.Name = "Plain parent";
    ASSERT_TRUE(Ann().UpdateConversationGroup(tie));
    EXPECT_TRUE(Ann().UpdateConversationGroupParent(tie));
    Groups children;
    ASSERT_TRUE(Ann().GetConversationGroups(plain, children.map()));
    EXPECT_EQ(children.Lookup(plain_child)->ProductID, product_);
}

TEST_F(ConversationTest, GroupsAndTopicsOutlastARestart) {
    const int64_t group = AddGroup(Ann(), "Kept group", -1);
    const int64_t topic = AddTopic(Ann(), "Kept topic", group);
    ASSERT_NE(topic, -1);

    // The old clients are dropped before the restart, and LogOnAll fills the same slots again, so
    // tests that run later go on with connected clients.
    for (auto& client : clients_) {
        client.reset();
    }
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnAll();

    EXPECT_EQ(ChildIds(Ann(), -1).count(group), 1u);
    CClientDataConversationDocument read;
    ASSERT_TRUE(Bob().GetConversationDocument(topic, read));
    EXPECT_TRUE(read.Title == "Kept topic");
    EXPECT_TRUE(read.Text == "text of Kept topic");
}

}  // namespace
