/*
 * Owns one UDP descriptor and exchanges datagrams with a single peer. Connect opens the socket if
 * need be, and Send and Receive work on it until Close or the destructor releases it. A failing
 * call leaves its errno value in error_, which LastErrorIsNetworkWide sorts; success doesn't clear
 * it, so it means something only right after a failure.
 */
#include "platform/connected_udp_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

ConnectedUdpSocket::~ConnectedUdpSocket() {
    Close();
}

bool ConnectedUdpSocket::Open() {
    Close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool ConnectedUdpSocket::Connect(const std::string& host, uint16_t port) {
    if (fd_ < 0 && !Open()) {
        return false;
    }
    addrinfo hints{};
    // Must match the family of the socket made in Open; an IPv6 address couldn't be connected on
    // it.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int looked_up = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (looked_up != 0 || found == nullptr) {
        // getaddrinfo has error codes of its own, and errno counts only for EAI_SYSTEM. The other
        // lookup failures are stored as EHOSTUNREACH, so LastError always gives an errno value.
        error_ = looked_up == EAI_SYSTEM ? errno : EHOSTUNREACH;
        return false;
    }
    bool connected = false;
    for (addrinfo* a = found; a != nullptr && !connected; a = a->ai_next) {
        // Connecting a UDP socket only fixes the peer's address and sends nothing, so success
        // doesn't show that anyone is listening there. The first address that is accepted ends the
        // loop.
        connected = ::connect(fd_, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected) {
            error_ = errno;
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

bool ConnectedUdpSocket::Send(const void* data, int32_t length) {
    if (fd_ < 0 || length < 0) {
        error_ = EBADF;
        return false;
    }
    // MSG_NOSIGNAL makes a broken socket return an error here and not raise SIGPIPE.
    const ssize_t sent = ::send(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent != length) {
        error_ = sent < 0 ? errno : EMSGSIZE;
        return false;
    }
    return true;
}

int32_t ConnectedUdpSocket::Receive(void* buffer, int32_t capacity, int32_t timeout_ms) {
    if (fd_ < 0 || capacity < 0) {
        error_ = EBADF;
        return -1;
    }
    pollfd waiting{fd_, POLLIN, 0};
    int ready;
    do {
        // poll takes a negative timeout as waiting without end; here it means looking once and
        // returning.
        ready = ::poll(&waiting, 1, timeout_ms < 0 ? 0 : timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        error_ = errno;
        return -1;
    }
    if (ready == 0) {
        // Running out of time isn't a failure, and error_ keeps its earlier value.
        return -2;
    }
    // MSG_TRUNC gives the datagram's real length even when it is cut.
    const ssize_t got = ::recv(fd_, buffer, static_cast<size_t>(capacity), MSG_TRUNC);
    if (got < 0) {
        error_ = errno;
        return -1;
    }
    // The result can be larger than capacity: a 600-byte datagram read into 512 bytes returns 600
    // with 512 copied. Callers must compare the two before using the buffer.
    return got > INT32_MAX ? INT32_MAX : static_cast<int32_t>(got);
}

void ConnectedUdpSocket::Close() {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_WR);
        ::close(fd_);
        // Marks the socket closed, so that a second Close, or the destructor after it, doesn't
        // close a descriptor number that has since been given to something else.
        fd_ = -1;
    }
}

bool ConnectedUdpSocket::LastErrorIsNetworkWide() const {
    switch (error_) {
        case EBADF:
        case ENOTSOCK:
        case ENETDOWN:
        case ENETRESET:
        case ECONNABORTED:
        case ESHUTDOWN:
            return true;
        // Errors that concern one peer, such as ECONNREFUSED or EHOSTUNREACH, land here, so
        // another server may still be worth trying.
        default:
            return false;
    }
}

}  // namespace platform
