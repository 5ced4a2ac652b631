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
#include "transport/request_budget.h"
#include "transport/server_bounds.h"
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
    // How often a connecting side looks for silence, and how long a silence
    // brings a keep-alive.
    int32_t keep_alive_period = 2000;
    int64_t keep_alive_silence = 30000;
    int32_t cleanup_period = 2000;
    int32_t listen_restart_period = 2000;
    // How often a connection or listener makes sure the address it is bound
    // to is still this computer's.
    int32_t address_check_period = CCommSocketEventProcessor::kLocalAddressCheckPeriod;
    int32_t stall_timeout = 5000;
    // How often an accepted connection checks its authentication deadline.
    int32_t idle_wait = 3000;
    int32_t authentication_deadline = 10000;
    int32_t query_delay = 4000;
    int32_t query_period = 2000;
    int32_t max_body_size = 256 * 1024 * 1024;
    // Replies an accepted connection's peer has not read or not acknowledged
    // yet: at most this many bytes and transactions, and the peer must take
    // some within the stall limit while any wait unread; otherwise it is
    // disconnected.
    int64_t send_queue_bytes = CCommOutgoingQueue::kDefaultMaxBytes;
    int32_t send_queue_count = CCommOutgoingQueue::kDefaultMaxCount;
    int32_t send_stall_limit = 30000;
    // Requests an accepted connection has received and not answered yet: at
    // this many, or past this many bytes, it is read no further until some
    // are answered (TCP holds the peer back); over the bound for the stall
    // limit, it is disconnected. 0 turns a limit off.
    int32_t request_queue_count = 1024;
    int64_t request_queue_bytes = 16 * 1024 * 1024;
    // A listener's connections that its owner has not admitted (their peer
    // has not logged on), in all and from one peer address. A new connection
    // over the total pushes out the oldest unadmitted one of the address that
    // holds the most; one over its address's cap is closed at once. Admitted
    // connections count against neither. 0: no limit.
    int32_t max_unadmitted = 0;
    int32_t max_unadmitted_per_address = 0;
    // An accepted connection its owner has not admitted within this period
    // is closed, checked each clean-up period. 0: never.
    int32_t admission_deadline = 0;
};

// Where the last connection attempt of a socket stopped, so that its caller
// can tell the user why.
struct CCommConnectFailure {
    enum Step : int32_t {
        kNone,       // connected
        kPort,       // the port is not 2 to 65534
        kAddress,    // the host gives no IPv4 address
        kConnect,    // no TCP connection came about (error says why)
        kHandshake,  // connected, but the peer did not complete the handshake
    };
    Step step = kNone;
    int32_t error = 0;  // a PlatformSocketErrorCode, for kConnect
};

