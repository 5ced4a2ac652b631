#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/storage/cache_memory_manager.h"
#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "foundation/workers/comm_system_timer.h"
#include "transport/transaction_context.h"

class CCommTransactionContextManager;
class CCommTransactionEndpoint;

// Releases finished contexts that have been idle too long.
class ContextAgingTimer : public CCommSystemTimer {
public:
    static constexpr int32_t kDefaultPeriod = 5000;

    explicit ContextAgingTimer(CCommTransactionContextManager* owner);
    ~ContextAgingTimer() override;
    void OnTimer() override;

private:
    CCommTransactionContextManager* owner_;
};

// The registry through which a context finds the socket of its exchange. A
// socket is called only under the registry's lock, so unregistering waits for
// any call into it to end.
class CCommSocketManager {
public:
    CCommSocketManager() = default;
    virtual ~CCommSocketManager() = default;

    // The new id, also stored in the socket; -1 for a null socket.
    int32_t RegisterSocket(CCommTransactionEndpoint* socket);
    bool UnregisterSocket(int32_t socket_id);
    // Only for callers that know the socket outlives their use of it.
    CCommTransactionEndpoint* FindSocket(int32_t socket_id);
    bool DeliverReply(CCommTransactionContext* context);
    // Ends the accepted connection registered under connection_id and drops
    // it from the registry; false when no accepted connection has that id.
    // A farewell is sent first, so that the peer reads it before the
    // connection's end; *farewell_taken tells whether the connection took
    // it (otherwise it is still the caller's).
    bool CloseConnectionById(int32_t connection_id, uint8_t* farewell = nullptr,
                             bool* farewell_taken = nullptr);
    // The peer address of the connection; empty when it is gone.
    CBrixString GetPeerAddress(int32_t connection_id);
    // Tells the connection its peer logged on; false when it is gone.
    bool AdmitConnection(int32_t connection_id);
    bool IsSocketActive(int32_t socket_id);
    // False when the socket is gone or inactive; *asked tells whether it was
    // asked at all.
    bool ContinueWaiting(int32_t socket_id, CCommTransactionContext* context, int64_t waited_ms,
                         bool* asked);
    void OnWaitFinished(int32_t socket_id, CCommTransactionContext* context, bool result);

private:
    int32_t next_socket_id_ = 0;
    std::unordered_map<int32_t, CCommTransactionEndpoint*> sockets_ GUARDED_BY(lock_);
    // Guards sockets_ and next_socket_id_: the socket registry.
    CBrixLock lock_;
};

// Owns a program's transaction contexts and its pool of transaction buffers.
// Contexts are numbered from 0, found by id when replies arrive, recycled
// through a cache and aged out when finished and idle.
//
// Locks are taken in one order: the socket registry, a socket's send lock,
// its send hold lock, its sequencing, then this manager's lock; nothing is
// called out of this manager while its lock is held. A socket's outgoing
// queue's lock is taken under its send lock, its send hold lock or its
// interest lock, or alone, and no other lock is taken under it.
class CCommTransactionContextManager {
public:
    static constexpr int32_t kDefaultCacheSize = 1000;
    static constexpr int64_t kDefaultIdleLimit = 300000;
    static constexpr int32_t kDefaultReplyWaitSlice = 1000;
    static constexpr int32_t kDefaultReplyQuietTime = 5000;
    static constexpr uint32_t kDefaultIdleWait = 10000;

    CCommTransactionContextManager();
    virtual ~CCommTransactionContextManager();
    CCommTransactionContextManager(const CCommTransactionContextManager&) = delete;
    CCommTransactionContextManager& operator=(const CCommTransactionContextManager&) = delete;

    void* AllocateBuffer(int32_t length);
    bool FreeBuffer(void* buffer);
    // Pool buffers with a fresh transaction, request or reply header.
    uint8_t* AllocateTransaction(int32_t total_length);
    uint8_t* AllocateRequest(int32_t total_length, int64_t logged_in_user_id,
                             int64_t second_identity);
    uint8_t* AllocateReply(int32_t total_length, const void* request);
    static bool IsReplyTransaction(const void* transaction);

    // A context for transaction (its request); with write_id the context's id
    // goes into the transaction so that the answer finds it.
    CCommTransactionContext* CreateContext(uint8_t* transaction, bool write_id);
    // Only for a caller that holds the lock or owns the context it looks for.
    CCommTransactionContext* FindContext(int64_t id);
    // A pool copy of the request (or, with request false, the reply) of the
    // context of id, its resend flag set; null when the context is gone or
    // holds no such transaction. The copy is taken under the lock, so the
    // thread that owns the context may release it at any moment; the copy
    // belongs to the caller.
    uint8_t* CopyForResend(int64_t id, bool request);
    bool IsLiveContext(const CCommTransactionContext* context);
    // False for null or for a context that is not live (already released).
    bool ReleaseContext(CCommTransactionContext* context);
    bool ReleaseContextByID(int64_t id);
    enum class ReleaseOutcome { kGone, kReleased, kUnfinished };
    // Releases the context of id when its chain is finished.
    ReleaseOutcome ReleaseContextIfFinished(int64_t id);
    // Every context of the socket stops being alive; finished ones are
    // released. True when any belonged to it.
    bool ReleaseSocketContexts(int32_t socket_id);
    // Releases finished, unqueued contexts idle beyond the idle limit.
    int32_t AgeContexts();

