#pragma once

#include <cstdint>
#include <vector>

// Plain TCP connections to a port of 127.0.0.1 from a chosen loopback
// address, which say nothing once made: the idle clients a server must bear.
// Authenticated ones first pass the transport's authentication, so that
// only a deadline for logging on ends them.
class IdleConnections {
public:
    IdleConnections() = default;
    ~IdleConnections();
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    // Opens count connections from address (host order) to port; false when
    // one could not be made at all, or, with authenticate, was not answered
    // as authenticated. A connection the server closes at once, unasked to
    // authenticate, still counts as made.
    bool Open(uint32_t address, int port, int count, bool authenticate = false);
    // The connections the server has not closed.
    int CountOpen();
    int Size() const { return static_cast<int>(fds_.size()); }

private:
    std::vector<int> fds_;
};
