#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <vector>

#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/plain_mutex.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "foundation/workers/comm_system_timer.h"
#include "foundation/workers/comm_threaded_executor.h"
#include "platform/dns_resolver.h"
#include "server/mail/smtp_log_manager.h"
#include "server/mail/smtp_mail_message.h"

class CCommRBLManager;
class CCommSMTPSendMailManager;

// Every period of the send-mail manager, in milliseconds. The defaults are
// the manager's own; tests shorten them.
struct CCommSMTPSendMailTimings {
    // The processor ticks this often (or at the retry interval when that is
    // shorter).
    int32_t processor_period = 5000;
    // A message that failed for a passing reason is tried again after this,
    // counted from the end of its last attempt ...
    int64_t retry_interval = 600 * 1000;
    // ... and after this once it has been retried retries_before_long times.
    int64_t long_retry_interval = 1200 * 1000;
    int32_t retries_before_long = 5;
    // A message queued this long ago fails at the end of its next attempt.
    int64_t give_up_limit = 14400 * 1000;
    // Longest wait of WaitUntilIdle, and of Stop for a tick under way
    // (shutdown waits this long for the mail).
    int32_t idle_wait_limit = 20000;
    // How often a tick looks whether its attempts have ended.
    int32_t worker_poll = 100;
    // One reply, connect or stalled send of an attempt.
    int32_t reply_timeout = 5000;
};

// The processor timer: each tick runs one round of the queue.
class CCommSMTPSendMailProcessorTimer : public CCommSystemTimer {
public:
    CCommSMTPSendMailProcessorTimer() = default;
    ~CCommSMTPSendMailProcessorTimer() override;
    void SetManager(CCommSMTPSendMailManager* manager) { manager_ = manager; }
    void OnTimer() override;

private:
    std::atomic<CCommSMTPSendMailManager*> manager_{nullptr};
};

// One send attempt of one message, on a thread of its own.
class CCommSMTPSendMailExecutor : public CCommThreadedExecutor {
public:
    CCommSMTPSendMailExecutor() = default;
    ~CCommSMTPSendMailExecutor() override;
    bool Run() override;

    void SetManager(CCommSMTPSendMailManager* manager) { manager_ = manager; }
    void SetMessage(CCommSMTPMailMessage* message) { message_ = message; }
    CCommSMTPMailMessage* GetMessage() const { return message_; }
    void ReleaseMessage() { message_ = nullptr; }
    void SetDataFolder(const CBrixString& folder) { data_folder_ = folder; }
    void SetRunningFlag(bool running) { running_ = running; }
    bool GetRunningFlag() const { return running_; }

private:
    CCommSMTPSendMailManager* manager_ = nullptr;
    CCommSMTPMailMessage* message_ = nullptr;
    CBrixString data_folder_;
    std::atomic<bool> running_{false};
};

// Counters of the manager's work; they only grow.
struct CCommSMTPSendMailStatistics {
    std::atomic<int32_t> queued{0};
    std::atomic<int32_t> sent{0};
    std::atomic<int32_t> failed{0};
    std::atomic<int32_t> retries{0};
    std::atomic<int32_t> text_length{0};
};

// The outgoing-mail queue. Messages are queued while the manager runs (a
// manager that was never started, because no mail server is configured,
// refuses them). Each tick of the processor starts one attempt per message
// that is due, each on its own thread, waits for them all and settles each
// message: sent (dropped), waiting for a retry, or failed for good. A
// message fails for good when the mail host refuses it permanently (a 5xx
// reply), when a recipient domain is block-listed, when an attachment is
// missing, or at the end of an attempt made past the give-up limit.
// Failures can produce a notice mail, and every outcome can go to the send
// log.
//
// With a queue file set, the queue outlives the run: Start reads the
// messages saved there, each tick saves a queue that changed before it sends
// and after it settles, and Stop saves what is still queued.
class CCommSMTPSendMailManager {
public:
    CCommSMTPSendMailManager();
    virtual ~CCommSMTPSendMailManager();
    CCommSMTPSendMailManager(const CCommSMTPSendMailManager&) = delete;
    CCommSMTPSendMailManager& operator=(const CCommSMTPSendMailManager&) = delete;

    // The queue owns the message when this returns true; on false the
    // caller still does (null, or the manager is not running).
    bool AddMessage(CCommSMTPMailMessage* message, bool apply_settings);
    // The mail server (or, for direct delivery, the one recipient domain),
    // port, hello domain and account for the message.
    void ApplyServerSettings(CCommSMTPMailMessage* message);
    // Loads the saved queue (when a queue file is set) and starts the ticks.
    bool Start();
    // Ends the ticks and waits for a running one until the deadline (by
    // default the idle wait limit from now); past it, the attempts under way
    // are cut (their connections shut down), and their messages stay queued
    // as they were before the attempt. Then saves what is still queued and
    // marks it as not processed.
    bool Stop();
    bool Stop(std::chrono::steady_clock::time_point deadline);
    // Waits, at most the idle wait limit (or until the deadline), until every
    // queued message (with new_only: every new one) has had an attempt. True
    // when it waited.
    bool WaitUntilIdle(bool new_only);
    bool WaitUntilIdle(bool new_only, std::chrono::steady_clock::time_point deadline);
    void ProcessQueue();
    bool IsRetryDue(const CCommSMTPMailMessage* message) const;
    CBrixString GetTempMessageDataFileName();
    bool StartExecutor(CCommSMTPMailMessage* message, const CBrixString& folder);
    bool ReportSendFailure(CCommSMTPMailMessage* failed);
    void DrainOnShutdown();

