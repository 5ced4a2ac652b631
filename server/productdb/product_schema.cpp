/*
 * Holds the product database schema as constant data and offers two ways into it: the whole list
 * with its length, or one table found by name. Each column array is tied to a table name and a
 * time-stamp choice by one row of kTables, and both functions read that one list. Nothing is built
 * at run time, so no set-up call is needed and the data does not change. Returned pointers lead
 * into this static storage. The row conversions ask for columns by the same names, so a column
 * renamed here must be renamed there too.
 */
#include "server/productdb/product_schema.h"

#include <cctype>

#include "server/engine/table_column.h"

namespace {

// Short names for the engine's column type codes, used by the arrays below. They are constant
// expressions, so the arrays are initialised statically and can be read even by other static
// initialisers.
constexpr int32_t kText = kColumnText;
constexpr int32_t kBool = kColumnBoolean;
constexpr int32_t kInt32 = kColumnInt32;
constexpr int32_t kInt64 = kColumnInt64;
constexpr int32_t kDouble = kColumnDouble;
constexpr int32_t kTime = kColumnFileTime;

// The arrays list a table's own columns only. The row id and the two time stamps appear in none of
// them; the row conversions reach those through the shared names defined after the anonymous
// namespace.
const KorvaneColumnDefinition kDatabaseVersionColumns[] = {
    {"DatabaseVersion", kInt64, kIndexedVolatile},
};

// The number is 64 bits wide, like ItemNumber in the item table, so the two can hold the same
// range.
const KorvaneColumnDefinition kIndexesColumns[] = {
    {"NextItemNumber", kInt64, kIndexedVolatile},
};

// Pairs an item id with a change set id held as text. Only the item id is indexed, so a search by
// KVChangeSetID has no index to use.
const KorvaneColumnDefinition kKVChangeDataMapColumns[] = {
    {"ItemID", kInt64, kIndexedVolatile},
    {"KVChangeSetID", kText, kNotIndexed},
};

// Every weekday has a flag followed by its own time, so the seven days take 14 of the 21 columns.
// No column is indexed.
const KorvaneColumnDefinition kBackupSettingsColumns[] = {
    {"Enabled", kBool, kNotIndexed},
    {"DailyEnabled", kBool, kNotIndexed},
    {"BackupHasBeenPerformed", kBool, kNotIndexed},
    {"UseTimestampInFilename", kBool, kNotIndexed},
    {"BaseFilename", kText, kNotIndexed},
    {"OutputPath", kText, kNotIndexed},
    {"Monday", kBool, kNotIndexed},
    {"TimeMonday", kTime, kNotIndexed},
    {"Tuesday", kBool, kNotIndexed},
    {"TimeTuesday", kTime, kNotIndexed},
    {"Wednesday", kBool, kNotIndexed},
    {"TimeWednesday", kTime, kNotIndexed},
    {"Thursday", kBool, kNotIndexed},
    {"TimeThursday", kTime, kNotIndexed},
    {"Friday", kBool, kNotIndexed},
    {"TimeFriday", kTime, kNotIndexed},
    {"Saturday", kBool, kNotIndexed},
    {"TimeSaturday", kTime, kNotIndexed},
    {"Sunday", kBool, kNotIndexed},
    {"TimeSunday", kTime, kNotIndexed},
    {"LastBackupTime", kTime, kNotIndexed},
};

// Has no time column of its own. The conversion takes the time of a result from the creation time
// stamp and also sorts by it.
const KorvaneColumnDefinition kBackupResultsColumns[] = {
    {"BackupRC", kBool, kNotIndexed},
    {"LogText", kText, kNotIndexed},
};

// NumberItemReferences is stored in the row and is not worked out when rows are converted.
// Releases, workflow schema definitions, priorities, types and categories have the same column.
const KorvaneColumnDefinition kProductColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"ProductActive", kBool, kIndexed},
    {"WorkflowSchemaID", kInt64, kIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
};