    // Matches a received reply to the context waiting for it: the context
    // must be live, belong to socket_id (the connection that carries the
    // reply) and hold no reply yet. Under one hold of the lock the reply is
    // stored (state 3); a waiting thread is then woken; *woken tells the caller
    // that the context now belongs to that thread and must not be touched.
    // Null when nothing matches: the reply stays with the caller.
    CCommTransactionContext* MatchReply(uint8_t* reply, int32_t socket_id, bool* woken);
    // Ends a wait begun by BeginWait: clears the waiting flag and, when no
    // reply came, releases the context. True when a reply is there.
    bool FinishWait(CCommTransactionContext* context);

    int32_t RegisterSocket(CCommTransactionEndpoint* socket);
    bool UnregisterSocket(int32_t socket_id);
    CCommTransactionEndpoint* FindSocket(int32_t socket_id);
    CCommSocketManager* GetSocketManager() { return &socket_manager_; }
    // The server's connection bookkeeping: a session ended by an
    // administrator closes its connection by id, after a farewell when one
    // is given (a pool buffer of this manager's, taken in any case).
    bool CloseConnectionById(int32_t connection_id, uint8_t* farewell = nullptr);
    CBrixString GetPeerAddress(int32_t connection_id) {
        return socket_manager_.GetPeerAddress(connection_id);
    }
    bool AdmitConnection(int32_t connection_id) {
        return socket_manager_.AdmitConnection(connection_id);
    }
    // Only for callers that know the connection outlives their use of it.
    CCommTransactionEndpoint* FindConnection(int32_t connection_id) {
        return socket_manager_.FindSocket(connection_id);
    }
    // Waits at most the idle wait (10 s unless changed) until no exchange is
    // pending (every live context's chain finished, or unanswerable); true
    // when that happened in time.
    bool WaitUntilIdle();
    // The same wait for what a stop finishes: every request received
    // answered and every waiting thread done. A question of ours that nobody
    // waits for (one asking a peer for its acknowledgement) is no reason to
    // wait even while its connection lives: the stop needs no answer to it,
    // and a silent peer would hold the stop for the whole wait.
    bool WaitUntilAnswered();
    // unwaited_questions: whether a question nobody waits for counts while
    // its connection lives.
    bool HasPendingContexts(bool unwaited_questions = true);
    void SetIdleWait(uint32_t milliseconds) { idle_wait_ = milliseconds; }

    // Signalled whenever no context is live.
    bool WaitForNoContexts(uint32_t milliseconds) { return no_contexts_event_.Wait(milliseconds); }
    int32_t GetContextCount();
    int32_t GetCachedCount();
    CBrixLock& GetLock() { return lock_; }
    CCacheMemoryManager* GetPool() { return &pool_; }
    ContextAgingTimer* GetAgingTimer() { return &aging_timer_; }

    void SetCacheSize(int32_t size) { cache_size_ = size; }
    int64_t GetIdleLimit() const { return idle_limit_; }
    void SetIdleLimit(int64_t milliseconds) { idle_limit_ = milliseconds; }
    int32_t GetReplyWaitSlice() const { return reply_wait_slice_; }
    int32_t GetReplyQuietTime() const { return reply_quiet_time_; }
    void SetReplyWaitTimes(int32_t slice_ms, int32_t quiet_ms) {
        reply_wait_slice_ = slice_ms;
        reply_quiet_time_ = quiet_ms;
    }

private:
    bool WaitWhilePending(bool unwaited_questions);
    void FillContextCache();
    void ReleaseLocked(CCommTransactionContext* context) REQUIRES(lock_);
    void UpdateNoContextsEvent() REQUIRES(lock_);

    int64_t next_id_;
    std::unordered_map<int64_t, CCommTransactionContext*> contexts_ GUARDED_BY(lock_);
    // Guards contexts_, next_id_ and the context cache.
    CBrixLock lock_;
    CBrixEvent no_contexts_event_;
    CCacheMemoryManager pool_;
    CCommSocketManager socket_manager_;
    std::vector<CCommTransactionContext*> cache_;
    int32_t cache_size_;
    std::atomic<int64_t> idle_limit_;
    std::atomic<int32_t> reply_wait_slice_;
    std::atomic<int32_t> reply_quiet_time_;
    std::atomic<uint32_t> idle_wait_;
    ContextAgingTimer aging_timer_;
};
