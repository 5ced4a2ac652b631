#include "transport/comm_socket_event_processor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/time/file_time.h"
#include "foundation/time/steady_time.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"

namespace {

// What one receive takes onto the stack before it asks how many more bytes
// wait.
constexpr int64_t kFirstReceive = 16 * 1024;

}  // namespace

CCommSocketEventProcessor::CCommSocketEventProcessor()
    : screener_(nullptr),
      queue_sends_(false),
      send_stall_limit_(30000),
      last_send_progress_(0),
      socket_(kPlatformInvalidSocket),
      address_check_period_(kLocalAddressCheckPeriod),
      last_address_check_(SteadyMilliseconds()),
      active_(false),
      connected_(true),
      listening_(false),
      closed_reported_(true),
      paused_by_owner_(false),
      paused_by_socket_(false),
      last_activity_(GetCurrentFileTime()),
      close_reason_(0) {
    rbl_manager_.SetEnabled(false);
    // A client's queue holds only what its I/O thread could not send at
    // once; only QueueSends bounds it.
    outgoing_.SetLimits(std::numeric_limits<int64_t>::max(),
                        std::numeric_limits<int32_t>::max());
}

CCommSocketEventProcessor::~CCommSocketEventProcessor() {
    StopWatching();
    if (screener_ != nullptr) {
        screener_->Shutdown();
        delete screener_;
    }
    PlatformTcpClose(socket_.exchange(kPlatformInvalidSocket));
}

bool CCommSocketEventProcessor::StartWatching(int32_t tick_ms) {
    std::lock_guard<std::mutex> hold(interest_lock_);
    last_address_check_ = SteadyMilliseconds();
    const bool readable =
        listening_ ? !accepting_paused_ : !(paused_by_owner_ || paused_by_socket_);
    uint32_t interest = readable ? PlatformPoller::kReadable : PlatformPoller::kNone;
    {
        std::lock_guard<std::mutex> queue(outgoing_lock_);
        if (want_write_) {
            interest |= PlatformPoller::kWritable;
        }
    }
    io_ = CCommIoThreads::Shared().Watch(socket_, interest, this, tick_ms);
    return !io_.IsEmpty();
}

void CCommSocketEventProcessor::StopWatching() {
    CCommIoHandle io;
    {
        std::lock_guard<std::mutex> hold(interest_lock_);
        io = io_;
    }
    // Outside the lock: a call under way may still want it. The handle stays,
    // so that a later stop from another thread still waits for that call.
    io.Stop();
}

void CCommSocketEventProcessor::WakeIoThread() {
    std::lock_guard<std::mutex> hold(interest_lock_);
    io_.Wake();
}

bool CCommSocketEventProcessor::IsOwnIoThread() const {
    std::lock_guard<std::mutex> hold(interest_lock_);
    return io_.IsOwnThread();
}

void CCommSocketEventProcessor::UpdateInterest() {
    // The queue's state is read under the interest lock, as in StartWatching:
    // of a sender that queued bytes and the I/O thread that drained them, the
    // one that sets the interest last has also seen the queue last.
    std::lock_guard<std::mutex> hold(interest_lock_);
    const bool readable = listening_ ? !accepting_paused_
                                     : !(paused_by_owner_ || paused_by_socket_ || read_by_caller_);
    uint32_t interest = readable ? PlatformPoller::kReadable : PlatformPoller::kNone;
    {
        std::lock_guard<std::mutex> queue(outgoing_lock_);
        if (want_write_) {
            interest |= PlatformPoller::kWritable;
        }
    }
    io_.SetInterest(interest);
}

void CCommSocketEventProcessor::PauseReading() {
    paused_by_owner_ = true;
    UpdateInterest();
}

void CCommSocketEventProcessor::ResumeReading() {
    paused_by_owner_ = false;
    UpdateInterest();
}

void CCommSocketEventProcessor::SetReadingHeld(bool held) {
    paused_by_socket_ = held;
    UpdateInterest();
}

void CCommSocketEventProcessor::OnIoReady(bool readable, bool writable, bool hangup) {
    if (closed_reported_) {
        return;
    }
    if (writable && !FlushQueuedSends()) {
        CloseSocket(0);
        return;
    }
    if (listening_) {
        if (readable) {
            AcceptConnections();
        } else if (hangup) {
            CloseSocket(0);
        }
        return;
    }
    if (!readable && !hangup) {
        return;
    }
    // A caller reading its own reply takes the bytes; once it gives reading
    // back, what is left is reported again (the watch is level-triggered).
    std::unique_lock<std::recursive_mutex> reading(reading_lock_, std::try_to_lock);
    if (!reading.owns_lock()) {
        return;
    }
    // A paused connection hears only of its end: its peer is gone, and what
    // it still has to say can no longer be answered.
    if (IsReadingPaused() && !hangup) {
        return;
    }
    if (IsReadingPaused() || !Receive()) {
        CloseSocket(0);
    }
}

