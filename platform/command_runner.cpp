/*
 * Starts a program with its output on a pipe, collects that output until it closes or time runs
 * out, then waits for the program to end. One deadline covers both phases. Once the program has
 * started, Run kills it on a timeout and collects its status, so that no zombie stays behind. The
 * result counts as finished only when the program's end was seen within the time.
 */
#include "platform/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace platform {

namespace {

// Output past this is dropped; the commands we run print a few lines.
constexpr size_t kMaxOutputBytes = 1 << 20;

// Blocks until the child is gone, so it is called right after SIGKILL. It may store a real exit
// code if the child ended just before the kill; Run sets that back to -1 afterwards.
void Reap(pid_t pid, CommandResult* result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return;
        }
    }
    if (WIFEXITED(status)) {
        result->exit_code = WEXITSTATUS(status);
    }
}

}  // namespace

CommandResult SystemCommandRunner::Run(const std::vector<std::string>& argv, int timeout_ms) {
    CommandResult result;
    if (argv.empty()) {
        return result;
    }
    // The spawn call wants writable char pointers, hence the copy. The pointers lead into texts,
    // which must not change until the program is started.
    std::vector<std::string> texts = argv;
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);

    int channel[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy made as descriptor 1
    // doesn't carry the flag and stays open.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t empty;
    // An exec keeps blocked and ignored signals, so the child gets an empty mask and the default
    // SIGPIPE whatever this process has set.
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, texts[0].c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or the read below would never see the end of the output.
    close(channel[1]);
    // posix_spawnp returns its error number directly; pid isn't valid in that case and there is
    // nothing to reap.
    if (spawned != 0) {
        close(channel[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Less than a whole millisecond left rounds to 0 and counts as timed out.
        if (left <= 0) {
            timed_out = true;
            break;
        }
        struct pollfd entry = {channel[0], POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            // Only a poll result of 0 is a timeout; an error leaves the loop and the child is
            // still waited for below.
            timed_out = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // end of output: the command closed it, normally by ending
        }
        // Reading goes on past the limit, because a full pipe would block the command. The size is
        // tested before the append, so the last piece may exceed the limit by up to 4095 bytes.
        if (result.output.size() < kMaxOutputBytes) {
            result.output.append(buffer, static_cast<size_t>(n));
        }
    }
    close(channel[0]);
    if (timed_out) {
        kill(pid, SIGKILL);
        Reap(pid, &result);
        result.exit_code = -1;
        return result;
    }
    // A command that closed its output but goes on running is still bound.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.finished = true;
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        // The status can't be had, so finished stays false although output may hold text.
        if (done < 0 && errno != EINTR) {
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            Reap(pid, &result);
            result.exit_code = -1;
            return result;
        }
        // Looks again every 10 milliseconds, so a command's end is noticed about that much late at
        // worst.
        usleep(10000);
    }
}

}  // namespace platform
