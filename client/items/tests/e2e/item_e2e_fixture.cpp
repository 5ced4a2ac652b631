/*
 * Starts one server per test suite, fills it through real administration and client sessions, and
 * gives each test a frame to log in to it. Administration work comes first, because the users and
 * the category must exist before items can refer to them; user A then creates the releases, items,
 * links and sprint, and user B adds a comment last. Seeding does not assert: the first step that
 * fails leaves its name in a shared static string. SetUp checks that string, so a broken seed
 * fails each test of the suite with the same reason.
 */
#include "item_e2e_fixture.h"

#include <cstring>

#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"

std::unique_ptr<SeededServer> ItemE2ETest::server_;
SeededItems ItemE2ETest::seed_;
// Only the name and password are fixed here. SeedItems fills in the id when it creates the user,
// and every later log-on reads the same name and password.
SeededUser ItemE2ETest::user_b_{"itemUserB", SeededServer::kPassword};
SeededUser ItemE2ETest::outsider_{"itemOutsider", SeededServer::kPassword};
std::string ItemE2ETest::failure_;

namespace {

// Gives the new item's id, which AddItem on the client writes into the record, or -1 when the call
// reports anything but 0. The type is an index that wraps round the seeded types: with three
// types, index 4 picks the second. The list of types must not be empty, or the remainder would
// divide by zero.
int64_t AddItem(CClientInterface& client, const SeededCatalogue& catalogue, int64_t product,
                int64_t release, int64_t category, const char* summary, size_t type) {
    CClientDataItem item;
    item.ProductID = product;
    item.ProductReleaseID = release;
    item.ItemTypeID = catalogue.item_type_ids[type % catalogue.item_type_ids.size()];
    item.ItemPriorityID = catalogue.priority_id;
    item.ItemCategoryID = category;
    item.Summary = CBrixString(summary);
    item.Description = CBrixString("What happened, in full.");
    item.StepsToReproduce = CBrixString("1. Open it.\r\n2. Look.");
    item.Resolution = CBrixString("Not yet.");
    item.EstimatedHours = 2.5;
    return client.AddItem(item) == 0 ? item.ID : -1;
}

// The seeding passes type 1 for A's question and 0 for B's plain comment.
int64_t AddComment(CClientInterface& client, int64_t item, int32_t type, const char* text) {
    CClientDataComment comment;
    comment.ItemID = item;
    comment.CommentType = type;
    comment.Text = CBrixString(text);
    return client.AddItemComment(comment) == 0 ? comment.ID : -1;
}

bool AddAttachment(CClientInterface& client, int64_t item, const char* name, int32_t display_type) {
    static const uint8_t kBytes[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
    CClientDataItemExternalFileRef attachment;
    attachment.ItemID = item;
    attachment.DisplayFilename = CBrixString(name);
    attachment.DisplayType = display_type;
    attachment.OriginalFileSize = sizeof kBytes;
    // The static bytes are const, so the record gets a heap copy of all twelve rather than a
    // pointer to them.
    attachment.Data = new uint8_t[sizeof kBytes];
    std::memcpy(attachment.Data, kBytes, sizeof kBytes);
    return client.AddItemAttachment(attachment, true) == 0;
}

}  // namespace

void ItemE2ETest::SetUpTestSuite() {
    server_ = std::make_unique<SeededServer>();
    // The statics outlive a suite, and SeedItems appends the releases. Without this reset a second
    // suite in the same process would find release ids of the previous server at indexes 0 to 2.
    seed_ = SeededItems{};
    failure_.clear();
    // SeedItems uses the server's sessions at once, so it must not run when the start failed.
    if (!server_->Start()) {
        failure_ = "the seeded server did not start: " + server_->Failure();
        return;
    }
    failure_ = SeedItems();
}

void ItemE2ETest::TearDownTestSuite() { server_.reset(); }

// Returns the name of the step that failed, or an empty string when all is seeded. Steps already
// done are not undone, as the whole server goes away with the suite.
std::string ItemE2ETest::SeedItems() {
    SeededServer& server = *server_;
    ServerSessionFixture& session = server.Session();
    const SeededCatalogue& catalogue = server.Catalogue();
    // P3 gets the basic schema, so that it can hold items B must not see.
    if (!session.Admin().UpdateProduct(server.p3, CBrixString("P3"), CBrixString(), catalogue.schema_id)) {
        return "P3's schema";
    }
    CKorvaneDataItemCategory category;
    category.Name = CBrixString("Interface");
    if (session.Admin().AddItemCategory(category, &seed_.category) != 0) return "category";
    const int64_t group = session.AddGroup("Item readers", {{server.p1, kRightsCommentOnly},
                                                            {server.p2, kRightsReadOnly},
                                                            {server.p3, kRightsNone}});
    // A failed group passes its -1 on as the user's id, so the one check below covers both calls.
    user_b_.id = group >= 0 ? session.AddUser(user_b_.name, user_b_.password, group) : -1;
    if (user_b_.id < 0) return "user B";
    const int64_t nowhere = session.AddGroup("Outsiders", {{server.p1, kRightsNone},
                                                           {server.p2, kRightsNone},
                                                           {server.p3, kRightsNone}});
    outsider_.id = nowhere >= 0 ? session.AddUser(outsider_.name, outsider_.password, nowhere) : -1;
    if (outsider_.id < 0) return "the outsider";

    std::unique_ptr<CClientInterface> a = server.LogOn(server.a);
    if (a == nullptr) return "log-on of A";
    // The order of the products fixes the indexes used below: releases[0] belongs to P1,
    // releases[1] to P2 and releases[2] to P3.
    for (int64_t product : {server.p1, server.p2, server.p3}) {
        int64_t release = -1;
        if (a->AddProductRelease(product, CBrixString("1.0"), CBrixString(), &release) != 0) return "release";
        seed_.releases.push_back(release);
    }
    // Type indexes 0 and 1 give the two P1 items different types as soon as the catalogue has at
    // least two.
    seed_.p1_items = {AddItem(*a, catalogue, server.p1, seed_.releases[0], seed_.category, "Login fails", 0),
                      AddItem(*a, catalogue, server.p1, seed_.releases[0], -1, "Crash on save", 1)};
    seed_.p2_items = {AddItem(*a, catalogue, server.p2, seed_.releases[1], seed_.category, "Slow report", 0)};
    seed_.p3_items = {AddItem(*a, catalogue, server.p3, seed_.releases[2], -1, "Hidden plan", 0)};
    // A failed AddItem has left -1 in its list. Checking all three lists here keeps that id out of
    // the attachments, the link and the sprint that follow.
    for (const auto* items : {&seed_.p1_items, &seed_.p2_items, &seed_.p3_items}) {
        for (int64_t id : *items) {
            if (id < 0) return "items";
        }
    }
    const int64_t first = seed_.p1_items[0];
    if (!AddAttachment(*a, first, "screen.png", 1) || !AddAttachment(*a, first, "log.txt", 0)) {
        return "attachments";
    }
    seed_.question = AddComment(*a, first, 1, "Which build?");
    if (seed_.question < 0 || !a->LinkItems(first, seed_.p2_items[0])) return "question or link";

    CClientDataSprintDefinition sprint;
    sprint.Name = "Sprint 1";
    sprint.StartTime = 133000000000000000;
    sprint.EndTime = 133000864000000000;
    sprint.ProductID = server.p1;
    sprint.TargetReleaseID = seed_.releases[0];
    if (a->AddSprint(sprint) != 0) return "sprint";
    seed_.sprint = sprint.ID;
    CClientDataSprintItemDefinition in_sprint;
    in_sprint.SprintDefID = seed_.sprint;
    in_sprint.ItemID = first;
    if (!a->AddItemToSprint(in_sprint)) return "sprint item";

    // B's comment goes through a session of B, which also proves that B can log on and that the
    // comment-only right on P1 is enough to write one.
    std::unique_ptr<CClientInterface> b = server.LogOn(user_b_);
    if (b == nullptr) return "log-on of B";
    seed_.b_comment = AddComment(*b, first, 0, kCommentOnlyText);
    return seed_.b_comment < 0 ? "B's comment" : "";
}

void ItemE2ETest::SetUp() {
    ClientFrameTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half-seeded
    // data.
    ASSERT_TRUE(failure_.empty()) << failure_;
}

int32_t ItemE2ETest::ClientPort() const { return server_->ClientPort(); }

// The schema, workflow and type are copied from the item, so pass one fetched from the server
// rather than one with only its id set.
int32_t ItemE2ETest::WatchItem(CClientInterface& session, const CClientDataItem& item, int64_t user_id,
                               int32_t watch_type) {
    CClientDataNotificationDefinition watch;
    watch.WorkflowSchemaID = item.WorkflowSchemaID;
    watch.WorkflowID = item.WorkflowID;
    watch.ItemTypeID = item.ItemTypeID;
    watch.ItemID = item.ID;
    watch.UserID = user_id;
    watch.NotificationSource = 1;
    watch.UserDefinedWatchType = watch_type;
    return session.AddItemWatch(watch);
}

void ItemE2ETest::LogInAs(const SeededUser& user) {
    CreateFrameLoggedIn(user.name, user.password);
    // A fatal assertion leaves only this helper; the calling test goes on to its next line with
    // the failure recorded.
    ASSERT_TRUE(frame_->IsLoggedIn());
}
