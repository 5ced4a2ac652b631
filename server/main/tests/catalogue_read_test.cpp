// What a client builds its choices and trees from, end to end: an
// administrator sets up item types, a schema, products and groups; clients
// of each rights level read the item types of a product, the releases with
// their definitions and the definition tree, the step information, saved
// filters, and search the conversations.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/main/tests/catalogue_setup.h"
#include "server/main/tests/client_records_util.h"
#include "server/main/tests/database_seed.h"
#include "server/main/tests/shared_server_suites.h"
#include "testing/server_session_fixture.h"

namespace catalogue_read_test {

// Sets up one catalogue with four products and four users, then puts the same questions to clients
// with different rights and compares the answers. SetUpTestSuite leaves the ids and the logged-on
// clients in static members that the tests share. Tests add releases, filters and conversations to
// that one database and mostly check ids they created themselves. One test logs the clients off,
// changes the database while the server is down and logs them on again, so a raw client pointer
// must not be kept from one test to another.
constexpr char kPassword[] = "catalogue-secret";

// Receives a map whose values are separately allocated ids and frees them when it goes out of
// scope, so a test that stops at a failed ASSERT does not leak them.
struct IdMap {
    CBrixOptimizedMap map;
    ~IdMap() { map.RemoveAllAndFreeValues(); }
    // The walk uses the map's own cursor, which is put back at the end so that the map is not left
    // in the middle of a walk. The set drops the map's order, and an empty map gives an empty set.
    std::set<int64_t> Ids() {
        std::set<int64_t> ids;
        for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
            ids.insert(*static_cast<int64_t*>(v));
        }
        map.ResetCursor();
        return ids;
    }
};

class CatalogueReadTest : public StartedServerSuite<CatalogueReadTest> {
protected:
    // Each step needs the one before it, so the set-up ends at the first failure, and the failures
    // found here leave their reason in setup_failure_. The accounts come after the products
    // because a group's rights are given by product id.
    static void SetUpTestSuite() {
        if (!StartServer()) {
            return;
        }
        CAdminInterface& admin = fixture_->Admin();
        // Two item types are asked for, which is why the tests use the indexes 0 and 1 of
        // item_type_ids.
        if (!SetUpTestCatalogue(admin, "Catalogue", 2, &catalogue_)) {
            setup_failure_ = "the catalogue could not be set up";
            return;
        }
        product_ = AddProductWithSchema(admin, "Ledger", catalogue_);
        other_product_ = AddProductWithSchema(admin, "Ledger Plugins", catalogue_);
        hidden_product_ = AddProductWithSchema(admin, "Payroll", catalogue_);
        retired_product_ = AddProductWithSchema(admin, "Retired", catalogue_);
        // Maps a product to a rights level. As the tests use them, 0 may read and change, 1 may
        // only read and 3 sees nothing. The Payroll product is at 3 for everyone but cat-all,
        // which makes it the hidden one even for cat-full.
        const std::map<int64_t, int32_t> full = {
            {product_, 0}, {other_product_, 0}, {hidden_product_, 3}, {retired_product_, 0}};
        const std::map<int64_t, int32_t> read = {
            {product_, 1}, {other_product_, 1}, {hidden_product_, 3}, {retired_product_, 1}};
        const std::map<int64_t, int32_t> none = {
            {product_, 3}, {other_product_, 3}, {hidden_product_, 3}, {retired_product_, 3}};
        const std::map<int64_t, int32_t> all = {
            {product_, 0}, {other_product_, 0}, {hidden_product_, 0}, {retired_product_, 0}};
        // The maps are pointed to rather than copied; they live until the end of this function,
        // longer than the loop that reads them.
        const std::pair<const char*, const std::map<int64_t, int32_t>*> users[] = {
            {"cat-full", &full}, {"cat-read", &read}, {"cat-none", &none}, {"cat-all", &all}};
        for (const auto& [name, rights] : users) {
            // Rights belong to the group, so each user gets a group of their own.
            const int64_t group = fixture_->AddGroup(std::string(name) + "-group", *rights);
            if (fixture_->AddUser(name, kPassword, group) == -1) {
                setup_failure_ = std::string("no account for ") + name;
                return;
            }
        }
        // The clients are needed already here, because the item for the retired product is added
        // through one of them.
        if (!LogOnAll()) {
            return;
        }
        // A product with an item is made inactive rather than deleted.
        CClientDataItem item;
        item.Summary = CBrixString("Last defect");
        item.ProductID = retired_product_;
        item.ItemTypeID = catalogue_.item_type_ids[0];
        // The order of the two calls matters: the item has to exist before the product is deleted,
        // and a failed add skips the deletion. cat-full can add it because its level for this
        // product is 0.
        if (full_->AddItem(item) != 0 || !admin.DeleteProduct(retired_product_)) {
            setup_failure_ = "the retired product could not be set up";
        }
    }

