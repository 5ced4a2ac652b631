/*
 * Checks the client's rights and workflow step queries on data built by hand, without a server or
 * a frame. One part caches a product for each rights level and asks what may be done with an item
 * of it. The other feeds short step histories to the queries that tell where an item stood at a
 * date or stands by its last entries. The step record and the histories share one numbering, so a
 * role number means the same step in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/shell/server_data_caches.h"
#include "client/shell/workflow_step_queries.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"

namespace {

// Caches with products of every rights level, built by hand.
class BuiltCaches : public CServerDataCaches {
public:
    BuiltCaches() : CServerDataCaches(nullptr) {
        // The id carries the level: product 102 has level 2, so a row of the test can be read
        // without looking here.
        for (int32_t level = 0; level <= 3; ++level) {
            auto* product = new CClientDataProduct();
            product->ID = 100 + level;
            product->AccessLevel = level;
            GetProductCache().GetMap().SetAtPointer(product->ID, product);
        }
    }
};


TEST(ItemRightsTest, EachQueryAtEachLevel) {
    BuiltCaches caches;
    struct Case {
        const char* name;
        int64_t product;  // 100 + level; 999 is not cached
        bool active;
        int32_t rights;
        bool edit, activate, full_or_read, comment_only;
    };
    // Only level 0 lets an item be edited or activated, and ItemActive decides which of the two. A
    // product missing from the cache counts as level 3, no rights, rather than as an error.
    const Case cases[] = {
        {"full, active", 100, true, 0, true, false, true, false},
        {"full, inactive", 100, false, 0, false, true, true, false},
        {"read only", 101, true, 1, false, false, true, false},
        {"comment only", 102, true, 2, false, false, false, true},
        {"none", 103, true, 3, false, false, false, false},
        {"product not cached", 999, true, 3, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClientDataItem item;
        item.ProductID = c.product;
        item.ItemActive = c.active ? 1 : 0;
        EXPECT_EQ(caches.GetItemProductRights(&item), c.rights);
        EXPECT_EQ(caches.CanEditItem(&item), c.edit);
        EXPECT_EQ(caches.CanActivateItem(&item), c.activate);
        EXPECT_EQ(caches.HasFullOrReadOnlyRightsOnItem(&item), c.full_or_read);
        EXPECT_EQ(caches.HasCommentOnlyRightsOnItem(&item), c.comment_only);
    }
    // A null item gets the same answer as an uncached product.
    EXPECT_EQ(caches.GetItemProductRights(nullptr), 3);
    EXPECT_FALSE(caches.CanEditItem(nullptr));
    EXPECT_FALSE(caches.HasCommentOnlyRightsOnItem(nullptr));
    EXPECT_TRUE(caches.HasFullRightsOnProduct(100));
    EXPECT_FALSE(caches.HasFullRightsOnProduct(101));
    EXPECT_FALSE(caches.HasFullRightsOnProduct(999));
    // Product 100 alone, with level 0, is enough for this.
    EXPECT_TRUE(caches.HasFullRightsOnAnyProduct());
}

// A step record whose steps s1..s5 are 11..15.
struct StepRecord : CClientDataWorkflowProductItemTypeStepInfo {
    StepRecord() {
        EntryStepID = 11;
        TerminalStepID = 12;
        ResolveStepID = 13;
        InProgressStepID = 14;
        DeferStepID = 15;
    }
};

// A history of (time, role entered) pairs; role 0 is a step of no role.
class History {
public:
    History(std::initializer_list<std::pair<int64_t, int32_t>> entries) {
        for (auto [time, role] : entries) {
            auto* entry = new CClientDataWorkflowHistory();
            entry->RecordCreationTimestamp = time;
            // Role 3 becomes step 13, the record's ResolveStepID; 99 matches none of the record's
            // five steps.
            entry->TargetStepID = role == 0 ? 99 : 10 + role;
            list.AddTail(entry);
        }
    }
    // The history owns the entries allocated above, so it must outlive each query that walks its
    // list.
    ~History() { DeleteOwnedRecords<CClientDataWorkflowHistory>(list); }
    CBrixList list;
};

TEST(StepAtDateTest, VariantsStopAtTheFirstEntryLaterThanTheDate) {
    const StepRecord record;
    struct Case {
        const char* name;
        History history;
        int64_t date;
        bool a, b, c;
    };
    // In these rows A answers for s3, B for s4 and C for s2. For {10, s4}, {20, s5} at date 50
    // both entries count, yet B stays true because s5 does not reset it.
    const Case cases[] = {
        {"empty history", History{}, 50, false, false, false},
        {"entered s3", History{{10, 1}, {20, 3}}, 50, true, false, false},
        {"s3 then s4", History{{10, 3}, {20, 4}}, 50, false, true, false},
        {"s4 then s5: only A is reset by s5", History{{10, 4}, {20, 5}}, 50, false, true, false},
        {"s2 then s5: C is not reset by s5", History{{10, 2}, {20, 5}}, 50, false, false, true},
        {"s3 before the date, s1 after it", History{{10, 3}, {60, 1}}, 50, true, false, false},
        // The walk stops at the first later entry, even when earlier-dated
        // entries follow it.
        {"stop at the first later entry", History{{10, 1}, {60, 1}, {20, 3}}, 50, false, false, false},
        {"an entry at the date counts", History{{50, 2}}, 50, false, false, true},
        {"a step of no role changes nothing", History{{10, 4}, {20, 0}}, 50, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The queries take a non-const list while the cases are const, so the cast holds only as
        // long as the walk does not change the list.
        CBrixList* list = const_cast<CBrixList*>(&c.history.list);
        EXPECT_EQ(CServerDataCaches::IsInStepAtDateA(list, c.date, &record), c.a);
        EXPECT_EQ(CServerDataCaches::IsInStepAtDateB(list, c.date, &record), c.b);
        EXPECT_EQ(CServerDataCaches::IsInStepAtDateC(list, c.date, &record), c.c);
    }
    // With a record this history makes A true, since s3 was entered at 10, so the false below
    // comes from the missing record.
    History one{{10, 3}};
    EXPECT_FALSE(CServerDataCaches::IsInStepAtDateA(&one.list, 50, nullptr));
    EXPECT_FALSE(CServerDataCaches::IsInStepAtDateA(nullptr, 50, &record));
}

TEST(StepHistoryTest, WasInStepAndLastStep) {
    const StepRecord record;
    CClientDataItem item;
    // The item stands in s4 for the first four checks, so the true answers among them come from
    // the histories and not from its current step.
    item.StepID = 14;
    History resolved_then_reopened{{1, 1}, {2, 3}, {3, 4}};
    EXPECT_FALSE(HistoryShowsItemWasInStep(resolved_then_reopened.list, item, record));
    History resolved{{1, 1}, {2, 3}};
    EXPECT_TRUE(HistoryShowsItemWasInStep(resolved.list, item, record));
    History deferred{{1, 1}, {2, 5}};
    EXPECT_TRUE(HistoryShowsItemInLastStep(deferred.list, item, record));
    History moved_on{{1, 5}, {2, 4}};
    EXPECT_FALSE(HistoryShowsItemInLastStep(moved_on.list, item, record));
    // An item that stands in s5 now is in its last step whatever the entries.
    item.StepID = 15;
    EXPECT_TRUE(HistoryShowsItemInLastStep(moved_on.list, item, record));
    // The item still stands in s5, so it is the empty history that makes this false.
    History none{};
    EXPECT_FALSE(HistoryShowsItemInLastStep(none.list, item, record));
}

}  // namespace
