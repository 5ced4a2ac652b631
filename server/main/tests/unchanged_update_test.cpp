// Records sent back as they are stored, through the real client and
// administrator libraries against the real server, as a dialog closed with
// OK and nothing changed sends them: each keeps its modification time, an
// item gets no history line and its watchers no message, and a real change
// still records and tells.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/owned_records.h"
#include "server/main/tests/database_seed.h"
#include "server/productdb/product_schema.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"

namespace unchanged_update_test {

constexpr char kPassword[] = "unchanged-secret";

// The record of the list with the id, taken out; every other is deleted.
template <class Record>
std::unique_ptr<Record> TakeListed(CBrixList& list, int64_t id) {
    std::unique_ptr<Record> found;
    for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
        std::unique_ptr<Record> record(static_cast<Record*>(value));
        if (record->ID == id) {
            found = std::move(record);
        }
    }
    return found;
}

// One stored record sent back, and where its row lies.
struct Resend {
    const char* kind;
    const char* table;
    int64_t id;
    // Reads the record through the libraries and sends it back; false when
    // a request failed.
    std::function<bool()> send_back;
    // The record sent back differs from the stored one.
    bool changes = false;
    int64_t time_before = 0;
    int64_t time_after = 0;
};

// The rows' modification times, read from the database while the server is
// down (it holds its folder while it runs); it then starts again, and the
// earlier connections are gone.
bool ReadModificationTimes(ServerSessionFixture& fixture, std::vector<Resend>& rows,
                           int64_t Resend::*time) {
    return SeedDatabase(fixture, [&](CKorvaneDatabaseInterface& db) {
        bool read = true;
        for (Resend& row : rows) {
            bool found = db.BeginQuery() && db.SetTable(row.table) &&
                         db.AddInt64Condition(kItemIDColumn, kNoSQLEqual, row.id) && db.Select();
            found = found && db.GetResults().GetRowCount() == 1 &&
                    db.GetResults().GetTimestampValue(0, kRecordLastModTimestamp, row.*time);
            db.GetResults().RemoveAll();
            read = read && found;
        }
        return read;
    });
}

int32_t EditHistoryLines(CClientInterface& client, int64_t item_id) {
    CBrixList lines;
    client.GetItemEditHistory(item_id, lines);
    const int32_t count = lines.GetCount();
    DeleteOwnedRecords<CClientDataItemEditHistory>(lines);
    return count;
}

int32_t InboxMessages(CClientInterface& client, int64_t item_id) {
    CBrixOptimizedMap messages;
    client.GetMessages(client.GetLoggedInUserID(), messages);
    int32_t count = 0;
    for (void* v = messages.GetFirst(); v != nullptr; v = messages.GetNext()) {
        count += static_cast<CClientDataMessage*>(v)->ItemID == item_id ? 1 : 0;
    }
    messages.ResetCursor();
    DeleteOwnedRecords<CClientDataMessage>(messages);
    return count;
}

class UnchangedUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(
            SeedCatalogue(fixture_.Server().DatabaseFolder(), {"Widget"}, &catalogue_, &failure))
            << failure;
        ASSERT_TRUE(fixture_.Start()) << fixture_.Failure();
        const int64_t group = fixture_.AddGroup("makers", {{Widget(), 0}});
        ASSERT_NE(group, -1);
        ASSERT_NE(fixture_.AddUser("ann", kPassword, group), -1);
        ASSERT_NE(fixture_.AddUser("wes", kPassword, group), -1);
        LogOn();
    }
    void LogOn() {
        ann_ = fixture_.LogOn("ann", kPassword);
        wes_ = fixture_.LogOn("wes", kPassword);
        ASSERT_TRUE(ann_ && wes_);
    }
    int64_t Widget() const { return catalogue_.product_ids[0]; }
    // The administrator's connection of the moment: a restart makes a new one.
    CAdminInterface& Admin() { return fixture_.Admin(); }

    // An item of ann's that wes watches for any change; -1 on failure.
    int64_t AddWatchedItem(const char* summary) {
        CClientDataItem item;
        item.ProductID = Widget();
        item.ItemTypeID = catalogue_.item_type_ids[0];
        item.ItemPriorityID = catalogue_.priority_id;
        item.Summary = summary;
        item.Description = "In full.";
        item.EstimatedHours = 1.5;
        if (ann_->AddItem(item) != 0) {
            return -1;
        }
        CClientDataNotificationDefinition watch;
        watch.ItemID = item.ID;
        watch.UserID = wes_->GetLoggedInUserID();
        watch.NotificationSource = 1;
        watch.UserDefinedWatchType = 0;
        return wes_->AddItemWatch(watch) == 0 ? item.ID : -1;
    }

    ServerSessionFixture fixture_;
    SeededCatalogue catalogue_;
    std::unique_ptr<CClientInterface> ann_;
    std::unique_ptr<CClientInterface> wes_;
};

