#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "foundation/sync/thread_annotations.h"
#include "server/app/request_reply.h"
#include "server/app/request_session.h"
#include "server/app/server_backup_processor.h"
#include "server/app/server_database_dispatcher.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/requests/item_edit_runs.h"
#include "server/requests/product_definition_tree.h"

class CCommSMTPMailMessage;
class CCommTransactionContext;

// Event types of an item's edit history.
enum : int32_t { kItemEditAdded = 0, kItemEditUpdated = 1 };

// Who may send a request that reaches the dispatcher.
enum CKorvaneServerRequestSenders : uint8_t {
    kFromUser = 1,
    kFromAdministrator = 2,
    kFromEither = kFromUser | kFromAdministrator,
};

// The server's request dispatcher: every request the incoming router
// forwards is queued here and handled on this router's one thread, one at a
// time, under `lock`, by the handler the dispatch table names for its type.
// Handlers live in one file per family of requests.
class CKorvaneServerDatabaseInterface : public CKorvaneServerDatabaseDispatcher {
public:
    CKorvaneServerDatabaseInterface();
    ~CKorvaneServerDatabaseInterface() override;

    bool OpenDatabase(const CBrixString& folder) override;
    bool CloseDatabase() override;
    bool SynchronizeDatabaseUsers() override;
    bool IsDatabaseOpen() override;
    CKorvaneDatabaseInterface& GetDatabase() override { return database_; }
    CBrixLock& GetLock() override { return lock_; }

    bool HandleRequest(CCommTransactionContext* context) override {
        return ProcessTransaction(context);
    }
    // Checks the sender's session against the table, then runs the handler;
    // a type without a handler is answered unsupported.
    bool ProcessTransaction(CCommTransactionContext* context);

    // The session of the request being handled; its user is the acting user.
    const CKorvaneServerRequestSession& GetSession() const { return session_; }

    // Rights of a user (rights_checks.cpp). Levels: 0 full control, 1 read
    // only, 2 comment only, 3 none.
    bool IsActiveUser(int64_t user_id);
    int32_t GetUserProductRights(int64_t user_id, int64_t product_id);
    bool HasItemRightsLevel0(int64_t user_id, int64_t item_id);
    bool HasItemRightsLevel2(int64_t user_id, int64_t item_id);
    bool HasItemRightsLevel0To2(int64_t user_id, int64_t item_id);

    // The handlers. Each answers only a context of its own type (false and
    // no answer otherwise) and returns the result of its reply.

    // Items: adding, changing, reading, querying, deleting, moving along the workflow.
    // (item_handlers.cpp)
    bool ProcessAddItem(CCommTransactionContext* context);
    bool ProcessUpdateItem(CCommTransactionContext* context);
    bool ProcessGetItem(CCommTransactionContext* context);
    bool ProcessQueryItems(CCommTransactionContext* context);
    bool ProcessQueryItemsForChart(CCommTransactionContext* context);
    bool ProcessDeleteItem(CCommTransactionContext* context);
    bool ProcessTransitionItem(CCommTransactionContext* context);
    bool ProcessNotifyItemAssignmentChanged(CCommTransactionContext* context);

    // The sprint of an item, and of every item of a map of item records
    // (chart records with `chart_records`) keyed by id. (item_sprints.cpp)
    bool LoadItemSprint(CClientDataItem& item);
    bool LoadItemSprints(CBrixOptimizedMap& items, bool chart_records = false);

