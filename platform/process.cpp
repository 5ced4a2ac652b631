#include "platform/process.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {

namespace {

// getpwuid_r with a buffer grown until the entry fits.
bool LookUpUser(passwd* entry, std::vector<char>* buffer) {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer->resize(hint > 0 ? static_cast<size_t>(hint) : 1024);
    while (true) {
        passwd* found = nullptr;
        int error = getpwuid_r(geteuid(), entry, buffer->data(), buffer->size(), &found);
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
        if (line.rfind(prefix, 0) == 0) {
            const char* start = line.c_str() + prefix.size();
            char* end = nullptr;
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

int64_t ThreadCount(int pid) {
    return StatusNumber(pid, "Threads");
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

}  // namespace platform
