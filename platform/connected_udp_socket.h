#pragma once

#include <cstdint>
#include <string>

// An IPv4 UDP socket connected to one peer, for a client's questions: only
// that peer's datagrams arrive. Failures return false or -1 and keep the
// errno value of the failing call for LastError; nothing throws.

namespace platform {

class ConnectedUdpSocket {
public:
    ConnectedUdpSocket() = default;
    ~ConnectedUdpSocket();
    ConnectedUdpSocket(const ConnectedUdpSocket&) = delete;
    ConnectedUdpSocket& operator=(const ConnectedUdpSocket&) = delete;

    // A fresh datagram socket; any open one is closed first.
    bool Open();
    // Looks the host up (name or dotted address, IPv4) and connects, so that
    // Send needs no address and only that peer's datagrams arrive.
    bool Connect(const std::string& host, uint16_t port);

    // Sends one datagram: true when all of it went.
    bool Send(const void* data, int32_t length);
    // Waits up to timeout_ms for one datagram and copies at most capacity
    // bytes of it. The datagram's length (0 for an empty one), -2 when the
    // time ran out, -1 on failure.
    int32_t Receive(void* buffer, int32_t capacity, int32_t timeout_ms);

    // Shuts sending down and closes; nothing when not open.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    int LastError() const { return error_; }
    // The last failure says the network or the socket itself is gone, so no
    // other server would fare better.
    bool LastErrorIsNetworkWide() const;

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
