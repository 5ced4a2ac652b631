#pragma once

#include "admin_protocol/comm_socket_admin.h"
#include "transport/comm_socket.h"

class CKorvaneServerInterface;

// The server's listener for desktop and command-line clients.
class CKorvaneServerClientInterface : public CCommSocket {
public:
    CKorvaneServerClientInterface() = default;
    ~CKorvaneServerClientInterface() override;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    CKorvaneServerInterface* GetServer() const { return server_; }
    // First step of the server's stop: no new connection is taken while the
    // open ones finish.
    virtual bool StopListening();
    // The session of a connection that went away is logged off.
    bool OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) override;
    // Logged, so that clients that cannot reach it are explained.
    void OnListeningLost(int32_t reason) override;
    void OnListeningResumed() override;

private:
    CKorvaneServerInterface* server_ = nullptr;
};

// The server's listener for administrator programs.
class CKorvaneServerAdminSocket : public CCommSocketAdmin {
public:
    // Its newcomers may take the places of the connection cap kept for
    // administrators.
    CKorvaneServerAdminSocket() { SetTakesKeptPlaces(true); }
    ~CKorvaneServerAdminSocket() override;

    void SetServer(CKorvaneServerInterface* server) { server_ = server; }
    CKorvaneServerInterface* GetServer() const { return server_; }
    virtual bool StopListening();
    // The administrator session of a connection that went away ends, and
    // with it the administration lock it held.
    bool OnAcceptedSocketRemoved(CCommAcceptedSocket* accepted) override;
    void OnListeningLost(int32_t reason) override;
    void OnListeningResumed() override;

private:
    CKorvaneServerInterface* server_ = nullptr;
};
