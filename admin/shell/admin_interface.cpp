/*
 * Holds the administrator's connection to the server and the login state that guards its requests.
 * The constructor wires socket, router and context manager together; ConnectAndLogin then opens
 * the connection and logs in. Requests pass through SendAndWait, which takes over the request
 * buffer and lends out a reply that stays valid until ReleaseReply. SendAndAck does both steps for
 * yes-or-no replies. The rest locates installed programs on disk.
 */
#include "admin/shell/admin_interface.h"

#include "admin/shell/admin_interface_socket.h"
#include "admin_protocol/admin_transactions.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"
#include "transport/transport_transactions.h"

CAdminInterface::CAdminInterface()
    : socket_(nullptr),
      port_(kDefaultServerPort),
      logged_in_(false),
      may_edit_administrators_(1),
      service_control_(std::make_unique<CServerServiceControl>()) {
    CreateSocket();
}

void CAdminInterface::SetServiceControl(std::unique_ptr<CServerServiceControl> control) {
    // A null control brings back the default one, so service_control_ is never null.
    service_control_ = control != nullptr ? std::move(control)
                                          : std::make_unique<CServerServiceControl>();
}

CAdminInterface::~CAdminInterface() {
    // The router's thread ends before the context manager does.
    Teardown();
    delete socket_;
    socket_ = nullptr;
}

void CAdminInterface::Teardown() {
    if (socket_ != nullptr) {
        // The owner is detached before the close, and the router is shut down last, once the
        // socket can bring it no more requests.
        socket_->SetOwner(nullptr);
        // The close waits for a callback its I/O thread is making.
        socket_->Close();
    }
    router_.Shutdown();
}

bool CAdminInterface::CreateSocket() {
    socket_ = new CAdminInterfaceSocket;
    host_.Empty();
    user_name_.Empty();
    port_ = kDefaultServerPort;
    logged_in_ = false;
    may_edit_administrators_ = 1;
    installation_folder_ = GetProgramFolder();
    router_.SetTransactionContextManager(&context_manager_);
    router_.SetOwner(this);
    socket_->SetOwner(this);
    socket_->SetTransactionContextManager(&context_manager_);
    socket_->SetRouter(&router_);
    return true;
}

void CAdminInterface::ResetLogInState() {
    logged_in_ = false;
}

int32_t CAdminInterface::ConnectAndLogin(const CBrixString& user_name,
                                         const CBrixString& password) {
    if (socket_ == nullptr || !socket_->Connect(host_, port_)) {
        return kAdminLoginNoConnection;
    }
    const int32_t result = Login(user_name, password);
    // A refused login does not leave an open connection behind.
    if (result != kAdminLoginSucceeded && socket_->IsConnected()) {
        socket_->Close();
    }
    return result;
}

int32_t CAdminInterface::Login(const CBrixString& user_name, const CBrixString& password) {
    if (socket_ == nullptr || !socket_->IsConnected()) {
        return kAdminLoginNoConnection;
    }
    uint8_t may_edit = 1;
    const int32_t result = socket_->Login(user_name, password, &may_edit);
    if (result == kAdminLoginSucceeded) {
        // Must be set before the name lookup below, which sends a request of its own, and
        // SendAndWait refuses requests while IsLoggedIn is false.
        logged_in_ = true;
        may_edit_administrators_ = may_edit;
        user_name_ = LookupAdministratorName(user_name);
    }
    return result;
}

bool CAdminInterface::IsLoggedIn() {
    // The flag alone is not enough, since it can still be set after the connection has gone.
    return socket_ != nullptr && socket_->IsConnected() && logged_in_;
}

bool CAdminInterface::Disconnect() {
    if (socket_ == nullptr || !socket_->IsConnected()) {
        return false;
    }
    return socket_->Close();
}

// Returns the name as the server spells it: entering "ADMIN" gives "Admin" if that is stored.
// Without a match, or without a list, the given name comes back.
CBrixString CAdminInterface::LookupAdministratorName(const CBrixString& name) {
    CBrixString stored = name;
    CBrixList accounts;
    GetAdministrators(accounts);
    for (void* value = accounts.RemoveHead(); value != nullptr; value = accounts.RemoveHead()) {
        auto* account = static_cast<CAdminDataAdministrator*>(value);
        if (account->UserName.CompareNoCase(name) == 0) {
            stored = account->UserName;
        }
        // The loop runs on after a match because every account in the list has to be deleted.
        delete account;
    }
    return stored;
}

uint8_t* CAdminInterface::SendAndWait(uint8_t* transaction,
                                      CCommTransactionContext** reply_context) {
    if (reply_context != nullptr) {
        *reply_context = nullptr;
    }
    if (transaction == nullptr) {
        return nullptr;
    }
    if (reply_context == nullptr || !IsLoggedIn()) {
        // This method owns the buffer from the call on, so a request that cannot be sent is freed
        // here.
        context_manager_.FreeBuffer(transaction);
        return nullptr;
    }
    CCommTransactionContext* context = nullptr;
    if (!socket_->SendAndWait(transaction, &context, nullptr)) {
        return nullptr;
    }
    // A context without a reply is released at once, as the caller receives no pointer to it.
    if (context->GetReply() == nullptr) {
        context_manager_.ReleaseContext(context);
        return nullptr;
    }
    *reply_context = context;
    return context->GetReply();
}

bool CAdminInterface::SendAndAck(uint8_t* transaction, bool* answered) {
    if (answered != nullptr) {
        *answered = false;
    }
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = SendAndWait(transaction, &context);
    if (reply == nullptr) {
        return false;
    }
    uint8_t value = 0;
    // The value is copied out before the release, because the reply belongs to the context.
    const bool read = ReadBoolResult(reply, &value);
    ReleaseReply(context);
    if (answered != nullptr) {
        *answered = read;
    }
    return read && value != 0;
}

void CAdminInterface::ReleaseReply(CCommTransactionContext* reply_context) {
    if (reply_context != nullptr && socket_ != nullptr) {
        context_manager_.ReleaseContext(reply_context);
    }
}

CBrixString CAdminInterface::GetInstallFilePath(const CBrixString& file_name) const {
    // The system is handed this path as it stands: folders joined with '/'.
    return CombinePath(installation_folder_, file_name);
}

bool CAdminInterface::IsProgramInstalled(const CBrixString& file_name) const {
    const CBrixString path = GetInstallFilePath(file_name);
    return !path.IsEmpty() && FileExists(path);
}

CBrixString FindServerProgramFolder(const CBrixString& administrator_folder,
                                    const CBrixString& build_relative) {
    const CBrixString built = CombinePath(CombinePath(administrator_folder, build_relative),
                                          CBrixString());
    // The administrator's own folder is tried first, then the build folder. If neither holds the
    // server program, the administrator's folder is returned, so a result does not prove that the
    // program exists.
    for (const CBrixString& folder : {administrator_folder, built}) {
        if (!folder.IsEmpty() && FileExists(CombinePath(folder, CBrixString(kServerProgramName)))) {
            return folder;
        }
    }
    return administrator_folder;
}

bool CAdminInterface::IsServerProgramInstalled() const {
    return IsProgramInstalled(CBrixString(kServerProgramName));
}
