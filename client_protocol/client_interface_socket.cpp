/*
 * Passes connection events on to the owner and carries out the log-in exchange. Closing, by either
 * path, runs the base class first and then tells the owner; two flags, one set by Close and one by
 * Connect, decide whether the closing also counts as a loss. A session-ended notice is consumed on
 * arrival and its reason kept until the next Connect. The log-in builds one request, blocks for
 * the reply and hands out values only from a reply that reads correctly.
 */
#include "client_protocol/client_interface_socket.h"

#include "client_protocol/client_interface.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

CClientInterfaceSocket::CClientInterfaceSocket() = default;

CClientInterfaceSocket::~CClientInterfaceSocket() {
    // Cleared before Teardown, so that a callback raised while the connection is taken down finds
    // no owner and does not call into one that may itself be going away.
    owner_ = nullptr;
    Teardown();
}

bool CClientInterfaceSocket::Connect(const CBrixString& host, int32_t port) {
    // Both results of the previous connection are cleared before the attempt, so a reason read
    // afterwards belongs to this connection.
    closed_by_user_ = false;
    session_end_reason_ = kSessionEndUnknown;
    connecting_ = true;
    const bool connected = CCommSocketClient::Connect(host, port);
    connecting_ = false;
    return connected;
}

bool CClientInterfaceSocket::Close() {
    // The flag is set before the base class closes, because OnSocketClosed reads it to tell a
    // requested close from a loss.
    if (!connecting_) {
        closed_by_user_ = true;
    }
    const bool result = CCommSocketClient::Close();
    if (CClientInterface* owner = owner_) {
        owner->OnConnectionStateChanged();
    }
    return result;
}

bool CClientInterfaceSocket::OnSocketClosed() {
    const bool result = CCommSocketClient::OnSocketClosed();
    if (CClientInterface* owner = owner_) {
        owner->OnConnectionStateChanged();
    }
    // The state change is reported for every closing, the loss only for one that neither Close nor
    // a running Connect accounts for.
    if (!closed_by_user_ && !connecting_) {
        OnConnectionLost();
    }
    return result;
}

void CClientInterfaceSocket::OnConnectionLost() {
    if (CClientInterface* owner = owner_) {
        owner->OnConnectionLost();
    }
}

bool CClientInterfaceSocket::DispatchTransaction(CCommTransactionContext* context) {
    SessionEndReason reason = kSessionEndUnknown;
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    // The null checks must come first, as the later tests use the context. A notice counts only
    // once authenticated and as a received request; it is then released here and not given to the
    // base class. Anything else takes the normal route.
    if (context != nullptr && manager != nullptr && IsAuthenticated() &&
        context->GetState() == COMM_CONTEXT_REQUEST_RECEIVED &&
        ReadSessionEndedNotice(context->GetRequest(), &reason)) {
        session_end_reason_ = reason;
        manager->ReleaseContext(context);
        return true;
    }
    return CCommSocketClient::DispatchTransaction(context);
}

bool CClientInterfaceSocket::ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) {
    CClientInterface* owner = owner_;
    return owner != nullptr && owner->ContinueWaiting(context, waited_ms);
}

void CClientInterfaceSocket::OnWaitFinished(CCommTransactionContext* context, bool result) {
    if (CClientInterface* owner = owner_) {
        owner->OnWaitFinished(context, result);
    }
}

int32_t CClientInterfaceSocket::SendLogin(const CBrixString& user_name, const CBrixString& password,
                                          int64_t* user_id, CBrixString* text) {
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (!IsActive() || manager == nullptr) {
        return CClientInterface::kLoginNoReply;
    }
    CBrixString user = user_name;
    CBrixString secret = password;
    const int32_t length = MeasureBody(kLoginRequest, user, secret);
    // A negative length means the fields could not be measured. The upper bound keeps header plus
    // body within INT32_MAX, so the sum passed to AllocateTransaction cannot overflow.
    if (length < 0 || length > INT32_MAX - COMM_TRANSACTION_HEADER_SIZE) {
        return CClientInterface::kLoginNoReply;
    }
    uint8_t* request = manager->AllocateTransaction(COMM_TRANSACTION_HEADER_SIZE + length);
    if (request == nullptr) {
        return CClientInterface::kLoginNoReply;
    }
    TransactionHeader(request)->type = COMM_TRANSACTION_27_CLIENT_LOGIN;
    uint8_t* body = TransactionBody(request);
    if (!WriteBody(body, body + length, kLoginRequest, user, secret)) {
        // Until SendAndWait is called the buffer is still this method's to free.
        manager->FreeBuffer(request);
        return CClientInterface::kLoginNoReply;
    }
    secret.ZeroBuffer();
    CCommTransactionContext* context = nullptr;
    if (!SendAndWait(request, &context, nullptr) || context == nullptr) {
        return CClientInterface::kLoginNoReply;
    }
    // Only the log-in result counts: a generic or foreign reply, or one that
    // does not hold its fields, is no answer.
    int32_t status = CClientInterface::kLoginNoReply;
    const uint8_t* reply = context->GetReply();
    if (reply != nullptr &&
        TransactionHeader(reply)->type == COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT) {
        int32_t read_status = 0;
        int64_t read_id = -1;
        CBrixString read_text;
        const uint8_t* reply_body = TransactionBody(reply);
        if (ReadBody(reply_body, reply_body + TransactionHeader(reply)->body_length, kLoginReply,
                     read_status, read_id, read_text) >= 0) {
            status = read_status;
            if (user_id != nullptr) {
                *user_id = read_id;
            }
            if (text != nullptr) {
                *text = read_text;
            }
        }
    }
    // The reply is reached through the context, so its fields are copied out before the release.
    manager->ReleaseContext(context);
    return status;
}
