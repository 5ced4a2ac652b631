#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "server/engine/no_sql_database_interface.h"
#include "server/productdb/item_reference_manager.h"
#include "server/productdb/product_schema.h"
#include "server/productdb/server_records.h"

// The product database: the system's tables on the engine, the conversion of
// result rows into records, and one operation per action on a table. Every
// operation holds the database lock for its whole length; the lock is
// re-entrant, so operations may call one another.
class CKorvaneDatabaseInterface : public CNoSQLDatabaseInterface {
public:
    // The version this program writes and understands.
    static constexpr int64_t kDatabaseVersion = 1;
    // Backup results kept after each new one.
    static constexpr int32_t kKeptBackupResults = 25;

    CKorvaneDatabaseInterface();
    ~CKorvaneDatabaseInterface() override;

    void InitMembers() override;
    // Opens the folder named beforehand, creates what is missing and settles
    // the version. False when the folder cannot be opened or holds a newer
    // version than this program knows (the database is then closed again).
    virtual bool OpenDatabase();
    virtual bool CloseDatabase();
    // Creates every missing table with its default rows and gives existing
    // tables the columns they lack; true when a table was created.
    virtual bool CreateMissingTables();

    void SetCreateMissingTables(bool create) { create_missing_tables_ = create; }
    CKorvaneDBSItemReferenceManager& GetReferenceManager() { return references_; }

    // ---- Tables ----
    bool DefineTable(const KorvaneTableDefinition& table);
    bool AddTimestampColumns(const CBrixString& table, bool index_timestamps,
                             bool last_mod_unindexed);
    bool OpenTable(const CBrixString& table);
    bool TableExists(const CBrixString& table);
    // Adds the defined columns an existing table lacks; true when one was added.
    bool CompleteTable(const KorvaneTableDefinition& table);
    // A column of a table: its name, its id in result rows, its kind.
    struct TableColumnInfo {
        CBrixString name;
        int64_t id = -1;
        int32_t type = 0;
    };
    // The table's columns in the order they were added (the stamps first);
    // none when there is no such table.
    std::vector<TableColumnInfo> GetTableColumns(const CBrixString& table);

    // ---- Stamped row writes (lock held, pending row filled) ----
    int64_t InsertRowStamped(int32_t table_id);
    // An update equal to what the row holds is no change: it is dropped
    // unwritten, the row keeps its modification time, and the answer is
    // still true. `changed` (when given) tells which it was.
    bool CommitRowStamped(int32_t table_id, bool* changed = nullptr);

    // ---- Item-number lists ("12,15,20-30") ----
    static CBrixString JoinSingleItemNumbers(CBrixList& list);
    static CBrixString JoinItemNumberRanges(CBrixList& list);
    static CBrixString PopFirstListEntry(CBrixString& text);
    static bool SplitItemNumberRange(const CBrixString& text, CBrixString& low, CBrixString& high);
    static int64_t ParseInt64Text(const CBrixString& text);

    // ---- Bookkeeping rows ----
    bool DeleteRowByID(const CBrixString& table, int64_t row_id);
    bool AddChangeDataMap(CKorvaneDBKVChangeDataMap& record);
    bool GetChangeDataMap(int64_t item_id, CKorvaneDBKVChangeDataMap& record);
    bool AddDefaultIndexesRow();
    bool AddDatabaseVersionRow();
    int64_t GetDatabaseVersion();
    // Also tells whether a version row exists at all.
    int64_t GetDatabaseVersion(bool* found);
    bool SetDatabaseVersion(int64_t version);
    bool AddDefaultBackupSettings();
    bool SetBackupSettings(const CKorvaneDataDatabaseBackupSettings& settings);
    bool GetBackupSettings(CKorvaneDataDatabaseBackupSettings& settings);
    bool AddBackupResult(CKorvaneDataDatabaseBackupResults& result);
    bool ClearBackupResults();
    bool DeleteBackupResult(int64_t row_id);
    bool TrimBackupResults();
    bool GetBackupResults(CBrixList& results);

    // ---- Catalogue rows that a new database starts with ----
    bool AddWorkflowStep(CKorvaneDataWorkflowStep& step);
    bool AddWorkflowTransition(CKorvaneDataWorkflowTransition& transition);
    bool AddWorkflow(CKorvaneDataWorkflowDefinition& workflow);
    bool InsertWorkflowDefinitionStep(CKorvaneDataWorkflowDefinitionStep& step);
    bool InsertWorkflowDefinitionTransition(CKorvaneDataWorkflowDefinitionTransition& transition);
    bool AddWorkflowSchema(CKorvaneDataWorkflowSchemaDefinition& schema);
    bool AddWorkflowSchemaDefinition(CKorvaneDataWorkflowSchemaWorkflowDefinition& entry);
    bool AddItemPriority(CKorvaneDataItemPriority& priority);
    bool AddItemType(CKorvaneDataItemType& type);
    bool AddItemCategory(CKorvaneDataItemCategory& category);
    bool AddConversationDocument(CKorvaneDataConversationDocument& document);
    bool GetWorkflowSteps(CBrixList& steps);
    bool GetWorkflowTransitions(CBrixOptimizedMap& transitions);
    bool GetItemTypes(CBrixList& types);
    bool HasWorkflowSchemas();