    // The workflow history (one entry per arrival of an item in a step) and
    // the edit history (kItemEditAdded, kItemEditUpdated). (item_history_writer.cpp)
    bool AddWorkflowHistoryEntry(int64_t item_id, int64_t product_id, int64_t schema_id,
                                 int64_t item_type_id, int64_t workflow_id, int64_t transition_id,
                                 int64_t source_step_id, int64_t target_step_id, int64_t user_id);
    bool AddItemEditHistoryEntry(int64_t item_id, int64_t product_id, int64_t item_type_id,
                                 int64_t user_id, int32_t event_type);
    // Records a stored change of the item by the acting user as one edit,
    // and tells its watchers when `notify`, unless this connection's run of
    // requests has recorded the edit already (item_edit_runs.h).
    bool RecordItemEdit(const CClientDataItem& item, bool notify);
    // The same for a change of what belongs to items (a file, a link),
    // which leaves their rows alone: each item is also stamped as changed.
    bool RecordItemPartsEdit(const CItemEditRuns::Part& part,
                             std::initializer_list<int64_t> item_ids);

    // Telling people about an item: in-program messages to users, e-mail to
    // addresses, as each recipient's row asks. True when anyone was told.
    // (item_notifications.cpp)
    bool NotifyItemTransitioned(int64_t item_id, int64_t schema_id, int64_t item_type_id,
                                int64_t workflow_id, int64_t step_id, int64_t user_id);
    bool NotifyItemAssigned(int64_t item_id, int64_t schema_id, int64_t item_type_id,
                            int64_t workflow_id, int64_t step_id, int64_t user_id,
                            int64_t assignee_id);
    bool NotifyItemUpdated(int64_t item_id, int64_t user_id);
    bool NotifyItemCommentChanged(int64_t item_id, int64_t user_id);
    bool NotifyItemQuestionChanged(int64_t item_id, int64_t user_id);
    bool NotifyItemQuestionAdded(int64_t item_id, int64_t comment_id, int64_t user_id);
    bool NotifyItemQuestionAnswered(int64_t item_id, int64_t comment_id, int64_t user_id);
    bool SendConversationTopicMessages(int64_t user_id, int64_t document_id,
                                       const CBrixString& text,
                                       const std::vector<int64_t>& recipients);

    // Builds a notification e-mail and keeps it until the request in hand
    // has been answered and `lock` released: the mail queue may wait on a
    // slow mail server, and no request should wait with it. False, with the
    // "not sent" event, when it cannot go. (item_notification_mail.cpp)
    bool QueueNotificationMail(const CBrixString& recipient, const CBrixString& subject,
                               const CBrixString& body);
    // Hands the kept e-mails to the mail queue; call without `lock` held.
    void FlushNotificationMail();

    // Notices of changed comments, questions and answers, and topic messages.
    // (item_notification_handlers.cpp)
    bool ProcessNotifyItemCommentChanged(CCommTransactionContext* context);
    bool ProcessNotifyItemQuestionChanged(CCommTransactionContext* context);
    bool ProcessNotifyItemQuestionAdded(CCommTransactionContext* context);
    bool ProcessNotifyItemQuestionAnswered(CCommTransactionContext* context);
    bool ProcessSendConversationTopicMessage(CCommTransactionContext* context);

    // Attachments and comments of items and conversation documents.
    // (attachment_handlers.cpp, comment_handlers.cpp)
    bool ProcessAddItemAttachment(CCommTransactionContext* context);
    bool ProcessDeleteItemAttachment(CCommTransactionContext* context);
    bool ProcessGetItemAttachmentData(CCommTransactionContext* context);
    bool ProcessAddItemComment(CCommTransactionContext* context);
    bool ProcessUpdateItemComment(CCommTransactionContext* context);
    bool ProcessDeleteItemComment(CCommTransactionContext* context);
    bool ProcessGetItemComments(CCommTransactionContext* context);

