// The seeded server as the client's frame meets it: each seeded user's
// products and rights reach the frame's caches as the fixture promises.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "client/testing/seeded_client_fixture.h"

namespace {

class SeededClient : public SeededClientTest {
protected:
    // Product id -> the user's rights level, as the frame's cache holds it.
    std::map<int64_t, int32_t> CachedRights() {
        std::map<int64_t, int32_t> rights;
        for (CClientDataProduct* p = frame_->GetFirstProduct(); p != nullptr;
             p = frame_->GetNextProduct()) {
            rights[p->ID] = p->AccessLevel;
        }
        frame_->EndProductIteration();
        return rights;
    }
};

TEST_F(SeededClient, EachUserSeesTheProductsWithTheRightsSeeded) {
    ASSERT_TRUE(StartSeededServer());
    const int64_t p1 = seeded_.p1, p2 = seeded_.p2, p3 = seeded_.p3;
    struct Case {
        const SeededUser* user;
        std::map<int64_t, int32_t> rights;
    };
    const Case cases[] = {
        {&seeded_.a, {{p1, 0}, {p2, 0}, {p3, 0}}},
        {&seeded_.b, {{p1, 0}, {p2, 1}, {p3, 0}}},
        {&seeded_.c, {{p1, 0}, {p3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user->name);
        LogInAs(*c.user);
        std::map<int64_t, int32_t> cached = CachedRights();
        // A product without access may be listed with level 3 or left out.
        std::erase_if(cached, [](const auto& entry) { return entry.second == 3; });
        EXPECT_EQ(cached, c.rights);
        EXPECT_EQ(frame_->FindProduct(p1)->WorkflowSchemaID, seeded_.Catalogue().schema_id);
        EXPECT_EQ(frame_->FindProduct(p3)->WorkflowSchemaID, -1);
        frame_->CloseWithoutSaving();
        frame_.reset();
    }
    // What a test reads back with: a client of its own.
    EXPECT_NE(seeded_.LogOn(seeded_.b), nullptr);
}

}  // namespace
