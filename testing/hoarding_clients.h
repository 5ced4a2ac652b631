#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "transport/comm_socket.h"
#include "transport/transaction_context_manager.h"

// Clients that would hold a real server for themselves, made of the
// transport alone, for the tests and the benchmark of the server's bounds.

// A user's connection that decides itself when it reads (while stalled it
// takes nothing from the network, as a client that stopped reading would)
// and sends requests without waiting for their replies.
class StallingConnection : public CCommSocketClient {
public:
    ~StallingConnection() override;

    void Stall() { PauseReading(); }
    void Resume() { ResumeReading(); }
    // The system takes little for it while it reads nothing, so that what
    // it does not read stays with the server.
    bool ShrinkReceiveBuffer();

    // Connects to 127.0.0.1 and logs the user on; false when either failed.
    bool LogOn(int port, const char* name, const char* password);

    // Sends a request for the item and does not wait for its reply; padding
    // bytes after the item's id make the request as large as wanted, its
    // reply unchanged. A padded request goes plain: its bytes cost no
    // compression or cipher on either side.
    bool RequestItem(int64_t item_id, int32_t padding = 0);

private:
    CCommTransactionContextManager manager_;
    int64_t user_id_ = -1;
};

// A connection that never acknowledges what it reads: it sends no
// keep-alive, neither after a silence nor once it has read much, and
// answers no query that would carry its acknowledgement.
class SilentReader : public StallingConnection {
public:
    ~SilentReader() override;
    bool SendKeepAlive() override { return false; }
    bool HandleMissingTransactionQuery(CCommTransactionContext* context) override;
};

// Requests for one item, sent without waiting from a thread of their own
// until as many went out or a send failed (the server let the connection
// go); ends, at the latest, with the connection.
class RequestPusher {
public:
    RequestPusher(StallingConnection* connection, int64_t item_id, int64_t count,
                  int32_t padding = 0);
    ~RequestPusher();

    std::atomic<int64_t> sent{0};
    std::atomic<bool> done{false};

private:
    StallingConnection* connection_;
    std::thread thread_;
};
