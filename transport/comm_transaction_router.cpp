#include "transport/comm_transaction_router.h"

#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

CCommTransactionRouter::CCommTransactionRouter()
    : wake_(false), manager_(nullptr), idle_wait_(kDefaultIdleWait) {
    StartThread(&CCommTransactionRouter::Loop);
}

CCommTransactionRouter::~CCommTransactionRouter() {
    CCommTransactionRouter::Shutdown();
}

void CCommTransactionRouter::Shutdown() {
    ReleaseQueued();
    ClearRunFlag();
    wake_.Set();
    Stop();
    ReleaseQueued();
}

bool CCommTransactionRouter::QueueContext(CCommTransactionContext* context) {
    if (context == nullptr || !IsRunning()) {
        return false;
    }
    {
        CLockHold hold(lock_);
        std::deque<CCommTransactionContext*>& queue = queues_[context->GetSocketId()];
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

bool CCommTransactionRouter::RouteContext(CCommTransactionContext* context) {
    if (context == nullptr || manager_ == nullptr) {
        return false;
    }
    if (context->GetState() == COMM_CONTEXT_REQUEST_RECEIVED) {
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
                if (!router->IsRunning()) {
                    break;
                }
                context = router->TakeNext();
            }
            if (context == nullptr) {
                break;
            }
            const int64_t id = context->GetId();
            if (router->RouteContext(context)) {
                routed = true;
            } else if (router->manager_ != nullptr) {
                router->manager_.load()->ReleaseContextByID(id);
            }
        }
        router->wake_.Wait(static_cast<uint32_t>(router->idle_wait_.load()));
    }
    return routed;
}
