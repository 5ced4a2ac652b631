/*
 * Ties the two listeners to the server that owns them. When an accepted connection goes away, its
 * socket id is passed to the server, which ends whatever client or administrator session is bound
 * to that id. Losing or regaining the listening address becomes a logged event naming the
 * listener, its port and address.
 */
#include "server/app/server_listeners.h"

#include <string>

#include "server/app/server_events.h"
#include "server/app/server_interface.h"

namespace {

// Marked not connected, a listener hands no new connection on.
bool StopSocketListening(CCommSocket& listener) {
    listener.SetConnected(false);
    return true;
}

// "client port 8307 on 10.0.0.5", as the start-up names a listener.
std::string DescribeListener(const char* name, CCommSocket& listener) {
    CBrixString address = listener.GetLocalAddressText();
    // An empty address means every interface, so the log shows it as 0.0.0.0.
    return std::string(name) + " port " + std::to_string(listener.GetLocalPort()) + " on " +
           (address.IsEmpty() ? std::string("0.0.0.0") : std::string(address.GetAnsi()));
}

// Any reason other than kReasonAddressLost is worded as a close by the system.
void ReportListeningLost(const char* name, CCommSocket& listener, int32_t reason) {
    ReportServerEventWithCause(
        kServerEventListenerLost,
        DescribeListener(name, listener) +
            (reason == CCommSocketEventProcessor::kReasonAddressLost
                 ? ", an address that is no longer this computer's"
                 : ", which the system closed"));
}

void ReportListeningResumed(const char* name, CCommSocket& listener) {
    ReportServerEventWithCause(kServerEventListenerResumed, DescribeListener(name, listener));
}

}  // namespace

CKorvaneServerClientInterface::~CKorvaneServerClientInterface() {
    // Called here rather than left to the base destructor: once this body ends, virtual calls no
    // longer reach this class's overrides.
    Teardown();
}

bool CKorvaneServerClientInterface::StopListening() {
    return StopSocketListening(*this);
}

bool CKorvaneServerClientInterface::OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) {
    // Until SetServer has run there is no server to tell, and the result is false.
    if (server_ == nullptr || accepted == nullptr) {
        return false;
    }
    server_->EndSessionOfConnection(accepted->GetSocketId());
    return true;
}

CKorvaneServerAdminSocket::~CKorvaneServerAdminSocket() {
    Teardown();
}

void CKorvaneServerClientInterface::OnListeningLost(int32_t reason) {
    ReportListeningLost("client", *this, reason);
}

void CKorvaneServerClientInterface::OnListeningResumed() {
    ReportListeningResumed("client", *this);
}

bool CKorvaneServerAdminSocket::StopListening() {
    return StopSocketListening(*this);
}

bool CKorvaneServerAdminSocket::OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) {
    if (server_ == nullptr || accepted == nullptr) {
        return false;
    }
    // The result of ending the session is dropped; true means only that the server was told.
    server_->EndAdministratorSessionOfConnection(accepted->GetSocketId());
    return true;
}

void CKorvaneServerAdminSocket::OnListeningLost(int32_t reason) {
    ReportListeningLost("administrator", *this, reason);
}

void CKorvaneServerAdminSocket::OnListeningResumed() {
    ReportListeningResumed("administrator", *this);
}
