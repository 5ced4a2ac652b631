#include "server/app/log_on_throttle.h"

#include <algorithm>

namespace {

// Past this many addresses the forgotten ones are swept out.
constexpr size_t kSweepSize = 4096;

}  // namespace

int64_t CLogOnThrottle::DelayAfter(int32_t failures) const {
    if (failures < 1 || settings_.first_delay_ms <= 0) {
        return 0;
    }
    int64_t delay = settings_.first_delay_ms;
    for (int32_t i = 1; i < failures && delay < settings_.max_delay_ms; ++i) {
        delay *= 2;
    }
    return std::min<int64_t>(delay, settings_.max_delay_ms);
}

void CLogOnThrottle::Forget(int64_t now_ms) {
    if (peers_.size() < kSweepSize) {
        return;
    }
    for (auto it = peers_.begin(); it != peers_.end();) {
        const bool forgotten = now_ms - it->second.last_failure_ms > settings_.forget_after_ms &&
                               it->second.next_turn_ms <= now_ms;
        it = forgotten ? peers_.erase(it) : std::next(it);
    }
}

int64_t CLogOnThrottle::ReserveAttempt(const std::string& address, int64_t now_ms) {
    auto found = peers_.find(address);
    if (found == peers_.end()) {
        return 0;
    }
    Peer& peer = found->second;
    if (now_ms - peer.last_failure_ms > settings_.forget_after_ms) {
        peers_.erase(found);
        return 0;
    }
    const int64_t turn = std::max(now_ms, peer.next_turn_ms);
    const int64_t wait = turn - now_ms;
    if (wait > settings_.max_delay_ms) {
        return -1;
    }
    peer.next_turn_ms = turn + DelayAfter(peer.failures);
    return wait;
}

void CLogOnThrottle::NoteFailure(const std::string& address, int64_t now_ms) {
    Forget(now_ms);
    Peer& peer = peers_[address];
    if (peer.failures > 0 && now_ms - peer.last_failure_ms > settings_.forget_after_ms) {
        peer = Peer();
    }
    ++peer.failures;
    peer.last_failure_ms = now_ms;
    peer.next_turn_ms = std::max(peer.next_turn_ms, now_ms + DelayAfter(peer.failures));
}

int32_t CLogOnThrottle::GetFailures(const std::string& address) const {
    auto found = peers_.find(address);
    return found == peers_.end() ? 0 : found->second.failures;
}
