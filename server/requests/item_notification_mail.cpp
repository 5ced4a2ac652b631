/*
 * Sends mail in two stages: one call builds a message and parks it in pending_mail_, and a later
 * flush hands over all that has gathered there to the mail manager. lock_ guards the parked list.
 * The flush takes it just long enough to swap the list out, so it does not hold it itself while
 * the manager works.
 */
#include <mutex>
#include <vector>

#include "admin_protocol/host_checks.h"
#include "server/app/server_events.h"
#include "server/app/server_interface.h"
#include "server/mail/notification_mail.h"
#include "server/mail/smtp_mail_message.h"
#include "server/requests/server_database_interface.h"

bool CKorvaneServerDatabaseInterface::QueueNotificationMail(const CBrixString& recipient,
                                                            const CBrixString& subject,
                                                            const CBrixString& body) {
    CKorvaneServerInterface* server = GetServer();
    // An empty recipient returns without an event, unlike the failures below.
    if (recipient.IsEmpty() || server == nullptr) {
        return false;
    }
    // Without a mail server nothing can go; an address that could carry a
    // second recipient or a header line never reaches the mail server.
    CCommSMTPMailMessage* message = nullptr;
    if (!server->GetSmtpServer().IsEmpty() && IsWellFormedEmailAddress(recipient)) {
        message = CreateNotificationMailMessage(server->GetSmtpSendUser(), server->GetSmtpDomain(),
                                                recipient, subject, body);
    }
    // Null means no mail server, a malformed address or a failed build; the three raise the same
    // event.
    if (message == nullptr) {
        server->ReportEvent(kServerEventNotificationMailFailed);
        return false;
    }
    std::lock_guard<CBrixLock> hold(lock_);
    pending_mail_.push_back(message);
    return true;
}

void CKorvaneServerDatabaseInterface::FlushNotificationMail() {
    std::vector<CCommSMTPMailMessage*> mail;
    {
        std::lock_guard<CBrixLock> hold(lock_);
        mail.swap(pending_mail_);
    }
    CKorvaneServerInterface* server = GetServer();
    for (CCommSMTPMailMessage* message : mail) {
        if (server == nullptr || !server->GetMailManager().QueueMessage(message)) {
            if (server != nullptr) {
                server->ReportEvent(kServerEventNotificationMailFailed);
            }
            // A message the manager accepted is no longer ours; a refused one still is.
            delete message;
        }
    }
}
