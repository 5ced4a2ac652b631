#pragma once

#include <cstdint>
#include <string>

// TCP over IPv4 with plain integer descriptors, for the transport's sockets.
// Errors are reported as the numeric codes the transport's callers know
// (PlatformSocketError), never as errno.

constexpr int kPlatformInvalidSocket = -1;

// The error codes the transport reports; every errno is mapped here.
enum PlatformSocketErrorCode : int32_t {
    kSocketErrorNone = 0,
    kSocketErrorInterrupted = 10004,         // WSAEINTR
    kSocketErrorBadHandle = 10009,           // WSAEBADF
    kSocketErrorAccess = 10013,              // WSAEACCES
    kSocketErrorInvalid = 10022,             // WSAEINVAL
    kSocketErrorTooMany = 10024,             // WSAEMFILE
    kSocketErrorWouldBlock = 10035,          // WSAEWOULDBLOCK
    kSocketErrorInProgress = 10036,          // WSAEINPROGRESS
    kSocketErrorAddressInUse = 10048,        // WSAEADDRINUSE
    kSocketErrorAddressUnavailable = 10049,  // WSAEADDRNOTAVAIL
    kSocketErrorNetworkDown = 10050,         // WSAENETDOWN
    kSocketErrorNetworkUnreachable = 10051,  // WSAENETUNREACH
    kSocketErrorConnectionAborted = 10053,   // WSAECONNABORTED
    kSocketErrorConnectionReset = 10054,     // WSAECONNRESET
    kSocketErrorNoBuffers = 10055,           // WSAENOBUFS
    kSocketErrorNotConnected = 10057,        // WSAENOTCONN
    kSocketErrorShutdown = 10058,            // WSAESHUTDOWN
    kSocketErrorTimedOut = 10060,            // WSAETIMEDOUT
    kSocketErrorConnectionRefused = 10061,   // WSAECONNREFUSED
    kSocketErrorHostUnreachable = 10065,     // WSAEHOSTUNREACH
    kSocketErrorOther = 10100,
};

// The transport's code for an errno value.
int32_t PlatformMapSocketError(int error_number);
// What a code means, in the system's own words ("Connection refused").
const char* PlatformSocketErrorText(int32_t code);
// The code of the calling thread's last failed socket call.
int32_t PlatformLastSocketError();

int PlatformTcpCreate();
void PlatformTcpClose(int fd);
// Ends both directions: a thread blocked in a send, receive or wait on the
// descriptor returns, while the descriptor itself stays valid.
bool PlatformTcpShutdown(int fd, bool send_only);
// An empty address binds to every IPv4 interface; port 0 picks a free one.
bool PlatformTcpBindListen(int fd, const std::string& address, uint16_t port);
// Connects within timeout_ms; false with *error set otherwise.
bool PlatformTcpConnect(int fd, uint32_t address, uint16_t port, int timeout_ms, int32_t* error);
// One pending connection, or -1; address and port in host order.
int PlatformTcpAccept(int fd, uint32_t* address, uint16_t* port);
// Sends every byte (blocking); false with *error set on failure.
bool PlatformTcpSendAll(int fd, const uint8_t* data, int64_t length, int32_t* error);
// Sends what the connection takes now without blocking: the count (0 when it
// takes nothing), or -1 with *error set on failure.
int64_t PlatformTcpSendSome(int fd, const uint8_t* data, int64_t length, int32_t* error);
// Binds a socket not yet connected to a local address (host order, port chosen
// by the system), so that its connection comes from that address.
bool PlatformTcpBindLocal(int fd, uint32_t address);
// At most capacity bytes without blocking: the count, 0 when the peer
// closed, -1 on failure or when nothing is there (*error says which).
int64_t PlatformTcpReceive(int fd, uint8_t* buffer, int64_t capacity, int32_t* error);
// Bytes waiting to be read; -1 on failure.
int64_t PlatformTcpAvailable(int fd);
bool PlatformTcpLocalAddress(int fd, uint32_t* address, uint16_t* port);
bool PlatformTcpSetKeepAlive(int fd, bool on);
bool PlatformTcpSetNoDelay(int fd, bool on);
// A blocking send that cannot go on for timeout_ms fails (with
// kSocketErrorWouldBlock) instead of waiting for ever.
bool PlatformTcpSetSendTimeout(int fd, int timeout_ms);
// Sets the receive buffer to a multiple of its current size; false when it
// could not be read back larger.
bool PlatformTcpGrowReceiveBuffer(int fd, int factor);
// Asks for a send buffer of about bytes (the system rounds it up); false when
// refused.
bool PlatformTcpSetSendBuffer(int fd, int bytes);
// The same for the receive buffer.
bool PlatformTcpSetReceiveBuffer(int fd, int bytes);

// Waits up to timeout_ms (-1: no limit) until fd is readable or closed (or,
// with want_write, takes more bytes to send), or until the wake descriptor is
// signalled. 1 when something is ready, 0 on time-out, -1 on failure.
struct PlatformSocketReadiness {
    bool readable = false;
    bool writable = false;
    bool hangup = false;
    bool woken = false;
};
int PlatformTcpWait(int fd, int wake_fd, int timeout_ms, PlatformSocketReadiness* ready,
                    bool want_write = false);
