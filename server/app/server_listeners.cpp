#include "server/app/server_listeners.h"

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

CKorvaneServerAdminSocket::~CKorvaneServerAdminSocket() {
    Teardown();
}

bool CKorvaneServerAdminSocket::StopListening() {
    return StopSocketListening(*this);
}
