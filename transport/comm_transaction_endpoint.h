#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CCommTransactionContext;
class CCommTransactionContextManager;

// What contexts and sequencing need of a connection. The socket implements
// it; sequencing and contexts never see the network themselves.
class CCommTransactionEndpoint {
public:
    virtual ~CCommTransactionEndpoint() = default;

    virtual int32_t GetSocketId() const = 0;
    virtual void SetSocketId(int32_t id) = 0;
    virtual CCommTransactionContextManager* GetTransactionContextManager() = 0;
    // Listens or is connected and usable.
    virtual bool IsActive() = 0;
    // The connecting side of a connection (not a listener or an accepted one).
    virtual bool IsClientConnection() = 0;
    // Ends an accepted connection without waiting for it (its I/O thread
    // notices and ends it); false for any other kind of endpoint.
    virtual bool CloseAcceptedConnection() { return false; }
    // The peer's address as text; empty when there is no peer.
    virtual CBrixString GetPeerAddressText() { return CBrixString(); }
    // The owner vouches for the connection (see CCommSocketTimings).
    virtual void Admit() {}

    // Sends transaction as the request (or, with its reply flag set, the reply)
    // of *context; a null *context gets a new one.
    virtual bool SendTransaction(uint8_t* transaction, CCommTransactionContext** context, bool wait,
                                 CCommTransactionContext* partner) = 0;
    // Sends the reply stored in context.
    virtual bool SendContextReply(CCommTransactionContext* context) = 0;
    // Sends a transaction nobody waits an answer to; the buffer is taken
    // (freed when it cannot be sent). An endpoint that cannot send alone
    // drops it.
    virtual bool SendWithoutReply(uint8_t* transaction);
    virtual bool SendMissingTransactionQuery(int32_t sequence_number) = 0;

    // Asked once a second after the first quiet seconds of a wait for a reply.
    virtual bool ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) = 0;
    virtual void OnWaitFinished(CCommTransactionContext* context, bool result) = 0;
};
