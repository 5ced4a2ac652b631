#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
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
class CCommTransactionRouter : public CCommThreadedExecutor {
public:
    static constexpr int32_t kDefaultIdleWait = 5000;

    CCommTransactionRouter();
    ~CCommTransactionRouter() override;

    void SetTransactionContextManager(CCommTransactionContextManager* manager) {
        manager_ = manager;
    }
    CCommTransactionContextManager* GetTransactionContextManager() const { return manager_; }

    // Releases what is queued and ends the thread.
    virtual void Shutdown();
    virtual bool QueueContext(CCommTransactionContext* context);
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

    // Guards queues_, turns_ and queued_.
    CBrixLock lock_;
    // Each connection's contexts in arrival order, by socket id.
    std::unordered_map<int32_t, std::deque<CCommTransactionContext*>> queues_ GUARDED_BY(lock_);
    // The connections with something queued, in the order they are served.
    std::deque<int32_t> turns_ GUARDED_BY(lock_);
    int32_t queued_ GUARDED_BY(lock_) = 0;
    CBrixEvent wake_;
    std::atomic<CCommTransactionContextManager*> manager_;
    std::atomic<int32_t> idle_wait_;
};
