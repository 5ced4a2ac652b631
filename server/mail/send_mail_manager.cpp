/*
 * Queues outgoing mail and sends it from a timer. Each tick holds the queue lock, starts workers
 * for the messages that are due, waits until they end and then settles each message by the state
 * its worker left in it. Messages are accepted after Start, which first loads the saved queue;
 * Stop ends the ticks, cuts attempts that outlast its deadline and saves what remains. The queue
 * owns its messages through raw pointers, so a tick deletes a settled message once the queue, the
 * worker and the list of attempts no longer refer to it.
 */
#include "server/mail/send_mail_manager.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "admin_protocol/host_checks.h"
#include "foundation/files/folders.h"
#include "foundation/time/file_time.h"
#include "server/mail/mail_text.h"
#include "server/mail/send_mail_queue_file.h"
#include "transport/network_address.h"

namespace {

// AddLogEntry gets just the format and the message, so the order of the placeholders has to agree
// with what the log manager supplies: recipient, subject, data location and, in the formats that
// have a fourth, the SMTP error.
constexpr char kLogSucceeded[] =
    "    Send Succeeded\r\n       Recipient: %s\r\n       Subject: %s\r\n"
    "       Message Data Location: %s\r\n";
constexpr char kLogSecurityFailure[] =
    "    Send Failed (security failure)\r\n    Recipient: %s\r\n      Subject: %s\r\n"
    "       Message Data Location: %s\r\n";
constexpr char kLogAttachmentFailure[] =
    "    Send Failed (attachment processing failure)\r\n       Recipient: %s\r\n"
    "       Subject: %s\r\n       Message Data Location: %s\r\n       SMTP Error: %s\r\n";
constexpr char kLogPermanentFailure[] =
    "    Send Failed (permanent failure)\r\n       Recipient: %s\r\n       Subject: %s\r\n"
    "       Message Data Location: %s\r\n       SMTP Error: %s\r\n";
constexpr char kLogMaxRetries[] =
    "    Send Failed (max retries)\r\n       Recipient: %s\r\n       Subject: %s\r\n"
    "       Message Data Location: %s\r\n       SMTP Error: %s\r\n";
constexpr char kLogShutDown[] =
    "    Send Not Processed (shut down)\r\n       Recipient: %s\r\n       Subject: %s\r\n"
    "       Message Data Location: %s\r\n       SMTP Error: %s\r\n";

// Zero or a negative period becomes 1 ms, so a polling loop with a worker_poll of 0 still gives up
// the processor between looks.
void SleepMilliseconds(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 1));
}

}  // namespace

CCommSMTPSendMailProcessorTimer::~CCommSMTPSendMailProcessorTimer() {
    Shutdown();
}

void CCommSMTPSendMailProcessorTimer::OnTimer() {
    // The atomic pointer is read once, so the null check and the call use the same value even if
    // SetManager runs in between.
    CCommSMTPSendMailManager* manager = manager_;
    if (manager != nullptr) {
        manager->ProcessQueue();
    }
}

CCommSMTPSendMailExecutor::~CCommSMTPSendMailExecutor() {
    Stop();
}

