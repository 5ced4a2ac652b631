#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "admin/shell/admin_incoming_router.h"
#include "admin/shell/server_service_control.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "foundation/options/global_options.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"
#include "transport/transaction_context_manager.h"

// The server program's file name, in the installation folder.
inline constexpr char kServerProgramName[] = "KorvaneServer";

// The folder of this installation's server program: the administrator's
// own (an install puts both programs in bin/), else the folder the build
// puts the server in (relative to the administrator's); the administrator's
// own when neither holds it.
CBrixString FindServerProgramFolder(const CBrixString& administrator_folder,
                                    const CBrixString& build_relative);

class CAdminInterfaceSocket;
class CCommTransactionContext;

// Log-in results.
enum : int32_t {
    kAdminLoginSucceeded = 0,
    kAdminLoginAlreadyLoggedIn = 1,
    kAdminLoginRefused = 2,  // wrong user name or password
    kAdminLoginNoConnection = 3,
};

// The administrator's side of the administrator protocol: the one connection
// to the server's administrator port, the log-in of an administrator account,
// and one operation per administrator request. Requests are synchronous: a
// sender builds the whole request, waits on the calling thread, reads what it
// needs from the reply into records and releases the reply at once. Every
// sender returns its failure value without sending when the connection is
// not open, nobody is logged in, or an argument fails its check (an empty
// required text, an id of -1), and also when no reply or a reply of another
// type comes, or when the reply does not hold what it must.
//
// Lists are CBrixList of new records that the caller owns from then on; a
// list reply that turns out malformed adds nothing.
class CAdminInterface {
public:
    static constexpr int32_t kDefaultServerPort = 8306;

    CAdminInterface();
    virtual ~CAdminInterface();
    CAdminInterface(const CAdminInterface&) = delete;
    CAdminInterface& operator=(const CAdminInterface&) = delete;

    // Callbacks of the connection, for a subclass to drive a user interface.
    // They run on the socket's and the waiting threads and on the router's,
    // at any moment: every subclass calls Teardown first in its own
    // destructor, since a virtual call must not meet the object while its
    // part is being destroyed, even one it does not override.
    virtual void ResetLogInState();
    // The connection closed without the program asking for it.
    virtual void OnConnectionDropped() {}
    // The server told that its administrator connections changed.
    virtual void OnConnectionChanged() {}
    // Asked once a second after the first quiet seconds of a wait; false
    // gives the wait up.
    virtual bool OnWaitingForReply(CCommTransactionContext*, int64_t) { return false; }
    virtual void OnWaitFinished(CCommTransactionContext*, bool) {}

    // Connection and log-in.
    void SetServerHost(const CBrixString& host) { host_ = host; }
    CBrixString GetServerHost() const { return host_; }
    void SetServerPort(int32_t port) { port_ = port; }
    int32_t GetServerPort() const { return port_; }
    // Connects to the server host and port and logs in; a failed log-in
    // closes the connection again.
    int32_t ConnectAndLogin(const CBrixString& user_name, const CBrixString& password);
    // Logs in on the open connection.
    int32_t Login(const CBrixString& user_name, const CBrixString& password);
    bool IsLoggedIn();
    // Closes the connection (logging out); false when it was not open.
    bool Disconnect();
    // The account name as the server stores it: the last account whose name
    // equals name without regard to case, or name itself.
    CBrixString LookupAdministratorName(const CBrixString& name);
    CBrixString GetUserName() const { return user_name_; }
    void SetUserName(const CBrixString& name) { user_name_ = name; }
    bool MayEditAdministrators() const { return may_edit_administrators_ != 0; }

    // Request handling. SendAndWait owns transaction from the call on and
    // returns the reply, whose context goes to *reply_context, or null; the
    // caller reads the reply and releases the context with ReleaseReply.
    uint8_t* SendAndWait(uint8_t* transaction, CCommTransactionContext** reply_context);
    // The result byte of the transport's boolean reply; false for any other.
    // `answered` (when given) tells whether such a reply came at all.
    bool SendAndAck(uint8_t* transaction, bool* answered = nullptr);
    void ReleaseReply(CCommTransactionContext* reply_context);
    CCommTransactionContextManager* GetTransactionContextManager() { return &context_manager_; }
    CAdminInterfaceSocket* GetSocket() { return socket_; }

