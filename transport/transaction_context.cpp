/*
 * Runs a single request/reply exchange: it holds both buffers, sends the reply and lets the asking
 * thread sleep until an answer comes. On the asking side BeginWait arms the event, WaitForReply
 * sleeps in slices, and the manager's MatchReply stores the reply and wakes the sleeper. On the
 * answering side the Reply helpers build a buffer from the request and pass it through SendReply
 * and DeliverReply to the socket. Buffers go back to the pool through manager_, so that pointer
 * has to stay set while a buffer is held.
 */
#include "transport/transaction_context.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "foundation/time/file_time.h"
#include "foundation/time/steady_time.h"
#include "transport/comm_transaction_endpoint.h"
#include "transport/reply_wait_pump.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

CCommTransactionContext::CCommTransactionContext() : wait_event_(false) {
    Reset();
}

CCommTransactionContext::~CCommTransactionContext() {
    FreeBuffers();
}

// Overwrites the pointers without freeing what they point to, so it suits a context that holds no
// buffers, as in the constructor.
void CCommTransactionContext::Reset() {
    id_ = -1;
    state_ = COMM_CONTEXT_NEW;
    socket_id_ = -1;
    listener_id_ = -1;
    request_ = nullptr;
    request_length_ = 0;
    reply_ = nullptr;
    reply_length_ = 0;
    manager_ = nullptr;
    forward_id_ = -1;
    waiting_ = false;
    last_touched_ = GetCurrentFileTime();
    alive_ = true;
    queued_in_ = nullptr;
    next_in_chain_ = nullptr;
    previous_in_chain_ = nullptr;
    wait_event_.Reset();
}

// Runs on release and again from the destructor, where the second run finds nothing left to free.
// Settle comes first because it needs budget_, and the buffers go back before manager_ is cleared
// because the pool is reached through it.
void CCommTransactionContext::FreeBuffers() {
    Settle();
    budget_.reset();
    if (manager_ != nullptr) {
        if (request_ != nullptr) {
            manager_->FreeBuffer(request_);
        }
        if (reply_ != nullptr && reply_ != request_) {
            manager_->FreeBuffer(reply_);
        }
    }
    wait_event_.Set();
    state_ = COMM_CONTEXT_NEW;
    request_ = nullptr;
    reply_ = nullptr;
    next_in_chain_ = nullptr;
    previous_in_chain_ = nullptr;
    request_length_ = 0;
    reply_length_ = 0;
    manager_ = nullptr;
    waiting_ = false;
    queued_in_ = nullptr;
    id_ = -1;
    socket_id_ = -1;
    listener_id_ = -1;
    forward_id_ = -1;
    alive_ = true;
}

void CCommTransactionContext::SetRequest(uint8_t* request) {
    request_ = request;
    request_length_ = GetTransactionLength(request);
}

void CCommTransactionContext::DropRequest() {
    CCommTransactionContextManager* manager = manager_;
    if (manager == nullptr) {
        return;
    }
    CLockHold hold(manager->GetLock());
    // A buffer shared with the reply stays allocated, since reply_ still points to it.
    if (request_ != nullptr && request_ != reply_) {
        manager->FreeBuffer(request_);
    }
    request_ = nullptr;
    request_length_ = 0;
}

void CCommTransactionContext::SetReply(uint8_t* reply) {
    if (reply_ != nullptr && reply_ != reply && manager_ != nullptr) {
        manager_->FreeBuffer(reply_);
    }
    reply_ = reply;
    reply_length_ = GetTransactionLength(reply);
}

void CCommTransactionContext::ChainAfter(CCommTransactionContext* partner) {
    if (partner != nullptr) {
        partner->next_in_chain_ = this;
        previous_in_chain_ = partner;
    }
}

// An earlier charge is given back first, so a context carries one at a time. charged_ is written
// last: a Settle that reads the bytes there also finds the budget to return them to. With 300
// bytes, the first Settle swaps 300 for -1 and gives 300 back; the second reads -1 and returns
// false.
void CCommTransactionContext::ChargeTo(std::shared_ptr<CCommRequestBudget> budget, int64_t bytes) {
    Settle();
    if (budget == nullptr || bytes < 0) {
        return;
    }
    budget->Take(bytes);
    budget_ = std::move(budget);
    charged_ = bytes;
}

