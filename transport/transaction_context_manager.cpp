/*
 * Keeps the tables of running exchanges and registered connections and brings replies back to the
 * requests they answer. CreateContext files a transaction under a new id, MatchReply finds it
 * again by that id, and FinishWait, the Release methods or the ageing timer take it out, into a
 * cache for reuse or to deletion. contexts_ and cache_ are guarded by the manager's lock_, while
 * CCommSocketManager has a lock_ of its own over sockets_ and holds it while it calls an endpoint.
 */
#include "transport/transaction_context_manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "foundation/time/file_time.h"
#include "transport/comm_transaction_endpoint.h"
#include "transport/transaction_header.h"

ContextAgingTimer::ContextAgingTimer(CCommTransactionContextManager* owner) : owner_(owner) {
    SetPeriod(kDefaultPeriod);
}

ContextAgingTimer::~ContextAgingTimer() {
    Shutdown();
}

void ContextAgingTimer::OnTimer() {
    if (owner_ != nullptr) {
        owner_->AgeContexts();
    }
}

// Sends nothing and hands the buffer back to the pool. CloseConnectionById counts on the buffer
// being used up by this call, whatever the result.
bool CCommTransactionEndpoint::SendWithoutReply(uint8_t* transaction) {
    if (CCommTransactionContextManager* manager = GetTransactionContextManager()) {
        manager->FreeBuffer(transaction);
    }
    return false;
}

// Ids count upwards and are not handed out again here, so a stale id finds nothing rather than
// another connection. -1 stands for no socket.
int32_t CCommSocketManager::RegisterSocket(CCommTransactionEndpoint* socket) {
    if (socket == nullptr) {
        return -1;
    }
    CLockHold hold(lock_);
    const int32_t id = next_socket_id_++;
    sockets_[id] = socket;
    socket->SetSocketId(id);
    return id;
}

bool CCommSocketManager::UnregisterSocket(int32_t socket_id) {
    if (socket_id == -1) {
        return false;
    }
    CLockHold hold(lock_);
    return sockets_.erase(socket_id) > 0;
}

CCommTransactionEndpoint* CCommSocketManager::FindSocket(int32_t socket_id) {
    CLockHold hold(lock_);
    auto found = sockets_.find(socket_id);
    return found == sockets_.end() ? nullptr : found->second;
}

// The lock is held through the send, so the endpoint can't be unregistered halfway.
bool CCommSocketManager::DeliverReply(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    auto found = sockets_.find(context->GetSocketId());
    return found != sockets_.end() && found->second->SendContextReply(context);
}

// The farewell is handed over before the close and counts as taken whatever SendWithoutReply
// returns. A refused close leaves the entry registered, with the farewell already gone.
bool CCommSocketManager::CloseConnectionById(int32_t connection_id, uint8_t* farewell,
                                             bool* farewell_taken) {
    if (farewell_taken != nullptr) {
        *farewell_taken = false;
    }
    if (connection_id == -1) {
        return false;
    }
    CLockHold hold(lock_);
    auto found = sockets_.find(connection_id);
    if (found == sockets_.end()) {
        return false;
    }
    if (farewell != nullptr) {
        found->second->SendWithoutReply(farewell);
        if (farewell_taken != nullptr) {
            *farewell_taken = true;
        }
    }
    if (!found->second->CloseAcceptedConnection()) {
        return false;
    }
    // The iterator must still be valid here, so CloseAcceptedConnection must not remove the entry
    // from sockets_ itself.
    sockets_.erase(found);
    return true;
}

// The farewell is used up in each case: an unknown id or -1 leaves it untaken, and it is then
// freed here.
bool CCommTransactionContextManager::CloseConnectionById(int32_t connection_id, uint8_t* farewell) {
    bool taken = false;
    const bool closed = socket_manager_.CloseConnectionById(connection_id, farewell, &taken);
    if (farewell != nullptr && !taken) {
        FreeBuffer(farewell);
    }
    return closed;
}

CBrixString CCommSocketManager::GetPeerAddress(int32_t connection_id) {
    CLockHold hold(lock_);
    auto found = sockets_.find(connection_id);
    return found == sockets_.end() ? CBrixString() : found->second->GetPeerAddressText();
}