TEST_F(UnchangedUpdateTest, ARecordSentBackAsStoredKeepsItsTimeAndTellsNobody) {
    const int64_t item = AddWatchedItem("Looked at only");
    const int64_t edited = AddWatchedItem("Edited for real");
    ASSERT_NE(item, -1);
    ASSERT_NE(edited, -1);
    int64_t release = -1;
    ASSERT_EQ(ann_->AddProductRelease(Widget(), "2.0", "The second", &release), 0);
    int64_t workflow = -1;
    int64_t schema = -1;
    int64_t entry = -1;
    int64_t rule = -1;
    CKorvaneDataItemType type_record;
    type_record.Name = "Chore";
    type_record.Description = "Work nobody sees";
    int64_t type = -1;
    ASSERT_EQ(Admin().AddWorkflow("Flow", "Its steps", &workflow), 0);
    ASSERT_EQ(Admin().AddWorkflowSchema("Routes", "Types to flows", workflow, &schema), 0);
    ASSERT_EQ(Admin().AddItemType(type_record, &type), 0);
    ASSERT_EQ(Admin().AddItemTypeToSchema(schema, workflow, type, &entry), 0);
    CKorvaneDataNotificationDefinition rule_record;
    rule_record.WorkflowSchemaID = schema;
    rule_record.WorkflowSchemaDefID = entry;
    rule_record.WorkflowID = workflow;
    rule_record.ItemTypeID = type;
    rule_record.StepID = catalogue_.entry_step_id;
    rule_record.UserID = wes_->GetLoggedInUserID();
    ASSERT_EQ(Admin().AddNotification(rule_record, &rule), 0);
    CClientDataConversationGroup group;
    group.Name = "Talk";
    group.Description = "About the widget";
    group.ProductID = Widget();
    ASSERT_TRUE(ann_->AddConversationGroup(group));
    CClientDataConversationDocument topic;
    topic.Title = "Colours";
    topic.Text = "Which ones?";
    topic.ParentGroupID = group.ID;
    ASSERT_TRUE(ann_->AddConversationTopic(topic));

    std::vector<Resend> rows = {
        {"item", "KorvaneItem", item,
         [&] {
             CClientDataItem read;
             return ann_->GetItem(item, read) == 0 && ann_->UpdateItem(read, true) == 0;
         }},
        {"release", "KorvaneProductRelease", release,
         [&] {
             COwnedRecordMap<CClientDataProductRelease> releases;
             const CClientDataProductRelease* read = nullptr;
             return ann_->GetProductReleases(releases.map()) &&
                    (read = releases.Lookup(release)) != nullptr &&
                    ann_->UpdateProductRelease(read->ProductID, release, read->Version,
                                               read->Description) == 0;
         }},
        {"product", "KorvaneProduct", Widget(),
         [&] {
             CBrixList products;
             Admin().GetProducts(products, false);
             auto read = TakeListed<CKorvaneDataProduct>(products, Widget());
             return read != nullptr &&
                    Admin().UpdateProduct(Widget(), read->Name, read->Description,
                                          read->WorkflowSchemaID);
         }},
        {"workflow", "KorvaneWorkflowDef", workflow,
         [&] {
             CBrixList workflows;
             Admin().GetWorkflowDefinitions(workflows, false);
             auto read = TakeListed<CKorvaneDataWorkflowDefinition>(workflows, workflow);
             return read != nullptr &&
                    Admin().UpdateWorkflow(workflow, read->Name, read->Description);
         }},
        {"workflow schema", "KorvaneWorkflowSchema", schema,
         [&] {
             CBrixList schemas;
             Admin().GetWorkflowSchemas(schemas, -1);
             auto read = TakeListed<CKorvaneDataWorkflowSchemaDefinition>(schemas, schema);
             return read != nullptr &&
                    Admin().UpdateWorkflowSchema(schema, read->Name, read->Description);
         }},
        {"item type", "KorvaneItemType", type,
         [&] {
             CBrixList types;
             Admin().GetItemTypes(types);
             auto read = TakeListed<CKorvaneDataItemType>(types, type);
             return read != nullptr && Admin().UpdateItemType(*read);
         }},
        {"notification rule", "KorvaneNotificationDef", rule,
         [&] {
             CBrixList rules;
             Admin().GetNotifications(rules, schema, workflow, type, catalogue_.entry_step_id);
             auto read = TakeListed<CKorvaneDataNotificationDefinition>(rules, rule);
             if (read == nullptr) {
                 return false;
             }
             // The list leaves the schema entry out; the dialog knows it.
             read->WorkflowSchemaDefID = entry;
             return Admin().UpdateNotification(*read);
         }},
        {"conversation group", "KorvaneConversationGroup", group.ID,
         [&] {
             COwnedRecordMap<CClientDataConversationGroup> groups;
             CClientDataConversationGroup* read = nullptr;
             return ann_->GetConversationGroups(-1, groups.map()) &&
                    (read = groups.Lookup(group.ID)) != nullptr &&
                    ann_->UpdateConversationGroup(*read);
         }},
        {"topic title", "KorvaneConversationDocument", topic.ID,
         [&] {
             CClientDataConversationDocument read;
             return ann_->GetConversationDocument(topic.ID, read) &&
                    ann_->UpdateConversationTopic(read);
         }},
        // The same path with a change: it is stored, recorded and told.
        {"item changed", "KorvaneItem", edited,
         [&] {
             CClientDataItem read;
             if (ann_->GetItem(edited, read) != 0) {
                 return false;
             }
             read.Summary += " and again";
             return ann_->UpdateItem(read, true) == 0;
         },
         true},
    };
    ASSERT_TRUE(ReadModificationTimes(fixture_, rows, &Resend::time_before)) << fixture_.Failure();
    LogOn();
    const int32_t history_before[] = {EditHistoryLines(*ann_, item),
                                      EditHistoryLines(*ann_, edited)};
    const int32_t inbox_before[] = {InboxMessages(*wes_, item), InboxMessages(*wes_, edited)};

    for (Resend& row : rows) {
        EXPECT_TRUE(row.send_back()) << row.kind;
    }
    // Nothing was recorded or told of the look, once each of the change;
    // both members are still logged on.
    EXPECT_EQ(EditHistoryLines(*ann_, item), history_before[0]);
    EXPECT_EQ(InboxMessages(*wes_, item), inbox_before[0]);
    EXPECT_EQ(EditHistoryLines(*ann_, edited), history_before[1] + 1);
    EXPECT_EQ(InboxMessages(*wes_, edited), inbox_before[1] + 1);

    ASSERT_TRUE(ReadModificationTimes(fixture_, rows, &Resend::time_after)) << fixture_.Failure();
    for (const Resend& row : rows) {
        EXPECT_EQ(row.time_after != row.time_before, row.changes) << row.kind;
    }
}

}  // namespace unchanged_update_test
