#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "transport/outgoing_queue.h"
#include "transport/server_bounds.h"

class CCommTransactionEndpoint;

// A sequence number of the peer that has not arrived (or arrived out of
// order and waits for the acknowledgement to reach it).
class CCommSocketMissingTransactionEntry {
public:
    explicit CCommSocketMissingTransactionEntry(int32_t number, int64_t now)
        : sequence_number(number), time(now) {}
    virtual ~CCommSocketMissingTransactionEntry() = default;

    int32_t sequence_number;
    int64_t time;  // when the gap was found or last asked about
    int32_t query_count = 0;
    bool arrived = false;
};

// What the receiving side does with a sequenced transaction.
enum class CommSequenceResult {
    kDispatch,
    kDuplicate,  // drop it: it was dispatched before
    kViolation,  // the peer broke the numbering: close the connection
};

// The sequencing of one connection: numbers what it sends, acknowledges what
// it received without a gap, asks the peer again for what did not arrive,
// and holds the context of every sent transaction, with the bytes it keeps,
// until the peer acknowledges it. OnTimer, which the connection calls every
// query period while sequencing runs, asks about gaps older than the query
// delay.
class CCommSocketTransactionManager {
public:
    static constexpr int32_t kDefaultQueryDelay = 4000;
    // The most missing numbers a peer may open at once; a bigger gap is a
    // broken peer, not lost transactions.
    static constexpr int32_t kDefaultMaxMissing = 1000;
    // Half the bound a peer keeps unacknowledged for us by default.
    static constexpr int64_t kAcknowledgeBytes = CCommOutgoingQueue::kDefaultMaxBytes / 2;
    static constexpr int32_t kAcknowledgeCount = CCommOutgoingQueue::kDefaultMaxCount / 2;

    explicit CCommSocketTransactionManager(CCommTransactionEndpoint* owner);
    virtual ~CCommSocketTransactionManager();
    CCommSocketTransactionManager(const CCommSocketTransactionManager&) = delete;
    CCommSocketTransactionManager& operator=(const CCommSocketTransactionManager&) = delete;

    // Once the connection is authenticated: numbering restarts and the
    // queries run.
    void StartSequencing();
    // At close: the queries stop and everything is reset, held contexts
    // released.
    void StopSequencing();
    bool IsSequencing() const { return sequencing_; }
    void Reset();

    // Sending: gives a transaction its number (a retransmission keeps its
    // own) and the current acknowledgement. True when the number is new, so
    // that a successful send must be remembered.
    bool PrepareSend(void* transaction);
    // bytes: what the context keeps for the peer until it acknowledges.
    bool RememberSent(int64_t context_id, int32_t sequence_number, int64_t bytes = 0);
    // Id of the context that carried our transaction of that number; -1.
    int64_t FindSent(int32_t sequence_number);

    bool IsArrivedDuplicate(const void* transaction);
    // Receiving, after decoding and before dispatch.
    CommSequenceResult OnReceived(const void* transaction);

    bool AddMissingEntry(int32_t sequence_number);
    // Gives a gap up, releasing our own held transaction of that number.
    bool DropMissingEntry(int32_t sequence_number);
    bool ReleaseAllHeld();
    void ReleaseAcknowledged();

    void OnTimer();

    int32_t GetNextSequenceNumber();
    int32_t GetHighestReceived();
    int32_t GetAcknowledgement();
    int32_t GetLastAcknowledgementSeen();
    int32_t GetMissingCount();
    bool IsMissing(int32_t sequence_number);
    int32_t GetQueryCount(int32_t sequence_number);
    int32_t GetHeldCount();
    int64_t GetHeldBytes();
    // More than max_count transactions held, or more than max_bytes in more
    // than one (a single big one always goes); 0 turns a limit off. The
    // unread bytes and transactions, still queued for the network, are left
    // out: they have a bound of their own.
    bool IsHeldOverBound(int64_t max_bytes, int32_t max_count, int64_t unread_bytes = 0,
                         int32_t unread_count = 0);
    // What we received since the acknowledgement we last sent reached half
    // of what a peer keeps for us by default: time to acknowledge it.
    bool IsAcknowledgementDue();
    // What we sent since our last missing-transaction query, and the peer
    // has not acknowledged, reached max_bytes or max_count (0 turns either
    // off): time to ask, as the answer to a query carries the peer's
    // acknowledgement. A peer acknowledges by itself only with what it
    // sends, which may be long in coming.
    bool IsAskDue(int64_t max_bytes, int32_t max_count);
    int32_t GetPendingReleaseCount();

    void SetQueryDelay(int32_t milliseconds) { query_delay_ = milliseconds; }
    // The held bytes also count in the server's bounds; set before the
    // first send and kept while the manager lives.
    void SetServerBounds(CCommServerBounds* bounds) { bounds_ = bounds; }
    void SetMaxMissing(int32_t count) { max_missing_ = count; }

private:
    bool AddMissingLocked(int32_t number, int64_t now) REQUIRES(lock_);
    void DropMissingLocked() REQUIRES(lock_);
    void ReleaseHeldContext(int64_t context_id, bool keep_unfinished) REQUIRES(lock_);
    void ChangeHeldBytes(int64_t bytes) REQUIRES(lock_);
    // Counts our held transaction of that number, or one let go.
    void CountHeld(int32_t number, int64_t bytes, int32_t count) REQUIRES(lock_);

    CCommTransactionEndpoint* owner_;
    std::map<int32_t, CCommSocketMissingTransactionEntry*> missing_ GUARDED_BY(lock_);
    struct Held {
        int64_t context_id;
        int64_t bytes;
    };
    std::map<int32_t, Held> held_ GUARDED_BY(lock_);
    int64_t held_bytes_ GUARDED_BY(lock_) = 0;
    // The held transactions numbered after our last query, which its answer
    // does not acknowledge.
    int32_t last_query_number_ GUARDED_BY(lock_) = -1;
    int64_t unasked_bytes_ GUARDED_BY(lock_) = 0;
    int32_t unasked_count_ GUARDED_BY(lock_) = 0;
    // Received since our last acknowledgement went out.
    int64_t unacknowledged_bytes_ GUARDED_BY(lock_) = 0;
    int32_t unacknowledged_count_ GUARDED_BY(lock_) = 0;
    std::list<int64_t> pending_release_ GUARDED_BY(lock_);
    // Guards the sequencing: missing_, held_, held_bytes_, pending_release_ and
    // the numbers below.
    CBrixLock lock_;
    int32_t next_sequence_number_;
    int32_t highest_received_;
    int32_t acknowledgement_;
    int32_t last_acknowledgement_seen_;
    std::atomic<bool> sequencing_{false};
    std::atomic<int32_t> query_delay_;
    std::atomic<int32_t> max_missing_;
    CCommServerBounds* bounds_ = nullptr;
};
