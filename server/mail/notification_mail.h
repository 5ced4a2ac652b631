#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CCommSMTPMailMessage;

// What happened to an item, for the texts that tell people about it.
enum class ItemNotificationKind : int32_t {
    kTransitioned,  // detail: the step's name
    kAssigned,      // detail: the assignee's full name
    kUpdated,
    kCommentChanged,
    kQuestionChanged,
    kQuestionAdded,     // in-program messages only
    kQuestionAnswered,  // in-program messages only
};

// "Item 42 for Korvane has been transitioned to Testing." ...: the text of
// both the in-program message and the e-mail.
CBrixString FormatItemNotificationText(ItemNotificationKind kind, int64_t item_number,
                                       const CBrixString& product_name,
                                       const CBrixString& detail = CBrixString());

// "Korvane Item Transition Notification" ...; null for the kinds that are
// never mailed.
const char* GetItemNotificationMailSubject(ItemNotificationKind kind);

// The mail of one notification: from the server's sending address, with the
// SMTP domain as the name given in EHLO, to one recipient. The caller owns
// the message (a send-mail manager takes it over when it queues it). Null
// when the recipient or the sender is not a well-formed address, or the
// subject holds a line break.
CCommSMTPMailMessage* CreateNotificationMailMessage(const CBrixString& sender,
                                                    const CBrixString& smtp_domain,
                                                    const CBrixString& recipient,
                                                    const CBrixString& subject,
                                                    const CBrixString& body);