bool CCommTransactionContext::Settle() {
    // The answer and the release may race: only one gives the charge back.
    const int64_t charged = charged_.exchange(-1);
    if (charged < 0 || budget_ == nullptr) {
        return false;
    }
    budget_->Give(charged);
    return true;
}

// Looks forward from this context; earlier links are not examined. A loop that leads back here
// counts as finished if its members are, while one that closes further along runs out of steps and
// counts as unfinished.
bool CCommTransactionContext::IsChainFinished() const {
    // The step bound stops a chain that was linked into a loop.
    const CCommTransactionContext* context = this;
    for (int steps = 0; context != nullptr && steps < 1000; ++steps) {
        if (context->state_ != COMM_CONTEXT_FINISHED || context->waiting_) {
            return false;
        }
        context = context->next_in_chain_;
        if (context == this) {
            return true;
        }
    }
    return context == nullptr;
}

bool CCommTransactionContext::IsUnwaitedQuestion() const {
    return !waiting_ && queued_in_ == nullptr && state_ == COMM_CONTEXT_NEW && reply_ == nullptr;
}

bool CCommTransactionContext::IsUnanswerable() const {
    return !alive_ && IsUnwaitedQuestion();
}

int32_t CCommTransactionContext::GetTransactionType() const {
    return request_ != nullptr ? TransactionHeader(request_)->type : 0;
}

int32_t CCommTransactionContext::GetReplyType() const {
    return reply_ != nullptr ? TransactionHeader(reply_)->type : 0;
}

// Has to run before the request goes out: MatchReply skips the wake while waiting_ is false, and
// the Reset here would wipe out an earlier one, leaving WaitForReply to sleep although the reply
// is there.
void CCommTransactionContext::BeginWait() {
    waiting_ = true;
    wait_event_.Reset();
}

void CCommTransactionContext::Touch() {
    last_touched_ = GetCurrentFileTime();
}

CCommTransactionEndpoint* CCommTransactionContext::GetConnection() const {
    return manager_ == nullptr ? nullptr : manager_->FindConnection(socket_id_);
}

bool SendTransactionAnswer(CCommTransactionContext* context, uint8_t* answer) {
    if (context == nullptr || answer == nullptr) {
        return false;
    }
    return context->SendReply(answer);
}

// The lock covers the swap of the stored reply and is let go before delivery, which takes the
// socket manager's lock. Once stored, the buffer belongs to the context even if delivery fails, so
// the caller must not free it.
bool CCommTransactionContext::SendReply(uint8_t* reply) {
    if (manager_ == nullptr || reply == nullptr) {
        return false;
    }
    {
        CLockHold hold(manager_->GetLock());
        SetReply(reply);
    }
    return DeliverReply();
}

bool CCommTransactionContext::DeliverReply() {
    if (manager_ == nullptr || reply_ == nullptr) {
        return false;
    }
    return manager_->GetSocketManager()->DeliverReply(this);
}

// total_length covers header and body, so it must leave room for body_length bytes behind the
// header. After DropRequest this returns false, because AllocateReply needs the request.
bool CCommTransactionContext::SendGenericReply(int32_t type, int32_t total_length, const void* body,
                                               int32_t body_length, bool plain) {
    if (manager_ == nullptr || request_ == nullptr) {
        return false;
    }
    uint8_t* reply = manager_->AllocateReply(total_length, request_);
    if (reply == nullptr) {
        return false;
    }
    TransactionHeader(reply)->type = type;
    if (plain) {
        TransactionHeader(reply)->compress_flag = 0;
        TransactionHeader(reply)->encode_flag = 0;
    }
    std::memcpy(TransactionBody(reply), body, static_cast<size_t>(body_length));
    return SendReply(reply);
}

bool CCommTransactionContext::ReplyUnsupported() {
    const int32_t zero = 0;
    return SendGenericReply(COMM_TRANSACTION_6_UNSUPPORTED_RESULT, COMM_TRANSACTION_6_SIZE, &zero,
                            sizeof(zero), true);
}