    bool AddLogEntry(const char* format, const CCommSMTPMailMessage& message) {
        return log_.AddLogEntry(format, message);
    }
    bool WriteLog() { return log_.WriteLog(); }
    bool OpenLog() { return log_.OpenLog(); }
    CBrixString GetLogFileName() { return log_.GetLogFileName(); }
    CCommSMTPLogManager* GetLogManager() { return &log_; }

    // Settings (whole seconds where the server's settings are seconds).
    void SetGiveUpLimit(int32_t seconds) { timings_.give_up_limit = int64_t{seconds} * 1000; }
    void SetRetryInterval(int32_t seconds) { timings_.retry_interval = int64_t{seconds} * 1000; }
    void SetServerHost(const CBrixString& host) { server_host_ = host; }
    const CBrixString& GetServerHost() const { return server_host_; }
    void SetServerPort(int32_t port) { server_port_ = port; }
    void SetDirectDelivery(bool direct) { direct_delivery_ = direct; }
    bool GetDirectDelivery() const { return direct_delivery_; }
    void SetUserName(const CBrixString& name) { user_name_ = name; }
    void SetPassword(const CBrixString& password) { password_ = password; }
    void SetHelloDomain(const CBrixString& domain) { hello_domain_ = domain; }
    const CBrixString& GetHelloDomain() const { return hello_domain_; }
    void SetFailureNoticeAddress(const CBrixString& address) { failure_address_ = address; }
    void SetMessageDataFolder(const CBrixString& folder) { message_data_folder_ = folder; }
    // Where the queue is kept between runs; empty (the default): nowhere.
    void SetQueueFile(const CBrixString& path) { queue_file_ = path; }
    const CBrixString& GetQueueFile() const { return queue_file_; }
    void SetDnsOptions(const DnsQueryOptions& dns) { dns_ = dns; }
    // Screens the recipient domains of every message; null: none.
    void SetBlockListManager(CCommRBLManager* manager) { block_list_ = manager; }
    void SetTimings(const CCommSMTPSendMailTimings& timings) { timings_ = timings; }
    const CCommSMTPSendMailTimings& GetTimings() const { return timings_; }

    bool IsStarted() const { return started_; }
    int32_t GetQueueCount();
    const CCommSMTPSendMailStatistics& GetStatistics() const { return statistics_; }
    void CountSent() { ++statistics_.sent; }

private:
    void InitializeSettings();
    void PumpMessagesAndWait();
    // Takes lock_ before the deadline; false (not held) past it.
    bool LockBefore(std::chrono::steady_clock::time_point deadline) TRY_ACQUIRE(true, lock_);
    // Shuts down the connections of the attempts under way.
    void CutAttempts();
    void LoadQueue() REQUIRES(lock_);
    void SaveQueue() REQUIRES(lock_);

    std::list<CCommSMTPMailMessage*> queue_ GUARDED_BY(lock_);
    // Set when queue_ changed since it was last saved.
    bool queue_changed_ GUARDED_BY(lock_) = false;
    // Guards queue_ and started_.
    CBrixLock lock_;
    // The messages of the attempts under way, and whether they were cut. A
    // stop cuts them from its own thread while the tick holds lock_, hence
    // a lock of their own.
    CPlainMutex attempts_lock_;
    std::vector<CCommSMTPMailMessage*> attempts_ GUARDED_BY(attempts_lock_);
    bool attempts_cut_ GUARDED_BY(attempts_lock_) = false;
    CBrixString queue_file_;
    CCommSMTPLogManager log_;
    CCommSMTPSendMailProcessorTimer timer_;
    CCommSMTPSendMailTimings timings_;
    CBrixString server_host_;
    int32_t server_port_;
    bool direct_delivery_;
    CBrixString user_name_;
    CBrixString password_;
    CBrixString hello_domain_;
    CBrixString failure_address_;
    std::atomic<bool> started_;
    std::atomic<bool> processing_;
    CBrixString message_data_folder_;
    DnsQueryOptions dns_;
    CCommRBLManager* block_list_;
    CCommSMTPSendMailStatistics statistics_;
    CBrixEvent idle_event_;
    CBrixEvent busy_event_;
    std::vector<CCommSMTPSendMailExecutor*> workers_;
};
