#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_incoming_router.h"
#include "client_protocol/client_interface_socket.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/options/global_options.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/storage/compression_manager.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "transport/transaction_context_manager.h"

class CClientReply;

// The client side of the application protocol over one connection to the
// server: one operation per request, each of which builds its request, sends
// it, blocks the calling thread until the reply comes or the wait is given
// up, and reads the reply into values or client records.
//
// Every sender has a "not connected" result, given without sending when
// there is no connection and also when no reply came, when the reply is of
// another type than expected, or when the reply is short or inconsistent
// (counts, lengths and string records are checked against the body; nothing
// is read past it). A list reply that is not sound adds nothing to the
// caller's container. Records handed to a caller's container belong to it.
//
// The connection's notices (OnConnectionStateChanged, OnConnectionLost) come
// from its I/O thread at any moment: every subclass calls Teardown first in
// its own destructor, since a notice is a virtual call, which must not meet
// the object while its part is being destroyed, even where the subclass
// takes none of them.
class CClientInterface {
public:
    static constexpr int32_t kDefaultServerPort = 8307;

    CClientInterface();
    virtual ~CClientInterface();
    CClientInterface(const CClientInterface&) = delete;
    CClientInterface& operator=(const CClientInterface&) = delete;

    // Notices from the connection; a subclass reports them to its user.
    virtual void OnConnectionStateChanged() {}
    virtual void OnConnectionLost() {}
    // Asked once a second after the first quiet seconds of a wait for a
    // reply; false (the default) gives the wait up.
    virtual bool ContinueWaiting(CCommTransactionContext*, int64_t) { return false; }
    virtual void OnWaitFinished(CCommTransactionContext*, bool) {}

    bool IsConnected();
    // Results that the server did not give: a request's when no answer came,
    // and a log-on's.
    static constexpr int32_t kNoReply = 3;
    static constexpr int32_t kLoginConnectFailed = 3;
    static constexpr int32_t kLoginNoReply = 4;
    // 0 logged on; 3 the connection failed; 4 no reply; otherwise the
    // server's refusal (1 already logged on, 2 refused), after which the
    // connection is closed.
    int32_t ConnectToServer(const CBrixString& user_name, const CBrixString& password);
    int32_t Login(const CBrixString& user_name, const CBrixString& password);
    // Whether the last refused log-in reached the server's administrator
    // port, which the server's refusal says.
    bool WasLoginRefusedAtAdministratorPort() const { return refused_at_administrator_port_; }
    bool Disconnect();
    // Why the server ended this session, when it said so before closing
    // the connection.
    SessionEndReason GetSessionEndReason() const {
        return socket_ != nullptr ? socket_->GetSessionEndReason() : kSessionEndUnknown;
    }

    // The reply to request (which the call takes over), or null; a reply's
    // context goes back with ReleaseReply.
    uint8_t* SendAndWait(uint8_t* request, CCommTransactionContext** context);
    void ReleaseReply(CCommTransactionContext* context);
    // The byte of a boolean reply; false for any other reply or none.
    bool SendAndAck(uint8_t* request);

    // The server's flag (kPasswordAlreadySet: the password the account has
    // already); 0 when refused or not connected.
    int32_t ChangePassword(const CBrixString& new_password);
    bool GetGlobalOptions(CGlobalOptions* options);