    // Each user's client logged on (again, after a restart); false with
    // the reason in setup_failure_.
    static bool LogOnAll() {
        // Points at the static members themselves, so that the loop can fill them. Assigning a new
        // client releases the one held before, and the loop stops at the first user who cannot log
        // on.
        const std::pair<const char*, std::unique_ptr<CClientInterface>*> clients[] = {
            {"cat-full", &full_},
            {"cat-read", &read_only_},
            {"cat-none", &none_},
            {"cat-all", &all_}};
        for (const auto& [name, client] : clients) {
            if (!(*client = fixture_->LogOn(name, kPassword))) {
                setup_failure_ = std::string("no log-on for ") + name;
                return false;
            }
        }
        return true;
    }

    // Called before the server goes down, at the end of the suite and when a test needs the
    // database for itself. Resetting a client that was never logged on does nothing, so it also
    // works after a set-up that ended early.
    static void LogOffAll() {
        full_.reset();
        read_only_.reset();
        none_.reset();
        all_.reset();
    }

    // The clients are released first, while their server is still there.
    static void TearDownTestSuite() {
        LogOffAll();
        StopServer();
    }

    // Folds the status into the id: anything but status 0 gives -1, so callers need a single
    // comparison.
    static int64_t AddRelease(CClientInterface& client, int64_t product_id, const char* version) {
        int64_t id = -1;
        return client.AddProductRelease(product_id, CBrixString(version), CBrixString("notes"),
                                        &id) == 0
                   ? id
                   : -1;
    }

    // Static because the test framework makes a new object of this class for each test, while the
    // ids and clients must last for the whole suite. The ids start at -1, the value the tests use
    // for none.
    static inline CTestCatalogue catalogue_;
    static inline int64_t product_ = -1;
    static inline int64_t other_product_ = -1;
    static inline int64_t hidden_product_ = -1;
    static inline int64_t retired_product_ = -1;
    static inline std::unique_ptr<CClientInterface> full_;
    static inline std::unique_ptr<CClientInterface> read_only_;
    static inline std::unique_ptr<CClientInterface> none_;
    static inline std::unique_ptr<CClientInterface> all_;
};

TEST_F(CatalogueReadTest, ItemTypesOfAProductAreThoseOfItsSchemaForWhoeverMaySeeIt) {
    // Reading alone is enough here: the read-only user must get the same list as the one with full
    // rights.
    for (CClientInterface* client : {full_.get(), read_only_.get()}) {
        OwnedClientMap<CClientDataItemType> types;
        ASSERT_TRUE(client->GetProductItemTypes(product_, types.map()));
        ASSERT_EQ(types.Count(), 2);
        // Ends the test on a missing entry, since the next line reads through the pointer.
        ASSERT_NE(types.Find(catalogue_.item_type_ids[0]), nullptr);
        EXPECT_TRUE(types.Find(catalogue_.item_type_ids[0])->Name == "Catalogue Type 1");
        EXPECT_TRUE(types.Find(catalogue_.item_type_ids[1])->Description == "Items of kind 2");
        EXPECT_NE(types.Find(catalogue_.item_type_ids[1])->RecordCreationTimestamp, 0);
    }
    // No rights at all, a product hidden from this user, and a product that does not exist. All
    // three succeed with an empty map, so the answer does not tell a hidden product from a missing
    // one.
    const struct {
        CClientInterface* client;
        int64_t product_id;
    } empty[] = {{none_.get(), product_}, {full_.get(), hidden_product_}, {full_.get(), 424242}};
    for (const auto& c : empty) {
        OwnedClientMap<CClientDataItemType> types;
        EXPECT_TRUE(c.client->GetProductItemTypes(c.product_id, types.map()));
        EXPECT_EQ(types.Count(), 0);
    }
}

