#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "foundation/workers/comm_threaded_executor.h"
#include "transport/connection_authentication.h"

class CCommSocket;

// The received blocks of one connection, oldest first. A block taken in part
// keeps its unread tail.
class CCommSocketBlockManager {
public:
    struct Block {
        uint8_t* buffer;
        int32_t length;
        int32_t offset;
    };

    explicit CCommSocketBlockManager(CCommSocket* socket) : socket_(socket) {}
    virtual ~CCommSocketBlockManager();

    bool AddBlock(uint8_t* buffer, int32_t length);
    // Copies the first n queued bytes to target; with consume they leave the
    // queue. False when fewer are queued.
    bool CopyFront(uint8_t* target, int64_t n, bool consume);
    // The first block alone when it holds exactly n unread bytes from its
    // start; it leaves the queue and belongs to the caller.
    uint8_t* TakeWholeFront(int64_t n);
    void RemoveFront();
    void RemoveAll();
    int64_t GetQueuedBytes() const { return queued_bytes_; }

private:
    CCommSocket* socket_;
    std::deque<Block> blocks_;
    int64_t queued_bytes_ = 0;
};

// The incoming thread of one connection: cuts the received byte stream into
// transactions and delivers each to its socket, one at a time in arrival
// order. A connection whose header is unacceptable, whose transaction stalls
// half-way, or whose accepted peer does not authenticate in time is closed.
//
// When nobody is processing and whole transactions are queued, the socket
// thread delivers them itself (Signal): a thread hand-off costs more than a
// small transaction's whole handling. Whoever holds the processing flag takes
// transactions from the queue, so they stay in order and one thread at a time
// works on the connection. What needs waiting (a partial transaction, the
// authentication deadline) or may wait on the peer is left to the incoming
// thread.
class CCommIncomingTransactionProcessor : public CCommThreadedExecutor {
public:
    // Longest pause within one transaction before the peer counts as stalled.
    static constexpr int32_t kDefaultStallTimeout = 5000;
    static constexpr int32_t kDefaultIdleWait = 3000;
    // The largest transaction the socket thread delivers itself.
    static constexpr int64_t kInlineLimit = 1 << 20;

    explicit CCommIncomingTransactionProcessor(CCommSocket* socket);
    ~CCommIncomingTransactionProcessor() override;

    bool QueueBlock(uint8_t* buffer, int32_t length);
    // Called by the socket thread after queueing: delivers what it may at
    // once and wakes the incoming thread for the rest.
    bool Signal();
    // Drops what is queued and ends the thread.
    void Shutdown();
    void ResetStartTick() { deadline_.Restart(); }

    CCommAuthenticationDeadline* GetDeadline() { return &deadline_; }
    void SetStallTimeout(int32_t milliseconds) { stall_timeout_ = milliseconds; }
    void SetIdleWait(int32_t milliseconds) { idle_wait_ = milliseconds; }
    void SetMaxBodySize(int32_t size) { max_body_size_ = size; }

private:
    enum class Take { kTaken, kEmpty, kPartial, kRefused };

    static bool Loop(CCommThreadedExecutor* executor);
    void ProcessQueue();
    // The next transaction's bytes once they are all there; null when the
    // connection must end or the processor stops.
    uint8_t* TakeTransaction(int32_t* length, bool* failed);
    // The next transaction when it is wholly queued; mutex_ is held. With
    // only_inline a transaction the socket thread must not handle counts as
    // partial.
    Take TakeComplete(bool only_inline, uint8_t** buffer, int32_t* length);
    // Hands one transaction to the socket; false when the connection ended.
    bool Deliver(uint8_t* transaction, int32_t length);
    void CloseConnection();

    CCommSocket* socket_;
    // Guards the received blocks and the flags below; data_ waits on it.
    std::mutex mutex_;
    std::condition_variable data_;
    CCommSocketBlockManager blocks_;
    bool stopping_ = false;
    // Set while a thread takes and delivers transactions.
    bool busy_ = false;
    int64_t arrivals_ = 0;
    bool closing_ = false;
    CCommAuthenticationDeadline deadline_;
    std::atomic<int32_t> stall_timeout_;
    std::atomic<int32_t> idle_wait_;
    std::atomic<int32_t> max_body_size_;
};
