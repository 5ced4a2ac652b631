/*
 * Converts between FILETIME and NTP timestamps, builds the time request, checks a reply and works
 * out the server's time from the four timestamps. The request's transmit timestamp links the
 * steps: it goes out in the packet, must come back in the reply, and then serves as T1.
 */
#include "client_protocol/sntp_packet.h"

#include <cstring>

#include "foundation/time/file_time.h"

namespace {

// Seconds from 1601-01-01 to 1900-01-01.
constexpr int64_t kSecondsFrom1601To1900 = 9'435'484'800;

uint64_t ReadBigEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void WriteBigEndian64(uint8_t* bytes, uint64_t value) {
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

uint64_t FileTimeToNtpTimestamp(int64_t file_time) {
    int64_t seconds = file_time / kFileTimeSecond;
    int64_t rest = file_time % kFileTimeSecond;
    // Division truncates towards zero, so a negative time needs a borrow: -1 gives 0 seconds and
    // rest -1, which becomes second -1 and rest 9,999,999.
    if (rest < 0) {
        rest += kFileTimeSecond;
        --seconds;
    }
    // Unsigned arithmetic keeps only the seconds within the era.
    const uint64_t era_seconds =
        static_cast<uint64_t>(seconds - kSecondsFrom1601To1900) & 0xFFFF'FFFFull;
    // The rest is below 10,000,000, under 2^24, so the shift by 32 fits in 64 bits. Half a second
    // gives 0x80000000.
    const uint64_t fraction = (static_cast<uint64_t>(rest) << 32) / kFileTimeSecond;
    return (era_seconds << 32) | fraction;
}

void BuildSntpRequest(uint8_t packet[kSntpPacketSize], uint64_t transmit) {
    std::memset(packet, 0, kSntpPacketSize);
    packet[0] = 0x0B;
    WriteBigEndian64(packet + 40, transmit);
}

SntpReplyCheck CheckSntpReply(const uint8_t* reply, int32_t length, uint64_t sent_transmit,
                              uint64_t* receive, uint64_t* transmit) {
    if (reply == nullptr || length < kSntpPacketSize) {
        return SntpReplyCheck::kTooShort;
    }
    // The low three bits are the mode; the leap and version bits above them are not checked.
    if ((reply[0] & 0x07) != 4) {
        return SntpReplyCheck::kWrongMode;
    }
    if (reply[1] == 0 || reply[1] > 15) {
        return SntpReplyCheck::kUnsynchronised;
    }
    if (ReadBigEndian64(reply + 24) != sent_transmit) {
        return SntpReplyCheck::kNotEchoed;
    }
    const uint64_t t3 = ReadBigEndian64(reply + 40);
    if (t3 == 0) {
        return SntpReplyCheck::kNoTime;
    }
    if (receive != nullptr) {
        *receive = ReadBigEndian64(reply + 32);
    }
    if (transmit != nullptr) {
        *transmit = t3;
    }
    return SntpReplyCheck::kAccepted;
}

int64_t SntpAnsweredFileTime(uint64_t t1, uint64_t t2, uint64_t t3, int64_t t4_file_time) {
    const uint64_t t4 = FileTimeToNtpTimestamp(t4_file_time);
    // Wrapping differences read as signed: right whichever era each side is
    // in, as long as the clocks are within 68 years of each other.
    const int64_t outbound = static_cast<int64_t>(t2 - t1);
    const int64_t inbound = static_cast<int64_t>(t3 - t4);
    // Halving before adding avoids overflow. With T1 = 100 s, T2 = T3 = 105 s and T4 = 102 s the
    // halves are 2.5 and 1.5, so the answer is T4 + 4 = 106 s.
    const int64_t offset = outbound / 2 + inbound / 2;  // 2^-32 s units
    const __int128 offset_100ns = (static_cast<__int128>(offset) * kFileTimeSecond) >> 32;
    return t4_file_time + static_cast<int64_t>(offset_100ns);
}
