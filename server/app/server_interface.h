#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "admin_protocol/server_options.h"
#include "foundation/options/global_options.h"
#include "foundation/sync/brix_event.h"
#include "foundation/text/brix_string.h"
#include "server/app/log_on_throttle.h"
#include "server/app/password_hash.h"
#include "server/app/server_admin_manager.h"
#include "server/app/server_database_manager.h"
#include "server/app/server_group_manager.h"
#include "server/app/server_listeners.h"
#include "server/app/server_mail_manager.h"
#include "server/app/server_notification_manager.h"
#include "server/app/server_statistics.h"
#include "server/app/server_synchronization_timer.h"
#include "server/app/server_user_manager.h"
#include "server/app/session_host.h"
#include "transport/comm_transaction_router.h"
#include "transport/server_bounds.h"
#include "transport/transaction_context_manager.h"

// What each listener allows its clients, against clients that would hold
// the server's threads, memory or time for themselves. 0 turns a limit off.
struct CKorvaneServerConnectionLimits {
    // Connections of one listener whose peer has not logged on yet, in all
    // and from one peer address. Past the total, a new connection pushes out
    // the oldest one not logged on of the address that holds the most; past
    // an address's cap, one more from there is closed at once. Connections
    // that logged on count against neither.
    int32_t max_connections_before_log_on = 250;
    int32_t max_connections_per_address = 200;
    // A connection whose peer has not logged on by then is closed.
    int32_t log_on_deadline_ms = 120000;
    // Replies a peer has not read, or read and not acknowledged: more than
    // this many bytes or replies, or unread ones that move not for the stall
    // period, and the connection is closed.
    int64_t reply_queue_bytes = 16 * 1024 * 1024;
    int32_t reply_queue_count = 1024;
    int32_t reply_stall_ms = 30000;
    // Requests received and not answered yet: at this many, or past this
    // many bytes, the connection is not read until some are answered; over
    // the bound for the stall period, it is closed.
    int32_t request_queue_count = 1024;
    int64_t request_queue_bytes = 16 * 1024 * 1024;
    // What the connections of both listeners hold together in unanswered
    // requests and unacknowledged replies: past it, the one holding the most
    // is read no further, then closed if the total grows on.
    int64_t total_held_bytes = 256 * 1024 * 1024;
    CLogOnThrottleSettings log_on_throttle;
};

// What the command line sets for one run in place of the configuration.
// None of it is written to the configuration file.
struct CKorvaneServerRunSettings {
    // Ports; 0 takes a free one (tests read back the one bound).
    bool has_client_port = false;
    int32_t client_port = 0;
    bool has_administrator_port = false;
    int32_t administrator_port = 0;
    // The listen address of both listeners.
    bool has_listen_address = false;
    CBrixString listen_address;
    // The database folder of this run, in place of the configured one.
    CBrixString database_folder;
    // How often the scheduled backup looks at its schedule; shorter for
    // tests, which would otherwise wait minutes.
    int32_t backup_check_ms = 60 * 1000;
    // How often each connection and listener makes sure its address is still
    // this computer's; shorter for tests, which would otherwise wait 15 s.
    int32_t address_check_ms = CCommSocketEventProcessor::kLocalAddressCheckPeriod;
    // The cost of the password hashes this run makes; hashes already stored
    // keep theirs. Tests, which make and check many, lower it.
    int32_t password_hash_iterations = CPasswordHasher::kDefaultIterations;
    CKorvaneServerConnectionLimits limits;
};

// The server: it owns the listeners, the transaction contexts, the
// database, the configuration and the account managers, wires them to each
// other, opens them in a fixed order at start and closes them in a fixed
// order at stop. The service host drives it through its virtual operations.
class CKorvaneServerInterface : public CKorvaneServerSessionHost {
public:
    CKorvaneServerInterface();
    ~CKorvaneServerInterface() override;
    CKorvaneServerInterface(const CKorvaneServerInterface&) = delete;
    CKorvaneServerInterface& operator=(const CKorvaneServerInterface&) = delete;

    void SetRunSettings(const CKorvaneServerRunSettings& settings);
    const CKorvaneServerRunSettings& GetRunSettings() const { return run_settings_; }
    // The router that takes every request of both listeners; the server owns
    // it from here on. Without one, the listeners answer every request
    // "unsupported". Set it before WireMembers.
    void SetIncomingRouter(std::unique_ptr<CCommTransactionRouter> router);

