/*
 * Runs the conversation operations of the product database against a small tree of groups and one
 * topic, built afresh for each test. Groups carry an optional product and a parent, and -1 stands
 * for none in both. The tests change the tree through db_ and then read the stored rows back with
 * ProductOf and ParentOf, so a call that reports success without storing anything still fails.
 * They cover how a product is found upward and spread downward, which moves would close a loop,
 * how walks end on a loop already stored, and how topics are listed, retitled and moved.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "server/productdb/tests/tables_test_util.h"

namespace {

// Groups A (product 5) > B > C, a top-level group D without product, a topic
// in D and the default templates of a new database.
class ConversationTest : public TablesTest {
protected:
    // Parents come before their children, because each group needs the ID that the add left in the
    // record above it. Only A names a product, so a 5 reported for B or C can only have come from
    // A.
    void SetUp() override {
        TablesTest::SetUp();
        a_ = AddGroup("A", -1, 5);
        b_ = AddGroup("B", a_, -1);
        c_ = AddGroup("C", b_, -1);
        d_ = AddGroup("D", -1, -1);
        CKorvaneDataConversationDocument topic;
        topic.ParentGroupID = d_;
        topic.Title = "Release plan";
        topic.UserID = 3;
        topic.Text = "long text";
        topic.TextIL = "il";
        topic.TextTL = "tl";
        ASSERT_TRUE(db_.AddConversationDocument(topic));
        topic_ = topic.ID;
    }

    // Returns the ID that the add wrote into the record. The check is an EXPECT because the fatal
    // ASSERT macros of gtest need a function that returns void.
    int64_t AddGroup(const char* name, int64_t parent, int64_t product) {
        CKorvaneDataConversationGroup group;
        group.Name = name;
        group.ParentGroupID = parent;
        group.ProductID = product;
        group.CreationUserID = 3;
        EXPECT_TRUE(db_.AddConversationGroup(group));
        return group.ID;
    }

    // Gives the product stored in the group's own row, not an inherited one. A group that can't be
    // read gives -99, which no case expects, so a missing row can't pass for "no product" (-1).
    int64_t ProductOf(int64_t group_id) {
        CKorvaneDataConversationGroup group;
        return db_.GetConversationGroup(group_id, group) ? group.ProductID : -99;
    }

    int64_t ParentOf(int64_t group_id) {
        CKorvaneDataConversationGroup group;
        return db_.GetConversationGroup(group_id, group) ? group.ParentGroupID : -99;
    }

    // Stores a parent link directly, as a damaged or older database may hold.
    void ForceParent(int64_t group_id, int64_t parent_id) {
        // Held from the begin to the commit of the row update. The guard also lets go when one of
        // the assertions below returns early.
        std::lock_guard<CBrixLock> hold(db_.GetLock());
        int32_t table = -1;
        ASSERT_TRUE(db_.BeginUpdateRow("KorvaneConversationGroup", group_id, &table));
        db_.SetInt64Value(table, "ParentGroupID", parent_id);
        ASSERT_TRUE(db_.CommitRowStamped(table));
    }

    int64_t a_ = -1, b_ = -1, c_ = -1, d_ = -1, topic_ = -1;
};

TEST_F(ConversationTest, ProductIsInheritedAndPropagatedDownward) {
    // C and B both store -1, so the search climbs from C over B to A and finds 5. D has nothing
    // above it and gives -1, as do the ID -1 and an unknown group.
    EXPECT_EQ(db_.GetConversationGroupProductID(c_), 5);
    EXPECT_EQ(db_.GetConversationGroupProductID(d_), -1);
    EXPECT_EQ(db_.GetConversationGroupProductID(-1), -1);
    EXPECT_EQ(db_.GetConversationGroupProductID(9999), -1);

    EXPECT_FALSE(db_.PropagateConversationGroupProduct(d_));   // no product of its own
    EXPECT_FALSE(db_.SetConversationSubtreeProductID(c_, 6));  // no sub-groups
    // The refused call must not have written its 6 to C itself, which still holds no product of
    // its own.
    EXPECT_EQ(ProductOf(c_), -1);

    // A's 5 is written into B and, two levels down, into C. D lies outside this tree and keeps -1.
    EXPECT_TRUE(db_.PropagateConversationGroupProduct(a_));
    EXPECT_EQ(ProductOf(a_), 5);
    EXPECT_EQ(ProductOf(b_), 5);
    EXPECT_EQ(ProductOf(c_), 5);
    EXPECT_EQ(ProductOf(d_), -1);
}

TEST_F(ConversationTest, MovesBelowTheOwnSubtreeAreRefused) {
    struct Case {
        const char* name;
        int64_t group, parent;
        bool moved;
    } cases[] = {
        {"under itself", a_, a_, false},         {"under its child", a_, b_, false},
        {"under its grandchild", a_, c_, false}, {"to the top", c_, -1, true},
        {"under a stranger", b_, d_, true},      {"back under the old parent", b_, a_, true},
    };
    // The cases run in order on one tree, so each starts from what the one before left. After the
    // fourth, C is a top-level group; the last one puts B back under A, and that is what makes B a
    // forbidden parent for A in the record update further down.
    for (const Case& c : cases) {
        const int64_t before = ParentOf(c.group);
        EXPECT_EQ(db_.SetConversationGroupParent(c.group, c.parent), c.moved) << c.name;
        // A refused move must leave the stored parent as it was, not just return false.
        EXPECT_EQ(ParentOf(c.group), c.moved ? c.parent : before) << c.name;
    }
    // The record update is held to the same rule.
    CKorvaneDataConversationGroup group;
    ASSERT_TRUE(db_.GetConversationGroup(a_, group));
    group.ParentGroupID = b_;
    group.Name = "renamed";
    EXPECT_FALSE(db_.UpdateConversationGroup(group));
    group.ParentGroupID = -1;
    // This update succeeds with 42 in the record, yet the read below brings back the 3 given at
    // creation: the creator is ignored rather than causing a refusal.
    group.CreationUserID = 42;
    EXPECT_TRUE(db_.UpdateConversationGroup(group));
    ASSERT_TRUE(db_.GetConversationGroup(a_, group));
    EXPECT_STREQ(group.Name.GetAnsi(), "renamed");
    EXPECT_EQ(group.CreationUserID, 3);  // never rewritten
}

TEST_F(ConversationTest, WalksEndOnAStoredCycle) {
    // B and C point at each other; A no longer holds them.
    ForceParent(b_, c_);
    // Neither group on the loop has a product. The walk goes from C to B and back to C, and must
    // stop there with -1 instead of circling.
    EXPECT_EQ(db_.GetConversationGroupProductID(c_), -1);
    EXPECT_TRUE(db_.SetConversationSubtreeProductID(b_, 8));
    EXPECT_EQ(ProductOf(c_), 8);
    EXPECT_EQ(ProductOf(b_), 8);  // reached again as C's child, once
    EXPECT_FALSE(db_.SetConversationGroupParent(d_, d_));
    // The climb from the new parent C meets B and C but not D, so the move is allowed. The check
    // must end on a loop that doesn't contain the moved group.
    EXPECT_TRUE(db_.SetConversationGroupParent(d_, c_));  // the cycle is not D's
}

TEST_F(ConversationTest, ChildrenDocumentsAndTemplates) {
    EXPECT_TRUE(db_.ConversationGroupHasChildren(a_));
    EXPECT_TRUE(db_.ConversationGroupHasChildren(d_));  // only a document
    EXPECT_FALSE(db_.ConversationGroupHasChildren(c_));
    EXPECT_FALSE(db_.ConversationGroupHasChildren(-1));

    CBrixOptimizedMap groups;
    ASSERT_TRUE(db_.GetChildConversationGroups(-1, groups));
    std::vector<std::string> top;
    for (void* v = groups.GetFirst(); v != nullptr; v = groups.GetNext()) {
        top.push_back(static_cast<CKorvaneDataConversationGroup*>(v)->Name.GetAnsi());
    }
    // B and C have a parent and are left out. The map hands out the groups in this order, so the
    // order is checked too.
    EXPECT_EQ(top, (std::vector<std::string>{"A", "D"}));
    FreeMap<CKorvaneDataConversationGroup>(groups);
    ASSERT_TRUE(db_.GetAllConversationGroups(groups));
    EXPECT_EQ(groups.GetCount(), 4);
    FreeMap<CKorvaneDataConversationGroup>(groups);

    // With and without texts: the same listing, texts only in the first.
    for (bool without_text : {false, true}) {
        CBrixOptimizedMap documents;
        // Without a group there is no listing, and the call leaves nothing behind in the map: the
        // count of 1 below is taken from the same map.
        EXPECT_FALSE(db_.GetConversationDocuments(-1, documents, without_text));
        ASSERT_TRUE(db_.GetConversationDocuments(d_, documents, without_text));
        ASSERT_EQ(documents.GetCount(), 1);
        auto* topic = static_cast<CKorvaneDataConversationDocument*>(documents.Lookup(topic_));
        ASSERT_NE(topic, nullptr);
        EXPECT_STREQ(topic->Title.GetAnsi(), "Release plan");
        EXPECT_EQ(topic->UserID, 3);
        EXPECT_STREQ(topic->Text.GetAnsi(), without_text ? "" : "long text");
        EXPECT_STREQ(topic->TextTL.GetAnsi(), without_text ? "" : "tl");
        FreeMap<CKorvaneDataConversationDocument>(documents);
    }

    CBrixOptimizedMap templates;
    ASSERT_TRUE(db_.GetConversationTemplateDocuments(templates, true));
    std::vector<std::string> titles;
    for (void* v = templates.GetFirst(); v != nullptr; v = templates.GetNext()) {
        auto* document = static_cast<CKorvaneDataConversationDocument*>(v);
        EXPECT_EQ(document->Type, 1);
        titles.push_back(document->Title.GetAnsi());
    }
    ASSERT_FALSE(titles.empty());
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end())) << titles.front();
    FreeMap<CKorvaneDataConversationDocument>(templates);

    // Moving, retitling and reading the owner of a topic.
    CKorvaneDataConversationDocument document;
    ASSERT_TRUE(db_.GetConversationDocument(topic_, document));
    document.Title = "Plan B";
    // Moves the clock on so that the modification time can differ from the creation time. Without
    // this step the two stamps would be equal and the EXPECT_LT below would fail.
    FakeClock::now += 10'000'000;
    EXPECT_TRUE(db_.SetConversationDocumentTitle(document));
    EXPECT_TRUE(db_.SetConversationDocumentGroup(topic_, c_));
    EXPECT_EQ(db_.GetConversationDocumentGroupID(topic_), c_);
    EXPECT_EQ(db_.GetConversationDocumentGroupID(9999), -1);
    CKorvaneDataConversationDocument owner;
    ASSERT_TRUE(db_.GetConversationDocumentOwner(topic_, owner));
    EXPECT_EQ(owner.UserID, 3);
    EXPECT_EQ(owner.ParentGroupID, c_);
    // The owner query fills in the user and the group only. The title stays empty in the record
    // although the topic has one stored.
    EXPECT_TRUE(owner.Title.IsEmpty());
    ASSERT_TRUE(db_.GetConversationDocument(topic_, document));
    EXPECT_STREQ(document.Title.GetAnsi(), "Plan B");
    EXPECT_EQ(document.RecordLastModTimestamp, FakeClock::now);
    EXPECT_LT(document.RecordCreationTimestamp, document.RecordLastModTimestamp);

    CBrixOptimizedMap ids;
    EXPECT_TRUE(db_.GetConversationDocumentIDs(c_, ids));
    EXPECT_EQ(Keys(ids), std::vector<int64_t>{topic_});
    ids.RemoveAllAndFreeValues();
    EXPECT_TRUE(db_.GetChildConversationGroupIDs(a_, ids));
    EXPECT_EQ(Keys(ids), std::vector<int64_t>{b_});
    ids.RemoveAllAndFreeValues();
}

}  // namespace