    // Attachment data. Buffers given out by Compress, Encipher and Decipher
    // come from the attachment buffer cache and go back there
    // (FreeAttachmentBuffer); Expand gives a new[] buffer.
    bool CompressAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                int64_t* out_length);
    bool ExpandAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                              int64_t expected_length, int64_t* out_length);
    bool EncipherAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                int64_t* out_length, int32_t key_number);
    bool DecipherAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                int32_t key_number);
    void FreeAttachmentBuffer(uint8_t* buffer);

    // Products, releases, catalogue, users and workflows.
    bool GetProducts(CBrixOptimizedMap& products, bool active_only);
    bool GetProductReleases(CBrixOptimizedMap& releases);
    bool GetProductDefinitionsAndReleases(int64_t product_id, CBrixList& releases,
                                          bool active_only);
    int32_t GetProductDefinitionTree(int64_t product_id, int64_t release_id, CBrixList& entries);
    bool GetItemTypes(CBrixOptimizedMap& types);
    bool GetItemPriorities(CBrixOptimizedMap& priorities);
    bool GetItemCategories(CBrixOptimizedMap& categories);
    bool GetProductItemTypes(int64_t product_id, CBrixOptimizedMap& types);
    bool GetClientUsers(CBrixOptimizedMap& users);
    bool GetClientWorkflowSteps(CBrixOptimizedMap& steps);
    int32_t GetItemTransitions(int64_t item_id, CBrixOptimizedMap& transitions,
                               bool all_transitions);
    int32_t GetWorkflowProductItemTypeStepInfo(CBrixList& entries);
    int32_t AddProductRelease(int64_t product_id, const CBrixString& version,
                              const CBrixString& description, int64_t* new_id);
    int32_t UpdateProductRelease(int64_t product_id, int64_t release_id, const CBrixString& version,
                                 const CBrixString& description);
    int32_t DeleteProductRelease(int64_t product_id, int64_t release_id);
    int32_t CopyProductRelease(int64_t product_id, const CBrixString& version,
                               const CBrixString& description, int64_t source_release_id,
                               int64_t* new_id);
    bool SetProductReleaseActive(int64_t release_id, bool active);
    int32_t AddProductDefinition(int64_t parent_product_id, int64_t parent_release_id,
                                 int64_t child_release_id, int64_t* new_id);
    int32_t UpdateProductDefinition(int64_t definition_id, int64_t product_id,
                                    int64_t child_release_id);
    int32_t DeleteProductDefinition(int64_t product_id, int64_t definition_id);
    int32_t GetUserProductAccess(int64_t user_id, int64_t product_id);
    // The user's rights level on the product into level; false, level
    // untouched, when no answer came (not connected, no reply, another kind).
    bool TryGetUserProductAccess(int64_t user_id, int64_t product_id, int32_t* level);
    bool GetProductUserAccessList(int64_t product_id, CBrixOptimizedMap& access);
    bool GetProductItemTypeWorkflow(int64_t product_id, int64_t item_type_id, int64_t* schema_id,
                                    int64_t* workflow_id, int64_t* entry_step_id);
    int32_t GetWatchSteps(int64_t product_id, int64_t item_type_id, CBrixList& step_ids);

    // Items and their logs.
    int32_t AddItem(CClientDataItem& item);
    int32_t UpdateItem(CClientDataItem& item, bool notify);
    int32_t GetItem(int64_t item_id, CClientDataItem& item);
    int32_t QueryItems(CClientDataItemFilter& filter, CBrixOptimizedMap& items);
    int32_t QueryItemsForChart(CClientDataItemFilter& filter, CBrixOptimizedMap& items);
    int32_t DeleteItem(int64_t item_id);
    int32_t TransitionItem(int64_t item_id, int64_t transition_id, int64_t* new_step_id);
    int32_t NotifyItemAssignmentChanged(int64_t item_id, int64_t user_id);
    int32_t AddItemWatch(CClientDataNotificationDefinition& watch);
    bool DeleteItemWatch(int64_t user_id, int64_t item_id);
    int64_t GetItemCount(bool all_items);
    bool GetDatabaseAvailability();
    int32_t QueryWorkflowHistory(int64_t product_id, int64_t start_time, int64_t end_time,
                                 CBrixOptimizedMap& item_ids, CBrixOptimizedMap& step_ids,
                                 CBrixList& history);
    int32_t QueryWorkflowHistoryByRange(CClientDataItemFilter& filter, CBrixList& history);
    int32_t GetItemWorkflowHistory(int64_t item_id, CBrixList& history);
    int32_t QueryItemEditHistory(CClientDataItemFilter& filter, CBrixList& history);
    int32_t GetItemEditHistory(int64_t item_id, CBrixList& history);

    // Comments, questions and messages.
    int32_t AddItemComment(CClientDataComment& comment);
    int32_t UpdateItemComment(CClientDataComment& comment);
    int32_t DeleteItemComment(int64_t item_id, int64_t conversation_document_id,
                              int64_t comment_id);
    int32_t GetItemComments(int64_t item_id, int64_t conversation_document_id,
                            CBrixOptimizedMap& comments, int32_t comment_type);
    bool AddCommentTargetUser(int64_t comment_id, int64_t user_id);
    bool GetCommentTargetUsers(int64_t comment_id, CBrixList& user_ids);
    bool AddCommentParentage(int64_t question_id, int64_t response_id);
    bool DeleteCommentParentage(int64_t comment_id);
    bool GetCommentParentage(int64_t item_id, CBrixOptimizedMap& parentage);
    bool NotifyItemCommentChanged(int64_t item_id, int64_t comment_id);
    bool NotifyItemQuestionChanged(int64_t item_id, int64_t comment_id);
    bool NotifyItemQuestionAdded(int64_t item_id, int64_t comment_id, int64_t target_user_id);
    bool NotifyItemQuestionAnswered(int64_t item_id, int64_t comment_id, int64_t user_id);
    int32_t GetMessages(int64_t user_id, CBrixOptimizedMap& messages);
    bool HasUnreadMessages(int64_t user_id);
    int32_t SetMessageRead(int64_t message_id, bool read);
    int32_t DeleteMessage(int64_t message_id);

    // Attachments.
    int32_t AddItemAttachment(CClientDataItemExternalFileRef& attachment, bool compress);
    int32_t DeleteItemAttachment(int64_t item_id, int64_t conversation_document_id,
                                 int64_t attachment_id);
    bool GetItemAttachmentData(int64_t item_id, int64_t conversation_document_id,
                               int64_t attachment_id, CClientDataItemExternalFileRef& attachment);
    bool GetItemAttachments(int64_t item_id, int64_t conversation_document_id,
                            CBrixList& attachments);

    // Saved filters and the dashboard.
    int32_t AddUserItemFilter(int64_t user_id, const CBrixString& name,
                              const CBrixString& description, const CClientDataItemFilter& filter);
    int32_t UpdateUserItemFilter(int64_t user_id, int64_t filter_id, const CBrixString& name,
                                 const CBrixString& description);
    int32_t GetUserItemFilters(int64_t user_id, CBrixOptimizedMap& filters);
    int32_t GetUserItemFilterCount(int64_t user_id);
    bool DeleteUserItemFilter(int64_t user_id, int64_t filter_id);
    int64_t GetDashboardId(int64_t user_id);
    bool AddDashboard(CClientDataDashboardDef& dashboard);
    bool ClearDashboard(int64_t user_id);
    // Makes the charts (added unplaced before) the logged-in user's
    // dashboard, each at its place, and removes every other chart of it in
    // the same request: the dashboard shows the old charts or the new ones,
    // never a mix. True when the server placed them all.
    bool PlaceDashboardCharts(std::vector<CDashboardChartPlace> places);
    bool AddDashboardChart(CClientDataDashboardChartDef& chart);
    bool AddDashboardChartFilterId(CClientDataDashboardChartFilterID& filter_id);
    bool GetDashboardCharts(int64_t user_id, CBrixList& charts);
    bool GetDashboardChartFilterIds(CClientDataDashboardChartDef& chart);
    // -1 when the count is unknown (no reply, or one that cannot be read):
    // never read as "no charts".
    int32_t GetDashboardChartCount(int64_t user_id);

    // Sprints and item links.
    int32_t AddSprint(CClientDataSprintDefinition& sprint);
    int32_t UpdateSprint(CClientDataSprintDefinition& sprint);
    int32_t DeleteSprint(int64_t sprint_id);
    bool GetReleaseSprints(int64_t product_id, int64_t target_release_id,
                           CBrixOptimizedMap& sprints);
    bool GetSprints(CBrixOptimizedMap& sprints);
    bool AddSprintUser(int64_t sprint_id, int64_t user_id);
    bool ClearSprintUsers(int64_t sprint_id);
    bool GetSprintUsers(int64_t sprint_id, CBrixList& user_ids);
    bool AddItemToSprint(CClientDataSprintItemDefinition& sprint_item);
    bool RemoveItemFromSprint(int64_t item_id);
    bool GetSprintItems(CBrixList& sprint_items);
    // item_ids holds 64-bit keys, orders 32-bit keys, position by position.
    bool SetSprintItemOrder(int64_t sprint_id, CBrixList& item_ids, CBrixList& orders);
    bool LinkItems(int64_t item_id, int64_t other_item_id);
    bool UnlinkItems(int64_t item_id, int64_t other_item_id);
    bool GetItemLinks(int64_t item_id, CBrixOptimizedMap& linked_ids);

    // Conversations.
    bool AddConversationGroup(CClientDataConversationGroup& group);
    bool UpdateConversationGroup(CClientDataConversationGroup& group);
    bool DeleteConversationGroup(int64_t group_id);
    bool GetConversationGroups(int64_t parent_group_id, CBrixOptimizedMap& groups);
    // The same, answering how many groups came, 0 for none and -1 when no
    // answer came: the boolean form tells neither from an empty level.
    int32_t ListConversationGroups(int64_t parent_group_id, CBrixOptimizedMap& groups);
    bool GetConversationGroupPath(int64_t group_id, CBrixOptimizedMap& group_ids);
    bool MoveConversationGroup(int64_t group_id, int64_t new_parent_group_id);
    bool UpdateConversationGroupParent(CClientDataConversationGroup& group);
    bool AddConversationTopic(CClientDataConversationDocument& document);
    bool SetConversationTopicText(CClientDataConversationDocument& document);
    bool UpdateConversationTopic(CClientDataConversationDocument& document);
    bool DeleteConversationTopic(int64_t document_id);
    bool MoveConversationTopic(int64_t document_id, int64_t group_id);
    bool GetConversationDocument(int64_t document_id, CClientDataConversationDocument& document);
    bool GetConversationTemplates(CBrixOptimizedMap& documents, bool without_text);
    bool GetConversationTopics(int64_t group_id, CBrixOptimizedMap& documents, bool without_text);
    // The same, answering how many topics came, or -1 when no answer came.
    int32_t ListConversationTopics(int64_t group_id, CBrixOptimizedMap& documents,
                                   bool without_text);
    bool SearchConversations(CClientDataConversationFilter& filter, CBrixOptimizedMap& hits);
    bool GetConversationTopicUsers(int64_t document_id, CBrixOptimizedMap& user_ids);
    // user_ids holds 64-bit keys.
    int32_t SendConversationTopicMessage(int64_t document_id, CBrixList& user_ids,
                                         const CBrixString& text);

    void SetServerHost(const CBrixString& host) { server_host_ = host; }
    const CBrixString& GetServerHost() const { return server_host_; }
    void SetServerPort(int32_t port) { server_port_ = port; }
    int32_t GetServerPort() const { return server_port_; }
    int64_t GetLoggedInUserID() const { return logged_in_user_id_; }
    const CBrixString& GetUserFullName() const { return user_full_name_; }
    // How many requests of each transaction type this object has sent: what
    // reached the server, for the tests that check a look sends nothing.
    std::map<int32_t, int64_t> GetSentRequestCounts();

    CClientInterfaceSocket* GetSocket() { return socket_.get(); }
    CCommTransactionContextManager* GetContextManager() { return &context_manager_; }
    CCacheMemoryManager* GetAttachmentBufferCache() { return &attachment_buffers_; }

