#pragma once

#include <cstdint>
#include <string>

#include "platform/host_names.h"

// A bound IPv4 datagram socket, for small request/answer exchanges.
class PlatformUdpSocket {
public:
    PlatformUdpSocket() = default;
    ~PlatformUdpSocket();
    PlatformUdpSocket(const PlatformUdpSocket&) = delete;
    PlatformUdpSocket& operator=(const PlatformUdpSocket&) = delete;

    // Binds to a dotted-quad address and port (0: any free port).
    bool Bind(const std::string& address, uint16_t port);
    uint16_t GetLocalPort() const;
    // Waits up to timeout_ms for one datagram; its length, or -1 on time-out
    // or failure. A datagram longer than capacity is cut.
    int ReceiveFrom(uint8_t* buffer, int capacity, int timeout_ms, PlatformIPv4Endpoint* from);
    bool SendTo(const uint8_t* data, int length, const PlatformIPv4Endpoint& to);
    void Close();

private:
    int fd_ = -1;
};