    // Product definition tree, item types of a product, step information, saved filters,
    // conversation search. (release_tree_handlers.cpp, catalogue_read_handlers.cpp,
    // conversation_search_handlers.cpp)
    bool ProcessGetProductDefinitionsAndReleases(CCommTransactionContext* context);
    bool ProcessUpdateProductRelease(CCommTransactionContext* context);
    bool ProcessGetProductItemTypes(CCommTransactionContext* context);
    bool ProcessGetProductDefinitionTree(CCommTransactionContext* context);
    bool ProcessGetWorkflowProductItemTypeStepInfo(CCommTransactionContext* context);
    bool ProcessGetUserItemFilters(CCommTransactionContext* context);
    bool ProcessSearchConversations(CCommTransactionContext* context);
    bool ProcessGetConversationGroupPath(CCommTransactionContext* context);
    // Appends the release (reached from parent_release_id through
    // definition_id), then the releases below it, depth first. A release met
    // again is listed again but not expanded again. False when the product
    // or release is -1, the user may not see the product, or the release
    // cannot be read.
    bool BuildProductDefinitionTree(
        int64_t user_id, int64_t product_id, int64_t release_id, int64_t parent_release_id,
        int64_t definition_id, std::vector<std::unique_ptr<CProductDefinitionTreeEntry>>& entries,
        std::unordered_set<int64_t>& visited);
    // The texts of the comments on candidate topics not found already, as
    // (topic id, comment text) pairs. True when any was read.
    bool SearchConversationComments(const std::vector<int64_t>& candidates,
                                    const std::set<int64_t>& found,
                                    std::vector<std::pair<int64_t, CBrixString>>& comments);

    // Products, steps, transitions, workflows, schemas, item types, priorities and categories as
    // the administrator edits them. (catalogue_record_handlers.cpp: products, steps, transitions;
    // workflow_record_handlers.cpp: workflows, schemas; item_value_handlers.cpp: item types,
    // priorities, categories)
    bool ProcessGetAdminProducts(CCommTransactionContext* context);
    bool ProcessAddProduct(CCommTransactionContext* context);
    bool ProcessUpdateProduct(CCommTransactionContext* context);
    bool ProcessDeleteProduct(CCommTransactionContext* context);
    bool ProcessGetWorkflowSteps(CCommTransactionContext* context);
    bool ProcessAddWorkflowStep(CCommTransactionContext* context);
    bool ProcessUpdateWorkflowStep(CCommTransactionContext* context);
    bool ProcessDeleteWorkflowStep(CCommTransactionContext* context);
    bool ProcessGetWorkflowTransitions(CCommTransactionContext* context);
    bool ProcessAddWorkflowTransition(CCommTransactionContext* context);
    bool ProcessUpdateWorkflowTransition(CCommTransactionContext* context);
    bool ProcessDeleteWorkflowTransition(CCommTransactionContext* context);
    bool ProcessGetWorkflows(CCommTransactionContext* context);
    bool ProcessAddWorkflow(CCommTransactionContext* context);
    bool ProcessUpdateWorkflow(CCommTransactionContext* context);
    bool ProcessDeleteWorkflow(CCommTransactionContext* context);
    bool ProcessCopyWorkflow(CCommTransactionContext* context);
    bool ProcessGetWorkflowSchemas(CCommTransactionContext* context);
    bool ProcessAddWorkflowSchema(CCommTransactionContext* context);
    bool ProcessUpdateWorkflowSchema(CCommTransactionContext* context);
    bool ProcessDeleteWorkflowSchema(CCommTransactionContext* context);
    bool ProcessCopyWorkflowSchema(CCommTransactionContext* context);
    bool ProcessGetItemTypes(CCommTransactionContext* context);
    bool ProcessAddItemType(CCommTransactionContext* context);
    bool ProcessUpdateItemType(CCommTransactionContext* context);
    bool ProcessDeleteItemType(CCommTransactionContext* context);
    bool ProcessGetItemPriorities(CCommTransactionContext* context);
    bool ProcessAddItemPriority(CCommTransactionContext* context);
    bool ProcessUpdateItemPriority(CCommTransactionContext* context);
    bool ProcessDeleteItemPriority(CCommTransactionContext* context);
    bool ProcessGetItemCategories(CCommTransactionContext* context);
    bool ProcessAddItemCategory(CCommTransactionContext* context);
    bool ProcessUpdateItemCategory(CCommTransactionContext* context);
    bool ProcessDeleteItemCategory(CCommTransactionContext* context);

