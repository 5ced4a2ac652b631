#pragma once

// The end-to-end fixture of the client's item views: one real KorvaneServer
// per suite, seeded once (testing/seeded_server.h, with P3 given the basic
// schema too), and the client's frame in the test's process, offscreen,
// logged in as one of the users.
//
// Seeded data:
//   products P1, P2, P3 with the seeded item types and priority, a release
//   "1.0" each and the category "Interface";
//   a sprint "Sprint 1" of P1 holding the first P1 item;
//   items (made by user A): two in P1, one in P2, one in P3, with texts; the
//   first P1 item has a picture, an attachment, a question of A, and a
//   comment of user B that alone holds kCommentOnlyText; it is linked to the
//   P2 item;
//   users: A (seeded, full control everywhere), B (comment only on P1,
//   read only on P2, no access to P3) and an outsider with no access to any.
//
//   class MyTest : public ItemE2ETest {};
//   TEST_F(MyTest, X) { LogInAs(UserB()); ... seed().p1_items ... }

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/testing/client_frame_fixture.h"
#include "testing/seeded_server.h"

class CClientDataItem;
class CClientInterface;

struct SeededItems {
    int64_t category = -1;
    int64_t sprint = -1;
    std::vector<int64_t> releases;  // one per product, P1 to P3
    std::vector<int64_t> p1_items;
    std::vector<int64_t> p2_items;
    std::vector<int64_t> p3_items;
    int64_t question = -1;
    int64_t b_comment = -1;
};

class ItemE2ETest : public ClientFrameTest {
public:
    static constexpr char kCommentOnlyText[] = "needle-in-a-comment";

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    int32_t ClientPort() const override;

    static SeededServer& Server() { return *server_; }
    static const SeededItems& Seed() { return seed_; }
    static const SeededUser& UserA() { return server_->a; }
    static const SeededUser& UserB() { return user_b_; }
    static const SeededUser& Outsider() { return outsider_; }
    // The frame logged in as the user, its caches filled.
    void LogInAs(const SeededUser& user);
    // The user's watch of one kind (0: any change) on the item, sent through
    // a session of that user as the watch command sends it; the result.
    static int32_t WatchItem(CClientInterface& session, const CClientDataItem& item, int64_t user_id,
                             int32_t watch_type);

private:
    static std::string SeedItems();

    static std::unique_ptr<SeededServer> server_;
    static SeededItems seed_;
    static SeededUser user_b_;
    static SeededUser outsider_;
    static std::string failure_;
};
