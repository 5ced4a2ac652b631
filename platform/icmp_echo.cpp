/*
 * Tests whether an IPv4 host answers by sending a single hand-built echo request and waiting for
 * its reply until a fixed deadline. The request is checksummed here, then the wait loop reads
 * datagrams and drops those that do not belong to it. One flag, raw, records which kind of socket
 * was opened and decides how a reply is parsed and matched.
 */
#include "platform/icmp_echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Adds the data as big-endian 16-bit words, folds the carries back in and returns the complement.
// The checksum field must still be zero when this runs. With identifier 0x4000 the request below
// sums to 0x10FDA, folds to 0x0FDB and gives 0xF024.
uint16_t InternetChecksum(const unsigned char* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) {
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    }
    // An odd last byte counts as the high half of a word padded with zero.
    if (length % 2 != 0) {
        sum += static_cast<uint32_t>(data[length - 1] << 8);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

}  // namespace

bool PingIPv4Address(const std::string& dotted, int timeout_ms) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, dotted.c_str(), &target.sin_addr) != 1) {
        return false;
    }
    bool raw = false;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0) {
        return false;
    }
    int dont_fragment = IP_PMTUDISC_DO;
    setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &dont_fragment, sizeof dont_fragment);

    // The field holds 16 bits, so a larger process id is cut: 70000 becomes 4464.
    const uint16_t identifier = static_cast<uint16_t>(getpid());
    const uint16_t sequence = 1;
    unsigned char request[8 + 4] = {};
    request[0] = ICMP_ECHO;
    request[4] = static_cast<unsigned char>(identifier >> 8);
    request[5] = static_cast<unsigned char>(identifier);
    request[6] = static_cast<unsigned char>(sequence >> 8);
    request[7] = static_cast<unsigned char>(sequence);
    std::memcpy(request + 8, "Test", 4);
    uint16_t checksum = InternetChecksum(request, sizeof request);
    request[2] = static_cast<unsigned char>(checksum >> 8);
    request[3] = static_cast<unsigned char>(checksum);

    bool answered = false;
    if (sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target),
               sizeof target) == static_cast<ssize_t>(sizeof request)) {
        // The deadline is fixed once, so unrelated packets use up the time instead of restarting
        // it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!answered) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                break;
            }
            pollfd waiting{fd, POLLIN, 0};
            // A time-out and a poll error, an interrupting signal included, both end the wait
            // unanswered.
            if (poll(&waiting, 1, static_cast<int>(left)) <= 0) {
                break;
            }
            unsigned char reply[256];
            sockaddr_in from{};
            socklen_t from_length = sizeof from;
            ssize_t got = recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from),
                                   &from_length);
            if (got <= 0 || from.sin_addr.s_addr != target.sin_addr.s_addr) {
                continue;
            }
            size_t at = 0;
            if (raw) {
                // A raw socket delivers the IP header too, and every ICMP
                // message of the host: ours is the echo reply with our id.
                at = static_cast<size_t>(reply[0] & 0x0F) * 4;
            }
            // The length is tested first, so the eight header bytes read from here on lie within
            // what was received. Behind a 20-byte IP header that takes at least 28 bytes.
            if (static_cast<size_t>(got) < at + 8 || reply[at] != ICMP_ECHOREPLY) {
                continue;
            }
            uint16_t reply_id = static_cast<uint16_t>(reply[at + 4] << 8 | reply[at + 5]);
            uint16_t reply_sequence = static_cast<uint16_t>(reply[at + 6] << 8 | reply[at + 7]);
            // The kernel rewrites the id of an unprivileged ICMP socket.
            answered = reply_sequence == sequence && (!raw || reply_id == identifier);
        }
    }
    close(fd);
    return answered;
}

}  // namespace platform
