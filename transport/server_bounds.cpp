#include "transport/server_bounds.h"

#include <algorithm>

#include "foundation/sync/lock_hold.h"
#include "foundation/time/steady_time.h"
#include "transport/comm_socket.h"

void CCommServerBounds::Register(CCommSocket* connection) {
    CLockHold hold(lock_);
    connections_.push_back(connection);
}

void CCommServerBounds::Unregister(CCommSocket* connection) {
    CLockHold hold(lock_);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
}

int32_t CCommServerBounds::GetConnectionCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(connections_.size());
}

bool CCommServerBounds::IsFull(bool takes_kept_places) {
    if (max_connections_ <= 0) {
        return false;
    }
    if (!takes_kept_places) {
        return GetConnectionCount() >= max_connections_ - kept_places_;
    }
    // Those on their way out (pushed out to make room, or ended by their
    // peer) give their descriptors back at their listener's next clean-up,
    // and the overflow allows for them meanwhile: the kept places are not
    // taken by them.
    CLockHold hold(lock_);
    const auto open =
        std::count_if(connections_.begin(), connections_.end(),
                      [](CCommSocket* connection) { return connection->IsConnected(); });
    return open >= max_connections_;
}

void CCommServerBounds::NoteRefusal() {
    int64_t refused = 0;
    {
        CLockHold hold(lock_);
        ++unreported_refusals_;
        const int64_t now = SteadyMilliseconds();
        if (last_refusal_report_ != 0 && now - last_refusal_report_ < kRefusalReportPeriodMs) {
            return;
        }
        last_refusal_report_ = now;
        refused = unreported_refusals_;
        unreported_refusals_ = 0;
    }
    if (reporter_) {
        reporter_(max_connections_, refused);
    }
}

bool CCommServerBounds::IsOverflowing() {
    return max_connections_ > 0 && GetConnectionCount() >= max_connections_ + kOverflow;
}

void CCommServerBounds::AddHeld(int64_t bytes) {
    const int64_t held = held_bytes_ += bytes;
    int64_t peak = peak_held_bytes_.load();
    while (held > peak && !peak_held_bytes_.compare_exchange_weak(peak, held)) {
    }
}

void CCommServerBounds::Enforce() {
    if (!IsOverCeiling()) {
        return;
    }
    CLockHold hold(lock_);
    CCommSocket* most = nullptr;
    int64_t most_bytes = 0;
    // Connections being closed give their bytes back in a moment: a growth
    // meanwhile must not cost another connection its place.
    int64_t closing_bytes = 0;
    for (CCommSocket* connection : connections_) {
        const int64_t bytes = connection->GetHeldForPeer();
        if (!connection->IsConnected()) {
            closing_bytes += bytes;
        } else if (bytes > most_bytes) {
            most = connection;
            most_bytes = bytes;
        }
    }
    if (most == nullptr || held_bytes_ - closing_bytes <= max_held_bytes_) {
        return;
    }
    if (most->IsHeldBackByServer()) {
        most->GiveUpForServer();
    } else {
        most->HoldBackForServer();
    }
}