void CCommSocketEventProcessor::OnIoTick() {
    if (closed_reported_) {
        return;
    }
    const int64_t now = SteadyMilliseconds();
    if (HasQueuedSends() && now - last_send_progress_ > send_stall_limit_) {
        CloseSocket(kReasonSendStalled);
        return;
    }
    if (now - last_address_check_ >= address_check_period_) {
        last_address_check_ = now;
        if (!IsLocalAddressValid()) {
            CloseSocket(kReasonAddressLost);
            return;
        }
    }
    // The framing is the reading caller's meanwhile; its checks wait for the
    // next tick.
    std::unique_lock<std::recursive_mutex> reading(reading_lock_, std::try_to_lock);
    if (reading.owns_lock()) {
        OnTick();
    }
}

void CCommSocketEventProcessor::OnIoWake() {
    std::unique_lock<std::recursive_mutex> reading(reading_lock_, std::try_to_lock);
    if (!closed_reported_ && reading.owns_lock()) {
        OnWake();
    }
}

bool CCommSocketEventProcessor::BeginOwnReading() {
    if (listening_ || IsReadingPaused() || closed_reported_ || !reading_lock_.try_lock()) {
        return false;
    }
    read_by_caller_ = true;
    UpdateInterest();
    return true;
}

int CCommSocketEventProcessor::ReadOwn(int32_t wait_ms) {
    const int fd = socket_;
    if (fd == kPlatformInvalidSocket || closed_reported_) {
        return -1;
    }
    PlatformSocketReadiness ready;
    const int waited = PlatformTcpWait(fd, -1, wait_ms, &ready);
    if (waited < 0) {
        return -1;
    }
    if (waited == 0 || !ready.readable) {
        return ready.hangup ? -1 : 0;
    }
    return Receive() ? 1 : -1;
}

void CCommSocketEventProcessor::EndOwnReading() {
    read_by_caller_ = false;
    UpdateInterest();
    reading_lock_.unlock();
}