TEST_F(CatalogueReadTest, ReleasesComeWithTheirDefinitionsAndTheTreeEndsOnACycle) {
    const int64_t ledger1 = AddRelease(*full_, product_, "1.0");
    const int64_t ledger2 = AddRelease(*full_, product_, "2.0");
    const int64_t plugins = AddRelease(*full_, other_product_, "5.0");
    // Only cat-all has rights to the Payroll product, so its release has to be added through that
    // client.
    const int64_t payroll = AddRelease(*all_, hidden_product_, "9.0");
    ASSERT_TRUE(ledger1 != -1 && ledger2 != -1 && plugins != -1 && payroll != -1);
    int64_t ledger_holds_plugins = -1, plugins_hold_ledger = -1, plugins_hold_payroll = -1;
    ASSERT_EQ(all_->AddProductDefinition(product_, ledger1, plugins, &ledger_holds_plugins), 0);
    // Ledger 1.0 under Plugins 5.0 is refused as a loop, added or changed to;
    // an older database may hold such a cycle all the same, written here
    // while the server is down, and the walk must end on it.
    ASSERT_EQ(all_->AddProductDefinition(other_product_, plugins, ledger1, nullptr), 5);
    // Plugins 5.0 is tied to Ledger 2.0, which makes no loop and is accepted. This gives a stored
    // definition with a known id, which is pointed at Ledger 1.0 further down. Before that the
    // chain is 1.0 > 5.0 > 2.0, afterwards 1.0 > 5.0 > 1.0.
    ASSERT_EQ(all_->AddProductDefinition(other_product_, plugins, ledger2, &plugins_hold_ledger),
              0);
    ASSERT_EQ(all_->UpdateProductDefinition(plugins_hold_ledger, other_product_, ledger1), 5);
    ASSERT_EQ(all_->AddProductDefinition(other_product_, plugins, payroll, &plugins_hold_payroll),
              0);
    // Leaves one active and one inactive Ledger release, so that the two listings below differ.
    ASSERT_TRUE(all_->SetProductReleaseActive(ledger2, false));
    LogOffAll();
    // Writes through the database interface, past the loop check that answered 5 above.
    if (!SeedDatabase(*fixture_, [&](CKorvaneDatabaseInterface& db) {
            return db.UpdateProductDefinition(plugins_hold_ledger, ledger1);
        })) {
        // The later tests find no server either.
        setup_failure_ = "the cycle could not be written: " + fixture_->Failure();
    }
    // The reason is tested first, so no log-on is tried when the seeding failed. The clients are
    // new objects from here on.
    ASSERT_TRUE(setup_failure_.empty() && LogOnAll()) << setup_failure_;

    {
        OwnedClientList<CClientDataProductRelease> releases;
        // The last argument picks active releases only: false gives both 1.0 and 2.0, true leaves
        // out 2.0, which was made inactive above.
        ASSERT_TRUE(read_only_->GetProductDefinitionsAndReleases(product_, releases.list(), false));
        ASSERT_EQ(releases.Count(), 2);
        OwnedClientList<CClientDataProductRelease> active;
        ASSERT_TRUE(read_only_->GetProductDefinitionsAndReleases(product_, active.list(), true));
        ASSERT_EQ(active.Count(), 1);
        CClientDataProductRelease* release = active.All()[0];
        EXPECT_EQ(release->ID, ledger1);
        EXPECT_TRUE(release->Version == "1.0");
        EXPECT_EQ(release->ProductID, product_);
        ASSERT_EQ(release->ChildDefinitions.GetCount(), 1);
        auto* child =
            static_cast<CClientDataProductDefinition*>(release->ChildDefinitions.GetHeadValue());
        EXPECT_EQ(child->ParentProductReleaseID, ledger1);
        EXPECT_EQ(child->ChildProductReleaseID, plugins);
        OwnedClientList<CClientDataProductRelease> hidden;
        // For a user without rights the listing succeeds and is empty, while the definition tree
        // below answers the same user with a status.
        ASSERT_TRUE(none_->GetProductDefinitionsAndReleases(product_, hidden.list(), false));
        EXPECT_EQ(hidden.Count(), 0);
    }

    // Ledger 1.0 holds Plugins 5.0, which holds Ledger 1.0 again (listed once
    // more, not expanded) and a Payroll release that the user may not see.
    OwnedClientList<CClientDataProductDefinitionTreeEntry> tree;
    ASSERT_EQ(read_only_->GetProductDefinitionTree(product_, ledger1, tree.list()), 0);
    // Product, release, parent release and definition id of each entry. The root was reached
    // through no definition, so its last two are -1.
    std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> nodes;
    for (CClientDataProductDefinitionTreeEntry* e : tree.All()) {
        nodes.emplace_back(e->ProductID, e->ReleaseID, e->ParentReleaseID, e->ID);
    }
    const std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> expected = {
        {product_, ledger1, -1, -1},
        {other_product_, plugins, ledger1, ledger_holds_plugins},
        {product_, ledger1, plugins, plugins_hold_ledger},
    };
    // Compared as a list, so the order counts too: an entry comes after its parent.
    EXPECT_EQ(nodes, expected);
    EXPECT_TRUE(tree.All()[1]->Version == "5.0");

    OwnedClientList<CClientDataProductDefinitionTreeEntry> full_tree;
    ASSERT_EQ(all_->GetProductDefinitionTree(product_, ledger1, full_tree.list()), 0);
    // The same three entries and the Payroll release under Plugins 5.0.
    EXPECT_EQ(full_tree.Count(), 4) << "the Payroll release for who may see it";
    OwnedClientList<CClientDataProductDefinitionTreeEntry> refused;
    // Status 1 is for a user who may not see the product, 2 for a release that is not there. Both
    // calls share one list, which must still be empty afterwards.
    EXPECT_EQ(none_->GetProductDefinitionTree(product_, ledger1, refused.list()), 1);
    EXPECT_EQ(full_->GetProductDefinitionTree(product_, 999999, refused.list()), 2);
    EXPECT_EQ(refused.Count(), 0);

    // Changing a release.
    const CBrixString notes("notes");
    // Each row but the last is refused and must change nothing, so they can all work on the same
    // releases. "1.0" is taken because Ledger 1.0 has it in the same product. Payroll is refused
    // with 2 although the target product is open to the user, as the release's present product is
    // not. An inactive release can still be renamed, as the last row shows.
    const struct {
        const char* label;
        CClientInterface* client;
        int64_t product_id;
        int64_t release_id;
        const char* version;
        int32_t status;
    } changes[] = {
        {"read only", read_only_.get(), product_, ledger2, "2.1", 2},
        {"empty version", full_.get(), product_, ledger2, "", 3},
        {"version taken", full_.get(), product_, ledger2, "1.0", 1},
        {"no such release", full_.get(), product_, 999999, "7.0", 5},
        {"moving a release that holds others", full_.get(), other_product_, ledger1, "1.0", 4},
        {"moving a release of a hidden product", full_.get(), product_, payroll, "9.1", 2},
        {"renamed", full_.get(), product_, ledger2, "2.1", 0},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            c.client->UpdateProductRelease(c.product_id, c.release_id, Text(c.version), notes),
            c.status);
    }
    OwnedClientList<CClientDataProductRelease> renamed;
    ASSERT_TRUE(full_->GetProductDefinitionsAndReleases(product_, renamed.list(), false));
    std::set<std::string> versions;
    for (CClientDataProductRelease* r : renamed.All()) {
        versions.insert(r->Version.GetAnsi());
    }
    // Only the last change took effect: 2.0 became 2.1, and 1.0 is still there under its product.
    EXPECT_EQ(versions, (std::set<std::string>{"1.0", "2.1"}));
}

