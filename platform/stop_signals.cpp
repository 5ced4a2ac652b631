#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

// How often the watcher looks whether it should end.
constexpr long kPollNanoseconds = 100L * 1000 * 1000;

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // A closed terminal or a service manager's hang-up stops as cleanly as
    // a stop request.
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

StopSignalWatcher::~StopSignalWatcher() {
    Stop();
}

bool StopSignalWatcher::Start(Callback callback, void* context) {
    if (thread_.joinable() || callback == nullptr) {
        return false;
    }
    sigset_t set = StopSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) {
        return false;
    }
    callback_ = callback;
    context_ = context;
    stopping_ = false;
    thread_ = std::thread(&StopSignalWatcher::Watch, this);
    return true;
}

void StopSignalWatcher::Stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StopSignalWatcher::Watch() {
    const sigset_t set = StopSignals();
    const timespec wait = {0, kPollNanoseconds};
    while (!stopping_) {
        siginfo_t info;
        const int signal = sigtimedwait(&set, &info, &wait);
        if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
            callback_(context_);
        }
    }
}

}  // namespace platform
