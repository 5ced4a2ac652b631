#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/options/encrypt.h"
#include "foundation/storage/compression_manager.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "foundation/workers/comm_system_timer.h"
#include "transport/comm_socket_event_processor.h"
#include "transport/comm_transaction_endpoint.h"
#include "transport/connection_authentication.h"
#include "transport/outgoing_queue.h"
#include "transport/socket_transaction_manager.h"

class CCommAcceptedSocket;
class CCommIncomingTransactionProcessor;
class CCommSocket;
class CCommTransactionContext;
class CCommTransactionContextManager;
class CCommTransactionRouter;

// A timer that calls one operation of its socket.
class CCommSocketTimer : public CCommSystemTimer {
public:
    using Tick = void (CCommSocket::*)();
    CCommSocketTimer(CCommSocket* owner, Tick tick, int32_t period);
    ~CCommSocketTimer() override;
    void OnTimer() override;

private:
    CCommSocket* owner_;
    Tick tick_;
};

// The periods and limits of a connection. Accepted connections take their
// listener's.
struct CCommSocketTimings {
    int32_t connect_wait = 5000;
    int64_t reply_wait_limit = 600000;
    int32_t keep_alive_period = 2000;
    int64_t keep_alive_silence = 30000;
    int32_t cleanup_period = 2000;
    int32_t listen_restart_period = 2000;
    int32_t close_accepted_wait = 3000;
    int32_t stall_timeout = 5000;
    int32_t idle_wait = 3000;
    int32_t authentication_deadline = 10000;
    int32_t query_delay = 4000;
    int32_t query_period = 2000;
    int32_t max_body_size = 256 * 1024 * 1024;
    // Replies an accepted connection's peer has not read yet: at most this
    // many bytes and transactions wait, and the peer must take some within
    // the stall limit while any wait; otherwise it is disconnected.
    int64_t send_queue_bytes = CCommOutgoingQueue::kDefaultMaxBytes;
    int32_t send_queue_count = CCommOutgoingQueue::kDefaultMaxCount;
    int32_t send_stall_limit = 30000;
    // A listener's open connections, in all and from one peer address; one
    // more is accepted and closed at once. 0: no limit.
    int32_t max_connections = 0;
    int32_t max_connections_per_address = 0;
    // An accepted connection its owner has not admitted (a log-on) within
    // this period is closed, checked each clean-up period. 0: never.
    int32_t admission_deadline = 0;
};