    // The local installation.
    CBrixString GetInstallFilePath(const CBrixString& file_name) const;
    bool IsProgramInstalled(const CBrixString& file_name) const;
    bool IsServerProgramInstalled() const;
    bool CanManageLocalServer() const { return IsServerProgramInstalled(); }
    // The server's service on this computer, through the service control
    // (by default one that knows of no service).
    bool IsLocalServerServiceInstalled() { return service_control_->IsServerServiceInstalled(""); }
    bool IsLocalServerServiceRunning() { return service_control_->IsServerServiceRunning(""); }
    CServerServiceControl* GetServiceControl() { return service_control_.get(); }
    // Where the server program is looked for (the program's folder unless set).
    void SetInstallationFolder(const CBrixString& folder) { installation_folder_ = folder; }
    // The server's service on a computer (empty host: this one), through
    // the service control; each call may take up to the control's time limit.
    bool IsServerServiceInstalled(const CBrixString& host);
    bool IsServerServiceRunning(const CBrixString& host);
    bool StartServerService(const CBrixString& host);
    bool StopServerService(const CBrixString& host);
    bool InstallServerService(bool start);
    bool RemoveServerService();
    // What this computer's server said when its last start failed.
    CBrixString GetLastServerStartError() { return service_control_->GetLastStartError(); }
    // The errors it logged while its last start succeeded.
    CBrixString GetLastServerStartComplaints() {
        return service_control_->GetLastStartComplaints();
    }
    bool CanPlaceLocalServerIntoService();
    bool CanOpenServiceManager(const CBrixString& host);
    ERemoteHostCheck CheckRemoteHost(const CBrixString& host);
    // Null puts back the control that knows of no service.
    void SetServiceControl(std::unique_ptr<CServerServiceControl> control);

    // Administrator accounts.
    bool AddAdministrator(const CBrixString& user_name, const CBrixString& password,
                          bool may_edit_administrators);
    // An empty password leaves the stored one unchanged.
    bool UpdateAdministrator(const CBrixString& old_user_name, const CBrixString& new_user_name,
                             const CBrixString& password, bool may_edit_administrators);
    bool DeleteAdministrator(const CBrixString& user_name);
    // CAdminDataAdministrator records; true only when at least one was added.
    bool GetAdministrators(CBrixList& list);
    // The account-edit lock of the logged-in administrator; true when held.
    bool AcquireAccountEditLock();
    bool ReleaseAccountEditLock();

    // Users. Lists hold CAdminDataUser records.
    bool GetUserAssignments(CBrixList& list);
    bool GetUsers(CBrixList& list, bool active_only);
    int32_t AddUser(const CBrixString& user_name, const CBrixString& full_name,
                    const CBrixString& password, int64_t* user_id);
    // An empty password leaves the stored one unchanged.
    bool UpdateUser(int64_t user_id, const CBrixString& user_name, const CBrixString& full_name,
                    const CBrixString& password);
    bool DeleteUser(int64_t user_id);
    bool ApplyUserAssignments(int64_t database_user_id, int64_t user_id);
    bool SetUserGroup(int64_t user_id, int64_t group_id);
    bool ForceLogOut(int64_t user_id);

    // Security groups and their policies. Lists hold CAdminDataGroup records.
    bool GetGroups(CBrixList& list);
    int32_t AddGroup(const CBrixString& name, const CBrixString& description, int64_t* group_id);
    bool DeleteGroup(int64_t group_id);
    bool UpdateGroup(int64_t group_id, const CBrixString& name, const CBrixString& description);
    int32_t CopyGroup(int64_t source_group_id, const CBrixString& new_name);
    bool GetGroupPolicy(CAdminDataGroup& group, CKorvaneUserRightsManager& rights);
    bool SetGroupPolicy(const CAdminDataGroup& group, CKorvaneUserRightsManager& rights);

    // Global options, statistics, update check.
    bool GetGlobalOptions(CGlobalOptions& options);
    bool SetGlobalOptions(const CGlobalOptions& options);
    bool GetServerStatistics(CAdminDataServerStatistics& statistics);
    int32_t CheckForUpdate(bool* update_available, CBrixString* version, CBrixString* installer);

    // Database maintenance. Results are CKorvaneDataDatabaseBackupResults.
    bool GetBackupSettings(CKorvaneDataDatabaseBackupSettings& settings);
    bool SetBackupSettings(const CKorvaneDataDatabaseBackupSettings& settings);
    bool GetBackupResults(CBrixList& list);
    bool ClearBackupResults();
    bool StartBackup();
    bool RestoreDatabase(const CBrixString& archive, const CBrixString& database_folder,
                         CBrixString* log);
    int32_t AnalyzeDatabaseIntegrity();
    bool IsDatabaseAvailable();

    // Products (CKorvaneDataProduct).
    bool GetProducts(CBrixList& list, bool active_only);
    int32_t AddProduct(const CBrixString& name, const CBrixString& description,
                       int64_t* product_id);
    bool UpdateProduct(int64_t product_id, const CBrixString& name, const CBrixString& description,
                       int64_t workflow_schema_id);
    // True also when the product still has items and was made inactive.
    bool DeleteProduct(int64_t product_id);

    // Workflow steps and transitions (CKorvaneDataWorkflowStep,
    // CKorvaneDataWorkflowTransition).
    bool GetWorkflowSteps(CBrixList& list, bool with_use_counts);
    int32_t AddWorkflowStep(const CBrixString& name, const CBrixString& description,
                            int64_t* step_id);
    bool UpdateWorkflowStep(int64_t step_id, const CBrixString& name,
                            const CBrixString& description);
    int32_t DeleteWorkflowStep(int64_t step_id);
    bool GetWorkflowTransitions(CBrixList& list, bool with_use_counts);
    int32_t AddWorkflowTransition(const CBrixString& name, const CBrixString& description,
                                  int64_t* transition_id);
    bool UpdateWorkflowTransition(int64_t transition_id, const CBrixString& name,
                                  const CBrixString& description);
    int32_t DeleteWorkflowTransition(int64_t transition_id);

