#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A relay on 127.0.0.1 between a client and a real server that cuts the
// connection at one request: the occurrence-th request of a type. Cut before
// the server, the request never reaches it; cut after, the server handles it
// and its reply is dropped, so that the client cannot tell the two apart.
// Everything else passes untouched, byte for byte.
class CuttingRelay {
public:
    enum class CutPoint { kBeforeServer, kAfterServer };

    CuttingRelay(int server_port, int32_t request_type, int occurrence, CutPoint point);
    ~CuttingRelay();
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    // Listens at a port the system chooses; false when it cannot.
    bool Start();
    int Port() const { return port_; }
    // Whether the connection was cut where asked.
    bool HasCut() const { return cut_; }

private:
    struct Link {
        int client = -1;
        int server = -1;
    };

    void Accept();
    // Passes whole transactions from one side to the other until either
    // closes or the cut comes.
    void Pump(Link* link, bool from_client);
    void CutLink(Link* link);

    const int server_port_;
    const int32_t request_type_;
    const int occurrence_;
    const CutPoint point_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    // The transaction id of the request let through, whose reply is
    // dropped; -1 before.
    std::atomic<int64_t> held_reply_{-1};
    std::mutex mutex_;  // guards seen_, links_ and threads_
    int seen_ = 0;
    std::vector<Link*> links_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};
