/*
 * Starts programs as processes of their own, signals them and waits for them. Both ways of
 * starting build the arguments and the environment from a ProgramLaunch before the new process
 * exists. LaunchProgram leaves a direct child, which stays a zombie after its end until
 * WaitForProcessWithin reaps it; LaunchDetachedProgram forks twice, so its program can be
 * signalled but not waited for. Pausing combines a signal with polling of the thread states,
 * because the signal alone does not tell when it has taken effect.
 */
#include "platform/program_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/process.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace platform {

namespace {

// The result points into the texts themselves, so they must outlive it and stay unchanged. The
// null at the end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Inherited entries whose name is set anew are dropped, so the child does not see both values:
// PATH=/bin and HOME=/a with the setting HOME=/b give PATH=/bin and HOME=/b.
std::vector<std::string> ChildEnvironment(const ProgramLaunch& launch) {
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::string name =
            equals == nullptr ? std::string(*entry) : std::string(*entry, equals - *entry);
        bool replaced = false;
        for (const auto& setting : launch.environment) {
            replaced = replaced || setting.first == name;
        }
        if (!replaced) {
            result.emplace_back(*entry);
        }
    }
    for (const auto& setting : launch.environment) {
        result.push_back(setting.first + "=" + setting.second);
    }
    return result;
}

}  // namespace

int LaunchProgram(const ProgramLaunch& launch) {
    std::vector<std::string> arguments;
    arguments.push_back(launch.path);
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    // Pointers are taken only once the vector is complete, since its growth would move the strings
    // and leave earlier pointers dangling.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(launch);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child carries out these actions in the order they are added. Without an output path none
    // are added, and error_path has no effect.
    if (!launch.output_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, launch.output_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (launch.error_path.empty()) {
            // Must come after descriptor 1 is opened. Both descriptors then share one file
            // position, so the two streams do not overwrite each other, as two separate openings
            // of the file would.
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, launch.error_path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
    }
    // This set replaces the inherited mask as a whole. A caller that has blocked the stop signals
    // for itself, as StopSignalWatcher does, would otherwise pass that on to the child.
    sigset_t mask;
    sigemptyset(&mask);
    if (launch.block_stop_signals) {
        sigaddset(&mask, SIGTERM);
        sigaddset(&mask, SIGINT);
        sigaddset(&mask, SIGHUP);
    }
    // Ignored signals stay ignored across exec, so these four are put back to their default action
    // explicitly.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGHUP);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn would disregard the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int result =
        posix_spawn(&pid, launch.path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? static_cast<int>(pid) : -1;
}

int LaunchDetachedProgram(const ProgramLaunch& launch) {
    // Everything the children need is made before fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<std::string> arguments;
    arguments.push_back(launch.path);
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environment = ChildEnvironment(launch);
    std::vector<char*> envp = Pointers(environment);
    const char* output = launch.output_path.empty() ? "/dev/null" : launch.output_path.c_str();
    sigset_t empty;
    sigemptyset(&empty);
    struct sigaction defaults;
    std::memset(&defaults, 0, sizeof(defaults));
    defaults.sa_handler = SIG_DFL;

    int channel[2];
    // Close-on-exec from the start keeps the pipe out of programs that other threads launch
    // meanwhile.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        close(channel[0]);
        close(channel[1]);
        return -1;
    }
    if (middle == 0) {
        // The middle child: a new session, then the program as its child,
        // whose id goes back through the pipe before the middle one ends and
        // leaves it to the system to reap.
        setsid();
        // After this second fork the program does not lead the session, so it cannot gain a
        // controlling terminal just by opening one.
        pid_t program = fork();
        if (program == 0) {
            const int input = open("/dev/null", O_RDONLY);
            // Opened before the change of folder, so a relative output path counts from the
            // caller's folder. The program's own path is used after it and should be absolute.
            const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (input < 0 || out < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 ||
                dup2(out, 2) < 0 || chdir("/") != 0) {
                _exit(127);
            }
            // Closes what exec would otherwise hand on, the pipe included; descriptors 0 to 2
            // stay.
            close_range(3, ~0U, 0);
            for (int signal_number : {SIGTERM, SIGINT, SIGPIPE, SIGHUP}) {
                sigaction(signal_number, &defaults, nullptr);
            }
            sigprocmask(SIG_SETMASK, &empty, nullptr);
            execve(launch.path.c_str(), argv.data(), envp.data());
            // _exit skips the exit handlers and output buffers copied from the parent, which must
            // not run or be written twice.
            _exit(127);
        }
        // When the second fork failed, the value sent is -1, which the caller's check turns into
        // its own failure result.
        ssize_t ignored = write(channel[1], &program, sizeof(program));
        (void)ignored;
        _exit(0);
    }
    // With its own writing end open, the read below would wait forever if the middle child ended
    // without writing.
    close(channel[1]);
    pid_t program = -1;
    ssize_t n;
    do {
        n = read(channel[0], &program, sizeof(program));
    } while (n < 0 && errno == EINTR);
    close(channel[0]);
    int status = 0;
    // The middle child ends right after writing; reaping it here leaves no zombie. Its status is
    // not needed, as the pipe has told the outcome.
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(sizeof(program)) && program > 0 ? static_cast<int>(program)
                                                                     : -1;
}

bool SendStopSignal(int pid) {
    // kill takes 0 and negative numbers as process groups or as every process it may reach, so
    // only positive ids are passed on.
    return pid > 0 && kill(pid, SIGTERM) == 0;
}

bool SendInterruptSignal(int pid) {
    return pid > 0 && kill(pid, SIGINT) == 0;
}

bool SendHangUpSignal(int pid) {
    return pid > 0 && kill(pid, SIGHUP) == 0;
}

namespace {

// Whether no thread of the process runs any more: each is held by a stop
// signal or has ended.
bool IsEveryThreadHeld(int pid) {
    const std::vector<char> states = ThreadStates(pid);
    // An empty list means the process could not be listed; all_of alone would call that held. The
    // letter 0 of an unreadable thread is not in the set either, so the caller looks again.
    return !states.empty() && std::all_of(states.begin(), states.end(), [](char state) {
        return std::string_view("TtZX").find(state) != std::string_view::npos;
    });
}

}  // namespace

bool PauseProcess(int pid) {
    if (pid <= 0 || kill(pid, SIGSTOP) != 0) {
        return false;
    }
    // The signal takes effect after kill returns: what the caller does next
    // must meet a process that is held already.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!IsEveryThreadHeld(pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The stop signal is not taken back here, so the process may still come to a halt
            // after this result.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool ResumeProcess(int pid) { return pid > 0 && kill(pid, SIGCONT) == 0; }

bool WaitForProcessWithin(int pid, int timeout_ms, bool* killed, int* code) {
    if (pid <= 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        // A positive answer also reaps the child, so a second wait for the same id fails. Stopped
        // children are not reported, which leaves an exit or a signal as the only endings to tell
        // apart.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            const bool signalled = WIFSIGNALED(status);
            if (killed != nullptr) {
                *killed = signalled;
            }
            if (code != nullptr) {
                *code = signalled ? WTERMSIG(status) : WEXITSTATUS(status);
            }
            return true;
        }
        // The deadline is tested after waitpid, so a timeout of 0 still looks once. An error, such
        // as an id that is no child of ours, ends the wait at once.
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace platform
