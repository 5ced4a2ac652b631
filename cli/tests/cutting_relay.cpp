#include "cutting_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "transport/transaction_header.h"

namespace cutting_relay {

bool ReadAll(int fd, uint8_t* buffer, size_t length) {
    size_t got = 0;
    while (got < length) {
        const ssize_t n = recv(fd, buffer + got, length - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* buffer, size_t length) {
    size_t sent = 0;
    while (sent < length) {
        const ssize_t n = send(fd, buffer + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace cutting_relay

CuttingRelay::CuttingRelay(int server_port, int32_t request_type, int occurrence, CutPoint point)
    : server_port_(server_port),
      request_type_(request_type),
      occurrence_(occurrence),
      point_(point) {}

CuttingRelay::~CuttingRelay() {
    stopping_ = true;
    if (listener_ >= 0) {
        shutdown(listener_, SHUT_RDWR);
    }
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard<std::mutex> hold(mutex_);
        for (Link* link : links_) {
            shutdown(link->client, SHUT_RDWR);
            shutdown(link->server, SHUT_RDWR);
        }
    }
    for (std::thread& thread : threads_) {
        thread.join();
    }
    for (Link* link : links_) {
        close(link->client);
        close(link->server);
        delete link;
    }
    if (listener_ >= 0) {
        close(listener_);
    }
}

bool CuttingRelay::Start() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = cutting_relay::Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return false;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

void CuttingRelay::Accept() {
    while (!stopping_) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = cutting_relay::Loopback(server_port_);
        if (server < 0 ||
            connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(client);
            if (server >= 0) {
                close(server);
            }
            continue;
        }
        std::lock_guard<std::mutex> hold(mutex_);
        Link* link = new Link{client, server};
        links_.push_back(link);
        threads_.emplace_back([this, link] { Pump(link, true); });
        threads_.emplace_back([this, link] { Pump(link, false); });
    }
}

void CuttingRelay::CutLink(Link* link) {
    cut_ = true;
    shutdown(link->client, SHUT_RDWR);
    shutdown(link->server, SHUT_RDWR);
}

void CuttingRelay::Pump(Link* link, bool from_client) {
    const int from = from_client ? link->client : link->server;
    const int to = from_client ? link->server : link->client;
    std::vector<uint8_t> transaction(COMM_TRANSACTION_HEADER_SIZE);
    while (cutting_relay::ReadAll(from, transaction.data(), COMM_TRANSACTION_HEADER_SIZE)) {
        CCommTransactionHeader header;
        std::memcpy(&header, transaction.data(), sizeof header);
        if (header.body_length < 0) {
            break;
        }
        transaction.resize(COMM_TRANSACTION_HEADER_SIZE + static_cast<size_t>(header.body_length));
        if (!cutting_relay::ReadAll(from, transaction.data() + COMM_TRANSACTION_HEADER_SIZE,
                                    static_cast<size_t>(header.body_length))) {
            break;
        }
        if (from_client && header.reply_flag == 0 && header.type == request_type_) {
            std::lock_guard<std::mutex> hold(mutex_);
            if (++seen_ == occurrence_) {
                if (point_ == CutPoint::kBeforeServer) {
                    CutLink(link);
                    break;
                }
                held_reply_ = header.transaction_id;
            }
        }
        if (!from_client && header.reply_flag != 0 && held_reply_ >= 0 &&
            header.transaction_id == held_reply_) {
            CutLink(link);
            break;
        }
        if (!cutting_relay::WriteAll(to, transaction.data(), transaction.size())) {
            break;
        }
        transaction.resize(COMM_TRANSACTION_HEADER_SIZE);
    }
    // One side gone: the other goes too, as a real connection would.
    shutdown(to, SHUT_RDWR);
}
