/*
 * Wraps one epoll instance owned by the object: descriptors are registered with a token, and
 * waiting turns the kernel's event bits into plain flags beside that token. If the instance could
 * not be created, fd_ stays negative and the registering and waiting calls fail without reaching
 * epoll. Watched descriptors are not closed here.
 */
#include "platform/io_poller.h"

#include <errno.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

// With kNone the mask is empty, yet epoll still reports errors and hang-ups.
uint32_t EpollEvents(uint32_t interest) {
    uint32_t events = 0;
    if ((interest & PlatformPoller::kReadable) != 0) {
        events |= EPOLLIN | EPOLLRDHUP;
    }
    if ((interest & PlatformPoller::kWritable) != 0) {
        events |= EPOLLOUT;
    }
    return events;
}

}  // namespace

PlatformPoller::PlatformPoller() : fd_(epoll_create1(EPOLL_CLOEXEC)) {}

PlatformPoller::~PlatformPoller() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool PlatformPoller::Add(int fd, uint32_t interest, uint64_t token) {
    epoll_event event{};
    event.events = EpollEvents(interest);
    event.data.u64 = token;
    return fd_ >= 0 && fd >= 0 && epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

// Replaces the mask and the token together, so an unchanged token must be passed again.
bool PlatformPoller::Modify(int fd, uint32_t interest, uint64_t token) {
    epoll_event event{};
    event.events = EpollEvents(interest);
    event.data.u64 = token;
    return fd_ >= 0 && fd >= 0 && epoll_ctl(fd_, EPOLL_CTL_MOD, fd, &event) == 0;
}

bool PlatformPoller::Remove(int fd) {
    epoll_event unused{};
    return fd_ >= 0 && fd >= 0 && epoll_ctl(fd_, EPOLL_CTL_DEL, fd, &unused) == 0;
}

int PlatformPoller::Wait(Event* events, int capacity, int timeout_ms) {
    constexpr int kBatch = 64;
    epoll_event ready[kBatch];
    if (fd_ < 0 || events == nullptr || capacity < 1) {
        return -1;
    }
    // A capacity of 200 still yields at most 64 events a call; being level-triggered, descriptors
    // left over stay ready and turn up in a later one.
    const int n = epoll_wait(fd_, ready, capacity < kBatch ? capacity : kBatch, timeout_ms);
    if (n < 0) {
        return errno == EINTR ? 0 : -1;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t got = ready[i].events;
        events[i].token = ready[i].data.u64;
        events[i].readable = (got & EPOLLIN) != 0;
        events[i].writable = (got & EPOLLOUT) != 0;
        events[i].hangup = (got & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0;
    }
    return n;
}
