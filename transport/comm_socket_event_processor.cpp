#include "transport/comm_socket_event_processor.h"

#include <chrono>

#include "foundation/time/file_time.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"

namespace {

int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CCommSocketEventProcessor::CCommSocketEventProcessor()
    : screener_(nullptr),
      queue_sends_(false),
      send_stall_limit_(30000),
      last_send_progress_(0),
      socket_(kPlatformInvalidSocket),
      event_wait_(kDefaultEventWait),
      address_check_period_(kLocalAddressCheckPeriod),
      active_(false),
      receiving_(false),
      connected_(true),
      listening_(false),
      closed_reported_(true),
      last_activity_(GetCurrentFileTime()),
      close_reason_(0) {
    rbl_manager_.SetEnabled(false);
}

CCommSocketEventProcessor::~CCommSocketEventProcessor() {
    wake_.Signal();
    CCommThreadedExecutor::Stop();
    if (screener_ != nullptr) {
        screener_->Shutdown();
        delete screener_;
    }
    PlatformTcpClose(socket_.exchange(kPlatformInvalidSocket));
}

bool CCommSocketEventProcessor::Stop() {
    ClearRunFlag();
    wake_.Signal();
    return CCommThreadedExecutor::Stop();
}

bool CCommSocketEventProcessor::Run() {
    return EventLoop();
}

bool CCommSocketEventProcessor::EventLoop() {
    if (!wake_.IsValid()) {
        return false;
    }
    bool handled = false;
    int64_t last_check = SteadyNow();
    while (IsRunning() && socket_ != kPlatformInvalidSocket && !closed_reported_) {
        SignalConnectFinished();
        const bool want_write = HasQueuedSends();
        const int32_t wait = want_write ? WaitBeforeStall(event_wait_) : event_wait_.load();
        if (wait < 0) {
            CloseSocket(kReasonSendStalled);
            break;
        }
        PlatformSocketReadiness ready;
        const int result =
            PlatformTcpWait(socket_, wake_.GetDescriptor(), wait, &ready, want_write);
        if (result < 0) {
            CloseSocket(PlatformLastSocketError());
            break;
        }
        if (result == 0) {
            if (SteadyNow() - last_check > address_check_period_) {
                last_check = SteadyNow();
                if (!IsLocalAddressValid()) {
                    CloseSocket(kReasonAddressLost);
                }
            }
            continue;
        }
        last_check = SteadyNow();
        if (ready.woken) {
            wake_.Clear();
        }
        if (ready.writable && !FlushQueuedSends()) {
            CloseSocket(0);
            break;
        }
        if (!ready.readable && !ready.hangup) {
            continue;
        }
        handled = true;
        if (listening_) {
            AcceptConnections();
        } else if (!Receive()) {
            CloseSocket(0);
        }
    }
    wake_.Signal();
    return handled;
}

void CCommSocketEventProcessor::AcceptConnections() {
    for (;;) {
        uint32_t address = 0;
        uint16_t port = 0;
        const int accepted = PlatformTcpAccept(socket_, &address, &port);
        if (accepted < 0) {
            return;
        }
        const CBrixString text(FormatIPv4Address(address).c_str());
        auto verdict = [this, accepted, text, port](bool allowed) {
            if (!allowed || !OnAccept(accepted, text, port)) {
                PlatformTcpClose(accepted);
            }
        };
        if (screener_ == nullptr || !screener_->Screen(text, verdict)) {
            PlatformTcpClose(accepted);
        }
    }
}

bool CCommSocketEventProcessor::OnAccept(int, const CBrixString&, int32_t) {
    return false;
}

void CCommSocketEventProcessor::UpdateLastActivity() {
    last_activity_ = GetCurrentFileTime();
}

bool CCommSocketEventProcessor::QueueReceivedBlock(uint8_t*, int32_t) {
    return false;
}

bool CCommSocketEventProcessor::Receive() {
    const int fd = socket_;
    if (fd == kPlatformInvalidSocket || !IsConnected()) {
        return false;
    }
    receiving_ = true;
    bool queued = false;
    bool received = false;
    bool ended = false;
    for (;;) {
        int64_t waiting = PlatformTcpAvailable(fd);
        if (waiting <= 0) {
            // Nothing counted: one byte tells data from the peer's close.
            waiting = received ? 0 : 1;
        }
        if (waiting == 0) {
            break;
        }
        const bool capped = waiting > kReceiveLimit;
        if (capped) {
            waiting = kReceiveLimit;
        }
        auto* buffer = static_cast<uint8_t*>(AllocateBuffer(static_cast<int32_t>(waiting)));
        if (buffer == nullptr) {
            break;
        }
        int32_t error = 0;
        const int64_t got = PlatformTcpReceive(fd, buffer, waiting, &error);
        if (got <= 0) {
            FreeBuffer(buffer);
            ended = got == 0 || error != kSocketErrorWouldBlock;
            break;
        }
        received = true;
        UpdateLastActivity();
        if (QueueReceivedBlock(buffer, static_cast<int32_t>(got))) {
            queued = true;
        } else {
            FreeBuffer(buffer);
        }
        // Bytes that came meanwhile wake the event loop again at once; asking
        // for them here would cost a call on every small transaction.
        if (!capped) {
            break;
        }
    }
    if (queued) {
        ProcessQueuedBlocks();
    }
    receiving_ = false;
    return !ended;
}

bool CCommSocketEventProcessor::SendOverlapped(const uint8_t* buffer, int64_t length) {
    const int fd = socket_;
    bool result = fd != kPlatformInvalidSocket && active_ && buffer != nullptr && length >= 1;
    if (result && queue_sends_) {
        result = SendQueued(fd, buffer, length);
        UpdateLastActivity();
        return result;
    }
    for (int64_t at = 0; result && at < length; at += kSliceSize) {
        const int64_t slice = length - at < kSliceSize ? length - at : kSliceSize;
        int32_t error = 0;
        if (!PlatformTcpSendAll(fd, buffer + at, slice, &error)) {
            if (error == kSocketErrorNotConnected) {
                active_ = false;
            }
            result = false;
        }
    }
    UpdateLastActivity();
    return result;
}

void CCommSocketEventProcessor::QueueSends(int64_t max_bytes, int32_t max_count, int32_t stall_ms) {
    {
        std::lock_guard<std::mutex> hold(outgoing_lock_);
        outgoing_.SetLimits(max_bytes, max_count);
    }
    send_stall_limit_ = stall_ms;
    queue_sends_ = true;
}

bool CCommSocketEventProcessor::HasQueuedSends() {
    if (!queue_sends_) {
        return false;
    }
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    return !outgoing_.IsEmpty();
}

bool CCommSocketEventProcessor::SendQueued(int fd, const uint8_t* buffer, int64_t length) {
    bool was_empty = false;
    {
        std::lock_guard<std::mutex> hold(outgoing_lock_);
        was_empty = outgoing_.IsEmpty();
        int64_t sent = 0;
        // Behind queued bytes a transaction must wait its turn.
        if (was_empty) {
            int32_t error = 0;
            sent = PlatformTcpSendSome(fd, buffer, length, &error);
            if (sent < 0) {
                if (error == kSocketErrorNotConnected) {
                    active_ = false;
                }
                return false;
            }
            if (sent == length) {
                return true;
            }
            last_send_progress_ = SteadyNow();
        }
        if (!outgoing_.Append(buffer + sent, length - sent)) {
            // Over the bound: this peer has stopped reading its replies.
            outgoing_.Clear();
            ShutdownConnection();
            return false;
        }
    }
    // From now on the loop also waits for the connection to take more.
    if (was_empty) {
        WakeLoop();
    }
    return true;
}

bool CCommSocketEventProcessor::FlushQueuedSends() {
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    const int fd = socket_;
    while (!outgoing_.IsEmpty()) {
        int32_t error = 0;
        const int64_t sent =
            PlatformTcpSendSome(fd, outgoing_.FrontData(), outgoing_.FrontLength(), &error);
        if (sent < 0) {
            outgoing_.Clear();
            return false;
        }
        if (sent == 0) {
            break;
        }
        outgoing_.Consume(sent);
        last_send_progress_ = SteadyNow();
    }
    return true;
}

void CCommSocketEventProcessor::DropQueuedSends() {
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    outgoing_.Clear();
}

int32_t CCommSocketEventProcessor::WaitBeforeStall(int32_t wait) {
    const int64_t left = send_stall_limit_ - (SteadyNow() - last_send_progress_);
    if (left <= 0) {
        return -1;
    }
    return left < wait ? static_cast<int32_t>(left) : wait;
}

void CCommSocketEventProcessor::CloseSocket(int32_t reason) {
    if (closed_reported_.exchange(true)) {
        return;
    }
    PlatformTcpShutdown(socket_, false);
    close_reason_ = reason;
    active_ = false;
    ClearRunFlag();
    OnSocketClosed();
}

bool CCommSocketEventProcessor::ShutdownConnection() {
    SetConnected(false);
    const bool done = PlatformTcpShutdown(socket_, false);
    wake_.Signal();
    return done;
}

bool CCommSocketEventProcessor::CloseDescriptor() {
    const int fd = socket_;
    if (fd != kPlatformInvalidSocket) {
        PlatformTcpShutdown(fd, false);
    }
    if (!IsOwnThread()) {
        Stop();
    }
    bool result = false;
    {
        CLockHold hold(send_lock_);
        const int old = socket_.exchange(kPlatformInvalidSocket);
        if (old != kPlatformInvalidSocket) {
            PlatformTcpClose(old);
            result = true;
        }
        DropQueuedSends();
    }
    active_ = false;
    listening_ = false;
    const bool report = !closed_reported_.exchange(true);
    if (report) {
        OnSocketClosed();
    }
    event_wait_ = kDefaultEventWait;
    return result;
}

bool CCommSocketEventProcessor::Close() {
    CLockHold hold(close_lock_);
    return CloseDescriptor();
}
