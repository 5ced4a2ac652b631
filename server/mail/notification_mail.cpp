/*
 * Makes the wording, the subject and the mail message for notifications about items. The kind
 * selects the sentence and the subject, and the caller passes the finished strings to
 * CreateNotificationMailMessage, which builds the message but does not send it.
 */
#include "server/mail/notification_mail.h"

#include <memory>
#include <string>

#include "server/mail/mail_text.h"
#include "server/mail/smtp_mail_message.h"

CBrixString FormatItemNotificationText(ItemNotificationKind kind, int64_t item_number,
                                       const CBrixString& product_name, const CBrixString& detail) {
    // The %s fields take 8-bit text, so both names are turned into UTF-8 first. The strings are
    // named variables because the pointers from c_str() must stay valid through Format.
    const std::string product = MailTextToUtf8(product_name);
    const std::string extra = MailTextToUtf8(detail);
    CBrixString text;
    // detail is used only for a transition and an assignment; the other kinds ignore it. Without a
    // default case, a value outside the enumeration leaves the text empty.
    switch (kind) {
        case ItemNotificationKind::kTransitioned:
            text.Format("Item %I64d for %s has been transitioned to %s.", item_number,
                        product.c_str(), extra.c_str());
            break;
        case ItemNotificationKind::kAssigned:
            text.Format("Item %I64d for %s has been assigned to %s.", item_number, product.c_str(),
                        extra.c_str());
            break;
        case ItemNotificationKind::kUpdated:
            text.Format("Item %I64d for %s has been updated.", item_number, product.c_str());
            break;
        case ItemNotificationKind::kCommentChanged:
            text.Format("Item %I64d for %s comment has been updated.", item_number,
                        product.c_str());
            break;
        case ItemNotificationKind::kQuestionChanged:
            text.Format("Item %I64d for %s question has been updated.", item_number,
                        product.c_str());
            break;
        case ItemNotificationKind::kQuestionAdded:
            text.Format("Item %I64d for %s has a new question for you.", item_number,
                        product.c_str());
            break;
        case ItemNotificationKind::kQuestionAnswered:
            text.Format("Item %I64d for %s has a new response for your question.", item_number,
                        product.c_str());
            break;
    }
    return text;
}

const char* GetItemNotificationMailSubject(ItemNotificationKind kind) {
    switch (kind) {
        case ItemNotificationKind::kTransitioned:
            return "Korvane Item Transition Notification";
        case ItemNotificationKind::kAssigned:
            return "Korvane Item Assignment Changed Notification";
        case ItemNotificationKind::kUpdated:
            return "Korvane Item Update Notification";
        case ItemNotificationKind::kCommentChanged:
            return "Korvane Item Comment Changed Notification";
        case ItemNotificationKind::kQuestionChanged:
            return "Korvane Item Question Changed Notification";
        // These kinds have a text but no subject, so a caller must test for null before it builds
        // a mail.
        case ItemNotificationKind::kQuestionAdded:
        case ItemNotificationKind::kQuestionAnswered:
            return nullptr;
    }
    // Reached only by a number cast to the enumeration that matches no kind; it is treated as not
    // mailed.
    return nullptr;
}

CCommSMTPMailMessage* CreateNotificationMailMessage(const CBrixString& sender,
                                                    const CBrixString& smtp_domain,
                                                    const CBrixString& recipient,
                                                    const CBrixString& subject,
                                                    const CBrixString& body) {
    // The message is held by a unique_ptr until it is complete, so the early return below frees
    // it.
    auto message = std::make_unique<CCommSMTPMailMessage>();
    // The checks run in this order and stop at the first that fails; the caller sees null and not
    // which one it was.
    if (!message->SetSender(sender) || !message->AddRecipient(recipient) ||
        !message->SetSubject(subject)) {
        return nullptr;
    }
    // A domain the mail host could not take falls back to this computer's
    // address rather than losing the mail.
    message->SetHelloDomain(smtp_domain);
    message->SetBody(body);
    // From here on the caller must delete the message or hand it to an owner.
    return message.release();
}
