#pragma once

// Test helpers for code that reads the clock or the local time zone: a fixed
// "now" and a chosen TZ for the length of one test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/clock.h"

inline int64_t g_fixedNow = 0;

inline int64_t ReadFixedNow() {
    return g_fixedNow;
}

// A UTC time from its fields, computed independently of the zone rules.
inline int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int millisecond = 0) {
    int y = month <= 2 ? year - 1 : year;
    int64_t era = y / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return (seconds + kSecondsFrom1601To1970) * kFileTimeSecond +
           int64_t{millisecond} * kFileTimeMillisecond;
}

// The UTC time of local fields; fails the test when they are refused.
inline int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int millisecond = 0) {
    SYSTEMTIME fields{};
    fields.wYear = static_cast<uint16_t>(year);
    fields.wMonth = static_cast<uint16_t>(month);
    fields.wDay = static_cast<uint16_t>(day);
    fields.wHour = static_cast<uint16_t>(hour);
    fields.wMinute = static_cast<uint16_t>(minute);
    fields.wSecond = static_cast<uint16_t>(second);
    fields.wMilliseconds = static_cast<uint16_t>(millisecond);
    int64_t t = 0;
    EXPECT_TRUE(LocalSystemTimeToFileTime(fields, &t))
        << year << "-" << month << "-" << day << " " << hour << ":" << minute;
    return t;
}

// Runs the process in the given zone for as long as it lives, and gives the
// process's own zone back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        oldZone_ = hadZone_ ? old : "";
        SetProcessTimeZone(zone);
    }
    ~TimeZoneScope() { SetProcessTimeZone(hadZone_ ? oldZone_.c_str() : nullptr); }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

// Runs each test under the zone of its parameter with "now" fixed by SetNow.
class ZonedTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        zone_.emplace(GetParam());
        SetFileTimeSource(&ReadFixedNow);
    }
    void TearDown() override {
        SetFileTimeSource(nullptr);
        zone_.reset();
    }
    static void SetNow(int64_t now) { g_fixedNow = now; }
    bool IsBerlin() const { return std::string(GetParam()) == "Europe/Berlin"; }

private:
    std::optional<TimeZoneScope> zone_;
};

#define KORVANE_ZONES ::testing::Values("UTC", "Europe/Berlin")