    // Start-up, in this order: the three file names, BindSockets,
    // WireMembers, LoadAdministrators, OpenDatabase, ReadMailSettings,
    // PlanConnections, OpenSockets, LoadGroups, LoadUsers, ResetStopEvent,
    // WaitForStop.
    // Loads the configuration file; a missing or unreadable one leaves the
    // defaults (the load's result is kept for LoadAdministrators).
    void SetConfigurationFileName(const CBrixString& name);
    void SetUserDataFileName(const CBrixString& name);
    void SetGroupDataFileName(const CBrixString& name);
    virtual bool WireMembers();
    // True when at least one administrator account exists.
    virtual bool LoadAdministrators();
    // Opens the run's database folder, else the configured one, else
    // GetDefaultDatabaseFolder(). False when the database did not open;
    // IsDatabaseFolderTaken tells whether that was because another server
    // holds its folder.
    virtual bool OpenDatabase();
    bool IsDatabaseFolderTaken() const { return database_folder_taken_; }
    // Why the last OpenDatabase failed, in the words of the log's event;
    // empty after one that succeeded. The administrator reads it in the
    // server properties while the server runs without a database.
    std::string GetDatabaseUnavailableText() const {
        std::lock_guard<std::mutex> hold(database_unavailable_lock_);
        return database_unavailable_text_;
    }
    // False when no SMTP server is configured.
    virtual bool ReadMailSettings();
    // Caps the connections of both listeners at what the open-file limit
    // leaves beside the database's files and the server's own, and logs the
    // cap; false (logged, with how to raise the limit) when that is below a
    // useful number. Without it the connections are not capped.
    bool PlanConnections();
    // Both listeners take their address and ports, before anything is made,
    // so that a start that cannot serve where it was told leaves nothing
    // behind; each failure is logged with its port, address and reason. True
    // when both did: a server that half listens shows as running to its
    // service manager while no client can reach it.
    bool BindSockets();
    // Both bound listeners accept; connections made meanwhile waited.
    virtual bool OpenSockets();
    virtual bool LoadGroups();
    virtual bool LoadUsers();
    virtual void ResetStopEvent();
    virtual void SignalStop();
    // Blocks until the stop event, then runs Shutdown and returns its result.
    virtual bool WaitForStop();
    // Closes listeners, database and connections in order; true when either
    // listener closed.
    virtual bool Shutdown();
    virtual void ReportEvent(uint32_t event_id) = 0;

    bool SaveOptions();
    // With the option on, enables the hourly clock timer, whose first tick
    // sets the clock at once; otherwise disables it. Always false.
    bool StartTimeSynchronization();
    bool GetTimeSynchronizationEnabled() const;
    bool SetTimeSynchronizationEnabled(bool enabled);
    // Sets the computer's clock from the time servers when the option is on;
    // true when it was set.
    virtual bool SynchronizeClockNow();

    int32_t GetClientConnectionCount();
    int32_t GetAdministratorConnectionCount();
    // The ports the listeners are bound to; 0 when not listening.
    int32_t GetClientListenPort() const { return client_listener_.GetLocalPort(); }
    int32_t GetAdministratorListenPort() const { return admin_listener_.GetLocalPort(); }
    // The address both listeners are bound to; empty for every interface.
    CBrixString GetListenAddress() { return client_listener_.GetLocalAddressText(); }

    int64_t GetStartTime() const { return statistics_.start_time; }
    int32_t GetLogOnCount() const { return statistics_.log_on_count; }
    int64_t GetRequestCount() const { return statistics_.request_count; }
    void IncrementLogOnCount() { ++statistics_.log_on_count; }
    void IncrementRequestCount() { ++statistics_.request_count; }

    bool CloseConnectionById(int32_t connection_id) override;
    bool EndSessionConnection(int32_t connection_id, SessionEndReason reason) override;

    // Log-on sessions (server_sessions.cpp). A session is bound to the id of
    // the transport connection it was opened on.
    // 0 accepted, 2 refused (server_user_manager.h). The password is checked
    // before an earlier session of the account is ended, so a wrong one ends
    // nothing.
    int32_t LogOnClient(const CBrixString& user_name, const CBrixString& password, int64_t* user_id,
                        CBrixString* full_name, int32_t connection_id,
                        const CBrixString* checked_hash = nullptr);
    // Logs off the account's session; true when one was logged off.
    bool EndSession(int64_t user_id);
    // A connection of the client listener went away.
    bool EndSessionOfConnection(int32_t connection_id);
    bool BindAdministratorConnection(const CBrixString& name, int32_t connection_id);
    // A connection of the administrator listener went away: the
    // administration lock it held is released and its administrator unbound.
    bool EndAdministratorSessionOfConnection(int32_t connection_id);
    // The administration lock, held by one administrator session (its
    // connection id) at a time. Acquire is true when the session holds it
    // afterwards; release only frees it for its holder.
    bool AcquireAdministrationLock(int32_t connection_id);
    bool ReleaseAdministrationLock(int32_t connection_id);
    int32_t GetAdministrationLockHolder() const { return administration_lock_holder_; }

