#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/sync/brix_event.h"
#include "foundation/workers/comm_threaded_executor.h"
#include "server/mail/send_mail_manager.h"

class CCommSMTPMailMessage;
class CKorvaneServerInterface;

// The server's outgoing mail: owns the send-mail queue and hands it the
// server's SMTP settings. Its own thread only idles from construction until
// Stop; the queue's timer and workers do the sending.
class CKorvaneServerMailManager : public CCommThreadedExecutor {
public:
    // How long one idle wait of the thread lasts before it looks at its
    // running flag again.
    static constexpr uint32_t kIdleWait = 1000;
    // The saved send-mail queue, in the server's data folder.
    static constexpr char kQueueFileName[] = "SendMailQueue.dat";

    // Starts the idle thread at once.
    CKorvaneServerMailManager();
    ~CKorvaneServerMailManager() override;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }

    bool Run() override;
    // Hands the server's SMTP server, hello domain, attachments folder,
    // account and queue file to the queue, with the send log and direct delivery off (every
    // message goes through the configured server), and starts it. False
    // without a server or when the queue could not start.
    bool Start() override;
    // Lets every new message have its first attempt, then stops the queue,
    // within the queue's idle limit (20 s) in all: an attempt still under
    // way then is cut, and what is still queued is saved for the next start.
    // Ends the thread.
    bool Stop() override;
    // Waits until every message queued so far has had its first attempt, at
    // most the queue's idle limit (20 s). False when the queue is not
    // running or had nothing to wait for.
    bool WaitForQueue();

    // Queues the message for sending with the server's settings. On true the
    // queue owns it; on false (null, or mail not started because no SMTP
    // server is configured) the caller still does.
    bool QueueMessage(CCommSMTPMailMessage* message);

    CCommSMTPSendMailManager& GetSendMailManager() { return send_mail_manager_; }

private:
    static bool IdleLoop(CCommThreadedExecutor* executor);

    CKorvaneServerInterface* server_ = nullptr;
    CCommSMTPSendMailManager send_mail_manager_;
    CBrixEvent wake_event_;
    std::atomic<bool> running_;
};
