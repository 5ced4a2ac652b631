/*
 * Wraps one IPv4 datagram socket whose descriptor is the object's only state. Bind must succeed
 * before anything can be sent, received or asked about, because the other calls check the
 * descriptor first and fail without it. Endpoints cross this interface in host byte order and are
 * converted to and from network order here.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

PlatformUdpSocket::~PlatformUdpSocket() {
    Close();
}

void PlatformUdpSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool PlatformUdpSocket::Bind(const std::string& address, uint16_t port) {
    // Binding again drops the earlier socket first, even when the new address then turns out to be
    // invalid.
    Close();
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        // Closing here keeps the rule that a non-negative descriptor means a bound socket.
        Close();
        return false;
    }
    return true;
}

uint16_t PlatformUdpSocket::GetLocalPort() const {
    sockaddr_in local;
    socklen_t length = sizeof(local);
    // After binding to port 0 this is how the caller learns which port the system picked.
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

int PlatformUdpSocket::ReceiveFrom(uint8_t* buffer, int capacity, int timeout_ms,
                                   PlatformIPv4Endpoint* from) {
    if (fd_ < 0 || buffer == nullptr || capacity < 1) {
        return -1;
    }
    pollfd waiting{fd_, POLLIN, 0};
    // Zero means the time ran out and a negative result an error; both become -1. A negative
    // timeout waits without limit.
    if (::poll(&waiting, 1, timeout_ms) != 1) {
        return -1;
    }
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    const ssize_t n = ::recvfrom(fd_, buffer, static_cast<size_t>(capacity), 0,
                                 reinterpret_cast<sockaddr*>(&peer), &length);
    // Zero is a valid result: an empty datagram arrived.
    if (n < 0) {
        return -1;
    }
    if (from != nullptr) {
        from->address = ntohl(peer.sin_addr.s_addr);
        from->port = ntohs(peer.sin_port);
    }
    return static_cast<int>(n);
}

bool PlatformUdpSocket::SendTo(const uint8_t* data, int length, const PlatformIPv4Endpoint& to) {
    if (fd_ < 0 || data == nullptr || length < 0) {
        return false;
    }
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof(peer));
    peer.sin_family = AF_INET;
    peer.sin_port = htons(to.port);
    peer.sin_addr.s_addr = htonl(to.address);
    return ::sendto(fd_, data, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&peer),
                    sizeof(peer)) == length;
}
