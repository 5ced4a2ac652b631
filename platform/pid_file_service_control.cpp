#include "platform/pid_file_service_control.h"

#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/pid_file.h"
#include "platform/posix_file.h"
#include "platform/program_launch.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

bool IsExecutableFile(const std::string& path) {
    struct stat status;
    const std::string native = NativePath(path);
    return stat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(native.c_str(), X_OK) == 0;
}

// Through a temporary file and a rename, so a reader never sees half a record.
bool WriteRecord(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(NativePath(temporary), std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            RemoveFile(temporary);
            return false;
        }
    }
    if (ReplaceFile(temporary, path) != 0) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace

PidFileServiceControl::PidFileServiceControl(const ServiceSettings& settings)
    : settings_(settings) {}

std::string PidFileServiceControl::RecordedProgram() {
    std::ifstream in(NativePath(settings_.record_path));
    std::string program;
    std::getline(in, program);
    return program;
}

int PidFileServiceControl::RunningProcess() {
    const int holder = PidFileHolder(settings_.pid_file_path);
    return IsProcessAlive(holder) ? holder : 0;
}

bool PidFileServiceControl::WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(time_limit_ms_);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_interval_ms_));
    }
}

bool PidFileServiceControl::IsInstalled() {
    return !RecordedProgram().empty();
}

bool PidFileServiceControl::IsRunning() {
    return RunningProcess() != 0;
}

bool PidFileServiceControl::Install(bool start) {
    if (IsInstalled()) {
        return start ? Start() : true;
    }
    if (!IsExecutableFile(settings_.program_path)) {
        return false;
    }
    const std::string text = settings_.program_path + "\n";
    if (!WriteRecord(settings_.record_path, text)) {
        return false;
    }
    if (start && !Start()) {
        Remove();
        return false;
    }
    return true;
}

bool PidFileServiceControl::Remove() {
    if (!IsInstalled()) {
        return false;
    }
    Stop();
    return RemoveFile(settings_.record_path) == 0;
}

bool PidFileServiceControl::IsListening() {
    // The server holds its ports file from the start, empty until its
    // listeners are open.
    struct stat status;
    return settings_.ports_file_path.empty() ||
           (stat(NativePath(settings_.ports_file_path).c_str(), &status) == 0 &&
            status.st_size > 0);
}

bool PidFileServiceControl::Start() {
    last_start_error_.clear();
    last_start_output_.clear();
    if (IsRunning()) {
        return true;
    }
    ProgramLaunch launch;
    launch.path = RecordedProgram();
    if (launch.path.empty()) {
        return false;
    }
    launch.arguments = {"--pid-file", settings_.pid_file_path};
    if (!settings_.ports_file_path.empty()) {
        // The file of an earlier run would tell of ports not open yet.
        RemoveFile(settings_.ports_file_path);
        launch.arguments.insert(launch.arguments.end(), {"--ports-file", settings_.ports_file_path});
    }
    if (!settings_.output_path.empty()) {
        launch.arguments.push_back("--log-stderr");
        launch.output_path = settings_.output_path;
    }
    const int launched = LaunchDetachedProgram(launch);
    if (launched <= 0) {
        return false;
    }
    // A program that ends before it listens failed to start (or another
    // start won the pid file and has let it go again).
    WaitUntil([&] { return (IsRunning() && IsListening()) || !IsProcessAlive(launched); });
    if (IsRunning() && IsListening()) {
        // A server that serves may still have said what it serves without.
        last_start_output_ = ReadStartOutput();
        return true;
    }
    if (!IsProcessAlive(launched)) {
        last_start_error_ = ReadStartOutput();
    }
    return false;
}

std::string PidFileServiceControl::ReadStartOutput() {
    if (settings_.output_path.empty()) {
        return std::string();
    }
    std::ifstream in(NativePath(settings_.output_path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The end holds the reason; a program that printed much keeps its last lines.
    if (text.size() > kStartErrorBytes) {
        text.erase(0, text.size() - kStartErrorBytes);
    }
    return text;
}

bool PidFileServiceControl::Stop() {
    const int pid = RunningProcess();
    if (pid == 0 || !SendStopSignal(pid)) {
        return false;
    }
    const auto released = [&] { return PidFileHolder(settings_.pid_file_path) != pid; };
    // Still holding its pid file after the limit: only that process is
    // killed, and only while it still holds the file.
    if (!WaitUntil(released) && !released()) {
        KillProcess(pid);
    }
    // The file is let go just before the process ends; its end is waited
    // for too, so that a start right after finds its ports free.
    WaitUntil([pid] { return !IsProcessAlive(pid); });
    return true;
}

}  // namespace platform
