/*
 * Drives one real server through four logged-on clients and checks what each may do with sprints,
 * sprint users, sprint entries, item links, time stamps and change sets. The suite's first test
 * seeds two products and four items, then adds one user per access level, and every later test
 * reuses that server and those connections. Tests therefore see the sprints earlier ones left, so
 * they use sprint names of their own and look for particular ids instead of totals. Most checks go
 * through the client library; raw requests serve where the bytes of a reply matter. The last test
 * restarts the server and replaces all four connections.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text/owned_records.h"
#include "foundation/text/vl_string_manager.h"
#include "server/main/tests/database_seed.h"
#include "server/main/tests/raw_request.h"
#include "server/main/tests/shared_server_suites.h"
#include "testing/database_dump.h"
#include "testing/server_session_fixture.h"
#include "server/requests/server_transactions.h"

// Sprints with their users through the client library against the real
// server: the sprint's own product decides who may do what.

namespace {

using Sprints = COwnedRecordMap<CClientDataSprintDefinition>;

// Prepare seeds no release with this id. The tests need only a number that is stored with a sprint
// and filtered on, and kRelease + 1 serves as a second release.
constexpr int64_t kRelease = 501;

// The state is static because gtest builds a new object of this class for each test, while the
// server, the ids and the connections have to last for the whole suite.
class SprintLinkTest : public PreparedSuite<SprintLinkTest> {
protected:
    // PreparedSuite::SetUp calls Prepare, which is protected here, so the base needs friendship to
    // reach it.
    friend class PreparedSuite<SprintLinkTest>;
    static void Prepare() {
        // Stored before Start is tried, so that TearDownTestSuite also frees a fixture whose start
        // failed.
        fixture_ = new ServerSessionFixture;
        ASSERT_TRUE(fixture_->Start()) << fixture_->Failure();
        ASSERT_TRUE(SeedDatabase(*fixture_, [](CKorvaneDatabaseInterface& db) {
            product_ = SeedProduct(db, "Planned");
            other_product_ = SeedProduct(db, "Elsewhere");
            // Typed, as every item a client adds: an edit of it is recorded.
            const int64_t type = SeedFirstItemType(db);
            for (int i = 0; i < 3; ++i) {
                items_[i] = SeedItem(db, product_, "planned item", type);
            }
            items_[3] = SeedItem(db, other_product_, "item elsewhere", type);
            return other_product_ != -1 && items_[3] != -1;
        })) << fixture_->Failure();
        // The number is the user's level on product_: 0 is full control, 1 read only, 2 comment
        // only, 3 no access. On other_product_ the levels are turned round: ann gets 3 and the
        // rest get 0. Carl, for example, may only read product_ but has full control of
        // other_product_.
        const std::pair<const char*, int32_t> users[] = {
            {"ann", 0}, {"carl", 1}, {"dora", 2}, {"eve", 3}};
        for (const auto& [name, level] : users) {
            const int64_t group =
                fixture_->AddGroup(std::string(name) + "-group",
                                   {{product_, level}, {other_product_, name[0] == 'a' ? 3 : 0}});
            ASSERT_NE(group, -1);
            // Ids are kept under the first letter of the name, so a user added here needs an
            // initial of its own.
            ids_[name[0]] = fixture_->AddUser(name, "pw-" + std::string(name), group);
            ASSERT_NE(ids_[name[0]], -1);
        }
        // A fatal failure in LogOnAll returns from that function only. PreparedSuite::SetUp still
        // sees it through HasFatalFailure after Prepare and marks the suite as not ready.
        LogOnAll();
    }
    static void TearDownTestSuite() {
        // The connections are closed before the fixture goes. Being static, they would otherwise
        // outlive the server they talk to.
        for (auto& client : clients_) {
            client.reset();
        }
        delete fixture_;
        fixture_ = nullptr;
    }
    static void LogOnAll() {
        // The order must match the indexes used by Ann(), Carl(), Dora() and Eve().
        const char* names[] = {"ann", "carl", "dora", "eve"};
        for (int i = 0; i < 4; ++i) {
            clients_[i] = fixture_->LogOn(names[i], "pw-" + std::string(names[i]));
            ASSERT_NE(clients_[i], nullptr) << names[i];
        }
    }
    // These four are usable only after LogOnAll. A reference kept across a restart would dangle,
    // since LogOnAll puts new clients in the slots.
    static CClientInterface& Ann() { return *clients_[0]; }
    static CClientInterface& Carl() { return *clients_[1]; }
    static CClientInterface& Dora() { return *clients_[2]; }
    static CClientInterface& Eve() { return *clients_[3]; }

    static void FillSprint(CClientDataSprintDefinition& sprint, const char* name, int64_t product,
                           int64_t release = kRelease) {
        sprint.Name = name;
        sprint.Description = "goal of ";
        sprint.Description += name;
        sprint.StartTime = 133000000000000000;
        sprint.EndTime = 133000864000000000;
        sprint.ProductID = product;
        sprint.TargetReleaseID = release;
    }
    // Returns the new sprint's id, which the library writes into the record, or -1 for any
    // refusal. Tests that care about the result code call the client's own AddSprint.
    static int64_t AddSprint(CClientInterface& client, const char* name, int64_t product) {
        CClientDataSprintDefinition sprint;
        FillSprint(sprint, name, product);
        return client.AddSprint(sprint) == 0 ? sprint.ID : -1;
    }
    // A set lets a test ask after one sprint with count(), whatever other sprints the suite has
    // left on the server.
    static std::set<int64_t> SprintIds(CClientInterface& client) {
        Sprints sprints;
        client.GetSprints(sprints.map());
        std::set<int64_t> ids;
        sprints.ForEach([&](CClientDataSprintDefinition& s) { ids.insert(s.ID); });
        return ids;
    }

    static ServerSessionFixture* fixture_;
    static int64_t product_;
    static int64_t other_product_;
    static int64_t items_[4];
    static std::map<char, int64_t> ids_;
    static std::unique_ptr<CClientInterface> clients_[4];
};

ServerSessionFixture* SprintLinkTest::fixture_ = nullptr;
int64_t SprintLinkTest::product_ = -1;
int64_t SprintLinkTest::other_product_ = -1;
int64_t SprintLinkTest::items_[4] = {-1, -1, -1, -1};
std::map<char, int64_t> SprintLinkTest::ids_;
std::unique_ptr<CClientInterface> SprintLinkTest::clients_[4];

TEST_F(SprintLinkTest, SprintsAreNamedOncePerProductAndRelease) {
    CClientDataSprintDefinition first;
    FillSprint(first, "Sprint 1", product_);
    // The creator is who adds the sprint, whatever the request says.
    first.CreationUserID = ids_['e'];
    ASSERT_EQ(Ann().AddSprint(first), 0);
    CClientDataSprintDefinition twin;
    FillSprint(twin, "SPRINT 1", product_);
    // Names are compared without regard to case: "SPRINT 1" collides with "Sprint 1" in the same
    // product and release, and the result is 1. The same name under release 502 is accepted below.
    EXPECT_EQ(Ann().AddSprint(twin), 1);
    EXPECT_EQ(twin.ID, -1);
    CClientDataSprintDefinition next_release;
    FillSprint(next_release, "Sprint 1", product_, kRelease + 1);
    EXPECT_EQ(Ann().AddSprint(next_release), 0);

    Sprints listed;
    ASSERT_TRUE(Ann().GetReleaseSprints(product_, kRelease, listed.map()));
    ASSERT_NE(listed.Lookup(first.ID), nullptr);
    // The listing is held to one release, so the namesake in the next release must not show up.
    EXPECT_EQ(listed.Lookup(next_release.ID), nullptr);
    const CClientDataSprintDefinition& read = *listed.Lookup(first.ID);
    EXPECT_TRUE(read.Name == "Sprint 1");
    EXPECT_TRUE(read.Description == "goal of Sprint 1");
    EXPECT_EQ(read.StartTime, first.StartTime);
    EXPECT_EQ(read.EndTime, first.EndTime);
    EXPECT_EQ(read.CreationUserID, ids_['a']);

    // Renaming onto another sprint's name is refused, onto its own is fine.
    const int64_t second = AddSprint(Ann(), "Sprint 2", product_);
    ASSERT_NE(second, -1);
    CClientDataSprintDefinition rename;
    FillSprint(rename, "sprint 1", product_);
    rename.ID = second;
    EXPECT_EQ(Ann().UpdateSprint(rename), 1);
    rename.Name = "SPRINT 2";
    // The accepted update changes the case of the sprint's own name and its end time together, so
    // the name check must leave out the sprint being updated.
    rename.EndTime += 1;
    EXPECT_EQ(Ann().UpdateSprint(rename), 0);

    EXPECT_EQ(Ann().DeleteSprint(second), 0);
    // Result 2 means the sprint no longer exists, as distinct from 1, which the next test expects
    // when the user lacks the right.
    EXPECT_EQ(Ann().DeleteSprint(second), 2);
    EXPECT_EQ(SprintIds(Ann()).count(second), 0u);
}

// Rights are judged by the product stored with the sprint and, for a move, by the target product
// as well. Naming a product one controls in the request is not enough.
TEST_F(SprintLinkTest, OnlyFullControlOfTheSprintsOwnProductChangesIt) {
    const int64_t sprint = AddSprint(Ann(), "Guarded", product_);
    ASSERT_NE(sprint, -1);
    // Carl has full control of the other product only.
    CClientDataSprintDefinition moved;
    // Carl's attempt: the record names other_product_, where he has full control, while the stored
    // sprint still belongs to product_, where he may only read. For Ann the same record fails the
    // other way round, because she has no access to the target.
    FillSprint(moved, "Guarded", other_product_);
    moved.ID = sprint;
    const int64_t carls = AddSprint(Carl(), "Carl's", other_product_);
    ASSERT_NE(carls, -1);

    struct Case {
        const char* what;
        bool refused;
    };
    CClientDataSprintDefinition by_reader;
    FillSprint(by_reader, "By reader", product_);
    // The requests are sent while this array is initialised, from top to bottom, before the loop
    // checks anything. One that is not refused therefore does not stop the others from being sent.
    // A missing right gives 2 for add and update but 1 for delete.
    const Case cases[] = {
        {"read-only user adds", Carl().AddSprint(by_reader) == 2},
        {"read-only user moves it to his product", Carl().UpdateSprint(moved) == 2},
        {"read-only user deletes", Carl().DeleteSprint(sprint) == 1},
        {"read-only user adds a user", !Carl().AddSprintUser(sprint, ids_['c'])},
        {"comment-only user clears users", !Dora().ClearSprintUsers(sprint)},
        {"full-control user moves it where she has none", Ann().UpdateSprint(moved) == 2},
        {"full-control user deletes a sprint of a product she may not see",
         Ann().DeleteSprint(carls) == 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.refused) << c.what;
    }

    // Who sees which sprint: level 3 on a product hides its sprints.
    EXPECT_EQ(SprintIds(Eve()).count(sprint), 0u);
    // Eve has level 0 on other_product_, so she sees Carl's sprint there although product_ is
    // hidden from her.
    EXPECT_EQ(SprintIds(Eve()).count(carls), 1u);
    EXPECT_EQ(SprintIds(Ann()).count(carls), 0u);
    EXPECT_EQ(SprintIds(Dora()).count(sprint), 1u);
    Sprints none;
    // Without access to the product the call returns false and leaves the map empty.
    EXPECT_FALSE(Eve().GetReleaseSprints(product_, kRelease, none.map()));
    EXPECT_EQ(none.GetCount(), 0);

    // The sprint's item entries: none for a user without access, in a
    // reply that keeps one entry's room.
    const RawReply hidden =
        SendRawRequest(Eve(), COMM_TRANSACTION_305_GET_SPRINT_ITEM_ENTRIES, {sprint});
    // The refusal comes as the ordinary result type, so only the count of 0 tells it from a real
    // listing. The 32 bytes are the 4-byte count plus one unused entry of 28.
    EXPECT_EQ(hidden.type, COMM_TRANSACTION_306_GET_SPRINT_ITEM_ENTRIES_RESULT);
    EXPECT_EQ(hidden.body.size(), 32u);
    EXPECT_EQ(hidden.I32(0), 0);
}

// Levels 0 and 1 may be members, 2 and 3 may not. A read-only user can thus belong to a sprint
// where a comment-only user cannot.
TEST_F(SprintLinkTest, SprintUsersAreThoseWhoMayWorkOnTheProduct) {
    const int64_t sprint = AddSprint(Ann(), "Team", product_);
    ASSERT_NE(sprint, -1);
    EXPECT_TRUE(Ann().AddSprintUser(sprint, ids_['a']));
    EXPECT_TRUE(Ann().AddSprintUser(sprint, ids_['c']));   // read only
    EXPECT_FALSE(Ann().AddSprintUser(sprint, ids_['d']));  // comment only
    EXPECT_FALSE(Ann().AddSprintUser(sprint, ids_['e']));  // none
    CBrixList users;
    ASSERT_TRUE(Ann().GetSprintUsers(sprint, users));
    std::set<int64_t> ids;
    for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
        ids.insert(*static_cast<const int64_t*>(e->value));
    }
    EXPECT_EQ(ids, (std::set<int64_t>{ids_['a'], ids_['c']}));
    CBrixList hidden;
    // Carl is a member by now, yet membership does not let him read the list of users.
    EXPECT_FALSE(Carl().GetSprintUsers(sprint, hidden));
    EXPECT_TRUE(Ann().ClearSprintUsers(sprint));
    CBrixList cleared;
    // A sprint with no users answers false, not true with an empty list.
    EXPECT_FALSE(Ann().GetSprintUsers(sprint, cleared));
}

// Sprint entries as (item, display order) in the order the server lists them.
std::vector<std::pair<int64_t, int32_t>> Entries(CClientInterface& client, int64_t sprint) {
    CBrixList list;
    // The reply covers the entries of every sprint the client may see, so the loop picks out the
    // one asked for.
    client.GetSprintItems(list);
    std::vector<std::pair<int64_t, int32_t>> entries;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        auto* entry = static_cast<CClientDataSprintItemDefinition*>(e->value);
        if (entry->SprintDefID == sprint) {
            entries.emplace_back(entry->ItemID, entry->DisplayOrder);
        }
        // The entries are the caller's to free, including those of other sprints. RemoveAll then
        // drops the pointers, which no longer point at anything.
        delete entry;
    }
    list.RemoveAll();
    return entries;
}

// No display order is given; the server puts the item at the end, as the orders 0, 1, 2 in the
// next test show.
bool AddToSprint(CClientInterface& client, int64_t sprint, int64_t item) {
    CClientDataSprintItemDefinition entry;
    entry.SprintDefID = sprint;
    entry.ItemID = item;
    return client.AddItemToSprint(entry);
}

TEST_F(SprintLinkTest, ASprintHoldsItsItemsInOrderAndAnItemIsInOneSprint) {
    const int64_t first = AddSprint(Ann(), "Ordered", product_);
    const int64_t second = AddSprint(Ann(), "Next", product_);
    ASSERT_NE(second, -1);
    using Entry = std::pair<int64_t, int32_t>;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AddToSprint(Ann(), first, items_[i]));
    }
    EXPECT_EQ(Entries(Ann(), first),
              (std::vector<Entry>{{items_[0], 0}, {items_[1], 1}, {items_[2], 2}}));

    // Moving an item to another sprint takes it out of the first.
    ASSERT_TRUE(AddToSprint(Ann(), second, items_[0]));
    EXPECT_EQ(Entries(Ann(), second), (std::vector<Entry>{{items_[0], 0}}));
    // The remaining entries keep orders 1 and 2: taking out the first item leaves a gap and does
    // not renumber.
    EXPECT_EQ(Entries(Ann(), first), (std::vector<Entry>{{items_[1], 1}, {items_[2], 2}}));

    CBrixList order_items;
    CBrixList orders;
    // The two lists are read in parallel: the n-th order belongs to the n-th item. The key width
    // is chosen before any key is added, 64 bits for ids and 32 for positions.
    order_items.UseInt64Keys();
    orders.UseInt32Keys();
    // Swaps the two items left: items_[2] goes from order 2 to 0, and items_[1] stays at 1.
    for (auto [item, order] : {Entry{items_[2], 0}, Entry{items_[1], 1}}) {
        order_items.AddKey(&item);
        auto position = static_cast<int32_t>(order);
        orders.AddKey(&position);
    }
    EXPECT_FALSE(Carl().SetSprintItemOrder(first, order_items, orders));
    EXPECT_TRUE(Ann().SetSprintItemOrder(first, order_items, orders));
    EXPECT_EQ(Entries(Dora(), first), (std::vector<Entry>{{items_[2], 0}, {items_[1], 1}}));
    const RawReply entries =
        SendRawRequest(Carl(), COMM_TRANSACTION_305_GET_SPRINT_ITEM_ENTRIES, {first});
    EXPECT_EQ(entries.I32(0), 2);
    // A 4-byte count and 28 bytes for each entry, so two entries make 60 bytes. The item id lies
    // 16 bytes into an entry, at byte 20 of the body for the first, which shows that the raw reply
    // follows the display order too.
    EXPECT_EQ(entries.body.size(), 4u + 2 * 28u);
    EXPECT_EQ(entries.I64(4 + 16), items_[2]);

    // A user without access to the product sees none of it; one without
    // full control moves nothing.
    EXPECT_TRUE(Entries(Eve(), first).empty());
    EXPECT_FALSE(AddToSprint(Carl(), first, items_[0]));
    EXPECT_FALSE(AddToSprint(Ann(), first, items_[3]));  // an item she may not change
    EXPECT_FALSE(Carl().RemoveItemFromSprint(items_[1]));
    EXPECT_TRUE(Ann().RemoveItemFromSprint(items_[1]));
    // The item is in no sprint any more, so a second removal reports false.
    EXPECT_FALSE(Ann().RemoveItemFromSprint(items_[1]));
    EXPECT_EQ(Entries(Ann(), first), (std::vector<Entry>{{items_[2], 0}}));
}

// Each request is judged by the whole database: a link or an unlink stamps
// both items and records an edit of each; a link already there and every
// refusal store nothing.
TEST_F(SprintLinkTest, ItemsAreLinkedOnceEitherWayByWhoMayChangeBoth) {
    // The loop adds the history place once for each item, because a link is recorded as an edit of
    // both.
    DumpPlaces edited;
    for (int64_t item : {items_[0], items_[1]}) {
        edited.insert("KorvaneItem[" + std::to_string(item) + "].RecordLastModTimestamp");
        edited.insert("+KorvaneItemEditHistory");
    }
    DumpPlaces linked_places = edited;
    linked_places.insert("+KorvaneItemLink");
    DumpPlaces unlinked_places = edited;
    unlinked_places.insert("-KorvaneItemLink");
    struct Step {
        const char* what;
        std::function<bool()> send;
        bool answer;
        DumpPlaces stores;
    };
    // Runs each step between two looks at the database and compares both its answer and the places
    // that changed. Steps depend on those before them, so their order matters.
    const auto judge = [](const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const StepDifferences stored =
                DifferencesAcross(fixture_->Server().DatabaseFolder(), step.send);
            ASSERT_TRUE(stored.error.empty()) << stored.error;
            EXPECT_EQ(stored.answered, step.answer);
            EXPECT_EQ(DifferencePlaces(stored.differences), step.stores)
                << DescribeDifferences(stored.differences);
        }
    };
    // The second step sends the pair the other way round: a link has no direction, and asking for
    // one that exists succeeds without storing anything.
    judge({
        {"linked", [] { return Ann().LinkItems(items_[0], items_[1]); }, true, linked_places},
        {"already linked: no second row", [] { return Ann().LinkItems(items_[1], items_[0]); },
         true, {}},
        {"read only", [] { return Carl().LinkItems(items_[0], items_[2]); }, false, {}},
        {"the other item out of reach", [] { return Ann().LinkItems(items_[0], items_[3]); },
         false, {}},
    });
    CBrixOptimizedMap linked;
    ASSERT_TRUE(Carl().GetItemLinks(items_[0], linked));
    EXPECT_EQ(linked.GetCount(), 1);
    EXPECT_NE(linked.Lookup(items_[1]), nullptr);
    // The values belong to the caller and are freed before the map is filled again.
    linked.RemoveAllAndFreeValues();
    ASSERT_TRUE(Carl().GetItemLinks(items_[1], linked));
    EXPECT_NE(linked.Lookup(items_[0]), nullptr);
    linked.RemoveAllAndFreeValues();

    EXPECT_FALSE(Eve().GetItemLinks(items_[0], linked));
    // The refusal is tried while the link still exists, so it can only come from Carl's rights and
    // not from a missing link.
    judge({
        {"read only", [] { return Carl().UnlinkItems(items_[1], items_[0]); }, false, {}},
        {"unlinked", [] { return Ann().UnlinkItems(items_[1], items_[0]); }, true, unlinked_places},
    });
    EXPECT_FALSE(Ann().GetItemLinks(items_[0], linked));
}

TEST_F(SprintLinkTest, TimeStampsAndChangeSetsNeedRightsOnTheItem) {
    const int64_t created = 132000000000000000;
    const int64_t modified = 132100000000000000;
    EXPECT_EQ(SendRawRequest(Carl(), COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS,
                             {items_[2], created, modified})
                  .U8(0),
              0);
    EXPECT_EQ(SendRawRequest(Ann(), COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS,
                             {items_[2], created, modified})
                  .U8(0),
              1);
    // An item id that matches nothing is answered with 0, like a missing right.
    EXPECT_EQ(SendRawRequest(Ann(), COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS, {-1, 0, 0}).U8(0), 0);

    const RawReply none =
        SendRawRequest(Ann(), COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS, {items_[2]});
    EXPECT_EQ(none.type, COMM_TRANSACTION_366_GET_ITEM_CHANGE_SETS_RESULT);
    EXPECT_EQ(none.U8(0), 0);
    EXPECT_EQ(none.I64(2), items_[2]);
    // Ten bytes come before the text, with the item id at bytes 2 to 9, followed by the record of
    // an empty string. This is the size of a reply without a change set.
    EXPECT_EQ(none.body.size(),
              10u + static_cast<size_t>(CVLStringManager::GetRecordSize(CBrixString())));
    EXPECT_EQ(
        SendRawRequest(Carl(), COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET, {items_[2]}).U8(0), 0);
    EXPECT_EQ(SendRawRequest(Ann(), COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET, {items_[2]}).U8(0),
              1);
    // The first request created the change set and got 1; repeating it gives 0 because there is
    // nothing left to create.
    EXPECT_EQ(SendRawRequest(Ann(), COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET, {items_[2]}).U8(0),
              0);
    const RawReply one =
        SendRawRequest(Carl(), COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS, {items_[2]});
    EXPECT_EQ(one.U8(0), 1);
    EXPECT_GT(one.body.size(), none.body.size());
    // Eve gets the same 0 as for an item without change sets, while Carl, who may only read, got
    // 1.
    EXPECT_EQ(SendRawRequest(Eve(), COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS, {items_[2]}).U8(0),
              0);

    // Prepare seeded four items, so four is a lower bound and not an exact count.
    EXPECT_GE(Ann().GetItemCount(true), 4);
    EXPECT_TRUE(Ann().GetDatabaseAvailability());
}

TEST_F(SprintLinkTest, SprintsOutlastARestart) {
    const int64_t sprint = AddSprint(Ann(), "Kept sprint", product_);
    ASSERT_NE(sprint, -1);
    ASSERT_TRUE(Ann().AddSprintUser(sprint, ids_['c']));
    // The connections belong to the server process about to stop, so they are closed first and
    // LogOnAll opens new ones afterwards.
    for (auto& client : clients_) {
        client.reset();
    }
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnAll();
    Sprints sprints;
    ASSERT_TRUE(Ann().GetReleaseSprints(product_, kRelease, sprints.map()));
    ASSERT_NE(sprints.Lookup(sprint), nullptr);
    EXPECT_TRUE(sprints.Lookup(sprint)->Name == "Kept sprint");
    CBrixList users;
    ASSERT_TRUE(Ann().GetSprintUsers(sprint, users));
    // Carl is the one user added before the restart, so both the sprint and its membership must
    // have been stored.
    EXPECT_EQ(users.GetCount(), 1);
}

}  // namespace