TEST_F(CatalogueReadTest, StepInformationCoversTheVisibleActiveProductsByItemType) {
    OwnedClientList<CClientDataWorkflowProductItemTypeStepInfo> entries;
    ASSERT_EQ(read_only_->GetWorkflowProductItemTypeStepInfo(entries.list()), 0);
    std::set<std::pair<int64_t, int64_t>> seen;
    for (CClientDataWorkflowProductItemTypeStepInfo* e : entries.All()) {
        EXPECT_NE(e->ProductID, hidden_product_);
        EXPECT_NE(e->ProductID, retired_product_) << "inactive products stay out";
        if (e->ProductID == product_ || e->ProductID == other_product_) {
            seen.emplace(e->ProductID, e->ItemTypeID);
            EXPECT_EQ(e->WorkflowID, catalogue_.workflow_id);
            // Collects the steps of the five roles; a set keeps equal ids once, so five entries
            // mean five different steps. One missing role would still give five, with -1 among
            // them, which is why -1 is looked for separately.
            const std::set<int64_t> roles = {e->EntryStepID, e->TerminalStepID, e->ResolveStepID,
                                             e->InProgressStepID, e->DeferStepID};
            EXPECT_EQ(roles.size(), 5u) << "one step per role";
            EXPECT_EQ(roles.count(-1), 0u);
        }
    }
    // Two visible products with two item types each make four pairs. The set hides repeated
    // entries, so this checks coverage and not the number of entries.
    const std::set<std::pair<int64_t, int64_t>> expected = {
        {product_, catalogue_.item_type_ids[0]},
        {product_, catalogue_.item_type_ids[1]},
        {other_product_, catalogue_.item_type_ids[0]},
        {other_product_, catalogue_.item_type_ids[1]},
    };
    EXPECT_EQ(seen, expected);

    OwnedClientList<CClientDataWorkflowProductItemTypeStepInfo> nothing;
    // Someone who may see none of the products gets status 1 here, not a success with an empty
    // list.
    EXPECT_EQ(none_->GetWorkflowProductItemTypeStepInfo(nothing.list()), 1);
    EXPECT_EQ(nothing.Count(), 0);
}

