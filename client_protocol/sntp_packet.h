#pragma once

#include <cstdint>

// The SNTP packet as the time client uses it. Timestamps are NTP's 64-bit
// fixed point: whole seconds since 1900 in the high 32 bits, the fraction in
// units of 2^-32 s in the low 32 bits, big-endian on the wire. The seconds
// field wraps every 2^32 s (first in February 2036), so a timestamp names a
// time only together with a nearby known time; differences of timestamps
// taken close together are exact across the wrap.

constexpr int32_t kSntpPacketSize = 48;

// The timestamp of a FILETIME (100 ns units since 1601, UTC).
uint64_t FileTimeToNtpTimestamp(int64_t file_time);

// The request: leap indicator 0, version 1, mode 3 (client), all else zero
// but the transmit timestamp, which a server echoes in its reply's originate
// field so the reply can be matched to this request.
void BuildSntpRequest(uint8_t packet[kSntpPacketSize], uint64_t transmit);

enum class SntpReplyCheck {
    kAccepted,
    kTooShort,        // fewer than 48 bytes
    kWrongMode,       // not a server's reply (mode 4)
    kUnsynchronised,  // stratum 0 (no time or a refusal) or above 15
    kNotEchoed,       // the originate field is not our transmit timestamp
    kNoTime,          // the transmit timestamp is 0
};

// Checks a reply to the request sent with `sent_transmit` and gives its
// receive (T2) and transmit (T3) timestamps when accepted.
SntpReplyCheck CheckSntpReply(const uint8_t* reply, int32_t length, uint64_t sent_transmit,
                              uint64_t* receive, uint64_t* transmit);

// The server's time at the moment the reply arrived, as a FILETIME:
// T4 + ((T2 - T1) + (T3 - T4)) / 2, so a symmetric network delay cancels.
// T1 is the request's transmit timestamp and T4 the local arrival time.
int64_t SntpAnsweredFileTime(uint64_t t1, uint64_t t2, uint64_t t3, int64_t t4_file_time);
