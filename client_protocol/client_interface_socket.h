#pragma once

#include <atomic>
#include <cstdint>

#include "client_protocol/session_ended_notice.h"
#include "foundation/text/brix_string.h"
#include "transport/comm_socket.h"

class CClientInterface;

// The connection of a client program to the server. It tells its owner of
// every change of the connection, of a connection lost without the user
// asking, and asks it whether to go on waiting for a slow reply; it also
// sends the log-in. It keeps what the server said when it ended the
// session, if it did.
class CClientInterfaceSocket : public CCommSocketClient {
public:
    CClientInterfaceSocket();
    ~CClientInterfaceSocket() override;

    void SetOwner(CClientInterface* owner) { owner_ = owner; }
    CClientInterface* GetOwner() const { return owner_; }

    bool Connect(const CBrixString& host, int32_t port) override;
    bool Close() override;
    bool OnSocketClosed() override;
    virtual void OnConnectionLost();
    // The server's notice of a session's end is taken here, on the thread
    // that reads the connection, before the end of the connection it
    // precedes is seen.
    bool DispatchTransaction(CCommTransactionContext* context) override;
    bool ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool result) override;

    // Sends the log-in and waits for its result: the server's status (0
    // success), and with it the user's id and full name. 4 when the socket
    // is not connected, nothing was sent, or no sound log-in result came.
    int32_t SendLogin(const CBrixString& user_name, const CBrixString& password, int64_t* user_id,
                      CBrixString* text);

    bool IsClosedByUser() const { return closed_by_user_; }
    // Why the server ended the session of this connection; unknown when it
    // did not say (or has not ended it). A new connection forgets it.
    SessionEndReason GetSessionEndReason() const { return session_end_reason_; }

private:
    std::atomic<CClientInterface*> owner_{nullptr};
    std::atomic<bool> closed_by_user_{false};
    // Set while Connect runs: the close it starts with is not the user's,
    // and a failed attempt is reported by Connect's result alone.
    std::atomic<bool> connecting_{false};
    std::atomic<SessionEndReason> session_end_reason_{kSessionEndUnknown};
};