// The label of a release is in Version. There is no Name column, so the sort by name in the row
// conversions does not suit this table.
const KorvaneColumnDefinition kProductReleaseColumns[] = {
    {"Version", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"ProductID", kInt64, kIndexed},
    {"UserID", kInt64, kIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
    {"Active", kBool, kIndexed},
};

// Each row links a parent product and release to one child release, so a release with three
// children takes three rows. The product of the child is not stored; it has to come from the
// ProductID of the child's release row.
const KorvaneColumnDefinition kProductDefinitionColumns[] = {
    {"ParentProductID", kInt64, kIndexed},
    {"ParentProductReleaseID", kInt64, kIndexed},
    {"ChildProductReleaseID", kInt64, kIndexedVolatile},
};

// Only the label of a step is kept here. Its position and role are in kWorkflowDefStepColumns, so
// one step can take part in several workflows with different flags.
const KorvaneColumnDefinition kWorkflowStepColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
};

// Only the label. Which steps a transition joins is set for each workflow in
// kWorkflowDefTransitionColumns.
const KorvaneColumnDefinition kWorkflowTransitionColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
};

const KorvaneColumnDefinition kWorkflowDefColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
};

// The roles of a step are five separate flags, so the schema itself does not stop a row from
// having two of them set, such as EntryStep and InProgressStep.
const KorvaneColumnDefinition kWorkflowDefStepColumns[] = {
    {"WorkflowID", kInt64, kIndexed},
    {"StepID", kInt64, kIndexed},
    {"DrawingCoordLeft", kInt32, kNotIndexed},
    {"DrawingCoordTop", kInt32, kNotIndexed},
    {"DrawingCoordRight", kInt32, kNotIndexed},
    {"DrawingCoordBottom", kInt32, kNotIndexed},
    {"EntryStep", kBool, kIndexed},
    {"DeferStep", kBool, kIndexed},
    {"TerminalStep", kBool, kIndexed},
    {"ResolveStep", kBool, kIndexed},
    {"InProgressStep", kBool, kIndexed},
};

// A row is a directed edge from SourceStepID to TargetStepID inside one workflow. A way back needs
// a row of its own with the two step ids swapped.
const KorvaneColumnDefinition kWorkflowDefTransitionColumns[] = {
    {"WorkflowID", kInt64, kIndexed},
    {"TransitionID", kInt64, kIndexed},
    {"SourceStepID", kInt64, kIndexed},
    {"TargetStepID", kInt64, kIndexed},
};

// Product, type, schema and workflow ids are held in the row itself, so an entry can be read
// without its item row. The target step is indexed but the source step is not.
const KorvaneColumnDefinition kWorkflowHistoryColumns[] = {
    {"ItemID", kInt64, kIndexedVolatile},  {"UserID", kInt64, kNotIndexed},
    {"ProductID", kInt64, kIndexed},       {"WorkflowSchemaID", kInt64, kNotIndexed},
    {"ItemTypeID", kInt64, kNotIndexed},   {"WorkflowID", kInt64, kNotIndexed},
    {"TransitionID", kInt64, kNotIndexed}, {"SourceStepID", kInt64, kNotIndexed},
    {"TargetStepID", kInt64, kIndexed},
};

const KorvaneColumnDefinition kWorkflowSchemaColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
};