bool CCommSocketManager::AdmitConnection(int32_t connection_id) {
    CLockHold hold(lock_);
    auto found = sockets_.find(connection_id);
    if (found == sockets_.end()) {
        return false;
    }
    found->second->Admit();
    return true;
}

bool CCommSocketManager::IsSocketActive(int32_t socket_id) {
    CLockHold hold(lock_);
    auto found = sockets_.find(socket_id);
    return found != sockets_.end() && found->second->IsActive();
}

bool CCommSocketManager::ContinueWaiting(int32_t socket_id, CCommTransactionContext* context,
                                         int64_t waited_ms, bool* asked) {
    *asked = false;
    CLockHold hold(lock_);
    auto found = sockets_.find(socket_id);
    if (found == sockets_.end() || !found->second->IsActive()) {
        return false;
    }
    *asked = true;
    return found->second->ContinueWaiting(context, waited_ms);
}

void CCommSocketManager::OnWaitFinished(int32_t socket_id, CCommTransactionContext* context,
                                        bool result) {
    CLockHold hold(lock_);
    auto found = sockets_.find(socket_id);
    if (found != sockets_.end()) {
        found->second->OnWaitFinished(context, result);
    }
}

CCommTransactionContextManager::CCommTransactionContextManager()
    : next_id_(0),
      no_contexts_event_(false),
      cache_size_(kDefaultCacheSize),
      idle_limit_(kDefaultIdleLimit),
      reply_wait_slice_(kDefaultReplyWaitSlice),
      reply_quiet_time_(kDefaultReplyQuietTime),
      idle_wait_(kDefaultIdleWait),
      aging_timer_(this) {
    // No contexts exist yet, so the event starts out set. The timer is enabled last because its
    // tick may run AgeContexts on the tables straight away.
    no_contexts_event_.Set();
    FillContextCache();
    aging_timer_.Enable();
}

// The timer is stopped before the lock is taken: a tick in AgeContexts needs that lock, and
// waiting for the tick while holding it would hang. Live contexts free their buffers through this
// manager, which works because pool_ still exists while this body runs.
CCommTransactionContextManager::~CCommTransactionContextManager() {
    aging_timer_.Disable();
    aging_timer_.WaitForTick();
    aging_timer_.Shutdown();
    CLockHold hold(lock_);
    for (auto& entry : contexts_) {
        delete entry.second;
    }
    contexts_.clear();
    for (CCommTransactionContext* context : cache_) {
        delete context;
    }
    cache_.clear();
}

void CCommTransactionContextManager::FillContextCache() {
    // Only room is made; contexts are created on demand.
    cache_.reserve(static_cast<size_t>(cache_size_));
}

void* CCommTransactionContextManager::AllocateBuffer(int32_t length) {
    return pool_.Allocate(length);
}

bool CCommTransactionContextManager::FreeBuffer(void* buffer) {
    return buffer != nullptr && pool_.Free(buffer);
}

uint8_t* CCommTransactionContextManager::AllocateTransaction(int32_t total_length) {
    if (total_length < COMM_TRANSACTION_HEADER_SIZE) {
        return nullptr;
    }
    auto* buffer = static_cast<uint8_t*>(pool_.Allocate(total_length));
    if (buffer != nullptr) {
        InitTransactionHeader(buffer, total_length);
    }
    return buffer;
}

uint8_t* CCommTransactionContextManager::AllocateRequest(int32_t total_length,
                                                         int64_t logged_in_user_id,
                                                         int64_t second_identity) {
    uint8_t* buffer = AllocateTransaction(total_length);
    if (buffer != nullptr) {
        InitRequestHeader(buffer, total_length, logged_in_user_id, second_identity);
    }
    return buffer;
}

uint8_t* CCommTransactionContextManager::AllocateReply(int32_t total_length, const void* request) {
    if (request == nullptr) {
        return nullptr;
    }
    uint8_t* buffer = AllocateTransaction(total_length);
    if (buffer != nullptr) {
        InitReplyHeader(buffer, total_length, request);
    }
    return buffer;
}