    // ---- Products, releases and product definitions ----
    bool GetProduct(int64_t product_id, CKorvaneDataProduct& product);
    bool GetProducts(CBrixList& products);
    int64_t GetProductWorkflowSchemaID(int64_t product_id);
    bool InsertProduct(CKorvaneDataProduct& product);
    // The new id is written only on success.
    bool AddProduct(const CBrixString& name, const CBrixString& description, int64_t& new_id);
    bool UpdateProduct(const CKorvaneDataProduct& product);
    int64_t FindProductID(const CBrixString& name);
    // Moves every item of the product to the schema; the counts of the
    // schema entries the items leave and come to are read again from the
    // items. True when an item row was written.
    bool SetItemsWorkflowSchema(int64_t product_id, int64_t schema_id);
    // Item references plus releases plus definitions naming it as parent.
    int32_t GetProductUseCount(int64_t product_id);
    bool IsProductReferenced(int64_t product_id);
    bool AddProductRelease(CKorvaneDataProductRelease& release);
    bool SetProductReleaseActive(int64_t release_id, bool active);
    bool UpdateProductRelease(const CKorvaneDataProductRelease& release);
    bool InsertProductDefinition(CKorvaneDataProductDefinition& definition);
    bool AddProductDefinition(int64_t parent_product_id, int64_t parent_release_id,
                              int64_t child_release_id, int64_t& new_id);
    bool UpdateProductDefinition(int64_t definition_id, int64_t child_release_id);
    bool DeleteProductDefinition(int64_t definition_id);
    bool GetProductDefinition(int64_t definition_id, CKorvaneDataProductDefinition& definition);
    bool FindProductDefinition(int64_t parent_product_id, int64_t parent_release_id,
                               int64_t child_release_id, CKorvaneDataProductDefinition& definition);
    bool GetReleaseProductDefinitions(int64_t release_id, CBrixList& definitions);

    // ---- Workflow steps, transitions, workflows and their graphs ----
    bool AddNamedWorkflowStep(const CBrixString& name, const CBrixString& description);
    bool UpdateWorkflowStep(const CKorvaneDataWorkflowStep& step);
    bool DeleteWorkflowStep(int64_t step_id);
    int64_t FindWorkflowStepID(const CBrixString& name);
    bool GetWorkflowStep(int64_t step_id, CKorvaneDataWorkflowStep& step);
    // Distinct workflows whose graph holds the step or transition.
    int32_t GetWorkflowStepUseCount(int64_t step_id);
    bool AddNamedWorkflowTransition(const CBrixString& name, const CBrixString& description);
    bool UpdateWorkflowTransition(const CKorvaneDataWorkflowTransition& transition);
    bool DeleteWorkflowTransition(int64_t transition_id);
    int64_t FindWorkflowTransitionID(const CBrixString& name);
    bool GetWorkflowTransition(int64_t transition_id, CKorvaneDataWorkflowTransition& transition);
    int32_t GetWorkflowTransitionUseCount(int64_t transition_id);
    bool UpdateWorkflow(const CKorvaneDataWorkflowDefinition& workflow);
    int64_t FindWorkflowID(const CBrixString& name);
    bool GetWorkflow(int64_t workflow_id, CKorvaneDataWorkflowDefinition& workflow);
    bool GetWorkflows(CBrixList& workflows);
    // Schema entries that name the workflow.
    int32_t GetWorkflowUseCount(int64_t workflow_id);
    bool IsWorkflowInUse(int64_t workflow_id);
    bool GetWorkflowDefinitionSteps(int64_t workflow_id, CBrixList& steps);
    bool DeleteWorkflowDefinitionSteps(int64_t workflow_id);
    // The step of the workflow's first definition row with that role, or -1.
    int64_t GetWorkflowEntryStepID(int64_t workflow_id);
    int64_t GetWorkflowDeferStepID(int64_t workflow_id);
    int64_t GetWorkflowTerminalStepID(int64_t workflow_id);
    int64_t GetWorkflowResolveStepID(int64_t workflow_id);
    int64_t GetWorkflowInProgressStepID(int64_t workflow_id);
    // Workflow id -> step id (SetAt64) over every workflow; the caller frees.
    bool GetWorkflowEntrySteps(CBrixOptimizedMap& map);
    bool GetWorkflowDeferSteps(CBrixOptimizedMap& map);
    bool GetWorkflowTerminalSteps(CBrixOptimizedMap& map);
    bool GetWorkflowResolveSteps(CBrixOptimizedMap& map);
    bool GetWorkflowInProgressSteps(CBrixOptimizedMap& map);
    bool GetWorkflowDefinitionTransitions(int64_t workflow_id, CBrixList& transitions);
    bool GetWorkflowTransitionsFromStep(int64_t workflow_id, int64_t source_step_id,
                                        CBrixList& transitions);
    // The target is written only when the transition leaves that step.
    bool FindTransitionTargetStep(int64_t workflow_id, int64_t source_step_id,
                                  int64_t transition_id, int64_t& target_step_id);
    bool DeleteWorkflowDefinitionTransitions(int64_t workflow_id);