// Assigns a workflow to an item type within one schema. SchemaHasSameWorkflows compares the
// ItemTypeID and WorkflowID pairs of these rows.
const KorvaneColumnDefinition kWorkflowSchemaDefColumns[] = {
    {"WorkflowSchemaID", kInt64, kIndexed},
    {"WorkflowID", kInt64, kIndexed},
    {"ItemTypeID", kInt64, kIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
};

// Every column is indexed here, so a definition can be looked up by whichever of its ids, codes or
// address is at hand.
const KorvaneColumnDefinition kNotificationDefColumns[] = {
    {"WorkflowSchemaID", kInt64, kIndexed},
    {"WorkflowID", kInt64, kIndexed},
    {"ItemTypeID", kInt64, kIndexed},
    {"WorkflowSchemaDefID", kInt64, kIndexed},
    {"StepID", kInt64, kIndexed},
    {"ItemID", kInt64, kIndexed},
    {"NotificationType", kInt32, kIndexed},
    {"NotificationSource", kInt32, kIndexed},
    {"UserDefinedWatchType", kInt32, kIndexed},
    {"UserID", kInt64, kIndexed},
    {"Email", kText, kIndexedVolatile},
};

// Description, StepsToReproduce and Resolution take three columns each: the plain one, IL and TL.
// Summary has a single column. The summary conversion reads Summary but none of those nine, so a
// new long text belongs in the second half of ReadItem.
const KorvaneColumnDefinition kItemColumns[] = {
    {"Summary", kText, kNotIndexed},
    {"Description", kText, kNotIndexed},
    {"DescriptionIL", kText, kNotIndexed},
    {"DescriptionTL", kText, kNotIndexed},
    {"StepsToReproduce", kText, kNotIndexed},
    {"StepsToReproduceIL", kText, kNotIndexed},
    {"StepsToReproduceTL", kText, kNotIndexed},
    {"Resolution", kText, kNotIndexed},
    {"ResolutionIL", kText, kNotIndexed},
    {"ResolutionTL", kText, kNotIndexed},
    {"ItemNumber", kInt64, kIndexedVolatile},
    {"ProductID", kInt64, kIndexed},
    {"ProductReleaseID", kInt64, kIndexed},
    {"TargetProductReleaseID", kInt64, kIndexed},
    {"WorkflowSchemaID", kInt64, kNotIndexed},
    {"WorkflowID", kInt64, kIndexed},
    {"StepID", kInt64, kIndexed},
    {"ItemTypeID", kInt64, kIndexed},
    {"ItemPriorityID", kInt64, kIndexed},
    {"ItemCategoryID", kInt64, kIndexed},
    {"CreationUserID", kInt64, kIndexed},
    {"AssignedUserID", kInt64, kIndexed},
    {"ResolutionUserID", kInt64, kIndexed},
    {"DueDate", kTime, kIndexedVolatile},
    {"EstimatedHours", kDouble, kNotIndexed},
    {"ItemActive", kBool, kIndexed},
};

// A comment has room for both an item id and a conversation document id. The schema does not
// enforce that exactly one of them is set.
const KorvaneColumnDefinition kCommentColumns[] = {
    {"Text", kText, kNotIndexed},
    {"TextIL", kText, kNotIndexed},
    {"TextTL", kText, kNotIndexed},
    {"ItemID", kInt64, kIndexedVolatile},
    {"ConversationDocumentID", kInt64, kIndexedVolatile},
    {"UserID", kInt64, kIndexed},
    {"CommentType", kInt32, kIndexed},
};

// One row for each target user: a comment with three targets takes three rows with the same
// CommentID.
const KorvaneColumnDefinition kCommentTargetUsersColumns[] = {
    {"CommentID", kInt64, kIndexedVolatile},
    {"TargetUserID", kInt64, kIndexedVolatile},
};

// Comment threads are stored as edges, because the comment table has no parent column. A comment
// with two replies gives two rows with the same ParentCommentID.
const KorvaneColumnDefinition kCommentParentageMapColumns[] = {
    {"ParentCommentID", kInt64, kIndexedVolatile},
    {"ChildCommentID", kInt64, kIndexedVolatile},
};

// ItemNumber is stored beside ItemID, so the number is at hand without reading the item row. It is
// not indexed; ItemID is the column to search by.
const KorvaneColumnDefinition kMessageColumns[] = {
    {"Text", kText, kIndexedVolatile},     {"ItemID", kInt64, kIndexedVolatile},
    {"ItemNumber", kInt64, kNotIndexed},   {"ProductID", kInt64, kIndexed},
    {"StepID", kInt64, kIndexed},          {"NotificationUserID", kInt64, kIndexed},
    {"RecipientUserID", kInt64, kIndexed}, {"UserDefinedWatchType", kInt32, kIndexed},
    {"MessageType", kInt32, kIndexed},     {"MessageRead", kBool, kIndexed},
};

// Priorities, types and categories have the same three columns, and ReadCatalogueEntry reads all
// three tables. A column renamed in just one of them would no longer suit that shared reader.
const KorvaneColumnDefinition kItemPriorityColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
};

const KorvaneColumnDefinition kItemTypeColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
};

const KorvaneColumnDefinition kItemCategoryColumns[] = {
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"NumberItemReferences", kInt64, kIndexedVolatile},
};

