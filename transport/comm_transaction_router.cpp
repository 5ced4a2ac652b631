/*
 * Handles the contexts of several connections one at a time, on the router's own thread or, for a
 * small request, on the thread that received it. QueueContext files a context under its connection
 * and sets wake_; Loop takes contexts out in turn and gives them to RouteOrRelease, which reaches
 * HandleRequest or HandleReply by the context's state. QueueOrRun goes to the same RouteOrRelease
 * without the queue. busy_, changed under lock_, keeps the two paths from handling at once, while
 * the handling itself runs with lock_ free so that others can go on queueing.
 */
#include "transport/comm_transaction_router.h"

#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

CCommTransactionRouter::CCommTransactionRouter()
    : inline_ended_(true), wake_(false), manager_(nullptr), idle_wait_(kDefaultIdleWait) {
    StartThread(&CCommTransactionRouter::Loop);
}

CCommTransactionRouter::~CCommTransactionRouter() {
    CCommTransactionRouter::Shutdown();
}

void CCommTransactionRouter::Shutdown() {
    ReleaseQueued();
    // Cleared before wake_ is set, so that the woken Loop sees the flag and ends instead of
    // waiting again.
    ClearRunFlag();
    wake_.Set();
    WaitForInlineEnd();
    Stop();
    // Takes what was queued between the first release and the clearing of the run flag, which Loop
    // no longer handles.
    ReleaseQueued();
}

void CCommTransactionRouter::WaitForInlineEnd() {
    for (;;) {
        {
            CLockHold hold(lock_);
            // A handler that shuts the router down from its own inline call would wait for itself
            // for ever, so its thread returns at once. Others look again after each wake, as a new
            // inline handling may have begun.
            if (inline_thread_ == std::thread::id() ||
                inline_thread_ == std::this_thread::get_id()) {
                return;
            }
        }
        inline_ended_.Wait(CBrixEvent::kInfinite);
    }
}

bool CCommTransactionRouter::QueueContext(CCommTransactionContext* context) {
    if (context == nullptr || !IsRunning()) {
        return false;
    }
    {
        CLockHold hold(lock_);
        std::deque<CCommTransactionContext*>& queue = queues_[context->GetSocketId()];
        // A connection stands in turns_ once while its queue holds something, and not at all
        // otherwise. TakeNext relies on this when it uses the queue it looks up without a check.
        if (queue.empty()) {
            turns_.push_back(context->GetSocketId());
        }
        queue.push_back(context);
        ++queued_;
        context->SetQueuedIn(this);
    }
    wake_.Set();
    return true;
}

bool CCommTransactionRouter::QueueOrRun(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    const int32_t limit = inline_limit_;
    if (limit <= 0 || context->GetState() != COMM_CONTEXT_REQUEST_RECEIVED ||
        context->GetRequestLength() > limit || !MayRunInline(context)) {
        return QueueContext(context);
    }
    bool run_inline = false;
    {
        CLockHold hold(lock_);
        // When others are ahead of it, it waits its turn on the router's
        // thread.
        run_inline = IsRunning() && !busy_ && queued_ == 0;
        if (run_inline) {
            busy_ = true;
            inline_thread_ = std::this_thread::get_id();
            // Reset under the same hold that sets inline_thread_, so a waiter that sees the thread
            // is not let through by the signal of an earlier run.
            inline_ended_.Reset();
        }
    }
    if (!run_inline) {
        return QueueContext(context);
    }
    RouteOrRelease(context);
    bool waiting = false;
    {
        CLockHold hold(lock_);
        busy_ = false;
        inline_thread_ = std::thread::id();
        waiting = queued_ > 0;
    }
    inline_ended_.Set();
    // What queued meanwhile waited for this one; the router's thread takes it.
    if (waiting) {
        wake_.Set();
    }
    return true;
}

bool CCommTransactionRouter::RouteOrRelease(CCommTransactionContext* context) {
    // Read first, since a handler may release the context, as the default HandleRequest does, and
    // it must not be touched afterwards.
    const int64_t id = context->GetId();
    if (RouteContext(context)) {
        return true;
    }
    CCommTransactionContextManager* manager = manager_;
    if (manager != nullptr) {
        manager->ReleaseContextByID(id);
    }
    return false;
}

bool CCommTransactionRouter::RouteContext(CCommTransactionContext* context) {
    if (context == nullptr || manager_ == nullptr) {
        return false;
    }
    if (context->GetState() == COMM_CONTEXT_REQUEST_RECEIVED) {
        // The state moves on before the handler runs, so the handler already sees the request as
        // handled.
        context->SetState(COMM_CONTEXT_REQUEST_HANDLED);
        return HandleRequest(context);
    }
    if (context->GetState() == COMM_CONTEXT_REPLY_RECEIVED) {
        context->SetState(COMM_CONTEXT_REPLY_HANDLED);
        context->Touch();
        context->SetQueuedIn(nullptr);
        return HandleReply(context);
    }
    return false;
}

bool CCommTransactionRouter::HandleRequest(CCommTransactionContext* context) {
    CCommTransactionContextManager* manager = manager_;
    return manager != nullptr && manager->ReleaseContext(context);
}

bool CCommTransactionRouter::HandleReply(CCommTransactionContext* context) {
    if (context->GetReply() != nullptr) {
        TransactionHeader(context->GetReply())->resend_flag = 0;
    }
    return context->DeliverReply();
}

int32_t CCommTransactionRouter::GetQueuedCount() {
    CLockHold hold(lock_);
    return queued_;
}

// With A and B queued for connection 7 and then C for connection 9, turns_ is 7, 9 and the
// contexts come out as A, C, B: after A, 7 goes to the back because B is left.
CCommTransactionContext* CCommTransactionRouter::TakeNext() {
    if (turns_.empty()) {
        return nullptr;
    }
    const int32_t connection = turns_.front();
    turns_.pop_front();
    auto found = queues_.find(connection);
    CCommTransactionContext* context = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) {
        queues_.erase(found);
    } else {
        turns_.push_back(connection);
    }
    --queued_;
    return context;
}

void CCommTransactionRouter::ReleaseQueued() {
    std::deque<CCommTransactionContext*> queued;
    {
        CLockHold hold(lock_);
        while (CCommTransactionContext* context = TakeNext()) {
            queued.push_back(context);
        }
    }
    CCommTransactionContextManager* manager = manager_;
    // The contexts are released with lock_ free, so the manager's work does not hold up threads
    // that queue or count.
    for (CCommTransactionContext* context : queued) {
        if (manager != nullptr) {
            manager->ReleaseContextByID(context->GetId());
        }
    }
}

bool CCommTransactionRouter::Loop(CCommThreadedExecutor* executor) {
    auto* router = static_cast<CCommTransactionRouter*>(executor);
    bool routed = false;
    while (router->IsRunning()) {
        for (;;) {
            CCommTransactionContext* context = nullptr;
            {
                CLockHold hold(router->lock_);
                // While one is handled inline, the next waits for its end.
                if (!router->IsRunning() || router->busy_) {
                    break;
                }
                context = router->TakeNext();
                router->busy_ = context != nullptr;
            }
            if (context == nullptr) {
                break;
            }
            // The call stands left of the || so that it runs even when routed is already true.
            routed = router->RouteOrRelease(context) || routed;
            CLockHold hold(router->lock_);
            router->busy_ = false;
        }
        router->wake_.Wait(static_cast<uint32_t>(router->idle_wait_.load()));
    }
    return routed;
}