    // ---- Workflow schemas and their entries ----
    int64_t FindWorkflowSchemaID(const CBrixString& name);
    bool UpdateWorkflowSchema(const CKorvaneDataWorkflowSchemaDefinition& schema);
    // Also deletes the schema's entries and its notification definitions.
    bool DeleteWorkflowSchema(int64_t schema_id);
    int32_t GetWorkflowSchemaProductCount(int64_t schema_id);
    // Also deletes the notification definitions of that entry. An entry that
    // stored items use is kept (false), whatever its count says.
    bool DeleteWorkflowSchemaDefinition(int64_t schema_id, int64_t entry_id);
    // Whether an item in the schema has the item type, and so uses the
    // schema's entry for it.
    bool IsSchemaItemTypeUsed(int64_t schema_id, int64_t item_type_id);
    int64_t FindWorkflowSchemaDefinitionID(int64_t schema_id, int64_t workflow_id,
                                           int64_t item_type_id);
    bool GetWorkflowSchemaDefinition(int64_t entry_id,
                                     CKorvaneDataWorkflowSchemaWorkflowDefinition& entry);
    bool GetWorkflowSchemaDefinitions(int64_t schema_id, CBrixList& entries);
    int64_t GetSchemaItemTypeWorkflowID(int64_t schema_id, int64_t item_type_id);
    // True when the entry step was found. The schema is always written; the
    // workflow once the schema is known; the steps once the workflow is.
    bool GetProductItemTypeWorkflow(int64_t product_id, int64_t item_type_id, int64_t& schema_id,
                                    int64_t& workflow_id, int64_t& entry_step_id,
                                    int64_t& defer_step_id, int64_t& terminal_step_id,
                                    int64_t& resolve_step_id, int64_t& in_progress_step_id);
    // Empties the list, switches it to 64-bit keys and adds the step ids.
    bool GetWatchableSteps(int64_t product_id, int64_t item_type_id, CBrixList& step_ids);
    bool HasItemsAtWorkflowStep(int64_t workflow_id, int64_t step_id, int32_t& item_count);

    // ---- Notification definitions and item watches ----
    bool GetNotificationDefinition(int64_t definition_id,
                                   CKorvaneDataNotificationDefinition& definition);
    bool AddNotificationDefinition(CKorvaneDataNotificationDefinition& definition);
    bool UpdateNotificationDefinition(const CKorvaneDataNotificationDefinition& definition);
    bool DeleteNotificationDefinition(int64_t definition_id);
    bool GetStepNotificationDefinitions(int64_t schema_id, int64_t workflow_id,
                                        int64_t item_type_id, int64_t step_id, int32_t source,
                                        CBrixList& list);
    bool GetSchemaDefinitionNotificationDefinitions(int64_t entry_id, int32_t source,
                                                    CBrixList& list);
    bool GetItemNotificationDefinitions(int64_t item_id, CBrixList& list);
    bool GetItemWatchDefinitions(int64_t item_id, int32_t watch_type, CBrixList& list);
    bool GetItemWatchDefinitionsType2(int64_t item_id, CBrixList& list);  // assignment
    bool GetItemWatchDefinitionsType3(int64_t item_id, CBrixList& list);  // comments
    bool GetItemWatchDefinitionsType5(int64_t item_id, CBrixList& list);  // questions
    bool FindDuplicateNotificationDefinition(const CKorvaneDataNotificationDefinition& definition);
    bool HasStepNotificationDefinitions(int64_t schema_id, int64_t workflow_id,
                                        int64_t item_type_id, int64_t step_id);
    bool DeleteStepNotificationDefinitions(int64_t workflow_id, int64_t step_id);
    bool DeleteItemNotificationDefinitions(int64_t item_id);
    bool DeleteItemWatch(int64_t user_id, int64_t item_id);
    // Adds each watched item id once (key and 64-bit value).
    bool GetUserWatchedItemIDs(int64_t user_id, CBrixOptimizedMap& items);

    // ---- Item priorities, types and categories ----
    bool GetItemPriorities(CBrixList& priorities);
    bool GetItemCategories(CBrixList& categories);
    bool GetItemPriority(int64_t id, CKorvaneDataItemPriority& priority);
    bool GetItemType(int64_t id, CKorvaneDataItemType& type);
    bool GetItemCategory(int64_t id, CKorvaneDataItemCategory& category);
    bool UpdateItemPriority(const CKorvaneDataItemPriority& priority);
    bool UpdateItemType(const CKorvaneDataItemType& type);
    bool UpdateItemCategory(const CKorvaneDataItemCategory& category);
    bool DeleteItemPriority(int64_t id);
    bool DeleteItemType(int64_t id);
    bool DeleteItemCategory(int64_t id);
    // True when another row has the record's name, ignoring case.
    bool ItemPriorityNameExists(const CKorvaneDataItemPriority& priority);
    bool ItemTypeNameExists(const CKorvaneDataItemType& type);
    bool ItemCategoryNameExists(const CKorvaneDataItemCategory& category);
    int32_t GetItemTypeReferenceCount(int64_t type_id);
    // The item types the product's workflow schema has entries for.
    bool GetProductItemTypes(int64_t product_id, CBrixList& types);

