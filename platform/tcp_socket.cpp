/*
 * Creates, connects, listens on and moves bytes over IPv4 TCP sockets through the Linux socket
 * calls. Functions with an error parameter clear it first and fill it from errno when a system
 * call fails; after the others, the caller asks PlatformLastSocketError before another call
 * changes errno. Receiving and partial sending are non-blocking per call, so a connected socket
 * can stay in blocking mode for PlatformTcpSendAll. Addresses and ports cross this interface in
 * host order and are converted at the system calls. Apart from PlatformTcpClose, no function
 * closes the descriptor it is given, not even on failure.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>

// Several errno values share one code (EMFILE and ENFILE, for example), so a code cannot be turned
// back into its errno.
int32_t PlatformMapSocketError(int error_number) {
    switch (error_number) {
        case 0:
            return kSocketErrorNone;
        case EINTR:
            return kSocketErrorInterrupted;
        case EBADF:
            return kSocketErrorBadHandle;
        case EACCES:
        case EPERM:
            return kSocketErrorAccess;
        case EINVAL:
            return kSocketErrorInvalid;
        case EMFILE:
        case ENFILE:
            return kSocketErrorTooMany;
        // On Linux both names have the same value, and a repeated case label does not compile, so
        // the second label is there only where they differ.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return kSocketErrorWouldBlock;
        case EINPROGRESS:
        case EALREADY:
            return kSocketErrorInProgress;
        case EADDRINUSE:
            return kSocketErrorAddressInUse;
        case EADDRNOTAVAIL:
            return kSocketErrorAddressUnavailable;
        case ENETDOWN:
            return kSocketErrorNetworkDown;
        case ENETUNREACH:
            return kSocketErrorNetworkUnreachable;
        case ECONNABORTED:
            return kSocketErrorConnectionAborted;
        case ECONNRESET:
            return kSocketErrorConnectionReset;
        case ENOBUFS:
        case ENOMEM:
            return kSocketErrorNoBuffers;
        case ENOTCONN:
        case EPIPE:
            return kSocketErrorNotConnected;
        case ESHUTDOWN:
            return kSocketErrorShutdown;
        case ETIMEDOUT:
            return kSocketErrorTimedOut;
        case ECONNREFUSED:
            return kSocketErrorConnectionRefused;
        case EHOSTUNREACH:
            return kSocketErrorHostUnreachable;
        default:
            return kSocketErrorOther;
    }
}

namespace {

struct SocketErrorText {
    int32_t code;
    const char* text;
};

// The texts strerror gives for the errno values each code stands for.
constexpr SocketErrorText kSocketErrorTexts[] = {
    {kSocketErrorNone, "Success"},
    {kSocketErrorInterrupted, "Interrupted system call"},
    {kSocketErrorBadHandle, "Bad file descriptor"},
    {kSocketErrorAccess, "Permission denied"},
    {kSocketErrorInvalid, "Invalid argument"},
    {kSocketErrorTooMany, "Too many open files"},
    {kSocketErrorWouldBlock, "Resource temporarily unavailable"},
    {kSocketErrorInProgress, "Operation now in progress"},
    {kSocketErrorAddressInUse, "Address already in use"},
    {kSocketErrorAddressUnavailable, "Cannot assign requested address"},
    {kSocketErrorNetworkDown, "Network is down"},
    {kSocketErrorNetworkUnreachable, "Network is unreachable"},
    {kSocketErrorConnectionAborted, "Software caused connection abort"},
    {kSocketErrorConnectionReset, "Connection reset by peer"},
    {kSocketErrorNoBuffers, "No buffer space available"},
    {kSocketErrorNotConnected, "Transport endpoint is not connected"},
    {kSocketErrorShutdown, "Cannot send after transport endpoint shutdown"},
    {kSocketErrorTimedOut, "Connection timed out"},
    {kSocketErrorConnectionRefused, "Connection refused"},
    {kSocketErrorHostUnreachable, "No route to host"},
};

}  // namespace

// Searches the table in order; a code without an entry, such as kSocketErrorOther, gets the
// general text, so the result is never null.
const char* PlatformSocketErrorText(int32_t code) {
    for (const SocketErrorText& entry : kSocketErrorTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return "Socket error";
}

int32_t PlatformLastSocketError() {
    return PlatformMapSocketError(errno);
}

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    in.sin_port = htons(port);
    return in;
}

// The steady clock keeps a deadline right when the system's time of day is changed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int PlatformTcpCreate() {
    // Setting close-on-exec in the same call leaves no moment in which another thread could start
    // a program that inherits the socket.
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

void PlatformTcpClose(int fd) {
    // A descriptor from a failed create or accept may be passed here without a check.
    if (fd >= 0) {
        close(fd);
    }
}

bool PlatformTcpShutdown(int fd, bool send_only) {
    // With send_only the peer sees the end of the stream once the queued bytes are through, while
    // its answers can still be received.
    return fd >= 0 && shutdown(fd, send_only ? SHUT_WR : SHUT_RDWR) == 0;
}

bool PlatformTcpBindListen(int fd, const std::string& address, uint16_t port) {
    if (fd < 0) {
        return false;
    }
    uint32_t host = INADDR_ANY;
    if (!address.empty()) {
        in_addr parsed{};
        // Only dotted decimal is accepted; a name such as "localhost" is refused. inet_pton does
        // not set errno for bad text, so it is set here for PlatformLastSocketError.
        if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
            errno = EINVAL;
            return false;
        }
        host = ntohl(parsed.s_addr);
    }
    int on = 1;
    // This has to come before bind to have an effect: it lets a restarted server take its port
    // again while old connections linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in in = MakeAddress(host, port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
        return false;
    }
    if (listen(fd, SOMAXCONN) != 0) {
        return false;
    }
    // Accepting drains the queue until it is empty; a blocking accept would
    // hold the listener's thread until the next client arrives.
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool PlatformTcpConnect(int fd, uint32_t address, uint16_t port, int timeout_ms, int32_t* error) {
    *error = kSocketErrorNone;
    if (fd < 0) {
        *error = kSocketErrorBadHandle;
        return false;
    }
    // A blocking connect would wait for the system's own limit; in non-blocking mode poll can
    // apply timeout_ms. The old flags are kept to be put back at the end.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    sockaddr_in in = MakeAddress(address, port);
    bool done = connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
    if (!done && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, timeout_ms);
        if (ready == 1) {
            int failure = 0;
            socklen_t size = sizeof failure;
            // The socket becomes writable when the attempt ends, whether it succeeded or failed;
            // SO_ERROR tells which. The value goes into errno so that the common error path below
            // can map it.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size);
            done = failure == 0;
            errno = failure;
        } else {
            // A poll that times out leaves errno alone, so the reason is supplied here; a failed
            // poll keeps its own.
            errno = ready == 0 ? ETIMEDOUT : errno;
        }
    }
    // The error is read before the flags are restored, since that fcntl may overwrite errno.
    if (!done) {
        *error = PlatformLastSocketError();
    }
    fcntl(fd, F_SETFL, flags);
    return done;
}

int PlatformTcpAccept(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in in{};
    socklen_t size = sizeof in;
    // The listener is non-blocking, so with no client waiting this gives -1 and EAGAIN. On Linux
    // the accepted socket does not inherit that mode and starts out blocking.
    const int accepted = accept4(fd, reinterpret_cast<sockaddr*>(&in), &size, SOCK_CLOEXEC);
    if (accepted >= 0) {
        *address = ntohl(in.sin_addr.s_addr);
        *port = ntohs(in.sin_port);
    }
    return accepted;
}

bool PlatformTcpSendAll(int fd, const uint8_t* data, int64_t length, int32_t* error) {
    *error = kSocketErrorNone;
    int64_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a send on a closed connection into EPIPE; otherwise SIGPIPE would end
        // the process by default. A send may take less than asked: if 4096 of 10000 bytes go, the
        // next round sends 5904 from offset 4096. After a failure, some bytes may already have
        // been sent.
        const ssize_t n = send(fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = PlatformLastSocketError();
            return false;
        }
        sent += n;
    }
    return true;
}

int64_t PlatformTcpSendSome(int fd, const uint8_t* data, int64_t length, int32_t* error) {
    *error = kSocketErrorNone;
    for (;;) {
        const ssize_t n = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            return n;
        }
        if (errno == EINTR) {
            continue;
        }
        // A full send buffer is not an error: the result is 0 with *error still kSocketErrorNone,
        // and the caller tries again later.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        *error = PlatformLastSocketError();
        return -1;
    }
}

bool PlatformTcpBindLocal(int fd, uint32_t address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    in.sin_port = 0;
    return bind(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
}

int64_t PlatformTcpReceive(int fd, uint8_t* buffer, int64_t capacity, int32_t* error) {
    *error = kSocketErrorNone;
    for (;;) {
        // Unlike in PlatformTcpSendSome, having nothing to move gives -1 with
        // kSocketErrorWouldBlock, because 0 stands for a closed peer. A capacity of 0 would also
        // give 0, so callers pass a positive one.
        const ssize_t n = recv(fd, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT);
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            *error = PlatformLastSocketError();
            return -1;
        }
    }
}

int64_t PlatformTcpAvailable(int fd) {
    // The count is 0 both when nothing has arrived and when the peer has closed; a receive tells
    // the two apart.
    int count = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &count) != 0) {
        return -1;
    }
    return count;
}

bool PlatformTcpLocalAddress(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in in{};
    socklen_t size = sizeof in;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&in), &size) != 0) {
        return false;
    }
    *address = ntohl(in.sin_addr.s_addr);
    *port = ntohs(in.sin_port);
    return true;
}

bool PlatformTcpSetKeepAlive(int fd, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0;
}

bool PlatformTcpSetSendTimeout(int fd, int timeout_ms) {
    if (fd < 0 || timeout_ms < 0) {
        return false;
    }
    // Splits into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. A timeout of 0
    // removes the limit.
    timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

bool PlatformTcpSetNoDelay(int fd, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

bool PlatformTcpGrowReceiveBuffer(int fd, int factor) {
    int size = 0;
    socklen_t length = sizeof size;
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0 || size <= 0) {
        return false;
    }
    int wanted = size * factor;
    // The system may cap the request without failing it, so success is judged by reading the size
    // back rather than by this result.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    int now = 0;
    length = sizeof now;
    return getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &now, &length) == 0 && now > size;
}

bool PlatformTcpSetSendBuffer(int fd, int bytes) {
    return setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

bool PlatformTcpSetReceiveBuffer(int fd, int bytes) {
    return setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

int PlatformTcpWait(int fd, int wake_fd, int timeout_ms, PlatformSocketReadiness* ready,
                    bool want_write) {
    *ready = PlatformSocketReadiness{};
    const short events = static_cast<short>(want_write ? POLLIN | POLLOUT : POLLIN);
    pollfd p[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    const int64_t end = NowMs() + timeout_ms;
    for (;;) {
        // Without a wake descriptor the second entry is left out of the count.
        const int n = poll(p, wake_fd >= 0 ? 2 : 1, timeout_ms);
        if (n < 0 && errno == EINTR) {
            if (timeout_ms >= 0) {
                // After a signal only the rest of the time is waited: 1000 ms interrupted after
                // 300 ms goes on with 700. The result is held at 0 because a negative value would
                // mean no limit.
                timeout_ms = static_cast<int>(end - NowMs());
                if (timeout_ms < 0) {
                    timeout_ms = 0;
                }
            }
            continue;
        }
        if (n <= 0) {
            return n;
        }
        ready->readable = (p[0].revents & POLLIN) != 0;
        ready->writable = (p[0].revents & POLLOUT) != 0;
        // poll reports these three unasked. A peer that merely finished sending shows up as
        // readable instead, with a receive that returns 0.
        ready->hangup = (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        // Nothing is read from wake_fd here, so it stays signalled, and later waits return at
        // once, until its owner clears it.
        ready->woken = wake_fd >= 0 && (p[1].revents & POLLIN) != 0;
        return 1;
    }
}