// Runs on the worker's own thread while the tick waits in PumpMessagesAndWait. The result travels
// back in the message's state; the queue itself is left to the tick, which holds its lock.
bool CCommSMTPSendMailExecutor::Run() {
    CCommSMTPMailMessage* message = message_;
    if (message == nullptr || data_folder_.IsEmpty() || manager_ == nullptr) {
        running_ = false;
        return false;
    }
    // A cut attempt does not count: the message goes back as it was.
    const int32_t state_before = message->GetState();
    const int32_t attempts_before = message->GetAttempts();
    const int64_t last_attempt_before = message->GetLastAttemptTime();
    // A first attempt, made from the new state, leaves the count alone, so the count is one of
    // retries: a failed first send followed by two failed retries adds 2, not 3. IsRetryDue relies
    // on this.
    if (state_before == CCommSMTPMailMessage::kStateWaiting) {
        message->IncrementAttempts();
    }
    // The attempt's folder holds the attachment files; without attachment
    // data there is nothing to put there.
    const bool has_files = message->HasAttachmentData();
    if (has_files) {
        CreateFolderPath(data_folder_);
        message->SaveAttachments(data_folder_);
    }
    message->SetRepeatPasses(false);
    const int32_t result = message->Send();
    message->SetSendResult(result);
    message->SetLastAttemptTime(GetCurrentFileTime());
    // The files go whatever the result was; a retry gets a new folder name and writes them again
    // from the attachment data.
    if (has_files) {
        DeleteFolderTree(data_folder_);
    }
    // A cut can arrive after the server has already accepted the mail. The OK result wins then,
    // because putting the message back would send it a second time.
    if (message->WasCut() && result != COMM_SMTP_COMMAND_RESULT_250_OK) {
        message->SetState(state_before);
        message->SetAttempts(attempts_before);
        message->SetLastAttemptTime(last_attempt_before);
        running_ = false;
        return false;
    }
    // False marks an attempt that ended for good without delivery. A passing failure still gives
    // true, since the message will be tried again.
    bool outcome = true;
    switch (result) {
        case COMM_SMTP_COMMAND_RESULT_250_OK:
            message->SetState(CCommSMTPMailMessage::kStateSent);
            manager_->AddLogEntry(kLogSucceeded, *message);
            manager_->CountSent();
            break;
        case COMM_SMTP_COMMAND_RESULT_RBL_FAILURE:
            message->SetState(CCommSMTPMailMessage::kStateFailed);
            manager_->AddLogEntry(kLogSecurityFailure, *message);
            outcome = false;
            break;
        case COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE:
            message->SetState(CCommSMTPMailMessage::kStateFailed);
            manager_->AddLogEntry(kLogAttachmentFailure, *message);
            outcome = false;
            break;
        default:
            if (message->IsPermanentFailure()) {
                // Asking again would get the same refusal for hours.
                message->SetState(CCommSMTPMailMessage::kStateFailed);
                manager_->AddLogEntry(kLogPermanentFailure, *message);
                outcome = false;
            } else {
                // Nothing is logged here: whether this was the last attempt depends on the time in
                // the queue, which ProcessQueue checks when it settles the message.
                message->SetState(CCommSMTPMailMessage::kStateWaiting);
            }
            break;
    }
    // Cleared last, after the state and the log entry: the tick takes a false flag as the end of
    // the attempt and goes on to read the message.
    running_ = false;
    return outcome;
}

CCommSMTPSendMailManager::CCommSMTPSendMailManager()
    : server_port_(CCommSMTPClient::kDefaultPort),
      direct_delivery_(true),
      started_(false),
      processing_(true),
      block_list_(nullptr),
      idle_event_(false),
      busy_event_(false) {
    InitializeSettings();
    // A provisional period; Start works it out again from the timings in force at that moment.
    timer_.SetPeriod(timings_.processor_period);
    timer_.SetManager(this);
}

// The order matters: the timer goes first so that no tick uses the lists, then the workers, whose
// destructor stops them, and last the messages the workers point to.
CCommSMTPSendMailManager::~CCommSMTPSendMailManager() {
    timer_.Shutdown();
    for (CCommSMTPSendMailExecutor* worker : workers_) {
        delete worker;
    }
    workers_.clear();
    for (CCommSMTPMailMessage* message : queue_) {
        delete message;
    }
    queue_.clear();
}

// Puts the timings, server, account and message folder back to their defaults. The queue file, DNS
// options and block list are not touched here.
void CCommSMTPSendMailManager::InitializeSettings() {
    timings_ = CCommSMTPSendMailTimings();
    server_host_ = GetLocalHostAddress();
    server_port_ = CCommSMTPClient::kDefaultPort;
    direct_delivery_ = true;
    user_name_.Empty();
    password_.Empty();
    hello_domain_.Empty();
    failure_address_.Empty();
    started_ = false;
    processing_ = true;
    message_data_folder_.Empty();
}

int32_t CCommSMTPSendMailManager::GetQueueCount() {
    // A tick keeps this lock while it sends, so the caller may wait as long as the slowest attempt
    // of that tick.
    CLockHold hold(lock_);
    return static_cast<int32_t>(queue_.size());
}

