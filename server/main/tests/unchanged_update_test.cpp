// Records sent back as they are stored, through the real client and
// administrator libraries against the real server, as a dialog closed with
// OK and nothing changed sends them: the whole database stays as it was, to
// the last modification time, history line and message. The smallest real
// change stores exactly itself: its columns, the row's modification time,
// and for an item one history line and one message to its watcher.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/owned_records.h"
#include "server/engine/exact_text.h"
#include "server/productdb/product_schema.h"
#include "testing/catalogue_seed.h"
#include "testing/database_dump.h"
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

// How a record is sent back: as stored, or with the smallest change of its
// name (or summary, title, address): one letter's case turned, or a blank
// added at its end.
enum class Sent { kAsStored, kCaseTurned, kBlankAdded };

CBrixString AsSent(CBrixString text, Sent sent) {
    std::string sent_text = text.GetAnsi();
    if (sent == Sent::kCaseTurned && !sent_text.empty()) {
        const auto first = static_cast<unsigned char>(sent_text[0]);
        sent_text[0] =
            static_cast<char>(std::isupper(first) ? std::tolower(first) : std::toupper(first));
    } else if (sent == Sent::kBlankAdded) {
        sent_text += ' ';
    }
    return CBrixString(sent_text.c_str());
}

// One kind of stored record sent back, and what a change of it stores.
struct Resend {
    const char* kind;
    // Reads the record through the libraries and sends it back as `sent`;
    // false when a request failed.
    std::function<bool(Sent sent)> send_back;
    // Where the database differs after a change: nowhere when the record
    // is sent back as stored.
    DumpPlaces change;
    // A blank at the end makes the record one the server refuses (a mail
    // address), which then stores nothing.
    bool refuses_blank = false;
};

// A stamped row's columns changed: "Table[row].Column" for each, and its
// modification time.
DumpPlaces Stamped(const char* table, int64_t row, std::initializer_list<const char*> columns) {
    DumpPlaces places;
    const std::string prefix = std::string(table) + "[" + std::to_string(row) + "].";
    for (const char* column : columns) {
        places.insert(prefix + column);
    }
    places.insert(prefix + kRecordLastModTimestamp);
    return places;
}

// Edits of a watched item, each recorded once and told once: its columns
// changed, its modification time, a history line and a message for each.
DumpPlaces Edits(int64_t item, int count, std::initializer_list<const char*> columns = {}) {
    DumpPlaces places = Stamped("KorvaneItem", item, columns);
    for (int i = 0; i < count; ++i) {
        places.insert("+KorvaneItemEditHistory");
        places.insert("+KorvaneMessage");
    }
    return places;
}

DumpPlaces Edit(int64_t item, std::initializer_list<const char*> columns = {}) {
    return Edits(item, 1, columns);
}

DumpPlaces operator+(DumpPlaces a, DumpPlaces b) {
    a.merge(b);
    return a;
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
    // The administrator's connection.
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

    // Edit Item's OK as the desktop sends it: the item read again, the
    // requests for its files and links, then the item with `edit` applied.
    bool EditItem(int64_t item_id, const std::function<bool()>& parts,
                  const std::function<void(CClientDataItem&)>& edit) {
        CClientDataItem read;
        if (ann_->GetItem(item_id, read) != 0 || !parts()) {
            return false;
        }
        edit(read);
        return ann_->UpdateItem(read, true) == 0;
    }
    // A small file of ann's on the item; its id, or -1.
    int64_t AttachFile(int64_t item_id) {
        CClientDataItemExternalFileRef file;
        file.ItemID = item_id;
        file.DisplayFilename = "notes.txt";
        static const char kBytes[] = "A file of notes.";
        file.OriginalFileSize = sizeof kBytes - 1;
        file.Data = new uint8_t[sizeof kBytes];
        std::memcpy(file.Data, kBytes, sizeof kBytes);
        return ann_->AddItemAttachment(file, false) == 0 ? file.ID : -1;
    }
    // Runs the step and expects the database to differ afterwards exactly
    // at the places given: nowhere for a look. The differences go to
    // *changes when it is given.
    void ExpectStores(const std::function<bool()>& step, const DumpPlaces& expected,
                      std::vector<DumpDifference>* changes = nullptr) {
        StepDifferences stored = DifferencesAcross(fixture_.Server().DatabaseFolder(), step);
        ASSERT_TRUE(stored.error.empty()) << stored.error;
        ASSERT_TRUE(stored.answered);
        EXPECT_EQ(DifferencePlaces(stored.differences), expected)
            << DescribeDifferences(stored.differences);
        if (changes != nullptr) {
            *changes = std::move(stored.differences);
        }
    }

    ServerSessionFixture fixture_;
    SeededCatalogue catalogue_;
    std::unique_ptr<CClientInterface> ann_;
    std::unique_ptr<CClientInterface> wes_;
};