    // The global options every client reads after log-on, kept in options
    // 22, 23 and 25 of the configuration (server_global_options.cpp).
    bool LoadGlobalOptions();
    // Replaces them and saves the configuration; false when it was not saved.
    bool SetGlobalOptions(const CGlobalOptions& options);
    const CGlobalOptions& GetGlobalOptions() const { return global_options_; }

    // The all-users data folder, which holds the configuration, users and
    // groups files.
    CBrixString GetDataFolder() const;
    CBrixString GetEmailAttachmentsFolder() const;
    const CBrixString& GetSmtpServer() const { return smtp_server_; }
    const CBrixString& GetSmtpSendUser() const { return smtp_send_user_; }
    const CBrixString& GetSmtpUserName() const { return smtp_user_name_; }
    const CBrixString& GetSmtpPassword() const { return smtp_password_; }
    const CBrixString& GetSmtpDomain() const { return smtp_domain_; }

    CKorvaneServerOptions& GetServerOptions() { return options_; }
    CKorvaneServerUserManager& GetUserManager() { return user_manager_; }
    CKorvaneServerGroupManager& GetGroupManager() { return group_manager_; }
    CKorvaneServerAdminManager& GetAdminManager() { return admin_manager_; }
    CKorvaneServerDatabaseInterfaceManager& GetDatabaseManager() { return database_manager_; }
    CCommTransactionContextManager& GetTransactionContextManager() { return context_manager_; }
    CKorvaneServerClientInterface& GetClientListener() { return client_listener_; }
    CKorvaneServerAdminSocket& GetAdministratorListener() { return admin_listener_; }
    CKorvaneServerNotificationManager& GetNotificationManager() { return notification_manager_; }
    CKorvaneServerSynchronizationTimer& GetSynchronizationTimer() { return synchronization_timer_; }
    // Notification mail is queued here (QueueMessage).
    CKorvaneServerMailManager& GetMailManager() { return mail_manager_; }

private:
    // Gives the listener the bounds its connections share with the other's.
    void ShareServerBounds(CCommSocket* listener);
    // Logs the most the connections held at once in this run, once they
    // are closed.
    void ReportMostHeld();
    // Where both listeners listen: the command line's address, else the
    // configured one; empty for every interface.
    CBrixString GetChosenListenAddress();

    CBrixString configuration_file_name_;
    CBrixString user_data_file_path_;
    CBrixString group_data_file_path_;
    CCommTransactionContextManager context_manager_;
    CKorvaneServerClientInterface client_listener_;
    CKorvaneServerAdminSocket admin_listener_;
    std::unique_ptr<CCommTransactionRouter> router_;
    // What the connections of both listeners share; made by PlanConnections,
    // once the database is open.
    std::shared_ptr<CCommServerBounds> server_bounds_;
    CKorvaneServerDatabaseInterfaceManager database_manager_;
    CKorvaneServerOptions options_;
    CKorvaneServerUserManager user_manager_;
    CKorvaneServerNotificationManager notification_manager_;
    CKorvaneServerStatistics statistics_;
    CKorvaneServerGroupManager group_manager_;
    CKorvaneServerSynchronizationTimer synchronization_timer_;
    CKorvaneServerAdminManager admin_manager_;
    CBrixString smtp_server_;
    CBrixString smtp_user_name_;
    CBrixString smtp_password_;
    CBrixString smtp_domain_;
    CBrixString smtp_send_user_;
    CBrixEvent stop_event_;
    int options_load_result_ = COptions::kLoadDefaults;
    bool configuration_existed_ = false;
    bool database_folder_taken_ = false;
    // Guards database_unavailable_text_ only.
    mutable std::mutex database_unavailable_lock_;
    std::string database_unavailable_text_;
    CKorvaneServerRunSettings run_settings_;
    CKorvaneServerMailManager mail_manager_;
    CGlobalOptions global_options_;
    // Connection id of the administrator session holding the lock; -1 free.
    std::atomic<int32_t> administration_lock_holder_{-1};
    // Set when the clock timer is turned off or the server stops: a tick
    // asking silent time servers ends at once instead of holding them up.
    std::atomic<bool> clock_questions_cancelled_{false};
};