TEST_F(CatalogueReadTest, SavedFiltersAreListedWithTheirCriteria) {
    CClientDataItemFilter criteria;
    // Two products and a text, so that both a list and a plain field of the criteria have to come
    // back from the server.
    criteria.AddProductID(product_);
    criteria.AddProductID(other_product_);
    criteria.Text = CBrixString("total");
    ASSERT_EQ(full_->AddUserItemFilter(full_->GetLoggedInUserID(), CBrixString("Totals"),
                                       CBrixString("Wrong totals"), criteria),
              0);
    OwnedClientMap<CClientDataUserItemFilter> filters;
    ASSERT_EQ(full_->GetUserItemFilters(full_->GetLoggedInUserID(), filters.map()), 0);
    ASSERT_EQ(filters.Count(), 1);
    // Saving a filter returned only a status and no id, so the single entry is taken by a walk
    // instead of a lookup. The count of 1 checked before makes the pointer valid.
    auto* filter = static_cast<CClientDataUserItemFilter*>(filters.map().GetFirst());
    filters.map().ResetCursor();
    EXPECT_TRUE(filter->Name == "Totals");
    EXPECT_TRUE(filter->Description == "Wrong totals");
    EXPECT_TRUE(filter->Criteria.Text == "total");
    EXPECT_EQ(filter->Criteria.ProductIDs.GetCount(), 2);

    OwnedClientMap<CClientDataUserItemFilter> none;
    EXPECT_EQ(read_only_->GetUserItemFilters(read_only_->GetLoggedInUserID(), none.map()), 0);
    EXPECT_EQ(none.Count(), 0) << "a user without saved filters";
    // Another user's filters are never listed, whoever asks.
    EXPECT_EQ(read_only_->GetUserItemFilters(full_->GetLoggedInUserID(), none.map()), 1);
    // Asked in both directions: full rights to products give no access to the filters of someone
    // else. An unknown user gets the same status 1 as an existing one. The map is used for all
    // these calls and must stay empty.
    EXPECT_EQ(full_->GetUserItemFilters(read_only_->GetLoggedInUserID(), none.map()), 1);
    EXPECT_EQ(full_->GetUserItemFilters(123456789, none.map()), 1) << "no such user";
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(CatalogueReadTest, ConversationSearchAndPathsAnswerOnlyWhatTheUserMayRead) {
    // Forum (of the Ledger product) > Releases > Old; a private group of
    // another user beside it.
    auto add_group = [](CClientInterface& client, const char* name, int64_t parent, int64_t product,
                        int32_t type) {
        CClientDataConversationGroup group;
        group.Name = CBrixString(name);
        group.ParentGroupID = parent;
        group.ProductID = product;
        group.Type = type;
        return client.AddConversationGroup(group) ? group.ID : -1;
    };
    auto add_topic = [](CClientInterface& client, int64_t group, const char* title,
                        const char* text) {
        CClientDataConversationDocument topic;
        topic.ParentGroupID = group;
        topic.Title = CBrixString(title);
        topic.Text = CBrixString(text);
        return client.AddConversationTopic(topic) ? topic.ID : -1;
    };
    // Built from the top down, since each group needs the id of its parent.
    const int64_t forum = add_group(*full_, "Forum", -1, product_, 0);
    const int64_t releases = add_group(*full_, "Releases", forum, product_, 0);
    const int64_t old = add_group(*full_, "Old", releases, product_, 0);
    // Belongs to no parent and no product, so no product right can open it to the other users.
    const int64_t secret = add_group(*all_, "Secret", -1, -1, 1);
    ASSERT_TRUE(forum != -1 && releases != -1 && old != -1 && secret != -1);
    // The words searched for stand in a different place each time: in a title, in a text, in the
    // title of a topic two levels down, in none of the topic's own fields, and in a title inside
    // the private group. Each search below can thus be told by the ids it finds.
    const int64_t in_forum = add_topic(*full_, forum, "Red car report", "about totals");
    const int64_t in_releases = add_topic(*full_, releases, "Release notes", "the red car, again");
    const int64_t in_old = add_topic(*full_, old, "Red car archive", "old");
    const int64_t by_comment = add_topic(*full_, releases, "Plans", "nothing here");
    const int64_t in_secret = add_topic(*all_, secret, "Red car secret", "hidden");
    ASSERT_TRUE(in_forum != -1 && in_releases != -1 && in_old != -1 && by_comment != -1 &&
                in_secret != -1);
    CClientDataComment comment;
    comment.ConversationDocumentID = by_comment;
    // The only place where this topic has the words, and in other capitals, so finding it shows
    // both that comments are searched and that case does not count.
    comment.Text = CBrixString("Ship the RED car first!");
    ASSERT_EQ(full_->AddItemComment(comment), 0);

    // Always looks for "red car"; the group and the two switches vary. A group of -1 searches
    // everywhere the user may read. The call's own result is not looked at, so a refusal and a
    // search without hits both give an empty set.
    auto search = [](CClientInterface& client, int64_t group, bool titles, bool texts) {
        CClientDataConversationFilter filter;
        filter.SearchText = CBrixString("red car");
        filter.GroupID = group;
        filter.SearchTitles = titles ? 1 : 0;
        filter.SearchTexts = texts ? 1 : 0;
        OwnedClientMap<CClientDataConversationDocumentSearchResults> hits;
        client.SearchConversations(filter, hits.map());
        std::set<int64_t> ids;
        for (void* v = hits.map().GetFirst(); v != nullptr; v = hits.map().GetNext()) {
            ids.insert(static_cast<CClientDataConversationDocumentSearchResults*>(v)->ID);
        }
        hits.map().ResetCursor();
        return ids;
    };
    // Titles only: the release notes have the words just in their text and stay out. The private
    // topic has a matching title and is still not listed, as the group is another user's.
    EXPECT_EQ(search(*full_, -1, true, false), (std::set<int64_t>{in_forum, in_old}));
    // Text search takes in the comments on a topic, which is how "Plans" is found.
    EXPECT_EQ(search(*full_, -1, false, true), (std::set<int64_t>{in_releases, by_comment}));
    EXPECT_EQ(search(*full_, forum, true, true),
              (std::set<int64_t>{in_forum, in_releases, by_comment}))
        << "a group and its direct children, not its grandchildren";
    // The same search as the first one, by the user who made the private group: that topic is now
    // added.
    EXPECT_EQ(search(*all_, -1, true, false), (std::set<int64_t>{in_forum, in_old, in_secret}));
    EXPECT_EQ(search(*none_, -1, true, true), std::set<int64_t>{});

    {
        // A title search by the read-only user, to look at the other fields of a hit. Its location
        // is the name of the group that holds the topic.
        CClientDataConversationFilter filter;
        filter.SearchText = CBrixString("report");
        filter.SearchTitles = 1;
        OwnedClientMap<CClientDataConversationDocumentSearchResults> hits;
        ASSERT_TRUE(read_only_->SearchConversations(filter, hits.map()));
        ASSERT_NE(hits.Find(in_forum), nullptr);
        EXPECT_TRUE(hits.Find(in_forum)->Location == "Forum");
        EXPECT_TRUE(hits.Find(in_forum)->Title == "Red car report");
    }

    IdMap path;
    EXPECT_TRUE(read_only_->GetConversationGroupPath(old, path.map));
    // The path holds the group itself and each group above it up to the top, three ids here. Their
    // order is not checked.
    EXPECT_EQ(path.Ids(), (std::set<int64_t>{old, releases, forum}));
    IdMap refused;
    // Two different reasons for a refusal: the first user has no rights to the product of the
    // group, the second has them in full but the group is private to someone else. Neither call
    // may leave an id in the map.
    EXPECT_FALSE(none_->GetConversationGroupPath(old, refused.map));
    EXPECT_FALSE(full_->GetConversationGroupPath(secret, refused.map));
    EXPECT_EQ(refused.map.GetCount(), 0);
}

}  // namespace catalogue_read_test
