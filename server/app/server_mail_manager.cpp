#include "server/app/server_mail_manager.h"

#include <chrono>

#include "server/app/server_interface.h"

CKorvaneServerMailManager::CKorvaneServerMailManager() : wake_event_(false), running_(true) {
    // The flag is set before the thread exists, so a Stop that comes at once
    // cannot be overtaken by the thread setting it.
    StartThread(&CKorvaneServerMailManager::IdleLoop);
}

CKorvaneServerMailManager::~CKorvaneServerMailManager() {
    Stop();
}

bool CKorvaneServerMailManager::IdleLoop(CCommThreadedExecutor* executor) {
    return static_cast<CKorvaneServerMailManager*>(executor)->CKorvaneServerMailManager::Run();
}

bool CKorvaneServerMailManager::Run() {
    bool looped = false;
    while (running_ && IsRunning()) {
        wake_event_.Reset();
        // A stop between the loop's test and the reset would otherwise wait
        // out the whole idle period.
        if (!running_) {
            break;
        }
        wake_event_.Wait(kIdleWait);
        looped = true;
    }
    return looped;
}

bool CKorvaneServerMailManager::Start() {
    if (server_ == nullptr) {
        return false;
    }
    send_mail_manager_.SetServerHost(server_->GetSmtpServer());
    send_mail_manager_.SetHelloDomain(server_->GetSmtpDomain());
    send_mail_manager_.SetMessageDataFolder(server_->GetEmailAttachmentsFolder());
    send_mail_manager_.SetQueueFile(server_->GetDataFolder() + kQueueFileName);
    send_mail_manager_.SetUserName(server_->GetSmtpUserName());
    send_mail_manager_.SetPassword(server_->GetSmtpPassword());
    // The server keeps no send log of its own.
    CCommSMTPLogManager* log = send_mail_manager_.GetLogManager();
    log->SetLogFolder(CBrixString());
    log->SetSecondFolder(CBrixString());
    log->SetEnabled(false);
    // Sending to a recipient domain's own mail host would pass by the
    // server the administrator configured.
    send_mail_manager_.SetDirectDelivery(false);
    return send_mail_manager_.Start();
}

bool CKorvaneServerMailManager::Stop() {
    // New mail gets its attempt, but the whole stop never waits longer than
    // the queue's idle limit for a slow mail server.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(send_mail_manager_.GetTimings().idle_wait_limit);
    send_mail_manager_.WaitUntilIdle(true, deadline);
    send_mail_manager_.Stop(deadline);
    running_ = false;
    wake_event_.Set();
    if (!IsOwnThread()) {
        CCommThreadedExecutor::Stop();
    }
    return true;
}

bool CKorvaneServerMailManager::WaitForQueue() {
    return send_mail_manager_.WaitUntilIdle(true);
}

bool CKorvaneServerMailManager::QueueMessage(CCommSMTPMailMessage* message) {
    if (message == nullptr) {
        return false;
    }
    return send_mail_manager_.AddMessage(message, true);
}