    // Backup settings and results, backup, restore and integrity analysis. (backup_handlers.cpp)
    bool ProcessGetBackupSettings(CCommTransactionContext* context);
    bool ProcessSetBackupSettings(CCommTransactionContext* context);
    bool ProcessGetBackupResults(CCommTransactionContext* context);
    bool ProcessClearBackupResults(CCommTransactionContext* context);
    bool ProcessStartBackup(CCommTransactionContext* context);
    bool ProcessRestoreDatabase(CCommTransactionContext* context);
    bool ProcessAnalyseDatabaseIntegrity(CCommTransactionContext* context);

    // Products, releases, product definitions and user access. (product_handlers.cpp)
    bool ProcessGetProducts(CCommTransactionContext* context);
    bool ProcessGetProductReleases(CCommTransactionContext* context);
    bool ProcessAddProductRelease(CCommTransactionContext* context);
    bool ProcessDeleteProductRelease(CCommTransactionContext* context);
    bool ProcessCopyProductRelease(CCommTransactionContext* context);
    bool ProcessSetProductReleaseActive(CCommTransactionContext* context);
    bool ProcessGetClientUsers(CCommTransactionContext* context);
    bool ProcessGetUserProductAccess(CCommTransactionContext* context);
    bool ProcessAddProductDefinition(CCommTransactionContext* context);
    bool ProcessUpdateProductDefinition(CCommTransactionContext* context);
    bool ProcessDeleteProductDefinition(CCommTransactionContext* context);
    bool ProcessGetProductUserAccessList(CCommTransactionContext* context);
    bool ProcessGetItemAccess(CCommTransactionContext* context);

    // Workflow information and histories. (workflow_information_handlers.cpp)
    bool ProcessGetClientWorkflowSteps(CCommTransactionContext* context);
    bool ProcessGetItemTransitions(CCommTransactionContext* context);
    bool ProcessGetItemAttachments(CCommTransactionContext* context);
    bool ProcessGetProductItemTypeWorkflow(CCommTransactionContext* context);
    bool ProcessGetProductItemTypeWorkflow2(CCommTransactionContext* context);
    bool ProcessGetProductItemTypeWorkflow3(CCommTransactionContext* context);
    bool ProcessGetProductItemTypeWorkflow4(CCommTransactionContext* context);
    bool ProcessQueryWorkflowHistory(CCommTransactionContext* context);
    bool ProcessQueryWorkflowHistoryByRange(CCommTransactionContext* context);
    bool ProcessGetItemWorkflowHistory(CCommTransactionContext* context);
    bool ProcessQueryItemEditHistory(CCommTransactionContext* context);
    bool ProcessGetItemEditHistory(CCommTransactionContext* context);
    bool ProcessGetProductItemTypeWorkflow5(CCommTransactionContext* context);

    // Workflow drawings, schema entries, step notifications and step moves.
    // (workflow_drawing_handlers.cpp; step_notification_handlers.cpp: notification definitions)
    bool ProcessSetWorkflowGraph(CCommTransactionContext* context);
    bool ProcessGetWorkflowGraph(CCommTransactionContext* context);
    bool ProcessAddSchemaDefinition(CCommTransactionContext* context);
    bool ProcessDeleteSchemaDefinition(CCommTransactionContext* context);
    bool ProcessGetWorkflowStepItemCount(CCommTransactionContext* context);
    bool ProcessGetNotificationDefinitions(CCommTransactionContext* context);
    bool ProcessAddNotificationDefinition(CCommTransactionContext* context);
    bool ProcessUpdateNotificationDefinition(CCommTransactionContext* context);
    bool ProcessDeleteNotificationDefinition(CCommTransactionContext* context);
    bool ProcessHasStepNotificationDefinitions(CCommTransactionContext* context);
    bool ProcessMoveItemsToSteps(CCommTransactionContext* context);