// The sizes are 64 bits wide, so a file over 2 GB fits. DisplayType and DataType are both 32-bit
// codes, but only DisplayType is indexed.
const KorvaneColumnDefinition kItemExtFileRefColumns[] = {
    {"ItemID", kInt64, kIndexedVolatile},
    {"ConversationDocumentID", kInt64, kIndexedVolatile},
    {"CommentID", kInt64, kIndexed},
    {"DisplayFilename", kText, kIndexedVolatile},
    {"OriginalFileSize", kInt64, kNotIndexed},
    {"CompressedFileSize", kInt64, kNotIndexed},
    {"EncryptedFileSize", kInt64, kNotIndexed},
    {"ExternalFileID", kInt64, kNotIndexed},
    {"DisplayType", kInt32, kIndexed},
    {"CompressedData", kBool, kNotIndexed},
    {"FileDataCRC", kInt64, kNotIndexed},
    {"CreationUserID", kInt64, kNotIndexed},
    {"DataType", kInt32, kNotIndexed},
};

// ItemNumber is text here although it is an integer in the item table. Product, release, target
// release and step each have a negate flag but no id column, so this row alone does not say which
// ids those flags apply to.
const KorvaneColumnDefinition kUserItemFilterColumns[] = {
    {"UserID", kInt64, kIndexed},
    {"Name", kText, kIndexedVolatile},
    {"Description", kText, kNotIndexed},
    {"CreationStartTime", kTime, kNotIndexed},
    {"CreationEndTime", kTime, kNotIndexed},
    {"CreationRangeType", kInt32, kNotIndexed},
    {"CreationTimeActive", kBool, kNotIndexed},
    {"ModifiedStartTime", kTime, kNotIndexed},
    {"ModifiedEndTime", kTime, kNotIndexed},
    {"ModifiedRangeType", kInt32, kNotIndexed},
    {"ModifiedTimeActive", kBool, kNotIndexed},
    {"ItemTypeID", kInt64, kNotIndexed},
    {"ItemPriorityID", kInt64, kNotIndexed},
    {"ItemCategoryID", kInt64, kNotIndexed},
    {"CreationUserID", kInt64, kNotIndexed},
    {"AssignedUserID", kInt64, kNotIndexed},
    {"ResolutionUserID", kInt64, kNotIndexed},
    {"SprintDefID", kInt64, kNotIndexed},
    {"ShowInactive", kBool, kNotIndexed},
    {"ItemNumber", kText, kNotIndexed},
    {"Text", kText, kNotIndexed},
    {"Filename", kText, kNotIndexed},
    {"NegateItemType", kBool, kNotIndexed},
    {"NegateItemPriority", kBool, kNotIndexed},
    {"NegateItemCategory", kBool, kNotIndexed},
    {"NegateProduct", kBool, kNotIndexed},
    {"NegateProductRelease", kBool, kNotIndexed},
    {"NegateTargetProductRelease", kBool, kNotIndexed},
    {"NegateStep", kBool, kNotIndexed},
    {"NegateCreationUser", kBool, kNotIndexed},
    {"NegateAssignedUser", kBool, kNotIndexed},
    {"NegateResolutionUser", kBool, kNotIndexed},
};

// Holds one id per row, so a filter with two ids of one type and one of another takes three rows.
// ReferenceID has a meaning only together with ReferenceType, since the same number can occur
// under several types.
const KorvaneColumnDefinition kUserItemFilterIDReferenceColumns[] = {
    {"UserItemFilterID", kInt64, kIndexed},
    {"ReferenceType", kInt32, kIndexed},
    {"ReferenceID", kInt64, kNotIndexed},
};

// Tells that an item was edited, by whom and with which event code. Old and new values are not
// stored.
const KorvaneColumnDefinition kItemEditHistoryColumns[] = {
    {"ItemID", kInt64, kIndexedVolatile}, {"UserID", kInt64, kIndexed},
    {"ProductID", kInt64, kIndexed},      {"ItemTypeID", kInt64, kIndexed},
    {"EventType", kInt32, kIndexed},
};

const KorvaneColumnDefinition kDashboardDefColumns[] = {
    {"UserID", kInt64, kIndexed},
};