    // Workflows (CKorvaneDataWorkflowDefinition) and their diagrams
    // (CKorvaneDataWorkflowDefinitionStep and ...Transition lists).
    bool GetWorkflowDefinitions(CBrixList& list, bool with_use_counts);
    int32_t AddWorkflow(const CBrixString& name, const CBrixString& description,
                        int64_t* workflow_id);
    bool UpdateWorkflow(int64_t workflow_id, const CBrixString& name,
                        const CBrixString& description);
    int32_t DeleteWorkflow(int64_t workflow_id);
    int32_t CopyWorkflow(int64_t source_workflow_id, const CBrixString& new_name,
                         int64_t* workflow_id);
    bool SaveWorkflowDefinition(int64_t workflow_id, CBrixList& steps, CBrixList& transitions);
    bool GetWorkflowDefinition(int64_t workflow_id, CBrixList& steps, CBrixList& transitions);
    bool GetStepItemCount(int64_t workflow_id, int64_t step_id, int32_t* count);
    // Removed step id -> receiving step id (int64 values, SetAt64).
    bool SendStepMapping(CBrixOptimizedMap& mapping);

    // Workflow schemas (CKorvaneDataWorkflowSchemaDefinition with entries).
    bool GetWorkflowSchemas(CBrixList& list, int64_t product_id);
    int32_t AddWorkflowSchema(const CBrixString& name, const CBrixString& description,
                              int64_t workflow_id, int64_t* schema_id);
    bool UpdateWorkflowSchema(int64_t schema_id, const CBrixString& name,
                              const CBrixString& description);
    int32_t DeleteWorkflowSchema(int64_t schema_id);
    int32_t CopyWorkflowSchema(int64_t source_schema_id, const CBrixString& new_name,
                               int64_t* schema_id);
    int32_t AddItemTypeToSchema(int64_t schema_id, int64_t workflow_id, int64_t item_type_id,
                                int64_t* entry_id);
    // `refused` (when given) tells that the server answered and kept the
    // entry: it keeps one that items use.
    bool RemoveItemTypeFromSchema(int64_t schema_id, int64_t schema_entry_id,
                                  bool* refused = nullptr);

    // Step notification rules (CKorvaneDataNotificationDefinition).
    bool GetNotifications(CBrixList& list, int64_t schema_id, int64_t workflow_id,
                          int64_t item_type_id, int64_t step_id);
    int32_t AddNotification(const CKorvaneDataNotificationDefinition& rule, int64_t* rule_id);
    bool UpdateNotification(const CKorvaneDataNotificationDefinition& rule);
    int32_t DeleteNotification(int64_t rule_id);
    bool HasStepNotifications(int64_t schema_id, int64_t workflow_id, int64_t item_type_id,
                              int64_t step_id);

    // Item types, priorities and categories (CKorvaneDataItemType,
    // CKorvaneDataItemPriority, CKorvaneDataItemCategory).
    bool GetItemTypes(CBrixList& list);
    int32_t AddItemType(const CKorvaneDataItemType& record, int64_t* id);
    bool UpdateItemType(const CKorvaneDataItemType& record);
    int32_t DeleteItemType(int64_t id);
    bool GetItemPriorities(CBrixList& list);
    int32_t AddItemPriority(const CKorvaneDataItemPriority& record, int64_t* id);
    bool UpdateItemPriority(const CKorvaneDataItemPriority& record);
    int32_t DeleteItemPriority(int64_t id);
    bool GetItemCategories(CBrixList& list);
    int32_t AddItemCategory(const CKorvaneDataItemCategory& record, int64_t* id);
    bool UpdateItemCategory(const CKorvaneDataItemCategory& record);
    int32_t DeleteItemCategory(int64_t id);

protected:
    bool CreateSocket();
    // Detaches this object from its connection, closes it and ends the
    // router's thread: on return no callback runs in this object and none
    // follows. The destructor calls it too; a second call does nothing more.
    void Teardown();

private:
    // Shared shapes of the catalogue families.
    int32_t AddNamed(int32_t type, const CBrixString& name, const CBrixString& description,
                     int64_t* id, int32_t failure);
    bool UpdateNamed(int32_t type, int64_t id, const CBrixString& name,
                     const CBrixString& description);
    int32_t DeleteWithResult(int32_t type, int64_t id, int32_t failure);
    int32_t CopyNamed(int32_t type, int64_t source_id, const CBrixString& new_name, int64_t* id);

    CAdminInterfaceSocket* socket_;
    CAdminIncomingRouter router_;
    CBrixString host_;
    int32_t port_;
    std::atomic<bool> logged_in_;
    CBrixString user_name_;
    std::atomic<uint8_t> may_edit_administrators_;
    CCommTransactionContextManager context_manager_;
    CBrixString installation_folder_;
    std::unique_ptr<CServerServiceControl> service_control_;
};