void CCommSocketEventProcessor::AcceptConnections() {
    for (;;) {
        uint32_t address = 0;
        uint16_t port = 0;
        const int accepted = PlatformTcpAccept(socket_, &address, &port);
        if (accepted < 0) {
            if (PlatformLastSocketError() == kSocketErrorTooMany) {
                OnOutOfDescriptors();
            }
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

void CCommSocketEventProcessor::OnOutOfDescriptors() {
    accepting_paused_ = true;
    UpdateInterest();
}

void CCommSocketEventProcessor::ResumeAccepting() {
    if (accepting_paused_.exchange(false)) {
        UpdateInterest();
    }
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
    // Most blocks are small: one receive onto the stack takes them without
    // first asking how many bytes wait. A full slice means more may wait,
    // and those are taken into the same block, sized by their count.
    uint8_t first[kFirstReceive];
    int32_t error = 0;
    const int64_t got = PlatformTcpReceive(fd, first, kFirstReceive, &error);
    if (got <= 0) {
        return got != 0 && error == kSocketErrorWouldBlock;
    }
    int64_t more = 0;
    if (got == kFirstReceive) {
        more = std::clamp<int64_t>(PlatformTcpAvailable(fd), 0, kReceiveLimit - got);
    }
    auto* buffer = static_cast<uint8_t*>(AllocateBuffer(static_cast<int32_t>(got + more)));
    if (buffer == nullptr) {
        return false;
    }
    std::memcpy(buffer, first, static_cast<size_t>(got));
    int64_t length = got;
    if (more > 0) {
        // A failure or the peer's close here is seen by the next receive.
        const int64_t rest = PlatformTcpReceive(fd, buffer + got, more, &error);
        length += rest > 0 ? rest : 0;
    }
    UpdateLastActivity();
    if (!QueueReceivedBlock(buffer, static_cast<int32_t>(length))) {
        FreeBuffer(buffer);
        return true;
    }
    // Bytes that came meanwhile are reported again at once: the watch is
    // level-triggered.
    ProcessQueuedBlocks();
    return true;
}

bool CCommSocketEventProcessor::SendOverlapped(const uint8_t* buffer, int64_t length) {
    return Send(buffer, length, false);
}

bool CCommSocketEventProcessor::SendPastHold(const uint8_t* buffer, int64_t length) {
    return Send(buffer, length, true);
}

bool CCommSocketEventProcessor::Send(const uint8_t* buffer, int64_t length, bool passes_hold) {
    const int fd = socket_;
    bool result = fd != kPlatformInvalidSocket && active_ && buffer != nullptr && length >= 1;
    // An I/O thread never waits for a peer; nor does a sender overtake
    // bytes that wait already.
    if (result &&
        (queue_sends_ || sends_held_ || CCommIoThreads::IsIoThread() || HasQueuedSends())) {
        result = SendQueued(fd, buffer, length, passes_hold);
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
        outgoing_.SetLimits(max_bytes > 0 ? max_bytes : std::numeric_limits<int64_t>::max(),
                            max_count > 0 ? max_count : std::numeric_limits<int32_t>::max());
    }
    send_stall_limit_ = stall_ms > 0 ? stall_ms : std::numeric_limits<int32_t>::max();
    queue_sends_ = true;
}

void CCommSocketEventProcessor::HoldSends(bool held) {
    {
        std::lock_guard<std::mutex> hold(outgoing_lock_);
        if (sends_held_ == held) {
            return;
        }
        sends_held_ = held;
        const bool want = MayWriteQueued();
        if (want_write_ == want) {
            return;
        }
        want_write_ = want;
        // Released, the queue is moving again: its stall limit starts anew.
        if (want) {
            last_send_progress_ = SteadyMilliseconds();
        }
    }
    UpdateInterest();
}

bool CCommSocketEventProcessor::HasQueuedSends() {
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    return !outgoing_.IsEmpty();
}

void CCommSocketEventProcessor::GetQueuedSends(int64_t* bytes, int32_t* count) {
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    *bytes = outgoing_.GetQueuedBytes();
    *count = outgoing_.GetQueuedCount();
}

bool CCommSocketEventProcessor::SendQueued(int fd, const uint8_t* buffer, int64_t length,
                                           bool passes_hold) {
    {
        std::lock_guard<std::mutex> hold(outgoing_lock_);
        int64_t sent = 0;
        // Behind queued bytes a transaction must wait its turn.
        if (outgoing_.IsEmpty() && (!sends_held_ || passes_hold)) {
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
        }
        if (outgoing_.IsEmpty()) {
            last_send_progress_ = SteadyMilliseconds();
        }
        const int64_t before = outgoing_.GetQueuedBytes();
        if (!outgoing_.Append(buffer + sent, length - sent, passes_hold, length)) {
            // Over the bound: this peer has stopped reading its replies.
            outgoing_.Clear();
            NoteQueuedBytes(before);
            want_write_ = false;
            ShutdownConnection();
            return false;
        }
        NoteQueuedBytes(before);
        if (want_write_ || !MayWriteQueued()) {
            return true;
        }
        want_write_ = true;
    }
    // From now on the I/O thread also waits for the connection to take more.
    UpdateInterest();
    return true;
}

bool CCommSocketEventProcessor::FlushQueuedSends() {
    bool drained = false;
    {
        std::lock_guard<std::mutex> hold(outgoing_lock_);
        const int fd = socket_;
        const int64_t before = outgoing_.GetQueuedBytes();
        while (MayWriteQueued()) {
            int32_t error = 0;
            const int64_t sent =
                PlatformTcpSendSome(fd, outgoing_.FrontData(), outgoing_.FrontLength(), &error);
            if (sent < 0) {
                outgoing_.Clear();
                NoteQueuedBytes(before);
                want_write_ = false;
                return false;
            }
            if (sent == 0) {
                break;
            }
            outgoing_.Consume(sent);
            last_send_progress_ = SteadyMilliseconds();
        }
        NoteQueuedBytes(before);
        if (!MayWriteQueued() && want_write_) {
            want_write_ = false;
            drained = true;
        }
    }
    if (drained) {
        UpdateInterest();
    }
    return true;
}

bool CCommSocketEventProcessor::MayWriteQueued() const {
    return !outgoing_.IsEmpty() &&
           (!sends_held_ || outgoing_.IsFrontStarted() || outgoing_.FrontPassesHold());
}

void CCommSocketEventProcessor::DropQueuedSends() {
    std::lock_guard<std::mutex> hold(outgoing_lock_);
    const int64_t before = outgoing_.GetQueuedBytes();
    outgoing_.Clear();
    NoteQueuedBytes(before);
    want_write_ = false;
    sends_held_ = false;
}

void CCommSocketEventProcessor::NoteQueuedBytes(int64_t before) {
    const int64_t delta = outgoing_.GetQueuedBytes() - before;
    if (delta != 0) {
        OnQueuedBytesChanged(delta);
    }
}

void CCommSocketEventProcessor::CloseSocket(int32_t reason) {
    if (closed_reported_.exchange(true)) {
        return;
    }
    PlatformTcpShutdown(socket_, false);
    close_reason_ = reason;
    active_ = false;
    // Level-triggered, an ended connection would be reported without end.
    StopWatching();
    // Nobody reads what waits any more: its memory goes now, not when the
    // connection is destroyed.
    DropQueuedSends();
    OnSocketClosed();
}

bool CCommSocketEventProcessor::ShutdownConnection() {
    SetConnected(false);
    return PlatformTcpShutdown(socket_, false);
}

bool CCommSocketEventProcessor::CloseDescriptor() {
    const int fd = socket_;
    if (fd != kPlatformInvalidSocket) {
        PlatformTcpShutdown(fd, false);
    }
    StopWatching();
    bool result = false;
    {
        // A caller reading its own reply stops at the shutdown above; the
        // descriptor is closed once it has.
        std::lock_guard<std::recursive_mutex> reading(reading_lock_);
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
    return result;
}

bool CCommSocketEventProcessor::Close() {
    CLockHold hold(close_lock_);
    return CloseDescriptor();
}
