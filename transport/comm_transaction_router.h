#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <unordered_map>

#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/workers/comm_threaded_executor.h"

class CCommTransactionContext;
class CCommTransactionContextManager;

// Requests and unawaited replies of any number of connections, handled one at
// a time on the router's own thread: each connection's in arrival order, the
// connections in turn, so that one connection's backlog delays another's
// request by at most one request per busy connection. Contexts stay owned by
// the context manager; the queue only refers to them. A subclass calls
// Shutdown in its destructor, so no context reaches a half-destroyed handler.
//
// With an inline limit set, a small request handed over by the thread that
// received it (QueueOrRun) is handled on that thread when nothing is queued
// and nothing is being handled: it would have been next anyway, so order and
// turns stay as above, and the hand-off to the router's thread is saved. Only
// routers whose handlers never wait for a peer set one, as the receiving
// thread is an I/O thread, and MayRunInline keeps any that may wait off it.
class CCommTransactionRouter : public CCommThreadedExecutor {
public:
    static constexpr int32_t kDefaultIdleWait = 5000;
    // A request this small is quick to decode and route: the inline limit of
    // the routers that take one.
    static constexpr int32_t kSmallRequest = 64 * 1024;

    CCommTransactionRouter();
    ~CCommTransactionRouter() override;

    void SetTransactionContextManager(CCommTransactionContextManager* manager) {
        manager_ = manager;
    }
    CCommTransactionContextManager* GetTransactionContextManager() const { return manager_; }

    // Releases what is queued and ends the thread.
    virtual void Shutdown();
    virtual bool QueueContext(CCommTransactionContext* context);
    // From the thread that received the context: handles it at once when the
    // inline rule above allows, otherwise queues it.
    bool QueueOrRun(CCommTransactionContext* context);
    // Requests of at most this many bytes may be handled inline; 0 (the
    // default) never.
    void SetInlineLimit(int32_t bytes) { inline_limit_ = bytes; }
    // Whether a small request of this kind may be handled inline: a router
    // whose handlers may wait (a slow computation, a lock held through long
    // work) keeps those on its own thread, where the wait stalls no I/O.
    virtual bool MayRunInline(CCommTransactionContext* /*context*/) { return true; }
    virtual bool RouteContext(CCommTransactionContext* context);
    // By default a request is released unanswered.
    virtual bool HandleRequest(CCommTransactionContext* context);
    // By default a reply is delivered through the socket of its exchange.
    virtual bool HandleReply(CCommTransactionContext* context);

    int32_t GetQueuedCount();

protected:
    // Releases every queued context without an answer.
    void ReleaseQueued();

private:
    static bool Loop(CCommThreadedExecutor* executor);

    // The next context in turn; null when none is queued. lock_ is held.
    CCommTransactionContext* TakeNext() REQUIRES(lock_);
    // Routes context, or releases it when it cannot be routed; true when
    // routed.
    bool RouteOrRelease(CCommTransactionContext* context);
    // Waits until no context is being handled inline, unless the caller is
    // the one handling it.
    void WaitForInlineEnd();

    // Guards queues_, turns_ and queued_.
    CBrixLock lock_;
    // Each connection's contexts in arrival order, by socket id.
    std::unordered_map<int32_t, std::deque<CCommTransactionContext*>> queues_ GUARDED_BY(lock_);
    // The connections with something queued, in the order they are served.
    std::deque<int32_t> turns_ GUARDED_BY(lock_);
    int32_t queued_ GUARDED_BY(lock_) = 0;
    // A context is being handled, by the router's thread or inline; the
    // thread that handles one inline.
    bool busy_ GUARDED_BY(lock_) = false;
    std::thread::id inline_thread_ GUARDED_BY(lock_);
    // Signalled when an inline handling ends.
    CBrixEvent inline_ended_;
    std::atomic<int32_t> inline_limit_{0};
    CBrixEvent wake_;
    std::atomic<CCommTransactionContextManager*> manager_;
    std::atomic<int32_t> idle_wait_;
};
