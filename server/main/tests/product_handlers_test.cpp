/*
 * Runs a real server once for the whole suite and checks its answers on products, releases,
 * definitions, users and access levels through three logged-on clients with different rights.
 * Suite setup creates the products, groups and accounts and keeps their ids and sessions in static
 * members, which the tests then share. The database is shared too and is not reset between tests,
 * so each test adds releases under version texts of its own. Most checks compare the status number
 * of a call and then read the lists back to see what was really stored. Two tests send hand-made
 * bodies instead, and the last one restarts the server and logs everyone on again.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"
#include "server/main/tests/client_records_util.h"
#include "server/main/tests/shared_server_suites.h"
#include "testing/database_dump.h"
#include "testing/server_session_fixture.h"

namespace {

// The numbers run from most to least access. They are used both as the rights given to a group and
// as the levels expected back from the server, so both sides must keep the same values.
constexpr int32_t kFull = 0;
constexpr int32_t kReadOnly = 1;
constexpr int32_t kCommentOnly = 2;
constexpr int32_t kNone = 3;

// Sent and expected as bare numbers by the item access test, which goes through SendRawBytes and
// not through a client method.
constexpr int32_t kItemAccessRequest = 362;
constexpr int32_t kItemAccessReply = 363;

// One server for the suite: products at every level for "member", all at
// full control for "owner", and "loner", who has no group.
class ProductHandlersTest : public StartedServerSuite<ProductHandlersTest> {
protected:
    // Order matters here: products come first because the group rights are keyed by product id,
    // groups before users because a user is added with its group id, and the log-ons last because
    // they need the accounts. Each failure ends the setup and leaves its reason in setup_failure_.
    static void SetUpTestSuite() {
        if (!StartServer()) {
            return;
        }
        for (const auto& [level, name] : std::map<int32_t, const char*>{{kFull, "Full"},
                                                                        {kReadOnly, "Read"},
                                                                        {kCommentOnly, "Comment"},
                                                                        {kNone, "None"}}) {
            // Keyed by the level "member" will have on the product, so products_[kReadOnly] is the
            // product that member may only read.
            products_[level] = fixture_->AddProduct(name);
        }
        // Kept out of products_ so that the loop below gives the member no right on it at all.
        // This tests a missing entry, as opposed to the explicit kNone entry of "None".
        unlisted_ = fixture_->AddProduct("Unlisted");
        std::map<int64_t, int32_t> member_rights;
        // The owner needs full control on the unlisted product as well, since it is the owner who
        // adds the releases there.
        std::map<int64_t, int32_t> owner_rights{{unlisted_, kFull}};
        for (const auto& [level, product] : products_) {
            member_rights[product] = level;
            owner_rights[product] = kFull;
        }
        const int64_t members = fixture_->AddGroup("Members", member_rights);
        const int64_t owners = fixture_->AddGroup("Owners", owner_rights);
        member_id_ = fixture_->AddUser("member", "member-secret", members);
        owner_id_ = fixture_->AddUser("owner", "owner-secret", owners);
        // A group id of -1 places the user in no group.
        loner_id_ = fixture_->AddUser("loner", "loner-secret", -1);
        if (unlisted_ < 0 || members < 0 || owners < 0 || member_id_ < 0 || owner_id_ < 0 ||
            loner_id_ < 0) {
            setup_failure_ = "the catalogue could not be set up: " + fixture_->Server().Output();
            return;
        }
        // Negative ids mean a failed add. The products sit in a map, so they are checked one by
        // one here and not in the condition above.
        for (const auto& [level, product] : products_) {
            if (product < 0) {
                setup_failure_ = "a product could not be added";
                return;
            }
        }
        LogOnAll();
    }

    // Used by the suite setup and again after the restart test has dropped its sessions. It
    // asserts nothing itself: a caller learns of a failure from setup_failure_.
    static void LogOnAll() {
        member_ = fixture_->LogOn("member", "member-secret");
        owner_ = fixture_->LogOn("owner", "owner-secret");
        loner_ = fixture_->LogOn("loner", "loner-secret");
        if (!member_ || !owner_ || !loner_) {
            setup_failure_ = "a user could not log on: " + fixture_->Server().Output();
        }
    }

    static void TearDownTestSuite() {
        // The sessions are closed before the server they are connected to is stopped.
        member_.reset();
        owner_.reset();
        loner_.reset();
        StopServer();
    }

    // A release the owner adds; fails the test when it cannot.
    static int64_t OwnerRelease(int64_t product_id, const char* version) {
        // Stays -1 when the add fails. The expectation is not fatal because the function has to
        // return a value, so the calling test goes on with that -1.
        int64_t id = -1;
        EXPECT_EQ(owner_->AddProductRelease(product_id, Text(version), Text("by owner"), &id), 0)
            << version;
        return id;
    }

    static inline std::map<int32_t, int64_t> products_;
    static inline int64_t unlisted_ = -1;
    static inline int64_t member_id_ = -1;
    static inline int64_t owner_id_ = -1;
    static inline int64_t loner_id_ = -1;
    static inline std::unique_ptr<CClientInterface> member_;
    static inline std::unique_ptr<CClientInterface> owner_;
    static inline std::unique_ptr<CClientInterface> loner_;
};

// The owner adds a release to all five products, then the member looks at them and tries to add
// its own. Full, read and comment levels show the product and its releases, while none hides both.
// Only full control lets a release be added.
TEST_F(ProductHandlersTest, ProductsAndReleasesAreSeenAndChangedPerLevel) {
    std::map<int64_t, int64_t> releases;  // product -> the owner's release
    for (const auto& [level, product] : products_) {
        // The same version text is used on every product, which works because versions need to be
        // unique only within one product.
        releases[product] = OwnerRelease(product, "seen-1.0");
    }
    releases[unlisted_] = OwnerRelease(unlisted_, "seen-1.0");

    OwnedClientMap<CClientDataProduct> products;
    ASSERT_TRUE(member_->GetProducts(products.map(), false));
    OwnedClientMap<CClientDataProductRelease> listed;
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));

    struct Row {
        int64_t product;
        int32_t level;
    };
    // Five rows for four levels: the unlisted product is expected to behave exactly like the one
    // listed with kNone.
    const Row rows[] = {{products_[kFull], kFull},
                        {products_[kReadOnly], kReadOnly},
                        {products_[kCommentOnly], kCommentOnly},
                        {products_[kNone], kNone},
                        {unlisted_, kNone}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        CClientDataProduct* product = products.Find(row.product);
        CClientDataProductRelease* release = listed.Find(releases[row.product]);
        if (row.level == kNone) {
            EXPECT_EQ(product, nullptr);
            EXPECT_EQ(release, nullptr);
        } else {
            ASSERT_NE(product, nullptr);
            EXPECT_EQ(product->AccessLevel, row.level);
            EXPECT_EQ(product->ProductActive, 1);
            ASSERT_NE(release, nullptr);
            // The ids show that the release is filed under the right product and credited to the
            // owner who added it, not to the member who reads it.
            EXPECT_EQ(release->ProductID, row.product);
            EXPECT_EQ(release->UserID, owner_id_);
            EXPECT_STREQ(release->Version.GetAnsi(), "seen-1.0");
            EXPECT_STREQ(release->Description.GetAnsi(), "by owner");
            EXPECT_EQ(release->Active, 1);
        }
        EXPECT_EQ(member_->GetUserProductAccess(member_id_, row.product), row.level);
        // Starts at a value that is neither an id expected here nor the failure value, so the
        // check below proves that a refused call overwrites it with -1.
        int64_t id = 99;
        EXPECT_EQ(member_->AddProductRelease(row.product, Text("seen-by-member"), Text(""), &id),
                  row.level == kFull ? 0 : 2);
        EXPECT_EQ(id != -1, row.level == kFull);
    }
    // Five products exist, but only those at full, read and comment level reach the member.
    EXPECT_EQ(products.Count(), 3);

    // An account without a group sees nothing and changes nothing.
    OwnedClientMap<CClientDataProduct> loner_products;
    ASSERT_TRUE(loner_->GetProducts(loner_products.map(), false));
    EXPECT_EQ(loner_products.Count(), 0);
    OwnedClientMap<CClientDataProductRelease> loner_releases;
    ASSERT_TRUE(loner_->GetProductReleases(loner_releases.map()));
    EXPECT_EQ(loner_releases.Count(), 0);
    EXPECT_EQ(loner_->AddProductRelease(products_[kFull], Text("loner"), Text(""), nullptr), 2);
    // The owner asks about another user's level: having no group counts as kNone on a product.
    EXPECT_EQ(owner_->GetUserProductAccess(loner_id_, products_[kFull]), kNone);
}

// Statuses of adding a release, as seen here: 0 is added, 1 is a version the product already has,
// 2 is no full control on the product, and 3 is an empty version.
TEST_F(ProductHandlersTest, AddingAReleaseRefusesEmptyAndRepeatedVersions) {
    const int64_t full = products_[kFull];
    const int64_t other = products_[kReadOnly];
    int64_t first = -1;
    EXPECT_EQ(owner_->AddProductRelease(full, Text("2.0"), Text("two"), &first), 0);
    EXPECT_NE(first, -1);
    int64_t again = 99;
    EXPECT_EQ(owner_->AddProductRelease(full, Text("2.0"), Text("two"), &again), 1);
    // A repeated version does not hand back the id of the existing release; the output is reset to
    // -1.
    EXPECT_EQ(again, -1);
    // Versions are compared ignoring case.
    EXPECT_EQ(owner_->AddProductRelease(full, Text("2.0-RC"), Text(""), nullptr), 0);
    EXPECT_EQ(owner_->AddProductRelease(full, Text("2.0-rc"), Text(""), nullptr), 1);
    int64_t elsewhere = -1;
    // Version "2.0" already exists on the full product, yet it is accepted here because this is
    // another product.
    EXPECT_EQ(owner_->AddProductRelease(other, Text("2.0"), Text("two"), &elsewhere), 0);
    EXPECT_NE(elsewhere, first);
    EXPECT_EQ(owner_->AddProductRelease(full, Text(""), Text("no version"), nullptr), 3);
    // A product that does not exist has no level but "None".
    EXPECT_EQ(owner_->AddProductRelease(987654, Text("2.0"), Text(""), nullptr), 2);
}

// The client's own AddProductRelease takes no user id, so the request body is built by hand to
// carry a false one. The server must take the creator from the session and ignore the field.
TEST_F(ProductHandlersTest, TheCreatorOfAReleaseIsTheLoggedOnUserWhateverTheBodySays) {
    int64_t product_id = products_[kFull];
    int64_t claimed = owner_id_;
    CBrixString version("claimed-by-owner");
    CBrixString description;
    // The body is measured first so that the buffer has exactly the size that WriteBody then fills
    // from the same values in the same order.
    std::vector<uint8_t> body(static_cast<size_t>(
        MeasureBody(kReleaseTextsRequest, product_id, claimed, version, description)));
    ASSERT_TRUE(WriteBody(body.data(), body.data() + body.size(), kReleaseTextsRequest, product_id,
                          claimed, version, description));
    const RawReply reply = SendRawBytes(*member_, COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, body);
    ASSERT_EQ(reply.type, COMM_TRANSACTION_139_ADD_PRODUCT_RELEASE_RESULT);
    // The reply starts with a 4-byte status, so the 8-byte release id follows at offset 4.
    ASSERT_EQ(reply.I32(0), 0);
    OwnedClientMap<CClientDataProductRelease> listed;
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));
    CClientDataProductRelease* release = listed.Find(reply.I64(4));
    ASSERT_NE(release, nullptr);
    // The body named the owner, but the session that sent it belongs to the member.
    EXPECT_EQ(release->UserID, member_id_);

    // A body cut short is answered with a failure, not taken apart.
    const RawReply cut =
        SendRawBytes(*member_, COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, IdsBody({product_id}));
    ASSERT_EQ(cut.type, COMM_TRANSACTION_139_ADD_PRODUCT_RELEASE_RESULT);
    // The cut body holds only the product id. It gets status 4, apart from the refusals for
    // version or rights, and the id field is still present and holds -1.
    EXPECT_EQ(cut.I32(0), 4);
    EXPECT_EQ(cut.I64(4), -1);
}

// Copying a release repeats its definitions under a new version. The test proves this indirectly:
// adding the same child to the copy is refused as a duplicate (3), while a release made without a
// source accepts it (0).
TEST_F(ProductHandlersTest, ACopyTakesTheDefinitionsAndADeactivatedReleaseStaysListed) {
    const int64_t full = products_[kFull];
    const int64_t child_product = products_[kCommentOnly];
    const int64_t source = OwnerRelease(full, "copy-1.0");
    const int64_t child = OwnerRelease(child_product, "copy-lib-1");
    int64_t definition = -1;
    // The member has full control on the parent's product but only the comment level on the
    // child's. That is enough, because the right is needed on the product whose release is
    // changed.
    ASSERT_EQ(member_->AddProductDefinition(full, source, child, &definition), 0);
    EXPECT_NE(definition, -1);

    int64_t copy = -1;
    ASSERT_EQ(member_->CopyProductRelease(full, Text("copy-1.1"), Text("copied"), source, &copy),
              0);
    EXPECT_NE(copy, -1);
    // The copy describes the same child release.
    EXPECT_EQ(member_->AddProductDefinition(full, copy, child, nullptr), 3);
    // "COPY-1.1" collides with "copy-1.1", so copying ignores case just as adding does. An empty
    // version gives 3 here too.
    EXPECT_EQ(member_->CopyProductRelease(full, Text("COPY-1.1"), Text(""), source, nullptr), 1);
    EXPECT_EQ(member_->CopyProductRelease(full, Text(""), Text(""), source, nullptr), 3);
    EXPECT_EQ(member_->CopyProductRelease(child_product, Text("copy-2"), Text(""), child, nullptr),
              2);
    // Without a source only the release is made.
    int64_t bare = -1;
    // A source of -1 stands for no source at all and is not treated as a missing release.
    EXPECT_EQ(member_->CopyProductRelease(full, Text("copy-bare"), Text(""), -1, &bare), 0);
    EXPECT_EQ(member_->AddProductDefinition(full, bare, child, nullptr), 0);

    ASSERT_TRUE(member_->SetProductReleaseActive(copy, false));
    OwnedClientMap<CClientDataProductRelease> listed;
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));
    ASSERT_NE(listed.Find(copy), nullptr);
    // Deactivating changes the Active flag only: the release is still listed with its description,
    // and its source is untouched.
    EXPECT_EQ(listed.Find(copy)->Active, 0);
    EXPECT_STREQ(listed.Find(copy)->Description.GetAnsi(), "copied");
    ASSERT_NE(listed.Find(source), nullptr);
    EXPECT_EQ(listed.Find(source)->Active, 1);
    ASSERT_TRUE(member_->SetProductReleaseActive(copy, true));

    // Activation needs full control on the release's own product.
    EXPECT_FALSE(member_->SetProductReleaseActive(child, false));
    // Neither -1 nor an id that was never given out names a release, so both calls report failure.
    EXPECT_FALSE(member_->SetProductReleaseActive(-1, false));
    EXPECT_FALSE(member_->SetProductReleaseActive(987654, false));
    // Emptied so that the lookup below can only find a record from the new listing, not one
    // fetched before the refused calls.
    listed.Clear();
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));
    ASSERT_NE(listed.Find(child), nullptr);
    // The refused deactivation of the child left it active.
    EXPECT_EQ(listed.Find(child)->Active, 1);
}

// Deleting tells two refusals apart: 1 for a release whose product the user does not fully
// control, and 2 for a release that does not exist. The product named in the request does not
// decide the right on its own.
TEST_F(ProductHandlersTest, DeletingAReleaseNeedsFullControlOnItsOwnProduct) {
    const int64_t full = products_[kFull];
    const int64_t foreign = OwnerRelease(products_[kReadOnly], "delete-foreign");
    // Naming a product the user controls does not open another's release.
    EXPECT_EQ(member_->DeleteProductRelease(full, foreign), 1);
    EXPECT_EQ(member_->DeleteProductRelease(full, 987654), 2);

    int64_t own = -1;
    ASSERT_EQ(member_->AddProductRelease(full, Text("delete-own"), Text(""), &own), 0);
    const int64_t child = OwnerRelease(products_[kCommentOnly], "delete-child");
    int64_t definition = -1;
    ASSERT_EQ(member_->AddProductDefinition(full, own, child, &definition), 0);
    EXPECT_EQ(member_->DeleteProductRelease(full, own), 0);
    // The second delete finds nothing, so it gives the status of a missing release.
    EXPECT_EQ(member_->DeleteProductRelease(full, own), 2);
    // The definitions of the release went with it.
    EXPECT_EQ(member_->DeleteProductDefinition(full, definition), 2);

    OwnedClientMap<CClientDataProductRelease> listed;
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));
    EXPECT_EQ(listed.Find(own), nullptr);
    EXPECT_NE(listed.Find(foreign), nullptr);
    // The version is free again.
    EXPECT_EQ(member_->AddProductRelease(full, Text("delete-own"), Text(""), nullptr), 0);
}

// Definition statuses used here: 0 is done, 1 is refused for rights, 2 is a definition that does
// not exist, and 3 is a child the release already holds. The rights are judged by the product that
// the release or definition really belongs to.
TEST_F(ProductHandlersTest, DefinitionsChangeOnlyOnTheirOwnProduct) {
    const int64_t full = products_[kFull];
    const int64_t read = products_[kReadOnly];
    const int64_t lib = products_[kCommentOnly];
    const int64_t child_a = OwnerRelease(lib, "def-lib-a");
    const int64_t child_b = OwnerRelease(lib, "def-lib-b");

    // A definition of a product the member only reads.
    const int64_t read_release = OwnerRelease(read, "def-read");
    int64_t foreign = -1;
    ASSERT_EQ(owner_->AddProductDefinition(read, read_release, child_a, &foreign), 0);
    EXPECT_EQ(member_->AddProductDefinition(read, read_release, child_b, nullptr), 1);
    // Naming a controlled product does not open a release of another.
    EXPECT_EQ(member_->AddProductDefinition(full, read_release, child_b, nullptr), 1);
    EXPECT_EQ(member_->UpdateProductDefinition(foreign, full, child_b), 1);
    // The definition belongs to the read-only product, so naming the full one neither changes nor
    // deletes it.
    EXPECT_EQ(member_->DeleteProductDefinition(full, foreign), 1);
    // The owner does have the right, so this refusal comes from the duplicate child alone.
    EXPECT_EQ(owner_->AddProductDefinition(read, read_release, child_a, nullptr), 3);

    const int64_t release = OwnerRelease(full, "def-full");
    int64_t first = -1;
    ASSERT_EQ(member_->AddProductDefinition(full, release, child_a, &first), 0);
    int64_t twice = 99;
    EXPECT_EQ(member_->AddProductDefinition(full, release, child_a, &twice), 3);
    EXPECT_EQ(twice, -1);
    EXPECT_EQ(member_->UpdateProductDefinition(first, full, child_b), 0);
    // child_a is free again: the first definition now names child_b.
    int64_t second = -1;
    ASSERT_EQ(member_->AddProductDefinition(full, release, child_a, &second), 0);
    // The release now holds child_b through the first definition and child_a through the second.
    // Moving the second to child_b would make a duplicate, so changing is refused with 3 just as
    // adding is.
    EXPECT_EQ(member_->UpdateProductDefinition(second, full, child_b), 3);
    EXPECT_EQ(member_->UpdateProductDefinition(987654, full, child_b), 2);
    EXPECT_EQ(member_->DeleteProductDefinition(full, second), 0);
    EXPECT_EQ(member_->DeleteProductDefinition(full, second), 2);
    EXPECT_EQ(member_->AddProductDefinition(full, release, child_a, nullptr), 0);
}

// A release is never its own ancestor: a definition added (169) or changed
// (171) so that its child is the release itself, or holds it anywhere below,
// is refused with its own status and stores nothing, also where the way back
// runs through a release the user cannot see. A child held twice is no loop.
// Each request is judged by the whole database: a refusal or a definition
// sent back as it is leaves it as it was, an accepted one adds or changes
// exactly its definition.
TEST_F(ProductHandlersTest, ADefinitionNeverMakesAReleaseItsOwnAncestor) {
    constexpr int32_t kLoop = 5;
    constexpr int32_t kAdd = COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION;
    constexpr int32_t kChange = COMM_TRANSACTION_171_UPDATE_PRODUCT_DEFINITION;
    const int64_t full = products_[kFull];
    const int64_t lib = products_[kCommentOnly];
    const int64_t hidden = products_[kNone];
    const int64_t top = OwnerRelease(full, "loop-top");
    const int64_t middle = OwnerRelease(full, "loop-middle");
    const int64_t bottom = OwnerRelease(lib, "loop-bottom");
    const int64_t unseen = OwnerRelease(hidden, "loop-unseen");
    const int64_t spare = OwnerRelease(lib, "loop-spare");
    int64_t top_middle = -1;
    int64_t middle_bottom = -1;
    ASSERT_EQ(owner_->AddProductDefinition(full, top, middle, &top_middle), 0);
    ASSERT_EQ(owner_->AddProductDefinition(full, middle, bottom, &middle_bottom), 0);
    // The chain is now unseen -> top -> middle -> bottom, with spare standing alone. The member
    // cannot see unseen, so a check limited to what the member sees would miss loops through it.
    ASSERT_EQ(owner_->AddProductDefinition(hidden, unseen, top, nullptr), 0);

    struct Case {
        const char* name;
        int32_t request;
        // The case that adds to bottom uses the owner because the member has no full control on
        // the library product and would be refused for that before showing anything about loops.
        CClientInterface* client;
        int64_t product;
        int64_t target;  // the parent release (169) or the definition changed (171)
        int64_t child;
        int32_t status;
        // The places where the database may differ after the request: a "+" entry is an added row,
        // the others are a changed field of one row. An empty list demands that nothing changed.
        DumpPlaces stores;
    } cases[] = {
        {"its own child", kAdd, member_.get(), full, top, top, kLoop, {}},
        {"the child of its child", kAdd, member_.get(), full, middle, top, kLoop, {}},
        {"the child of its grandchild", kAdd, owner_.get(), lib, bottom, top, kLoop, {}},
        {"the way back through a release the user cannot see", kAdd, member_.get(), full, middle,
         unseen, kLoop, {}},
        {"a child held twice", kAdd, member_.get(), full, top, bottom, 0,
         {"+KorvaneProductDefinition"}},
        {"changed to its own child", kChange, member_.get(), full, top_middle, top, kLoop, {}},
        {"changed to a child that holds it", kChange, member_.get(), full, middle_bottom, top,
         kLoop, {}},
        {"changed to a child that holds it through a release the user cannot see", kChange,
         member_.get(), full, middle_bottom, unseen, kLoop, {}},
        {"changed to a child that holds nothing of it", kChange, member_.get(), full, middle_bottom,
         spare, 0,
         {"KorvaneProductDefinition[" + std::to_string(middle_bottom) + "].ChildProductReleaseID",
          "KorvaneProductDefinition[" + std::to_string(middle_bottom) +
              "].RecordLastModTimestamp"}},
        {"changed to the child it holds already (no change)", kChange, member_.get(), full,
         top_middle, middle, 0, {}},
    };
    // The cases run in order on the same database and build on each other. For example,
    // middle_bottom still points to bottom while its two loop cases are refused, and only then is
    // it moved to spare.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status = -1;
        int64_t id = 99;
        bool sent = false;
        // Compares the database from before and after the request. The callback returns true
        // whatever the status, since a refusal is an expected outcome here.
        const std::vector<DumpDifference> changes = StoredBy(
            [&] {
                // The two calls order their ids differently: adding takes product, parent release,
                // child, while changing takes definition, product, child.
                status = c.request == kAdd
                             ? c.client->AddProductDefinition(c.product, c.target, c.child, &id)
                             : c.client->UpdateProductDefinition(c.target, c.product, c.child);
                return true;
            },
            &sent);
        EXPECT_EQ(status, c.status);
        if (c.request == kAdd) {
            // Only adding returns an id, so a change leaves it at 99 and is not checked.
            EXPECT_EQ(id != -1, c.status == 0);
        }
        EXPECT_EQ(DifferencePlaces(changes), c.stores) << DescribeDifferences(changes);
    }

    // What each release holds, read back: only the sound definitions.
    std::map<int64_t, std::vector<int64_t>> held;
    // These three products hold all five releases of the test. The owner reads them because the
    // member would not be shown the hidden product.
    for (const int64_t product : {full, lib, hidden}) {
        OwnedClientList<CClientDataProductRelease> releases;
        ASSERT_TRUE(owner_->GetProductDefinitionsAndReleases(product, releases.list(), false));
        for (CClientDataProductRelease* release : releases.All()) {
            for (int32_t i = 0; i < release->ChildDefinitions.GetCount(); ++i) {
                // Releases of other tests are collected too, but only the five made here are
                // compared below.
                held[release->ID].push_back(
                    static_cast<CClientDataProductDefinition*>(release->ChildDefinitions.GetAt(i))
                        ->ChildProductReleaseID);
            }
        }
    }
    // Middle was added first and bottom by the accepted case "a child held twice". The definition
    // of middle was moved from bottom to spare, and the refused requests left no trace.
    EXPECT_EQ(held[top], (std::vector<int64_t>{middle, bottom}));
    EXPECT_EQ(held[middle], std::vector<int64_t>{spare});
    // A release without definitions never got an entry in the map, so the lookup creates an empty
    // list, which is the expected value.
    EXPECT_EQ(held[bottom], std::vector<int64_t>{});
    EXPECT_EQ(held[spare], std::vector<int64_t>{});
    EXPECT_EQ(held[unseen], std::vector<int64_t>{top});
}

// A deleted account must vanish from the user list and from the access list of a product, while an
// active account without a group stays in both. Any user may be asked about, and an unknown or
// deleted one has level none.
TEST_F(ProductHandlersTest, UsersAndAccessListsShowActiveAccountsOnly) {
    const int64_t leaver = fixture_->AddUser("leaver", "leaver-secret", -1);
    ASSERT_GE(leaver, 0);
    ASSERT_TRUE(fixture_->Admin().DeleteUser(leaver));

    OwnedClientMap<CClientDataUser> users;
    ASSERT_TRUE(member_->GetClientUsers(users.map()));
    const std::map<int64_t, const char*> expected{
        {member_id_, "member"}, {owner_id_, "owner"}, {loner_id_, "loner"}};
    for (const auto& [id, name] : expected) {
        ASSERT_NE(users.Find(id), nullptr) << name;
        // The user name the command-line client resolves, not the full name.
        EXPECT_STREQ(users.Find(id)->FullName.GetAnsi(), name);
    }
    EXPECT_EQ(users.Find(leaver), nullptr);

    EXPECT_EQ(member_->GetUserProductAccess(leaver, products_[kFull]), kNone);
    // The member has no access to this product, yet is told the owner's level on it.
    EXPECT_EQ(member_->GetUserProductAccess(owner_id_, products_[kNone]), kFull);
    EXPECT_EQ(member_->GetUserProductAccess(987654, products_[kFull]), kNone);

    CBrixOptimizedMap access;
    ASSERT_TRUE(member_->GetProductUserAccessList(products_[kReadOnly], access));
    // Returns -1 for a user who is not in the list. That keeps the deleted leaver, who is absent,
    // apart from the loner, who is present with level kNone (3).
    auto level = [&](int64_t user) {
        const auto* value = static_cast<const int32_t*>(access.Lookup(user));
        return value != nullptr ? *value : -1;
    };
    EXPECT_EQ(level(member_id_), kReadOnly);
    EXPECT_EQ(level(owner_id_), kFull);
    EXPECT_EQ(level(loner_id_), kNone);
    EXPECT_EQ(level(leaver), -1);
    // The map holds pointers to its level values, which are freed here once the last lookup is
    // done.
    access.RemoveAllAndFreeValues();
}

// A refusal keeps the full length of the reply: a 4-byte status and two 8-byte fields make 20
// bytes, with both fields zero. A request with no body at all gets the same status.
TEST_F(ProductHandlersTest, ItemAccessOfAMissingItemIsRefusedWithoutItsFields) {
    const RawReply missing = SendRawBytes(*member_, kItemAccessRequest, IdsBody({987654}));
    ASSERT_EQ(missing.type, kItemAccessReply);
    ASSERT_EQ(missing.body.size(), 20u);
    EXPECT_EQ(missing.I32(0), 1);
    EXPECT_EQ(missing.I64(4), 0);
    EXPECT_EQ(missing.I64(12), 0);
    const RawReply empty = SendRawBytes(*member_, kItemAccessRequest, {});
    ASSERT_EQ(empty.type, kItemAccessReply);
    EXPECT_EQ(empty.I32(0), 1);
}

// Last in the suite: it restarts the server.
TEST_F(ProductHandlersTest, ReleasesAndDefinitionsOutliveARestart) {
    const int64_t full = products_[kFull];
    const int64_t child = OwnerRelease(products_[kCommentOnly], "kept-lib");
    int64_t release = -1;
    ASSERT_EQ(member_->AddProductRelease(full, Text("kept-1.0"), Text("kept"), &release), 0);
    ASSERT_EQ(member_->AddProductDefinition(full, release, child, nullptr), 0);
    ASSERT_TRUE(member_->SetProductReleaseActive(release, false));

    // The old sessions are dropped before the server goes down, and LogOnAll then fills the same
    // members with new ones. The product and user ids are kept, as they must still be valid after
    // the restart.
    member_.reset();
    owner_.reset();
    loner_.reset();
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnAll();
    // LogOnAll reports only through this text, so it is checked before the new sessions are used.
    ASSERT_TRUE(setup_failure_.empty()) << setup_failure_;

    OwnedClientMap<CClientDataProductRelease> listed;
    ASSERT_TRUE(member_->GetProductReleases(listed.map()));
    CClientDataProductRelease* kept = listed.Find(release);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->Version.GetAnsi(), "kept-1.0");
    EXPECT_STREQ(kept->Description.GetAnsi(), "kept");
    EXPECT_EQ(kept->UserID, member_id_);
    EXPECT_EQ(kept->Active, 0);
    // Duplicates serve as proof: 3 shows that the definition survived, and 1 on the next line
    // shows that the version is still taken, even though its release is inactive.
    EXPECT_EQ(member_->AddProductDefinition(full, release, child, nullptr), 3);
    EXPECT_EQ(member_->AddProductRelease(full, Text("kept-1.0"), Text(""), nullptr), 1);
    EXPECT_EQ(member_->GetUserProductAccess(member_id_, products_[kReadOnly]), kReadOnly);
}

}  // namespace