    // ---- Items ----
    bool GetItem(int64_t item_id, CClientDataItem& item);
    // Inserts the row and counts up everything the item points to.
    bool AddItem(CClientDataItem& item);
    // Writes the row only; the caller moves the reference counts. `changed`
    // (when given) tells whether the row held other values.
    bool UpdateItem(const CClientDataItem& item, bool* changed = nullptr);
    // Another item of the same release and type with the same summary (any case).
    bool FindDuplicateItemID(const CClientDataItem& item);
    bool SetItemTimestamps(int64_t item_id, int64_t creation_time, int64_t last_mod_time);
    // Stamps the item as changed now: for a change of what belongs to it
    // (its files, its links) that leaves its own row as it was.
    bool TouchItem(int64_t item_id);
    int64_t GetItemCount(bool all_items);
    bool GetProductItemTypeIDs(int64_t product_id, CBrixOptimizedMap& type_ids);
    // Condition builders of the item query: they join to what is there with
    // AND and take no lock of their own.
    bool AddAndConnector();
    bool AddInt64FilterCondition(const CBrixString& column, int64_t value, bool negate);
    bool AddBooleanFilterCondition(const CBrixString& column, bool value, bool negate);

    // ---- Comments ----
    bool GetComment(int64_t comment_id, CKorvaneDataComment& comment);
    bool AddComment(CKorvaneDataComment& comment);
    // The type of a stored comment never changes.
    bool UpdateComment(const CKorvaneDataComment& comment);
    // Of the item when given, else of the document; one comment type.
    bool GetItemComments(int64_t item_id, int64_t document_id, int32_t comment_type,
                         CBrixList& comments);
    bool GetCommentsOfItem(int64_t item_id, CBrixList& comments);
    bool GetCommentsOfConversationDocument(int64_t document_id, CBrixList& comments);
    bool GetChildCommentParentage(int64_t comment_id, CBrixList& links);
    // The parent is written only when a link exists.
    bool GetParentCommentID(int64_t comment_id, int64_t& parent_id);
    // ==== Questions, messages, attachments, histories, dashboards, saved
    // filters, sprints, links, conversations and database users ====

    // ---- Comment parentage and comment target users ----
    // The ids of the item's responses (comments of type 2); the list is
    // switched to int64 keys, and so emptied, first.
    bool GetItemCommentIDs(int64_t item_id, CBrixList& ids);
    bool AddCommentParentage(CKorvaneDataCommentParentageMap& parentage);
    // Rows where the comment is the parent, then rows where it is the child.
    bool DeleteCommentParentage(int64_t comment_id);
    bool GetCommentTargetUsers(int64_t comment_id, CBrixList& users);
    bool AddCommentTargetUser(CKorvaneDataCommentTargetUser& user);
    bool DeleteCommentTargetUsers(int64_t comment_id);

    // ---- Messages ----
    bool GetUserMessages(int64_t user_id, CBrixList& messages);
    bool HasUnreadMessages(int64_t user_id);
    bool GetMessage(int64_t message_id, CKorvaneDataMessage& message);
    bool AddMessage(CKorvaneDataMessage& message);
    bool UpdateMessage(const CKorvaneDataMessage& message);
    bool DeleteMessage(int64_t message_id);
    bool DeleteItemMessages(int64_t item_id);

    // ---- Attachment references ----
    bool GetExternalFileRef(int64_t ref_id, CKorvaneDataItemExternalFileRef& ref);
    // A comment id of -1 lists the owner's references, its comments' included.
    bool GetItemFileRefs(int64_t item_id, int64_t comment_id, CBrixList& refs);
    bool GetCommentFileRefs(int64_t document_id, int64_t comment_id, CBrixList& refs);
    bool AddExternalFileRef(CKorvaneDataItemExternalFileRef& ref);
    bool DeleteExternalFileRef(int64_t ref_id);
    bool DeleteItemFileRefs(int64_t item_id);
    bool DeleteConversationDocumentFileRefs(int64_t document_id);
    // Adds the items with an attachment of display type 0 whose name matches
    // the wildcard pattern ('*', '?'), id as key and value, once per match.
    bool FindItemsByAttachmentName(const CBrixString& pattern, CBrixOptimizedMap& items);

