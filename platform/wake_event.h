#pragma once

// A counter descriptor that wakes a thread waiting in PlatformTcpWait.
class PlatformWakeEvent {
public:
    PlatformWakeEvent();
    ~PlatformWakeEvent();
    PlatformWakeEvent(const PlatformWakeEvent&) = delete;
    PlatformWakeEvent& operator=(const PlatformWakeEvent&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    int GetDescriptor() const { return fd_; }
    void Signal();
    // Consumes every pending signal.
    void Clear();

private:
    int fd_;
};
