#include "platform/child_process.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>

namespace platform {

int SpawnProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '/') {
        return -1;
    }
    // Everything the child needs is prepared before fork: a forked child of
    // a threaded process may only make async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            dup2(nothing, 0);
            close(nothing);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid > 0 ? static_cast<int>(pid) : -1;
}

bool TerminateProcess(int pid, int grace_ms) {
    if (pid <= 0 || kill(static_cast<pid_t>(pid), SIGTERM) != 0) {
        return false;
    }
    for (int waited = 0; waited <= grace_ms; waited += 10) {
        int status = 0;
        const pid_t result = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (result == static_cast<pid_t>(pid)) {
            return true;
        }
        if (result < 0 && errno != EINTR) {
            return false;
        }
        SleepMicroseconds(10000);
    }
    kill(static_cast<pid_t>(pid), SIGKILL);
    return WaitForProcess(pid, nullptr, nullptr);
}

int ForkProcess() {
    return static_cast<int>(fork());
}

void ExitProcessNow(int code) {
    _exit(code);
}

bool KillProcess(int pid) {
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
    if (code != nullptr) {
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return true;
}

void SleepMicroseconds(long microseconds) {
    timespec wait{microseconds / 1000000, (microseconds % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace platform