bool CCommSMTPSendMailManager::AddMessage(CCommSMTPMailMessage* message, bool apply_settings) {
    if (message == nullptr) {
        return false;
    }
    // Taken before started_ is looked at, so the check and the insertion form one step. A caller
    // that arrives during a tick waits here until the tick ends.
    CLockHold hold(lock_);
    // Nothing would ever send it, and a shutdown would wait for it.
    if (!started_) {
        return false;
    }
    queue_.push_back(message);
    queue_changed_ = true;
    ++statistics_.queued;
    message->SetHtmlBody();
    if (apply_settings) {
        // Must come before ApplyServerSettings, which reads the flag back from the message to
        // choose the route.
        message->SetDirectDelivery(direct_delivery_);
        ApplyServerSettings(message);
    }
    statistics_.text_length += message->GetBody().GetLength() +
                               message->GetPlainText().GetLength() +
                               message->GetSubject().GetLength();
    return true;
}

// Chooses between two routes. Direct delivery needs all recipients and copy recipients that have a
// domain to share it, ignoring case: one.test and ONE.TEST go straight to one.test, but a further
// recipient at two.test sends the whole message through the configured server. The recipients must
// therefore be on the message before this is called.
void CCommSMTPSendMailManager::ApplyServerSettings(CCommSMTPMailMessage* message) {
    if (message == nullptr) {
        return;
    }
    message->SetReplyTimeout(timings_.reply_timeout);
    message->SetDnsOptions(dns_);
    message->SetBlockListManager(block_list_);
    CBrixString domain;
    bool one_domain = message->GetDirectDelivery();
    for (const std::vector<CBrixString>* list :
         {&message->GetRecipients(), &message->GetCopyRecipients()}) {
        for (const CBrixString& address : *list) {
            const CBrixString next = GetEmailDomain(address);
            // An address without a domain does not rule out direct delivery; if no address has
            // one, domain stays empty and the configured server is used.
            if (next.IsEmpty()) {
                continue;
            }
            if (domain.IsEmpty()) {
                domain = next;
            } else if (domain.CompareNoCase(next) != 0) {
                one_domain = false;
            }
        }
    }
    // A domain that SetServerName refuses also falls through to the configured server. On the
    // direct route the port is the default one and no user name or password is applied.
    if (one_domain && !domain.IsEmpty() && message->SetServerName(domain)) {
        message->SetPort(CCommSMTPClient::kDefaultPort);
        message->SetHelloDomain(hello_domain_);
        return;
    }
    message->SetServerName(server_host_);
    message->SetPort(server_port_);
    message->SetHelloDomain(hello_domain_);
    message->SetUserName(user_name_);
    message->SetPassword(password_);
}

bool CCommSMTPSendMailManager::Start() {
    OpenLog();
    {
        CLockHold hold(lock_);
        LoadQueue();
    }
    {
        CLockHold hold(attempts_lock_);
        attempts_cut_ = false;
    }
    // The tick must be at least as frequent as the retries: with the defaults this gives 5000 ms,
    // with a retry interval of 1 second 1000 ms, and with an interval of 0 the lower bound of 1
    // ms.
    const int64_t period = std::min<int64_t>(timings_.retry_interval, timings_.processor_period);
    timer_.SetPeriod(static_cast<int32_t>(std::max<int64_t>(period, 1)));
    // Set before the timer is enabled, because a tick that finds it false leaves the queue alone.
    // An earlier Stop may have cleared it.
    processing_ = true;
    started_ = timer_.Enable();
    return started_;
}

// Without a queue file the messages in memory are kept as they are. With one, the file replaces
// them: the drain marked them failed after saving, so keeping both would leave stale copies beside
// the loaded ones.
void CCommSMTPSendMailManager::LoadQueue() {
    if (queue_file_.IsEmpty()) {
        return;
    }
    // What an earlier run of this object left is in the file too.
    for (CCommSMTPMailMessage* message : queue_) {
        delete message;
    }
    queue_.clear();
    std::vector<std::unique_ptr<CCommSMTPMailMessage>> saved;
    if (LoadSendMailQueue(queue_file_, &saved) == SendMailQueueLoad::kUnreadable) {
        // Kept for a look by hand; the next save would replace it.
        ReplaceFile(queue_file_, queue_file_ + ".unreadable");
        return;
    }
    for (std::unique_ptr<CCommSMTPMailMessage>& message : saved) {
        message->SetDirectDelivery(direct_delivery_);
        // Where it goes and through which account is this run's setting.
        ApplyServerSettings(message.get());
        // Ownership passes from the unique_ptr to the queue here, after the settings are applied.
        queue_.push_back(message.release());
    }
}