// Has the time ranges, most ids and the negate flags of kUserItemFilterColumns, adds product and
// release ids, and leaves out Text and Filename. The two arrays are independent, so a criterion
// meant for both has to be added twice.
const KorvaneColumnDefinition kDashboardChartDefColumns[] = {
    {"DashboardDefID", kInt64, kIndexed},
    {"DisplayOrder", kInt32, kIndexed},
    {"ChartType", kInt32, kNotIndexed},
    {"TrendLine", kBool, kNotIndexed},
    {"DisplayInterval", kInt32, kNotIndexed},
    {"CreationStartTime", kTime, kNotIndexed},
    {"CreationEndTime", kTime, kNotIndexed},
    {"CreationRangeType", kInt32, kNotIndexed},
    {"CreationTimeActive", kBool, kNotIndexed},
    {"ModifiedStartTime", kTime, kNotIndexed},
    {"ModifiedEndTime", kTime, kNotIndexed},
    {"ModifiedRangeType", kInt32, kNotIndexed},
    {"ModifiedTimeActive", kBool, kNotIndexed},
    {"ItemTypeID", kInt64, kNotIndexed},
    {"ItemPriorityID", kInt64, kNotIndexed},
    {"ItemCategoryID", kInt64, kNotIndexed},
    {"ProductID", kInt64, kNotIndexed},
    {"ProductReleaseID", kInt64, kNotIndexed},
    {"TargetProductReleaseID", kInt64, kNotIndexed},
    {"CreationUserID", kInt64, kNotIndexed},
    {"AssignedUserID", kInt64, kNotIndexed},
    {"ResolutionUserID", kInt64, kNotIndexed},
    {"SprintDefID", kInt64, kNotIndexed},
    {"ShowInactive", kBool, kNotIndexed},
    {"ItemNumber", kText, kNotIndexed},
    {"NegateItemType", kBool, kNotIndexed},
    {"NegateItemPriority", kBool, kNotIndexed},
    {"NegateItemCategory", kBool, kNotIndexed},
    {"NegateProduct", kBool, kNotIndexed},
    {"NegateProductRelease", kBool, kNotIndexed},
    {"NegateTargetProductRelease", kBool, kNotIndexed},
    {"NegateStep", kBool, kNotIndexed},
    {"NegateCreationUser", kBool, kNotIndexed},
    {"NegateAssignedUser", kBool, kNotIndexed},
    {"NegateResolutionUser", kBool, kNotIndexed},
};

// The dashboard id is stored although the chart row already names its dashboard. All filter ids of
// a dashboard can thus be found with one lookup, but both ids have to agree.
const KorvaneColumnDefinition kDashboardChartFilterIDColumns[] = {
    {"DashboardDefID", kInt64, kIndexed},
    {"DashboardChartDefID", kInt64, kIndexed},
    {"FilterEntityType", kInt32, kIndexed},
    {"FilterEntityID", kInt64, kIndexed},
};

// The release column is spelled TargetReleaseID here and TargetProductReleaseID in the item table;
// a lookup needs the spelling of its own table.
const KorvaneColumnDefinition kSprintDefinitionColumns[] = {
    {"Name", kText, kIndexedVolatile},       {"Description", kText, kNotIndexed},
    {"StartTime", kTime, kIndexed},          {"EndTime", kTime, kIndexed},
    {"ProductID", kInt64, kIndexed},         {"TargetReleaseID", kInt64, kIndexed},
    {"CreationUserID", kInt64, kNotIndexed},
};

const KorvaneColumnDefinition kSprintUserColumns[] = {
    {"SprintDefID", kInt64, kIndexed},
    {"UserID", kInt64, kIndexed},
};

// The position belongs to the pair of sprint and item, so an item can have a different
// DisplayOrder in each sprint.
const KorvaneColumnDefinition kSprintItemColumns[] = {
    {"SprintDefID", kInt64, kIndexed},
    {"ItemID", kInt64, kIndexed},
    {"DisplayOrder", kInt32, kNotIndexed},
};

// A link has a direction. Finding every link of an item means searching both columns, and both are
// indexed.
const KorvaneColumnDefinition kItemLinkColumns[] = {
    {"SourceItemID", kInt64, kIndexed},
    {"TargetItemID", kInt64, kIndexed},
};

