#pragma once

#include <cstdint>
#include <vector>

#include "admin/protocol/catalogue_records.h"
#include "foundation/brix_list.h"
#include "foundation/brix_optimized_map.h"
#include "foundation/brix_string.h"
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

    // ---- Stamped row writes (lock held, pending row filled) ----
    int64_t InsertRowStamped(int32_t table_id);
    bool CommitRowStamped(int32_t table_id);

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
    // row id, to `resultMap`, which owns it from then on: the chart form when
    // `forChart`, else the list form (no long texts) when `withSummary`, else
    // the full record. True when any record was handed over. An open-ended
    // time range of the filter is set to end now.
    bool QueryItems(CKorvaneDataItemFilter& filter, CBrixOptimizedMap& resultMap, bool forChart,
                    bool withSummary);
    // Items with an attachment of display type 0 whose name matches the
    // wildcard pattern, and the items of a sprint; each id once, in row
    // order. True when any was found.
    bool CollectAttachmentItemIDs(const CBrixString& pattern, std::vector<int64_t>& item_ids);
    bool CollectSprintItemIDs(int64_t sprint_id, std::vector<int64_t>& item_ids);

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
};