// Every kind of record a dialog sends back: as stored, it leaves the whole
// database as it was; with one letter's case turned or a blank added, it
// changes exactly that column and the row's modification time, and an item
// also gets one history line and one message to its watcher.
TEST_F(UnchangedUpdateTest, ARecordSentBackAsStoredChangesNothingAndAChangeOnlyItself) {
    const int64_t item = AddWatchedItem("Looked at");
    ASSERT_NE(item, -1);
    int64_t release = -1;
    ASSERT_EQ(ann_->AddProductRelease(Widget(), "v2.0", "The second", &release), 0);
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
    rule_record.Email = "wes@example.com";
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

    const std::vector<Resend> rows = {
        {"item",
         [&](Sent sent) {
             CClientDataItem read;
             if (ann_->GetItem(item, read) != 0) {
                 return false;
             }
             read.Summary = AsSent(read.Summary, sent);
             return ann_->UpdateItem(read, true) == 0;
         },
         Edit(item, {"Summary"})},
        {"release",
         [&](Sent sent) {
             COwnedRecordMap<CClientDataProductRelease> releases;
             const CClientDataProductRelease* read = nullptr;
             return ann_->GetProductReleases(releases.map()) &&
                    (read = releases.Lookup(release)) != nullptr &&
                    ann_->UpdateProductRelease(read->ProductID, release,
                                               AsSent(read->Version, sent), read->Description) == 0;
         },
         Stamped("KorvaneProductRelease", release, {"Version"})},
        {"product",
         [&](Sent sent) {
             CBrixList products;
             Admin().GetProducts(products, false);
             auto read = TakeListed<CKorvaneDataProduct>(products, Widget());
             return read != nullptr &&
                    Admin().UpdateProduct(Widget(), AsSent(read->Name, sent), read->Description,
                                          read->WorkflowSchemaID);
         },
         Stamped("KorvaneProduct", Widget(), {"Name"})},
        {"workflow",
         [&](Sent sent) {
             CBrixList workflows;
             Admin().GetWorkflowDefinitions(workflows, false);
             auto read = TakeListed<CKorvaneDataWorkflowDefinition>(workflows, workflow);
             return read != nullptr &&
                    Admin().UpdateWorkflow(workflow, AsSent(read->Name, sent), read->Description);
         },
         Stamped("KorvaneWorkflowDef", workflow, {"Name"})},
        {"workflow schema",
         [&](Sent sent) {
             CBrixList schemas;
             Admin().GetWorkflowSchemas(schemas, -1);
             auto read = TakeListed<CKorvaneDataWorkflowSchemaDefinition>(schemas, schema);
             return read != nullptr && Admin().UpdateWorkflowSchema(
                                           schema, AsSent(read->Name, sent), read->Description);
         },
         Stamped("KorvaneWorkflowSchema", schema, {"Name"})},
        {"item type",
         [&](Sent sent) {
             CBrixList types;
             Admin().GetItemTypes(types);
             auto read = TakeListed<CKorvaneDataItemType>(types, type);
             if (read == nullptr) {
                 return false;
             }
             read->Name = AsSent(read->Name, sent);
             return Admin().UpdateItemType(*read);
         },
         Stamped("KorvaneItemType", type, {"Name"})},
        {"notification rule",
         [&](Sent sent) {
             CBrixList rules;
             Admin().GetNotifications(rules, schema, workflow, type, catalogue_.entry_step_id);
             auto read = TakeListed<CKorvaneDataNotificationDefinition>(rules, rule);
             if (read == nullptr) {
                 return false;
             }
             // The list leaves the schema entry out; the dialog knows it.
             read->WorkflowSchemaDefID = entry;
             read->Email = AsSent(read->Email, sent);
             return Admin().UpdateNotification(*read);
         },
         Stamped("KorvaneNotificationDef", rule, {"Email"}), true},
        {"conversation group",
         [&](Sent sent) {
             COwnedRecordMap<CClientDataConversationGroup> groups;
             CClientDataConversationGroup* read = nullptr;
             if (!ann_->GetConversationGroups(-1, groups.map()) ||
                 (read = groups.Lookup(group.ID)) == nullptr) {
                 return false;
             }
             read->Name = AsSent(read->Name, sent);
             return ann_->UpdateConversationGroup(*read);
         },
         Stamped("KorvaneConversationGroup", group.ID, {"Name"})},
        {"topic title",
         [&](Sent sent) {
             CClientDataConversationDocument read;
             if (!ann_->GetConversationDocument(topic.ID, read)) {
                 return false;
             }
             read.Title = AsSent(read.Title, sent);
             return ann_->UpdateConversationTopic(read);
         },
         Stamped("KorvaneConversationDocument", topic.ID, {"Title"})},
    };
    const struct {
        const char* what;
        Sent sent;
        bool changes;
    } sends[] = {
        {"sent back as stored", Sent::kAsStored, false},
        {"a letter's case turned", Sent::kCaseTurned, true},
        {"sent back as stored again", Sent::kAsStored, false},
        {"a blank added at the end", Sent::kBlankAdded, true},
    };
    for (const Resend& row : rows) {
        const int32_t history_before = EditHistoryLines(*ann_, item);
        const int32_t inbox_before = InboxMessages(*wes_, item);
        for (const auto& send : sends) {
            SCOPED_TRACE(std::string(row.kind) + ", " + send.what);
            const bool refused = row.refuses_blank && send.sent == Sent::kBlankAdded;
            ExpectStores([&] { return row.send_back(send.sent) != refused; },
                         send.changes && !refused ? row.change : DumpPlaces{});
        }
        // The members read one edit recorded and told for each change of
        // the item and nothing for the rest; both are still logged on.
        const int32_t edits = row.change.count("+KorvaneItemEditHistory") != 0 ? 2 : 0;
        EXPECT_EQ(EditHistoryLines(*ann_, item) - history_before, edits) << row.kind;
        EXPECT_EQ(InboxMessages(*wes_, item) - inbox_before, edits) << row.kind;
    }
}