const KorvaneColumnDefinition kConversationGroupColumns[] = {
    {"ParentGroupID", kInt64, kIndexed},  {"ProductID", kInt64, kIndexed},
    {"CreationUserID", kInt64, kIndexed}, {"Type", kInt32, kIndexed},
    {"Name", kText, kIndexedVolatile},    {"Description", kText, kNotIndexed},
};

const KorvaneColumnDefinition kConversationDocumentColumns[] = {
    {"ParentGroupID", kInt64, kIndexed}, {"Type", kInt32, kIndexed},
    {"Title", kText, kIndexedVolatile},  {"UserID", kInt64, kIndexed},
    {"Text", kText, kNotIndexed},        {"TextIL", kText, kNotIndexed},
    {"TextTL", kText, kNotIndexed},
};

// UserID is a column of its own beside the row id, and the two need not be equal.
const KorvaneColumnDefinition kUsersColumns[] = {
    {"UserID", kInt64, kIndexed},
    {"UserName", kText, kNotIndexed},
    {"FullName", kText, kNotIndexed},
};

// The count comes from the array itself, so it follows when a column is added. The argument must
// be a real array: for a pointer, sizeof would give the size of the pointer and a wrong count. The
// five entries of kProductColumns take 80 bytes at 16 bytes each on a 64-bit platform, and 80 / 16
// gives 5.
#define KORVANE_TABLE(name, timestamps, columns) \
    { name, timestamps, columns, static_cast<int32_t>(sizeof(columns) / sizeof(columns[0])) }

// Add new tables at the end. A table put in the middle would shift the ids of all later ones in a
// new database, while existing databases keep their old ids. Workflow history is the one table
// that indexes only its creation time; ten tables index neither time stamp.
const KorvaneTableDefinition kTables[] = {
    KORVANE_TABLE("KorvaneDatabaseVersion", kBothTimestampsIndexed, kDatabaseVersionColumns),
    KORVANE_TABLE("KorvaneIndexes", kBothTimestampsIndexed, kIndexesColumns),
    KORVANE_TABLE("KorvaneKVChangeDataMap", kBothTimestampsIndexed, kKVChangeDataMapColumns),
    KORVANE_TABLE("KorvaneBackupSettings", kBothTimestampsIndexed, kBackupSettingsColumns),
    KORVANE_TABLE("KorvaneBackupResults", kBothTimestampsIndexed, kBackupResultsColumns),
    KORVANE_TABLE("KorvaneProduct", kBothTimestampsIndexed, kProductColumns),
    KORVANE_TABLE("KorvaneProductRelease", kBothTimestampsIndexed, kProductReleaseColumns),
    KORVANE_TABLE("KorvaneProductDefinition", kBothTimestampsIndexed, kProductDefinitionColumns),
    KORVANE_TABLE("KorvaneWorkflowStep", kBothTimestampsIndexed, kWorkflowStepColumns),
    KORVANE_TABLE("KorvaneWorkflowTransition", kBothTimestampsIndexed, kWorkflowTransitionColumns),
    KORVANE_TABLE("KorvaneWorkflowDef", kBothTimestampsIndexed, kWorkflowDefColumns),
    KORVANE_TABLE("KorvaneWorkflowDefStep", kBothTimestampsIndexed, kWorkflowDefStepColumns),
    KORVANE_TABLE("KorvaneWorkflowDefTransition", kBothTimestampsIndexed,
                  kWorkflowDefTransitionColumns),
    KORVANE_TABLE("KorvaneWorkflowHistory", kCreationTimestampIndexed, kWorkflowHistoryColumns),
    KORVANE_TABLE("KorvaneWorkflowSchema", kBothTimestampsIndexed, kWorkflowSchemaColumns),
    KORVANE_TABLE("KorvaneWorkflowSchemaDef", kBothTimestampsIndexed, kWorkflowSchemaDefColumns),
    KORVANE_TABLE("KorvaneNotificationDef", kBothTimestampsIndexed, kNotificationDefColumns),
    KORVANE_TABLE("KorvaneItem", kBothTimestampsIndexed, kItemColumns),
    KORVANE_TABLE("KorvaneComment", kBothTimestampsIndexed, kCommentColumns),
    KORVANE_TABLE("KorvaneCommentTargetUsers", kBothTimestampsIndexed, kCommentTargetUsersColumns),
    KORVANE_TABLE("KorvaneCommentParentageMap", kBothTimestampsIndexed,
                  kCommentParentageMapColumns),
    KORVANE_TABLE("KorvaneMessage", kBothTimestampsIndexed, kMessageColumns),
    KORVANE_TABLE("KorvaneItemPriority", kBothTimestampsIndexed, kItemPriorityColumns),
    KORVANE_TABLE("KorvaneItemType", kBothTimestampsIndexed, kItemTypeColumns),
    KORVANE_TABLE("KorvaneItemCategory", kBothTimestampsIndexed, kItemCategoryColumns),
    KORVANE_TABLE("KorvaneItemExtFileRef", kBothTimestampsIndexed, kItemExtFileRefColumns),
    KORVANE_TABLE("KorvaneUserItemFilter", kBothTimestampsIndexed, kUserItemFilterColumns),
    KORVANE_TABLE("KorvaneUserItemFilterIDReference", kNoTimestampIndexed,
                  kUserItemFilterIDReferenceColumns),
    KORVANE_TABLE("KorvaneItemEditHistory", kNoTimestampIndexed, kItemEditHistoryColumns),
    KORVANE_TABLE("KorvaneDashboardDef", kNoTimestampIndexed, kDashboardDefColumns),
    KORVANE_TABLE("KorvaneDashboardChartDef", kNoTimestampIndexed, kDashboardChartDefColumns),
    KORVANE_TABLE("KorvaneDashboardChartFilterID", kNoTimestampIndexed,
                  kDashboardChartFilterIDColumns),
    KORVANE_TABLE("KorvaneSprintDefinition", kNoTimestampIndexed, kSprintDefinitionColumns),
    KORVANE_TABLE("KorvaneSprintUser", kNoTimestampIndexed, kSprintUserColumns),
    KORVANE_TABLE("KorvaneSprintItem", kNoTimestampIndexed, kSprintItemColumns),
    KORVANE_TABLE("KorvaneItemLink", kNoTimestampIndexed, kItemLinkColumns),
    KORVANE_TABLE("KorvaneConversationGroup", kNoTimestampIndexed, kConversationGroupColumns),
    KORVANE_TABLE("KorvaneConversationDocument", kBothTimestampsIndexed,
                  kConversationDocumentColumns),
    KORVANE_TABLE("KorvaneUsers", kBothTimestampsIndexed, kUsersColumns),
};