bool CCommTransactionContextManager::IsReplyTransaction(const void* transaction) {
    return transaction != nullptr && TransactionHeader(transaction)->reply_flag != 0;
}

// On success the context owns the transaction; on null it stays with the caller. Ids start at 0
// and rise by one, so -1, the id of a released context, is no key in contexts_. write_id puts the
// id in the header, where the peer's reply brings it back for MatchReply: the first context
// created gets id 0, the next 1.
CCommTransactionContext* CCommTransactionContextManager::CreateContext(uint8_t* transaction,
                                                                       bool write_id) {
    if (transaction == nullptr) {
        return nullptr;
    }
    CLockHold hold(lock_);
    CCommTransactionContext* context = nullptr;
    if (!cache_.empty()) {
        // A cached context was emptied by FreeBuffers, so its reply, chain links and waiting flag
        // are already clear.
        context = cache_.back();
        cache_.pop_back();
    } else {
        context = new (std::nothrow) CCommTransactionContext();
        if (context == nullptr) {
            return nullptr;
        }
    }
    context->manager_ = this;
    context->id_ = next_id_;
    context->SetRequest(transaction);
    context->state_ = COMM_CONTEXT_NEW;
    context->Touch();
    try {
        contexts_.emplace(next_id_, context);
    } catch (const std::bad_alloc&) {
        // Clearing these keeps the destructor from freeing the transaction, which still belongs to
        // the caller.
        context->request_ = nullptr;
        context->manager_ = nullptr;
        delete context;
        return nullptr;
    }
    if (write_id) {
        TransactionHeader(transaction)->transaction_id = next_id_;
    }
    ++next_id_;
    UpdateNoContextsEvent();
    return context;
}

CCommTransactionContext* CCommTransactionContextManager::FindContext(int64_t id) {
    CLockHold hold(lock_);
    auto found = contexts_.find(id);
    return found == contexts_.end() ? nullptr : found->second;
}

// Copies under the lock, so a release can't free the source meanwhile. The copy belongs to the
// caller, carries the resend flag and stays usable after the context is gone; the stored buffer is
// unchanged.
uint8_t* CCommTransactionContextManager::CopyForResend(int64_t id, bool request) {
    CLockHold hold(lock_);
    auto found = contexts_.find(id);
    if (found == contexts_.end()) {
        return nullptr;
    }
    const CCommTransactionContext* context = found->second;
    const uint8_t* source = request ? context->request_ : context->reply_;
    if (source == nullptr) {
        return nullptr;
    }
    const int32_t length = GetTransactionLength(source);
    if (length < COMM_TRANSACTION_HEADER_SIZE) {
        return nullptr;
    }
    auto* copy = static_cast<uint8_t*>(pool_.Allocate(length));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, source, static_cast<size_t>(length));
    TransactionHeader(copy)->resend_flag = 1;
    return copy;
}

bool CCommTransactionContextManager::IsLiveContext(const CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    auto found = contexts_.find(context->id_);
    return found != contexts_.end() && found->second == context;
}

