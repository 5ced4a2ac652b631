/*
 * Answers questions about this process, its user and other processes, largely by reading text
 * files and folders under /proc. The functions share no state, so an answer is a snapshot that may
 * be out of date when the caller uses it. Failure comes back as a value the caller must test: -1,
 * 0, false or an empty result. Two functions change something, and only for the calling process:
 * they set its soft limit of open descriptors.
 */
#include "platform/process.h"

#include <dirent.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_system.h"

// The sanitizers bring allocators of their own, which keep their counts apart
// from the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVANE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVANE_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef KORVANE_SANITIZER_ALLOCATOR
// Both runtimes export it; g++ ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace platform {

namespace {

// The state letter of a stat file of /proc: the first field after the name
// in parentheses, which may hold spaces; 0 when it cannot be read.
char StatStateLetter(const std::string& path) {
    std::ifstream stat(path);
    std::string line;
    if (!std::getline(stat, line)) {
        return 0;
    }
    // The name may hold a closing parenthesis too, so the last one counts: in "12 (a) b) S 1" it
    // is at index 8, and the letter S two further on, at 10.
    const size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() ? 0 : line[name_end + 2];
}

// getpwuid_r with a buffer grown until the entry fits.
bool LookUpUser(passwd* entry, std::vector<char>* buffer) {
    // The system may give no size hint (-1), so 1024 bytes are the fallback. The texts in entry
    // point into buffer, which must therefore live, unchanged, as long as entry is used.
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer->resize(hint > 0 ? static_cast<size_t>(hint) : 1024);
    while (true) {
        passwd* found = nullptr;
        int error = getpwuid_r(geteuid(), entry, buffer->data(), buffer->size(), &found);
        // Doubling ends once the buffer has reached 1 MiB (from 1024 bytes, after ten rounds); a
        // further ERANGE then counts as no entry.
        if (error == ERANGE && buffer->size() < (1u << 20)) {
            buffer->resize(buffer->size() * 2);
            continue;
        }
        return error == 0 && found != nullptr;
    }
}

}  // namespace

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    while (true) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return std::string();
        }
        // readlink cuts a long path short without an error and adds no terminating zero. A
        // completely filled buffer may thus hold a cut path, and the call is repeated with twice
        // the room; only a shorter result is known to be whole.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    // A HOME that is set to nothing is treated like an unset one and leads to the user database.
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    passwd entry;
    std::vector<char> buffer;
    if (LookUpUser(&entry, &buffer) && entry.pw_dir != nullptr) {
        return entry.pw_dir;
    }
    return std::string();
}

std::string UserName() {
    passwd entry;
    std::vector<char> buffer;
    // The order is the reverse of HomeFolder's: the database is asked first, and the environment
    // only when it gives no name.
    if (LookUpUser(&entry, &buffer) && entry.pw_name != nullptr && entry.pw_name[0] != '\0') {
        return entry.pw_name;
    }
    return EnvironmentValue("USER");
}

namespace {

// The number of a "Name:   12345 kB" line of the process's status; -1 when
// there is none.
int64_t StatusNumber(int pid, const std::string& name) {
    if (pid <= 0) {
        return -1;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = name + ":";
    std::string line;
    while (std::getline(status, line)) {
        // The match must begin at the start of the line, and the colon in the prefix keeps a
        // longer field name with the same beginning from matching.
        if (line.rfind(prefix, 0) == 0) {
            const char* start = line.c_str() + prefix.size();
            char* end = nullptr;
            // strtoll skips the blanks before the number and stops at the unit, so "VmRSS:   2048
            // kB" gives 2048. When no digits follow, end stays at start and the result is -1.
            const long long value = std::strtoll(start, &end, 10);
            return end != start && value >= 0 ? value : -1;
        }
    }
    return -1;
}

}  // namespace

int64_t PeakResidentKilobytes(int pid) {
    return StatusNumber(pid, "VmHWM");
}

int64_t ResidentKilobytes(int pid) {
    return StatusNumber(pid, "VmRSS");
}

int64_t HeapBytesInUse() {
#ifdef KORVANE_SANITIZER_ALLOCATOR
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both
    // are needed for the sum.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

int64_t ThreadCount(int pid) {
    return StatusNumber(pid, "Threads");
}

int64_t ProcessorMilliseconds(int pid) {
    if (pid <= 0) {
        return -1;
    }
    if (pid == getpid()) {
        // Without a descriptor: the process may have none left.
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) != 0) {
            return -1;
        }
        // User and system time are each cut to whole milliseconds before they are added: 1 s and
        // 999600 us give 1999.
        const auto milliseconds = [](const timeval& time) {
            return static_cast<int64_t>(time.tv_sec) * 1000 + time.tv_usec / 1000;
        };
        return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return -1;
    }
    // The name in parentheses may hold spaces; the fields after it do not.
    // utime and stime are the 12th and 13th after it, in clock ticks.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    int64_t ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) {
            ticks += std::strtoll(field.c_str(), nullptr, 10);
        }
    }
    const long per_second = sysconf(_SC_CLK_TCK);
    // Multiplying before dividing keeps the parts of a second: 7 ticks at 100 per second give 70
    // ms, where dividing first would give 0.
    return per_second > 0 ? ticks * 1000 / per_second : -1;
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