// One TCP endpoint: a client connection, a listener or one accepted
// connection. It frames, decodes, sequences and dispatches what arrives and
// numbers, encodes and sends what goes out. A subclass closes the socket
// (Teardown) in its own destructor, so that neither its I/O thread nor its
// timers reach a half-destroyed object.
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
    // admission deadline and the caps on unadmitted connections no longer
    // apply to it.
    void Admit() override;
    // A listener's connections share these with those of the server's other
    // listeners; set before Listen.
    void SetServerBounds(std::shared_ptr<CCommServerBounds> bounds) { bounds_ = std::move(bounds); }
    // A listener whose newcomers may take the places the bounds keep.
    void SetTakesKeptPlaces(bool takes) { takes_kept_places_ = takes; }
    // What an accepted connection holds for its peer, as the server's bounds
    // count it: its unanswered requests, the replies it keeps until they
    // are acknowledged and the copies still queued for the network; nothing
    // once it has closed.
    int64_t GetHeldForPeer();
    // The server's bounds have the connection read no further until their
    // total is back under the ceiling; from any thread.
    void HoldBackForServer();
    bool IsHeldBackByServer() const { return held_by_server_; }
    // The server's bounds give the connection up: it is closed, and nothing
    // more is sent or kept for it meanwhile, so that its holdings stop
    // growing at once.
    void GiveUpForServer();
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
    // False while the connection's unanswered requests fill their bound:
    // received transactions then wait, and the connection is not read.
    bool IsTakingTransactions();
    virtual bool IsValidHeader(const void* header);
    virtual bool OnAcceptedSocketRemoved(CCommAcceptedSocket*) { return false; }
    virtual bool ReleaseHeldTransactions();
    // An empty address, or the wildcard 0.0.0.0, listens on every interface;
    // port 0 takes a free one. An address that is not this computer's fails;
    // a failure leaves its cause in GetListenError. Bind, then StartAccepting.
    virtual bool Listen(int32_t port, const CBrixString& address);
    // Takes the address and port, and listens: from here on connections
    // wait for the accepting that StartAccepting begins, so that an owner
    // can claim its ports before it makes anything and serve once it is
    // ready. Failures as Listen's.
    bool Bind(int32_t port, const CBrixString& address);
    bool StartAccepting();
    virtual bool ListenOnPort(int32_t port) { return Listen(port, CBrixString()); }
    // Connects and authenticates; after a failure GetConnectFailure says
    // where it stopped.
    virtual bool Connect(const CBrixString& host, int32_t port);
    CCommConnectFailure GetConnectFailure() const { return connect_failure_; }
    virtual bool RemoveAcceptedSocket(CCommAcceptedSocket* accepted);
    virtual bool CloseAcceptedSockets();
    virtual bool IsEncodedTransaction(const void* transaction);
    // True with the reply in (*context)->GetReply(); the caller releases the
    // context. False: no reply, *context is null.
    virtual bool SendAndWait(uint8_t* transaction, CCommTransactionContext** context,
                             CCommTransactionContext* partner);
    bool SendWithoutReply(uint8_t* transaction) override;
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
    // Ends the connection from any thread: its I/O thread notices the
    // shutdown, and an accepted connection is then destroyed by its
    // listener's clean-up.
    void ForceClose();
    // The listener's clean-up tick: destroys ended connections and closes
    // those past the admission deadline.
    void CleanUpAcceptedSockets();
    void ReturnClosedAcceptedSockets();
    // While a listener that closed unexpectedly still wants to listen: listen
    // again on its address and port until that works.
    void RestartListening();
    bool IsListeningWanted() const { return listening_wanted_; }
    // A listener closed unexpectedly (its address is no longer this
    // computer's, or the system ended it) and tries again; and it listens
    // again. On the socket's I/O thread and the restart timer's thread.
    virtual void OnListeningLost(int32_t /*reason*/) {}
    virtual void OnListeningResumed() {}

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
    // The address and port the socket is bound to; for a listener, the
    // address it was asked for (empty: every interface).
    int32_t GetLocalPort() const { return local_port_; }
    // Why the last Listen failed (a PlatformSocketErrorCode); 0 after one
    // that worked.
    int32_t GetListenError() const { return listen_error_; }
    CBrixString GetPeerAddress() const { return peer_address_; }
    int32_t GetPeerPort() const { return peer_port_; }
    int32_t GetAcceptedCount();
    // The accepted connections not admitted yet.
    int32_t GetUnadmittedCount();
    // The requests received and not answered yet.
    int32_t GetUnansweredCount() const { return requests_->GetCount(); }
    CCommSocketTransactionManager* GetTransactionManager() { return &transaction_manager_; }
    CCommConnectionAuthenticationManager* GetAuthenticationManager() { return &authentication_; }
    // Takes effect for the next connect, listen or accept.
    void SetTimings(const CCommSocketTimings& timings) { timings_ = timings; }
    const CCommSocketTimings& GetTimings() const { return timings_; }

protected:
    // Closes and unregisters; every concrete destructor calls it first.
    void Teardown();
    void ApplyTimings();
    bool StartConnection(int socket);
    // The periodic work of a connection, on its I/O thread: deadlines of
    // the framing, queries for missing transactions, keep-alives, and the
    // bound of unanswered requests.
    void OnTick() override;
    void OnWake() override;