    // ---- Workflow history and item edit history ----
    bool AddWorkflowHistory(CKorvaneDataWorkflowHistory& history);
    bool GetItemWorkflowHistory(int64_t item_id, CBrixList& history);
    bool QueryWorkflowHistoryByRange(CClientDataItemFilter& filter, CBrixList& history);
    // items and steps are int64-key lists; an empty list adds no condition.
    bool QueryWorkflowHistory(int64_t product_id, int64_t start_time, int64_t end_time,
                              const CBrixList& items, const CBrixList& steps, CBrixList& history);
    bool GetItemStepHistory(int64_t item_id, int64_t step_a, int64_t step_b, CBrixList& history);
    // When the item last entered each step; a time stays "now" when not found.
    bool GetItemStepEntryTimes(int64_t item_id, int64_t step_a, int64_t step_b, int64_t& time_a,
                               bool& found_a, int64_t& time_b, bool& found_b);
    // The same for many items in one query, as a list needs it: each entry
    // answers as GetItemStepEntryTimes would for its item alone. False when
    // the query failed (the times then stay "now").
    struct ItemStepEntryTimes {
        int64_t item_id = -1;
        int64_t step_a = -1;
        int64_t step_b = -1;
        int64_t time_a = 0;
        int64_t time_b = 0;
        bool found_a = false;
        bool found_b = false;
    };
    bool GetItemsStepEntryTimes(std::vector<ItemStepEntryTimes>& items);
    bool DeleteItemWorkflowHistory(int64_t item_id);
    bool AddItemEditHistory(CKorvaneDataItemEditHistory& history);
    bool GetItemEditHistory(int64_t item_id, CBrixList& history);
    bool QueryItemEditHistory(CClientDataItemFilter& filter, CBrixList& history);
    bool DeleteItemEditHistory(int64_t item_id);

    // ---- Dashboards and chart definitions ----
    bool AddDashboard(CClientDataDashboardDef& dashboard);
    int64_t GetDashboardID(int64_t user_id);
    // The dashboard a chart belongs to, placed or not; -1 for no chart.
    int64_t GetChartDashboardID(int64_t chart_id);
    int32_t GetDashboardChartCount(int64_t user_id);
    bool AddDashboardChart(CClientDataDashboardChartDef& chart);
    bool AddDashboardChartFilterID(CClientDataDashboardChartFilterID& filter_id);
    // The user's charts in display order.
    bool GetDashboardCharts(int64_t user_id, CBrixList& charts);
    bool GetDashboardChartFilterIDs(int64_t chart_id, CBrixList& filter_ids);
    // Both charts are stored with the same settings and filter ids (their
    // ids, time stamps and places aside); false when one cannot be read.
    bool ShowSameDashboardChart(int64_t chart_id, int64_t other_id);

    // ---- Saved item filters: names, counts and id references ----
    bool UpdateUserItemFilterName(const CClientDataUserItemFilter& filter);
    int32_t GetUserItemFilterCount(int64_t user_id);
    bool UserItemFilterNameExists(int64_t user_id, const CBrixString& name);
    int64_t FindUserItemFilterID(int64_t user_id, const CBrixString& name);
    // Reference types: 0 product, 1 release, 2 target release, 3 step.
    bool AddUserItemFilterIDReference(int64_t filter_id, int32_t reference_type,
                                      int64_t reference_id);
    void GetUserItemFilterIDReferences(CClientDataUserItemFilter& filter);
    bool DeleteUserItemFilterIDReferences(int64_t filter_id);

    // ---- Sprints ----
    bool AddSprint(CKorvaneDataSprintDefinition& sprint);
    bool UpdateSprint(const CKorvaneDataSprintDefinition& sprint);
    bool GetSprint(int64_t sprint_id, CKorvaneDataSprintDefinition& sprint);
    bool FindSprintByName(int64_t product_id, int64_t release_id, const CBrixString& name,
                          CKorvaneDataSprintDefinition& sprint);
    bool GetReleaseSprints(int64_t product_id, int64_t release_id, CBrixList& sprints);
    bool GetSprints(CBrixList& sprints);
    bool AddSprintItem(CKorvaneDataSprintItemDefinition& item);
    bool SetSprintItemOrder(int64_t sprint_id, int64_t item_id, int32_t display_order);
    // The item entries of one sprint, unsorted.
    bool GetItemSprint(int64_t sprint_id, CBrixList& items);
    bool GetAllSprintItems(CBrixList& items);
    int64_t GetItemSprintID(int64_t item_id);
    int32_t GetSprintItemCount(int64_t sprint_id);
    bool RemoveItemFromSprints(int64_t item_id);
    bool DeleteSprintItems(int64_t sprint_id);
    // Stamps "RecordLastModTimestamp" of the rows selected by the table and
    // conditions just given.
    bool TouchSelectedRows();
    bool AddSprintUser(int64_t sprint_id, int64_t user_id);
    bool ClearSprintUsers(int64_t sprint_id);
    bool GetSprintUsers(int64_t sprint_id, CBrixList& user_ids);

    // ---- Item links, change-data check and item numbering ----
    bool AddItemLink(int64_t source_item_id, int64_t target_item_id);
    bool DeleteItemLink(int64_t item_a, int64_t item_b);
    bool ItemLinkExists(int64_t item_a, int64_t item_b);
    // Adds every item linked to the item, in either direction, once.
    bool GetItemLinks(int64_t item_id, CBrixOptimizedMap& items);
    bool HasItemLinks(int64_t item_id);
    bool HasChangeDataMap(int64_t item_id);
    int64_t GetNextItemNumber();
    bool SetNextItemNumber(int64_t number);

