#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/sync/brix_event.h"
#include "transport/request_budget.h"

class CCommReplyWaitPump;
class CCommTransactionContextManager;
class CCommTransactionEndpoint;

// States of an exchange.
constexpr int32_t COMM_CONTEXT_NEW = 0;
constexpr int32_t COMM_CONTEXT_REQUEST_RECEIVED = 1;
constexpr int32_t COMM_CONTEXT_REQUEST_HANDLED = 2;
constexpr int32_t COMM_CONTEXT_REPLY_RECEIVED = 3;
constexpr int32_t COMM_CONTEXT_REPLY_HANDLED = 4;
constexpr int32_t COMM_CONTEXT_FINISHED = 5;

// One request or reply in flight: the request, later its reply, the state of
// the exchange and the event a sending thread waits on. Contexts belong to
// their manager, which numbers, finds, recycles and releases them; the fields
// that other threads change are guarded by the manager's lock.
class CCommTransactionContext {
public:
    CCommTransactionContext();
    virtual ~CCommTransactionContext();
    CCommTransactionContext(const CCommTransactionContext&) = delete;
    CCommTransactionContext& operator=(const CCommTransactionContext&) = delete;

    // Stores reply (replacing a stored one) and sends it through the socket of
    // this exchange.
    virtual bool SendReply(uint8_t* reply);
    virtual bool DeliverReply();
    // Generic replies: unsupported (6), boolean (7), two int32 values (8).
    virtual bool ReplyUnsupported();
    virtual bool ReplyBool(uint8_t value);
    virtual bool ReplyIntPair(int32_t first, int32_t second);
    // Sends this exchange's transaction again with its resend flag: the
    // request on the connecting side, the reply on the accepting side.
    virtual bool ResendOn(CCommTransactionEndpoint* socket);

    void Reset();
    // This context and every one reached by next-in-chain links are finished
    // and have no waiting thread.
    bool IsChainFinished() const;
    // A request of ours that nobody waits for and that no answer reached yet
    // (the question that asks a peer for its acknowledgement).
    bool IsUnwaitedQuestion() const;
    // Such a request whose connection has gone before an answer came: no
    // answer can come any more, and nothing else will finish it.
    bool IsUnanswerable() const;
    int32_t GetTransactionType() const;
    int32_t GetReplyType() const;
    void BeginWait();
    void Wake() { wait_event_.Set(); }
    // Woken since BeginWait, by its reply or by the end of the exchange.
    bool IsWoken() { return wait_event_.IsSet(); }
    void Touch();
    void FreeBuffers();
    // Waits in slices until the reply comes, the exchange dies or its socket
    // gives up; true when woken by a reply.
    bool WaitForReply();

    int64_t GetId() const { return id_; }
    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    // The id of the connection of this exchange; for a received request the
    // connection it arrived on. A plain number, readable after the
    // connection is gone.
    int32_t GetSocketId() const { return socket_id_; }
    void SetSocketId(int32_t id) { socket_id_ = id; }
    // For a request received on an accepted connection, the socket id of the
    // listener that accepted it; otherwise -1.
    int32_t GetListenerId() const { return listener_id_; }
    void SetListenerId(int32_t id) { listener_id_ = id; }
    uint8_t* GetRequest() const { return request_; }
    int32_t GetRequestLength() const { return request_length_; }
    void SetRequest(uint8_t* request);
    // Frees the request, under the manager's lock: a received request whose
    // reply is on its way is needed no more, as a resend needs the reply
    // alone, and its bytes must not stay while the reply waits for the
    // peer's acknowledgement.
    void DropRequest();
    uint8_t* GetReply() const { return reply_; }
    int32_t GetReplyLength() const { return reply_length_; }
    void SetReply(uint8_t* reply);
    CCommTransactionContextManager* GetManager() const { return manager_; }
    // The connection of this exchange, found through the manager; null when
    // it is gone. Only for callers that know it outlives their use of it:
    // a connection may end and be destroyed at any moment, so handlers use
    // GetSocketId and GetListenerId instead.
    CCommTransactionEndpoint* GetConnection() const;
    int64_t GetForwardId() const { return forward_id_; }
    void SetForwardId(int64_t id) { forward_id_ = id; }
    bool IsWaiting() const { return waiting_; }
    void SetWaiting(bool waiting) { waiting_ = waiting; }
    bool IsAlive() const { return alive_; }
    void SetAlive(bool alive) { alive_ = alive; }
    int64_t GetLastTouched() const { return last_touched_; }
    void SetLastTouched(int64_t time) { last_touched_ = time; }
    void* GetQueuedIn() const { return queued_in_; }
    void SetQueuedIn(void* router) { queued_in_ = router; }
    CCommTransactionContext* GetNextInChain() const { return next_in_chain_; }
    CCommTransactionContext* GetPreviousInChain() const { return previous_in_chain_; }
    // Links partner -> this as one exchange continued on another connection.
    void ChainAfter(CCommTransactionContext* partner);

    // A received request counts against its connection's budget until it is
    // answered or released, whichever comes first.
    void ChargeTo(std::shared_ptr<CCommRequestBudget> budget, int64_t bytes);
    // Gives the charge back; false when there was none (any more).
    bool Settle();

private:
    friend class CCommTransactionContextManager;

    // One wait slice, in sub-slices with the thread's pump run between them
    // when the thread has one; true when woken.
    bool WaitOneSlice(CCommReplyWaitPump* pump, int32_t slice_ms);
    bool SendGenericReply(int32_t type, int32_t total_length, const void* body, int32_t body_length,
                          bool plain);

    std::atomic<int64_t> id_;
    // Wakes begun under the manager's lock and finished after it.
    std::atomic<int32_t> wakes_in_flight_{0};
    std::atomic<int32_t> state_;
    std::atomic<int32_t> socket_id_;
    std::atomic<int32_t> listener_id_;
    uint8_t* request_;
    int32_t request_length_;
    uint8_t* reply_;
    int32_t reply_length_;
    CCommTransactionContextManager* manager_;
    int64_t forward_id_;
    std::atomic<bool> waiting_;
    CBrixEvent wait_event_;
    std::atomic<int64_t> last_touched_;
    std::atomic<bool> alive_;
    // The router that queued the context; set and cleared under the router's
    // lock or the manager's, and read by the ageing under the manager's.
    std::atomic<void*> queued_in_;
    CCommTransactionContext* next_in_chain_;
    CCommTransactionContext* previous_in_chain_;
    // Set before the request is handed on, kept until the context is reset.
    std::shared_ptr<CCommRequestBudget> budget_;
    // The bytes charged to budget_; -1 when nothing is (any more).
    std::atomic<int64_t> charged_{-1};
};

// Sends answer as the reply of context; false when either is missing.
bool SendTransactionAnswer(CCommTransactionContext* context, uint8_t* answer);
