#pragma once

#include <atomic>
#include <thread>

// Stop requests from outside the process (SIGTERM from a service manager,
// SIGINT from a terminal, SIGHUP when either hangs up) handed to a callback
// on a thread of their own, so that the callback may take locks and set
// events, which a signal handler could not.

namespace platform {

class StopSignalWatcher {
public:
    using Callback = void (*)(void* context);

    StopSignalWatcher() = default;
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, and so in every
    // thread it starts afterwards, then calls callback once per signal
    // received. Call it before any other thread is started. A signal that
    // arrived while it was blocked already (a parent's mask is inherited) is
    // delivered at once.
    bool Start(Callback callback, void* context);
    // Stops watching; later signals stay pending and do nothing.
    void Stop();

private:
    void Watch();

    Callback callback_ = nullptr;
    void* context_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace platform