    // ---- Conversation groups and documents ----
    bool AddConversationGroup(CKorvaneDataConversationGroup& group);
    // Refused when the record's parent is the group itself or below it.
    bool UpdateConversationGroup(const CKorvaneDataConversationGroup& group);
    bool GetConversationGroup(int64_t group_id, CKorvaneDataConversationGroup& group);
    bool GetAllConversationGroups(CBrixOptimizedMap& groups);
    bool GetChildConversationGroups(int64_t parent_id, CBrixOptimizedMap& groups);
    bool GetChildConversationGroupIDs(int64_t parent_id, CBrixOptimizedMap& ids);
    // Refused when the new parent is the group itself or below it.
    bool SetConversationGroupParent(int64_t group_id, int64_t parent_id);
    // Whether the new parent is the group or one of its descendants.
    bool IsConversationGroupInSubtree(int64_t group_id, int64_t candidate_id);
    bool ConversationGroupHasChildren(int64_t group_id);
    // The product of the nearest group on the way up that has one; -1 none.
    int64_t GetConversationGroupProductID(int64_t group_id);
    bool PropagateConversationGroupProduct(int64_t group_id);
    bool SetConversationSubtreeProductID(int64_t group_id, int64_t product_id);
    bool UpdateConversationDocument(const CKorvaneDataConversationDocument& document);
    bool SetConversationDocumentTitle(const CKorvaneDataConversationDocument& document);
    bool SetConversationDocumentGroup(int64_t document_id, int64_t group_id);
    bool GetConversationDocument(int64_t document_id, CKorvaneDataConversationDocument& document);
    bool GetConversationDocumentOwner(int64_t document_id,
                                      CKorvaneDataConversationDocument& document);
    int64_t GetConversationDocumentGroupID(int64_t document_id);
    bool GetConversationDocuments(int64_t group_id, CBrixOptimizedMap& documents,
                                  bool without_text);
    bool GetConversationTemplateDocuments(CBrixOptimizedMap& documents, bool without_text);
    bool GetConversationDocumentIDs(int64_t group_id, CBrixOptimizedMap& ids);

    // ---- Database users, user-id rewrite and the restore entry ----
    bool AddDatabaseUser(int64_t user_id, const CBrixString& user_name,
                         const CBrixString& full_name);
    bool UpdateDatabaseUser(int64_t row_id, int64_t user_id, const CBrixString& user_name,
                            const CBrixString& full_name);
    bool SaveDatabaseUser(const CKorvaneDataDatabaseUser& user);
    int64_t FindDatabaseUserRowID(int64_t user_id);
    bool DeleteDatabaseUser(int64_t user_id);
    // Every row keyed by user id; the first row of an id wins.
    bool GetDatabaseUsers(CBrixOptimizedMap& users);
    // Sets the int64 column to new_id in every row of the table holding old_id.
    bool ReplaceColumnValue(int64_t old_id, int64_t new_id, const CBrixString& table,
                            const CBrixString& column);
    // Folders that restore archives and restore folders must lie under. With
    // none added, the folder holding the database folder is the one root;
    // archives may also come from the backup settings' output folder.
    void AddRestoreRoot(const CBrixString& folder);
    void ClearRestoreRoots();
    // A backup output folder must lie under the same roots and hold no
    // control character.
    bool IsBackupFolderAllowed(const CBrixString& folder);
    // Closes the database, restores the archive into the folder and opens the
    // database again whatever happened; `log` gets the outcome in words.
    bool RestoreDatabase(const CBrixString& archive_path, const CBrixString& folder,
                         CBrixString& log);

    // ---- Row-to-record conversion of the current results ----
    bool ResultsToBackupResults(CBrixList& list);
    bool ResultsToProducts(CBrixList& list);
    bool ResultsToProductReleases(CBrixList& list);
    bool ResultsToProductDefinitions(CBrixList& list);
    bool ResultsToWorkflowSteps(CBrixList& list);
    bool ResultsToWorkflowTransitions(CBrixOptimizedMap& map);
    bool ResultsToWorkflows(CBrixList& list);
    bool ResultsToWorkflowDefinitionSteps(CBrixList& list);
    bool ResultsToWorkflowDefinitionTransitions(CBrixList& list);
    bool ResultsToWorkflowSchemas(CBrixList& list);
    bool ResultsToWorkflowSchemaDefinitions(CBrixList& list);
    bool ResultsToNotificationDefinitions(CBrixList& list);
    bool ResultsToItemPriorities(CBrixList& list);
    bool ResultsToItemTypes(CBrixList& list);
    bool ResultsToItemCategories(CBrixList& list);
    bool ResultsToItems(CBrixOptimizedMap& map);
    bool ResultsToItemSummaries(CBrixOptimizedMap& map);
    bool ResultsToItemsForChart(CBrixOptimizedMap& map);
    bool ResultsToComments(CBrixList& list);
    bool ResultsToCommentParentageMaps(CBrixList& list);
    bool ResultsToCommentTargetUsers(CBrixList& list);
    bool ResultsToMessages(CBrixList& list);
    bool ResultsToExternalFileRefs(CBrixList& list);
    bool ResultsToWorkflowHistory(CBrixList& list);
    bool ResultsToItemEditHistory(CBrixList& list);
    bool ResultsToUserItemFilters(CBrixList& list);
    bool ResultsToSprintDefinitions(CBrixList& list);
    bool ResultsToChangeDataMap(CKorvaneDBKVChangeDataMap& record);
    static bool SchemaHasSameWorkflows(const CKorvaneDataWorkflowSchemaDefinition* a,
                                       const CKorvaneDataWorkflowSchemaDefinition* b,
                                       const CBrixOptimizedMap& item_types);

