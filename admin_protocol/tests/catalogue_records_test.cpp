/*
 * Checks the catalogue records against a pinned clock: their defaults and kind codes, how backup
 * settings compare and copy, how a workflow schema adds and drops its entries, and when a
 * notification rule is valid. The fixture installs a fixed time source before each test, so time
 * stamps can be compared exactly. The later tests change one record step by step, so each check
 * depends on the lines above it.
 */
#include "admin_protocol/catalogue_records.h"

#include <gtest/gtest.h>

#include "foundation/time/file_time.h"

namespace {

int64_t Fixed() {
    return 133'300'000'000'000'000;
}

class CatalogueRecordsTest : public ::testing::Test {
protected:
    // The time source outlives a single test, so TearDown has to take it out again, or later tests
    // in the same program would read the fixed time.
    void SetUp() override { SetFileTimeSource(&Fixed); }
    void TearDown() override { SetFileTimeSource(nullptr); }
};

TEST_F(CatalogueRecordsTest, NewRecordsHoldTheirDefaults) {
    CKorvaneDataProduct product;
    EXPECT_EQ(product.KindCode, 0);
    EXPECT_EQ(product.ID, -1);
    EXPECT_TRUE(product.ProductActive);
    EXPECT_EQ(product.WorkflowSchemaID, -1);
    EXPECT_EQ(product.RightsCode, 3);
    EXPECT_EQ(product.NumberItemReferences, 0);
    EXPECT_EQ(product.RecordCreationTimestamp, Fixed());

    CKorvaneDataDatabaseBackupSettings settings;
    EXPECT_EQ(settings.KindCode, 32);
    EXPECT_FALSE(settings.Enabled || settings.DailyEnabled || settings.BackupHasBeenPerformed);
    EXPECT_TRUE(settings.UseTimestampInFilename);
    for (int day = 0; day < 7; ++day) {
        EXPECT_FALSE(settings.Day[day]);
        EXPECT_EQ(settings.DayTime[day], Fixed());
    }
    EXPECT_EQ(settings.LastBackupTime, Fixed());

    // The order must match the expected list below position by position. A failure prints the
    // index, so index 11 means the backup results with kind 33.
    const int32_t kinds[] = {CKorvaneDataWorkflowStep().KindCode,
                             CKorvaneDataWorkflowTransition().KindCode,
                             CKorvaneDataWorkflowDefinition().KindCode,
                             CKorvaneDataWorkflowDefinitionStep().KindCode,
                             CKorvaneDataWorkflowDefinitionTransition().KindCode,
                             CKorvaneDataWorkflowSchemaDefinition().KindCode,
                             CKorvaneDataWorkflowSchemaWorkflowDefinition().KindCode,
                             CKorvaneDataNotificationDefinition().KindCode,
                             CKorvaneDataItemPriority().KindCode,
                             CKorvaneDataItemType().KindCode,
                             CKorvaneDataItemCategory().KindCode,
                             CKorvaneDataDatabaseBackupResults().KindCode};
    const int32_t expected[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 33};
    for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); ++i) {
        EXPECT_EQ(kinds[i], expected[i]) << i;
    }
}

TEST_F(CatalogueRecordsTest, BackupSettingsCompareWithoutTheLastBackupTime) {
    CKorvaneDataDatabaseBackupSettings a;
    CKorvaneDataDatabaseBackupSettings b;
    b.LastBackupTime += 1;
    EXPECT_TRUE(a.IsEqual(b));
    b.DayTime[4] += 1;
    EXPECT_TRUE(a.IsDifferent(b));
    // By now b differs in its last backup time, one day time and its path. IsEqual ignores the
    // first, so the copy of that field needs its own check.
    b.OutputPath = "/x";
    a.CopyFrom(b);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.LastBackupTime, b.LastBackupTime);
}

TEST_F(CatalogueRecordsTest, SchemaEntriesAreAddedAndRemovedOnlyWhenUnused) {
    CKorvaneDataWorkflowSchemaDefinition schema;
    schema.ID = 7;
    // An id of -1 in any of the three places is refused, and the list stays empty.
    EXPECT_FALSE(schema.AddWorkflowEntry(-1, 2, 3));
    EXPECT_FALSE(schema.AddWorkflowEntry(1, -1, 3));
    EXPECT_FALSE(schema.AddWorkflowEntry(1, 2, -1));
    EXPECT_EQ(schema.Entries.GetCount(), 0);
    ASSERT_TRUE(schema.AddWorkflowEntry(1, 2, 10));
    ASSERT_TRUE(schema.AddWorkflowEntry(1, 2, 11));
    auto* used =
        static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(schema.Entries.GetHeadValue());
    EXPECT_EQ(used->WorkflowSchemaID, 7);
    EXPECT_EQ(used->ID, 10);
    // Both entries belong to workflow 2. The reference count of 4 protects entry 10, so the first
    // removal takes out just entry 11 and succeeds, and the second finds nothing it may remove and
    // returns false.
    used->NumberItemReferences = 4;
    EXPECT_TRUE(schema.RemoveWorkflowEntry(2));
    ASSERT_EQ(schema.Entries.GetCount(), 1);
    EXPECT_EQ(schema.Entries.GetHeadValue(), used);
    EXPECT_FALSE(schema.RemoveWorkflowEntry(2));
    // Item references do not stop this call: it succeeds although the one entry left has 4 of
    // them. The repeat returns false because the list is then empty.
    EXPECT_TRUE(schema.RemoveAllEntries());
    EXPECT_FALSE(schema.RemoveAllEntries());
}

TEST_F(CatalogueRecordsTest, NotificationRulesCopyAndCheck) {
    CKorvaneDataNotificationDefinition rule;
    rule.NotificationType = 0;
    rule.UserID = 5;
    rule.WorkflowSchemaID = rule.WorkflowID = rule.StepID = 1;
    EXPECT_TRUE(rule.IsValid());
    // With source 1 the rule also needs an item id, so it turns invalid until ItemID is set.
    rule.NotificationSource = 1;
    EXPECT_FALSE(rule.IsValid());
    rule.ItemID = 9;
    EXPECT_TRUE(rule.IsValid());
    rule.StepID = -1;
    EXPECT_FALSE(rule.IsValid());
    rule.StepID = 1;
    // Type 1 makes the e-mail address count, and a bare name without a domain is not enough.
    rule.NotificationType = 1;
    rule.Email = "ann";
    EXPECT_FALSE(rule.IsValid());
    rule.NotificationType = 0;
    rule.UserID = -1;
    EXPECT_FALSE(rule.IsValid());

    rule.ItemTypeID = 3;
    rule.WorkflowSchemaDefID = 4;
    CKorvaneDataNotificationDefinition copy;
    // The target gets values of its own first, so the checks can tell a field that CopyFrom leaves
    // alone from one it copies: 30 and 40 stay, while ItemID becomes 9.
    copy.ItemTypeID = 30;
    copy.WorkflowSchemaDefID = 40;
    copy.CopyFrom(rule);
    EXPECT_EQ(copy.ItemTypeID, 30);
    EXPECT_EQ(copy.WorkflowSchemaDefID, 40);
    EXPECT_EQ(copy.ItemID, 9);
    EXPECT_STREQ(copy.Email.GetAnsi(), "ann");
}

}  // namespace
