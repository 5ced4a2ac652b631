/*
 * Runs the exchange with one time server: connect, send a request, then wait for datagrams until
 * one passes the checks or time runs out. SendRequest drives the attempts and AwaitReply the
 * waiting, while OnDataReceived decides whether a datagram is the answer. They share
 * sent_transmit_, which must be set before a reply can be matched, and answered_, which ends both
 * loops.
 */
#include "client_protocol/sntp_socket.h"

#include <chrono>
#include <thread>

#include "client_protocol/sntp_packet.h"
#include "foundation/time/file_time.h"

CSNTPSocket::~CSNTPSocket() {
    Close();
}

bool CSNTPSocket::SendRequest(const CBrixString& server, bool* reachable) {
    answered_ = false;
    if (reachable != nullptr) {
        *reachable = false;
    }
    if (server.IsEmpty()) {
        return false;
    }
    CBrixString host(server);
    if (!socket_.Open() || !socket_.Connect(host.GetAnsi(), Port)) {
        return false;
    }
    if (reachable != nullptr) {
        *reachable = true;
    }
    for (int32_t attempt = 0;
         attempt < Attempts && !answered_ && socket_.IsOpen() && !IsCancelled(); ++attempt) {
        uint8_t request[kSntpPacketSize];
        // Each attempt takes a new timestamp, so a late reply to the previous request no longer
        // matches and is ignored.
        sent_transmit_ = FileTimeToNtpTimestamp(GetCurrentFileTime());
        BuildSntpRequest(request, sent_transmit_);
        if (socket_.Send(request, kSntpPacketSize)) {
            AwaitReply(LongWait ? LongWaitMilliseconds : ShortWaitMilliseconds);
        } else if (socket_.LastErrorIsNetworkWide()) {
            break;
        } else {
            // The pause follows a failed send only; after a silent wait the next attempt starts at
            // once.
            std::this_thread::sleep_for(std::chrono::milliseconds(RetryPauseMilliseconds));
        }
    }
    return answered_;
}

void CSNTPSocket::AwaitReply(int32_t wait_milliseconds) {
    using Clock = std::chrono::steady_clock;
    // With a cancel flag the wait goes in short slices, so that the flag is
    // seen soon after it is set.
    constexpr int64_t kCancelSliceMilliseconds = 50;
    constexpr int32_t kReceiveTimedOut = -2;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_milliseconds);
    uint8_t datagram[512];
    while (!answered_ && !IsCancelled()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return;
        }
        const bool sliced = Cancel != nullptr && left > kCancelSliceMilliseconds;
        if (sliced) {
            left = kCancelSliceMilliseconds;
        }
        const int32_t got = socket_.Receive(datagram, sizeof(datagram), static_cast<int32_t>(left));
        // A slice that ran out is not the deadline, so the loop goes round and computes the time
        // left again. Without a slice the same code falls through to the return below.
        if (got == kReceiveTimedOut && sliced) {
            continue;
        }
        if (got < 0) {
            return;  // time out, or the server's host refused the port
        }
        OnDataReceived(datagram, got < static_cast<int32_t>(sizeof(datagram))
                                     ? got
                                     : static_cast<int32_t>(sizeof(datagram)));
    }
}

bool CSNTPSocket::OnDataReceived(const uint8_t* data, int32_t length) {
    if (data == nullptr || length <= 0) {
        return false;
    }
    const int64_t arrival = GetCurrentFileTime();  // T4
    uint64_t receive = 0;
    uint64_t transmit = 0;
    if (CheckSntpReply(data, length, sent_transmit_, &receive, &transmit) !=
        SntpReplyCheck::kAccepted) {
        return false;
    }
    const int64_t answered = SntpAnsweredFileTime(sent_transmit_, receive, transmit, arrival);
    // FILETIME counts from 1601, the answer from 1970, with the fraction dropped:
    // 116,444,736,010,000,000 becomes 11,644,473,601 s and then 1.
    answered_time_ = answered / kFileTimeSecond - kSecondsFrom1601To1970;
    answered_ = true;
    return true;
}

void CSNTPSocket::Close() {
    socket_.Close();
}

// Port, waits, attempt count and Cancel keep their values, so a caller's settings outlast a reset.
void CSNTPSocket::Reset() {
    Close();
    answered_time_ = 0;
    sent_transmit_ = 0;
    answered_ = false;
    LongWait = false;
}