    // ==== Item query by filter (item_query.cpp) ====
    // Selects the items the filter names and hands each record, keyed by its
    // row id, to `resultMap`, which owns it from then on: the chart form
    // (CClientDataItemForChart) when `forChart`, else a CClientDataItem, in
    // the list form (no long texts) when `withSummary`, else whole. True when
    // any record was handed over. An open-ended time range of the filter is
    // set to end now.
    bool QueryItems(CClientDataItemFilter& filter, CBrixOptimizedMap& resultMap, bool forChart,
                    bool withSummary);
    // Items with an attachment of display type 0 whose name matches the
    // wildcard pattern, and the items of a sprint; each id once, in row
    // order. True when any was found.
    bool CollectAttachmentItemIDs(const CBrixString& pattern, std::vector<int64_t>& item_ids);
    bool CollectSprintItemIDs(int64_t sprint_id, std::vector<int64_t>& item_ids);

    // ==== Backup, integrity analysis and backup results (backup_operations.cpp) ====
    // The slot of a backup asked for now rather than by the schedule.
    static constexpr int64_t kBackupRequested = -1;
    // Writes the archive that the backup settings describe and records the
    // outcome; true when the archive was written. Settings that cannot be
    // read, a disabled backup, an output folder that cannot be made and a
    // base name that is empty or not a plain file name end it at once with
    // nothing recorded. Only a written archive updates the settings' last
    // backup. A scheduled run names its slot (the scheduled time), and a
    // failure is recorded once per slot however often the slot is retried.
    bool BackupDatabase();
    bool BackupDatabase(int64_t scheduled_slot);
    // Records a failed run unless the slot already has its failure recorded;
    // a requested run's failure is always recorded. False when not recorded.
    bool RecordBackupFailure(int64_t scheduled_slot, CKorvaneDataDatabaseBackupResults& result);
    // Runs the engine's check and records its outcome; true when sound.
    bool AnalyseDatabaseIntegrity();
    // The archive's file name: the base name, with "_" and the local time
    // stamp before its extension (or "_", the stamp and ".dat" without one).
    static CBrixString MakeBackupFileName(const CBrixString& base_name, bool use_timestamp,
                                          int64_t time);
    static CBrixString MakeBackupPath(const CBrixString& output_path, const CBrixString& file_name);
    // A non-empty name without a folder separator, "..", or a control
    // character.
    static bool IsPlainFileName(const CBrixString& name);
    // True when the text holds a character below 0x20 or DEL.
    static bool HasControlCharacter(const CBrixString& text);
    static CBrixString GetBackupResultText(int32_t code, const CBrixString& path);
    static CBrixString GetIntegrityResultText(int32_t code);

    // ==== Cascading deletes and user reassignment (cascading_deletes.cpp) ====
    // Each removes its row first; when that fails nothing else changes. Then
    // the rows, links, attachments (with their stored files) and references
    // that point at what is gone follow, and the use counts it held drop.
    // An id of -1 names nothing: false, nothing changed.
    // The item with its comments, messages, sprint entries, watches,
    // attachments, histories, change set and links.
    bool DeleteItem(int64_t item_id);
    // Comments of an item or a document; true when any was deleted.
    bool DeleteItemComments(int64_t item_id);
    bool DeleteDocumentComments(int64_t document_id);
    // The comment and all its replies with their target users, parentage rows
    // and attachments; true when the comment or a reply was deleted.
    bool DeleteComment(int64_t comment_id);
    bool DeleteItemChangeSet(int64_t item_id);
    // The document with its attachments and comments.
    bool DeleteConversationDocument(int64_t document_id);
    // The group with its documents and its sub-groups, however deep.
    bool DeleteConversationGroup(int64_t group_id);
    // The product with its chart filter ids, saved-filter references and
    // sprints; items, releases and definitions stay. True when the product
    // row or a chart filter id was deleted.
    bool DeleteProduct(int64_t product_id);
    // The release with the product definitions naming it as parent or child,
    // chart filter ids, saved-filter references and the sprints aimed at it.
    // True when the release, a definition or a chart filter id was deleted.
    bool DeleteProductRelease(int64_t release_id);
    bool DeleteProductSprints(int64_t product_id);
    bool DeleteReleaseSprints(int64_t release_id);
    // The sprint with its item entries and users.
    bool DeleteSprint(int64_t sprint_id);
    // The saved filter with its id references.
    bool DeleteUserItemFilter(int64_t filter_id);
    // The charts and chart filter ids of the user's dashboard, which stays;
    // false when the user has none.
    bool ClearDashboard(int64_t user_id);
    // Saves the user's dashboard: the charts listed (added beforehand,
    // unplaced and so not shown) take their places, and only then does every
    // other chart of the dashboard go with its filter ids, so that a failure
    // at any point leaves the old charts or the new ones shown, nothing
    // lost. A new chart that shows what a chart it replaces showed is no
    // change: that chart keeps its id and takes the place, and the new one
    // goes. False, with nothing changed, when a listed chart is not of the
    // user's dashboard, is listed twice or gets no place.
    bool PlaceDashboardCharts(int64_t user_id, const std::vector<CDashboardChartPlace>& places);
    // Every user column of the product tables that names the first user
    // names the second afterwards; true when any row changed.
    bool ReassignUserReferences(int64_t from_user_id, int64_t to_user_id);