// A change of an item's files or links is an edit like any other: stored,
// stamped, recorded once and told once, whether Edit Item sends it before
// the item itself (one edit, however many requests carry it) or a console
// or other peer sends it alone. A request that finds nothing to change
// stores nothing.
TEST_F(UnchangedUpdateTest, AChangeOfFilesOrLinksIsRecordedAndToldOnce) {
    const auto same = [](CClientDataItem&) {};
    const auto new_summary = [](CClientDataItem& i) { i.Summary += "!"; };
    // A file stored: its record and its bytes.
    const DumpPlaces file_added = {"+KorvaneItemExtFileRef", "+(BLOB)"};
    const DumpPlaces file_removed = {"-KorvaneItemExtFileRef", "-(BLOB)"};
    struct Row {
        const char* what;
        // Stored before the counts are taken: a file or link to remove.
        std::function<bool(int64_t item, int64_t other)> prepare;
        std::function<bool(int64_t item, int64_t other)> send;
        // Edits recorded (and messages told) of the item and of the other.
        int32_t item_edits;
        int32_t other_edits;
        // Where the database differs afterwards.
        std::function<DumpPlaces(int64_t item, int64_t other)> stores;
    };
    int64_t file = -1;
    const auto nothing = [](int64_t, int64_t) { return true; };
    const auto attach_first = [&](int64_t item, int64_t) {
        return (file = AttachFile(item)) != -1;
    };
    const auto link_first = [&](int64_t item, int64_t other) {
        return ann_->LinkItems(item, other);
    };
    const Row rows[] = {
        {"Edit Item with nothing changed", nothing,
         [&](int64_t item, int64_t) { return EditItem(item, [] { return true; }, same); }, 0, 0,
         [](int64_t, int64_t) { return DumpPlaces{}; }},
        {"Edit Item adding a file", nothing,
         [&](int64_t item, int64_t) {
             return EditItem(item, [&] { return AttachFile(item) != -1; }, same);
         },
         1, 0, [&](int64_t item, int64_t) { return Edit(item) + file_added; }},
        {"Edit Item removing a file", attach_first,
         [&](int64_t item, int64_t) {
             return EditItem(
                 item, [&] { return ann_->DeleteItemAttachment(item, -1, file) == 0; }, same);
         },
         1, 0, [&](int64_t item, int64_t) { return Edit(item) + file_removed; }},
        {"Edit Item removing a link", link_first,
         [&](int64_t item, int64_t other) {
             return EditItem(item, [&] { return ann_->UnlinkItems(item, other); }, same);
         },
         1, 1,
         [](int64_t item, int64_t other) {
             return Edit(item) + Edit(other) + DumpPlaces{"-KorvaneItemLink"};
         }},
        {"Edit Item removing a link, adding a file, changing the summary", link_first,
         [&](int64_t item, int64_t other) {
             return EditItem(
                 item,
                 [&] { return ann_->UnlinkItems(item, other) && AttachFile(item) != -1; },
                 new_summary);
         },
         1, 1,
         [&](int64_t item, int64_t other) {
             return Edit(item, {"Summary"}) + Edit(other) + file_added +
                    DumpPlaces{"-KorvaneItemLink"};
         }},
        {"Edit Item changing the summary", nothing,
         [&](int64_t item, int64_t) { return EditItem(item, [] { return true; }, new_summary); },
         1, 0, [](int64_t item, int64_t) { return Edit(item, {"Summary"}); }},
        {"a file added, then the summary changed in a second edit", nothing,
         [&](int64_t item, int64_t) {
             return EditItem(item, [&] { return AttachFile(item) != -1; }, same) &&
                    EditItem(item, [] { return true; }, new_summary);
         },
         2, 0,
         [&](int64_t item, int64_t) {
             return Edit(item, {"Summary"}) + file_added +
                    DumpPlaces{"+KorvaneItemEditHistory", "+KorvaneMessage"};
         }},
        {"a peer adding a file alone", nothing,
         [&](int64_t item, int64_t) { return AttachFile(item) != -1; }, 1, 0,
         [&](int64_t item, int64_t) { return Edit(item) + file_added; }},
        {"a peer removing a file alone", attach_first,
         [&](int64_t item, int64_t) { return ann_->DeleteItemAttachment(item, -1, file) == 0; },
         1, 0, [&](int64_t item, int64_t) { return Edit(item) + file_removed; }},
        {"a peer linking two items", nothing,
         [&](int64_t item, int64_t other) { return ann_->LinkItems(other, item); }, 1, 1,
         [](int64_t item, int64_t other) {
             return Edit(item) + Edit(other) + DumpPlaces{"+KorvaneItemLink"};
         }},
        // Two edits in a row on one connection, the second undoing the
        // first: each is recorded and told.
        {"a peer linking two items, then unlinking them", nothing,
         [&](int64_t item, int64_t other) {
             return ann_->LinkItems(item, other) && ann_->UnlinkItems(other, item);
         },
         2, 2,
         [](int64_t item, int64_t other) { return Edits(item, 2) + Edits(other, 2); }},
        {"a peer adding a file, then removing it", nothing,
         [&](int64_t item, int64_t) {
             const int64_t added = AttachFile(item);
             return added != -1 && ann_->DeleteItemAttachment(item, -1, added) == 0;
         },
         2, 0,
         [](int64_t item, int64_t) { return Edits(item, 2); }},
        {"a peer linking items already linked", link_first,
         [&](int64_t item, int64_t other) { return ann_->LinkItems(other, item); }, 0, 0,
         [](int64_t, int64_t) { return DumpPlaces{}; }},
        {"a peer unlinking items not linked", nothing,
         [&](int64_t item, int64_t other) { return !ann_->UnlinkItems(item, other); }, 0, 0,
         [](int64_t, int64_t) { return DumpPlaces{}; }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "Row " + std::to_string(++n);
        const int64_t item = AddWatchedItem(name.c_str());
        const int64_t other = AddWatchedItem((name + " other").c_str());
        ASSERT_NE(item, -1);
        ASSERT_NE(other, -1);
        ASSERT_TRUE(row.prepare(item, other));
        const int64_t ids[] = {item, other};
        const int32_t expected[] = {row.item_edits, row.other_edits};
        int32_t lines[2];
        int32_t told[2];
        for (int i = 0; i < 2; ++i) {
            lines[i] = EditHistoryLines(*ann_, ids[i]);
            told[i] = InboxMessages(*wes_, ids[i]);
        }
        ExpectStores([&] { return row.send(item, other); }, row.stores(item, other));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(EditHistoryLines(*ann_, ids[i]) - lines[i], expected[i]) << i;
            EXPECT_EQ(InboxMessages(*wes_, ids[i]) - told[i], expected[i]) << i;
        }
    }
}