void CCommSMTPSendMailManager::SaveQueue() {
    if (queue_file_.IsEmpty() || !queue_changed_) {
        return;
    }
    // Failed messages are left out. An empty list is written too, so that mail already sent is not
    // loaded and sent again at the next start.
    std::vector<const CCommSMTPMailMessage*> pending;
    for (const CCommSMTPMailMessage* message : queue_) {
        const int32_t state = message->GetState();
        if (state == CCommSMTPMailMessage::kStateNew ||
            state == CCommSMTPMailMessage::kStateWaiting) {
            pending.push_back(message);
        }
    }
    // On failure the queue counts as changed still, so the next tick tries
    // again.
    queue_changed_ = !SaveSendMailQueue(queue_file_, pending);
}

bool CCommSMTPSendMailManager::Stop() {
    return Stop(std::chrono::steady_clock::now() +
                std::chrono::milliseconds(timings_.idle_wait_limit));
}

// Returns false without draining if the manager is not started, so a second call does nothing
// more. started_ stays true until the drain is over, which lets the last tick still queue its
// failure notices and have them saved.
bool CCommSMTPSendMailManager::Stop(std::chrono::steady_clock::time_point deadline) {
    timer_.Disable();
    // A tick that is still waiting for the lock will find this false and send nothing.
    processing_ = false;
    if (!started_) {
        return false;
    }
    // A tick holds the lock throughout; a slow mail host holds the tick.
    if (LockBefore(deadline)) {
        lock_.Unlock();
    } else {
        CutAttempts();
    }
    // The drain changes the state of queued messages, so the tick has to be finished with them
    // first, even after a cut.
    timer_.WaitForTick();
    DrainOnShutdown();
    started_ = false;
    return true;
}

// Tries before it looks at the clock, so a deadline already past still gets one try. It polls
// every 10 ms and can therefore return slightly after the deadline.
bool CCommSMTPSendMailManager::LockBefore(std::chrono::steady_clock::time_point deadline) {
    while (!lock_.TryLock()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        SleepMilliseconds(10);
    }
    return true;
}

// Sets the flag and cuts the listed messages under one hold of the lock. StartExecutor tests the
// flag and adds to the list under the same lock, so an attempt is either listed and cut here or
// refused there.
void CCommSMTPSendMailManager::CutAttempts() {
    CLockHold hold(attempts_lock_);
    attempts_cut_ = true;
    for (CCommSMTPMailMessage* message : attempts_) {
        message->Cut();
    }
}

bool CCommSMTPSendMailManager::WaitUntilIdle(bool new_only) {
    return WaitUntilIdle(new_only, std::chrono::steady_clock::now() +
                                       std::chrono::milliseconds(timings_.idle_wait_limit));
}

