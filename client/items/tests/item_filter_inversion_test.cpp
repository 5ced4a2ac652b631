// Negated id sets are sent as the cached ids that were not chosen.

#include <gtest/gtest.h>

#include <vector>

#include "client/items/item_filter_inversion.h"
#include "client/items/testing/fake_caches.h"
#include "client_protocol/client_item_filter.h"

namespace {

// Lists the ids in the map's own order. The walk moves the cursor inside the map, hence the
// non-const reference, and the reset leaves the map ready for the next walk.
std::vector<int64_t> Ids(CBrixOptimizedMap& map) {
    std::vector<int64_t> ids;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) ids.push_back(*static_cast<int64_t*>(v));
    map.ResetCursor();
    return ids;
}

// Each test chooses ids in the filter, sets the negate flag and lets the inversion rewrite the set
// from the cached records.
class FilterInversion : public ::testing::Test {
protected:
    void SetUp() override {
        filter_.Reset();
        for (int64_t id = 1; id <= 10; ++id) caches_.AddStep(id, "S" + std::to_string(id));
        caches_.AddProduct(100, "P1");
        caches_.AddProduct(200, "P2");
        // R1 and R2 of P1, R3 of P2.
        for (auto [release, product] : {std::pair{11, 100}, std::pair{12, 100}, std::pair{13, 200}}) {
            caches_.AddRelease(release, "R");
            // The release's product is set on the cached record itself; inversion within chosen
            // products depends on this link.
            caches_.FindProductRelease(release)->ProductID = product;
        }
    }

    FakeCaches caches_;
    CClientDataItemFilter filter_;
};

// With 4 chosen out of the cached 1 to 10, the nine others remain. The flag has to be cleared
// together with the set, or the new set would be negated a second time.
TEST_F(FilterInversion, ANegatedStepBecomesTheOtherStepsWithTheFlagClear) {
    filter_.AddStepID(4);
    filter_.NegateStep = 1;
    EXPECT_TRUE(InvertStepIds(filter_, {4}, caches_));
    EXPECT_EQ(Ids(filter_.StepIDs), (std::vector<int64_t>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(filter_.NegateStep, 0);
}

// Two ways to do nothing: ids chosen without the flag, and the flag set without ids. Both return
// false, and in the second the flag stays set.
TEST_F(FilterInversion, NothingChangesWithoutTheFlagOrAChoice) {
    filter_.AddStepID(4);
    EXPECT_FALSE(InvertStepIds(filter_, {4}, caches_));
    filter_.NegateProduct = 1;
    EXPECT_FALSE(InvertProductIds(filter_, {}, caches_));
    EXPECT_EQ(Ids(filter_.StepIDs), (std::vector<int64_t>{4}));
    EXPECT_EQ(filter_.NegateProduct, 1);
}

// Of the cached products 100 and 200, choosing 100 leaves 200.
TEST_F(FilterInversion, ANegatedProductBecomesTheOtherProducts) {
    filter_.AddProductID(100);
    filter_.NegateProduct = 1;
    EXPECT_TRUE(InvertProductIds(filter_, {100}, caches_));
    EXPECT_EQ(Ids(filter_.ProductIDs), (std::vector<int64_t>{200}));
    EXPECT_EQ(filter_.NegateProduct, 0);
}

// Releases are inverted within the chosen products; with none chosen,
// against every cached release, never into an empty set ("anything").
TEST_F(FilterInversion, ANegatedReleaseStaysWithinTheChosenProductsOrEveryRelease) {
    struct Case {
        bool target;
        std::vector<int64_t> products;
        std::vector<int64_t> expected;
    };
    // Release 11 is the one negated. Within product 100 (11 and 12) that leaves 12, and with no
    // product 12 and 13. Within product 200, which 11 is not part of, it leaves 13.
    for (const Case& c : {Case{false, {100}, {12}}, Case{true, {100}, {12}}, Case{false, {}, {12, 13}},
                          Case{true, {}, {12, 13}}, Case{false, {200}, {13}}}) {
        // The filter is shared by all cases, so ids from the previous one must go first.
        filter_.Reset();
        filter_.NegateProductRelease = 1;
        // Both flags are set although one kind is inverted, so that a mix-up of release and target
        // release shows.
        filter_.NegateTargetProductRelease = 1;
        EXPECT_TRUE(InvertReleaseIds(filter_, c.target, {11}, c.products, caches_));
        EXPECT_EQ(Ids(c.target ? filter_.TargetReleaseIDs : filter_.ReleaseIDs), c.expected);
        EXPECT_EQ(c.target ? filter_.NegateTargetProductRelease : filter_.NegateProductRelease, 0);
        // The other kind keeps its flag and its (empty) set.
        EXPECT_EQ(c.target ? filter_.NegateProductRelease : filter_.NegateTargetProductRelease, 1);
        EXPECT_TRUE(Ids(c.target ? filter_.ReleaseIDs : filter_.TargetReleaseIDs).empty());
    }
}

}  // namespace
