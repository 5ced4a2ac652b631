#pragma once

#include <atomic>
#include <cstdint>

#include "client_protocol/sntp_socket.h"
#include "client_protocol/time_server_manager.h"
#include "foundation/text/brix_string.h"

// Asks the time servers of a list in turn for the current time.
class CNISTTime {
public:
    CNISTTime();
    virtual ~CNISTTime();

    CNISTTime(const CNISTTime&) = delete;
    CNISTTime& operator=(const CNISTTime&) = delete;

    // The first answer of the list's servers as a FILETIME (0 without one).
    // With `use_short_list` the list becomes the five-server short list
    // first. A failure of the network itself ends the search.
    virtual bool GetTime(int64_t* time, bool use_short_list);
    // A fresh built-in server list, both flags cleared, the socket reset.
    virtual void Reset();
    // Asks one server; `reachable` tells whether it could be addressed.
    virtual bool QueryServer(const CBrixString& server, int64_t* time, bool* reachable);

    CTimeServerManager* GetServerManager() { return servers_; }
    // Port and waits of the questions.
    CSNTPSocket& GetSocket() { return socket_; }

    bool StopAfterFirstReachable = false;  // no other server after a reachable one
    bool LongAnswerWait = false;
    // When set, a set flag ends the search and the question under way.
    const std::atomic<bool>* Cancel = nullptr;

private:
    CTimeServerManager* servers_;
    CSNTPSocket socket_;
};
