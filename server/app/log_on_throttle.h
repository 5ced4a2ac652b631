#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// How long log-on attempts from one peer address wait after failures there.
struct CLogOnThrottleSettings {
    // The wait after the first failure; it doubles with each further one.
    int32_t first_delay_ms = 1000;
    // The longest wait; an attempt that would wait longer, behind the
    // address's other waiting attempts, is refused at once.
    int32_t max_delay_ms = 16000;
    // An address without a failure for this long starts afresh.
    int32_t forget_after_ms = 15 * 60 * 1000;
};

// Failed log-ons per peer address, and when that address may try next.
// Attempts from an address with failures are checked one delay apart, so
// opening more connections does not buy more guesses. A success there does
// not clear the count: one known password must not open the door to guessing
// others. Not thread-safe: the router's thread alone uses it.
class CLogOnThrottle {
public:
    explicit CLogOnThrottle(const CLogOnThrottleSettings& settings = {}) : settings_(settings) {}

    void SetSettings(const CLogOnThrottleSettings& settings) { settings_ = settings; }
    const CLogOnThrottleSettings& GetSettings() const { return settings_; }

    // Reserves the address's next turn: the milliseconds from now_ms until
    // the attempt may be checked, or -1 when it is refused at once.
    int64_t ReserveAttempt(const std::string& address, int64_t now_ms);
    void NoteFailure(const std::string& address, int64_t now_ms);
    // The failures counted for the address.
    int32_t GetFailures(const std::string& address) const;

private:
    struct Peer {
        int32_t failures = 0;
        int64_t last_failure_ms = 0;
        // No attempt is checked before this time.
        int64_t next_turn_ms = 0;
    };

    // The wait after `failures` failures.
    int64_t DelayAfter(int32_t failures) const;
    // Drops addresses whose failures are forgotten, once the table grows.
    void Forget(int64_t now_ms);

    CLogOnThrottleSettings settings_;
    std::unordered_map<std::string, Peer> peers_;
};
