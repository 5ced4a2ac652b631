#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/connected_udp_socket.h"

// Asks one time server for the current time over UDP: a request, then the
// wait for a reply that passes the checks of CheckSntpReply, twice at most.
// A connected socket only hears the server it asked; replies that fail the
// checks are ignored while the wait lasts.
class CSNTPSocket {
public:
    CSNTPSocket() = default;
    virtual ~CSNTPSocket();

    CSNTPSocket(const CSNTPSocket&) = delete;
    CSNTPSocket& operator=(const CSNTPSocket&) = delete;

    // Connects to the server (looked up by name) and asks. `reachable`
    // becomes true once the connection stands. True when a reply came.
    bool SendRequest(const CBrixString& server, bool* reachable);
    // Takes one datagram: true when it is an acceptable reply to the request
    // outstanding, whose time then becomes the answer.
    bool OnDataReceived(const uint8_t* data, int32_t length);
    void Close();
    // Forgets the answer and the long-wait flag.
    void Reset();

    bool HasAnswer() const { return answered_; }
    // Whole seconds since 1970 (UTC); 0 without an answer.
    int64_t GetAnsweredTime() const { return answered_time_; }
    // The last failure made asking any other server pointless.
    bool LastErrorIsNetworkWide() const { return socket_.LastErrorIsNetworkWide(); }

    bool LongWait = false;  // wait LongWaitMilliseconds for each reply
    uint16_t Port = 123;
    int32_t ShortWaitMilliseconds = 1000;
    int32_t LongWaitMilliseconds = 3000;
    int32_t RetryPauseMilliseconds = 100;
    int32_t Attempts = 2;
    // When set, a set flag ends the asking and the waiting for a reply at
    // once (a program that stops must not wait for a silent server).
    const std::atomic<bool>* Cancel = nullptr;

private:
    bool IsCancelled() const { return Cancel != nullptr && Cancel->load(); }

    // Waits for an acceptable reply until the deadline.
    void AwaitReply(int32_t wait_milliseconds);

    platform::ConnectedUdpSocket socket_;
    int64_t answered_time_ = 0;
    uint64_t sent_transmit_ = 0;  // T1
    bool answered_ = false;
};
