#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "transport/workers/comm_threaded_executor.h"

class CCommTransactionContext;
class CCommTransactionContextManager;

// Requests and unawaited replies of any number of connections, handled one at
// a time in arrival order on the router's own thread. Contexts stay owned by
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

    // Guards queue_.
    CBrixLock lock_;
    std::deque<CCommTransactionContext*> queue_ GUARDED_BY(lock_);
    CBrixEvent wake_;
    std::atomic<CCommTransactionContextManager*> manager_;
    std::atomic<int32_t> idle_wait_;
};
