/*
 * Pins down the byte layouts that carry the administrator's records, lists and diagrams. Written
 * measures and writes a body, ReadBody reads it back, and the tests compare bytes, sizes and
 * fields; ExpectRoundTrip joins these steps for one record and then tries each shorter length.
 * Later tests fix exact sizes and offsets, overwrite counts inside finished bodies to see them
 * refused, and compare the save and reply forms of a diagram. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class Layout, class... Args>
Bytes Written(const Layout& layout, Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_GE(length, 0);
    // A negative length would turn into a huge size_t, so it becomes an empty buffer and the
    // failed expectation above is what gets reported.
    Bytes bytes(static_cast<size_t>(length < 0 ? 0 : length), 0xEE);
    EXPECT_TRUE(WriteBody(bytes.data(), bytes.data() + bytes.size(), layout, args...));
    return bytes;
}

// The bytes in a heap block of exactly their size, so that the sanitizer
// reports any read past the end.
std::unique_ptr<uint8_t[]> Exact(const Bytes& bytes, size_t size) {
    // For size 0 one byte is allocated, while the callers still pass an end equal to the start.
    auto copy = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    std::memcpy(copy.get(), bytes.data(), size);
    return copy;
}

// Writes the filled record, reads it into a fresh one and writes that again:
// the two writings agree, so every field is read where it was written. Every
// shorter body is refused.
template <class Record, class Layout, class Fill>
void ExpectRoundTrip(const char* name, const Layout& layout, Fill fill) {
    // One test runs this helper for many records, so the trace puts the record's name into each
    // failure message.
    SCOPED_TRACE(name);
    Record original;
    fill(original);
    const Bytes bytes = Written(layout, original);
    auto exact = Exact(bytes, bytes.size());
    Record copy;
    // ReadBody returns the number of bytes it consumed; equality with the full size shows that
    // nothing at the end was left unread.
    EXPECT_EQ(ReadBody(exact.get(), exact.get() + bytes.size(), layout, copy),
              static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(Written(layout, copy), bytes);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        auto shorter = Exact(bytes, cut);
        // A new record for each cut, so nothing read from one length can influence the next.
        Record scratch;
        // The fatal form stops at the first wrong length instead of reporting all the later ones
        // too. It leaves only this helper, so the calling test goes on with its next record.
        ASSERT_EQ(ReadBody(shorter.get(), shorter.get() + cut, layout, scratch), -1) << cut;
    }
}

}  // namespace

TEST(AdminLayouts, EveryEntryReadsBackWhatItWrites) {
    ExpectRoundTrip<CAdminDataAdministrator>("administrator", kAdminAdministratorEntry,
                                             [](auto& r) {
                                                 r.LoggedOn = true;
                                                 r.MayEditAdministrators = false;
                                                 // Each of the eight bytes is different, so a byte
                                                 // read from the wrong place changes the second
                                                 // writing.
                                                 r.RecordCreationTimestamp = 0x0102030405060708;
                                                 r.UserName = "admin";
                                                 r.Password = "";
                                             });
    ExpectRoundTrip<CAdminDataGroup>("group", kAdminGroupEntry, [](auto& r) {
        r.GroupID = 42;
        r.ExplicitLoginRequired = true;
        r.UserCount = 9;
        r.Name = "Testers";
        // A wide text next to the narrow name, so one body holds both kinds of text.
        r.Description = u"Gr\u00fcn";
    });
    ExpectRoundTrip<CAdminDataUser>("user", kAdminUserEntry, [](auto& r) {
        r.UserID = 5;
        r.LastLoginTimestamp = 77;
        r.LoginCount = 3;
        r.GroupID = 2;
        r.LoggedIn = true;
        r.Active = false;
        r.UserName = "jo";
        r.FullName = "Jo Doe";
    });
    ExpectRoundTrip<CKorvaneDataDatabaseBackupResults>("backup result", kAdminBackupResultEntry,
                                                       [](auto& r) {
                                                           r.RecordCreationTimestamp = 99;
                                                           r.BackupRC = true;
                                                           r.LogText = "done";
                                                       });
    ExpectRoundTrip<CKorvaneDataDatabaseBackupSettings>("backup settings", kAdminBackupSettings,
                                                        [](auto& r) {
                                                            r.Enabled = true;
                                                            // Index 6 is the last of the seven days, so a loop
                                                            // that stopped short on reading would lose these
                                                            // values.
                                                            r.Day[6] = true;
                                                            r.DayTime[6] = 123456;
                                                            r.BaseFilename = "kv";
                                                            r.OutputPath = "/backups";
                                                        });
    ExpectRoundTrip<CKorvaneDataProduct>("product", kAdminProductEntry, [](auto& r) {
        r.ID = 11;
        r.ProductActive = false;
        r.WorkflowSchemaID = 3;
        r.NumberItemReferences = 1000;
        r.WorkflowSchemaMayChange = true;
        r.Name = "Product";
    });
    ExpectRoundTrip<CKorvaneDataWorkflowStep>("step", kAdminStepEntry, [](auto& r) {
        r.ID = 4;
        r.UseCount = 2;
        r.Name = "Open";
    });
    ExpectRoundTrip<CKorvaneDataWorkflowDefinition>("workflow", kAdminWorkflowEntry, [](auto& r) {
        r.ID = 8;
        r.RecordLastModTimestamp = 5;
        r.UseCount = 1;
        r.Description = "main";
    });
    ExpectRoundTrip<CKorvaneDataNotificationDefinition>("rule", kAdminNotificationEntry,
                                                        [](auto& r) {
                                                            r.ID = 1;
                                                            r.StepID = 2;
                                                            r.NotificationType = 1;
                                                            r.NotificationSource = 1;
                                                            r.Email = "a@b.org";
                                                        });
    ExpectRoundTrip<CKorvaneDataWorkflowSchemaDefinition>("schema", kAdminSchemaEntry, [](auto& r) {
        r.ID = 6;
        r.ProductCount = 2;
        r.Name = "Default";
        // Two entries make the reader step from one to the next; the schema record owns them, so
        // the test deletes nothing.
        r.AddWorkflowEntry(10, 20, 30);
        r.AddWorkflowEntry(11, 21, 31);
    });
}

TEST(AdminLayouts, EntriesAllotTheirTextsFullRoom) {
    // Per text 16 bytes plus its byte size with terminator, empty or not.
    CAdminDataGroup empty;
    // The total is 56: 22 fixed bytes and two empty texts, each 16 plus a one-byte terminator.
    EXPECT_EQ(MeasureBody(kAdminGroupEntry, empty), 22 + 17 + 17);
    CAdminDataUser user;
    user.UserName = "abc";
    user.FullName = u"\u00e9t\u00e9";  // wide: two bytes per unit and terminator
    // "abc" takes 3 + 1 bytes and the wide text (3 + 1) * 2, so with the third text left empty the
    // body is 38 + 20 + 24 + 17 = 99 bytes.
    EXPECT_EQ(MeasureBody(kAdminUserEntry, user), 38 + (16 + 4) + (16 + 8) + 17);
    CKorvaneDataWorkflowSchemaDefinition schema;
    EXPECT_EQ(MeasureBody(kAdminSchemaEntry, schema), 32 + 17 + 17);
    schema.AddWorkflowEntry(1, 2, 3);
    // The first entry adds 32 bytes, from 66 to 98; the two empty texts still count in full.
    EXPECT_EQ(MeasureBody(kAdminSchemaEntry, schema), 32 + 17 + 17 + 32);
}

TEST(AdminLayouts, SchemaItemTypeEntriesTakeTheSchemaId) {
    CKorvaneDataWorkflowSchemaDefinition schema;
    schema.ID = 6;
    // The arguments are workflow, item type and entry id, in that order. Three different numbers
    // make any mix-up of the fields visible below.
    schema.AddWorkflowEntry(10, 20, 30);
    const Bytes bytes = Written(kAdminSchemaEntry, schema);
    CKorvaneDataWorkflowSchemaDefinition read;
    // Fatal, because the entry fetched below exists only if the read succeeded.
    ASSERT_GT(ReadBody(bytes.data(), bytes.data() + bytes.size(), kAdminSchemaEntry, read), 0);
    ASSERT_EQ(read.Entries.GetCount(), 1);
    auto* entry = static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(read.Entries.GetAt(0));
    EXPECT_EQ(entry->WorkflowSchemaID, 6);
    EXPECT_EQ(entry->ID, 30);
    EXPECT_EQ(entry->WorkflowID, 10);
    EXPECT_EQ(entry->ItemTypeID, 20);
}

TEST(AdminLayouts, CountsThatCannotFitAreRefused) {
    CKorvaneDataWorkflowSchemaDefinition schema;
    Bytes bytes = Written(kAdminSchemaEntry, schema);
    // The empty schema's 66 bytes are used up by its fixed part and two texts, so even a count of
    // 1 promises 32 bytes that are not there. With 1 << 30 the entries would need 2^35 bytes,
    // which wraps to 0 in 32-bit arithmetic, so that case needs a wider calculation or a division
    // to be refused.
    for (int32_t count : {-1, 1, 1 << 30}) {
        // The count sits in the last four of the 32 fixed bytes. memcpy changes it in place
        // without any demand on alignment.
        std::memcpy(bytes.data() + 28, &count, 4);
        CKorvaneDataWorkflowSchemaDefinition read;
        EXPECT_EQ(ReadBody(bytes.data(), bytes.data() + bytes.size(), kAdminSchemaEntry, read), -1)
            << count;
        // A refused count must not leave half-read entries behind in the record.
        EXPECT_EQ(read.Entries.GetCount(), 0);
    }

    CBrixList steps;
    CBrixList transitions;
    int64_t workflow = 3;
    Bytes diagram = Written(kAdminWorkflowDiagramReply, workflow, steps, transitions);
    for (int32_t count : {-5, 1, INT32_MAX}) {
        // Offset 8 comes right after the eight-byte workflow id. The diagram was written from
        // empty lists and is 16 bytes long, so no entry can follow.
        std::memcpy(diagram.data() + 8, &count, 4);
        int64_t id = -1;
        EXPECT_EQ(ReadBody(diagram.data(), diagram.data() + diagram.size(),
                           kAdminWorkflowDiagramReply, id, steps, transitions),
                  -1);
        EXPECT_EQ(steps.GetCount(), 0);
    }

    CBrixOptimizedMap mapping;
    Bytes pairs = Written(kAdminStepMapping, mapping);
    // An empty mapping is just its four-byte count, whereas two pairs would need another 32 bytes.
    const int32_t too_many = 2;
    std::memcpy(pairs.data(), &too_many, 4);
    EXPECT_EQ(ReadBody(pairs.data(), pairs.data() + pairs.size(), kAdminStepMapping, mapping), -1);
}

TEST(AdminLayouts, DiagramsRoundTripInBothForms) {
    CBrixList steps;
    CBrixList transitions;
    // WorkflowID is deliberately not needed here: the checks below expect the read entries to take
    // it from the id at the head of the body.
    auto* step = new CKorvaneDataWorkflowDefinitionStep;
    step->ID = 70;
    step->StepID = 7;
    step->DrawingCoordLeft = 10;
    step->DrawingCoordBottom = 40;
    step->TerminalStep = true;
    step->RecordLastModTimestamp = 55;
    steps.AddTail(step);
    auto* transition = new CKorvaneDataWorkflowDefinitionTransition;
    transition->ID = 80;
    transition->TransitionID = 8;
    transition->SourceStepID = 7;
    transition->TargetStepID = 9;
    transition->RecordCreationTimestamp = 66;
    transitions.AddTail(transition);

    // The same lists go through both forms, so the differences found below come from the layout
    // alone.
    for (const auto* layout : {&kAdminSaveWorkflowDiagram, &kAdminWorkflowDiagramReply}) {
        int64_t workflow = 3;
        const Bytes bytes = Written(*layout, workflow, steps, transitions);
        // The reply is 134 bytes and the save form 86. Each entry is 24 bytes longer in the reply,
        // which is the room of one id and two times at eight bytes each.
        EXPECT_EQ(bytes.size(), layout->reply ? 16u + 54 + 64 : 16u + 30 + 40);
        int64_t read_workflow = -1;
        CBrixList read_steps;
        CBrixList read_transitions;
        ASSERT_EQ(ReadBody(bytes.data(), bytes.data() + bytes.size(), *layout, read_workflow,
                           read_steps, read_transitions),
                  static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(read_workflow, 3);
        auto* s = static_cast<CKorvaneDataWorkflowDefinitionStep*>(read_steps.GetAt(0));
        auto* t = static_cast<CKorvaneDataWorkflowDefinitionTransition*>(read_transitions.GetAt(0));
        // Checked before the first use, since an empty list would otherwise lead to a null
        // dereference below.
        ASSERT_NE(s, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(s->WorkflowID, 3);
        EXPECT_EQ(s->StepID, 7);
        EXPECT_EQ(s->DrawingCoordBottom, 40);
        EXPECT_TRUE(s->TerminalStep);
        EXPECT_FALSE(s->EntryStep);
        EXPECT_EQ(t->WorkflowID, 3);
        EXPECT_EQ(t->TargetStepID, 9);
        // Entry ids and times travel only in the reply.
        EXPECT_EQ(s->ID, layout->reply ? 70 : -1);
        EXPECT_EQ(t->ID, layout->reply ? 80 : -1);
        // Comparing two truth values tests both directions: the time has to arrive in the reply
        // and has to be absent in the save form.
        EXPECT_EQ(t->RecordCreationTimestamp == 66, layout->reply);
        EXPECT_EQ(Written(*layout, read_workflow, read_steps, read_transitions), bytes);
        // Reading created these two entries in plain lists, so they are deleted in each pass; the
        // originals are needed again and are deleted after the loop.
        delete s;
        delete t;
    }
    delete step;
    delete transition;
}

TEST(AdminLayouts, StepMappingWalksInInsertionOrder) {
    CBrixOptimizedMap mapping;
    // The larger key goes in first, so a walk in key order would put 10 in front and fail the
    // checks below.
    ASSERT_TRUE(mapping.SetAt64(30, 3));
    ASSERT_TRUE(mapping.SetAt64(10, 1));
    const Bytes bytes = Written(kAdminStepMapping, mapping);
    ASSERT_EQ(bytes.size(), 4u + 2 * 16);
    int32_t count = 0;
    int64_t first_removed = 0;
    int64_t second_receiving = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&first_removed, bytes.data() + 4, 8);
    // The second pair starts at 4 + 16 = 20, and its value follows the eight-byte key, at 28.
    std::memcpy(&second_receiving, bytes.data() + 28, 8);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first_removed, 30);
    EXPECT_EQ(second_receiving, 1);

    CBrixOptimizedMap read;
    ASSERT_GT(ReadBody(bytes.data(), bytes.data() + bytes.size(), kAdminStepMapping, read), 0);
    ASSERT_NE(read.Lookup(10), nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(read.Lookup(10)), 1);
    // The values are separate int64_t blocks reached through pointers, so both maps have to free
    // them as well as drop their entries.
    read.RemoveAllAndFreeValues();
    mapping.RemoveAllAndFreeValues();
}

TEST(AdminLayouts, DatabaseUserEntryFillsOnlyIdAndNames) {
    CAdminDataUser user;
    user.UserID = 12;
    user.UserName = "old";
    user.FullName = "Old Name";
    const Bytes bytes = Written(kAdminDatabaseUserEntry, user);
    // 53 bytes in all: 8 for the id, 20 for "old" and 25 for "Old Name", each text with its
    // terminator.
    EXPECT_EQ(bytes.size(), 8u + (16 + 4) + (16 + 9));
    CAdminDataUser read;
    ASSERT_GT(ReadBody(bytes.data(), bytes.data() + bytes.size(), kAdminDatabaseUserEntry, read),
              0);
    EXPECT_EQ(read.UserID, 12);
    EXPECT_TRUE(read.FullName == "Old Name");
    // This entry does not carry the active flag or the group, so a fresh record keeps its initial
    // values, true and -1.
    EXPECT_TRUE(read.Active);
    EXPECT_EQ(read.GroupID, -1);
}

TEST(AdminLayouts, ListBodiesPutEachEntryAtItsStride) {
    CBrixList groups;
    CAdminDataGroup first;
    first.GroupID = 1;
    first.Name = "Devs";
    CAdminDataGroup second;
    second.GroupID = 2;
    second.Description = u"\u00fcber";
    groups.AddTail(&first);
    groups.AddTail(&second);
    const int64_t length = MeasureAdminListBody<CAdminDataGroup>(kAdminGroupEntry, groups);
    // The first entry takes 60 bytes, with 16 + 5 for "Devs". The second takes 65, since its wide
    // text needs 16 + (4 + 1) * 2. Together with the four-byte count that makes 129, and the
    // second entry starts at offset 64.
    ASSERT_EQ(length, 4 + (22 + 21 + 17) + (22 + 17 + 26));
    Bytes bytes(static_cast<size_t>(length));
    ASSERT_TRUE(WriteAdminListBody<CAdminDataGroup>(bytes.data(), bytes.data() + bytes.size(),
                                                    kAdminGroupEntry, groups));
    // One byte less than measured has to be refused rather than written past the end.
    EXPECT_FALSE(WriteAdminListBody<CAdminDataGroup>(bytes.data(), bytes.data() + bytes.size() - 1,
                                                     kAdminGroupEntry, groups));
    std::vector<CAdminDataGroup*> read;
    // The count is passed as an argument, so reading starts behind its four bytes. The callback
    // receives each new record, and the loop below deletes them.
    ASSERT_EQ(ReadEntryList<CAdminDataGroup>(bytes.data() + 4, bytes.data() + bytes.size(), 2,
                                             kAdminGroupEntry,
                                             [&](CAdminDataGroup* g) { read.push_back(g); }),
              2);
    EXPECT_EQ(read[1]->GroupID, 2);
    EXPECT_TRUE(read[1]->Description == u"\u00fcber");
    for (CAdminDataGroup* g : read) {
        delete g;
    }
    // The groups live on the stack and are destroyed before the list, which is declared ahead of
    // them, so the list drops its pointers first.
    groups.RemoveAll();
}

// The statistics reply carries why the server runs without a database
// behind the texts every peer reads: a reply that ends before it (an older
// server's) reads as a server with its database, and one cut inside it is
// refused.
TEST(AdminLayouts, TheStatisticsReadWithOrWithoutTheDatabaseText) {
    CAdminDataServerStatistics original;
    original.AdminPort = 8306;
    // 2^40 lies beyond 32 bits; a read that kept only the low half would give 0 and change the
    // second writing.
    original.RequestCount = 1LL << 40;
    original.UsersLoggedIn = 4;
    original.EmailServer = "mail.example.org";
    original.DatabaseUnavailable = "The Korvane Server was unable to connect to the database: why";
    const Bytes bytes = Written(kAdminServerStatistics, original);
    auto exact = Exact(bytes, bytes.size());
    CAdminDataServerStatistics copy;
    ASSERT_EQ(ReadBody(exact.get(), exact.get() + bytes.size(), kAdminServerStatistics, copy),
              static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(Written(kAdminServerStatistics, copy), bytes);

    // Where an older server's reply ends: before the added text.
    const size_t older =
        bytes.size() - static_cast<size_t>(MeasureBody(kAdminTexts, original.DatabaseUnavailable));
    // Every shorter length is tried, and exactly one of them, the end of the older form, may be
    // accepted.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        auto shorter = Exact(bytes, cut);
        CAdminDataServerStatistics scratch;
        // Filled beforehand so that the older form has to clear the text; a reader that merely
        // skipped it would leave this value and fail.
        scratch.DatabaseUnavailable = "left over";
        const int32_t read = ReadBody(shorter.get(), shorter.get() + cut, kAdminServerStatistics, scratch);
        if (cut == older) {
            EXPECT_EQ(read, static_cast<int32_t>(older));
            EXPECT_EQ(scratch.EmailServer, original.EmailServer);
            EXPECT_TRUE(scratch.DatabaseUnavailable.IsEmpty());
        } else {
            EXPECT_EQ(read, -1) << cut;
        }
    }
}