private:
    // A new descriptor bound to address (empty: every interface) and port,
    // listening; -1 with *error set when that failed.
    static int OpenListeningSocket(const CBrixString& address, int32_t port, int32_t* error);
    // Watches the attached listening descriptor and accepts from it; under
    // the close lock. The address and port stay those Bind stored.
    bool WatchListener();
    bool DropUnsent(uint8_t* transaction, CCommTransactionContext* context);
    // Whether the calling thread may read its own replies (see
    // BeginOwnReading), which then come without a hand-off.
    bool MayReadOwnReply() const;
    // Takes the connection's bytes on this thread, which reads them, until
    // context is woken, the connection ends or limit_ms pass.
    void ReadOwnReply(CCommTransactionContext* context, int32_t limit_ms);
    // Makes room for one more unadmitted connection from address: none when
    // its address holds its cap; otherwise, when the total or every
    // descriptor is taken, the oldest unadmitted connection of the busiest
    // address is pushed out, and none is made when there is no such one
    // (kNoRoom).
    enum class Room { kMade, kAddressFull, kNoRoom };
    Room MakeRoomFor(const std::string& address, bool descriptors_taken) REQUIRES(accepted_lock_);
    // The unadmitted connections in all, and by address key.
    int32_t CountUnadmitted(std::unordered_map<std::string, int32_t>* per_address)
        REQUIRES(accepted_lock_);
    // Pushes out the oldest unadmitted connection of the address that holds
    // the most; false when there is none.
    bool PushOutOldestUnadmitted(const std::unordered_map<std::string, int32_t>& per_address)
        REQUIRES(accepted_lock_);
    void OnOutOfDescriptors() override;
    void CloseUnadmitted();
    // Sends our held transaction of context held_id again, resend flag set.
    bool ResendHeld(CCommTransactionContextManager* manager, int64_t held_id);
    void KeepAliveTick();
    // Whether the replies the peer has read (its network took them) and not
    // acknowledged pass their bound.
    bool IsReadUnacknowledgedOverBound();
    // An accepted connection's sends wait in its queue while the replies its
    // peer has read and not acknowledged pass their bound, and go out again
    // once it has acknowledged enough. A peer busy sending us a transaction
    // can acknowledge only after it, so it is given the queue's stall limit
    // to do so, and a peer that never does is closed at the queue's bounds.
    void UpdateSendHold();
    // Sends a keep-alive, which carries our acknowledgement, once we took
    // much without acknowledging it; a client only.
    void AcknowledgeIfDue();
    // Asks the peer for its acknowledgement once we sent much it has not
    // acknowledged; an accepted connection only. Under the send lock.
    void AskForAcknowledgementIfDue();
    void OnQueuedBytesChanged(int64_t delta) override;
    // A received request goes on to the router, counted against the
    // connection's bound.
    void ChargeRequest(CCommTransactionContext* context);
    // Holds reading back while the unanswered requests fill their bound or
    // the server's bounds ask for it, and takes transactions again once
    // neither does; on the I/O thread.
    void UpdateReadingHold();
    bool IsRequestBoundFull() const;
    int32_t TickPeriod() const;

    int32_t mode_;
    std::atomic<CCommTransactionContextManager*> manager_;
    std::atomic<CCommTransactionRouter*> router_;
    // Guards accepted_ and ended_ (the listener's accepted connections) and
    // their pushed_out_ marks.
    CBrixLock accepted_lock_;
    std::unordered_map<int, CCommAcceptedSocket*> accepted_ GUARDED_BY(accepted_lock_);
    std::vector<CCommAcceptedSocket*> ended_ GUARDED_BY(accepted_lock_);
    CCompressionManager send_compressor_;
    CCompressionManager receive_expander_;
    CEncrypt send_cipher_;
    CEncrypt receive_cipher_;
    CBrixString local_address_;
    int32_t local_port_;
    int32_t listen_error_ = 0;
    CBrixString peer_address_;
    int32_t peer_port_;
    std::atomic<bool> authentication_required_;
    std::atomic<bool> authenticated_;
    std::atomic<bool> strict_;
    std::atomic<bool> admitted_;
    // An accepted connection pushed out to make room: it no longer counts as
    // unadmitted while it closes. Guarded by the listener's accepted_lock_.
    bool pushed_out_ = false;
    // When an accepted connection was taken (steady milliseconds), and the
    // key its peer address is counted under.
    int64_t accepted_at_;
    // Which accept this was, in the listener's order: the age of two
    // connections taken within one millisecond still differs.
    int64_t accept_number_ = 0;
    // The listener's accepts so far; only its accepting I/O thread counts.
    int64_t accepts_ = 0;
    std::string address_key_;
    CCommConnectionAuthenticationManager authentication_;
    // Used on the I/O thread, or by others while the socket is not watched.
    std::unique_ptr<CCommIncomingTransactionProcessor> processor_;
    std::atomic<int32_t> socket_id_;
    // Set once a connecting side authenticated: its ticks send keep-alives.
    std::atomic<bool> keeping_alive_;
    // Steady times of the next missing-transaction query and keep-alive
    // check; I/O thread only.
    int64_t next_query_ = 0;
    int64_t next_keep_alive_ = 0;
    // The received requests not answered yet, shared with their contexts.
    std::shared_ptr<CCommRequestBudget> requests_;
    // Since when reading is held back; I/O thread only.
    int64_t held_since_ = 0;
    std::shared_ptr<CCommServerBounds> bounds_;
    bool takes_kept_places_ = false;
    std::atomic<bool> held_by_server_{false};
    std::atomic<bool> given_up_by_server_{false};
    // The bytes waiting in the outgoing queue.
    std::atomic<int64_t> queued_for_peer_{0};
    // Makes UpdateSendHold's look at the held replies and its hold one step,
    // so that of a send and an acknowledgement the later one decides. Taken
    // before the sequencing's lock and the outgoing queue's.
    CPlainMutex send_hold_lock_;
    std::unique_ptr<CCommSocketTimer> cleanup_timer_;
    std::unique_ptr<CCommSocketTimer> listen_restart_timer_;
    std::atomic<bool> listening_wanted_;
    std::atomic<bool> restart_in_progress_;
    CCommSocketTransactionManager transaction_manager_;
    CCommSocketTimings timings_;
    bool torn_down_;
    // Written and read by the thread that calls Connect.
    CCommConnectFailure connect_failure_;

    friend class CCommAcceptedSocket;
};

// One connection accepted by a listener; it lives until it closes and the
// listener's clean-up destroys it.
class CCommAcceptedSocket : public CCommSocket {
public:
    CCommAcceptedSocket(CCommSocket* listener, int socket_handle);
    ~CCommAcceptedSocket() override;

    // Tells the listener, which destroys the connection at its next
    // clean-up.
    bool OnSocketClosed() override;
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