bool CCommTransactionContext::ReplyBool(uint8_t value) {
    const uint8_t body[2] = {value, 0};
    return SendGenericReply(COMM_TRANSACTION_7_BOOL_RESULT, COMM_TRANSACTION_7_SIZE, body,
                            sizeof(body), false);
}

bool CCommTransactionContext::ReplyIntPair(int32_t first, int32_t second) {
    const int32_t body[2] = {first, second};
    return SendGenericReply(COMM_TRANSACTION_8_INT_PAIR_RESULT, COMM_TRANSACTION_8_SIZE, body,
                            sizeof(body), false);
}

bool CCommTransactionContext::ResendOn(CCommTransactionEndpoint* socket) {
    if (socket == nullptr) {
        return false;
    }
    if (socket->IsClientConnection()) {
        if (request_ == nullptr) {
            return false;
        }
        TransactionHeader(request_)->resend_flag = 1;
        CCommTransactionContext* self = this;
        return socket->SendTransaction(request_, &self, false, nullptr);
    }
    if (reply_ == nullptr) {
        return false;
    }
    TransactionHeader(reply_)->resend_flag = 1;
    return socket->SendContextReply(this);
}

bool CCommTransactionContext::WaitOneSlice(CCommReplyWaitPump* pump, int32_t slice_ms) {
    if (pump == nullptr) {
        return wait_event_.Wait(static_cast<uint32_t>(slice_ms));
    }
    // The slice is kept; only the sleep is cut into pieces with the
    // thread's events processed between them.
    const int64_t end = SteadyMilliseconds() + slice_ms;
    // At least 1 ms, as a piece of 0 would turn the loop into a spin. With a slice of 100, a piece
    // of 30 and a pump that takes no time, the sleeps are 30, 30, 30 and 10.
    const int32_t piece = std::max(pump->GetSubSliceMs(), 1);
    for (;;) {
        pump->Pump();
        const int64_t left = end - SteadyMilliseconds();
        if (left <= 0) {
            return wait_event_.Wait(0);
        }
        if (wait_event_.Wait(static_cast<uint32_t>(std::min<int64_t>(left, piece)))) {
            return true;
        }
        if (!alive_) {
            return false;
        }
    }
}

// Returns false at once without a prior BeginWait. waiting_ stays set on return; FinishWait clears
// it under the manager's lock and decides whether the context lives on.
bool CCommTransactionContext::WaitForReply() {
    CCommTransactionContextManager* manager = manager_;
    if (!waiting_ || manager == nullptr) {
        return false;
    }
    CCommSocketManager* sockets = manager->GetSocketManager();
    const int32_t socket_id = socket_id_;
    const int64_t start = SteadyMilliseconds();
    CCommReplyWaitPump* pump = CCommReplyWaitPump::ForThisThread();
    if (pump != nullptr) {
        pump->BeginWait();
    }
    bool asked = false;
    bool result = false;
    for (;;) {
        if (!alive_) {
            break;
        }
        if (WaitOneSlice(pump, manager->GetReplyWaitSlice())) {
            // Also woken when the exchange's socket went away.
            result = reply_ != nullptr || alive_;
            break;
        }
        const int64_t waited = SteadyMilliseconds() - start;
        // Within the quiet time the socket is not consulted. With slices of 100 ms and a quiet
        // time of 250, two slices pass silently and the socket is first asked after the third, at
        // about 300.
        if (waited < manager->GetReplyQuietTime()) {
            continue;
        }
        bool asked_now = false;
        const bool go_on = sockets->ContinueWaiting(socket_id, this, waited, &asked_now);
        asked = asked || asked_now;
        if (!go_on) {
            break;
        }
    }
    // A socket that was not asked during the wait is not told of its end either.
    if (asked) {
        sockets->OnWaitFinished(socket_id, this, result);
    }
    if (pump != nullptr) {
        pump->EndWait();
    }
    // The reply's waker may still be inside Wake. The context must outlive
    // that; waiting here, holding no lock, spares the manager's lock the wait
    // when the context is released.
    while (wakes_in_flight_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
    return result;
}