#undef KORVANE_TABLE

}  // namespace

// A const object at namespace scope is private to its source file by default. The extern
// declarations in the included header give these three names external linkage, so other files can
// link to them.
const char* const kRecordCreationTimestamp = "RecordCreationTimestamp";
const char* const kRecordLastModTimestamp = "RecordLastModTimestamp";
// Stands for the row id in column lookups; the row conversions pass it wherever they need the id
// of a record.
const char* const kItemIDColumn = "NO_SQL_COLUMN_ITEM_ID";

// The count is optional: with a null pointer the caller gets just the list, which has no end
// marker to stop at.
const KorvaneTableDefinition* GetKorvaneTables(int32_t* count) {
    if (count != nullptr) {
        *count = static_cast<int32_t>(sizeof(kTables) / sizeof(kTables[0]));
    }
    return kTables;
}

// Goes through the tables in order and returns the first whose name is equal. An empty name finds
// nothing, because each table name has at least one character.
const KorvaneTableDefinition* FindKorvaneTable(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const KorvaneTableDefinition& table : kTables) {
        // Table names are ASCII, and the engine compares them without case.
        const char* a = table.name;
        const char* b = name;
        // The casts matter for bytes above 127: where char is signed they would be negative, and
        // toupper is undefined for such values. The end of name needs no test of its own, since
        // its zero byte differs from a non-zero *a and stops the loop.
        while (*a != 0 && std::toupper(static_cast<unsigned char>(*a)) ==
                              std::toupper(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        // Both strings have to end together, or a prefix would count as a match. "KorvaneItem"
        // agrees with the first 11 characters of "KorvaneItemType", but a then stands on the T and
        // the table is passed over.
        if (*a == 0 && *b == 0) {
            return &table;
        }
    }
    return nullptr;
}
