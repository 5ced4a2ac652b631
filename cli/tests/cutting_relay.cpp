/*
 * Relays framed transactions between clients and one server, and ends a connection at a chosen
 * request. An acceptor thread opens a server connection for each client it takes and starts two
 * pump threads, one per direction. The client-side pump counts matching requests over all links
 * together and either cuts at once or notes the request's id, by which the server-side pump knows
 * the reply to drop. Sockets are only shut down while pumps may use them; the destructor closes
 * them after joining the threads.
 */
#include "cutting_relay.h"

#include <cstring>

#include "platform/tcp_socket.h"
#include "transport/transaction_header.h"

namespace cutting_relay {

constexpr uint32_t kLoopback = 0x7f000001;

// Blocks until length bytes came; false when the peer closed or failed.
bool ReadAll(int fd, uint8_t* buffer, int64_t length) {
    int64_t got = 0;
    while (got < length) {
        int32_t error = kSocketErrorNone;
        const int64_t n = PlatformTcpReceive(fd, buffer + got, length - got, &error);
        if (n > 0) {
            got += n;
            continue;
        }
        PlatformSocketReadiness ready;
        // Only a would-block error leads to a wait and another try. A count of 0 means the peer
        // closed, even if part of the block had arrived.
        if (n == 0 || error != kSocketErrorWouldBlock || PlatformTcpWait(fd, -1, -1, &ready) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace cutting_relay

CuttingRelay::CuttingRelay(int server_port, int32_t request_type, int occurrence, CutPoint point)
    : server_port_(server_port),
      request_type_(request_type),
      occurrence_(occurrence),
      point_(point) {}

CuttingRelay::~CuttingRelay() {
    // The order matters: once the acceptor is joined, links_ and threads_ can grow no more, so the
    // shutdowns below reach every link.
    stopping_ = true;
    PlatformTcpShutdown(listener_, false);
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard<std::mutex> hold(mutex_);
        for (Link* link : links_) {
            PlatformTcpShutdown(link->client, false);
            PlatformTcpShutdown(link->server, false);
        }
    }
    // Joined without the mutex, because a pump may still need it to count a request. The shutdowns
    // above are what wake pumps blocked in a read.
    for (std::thread& thread : threads_) {
        thread.join();
    }
    for (Link* link : links_) {
        PlatformTcpClose(link->client);
        PlatformTcpClose(link->server);
        delete link;
    }
    PlatformTcpClose(listener_);
}

bool CuttingRelay::Start() {
    listener_ = PlatformTcpCreate();
    uint32_t address = 0;
    uint16_t port = 0;
    if (!PlatformTcpBindListen(listener_, "127.0.0.1", 0) ||
        !PlatformTcpLocalAddress(listener_, &address, &port)) {
        return false;
    }
    // Set before the acceptor starts and not written afterwards, so Port() needs no lock.
    port_ = port;
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

void CuttingRelay::Accept() {
    while (!stopping_) {
        PlatformSocketReadiness ready;
        // The wait is bounded so that the loop gets back to stopping_ even when no client
        // connects.
        if (PlatformTcpWait(listener_, -1, 50, &ready) <= 0 || !ready.readable || stopping_) {
            continue;
        }
        uint32_t address = 0;
        uint16_t port = 0;
        const int client = PlatformTcpAccept(listener_, &address, &port);
        if (client < 0) {
            continue;
        }
        const int server = PlatformTcpCreate();
        int32_t error = kSocketErrorNone;
        if (!PlatformTcpConnect(server, cutting_relay::kLoopback,
                                static_cast<uint16_t>(server_port_), 5000, &error)) {
            PlatformTcpClose(client);
            PlatformTcpClose(server);
            continue;
        }
        std::lock_guard<std::mutex> hold(mutex_);
        // Held by pointer, so the pumps' link stays valid when links_ grows.
        Link* link = new Link{client, server};
        links_.push_back(link);
        threads_.emplace_back([this, link] { Pump(link, true); });
        threads_.emplace_back([this, link] { Pump(link, false); });
    }
}

void CuttingRelay::CutLink(Link* link) {
    // Set before the shutdowns, so that a client that sees its connection end already finds
    // HasCut() true. No lock is taken here, as one caller holds mutex_ already.
    cut_ = true;
    PlatformTcpShutdown(link->client, false);
    PlatformTcpShutdown(link->server, false);
}

void CuttingRelay::Pump(Link* link, bool from_client) {
    const int from = from_client ? link->client : link->server;
    const int to = from_client ? link->server : link->client;
    std::vector<uint8_t> transaction(COMM_TRANSACTION_HEADER_SIZE);
    while (cutting_relay::ReadAll(from, transaction.data(), COMM_TRANSACTION_HEADER_SIZE)) {
        CCommTransactionHeader header;
        std::memcpy(&header, transaction.data(), sizeof header);
        // A negative length would turn into a huge size in the cast below.
        if (header.body_length < 0) {
            break;
        }
        transaction.resize(COMM_TRANSACTION_HEADER_SIZE + static_cast<size_t>(header.body_length));
        if (!cutting_relay::ReadAll(from, transaction.data() + COMM_TRANSACTION_HEADER_SIZE,
                                    header.body_length)) {
            break;
        }
        if (from_client && header.reply_flag == 0 && header.type == request_type_) {
            std::lock_guard<std::mutex> hold(mutex_);
            if (++seen_ == occurrence_) {
                if (point_ == CutPoint::kBeforeServer) {
                    CutLink(link);
                    break;
                }
                // Noted before the request is sent on, so its reply cannot arrive while the id is
                // still unknown.
                held_reply_ = header.transaction_id;
            }
        }
        // With no request held the id is -1, and the test for 0 or more keeps a reply with that id
        // from matching.
        if (!from_client && header.reply_flag != 0 && held_reply_ >= 0 &&
            header.transaction_id == held_reply_) {
            CutLink(link);
            break;
        }
        int32_t error = kSocketErrorNone;
        if (!PlatformTcpSendAll(to, transaction.data(), static_cast<int64_t>(transaction.size()),
                                &error)) {
            break;
        }
        transaction.resize(COMM_TRANSACTION_HEADER_SIZE);
    }
    // One side gone: the other goes too, as a real connection would.
    PlatformTcpShutdown(to, false);
}