// The check that a record changes nothing compares what the commit would
// store, for an item's texts and numbers and a catalogue name alike: a
// control character in place of a stored blank is a change, as are a
// letter's case and a trailing blank; the same characters in the other form
// are none. Other values are compared by what is stored: not-a-number hours
// sent again are no change, zero sent as negative zero is one, as are a due
// date 100 ns later, another assignee and a blank for an empty text.
TEST_F(UnchangedUpdateTest, ARecordIsJudgedByExactlyWhatItWouldStore) {
    const int64_t item = AddWatchedItem("a b");
    ASSERT_NE(item, -1);
    int64_t release = -1;
    ASSERT_EQ(ann_->AddProductRelease(Widget(), "a b", "Judged", &release), 0);
    CKorvaneDataItemType type;
    type.Name = "a b";
    int64_t type_id = -1;
    ASSERT_EQ(Admin().AddItemType(type, &type_id), 0);
    type.ID = type_id;
    const auto edit_item = [&](const std::function<void(CClientDataItem&)>& edit) {
        CClientDataItem read;
        if (ann_->GetItem(item, read) != 0) {
            return false;
        }
        edit(read);
        return ann_->UpdateItem(read, true) == 0;
    };
    // A text field: how a text is sent to it, its column, and where a
    // change of it lies.
    struct Field {
        const char* name;
        std::function<bool(const CBrixString&)> send;
        const char* column;
        DumpPlaces change;
    };
    const auto item_text = [&](CBrixString CClientDataItem::*text) {
        return [&, text](const CBrixString& sent) {
            return edit_item([&](CClientDataItem& i) { i.*text = sent; });
        };
    };
    const Field fields[] = {
        {"summary", item_text(&CClientDataItem::Summary), "Summary", Edit(item, {"Summary"})},
        {"description", item_text(&CClientDataItem::Description), "Description",
         Edit(item, {"Description"})},
        {"text layout", item_text(&CClientDataItem::DescriptionTL), "DescriptionTL",
         Edit(item, {"DescriptionTL"})},
        {"image layout", item_text(&CClientDataItem::DescriptionIL), "DescriptionIL",
         Edit(item, {"DescriptionIL"})},
        {"release name",
         [&](const CBrixString& sent) {
             return ann_->UpdateProductRelease(Widget(), release, sent, "Judged") == 0;
         },
         "Version", Stamped("KorvaneProductRelease", release, {"Version"})},
        {"item type name",
         [&](const CBrixString& sent) {
             type.Name = sent;
             return Admin().UpdateItemType(type);
         },
         "Name", Stamped("KorvaneItemType", type.ID, {"Name"})},
    };
    const struct {
        const char* what;
        const char16_t* sent;
        bool changes;
    } texts[] = {
        {"the stored text in wide form", u"a b", false},
        {"a vertical tab for the blank", u"a\vb", true},
        {"U+0085 for the blank", u"a\u0085b", true},
        {"delete for the blank", u"a\x7f" u"b", true},
        {"escape for the blank", u"a\x1b" u"b", true},
        {"form feed for the blank", u"a\fb", true},
        {"a letter's case", u"A b", true},
        {"a trailing blank", u"a b ", true},
    };
    for (const Field& field : fields) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(field.name) + ": " + text.what);
            // Each row starts from the 8-bit text the blanking took for equal.
            ASSERT_TRUE(field.send(CBrixString("a b")));
            std::vector<DumpDifference> changes;
            ExpectStores([&] { return field.send(CBrixString(text.sent)); },
                         text.changes ? field.change : DumpPlaces{}, &changes);
            // What was sent is what is stored, character for character.
            for (const DumpDifference& change : changes) {
                if (change.column == field.column) {
                    EXPECT_EQ(change.after, DumpedText(CBrixString(text.sent)));
                }
            }
        }
    }

    // Values other than texts: each row stores one value, then sends one.
    using ItemEdit = std::function<void(CClientDataItem&)>;
    const auto hours = [](double value) -> ItemEdit {
        return [value](CClientDataItem& i) { i.EstimatedHours = value; };
    };
    const auto due = [](int64_t value) -> ItemEdit {
        return [value](CClientDataItem& i) { i.DueDate = value; };
    };
    const auto assignee = [](int64_t value) -> ItemEdit {
        return [value](CClientDataItem& i) { i.AssignedUserID = value; };
    };
    const auto resolution = [](const char* value) -> ItemEdit {
        return [value](CClientDataItem& i) { i.Resolution = CBrixString(value); };
    };
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr int64_t kDue = 134'100'000'000'000'000;
    const int64_t wes = wes_->GetLoggedInUserID();
    const struct {
        const char* what;
        ItemEdit stored;
        ItemEdit sent;
        DumpPlaces stores;
    } values[] = {
        {"not a number sent again", hours(kNaN), hours(kNaN), {}},
        {"a number for not a number", hours(kNaN), hours(2.0), Edit(item, {"EstimatedHours"})},
        {"the same hours sent again", hours(1.5), hours(1.5), {}},
        {"other hours", hours(1.5), hours(1.75), Edit(item, {"EstimatedHours"})},
        {"negative zero for zero", hours(0.0), hours(-0.0), Edit(item, {"EstimatedHours"})},
        {"negative zero sent again", hours(-0.0), hours(-0.0), {}},
        {"the same due date sent again", due(kDue), due(kDue), {}},
        {"a due date 100 ns later", due(kDue), due(kDue + 1), Edit(item, {"DueDate"})},
        {"the same assignee sent again", assignee(wes), assignee(wes), {}},
        {"another assignee", assignee(-1), assignee(wes), Edit(item, {"AssignedUserID"})},
        {"an empty text sent again", resolution(""), resolution(""), {}},
        {"a blank for an empty text", resolution(""), resolution(" "), Edit(item, {"Resolution"})},
    };
    for (const auto& row : values) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(edit_item(row.stored));
        ExpectStores([&] { return edit_item(row.sent); }, row.stores);
        // What was sent is what is stored.
        CClientDataItem stored;
        CClientDataItem sent;
        ASSERT_EQ(ann_->GetItem(item, stored), 0);
        ASSERT_EQ(ann_->GetItem(item, sent), 0);
        row.sent(sent);
        EXPECT_EQ(std::memcmp(&stored.EstimatedHours, &sent.EstimatedHours, sizeof(double)), 0);
        EXPECT_EQ(stored.DueDate, sent.DueDate);
        EXPECT_EQ(stored.AssignedUserID, sent.AssignedUserID);
        EXPECT_TRUE(SameText(stored.Resolution, sent.Resolution));
    }
}

}  // namespace unchanged_update_test
