#pragma once

#include <cstdint>
#include <deque>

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

// The framing of one connection: cuts the received byte stream into
// transactions and delivers each to its socket, one at a time in arrival
// order, on the socket's I/O thread. A connection whose header is
// unacceptable, whose transaction stalls half-way, or whose accepted peer
// does not authenticate in time is closed. Everything here runs on the
// socket's I/O thread, or on another thread once the socket is no longer
// watched.
class CCommIncomingTransactionProcessor {
public:
    // Longest pause within one transaction before the peer counts as stalled.
    static constexpr int32_t kDefaultStallTimeout = 5000;

    explicit CCommIncomingTransactionProcessor(CCommSocket* socket);
    virtual ~CCommIncomingTransactionProcessor();
    CCommIncomingTransactionProcessor(const CCommIncomingTransactionProcessor&) = delete;
    CCommIncomingTransactionProcessor& operator=(const CCommIncomingTransactionProcessor&) = delete;

    bool QueueBlock(uint8_t* buffer, int32_t length);
    // Delivers every wholly queued transaction while the socket takes more
    // (CCommSocket::IsTakingTransactions); the rest waits for the next call.
    void Process();
    // The periodic checks: a transaction stalled half-way, an accepted peer
    // that has not authenticated in time.
    void OnTick();
    // Drops what is queued and delivers nothing more until Restart.
    void Shutdown();
    // Ready for a new connection.
    void Restart();
    void ResetStartTick() { deadline_.Restart(); }

    CCommAuthenticationDeadline* GetDeadline() { return &deadline_; }
    void SetStallTimeout(int32_t milliseconds) { stall_timeout_ = milliseconds; }
    void SetMaxBodySize(int32_t size) { max_body_size_ = size; }

private:
    enum class Take { kTaken, kEmpty, kPartial, kRefused };

    // Whether the next transaction is wholly queued (kTaken), with its
    // length; nothing leaves the queue.
    Take Inspect(int64_t* needed);
    // The next transaction when it is wholly queued.
    Take TakeComplete(uint8_t** buffer, int32_t* length);
    // Hands one transaction to the socket; false when the connection ended.
    bool Deliver(uint8_t* transaction, int32_t length);
    void CloseConnection();

    CCommSocket* socket_;
    CCommSocketBlockManager blocks_;
    bool stopping_ = false;
    bool closing_ = false;
    // When bytes last arrived (steady milliseconds).
    int64_t last_arrival_ = 0;
    CCommAuthenticationDeadline deadline_;
    int32_t stall_timeout_;
    int32_t max_body_size_;
};