    // Comment targets and parentage, messages and watches. (comment_message_watch_handlers.cpp)
    bool ProcessGetComment(CCommTransactionContext* context);
    bool ProcessAddCommentTargetUser(CCommTransactionContext* context);
    bool ProcessGetCommentTargetUsers(CCommTransactionContext* context);
    bool ProcessAddCommentParentage(CCommTransactionContext* context);
    bool ProcessDeleteCommentParentage(CCommTransactionContext* context);
    bool ProcessGetCommentParentage(CCommTransactionContext* context);
    bool ProcessGetMessages(CCommTransactionContext* context);
    bool ProcessHasUnreadMessages(CCommTransactionContext* context);
    bool ProcessSetMessageRead(CCommTransactionContext* context);
    bool ProcessDeleteMessage(CCommTransactionContext* context);
    bool ProcessAddItemWatch(CCommTransactionContext* context);
    bool ProcessDeleteItemWatch(CCommTransactionContext* context);
    bool ProcessGetWatchSteps(CCommTransactionContext* context);

    // Saved filters, item time stamps and dashboards. (filter_dashboard_handlers.cpp)
    bool ProcessAddUserItemFilter(CCommTransactionContext* context);
    bool ProcessUpdateUserItemFilter(CCommTransactionContext* context);
    bool ProcessGetUserItemFilterCount(CCommTransactionContext* context);
    bool ProcessDeleteUserItemFilter(CCommTransactionContext* context);
    bool ProcessSetItemTimestamps(CCommTransactionContext* context);
    bool ProcessClearDashboard(CCommTransactionContext* context);
    bool ProcessGetDashboardId(CCommTransactionContext* context);
    bool ProcessAddDashboard(CCommTransactionContext* context);
    bool ProcessAddDashboardChart(CCommTransactionContext* context);
    bool ProcessAddDashboardChartFilterId(CCommTransactionContext* context);
    bool ProcessGetDashboardCharts(CCommTransactionContext* context);
    bool ProcessGetDashboardChartFilterIds(CCommTransactionContext* context);
    bool ProcessGetDashboardChartCount(CCommTransactionContext* context);

    // Sprints and item links. (sprint_link_handlers.cpp)
    bool ProcessAddSprint(CCommTransactionContext* context);
    bool ProcessUpdateSprint(CCommTransactionContext* context);
    bool ProcessDeleteSprint(CCommTransactionContext* context);
    bool ProcessGetReleaseSprints(CCommTransactionContext* context);
    bool ProcessGetSprints(CCommTransactionContext* context);
    bool ProcessAddSprintUser(CCommTransactionContext* context);
    bool ProcessClearSprintUsers(CCommTransactionContext* context);
    bool ProcessGetSprintUsers(CCommTransactionContext* context);
    bool ProcessAddItemToSprint(CCommTransactionContext* context);
    bool ProcessGetSprintItemEntries(CCommTransactionContext* context);
    bool ProcessGetSprintItems(CCommTransactionContext* context);
    bool ProcessSetSprintItemOrder(CCommTransactionContext* context);
    bool ProcessRemoveItemFromSprint(CCommTransactionContext* context);
    bool ProcessLinkItems(CCommTransactionContext* context);
    bool ProcessUnlinkItems(CCommTransactionContext* context);
    bool ProcessGetItemLinks(CCommTransactionContext* context);

