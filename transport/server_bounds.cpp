#include "transport/server_bounds.h"

#include <algorithm>

#include "foundation/sync/lock_hold.h"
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

bool CCommServerBounds::IsFull() {
    return max_connections_ > 0 && GetConnectionCount() >= max_connections_;
}

bool CCommServerBounds::IsOverflowing() {
    return max_connections_ > 0 && GetConnectionCount() >= max_connections_ + kOverflow;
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
        most->ForceClose();
    } else {
        most->HoldBackForServer();
    }
}