// One TCP endpoint: a client connection, a listener or one accepted
// connection. It frames, decodes, sequences and dispatches what arrives and
// numbers, encodes and sends what goes out. A subclass closes the socket
// (Teardown) in its own destructor, so that no thread of the socket reaches a
// half-destroyed object.
class CCommSocket : public CCommSocketEventProcessor,
                    public CCommTransactionEndpoint,
                    public CCommAuthenticationIdentitySource {
public:
    enum Mode : int32_t { kModeClient = 0, kModeListener = 1, kModeAccepted = 2 };

    CCommSocket();
    ~CCommSocket() override;

    // Wiring by the owner: attaching the manager registers the socket.
    void SetTransactionContextManager(CCommTransactionContextManager* manager);
    void SetRouter(CCommTransactionRouter* router) { router_ = router; }
    CCommTransactionRouter* GetRouter() const { return router_; }

    // What contexts and sequencing call.
    int32_t GetSocketId() const override { return socket_id_; }
    void SetSocketId(int32_t id) override { socket_id_ = id; }
    CCommTransactionContextManager* GetTransactionContextManager() override { return manager_; }
    bool IsActive() override;
    bool IsClientConnection() override { return mode_ == kModeClient; }
    bool CloseAcceptedConnection() override;
    // The socket owns transaction from the call on: a failed send gives it
    // back to the pool unless the caller's context holds it.
    bool SendTransaction(uint8_t* transaction, CCommTransactionContext** context, bool wait,
                         CCommTransactionContext* partner) override;
    bool SendContextReply(CCommTransactionContext* context) override;
    bool SendMissingTransactionQuery(int32_t sequence_number) override;
    bool ContinueWaiting(CCommTransactionContext* context, int64_t waited_ms) override;
    void OnWaitFinished(CCommTransactionContext* context, bool result) override;
    CBrixString GetLocalAddressText() override { return local_address_; }
    CBrixString GetPeerAddressText() override { return peer_address_; }
    // The owner vouches for the connection (its peer logged on): the
    // admission deadline no longer applies to it.
    void Admit() override { admitted_ = true; }
    bool IsAdmitted() const { return admitted_; }

    bool Close() override;
    bool OnAccept(int socket, const CBrixString& address, int32_t port) override;
    bool OnSocketClosed() override;
    void* AllocateBuffer(int32_t length) override;
    bool FreeBuffer(void* buffer) override;
    void UpdateLastActivity() override;
    bool QueueReceivedBlock(uint8_t* buffer, int32_t length) override;
    bool ProcessQueuedBlocks() override;
    void SetConnected(bool connected) override;
    bool IsLocalAddressValid() override;

    // False ends the connection: its peer broke the protocol.
    virtual bool OnDataReceived(uint8_t* buffer, int32_t length);
    // Whether the socket thread may hand over the received transaction of
    // this header itself: only when its handling never waits on the peer.
    virtual bool MayDeliverOnSocketThread(const void* header);
    virtual bool IsValidHeader(const void* header);
    virtual bool OnAcceptedSocketRemoved(CCommAcceptedSocket*) { return false; }
    virtual bool ReleaseHeldTransactions();
    // An empty address listens on every interface; port 0 takes a free one.
    virtual bool Listen(int32_t port, const CBrixString& address);
    virtual bool ListenOnPort(int32_t port) { return Listen(port, CBrixString()); }
    // Connects and authenticates.
    virtual bool Connect(const CBrixString& host, int32_t port);
    virtual bool RemoveAcceptedSocket(CCommAcceptedSocket* accepted);
    virtual bool CloseAcceptedSockets();
    virtual bool IsEncodedTransaction(const void* transaction);
    // True with the reply in (*context)->GetReply(); the caller releases the
    // context. False: no reply, *context is null.
    virtual bool SendAndWait(uint8_t* transaction, CCommTransactionContext** context,
                             CCommTransactionContext* partner);
    virtual bool SendWithoutReply(uint8_t* transaction);
    virtual bool SendKeepAlive();
    virtual bool ForwardTransaction(CCommTransactionContext* context, CCommSocket* target);
    virtual bool ProcessReceivedTransaction(uint8_t* buffer, int32_t length);
    virtual CCommTransactionContext* GetTransactionContext(uint8_t* transaction);
    virtual bool DispatchTransaction(CCommTransactionContext* context);
    virtual bool HandleAuthenticationRequest(CCommTransactionContext* context);
    virtual bool HandleKeepAlive(CCommTransactionContext* context);
    virtual bool HandleMissingTransactionQuery(CCommTransactionContext* context);
    virtual bool HandleMissingTransactionResult(CCommTransactionContext* context);
    virtual CBrixString GetAuthenticationIdentity() { return GetLocalAddressText(); }
    virtual CBrixString GetAuthenticationToken();
    virtual bool CheckAuthenticationToken(const CBrixString& identity, const CBrixString& token);

    bool Authenticate();
    // Ends an accepted connection from its own incoming thread: the socket
    // thread notices the shutdown and the listener's clean-up destroys it.
    void ForceClose();
    // The listener's clean-up tick: destroys ended connections and closes
    // those past the admission deadline.
    void CleanUpAcceptedSockets();
    void ReturnClosedAcceptedSockets();
    void KeepAliveTick();
    // While a listener that closed unexpectedly still wants to listen: listen
    // again on its port until that works.
    void RestartListening();
    bool IsListeningWanted() const { return listening_wanted_; }

    // The socket id of the listener that accepted this connection; -1 for
    // any other socket.
    virtual int32_t GetListenerSocketId() const { return -1; }
    int32_t GetMode() const { return mode_; }
    bool IsAcceptedConnection() const { return mode_ == kModeAccepted; }
    bool IsAuthenticated() const { return authenticated_; }
    bool IsAuthenticationRequired() const { return authentication_required_; }
    void SetAuthenticationRequired(bool required) { authentication_required_ = required; }
    void SetStrictAuthentication(bool strict) { strict_ = strict; }
    bool IsStrictAuthentication() const { return strict_; }
    int32_t GetLocalPort() const { return local_port_; }
    CBrixString GetPeerAddress() const { return peer_address_; }
    int32_t GetPeerPort() const { return peer_port_; }
    int32_t GetAcceptedCount();
    CCommSocketTransactionManager* GetTransactionManager() { return &transaction_manager_; }
    CCommConnectionAuthenticationManager* GetAuthenticationManager() { return &authentication_; }
    // Takes effect for the next connect, listen or accept.
    void SetTimings(const CCommSocketTimings& timings) { timings_ = timings; }
    const CCommSocketTimings& GetTimings() const { return timings_; }

protected:
    // Closes and unregisters; every concrete destructor calls it first.
    void Teardown();
    bool CreateIncomingProcessor();
    void DeleteIncomingProcessor();
    void ApplyTimings();
    bool StartConnection(int socket);

private:
    bool DropUnsent(uint8_t* transaction, CCommTransactionContext* context);
    // Whether the listener may take one more connection from address under
    // its caps; accepted_lock_ is held.
    bool HasRoomFor(const CBrixString& address) REQUIRES(accepted_lock_);
    void CloseUnadmitted();
    // Sends our held transaction of context held_id again, resend flag set.
    bool ResendHeld(CCommTransactionContextManager* manager, int64_t held_id);

    int32_t mode_;
    std::atomic<CCommTransactionContextManager*> manager_;
    std::atomic<CCommTransactionRouter*> router_;
    // Guards accepted_, ended_ and per_address_: the listener's accepted
    // connections.
    CBrixLock accepted_lock_;
    std::unordered_map<int, CCommAcceptedSocket*> accepted_ GUARDED_BY(accepted_lock_);
    // Open accepted connections by peer address.
    std::unordered_map<std::string, int32_t> per_address_ GUARDED_BY(accepted_lock_);
    std::vector<CCommAcceptedSocket*> ended_ GUARDED_BY(accepted_lock_);
    CCompressionManager send_compressor_;
    CCompressionManager receive_expander_;
    CEncrypt send_cipher_;
    CEncrypt receive_cipher_;
    CBrixString local_address_;
    int32_t local_port_;
    CBrixString peer_address_;
    int32_t peer_port_;
    std::atomic<bool> authentication_required_;
    std::atomic<bool> authenticated_;
    std::atomic<bool> strict_;
    std::atomic<bool> admitted_;
    // When an accepted connection was taken (steady milliseconds).
    int64_t accepted_at_;
    CCommConnectionAuthenticationManager authentication_;
    // Guards processor_ while it is made, used to deliver or ended.
    std::mutex processor_lock_;
    CCommIncomingTransactionProcessor* processor_;
    std::atomic<int32_t> socket_id_;
    std::unique_ptr<CCommSocketTimer> keep_alive_timer_;
    std::unique_ptr<CCommSocketTimer> cleanup_timer_;
    std::unique_ptr<CCommSocketTimer> listen_restart_timer_;
    std::atomic<bool> listening_wanted_;
    std::atomic<bool> restart_in_progress_;
    CCommSocketTransactionManager transaction_manager_;
    CCommSocketTimings timings_;
    bool torn_down_;

    friend class CCommAcceptedSocket;
};

// One connection accepted by a listener; it lives until its thread ends and
// the listener's clean-up destroys it.
class CCommAcceptedSocket : public CCommSocket {
public:
    CCommAcceptedSocket(CCommSocket* listener, int socket_handle);
    ~CCommAcceptedSocket() override;

    bool OnThreadExit() override;
    bool IsEncodedTransaction(const void* transaction) override;
    CCommSocket* GetListener() const { return listener_; }
    int32_t GetListenerSocketId() const override {
        return listener_ != nullptr ? listener_->GetSocketId() : -1;
    }
    int GetListenerKey() const { return key_; }

private:
    CCommSocket* listener_;
    int key_;
};

// The plain connecting socket of a client program.
class CCommSocketClient : public CCommSocket {
public:
    CCommSocketClient() = default;
    ~CCommSocketClient() override;
};