    // Conversations, item counts, database availability and change sets.
    // (conversation_handlers.cpp)
    bool ProcessAddConversationGroup(CCommTransactionContext* context);
    bool ProcessUpdateConversationGroup(CCommTransactionContext* context);
    bool ProcessDeleteConversationGroup(CCommTransactionContext* context);
    bool ProcessGetConversationGroups(CCommTransactionContext* context);
    bool ProcessAddConversationTopic(CCommTransactionContext* context);
    bool ProcessSetConversationTopicText(CCommTransactionContext* context);
    bool ProcessUpdateConversationTopic(CCommTransactionContext* context);
    bool ProcessDeleteConversationTopic(CCommTransactionContext* context);
    bool ProcessGetConversationDocument(CCommTransactionContext* context);
    bool ProcessGetConversationTemplates(CCommTransactionContext* context);
    bool ProcessGetConversationTopics(CCommTransactionContext* context);
    bool ProcessSetSubgroupProducts(CCommTransactionContext* context);
    bool ProcessMoveConversationGroup(CCommTransactionContext* context);
    bool ProcessMoveConversationTopic(CCommTransactionContext* context);
    bool ProcessGetConversationTopicUsers(CCommTransactionContext* context);
    bool ProcessGetItemCount(CCommTransactionContext* context);
    bool ProcessGetDatabaseAvailability(CCommTransactionContext* context);
    bool ProcessEnsureItemChangeSet(CCommTransactionContext* context);
    bool ProcessGetItemChangeSets(CCommTransactionContext* context);

    // Rights of a user on a conversation group and every group above it, at
    // the user's level on each group's product. Each walk remembers the groups
    // it met, so it ends on any stored tree; a chain that loops counts as a
    // group that cannot be read. (conversation_rights.cpp)
    // Every product on the chain at level 0; true for an id of -1.
    bool CanUserChangeConversationGroup(int64_t user_id, int64_t group_id);
    // Some product on the chain at level 2; false for an id of -1.
    bool CanUserWriteConversationGroup(int64_t user_id, int64_t group_id);
    // No product on the chain at level 3, and no private group of another
    // user; true for an id of -1.
    bool CanUserReadConversationGroup(int64_t user_id, int64_t group_id);
    // The read test with the chain looked up in groups already read (group
    // id -> CKorvaneDataConversationGroup*); a group missing there fails it.
    bool CanUserReadConversationTopic(int64_t user_id, int64_t group_id, CBrixOptimizedMap& groups);

    // Paths and search texts of the conversation tree. (conversation_paths.cpp)
    // The group, then each group above it up to the top or to a group that
    // cannot be read; false for -1.
    bool GetConversationGroupPath(int64_t group_id, std::vector<int64_t>& ids);
    // The names of the group and the groups above it (from the map), root
    // first, joined with backslashes.
    CBrixString GetConversationGroupPathText(CBrixOptimizedMap& groups, int64_t group_id);
    // The group and its direct children; true when the set is not empty.
    bool GetGroupAndChildIDs(int64_t group_id, std::set<int64_t>& ids);
    // The words of a text, punctuation taken for blanks; true when any.
    static bool SplitSearchWords(const CBrixString& text, std::vector<CBrixString>& words);
    static bool MatchesSearchText(const CBrixString& text, const CBrixString& search_text,
                                  const std::vector<CBrixString>& search_words, bool case_sensitive,
                                  bool whole_phrase, bool any_word);

private:
    // ProcessTransaction's work under `lock`.
    bool Dispatch(CCommTransactionContext* context);

    // The request lock: guards the database, the session and pending_mail_. Every request runs
    // under it (server/app/lock_order.h).
    CBrixLock lock_;
    CKorvaneDatabaseInterface database_;
    // The scheduled backup; its tick takes `lock` and uses `database`.
    CKorvaneServerBackupProcessor backup_processor_{this};
    CKorvaneServerRequestSession session_;
    // The items each connection's run of edit requests has recorded.
    CItemEditRuns edit_runs_ GUARDED_BY(lock_);
    // Notification e-mails waiting for the end of the request; under `lock`.
    std::vector<CCommSMTPMailMessage*> pending_mail_ GUARDED_BY(lock_);
};

// One row of the dispatch table.
struct CKorvaneServerDispatchEntry {
    int32_t type;
    bool (CKorvaneServerDatabaseInterface::*handler)(CCommTransactionContext*);
    uint8_t senders;
};

// The entry for a request type; null for a type without a handler.
const CKorvaneServerDispatchEntry* FindDispatchEntry(int32_t type);
// How a request of a handled type is refused.
CRequestRefusal FindDispatchRefusal(int32_t type);