protected:
    // Detaches this object from its connection and closes it: on return no
    // notice runs in this object and none follows. The destructor calls it
    // too; a second call does nothing more.
    void Teardown();

private:
    friend class CClientReply;

    // A zero-filled request of the type with room for body_length bytes, for
    // the logged-in user; null when not connected or out of memory.
    uint8_t* NewRequest(int32_t type, int64_t body_length);
    // A request whose body a layout describes.
    template <class Layout, class... Args>
    uint8_t* BuildRequest(int32_t type, const Layout& layout, Args&... args);
    // Sends request and waits; true when the reply is of expected_type, with
    // it held by reply.
    bool Exchange(uint8_t* request, int32_t expected_type, CClientReply* reply);
    // Sends request and puts the list its reply carries (an int32 count, then
    // the entries) into map under the records' ids; the number stored, or -1
    // when the exchange or the list fails.
    template <class Record, class Layout>
    int32_t ListExchange(uint8_t* request, int32_t expected_type, const Layout& layout,
                         CBrixOptimizedMap& map);
    // A status reply's status, or not_connected.
    int32_t StatusExchange(uint8_t* request, int32_t expected_type, int32_t not_connected);
    // A request of 64-bit ids alone (kInt64Body).
    template <class... Ids>
    uint8_t* IdsRequest(int32_t type, Ids... ids);

    CClientIncomingRouter router_;
    CBrixString server_host_;
    int32_t server_port_ = kDefaultServerPort;
    int64_t logged_in_user_id_ = -1;
    CBrixString user_full_name_;
    bool refused_at_administrator_port_ = false;
    CCommTransactionContextManager context_manager_;
    CCompressionManager compression_ GUARDED_BY(compression_lock_);
    CCacheMemoryManager attachment_buffers_;
    // Guards compression_: requests and replies share one compressor.
    CBrixLock compression_lock_;
    // A request can be sent from a thread of a timer's.
    std::map<int32_t, int64_t> sent_counts_ GUARDED_BY(sent_counts_lock_);
    CBrixLock sent_counts_lock_;
    // Last, so that it goes first: closing the connection stops every thread
    // that could reach the members above.
    std::unique_ptr<CClientInterfaceSocket> socket_;
};
