/*
 * Spaces out log-on attempts after failures, on a clock the caller passes in as now_ms.
 * ReserveAttempt tests the address's recent failures first, then hands out the pair's next turn
 * and moves the following one back; NoteFailure raises the count and may move the turn too. Stale
 * entries leave the two tables when they are looked up for an attempt or, once a table is large,
 * in a sweep at the next failure.
 */
#include "server/app/log_on_throttle.h"

#include <algorithm>

namespace {

// Past this many entries the forgotten ones are swept out.
constexpr size_t kSweepSize = 4096;

}  // namespace

std::string CLogOnThrottle::PairKey(const std::string& address, const std::string& account) {
    // A newline is in no address text.
    return address + '\n' + account;
}

// With the default settings, 1 to 5 failures give 1000, 2000, 4000, 8000 and 16000 ms, and further
// ones stay at 16000. The loop ends at the maximum, so a high count cannot overflow the delay.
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
    if (pairs_.size() >= kSweepSize) {
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            // A pair whose next turn is still ahead stays, however old its last failure, because
            // attempts may already hold turns before it.
            const bool forgotten =
                now_ms - it->second.last_failure_ms > settings_.forget_after_ms &&
                it->second.next_turn_ms <= now_ms;
            it = forgotten ? pairs_.erase(it) : std::next(it);
        }
    }
    if (addresses_.size() >= kSweepSize) {
        for (auto it = addresses_.begin(); it != addresses_.end();) {
            // Times are appended, so the back is the newest: once it has left the minute, the
            // others have too.
            const bool quiet = it->second.empty() || now_ms - it->second.back() >= kMinuteMs;
            it = quiet ? addresses_.erase(it) : std::next(it);
        }
    }
}

// Returns null rather than an empty list; the pointer lasts only until the address's entry is
// erased.
std::deque<int64_t>* CLogOnThrottle::RecentFailures(const std::string& address, int64_t now_ms) {
    auto found = addresses_.find(address);
    if (found == addresses_.end()) {
        return nullptr;
    }
    std::deque<int64_t>& times = found->second;
    while (!times.empty() && now_ms - times.front() >= kMinuteMs) {
        times.pop_front();
    }
    if (times.empty()) {
        addresses_.erase(found);
        return nullptr;
    }
    return &times;
}

int64_t CLogOnThrottle::ReserveAttempt(const std::string& address, const std::string& account,
                                       int64_t now_ms) {
    const int32_t limit = settings_.address_failures_per_minute;
    if (limit > 0 && GetAddressFailures(address, now_ms) >= limit) {
        return -1;
    }
    auto found = pairs_.find(PairKey(address, account));
    if (found == pairs_.end()) {
        return 0;
    }
    Pair& pair = found->second;
    if (now_ms - pair.last_failure_ms > settings_.forget_after_ms) {
        pairs_.erase(found);
        return 0;
    }
    const int64_t turn = std::max(now_ms, pair.next_turn_ms);
    const int64_t wait = turn - now_ms;
    // If the turn stands at 4000 after three failures, attempts arriving together at 1000 wait
    // 3000, 7000, 11000 and 15000 ms; the fifth would wait 19000 and is refused. A refusal leaves
    // the turn where it was.
    if (wait > settings_.max_delay_ms) {
        return -1;
    }
    pair.next_turn_ms = turn + DelayAfter(pair.failures);
    return wait;
}

void CLogOnThrottle::NoteFailure(const std::string& address, const std::string& account,
                                 int64_t now_ms) {
    Forget(now_ms);
    Pair& pair = pairs_[PairKey(address, account)];
    if (pair.failures > 0 && now_ms - pair.last_failure_ms > settings_.forget_after_ms) {
        pair = Pair();
    }
    ++pair.failures;
    pair.last_failure_ms = now_ms;
    // The larger value is kept so that a failure never pulls the turn back before those already
    // reserved.
    pair.next_turn_ms = std::max(pair.next_turn_ms, now_ms + DelayAfter(pair.failures));
    if (settings_.address_failures_per_minute > 0) {
        std::deque<int64_t>& times = addresses_[address];
        times.push_back(now_ms);
        // Only the limit's worth is ever looked at.
        while (static_cast<int64_t>(times.size()) > settings_.address_failures_per_minute) {
            times.pop_front();
        }
    }
}

int32_t CLogOnThrottle::GetFailures(const std::string& address, const std::string& account) const {
    auto found = pairs_.find(PairKey(address, account));
    return found == pairs_.end() ? 0 : found->second.failures;
}

int32_t CLogOnThrottle::GetAddressFailures(const std::string& address, int64_t now_ms) {
    const std::deque<int64_t>* times = RecentFailures(address, now_ms);
    return times == nullptr ? 0 : static_cast<int32_t>(times->size());
}