bool OpenFileLimits(int pid, int64_t* soft, int64_t* hard) {
    rlimit limit{};
    // With a null new limit prlimit only reads. It takes pid 0 as the calling process. On failure
    // *soft and *hard are left as they were.
    if (prlimit(static_cast<pid_t>(pid), RLIMIT_NOFILE, nullptr, &limit) != 0) {
        return false;
    }
    *soft = limit.rlim_cur == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(limit.rlim_cur);
    *hard = limit.rlim_max == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(limit.rlim_max);
    return true;
}

int64_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return -1;
    }
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // When the system refuses, limit keeps the old values, so the result is the soft limit
        // really in force either way.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(limit.rlim_cur);
}

bool SetOpenFileSoftLimit(int64_t soft) {
    rlimit limit{};
    if (soft < 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    // setrlimit sets both limits at once, so the hard one was read first and goes back unchanged.
    // A soft limit above it is refused by the system.
    limit.rlim_cur = static_cast<rlim_t>(soft);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

int64_t OpenDescriptorCount(int pid) {
    if (pid <= 0) {
        return -1;
    }
    DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (folder == nullptr) {
        return -1;
    }
    int64_t count = 0;
    while (const dirent* entry = readdir(folder)) {
        // Leaves out "." and ".."; the other entries are named by descriptor numbers.
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(folder);
    // Looking at itself, the process holds the folder's descriptor too.
    return pid == getpid() ? count - 1 : count;
}

int64_t OpenDescriptorCountIn(int pid, const std::string& folder) {
    // /proc shows descriptors by their resolved paths, so the folder must be resolved too before
    // the two can be compared. realpath allocates the result, which is freed on both ways out;
    // freeing null does nothing.
    char* resolved = realpath(NativePath(folder).c_str(), nullptr);
    if (pid <= 0 || resolved == nullptr) {
        free(resolved);
        return -1;
    }
    std::string prefix(resolved);
    free(resolved);
    // The closing slash keeps neighbours apart: "/data/a/" does not match "/data/ab/x". The root
    // folder already ends in one.
    if (prefix.back() != '/') {
        prefix += '/';
    }
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd/";
    DIR* listing = opendir(descriptors.c_str());
    if (listing == nullptr) {
        return -1;
    }
    int64_t count = 0;
    while (const dirent* entry = readdir(listing)) {
        char target[4096];
        const ssize_t length =
            readlink((descriptors + entry->d_name).c_str(), target, sizeof(target));
        // A target that fills the whole buffer may be cut short and is not counted. Sockets and
        // pipes have targets such as "socket:[123]", which cannot match a path, and for "." and
        // ".." readlink fails.
        count += length > 0 && static_cast<size_t>(length) < sizeof(target) &&
                         std::string(target, static_cast<size_t>(length)).rfind(prefix, 0) == 0
                     ? 1
                     : 0;
    }
    closedir(listing);
    return count;
}

char ProcessState(int pid) {
    return pid > 0 ? StatStateLetter("/proc/" + std::to_string(pid) + "/stat") : 0;
}

std::vector<char> ThreadStates(int pid) {
    std::vector<char> states;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = pid > 0 ? opendir(tasks.c_str()) : nullptr;
    if (folder == nullptr) {
        return states;
    }
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') {
            // A thread can end between the listing and this read; its letter is then 0, which
            // callers must expect among the states.
            states.push_back(StatStateLetter(tasks + "/" + entry->d_name + "/stat"));
        }
    }
    closedir(folder);
    return states;
}

}  // namespace platform
