#include "server/app/server_listeners.h"

#include "server/app/server_interface.h"

namespace {

// Marked not connected, a listener hands no new connection on.
bool StopSocketListening(CCommSocket& listener) {
    listener.SetConnected(false);
    return true;
}

}  // namespace

CKorvaneServerClientInterface::~CKorvaneServerClientInterface() {
    Teardown();
}

bool CKorvaneServerClientInterface::StopListening() {
    return StopSocketListening(*this);
}

bool CKorvaneServerClientInterface::OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) {
    if (server_ == nullptr || accepted == nullptr) {
        return false;
    }
    server_->EndSessionOfConnection(accepted->GetSocketId());
    return true;
}

CKorvaneServerAdminSocket::~CKorvaneServerAdminSocket() {
    Teardown();
}

bool CKorvaneServerAdminSocket::StopListening() {
    return StopSocketListening(*this);
}

bool CKorvaneServerAdminSocket::OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) {
    if (server_ == nullptr || accepted == nullptr) {
        return false;
    }
    server_->EndAdministratorSessionOfConnection(accepted->GetSocketId());
    return true;
}