// With new_only, messages waiting for a retry do not count; without it, any message still queued
// does, so the wait lasts until the queue is empty or the deadline comes. The result says whether
// it waited, not whether the mail went out.
bool CCommSMTPSendMailManager::WaitUntilIdle(bool new_only,
                                             std::chrono::steady_clock::time_point deadline) {
    if (!started_) {
        return false;
    }
    bool waited = false;
    for (;;) {
        // A tick holds the lock while it sends; never wait past the limit
        // for it.
        if (!LockBefore(deadline)) {
            return waited;
        }
        bool pending = !workers_.empty();
        for (const CCommSMTPMailMessage* message : queue_) {
            if (!new_only || message->GetState() == CCommSMTPMailMessage::kStateNew) {
                pending = true;
            }
        }
        lock_.Unlock();
        const auto now = std::chrono::steady_clock::now();
        if (!pending || !started_ || now >= deadline) {
            return waited;
        }
        waited = true;
        // A tick sets this event when it begins; LockBefore then holds this loop until that tick
        // ends or the deadline passes. The cast drops fractions, so 0.4 ms left would become a
        // wait of 0; the added 1 prevents that.
        busy_event_.Wait(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
    }
}

// With the defaults, a message with 0 to 4 retries behind it is due 10 minutes after its last
// attempt ended, and one with 5 or more after 20 minutes.
bool CCommSMTPSendMailManager::IsRetryDue(const CCommSMTPMailMessage* message) const {
    if (message == nullptr || message->GetState() != CCommSMTPMailMessage::kStateWaiting) {
        return false;
    }
    const int64_t elapsed =
        MillisecondsBetween(message->GetLastAttemptTime(), GetCurrentFileTime());
    const int64_t interval = message->GetAttempts() < timings_.retries_before_long
                                 ? timings_.retry_interval
                                 : timings_.long_retry_interval;
    return elapsed >= interval;
}

CBrixString CCommSMTPSendMailManager::GetTempMessageDataFileName() {
    CBrixString folder = message_data_folder_;
    if (!folder.IsEmpty()) {
        folder.AddTrailingBackslash();
    }
    const std::string prefix = MailTextToUtf8(folder);
    // The folder is created later, on the worker's thread, so PathExists cannot see a name just
    // given out. Starting from the worker count makes the first message of a tick begin at 0 and
    // the second at 1.
    int32_t n = static_cast<int32_t>(workers_.size());
    CBrixString name;
    for (;;) {
        name.Format("%sTempMessageData_%ld", prefix.c_str(), n);
        if (!PathExists(name)) {
            break;
        }
        ++n;
    }
    name.AddTrailingBackslash();
    return name;
}

bool CCommSMTPSendMailManager::StartExecutor(CCommSMTPMailMessage* message,
                                             const CBrixString& folder) {
    if (message == nullptr || folder.IsEmpty()) {
        return false;
    }
    {
        // A stop that cut the attempts wants no new one.
        CLockHold hold(attempts_lock_);
        if (attempts_cut_) {
            return false;
        }
        attempts_.push_back(message);
    }
    auto* worker = new CCommSMTPSendMailExecutor();
    worker->SetManager(this);
    worker->SetMessage(message);
    worker->SetDataFolder(folder);
    // Must be set before the thread starts. A quick attempt could otherwise clear the flag first,
    // and setting it afterwards would leave the tick waiting without end.
    worker->SetRunningFlag(true);
    workers_.push_back(worker);
    // The worker stays in workers_ even if its thread did not start, so the tick still settles the
    // message and deletes the worker. The cleared flag keeps the tick from waiting for it.
    if (!worker->Start()) {
        worker->SetRunningFlag(false);
        return false;
    }
    return true;
}

void CCommSMTPSendMailManager::PumpMessagesAndWait() {
    for (;;) {
        bool running = false;
        for (CCommSMTPSendMailExecutor* worker : workers_) {
            if (worker->GetMessage() != nullptr && worker->GetRunningFlag()) {
                running = true;
            }
        }
        if (!running) {
            break;
        }
        SleepMilliseconds(timings_.worker_poll);
    }
    for (CCommSMTPSendMailExecutor* worker : workers_) {
        worker->Stop();
    }
    // Emptied before the tick deletes any message, so a stop on another thread cannot cut one that
    // is already gone.
    CLockHold hold(attempts_lock_);
    attempts_.clear();
}

void CCommSMTPSendMailManager::ProcessQueue() {
    // Held for the whole tick, sending included; Stop and WaitUntilIdle use this lock to tell
    // whether a tick is under way.
    CLockHold hold(lock_);
    idle_event_.Reset();
    busy_event_.Set();
    if (processing_ && !queue_.empty()) {
        // What is about to be sent is on disk first: a crash during a long
        // attempt loses none of it.
        SaveQueue();
        for (CCommSMTPMailMessage* message : queue_) {
            const int32_t state = message->GetState();
            bool due = state == CCommSMTPMailMessage::kStateNew;
            if (!due && IsRetryDue(message)) {
                due = true;
                ++statistics_.retries;
            }
            if (due) {
                StartExecutor(message, GetTempMessageDataFileName());
            }
        }
        PumpMessagesAndWait();

        // Collected first and reported after the loop, when each worker's message has been
        // settled. The notices join the queue as new messages and go out with a later tick.
        std::vector<CCommSMTPMailMessage*> failed;
        for (CCommSMTPSendMailExecutor* worker : workers_) {
            CCommSMTPMailMessage* message = worker->GetMessage();
            if (message == nullptr) {
                continue;
            }
            const int32_t state = message->GetState();
            worker->ReleaseMessage();
            if (message->WasCut() && state != CCommSMTPMailMessage::kStateSent) {
                // Cut by a stop: it stays queued as it was before the attempt.
                continue;
            }
            queue_changed_ = true;
            if (state == CCommSMTPMailMessage::kStateSent ||
                state == CCommSMTPMailMessage::kStateFailed) {
                queue_.remove(message);
                if (state == CCommSMTPMailMessage::kStateSent) {
                    delete message;
                } else {
                    failed.push_back(message);
                }
            } else if (MillisecondsBetween(message->GetQueuedTime(), GetCurrentFileTime()) >=
                       timings_.give_up_limit) {
                message->SetState(CCommSMTPMailMessage::kStateFailed);
                AddLogEntry(kLogMaxRetries, *message);
                queue_.remove(message);
                failed.push_back(message);
            } else {
                message->SetState(CCommSMTPMailMessage::kStateWaiting);
            }
        }
        for (CCommSMTPMailMessage* message : failed) {
            ++statistics_.failed;
            // Reads the failed message's texts, so it must run before the delete.
            ReportSendFailure(message);
            delete message;
        }
        for (CCommSMTPSendMailExecutor* worker : workers_) {
            delete worker;
        }
        workers_.clear();
        SaveQueue();
        WriteLog();
    }
    busy_event_.Reset();
    idle_event_.Set();
}

// Builds a mail to the failure address from the failed message's sender, recipient, subject and
// data location. It does nothing without such an address or when the message has notices turned
// off.
bool CCommSMTPSendMailManager::ReportSendFailure(CCommSMTPMailMessage* failed) {
    if (failed == nullptr || failure_address_.IsEmpty() || !failed->GetFailureNotice()) {
        return false;
    }
    const std::string recipient = MailTextToUtf8(failed->GetFirstRecipient());
    const std::string subject = MailTextToUtf8(failed->GetSubject());
    const std::string location = MailTextToUtf8(failed->GetDataLocation());
    auto* notice = new CCommSMTPMailMessage();
    CBrixString text;
    // The recipient comes before ApplyServerSettings, which derives the route from the recipients'
    // domains.
    bool ok = notice->AddRecipient(failure_address_) && notice->SetSender(failed->GetSender());
    notice->SetDirectDelivery(direct_delivery_);
    ApplyServerSettings(notice);
    text.Format("Send Failed Recipient: %s Subject: %s", recipient.c_str(), subject.c_str());
    ok = ok && notice->SetSubject(text);
    text.Format(
        "Outbound mail send operation failed for '%s' with subject '%s'.\r\n\r\nThe message data "
        "is located at '%s'.",
        recipient.c_str(), subject.c_str(), location.c_str());
    notice->SetBody(text);
    // A notice never produces another notice.
    notice->SetFailureNotice(false);
    // A tick calls this with lock_ held and AddMessage takes lock_ again, so the lock has to allow
    // a second hold by the same thread. On failure the notice still belongs to this method.
    if (!ok || !AddMessage(notice, true)) {
        delete notice;
        return false;
    }
    return true;
}

void CCommSMTPSendMailManager::DrainOnShutdown() {
    {
        CLockHold hold(lock_);
        // Saved before the marks below: the next start sends it.
        queue_changed_ = true;
        SaveQueue();
        // SaveQueue skips failed messages, so marking them before the save would write an empty
        // queue. The marked messages stay in memory until the next load or the destructor deletes
        // them.
        for (CCommSMTPMailMessage* message : queue_) {
            message->SetState(CCommSMTPMailMessage::kStateFailed);
            AddLogEntry(kLogShutDown, *message);
        }
    }
    WriteLog();
}
