/*
 * Relays connection events to the owning CAdminInterface and carries out the log-in exchange. A
 * requested close and a close reported by the socket both reset the owner's log-in state;
 * closed_by_user_ then decides whether the owner also hears of a lost connection. Relays load the
 * atomic owner_ once into a local, so a null stored by another thread cannot slip in between the
 * test and the call.
 */
#include "admin/shell/admin_interface_socket.h"

#include "admin/shell/admin_interface.h"
#include "admin/shell/admin_request.h"
#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"

// The owner is cleared before the teardown, so a close during it makes no call into the owner.
CAdminInterfaceSocket::~CAdminInterfaceSocket() {
    owner_ = nullptr;
    Teardown();
}

bool CAdminInterfaceSocket::Connect(const CBrixString& host, int32_t port) {
    // The connect closes what was open first, and may close again when it
    // fails: neither is a lost connection.
    closed_by_user_ = true;
    if (!CCommSocketAdmin::Connect(host, port)) {
        return false;
    }
    // Cleared only after success: a failed connect leaves the flag true, and no loss is reported
    // for it.
    closed_by_user_ = false;
    return true;
}

bool CAdminInterfaceSocket::Close() {
    closed_by_user_ = true;
    const bool closed = CCommSocketAdmin::Close();
    if (CAdminInterface* owner = owner_) {
        owner->ResetLogInState();
    }
    return closed;
}

bool CAdminInterfaceSocket::OnSocketClosed() {
    const bool result = CCommSocketAdmin::OnSocketClosed();
    if (CAdminInterface* owner = owner_) {
        owner->ResetLogInState();
    }
    // The exchange tests and sets in one step: the first close event finds false and reports the
    // loss, later ones find true until the next successful Connect.
    if (!closed_by_user_.exchange(true)) {
        OnConnectionLost();
    }
    return result;
}

void CAdminInterfaceSocket::OnConnectionLost() {
    if (CAdminInterface* owner = owner_) {
        owner->OnConnectionDropped();
    }
}

bool CAdminInterfaceSocket::ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) {
    CAdminInterface* owner = owner_;
    return owner != nullptr && owner->OnWaitingForReply(context, waited_ms);
}

void CAdminInterfaceSocket::OnWaitFinished(CCommTransactionContext* context, bool result) {
    if (CAdminInterface* owner = owner_) {
        owner->OnWaitFinished(context, result);
    }
}

int32_t CAdminInterfaceSocket::Login(const CBrixString& user_name, const CBrixString& password,
                                     uint8_t* may_edit) {
    uint8_t edit = 1;
    int32_t result = kAdminLoginNoConnection;
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (IsConnected() && manager != nullptr) {
        CBrixString name = user_name;
        CBrixString secret = password;
        uint8_t* request = BuildAdminRequest(manager, COMM_TRANSACTION_23_ADMIN_LOGIN, 0,
                                             kAdminTexts, name, secret);
        CCommTransactionContext* context = nullptr;
        if (request != nullptr && SendAndWait(request, &context, nullptr)) {
            const uint8_t* reply = context->GetReply();
            // Read into locals first, so a reply that breaks off partway cannot change edit or
            // result.
            uint8_t read_edit = 1;
            int32_t read_result = kAdminLoginNoConnection;
            // Only a whole log-in reply counts; anything else is no reply.
            if (reply != nullptr &&
                TransactionHeader(reply)->type == COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT &&
                ReadAdminReply(reply, kAdminLoginResult, read_edit, read_result)) {
                edit = read_edit;
                result = read_result;
            }
            // Reached for an unfit reply too, since the context must go back either way.
            manager->ReleaseContext(context);
        }
    }
    if (may_edit != nullptr) {
        *may_edit = edit;
    }
    return result;
}
