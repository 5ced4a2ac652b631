/*
 * Thin wrappers over POSIX calls that end, kill and wait for processes, sleep, and cap the size of
 * files. They report failure by returning false, and the two that block start again when a signal
 * interrupts them.
 */
#include "platform/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void ExitProcessNow(int code) {
    _exit(code);
}

bool KillProcess(int pid) {
    // Zero and negative numbers mean process groups to kill, or every process it may signal for
    // -1, so they are refused here.
    return pid > 0 && kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

bool WaitForProcess(int pid, bool* killed, int* code) {
    int status = 0;
    pid_t result;
    do {
        result = waitpid(static_cast<pid_t>(pid), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != static_cast<pid_t>(pid)) {
        return false;
    }
    if (killed != nullptr) {
        *killed = WIFSIGNALED(status);
    }
    // A child ended by a signal has no exit code and gets -1.
    if (code != nullptr) {
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return true;
}

void SleepMicroseconds(long microseconds) {
    // 2500000 microseconds become 2 seconds and 500000000 nanoseconds. nanosleep writes the time
    // left back into wait, so an interrupted sleep goes on with the rest and doesn't start over.
    timespec wait{microseconds / 1000000, (microseconds % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

bool LimitFileSize(long long bytes) {
    // Without this the write that crosses the limit would end the process.
    if (bytes < 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
        return false;
    }
    struct rlimit limit;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    // Lowering the hard limit as well means a process without privilege can't raise it again.
    limit.rlim_max = static_cast<rlim_t>(bytes);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace platform
