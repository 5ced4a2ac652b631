/*
 * Builds the server's last message to a client and reads it back at the other end. Both directions
 * share the layout kSessionEndedNotice, so what one side writes is what the other expects. The
 * builder measures the body, takes a pool buffer, stamps the type and writes. The reader checks
 * type and reply flag before it looks at the body.
 */
#include "client_protocol/session_ended_notice.h"

#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

uint8_t* BuildSessionEndedNotice(CCommTransactionContextManager* manager, SessionEndReason reason) {
    int32_t code = reason;
    const int32_t length = MeasureBody(kSessionEndedNotice, code);
    uint8_t* notice =
        manager != nullptr && length >= 0 ? manager->AllocateTransaction(COMM_TRANSACTION_HEADER_SIZE + length)
                                          : nullptr;
    if (notice == nullptr) {
        return nullptr;
    }
    TransactionHeader(notice)->type = COMM_TRANSACTION_367_SESSION_ENDED;
    uint8_t* body = TransactionBody(notice);
    // The buffer passes to the caller only on success, so a failed write must return it to the
    // pool here.
    if (!WriteBody(body, body + length, kSessionEndedNotice, code)) {
        manager->FreeBuffer(notice);
        return nullptr;
    }
    return notice;
}

bool ReadSessionEndedNotice(const uint8_t* transaction, SessionEndReason* reason) {
    if (transaction == nullptr || TransactionHeader(transaction)->type != COMM_TRANSACTION_367_SESSION_ENDED ||
        TransactionHeader(transaction)->reply_flag != 0) {
        return false;
    }
    int32_t code = kSessionEndUnknown;
    const uint8_t* body = TransactionBody(transaction);
    if (ReadBody(body, body + TransactionHeader(transaction)->body_length, kSessionEndedNotice, code) < 0) {
        return false;
    }
    // A well-formed notice with a code outside the list, say 9, still counts as a notice: the
    // result is true with kSessionEndUnknown.
    switch (code) {
    case kSessionEndLoggedOnElsewhere:
    case kSessionEndRightsChanged:
    case kSessionEndForcedOff:
        *reason = static_cast<SessionEndReason>(code);
        break;
    default:
        *reason = kSessionEndUnknown;
        break;
    }
    return true;
}