    // ==== Release, workflow, schema, saved-filter and change-set operations
    //      (composite_operations.cpp) ====
    // An id of -1 names nothing: false (or -1), nothing touched. Reads that
    // find no row leave the record as it was.
    // The release row with its product definitions (those it is parent of).
    bool GetProductRelease(int64_t release_id, CKorvaneDataProductRelease& release);
    // The product's first release whose version matches ignoring case.
    bool FindProductReleaseByVersion(int64_t product_id, const CBrixString& version,
                                     CKorvaneDataProductRelease& release);
    // Appends the product's releases (active ones only when asked), or every
    // release, each with its definitions; true when any was added.
    bool GetProductReleases(int64_t product_id, CBrixList& releases, bool active_only);
    bool GetAllProductReleases(CBrixList& releases);
    // Replaces the release's definitions with those of its row.
    bool LoadReleaseDefinitions(CKorvaneDataProductRelease& release);
    // Copies the source's definitions to the target as parent; true when any
    // copy was inserted.
    bool CopyProductRelease(int64_t source_release_id, int64_t target_release_id);
    bool IsWorkflowStepInUse(int64_t step_id);
    bool IsWorkflowTransitionInUse(int64_t transition_id);
    // The workflow row, then its graph and step rules.
    bool DeleteWorkflow(int64_t workflow_id);
    // A new workflow with the source's description and graph; true only when
    // everything was copied.
    bool CopyWorkflow(int64_t source_workflow_id, const CBrixString& name);
    // Replaces the workflow's graph with the records as they are (the caller
    // set their workflow); the step rules of steps that leave go too. True
    // when any row was inserted.
    bool SetWorkflowGraph(int64_t workflow_id, CBrixList& steps, CBrixList& transitions);
    // Every item of one step moves to another, stamped; true when one moved.
    bool MoveItemsToStep(int64_t from_step_id, int64_t to_step_id);
    // Schemas with their entries.
    bool GetWorkflowSchemas(CBrixList& schemas);
    bool GetWorkflowSchema(int64_t schema_id, CKorvaneDataWorkflowSchemaDefinition& schema);
    bool IsWorkflowSchemaInUse(int64_t schema_id);
    // A copy of the entry in another schema, unused; false when the entry is
    // that schema's already.
    bool CopySchemaDefinition(int64_t definition_id, int64_t new_schema_id,
                              int64_t& new_definition_id);
    // A new schema with copies of the entries and their step rules; true only
    // when every copy succeeded.
    bool CopyWorkflowSchema(int64_t source_schema_id, const CBrixString& name,
                            int64_t& new_schema_id);
    // Whether the product may take another schema: it has none or no items,
    // or another schema maps every item type its items use to the same
    // workflow.
    bool CanChangeProductSchema(int64_t product_id);
    // The product of the nearest group up from the document that has one.
    int64_t GetConversationDocumentProductID(int64_t document_id);
    // Creates the item's change-data row when it has none; true only then.
    bool EnsureItemChangeSet(int64_t item_id);
    // A saved filter with its criteria and id sets; the user's filters
    // appended to the list. True when any was read.
    bool GetUserItemFilter(int64_t filter_id, CClientDataUserItemFilter& filter);
    bool GetUserItemFilters(int64_t user_id, CBrixList& filters);
    // Inserts the filter (its new id into the record), then one id reference
    // per id of its step, product, release and target release sets.
    bool AddUserItemFilter(CClientDataUserItemFilter& filter);

private:
    // Default data of a new database.
    bool AddDefaultWorkflowSteps();
    bool AddDefaultWorkflowTransitions();
    bool AddDefaultItemPriorities();
    bool AddDefaultItemTypes();
    bool AddDefaultItemCategories();
    bool AddDefaultDocumentTemplates();
    bool AddBasicWorkflow();
    bool AddDefaultRows(const CBrixString& table);

    bool create_missing_tables_ = true;
    CKorvaneDBSItemReferenceManager references_;

    // ==== Backups ====
    // The scheduled slot whose failure is recorded already.
    int64_t failed_backup_slot_ = kBackupRequested;

    // Folders that restore archives and restore targets must lie under.
    std::vector<CBrixString> restore_roots_;

    // ==== Cascading deletes ====
    bool DeleteOwnedComments(const char* owner_column, int64_t owner_id);
    // `visited` holds what this walk met already.
    bool DeleteCommentTree(int64_t comment_id, std::unordered_set<int64_t>& visited);
    bool DeleteConversationGroupTree(int64_t group_id, std::unordered_set<int64_t>& visited);
};
