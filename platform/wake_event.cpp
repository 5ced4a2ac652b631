/*
 * Wraps an eventfd whose counter adds up signals until one read takes them all.
 */
#include "platform/wake_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

PlatformWakeEvent::PlatformWakeEvent() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PlatformWakeEvent::~PlatformWakeEvent() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void PlatformWakeEvent::Signal() {
    if (fd_ >= 0) {
        uint64_t one = 1;
        ssize_t written = write(fd_, &one, sizeof one);
        (void)written;
    }
}

void PlatformWakeEvent::Clear() {
    if (fd_ >= 0) {
        uint64_t value = 0;
        // One read returns the whole sum and zeroes it; with nothing pending, EFD_NONBLOCK makes
        // it fail instead of waiting.
        ssize_t got = read(fd_, &value, sizeof value);
        (void)got;
    }
}
