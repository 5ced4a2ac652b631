#pragma once

#include <cstdint>

// Readiness of many descriptors at once (epoll, level-triggered), for the
// transport's I/O threads. Each descriptor is watched under a token of the
// caller's choosing, which comes back with its events.
class PlatformPoller {
public:
    // What a descriptor is watched for.
    enum Interest : uint32_t {
        kNone = 0,
        kReadable = 1,
        kWritable = 2,
    };
    struct Event {
        uint64_t token = 0;
        bool readable = false;
        bool writable = false;
        // The peer closed, or the connection failed; reported whatever the
        // interest.
        bool hangup = false;
    };

    PlatformPoller();
    ~PlatformPoller();
    PlatformPoller(const PlatformPoller&) = delete;
    PlatformPoller& operator=(const PlatformPoller&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    bool Add(int fd, uint32_t interest, uint64_t token);
    bool Modify(int fd, uint32_t interest, uint64_t token);
    bool Remove(int fd);
    // Waits up to timeout_ms (-1: no limit) and fills at most capacity
    // events: their count, 0 on time-out or interruption, -1 on failure.
    int Wait(Event* events, int capacity, int timeout_ms);

private:
    int fd_;
};
