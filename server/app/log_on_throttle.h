#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

// How long log-on attempts wait after failures.
struct CLogOnThrottleSettings {
    // The wait after an account's first failure from an address; it doubles
    // with each further one.
    int32_t first_delay_ms = 1000;
    // The longest wait; an attempt that would wait longer, behind the
    // other waiting attempts of its account and address, is refused at once.
    int32_t max_delay_ms = 16000;
    // An account and address without a failure for this long start afresh.
    int32_t forget_after_ms = 15 * 60 * 1000;
    // Failed log-ons from one address, whatever the account, within a
    // minute; past them its further attempts are refused until the oldest
    // leaves the minute. 0: no such limit.
    int32_t address_failures_per_minute = 30;
};

// Failed log-ons per account and peer address, and when that account may be
// tried from there next; and failed log-ons per address in the last minute.
// Attempts at an account from an address where it failed are checked one
// delay apart, so opening more connections does not buy more guesses, while
// other accounts from that address (an office behind one address) are not
// held up; trying many accounts from one address is bounded per minute. A
// success does not clear the count: one known password must not open the
// door to guessing others. Not thread-safe: the router's thread alone uses
// it.
class CLogOnThrottle {
public:
    static constexpr int64_t kMinuteMs = 60000;

    explicit CLogOnThrottle(const CLogOnThrottleSettings& settings = {}) : settings_(settings) {}

    void SetSettings(const CLogOnThrottleSettings& settings) { settings_ = settings; }
    const CLogOnThrottleSettings& GetSettings() const { return settings_; }

    // Reserves the next turn of the account from the address: the
    // milliseconds from now_ms until the attempt may be checked, or -1 when
    // it is refused at once.
    int64_t ReserveAttempt(const std::string& address, const std::string& account,
                           int64_t now_ms);
    void NoteFailure(const std::string& address, const std::string& account, int64_t now_ms);
    // The failures counted for the account from the address.
    int32_t GetFailures(const std::string& address, const std::string& account) const;
    // The address's failures within the minute before now_ms.
    int32_t GetAddressFailures(const std::string& address, int64_t now_ms);

private:
    struct Pair {
        int32_t failures = 0;
        int64_t last_failure_ms = 0;
        // No attempt is checked before this time.
        int64_t next_turn_ms = 0;
    };

    static std::string PairKey(const std::string& address, const std::string& account);
    // The wait after `failures` failures.
    int64_t DelayAfter(int32_t failures) const;
    // Drops pairs whose failures are forgotten and addresses without a
    // failure in the last minute, once the tables grow.
    void Forget(int64_t now_ms);
    // The address's failure times, without those older than a minute.
    std::deque<int64_t>* RecentFailures(const std::string& address, int64_t now_ms);

    CLogOnThrottleSettings settings_;
    std::unordered_map<std::string, Pair> pairs_;
    std::unordered_map<std::string, std::deque<int64_t>> addresses_;
};