// The caller must hold lock_. Unlinking both neighbours keeps a later chain walk off a recycled
// context, and the erase has to precede FreeBuffers, which sets id_ to -1. Callers that loop over
// contexts_ gather their candidates first, as the erase would invalidate their iterator.
void CCommTransactionContextManager::ReleaseLocked(CCommTransactionContext* context) {
    if (context->next_in_chain_ != nullptr) {
        context->next_in_chain_->previous_in_chain_ = nullptr;
    }
    if (context->previous_in_chain_ != nullptr) {
        context->previous_in_chain_->next_in_chain_ = nullptr;
    }
    contexts_.erase(context->id_);
    // A reply's waker finishes its wake outside the lock; the context is
    // neither recycled nor freed under it.
    while (context->wakes_in_flight_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
    context->FreeBuffers();
    if (static_cast<int32_t>(cache_.size()) < cache_size_) {
        cache_.push_back(context);
    } else {
        delete context;
    }
    UpdateNoContextsEvent();
}

bool CCommTransactionContextManager::ReleaseContext(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    // A context released twice is found no longer live and left alone.
    auto found = contexts_.find(context->id_);
    if (found == contexts_.end() || found->second != context) {
        return false;
    }
    ReleaseLocked(context);
    return true;
}

bool CCommTransactionContextManager::ReleaseContextByID(int64_t id) {
    CLockHold hold(lock_);
    auto found = contexts_.find(id);
    if (found == contexts_.end()) {
        return false;
    }
    ReleaseLocked(found->second);
    return true;
}

// Test and release share one lock hold, so no other thread can release the entry between them.
// Just the named context goes; a later link stays, with its back link cut.
CCommTransactionContextManager::ReleaseOutcome
CCommTransactionContextManager::ReleaseContextIfFinished(int64_t id) {
    CLockHold hold(lock_);
    auto found = contexts_.find(id);
    if (found == contexts_.end()) {
        return ReleaseOutcome::kGone;
    }
    if (!found->second->IsChainFinished()) {
        return ReleaseOutcome::kUnfinished;
    }
    ReleaseLocked(found->second);
    return ReleaseOutcome::kReleased;
}

// Ends the exchanges of a connection that goes away. Finished ones are released here; the rest
// stay, marked dead, for FinishWait or the ageing to remove, since a thread may still be waiting
// on them. The next link of a chain is marked dead and woken too, even if it runs on another
// connection.
bool CCommTransactionContextManager::ReleaseSocketContexts(int32_t socket_id) {
    if (socket_id == -1) {
        return false;
    }
    CLockHold hold(lock_);
    bool any = false;
    std::vector<CCommTransactionContext*> finished;
    for (auto& entry : contexts_) {
        CCommTransactionContext* context = entry.second;
        if (context->socket_id_ != socket_id) {
            continue;
        }
        any = true;
        // Has to be false before the Wake, as the woken WaitForReply uses it to tell a lost
        // connection from an answer.
        context->alive_ = false;
        context->queued_in_ = nullptr;
        if (context->next_in_chain_ != nullptr) {
            context->next_in_chain_->alive_ = false;
            context->next_in_chain_->Wake();
        }
        // A thread waiting for a reply stops at once.
        context->Wake();
        if (context->IsChainFinished()) {
            finished.push_back(context);
        }
    }
    for (CCommTransactionContext* context : finished) {
        ReleaseLocked(context);
    }
    return any;
}

// Contexts still queued in a router are skipped. The limit must be exceeded, not just reached:
// with idle_limit_ at 60000, a context idle for 60000 ms stays and one idle for 60001 goes.
int32_t CCommTransactionContextManager::AgeContexts() {
    const int64_t now = GetCurrentFileTime();
    CLockHold hold(lock_);
    std::vector<CCommTransactionContext*> idle;
    for (auto& entry : contexts_) {
        CCommTransactionContext* context = entry.second;
        // An unanswerable request goes as a finished one does: after the
        // limit, so that a sender still busy with it is long done.
        if (context->queued_in_ == nullptr &&
            (context->IsChainFinished() || context->IsUnanswerable()) &&
            MillisecondsBetween(context->last_touched_, now) > idle_limit_) {
            idle.push_back(context);
        }
    }
    for (CCommTransactionContext* context : idle) {
        ReleaseLocked(context);
    }
    return static_cast<int32_t>(idle.size());
}

// Null means the reply was not taken and is still the caller's: it is no reply, its id is unknown,
// it came on the wrong connection, or the request already has an answer. Otherwise the context
// owns it. If request 7 has forward_id_ 42, a reply with transaction_id 7 is matched and its
// header then says 42.
CCommTransactionContext* CCommTransactionContextManager::MatchReply(uint8_t* reply,
                                                                    int32_t socket_id,
                                                                    bool* woken) {
    if (woken != nullptr) {
        *woken = false;
    }
    if (reply == nullptr || !IsReplyTransaction(reply)) {
        return nullptr;
    }
    const int64_t id = TransactionHeader(reply)->transaction_id;
    CCommTransactionContext* context = nullptr;
    bool wake = false;
    {
        CLockHold hold(lock_);
        auto found = contexts_.find(id);
        if (found == contexts_.end()) {
            return nullptr;
        }
        context = found->second;
        // Ids are numbered per program, so a reply on another connection could
        // name a context of a different exchange.
        if (context->socket_id_ != socket_id || socket_id == -1 || context->reply_ != nullptr) {
            return nullptr;
        }
        context->SetReply(reply);
        context->state_ = COMM_CONTEXT_REPLY_RECEIVED;
        // The request is left as it went out: its sender may still be in
        // send() on it.
        TransactionHeader(reply)->transaction_id = context->forward_id_;
        if (context->waiting_) {
            // Counted under the lock, so that ReleaseLocked, which runs under it too, sees the
            // pending wake and holds back until it is over.
            context->wakes_in_flight_.fetch_add(1);
            wake = true;
        }
    }
    if (wake) {
        // Woken outside the lock: the waiter's first step takes it, and a
        // waker holding it (or preempted while holding it) would put the
        // waiter straight back to sleep.
        context->Wake();
        context->wakes_in_flight_.fetch_sub(1, std::memory_order_release);
        if (woken != nullptr) {
            *woken = true;
        }
    }
    return context;
}

// Closes the wait and settles its outcome under the lock. A reply that slipped in after the waiter
// gave up still counts, and the context stays for the caller. Without one the context is released,
// so after false the pointer must not be used, and a late reply finds no entry in MatchReply.
bool CCommTransactionContextManager::FinishWait(CCommTransactionContext* context) {
    if (context == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    auto found = contexts_.find(context->id_);
    if (found == contexts_.end() || found->second != context) {
        return false;
    }
    context->waiting_ = false;
    if (context->reply_ != nullptr) {
        return true;
    }
    ReleaseLocked(context);
    return false;
}

int32_t CCommTransactionContextManager::RegisterSocket(CCommTransactionEndpoint* socket) {
    return socket_manager_.RegisterSocket(socket);
}

bool CCommTransactionContextManager::UnregisterSocket(int32_t socket_id) {
    ReleaseSocketContexts(socket_id);
    return socket_manager_.UnregisterSocket(socket_id);
}

CCommTransactionEndpoint* CCommTransactionContextManager::FindSocket(int32_t socket_id) {
    return socket_manager_.FindSocket(socket_id);
}

// Exchanges that are finished, or can't be answered any more, don't count. unwaited_questions
// decides about requests without a waiting thread: WaitUntilIdle includes them, WaitUntilAnswered
// leaves them out.
bool CCommTransactionContextManager::HasPendingContexts(bool unwaited_questions) {
    CLockHold hold(lock_);
    for (const auto& entry : contexts_) {
        const CCommTransactionContext* context = entry.second;
        if (!context->IsChainFinished() && !context->IsUnanswerable() &&
            (unwaited_questions || !context->IsUnwaitedQuestion())) {
            return true;
        }
    }
    return false;
}

bool CCommTransactionContextManager::WaitUntilIdle() {
    return WaitWhilePending(true);
}

bool CCommTransactionContextManager::WaitUntilAnswered() {
    return WaitWhilePending(false);
}

// The event is set when contexts_ is empty, which finished exchanges can delay, hence the sleep in
// slices. With 50 ms allowed, the sleeps are about 20, 20 and 10. The contexts are checked before
// the deadline, so even an allowance of 0 gives one real answer.
bool CCommTransactionContextManager::WaitWhilePending(bool unwaited_questions) {
    // Finished exchanges stay until they age out and are no reason to wait;
    // the manager is looked at again every slice.
    constexpr auto kSlice = std::chrono::milliseconds(20);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(idle_wait_.load());
    for (;;) {
        if (!HasPendingContexts(unwaited_questions)) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        no_contexts_event_.Wait(static_cast<uint32_t>(std::min(left, kSlice).count()));
    }
}

// Includes finished exchanges that have not aged out yet.
int32_t CCommTransactionContextManager::GetContextCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(contexts_.size());
}

int32_t CCommTransactionContextManager::GetCachedCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(cache_.size());
}

// Call with lock_ held after each insertion or removal in contexts_; otherwise the event could
// contradict the table.
void CCommTransactionContextManager::UpdateNoContextsEvent() {
    if (contexts_.empty()) {
        no_contexts_event_.Set();
    } else {
        no_contexts_event_.Reset();
    }
}
