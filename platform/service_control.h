#pragma once

#include <memory>
#include <string>

#include "platform/command_runner.h"

// Control of one program that runs as a service of this computer: whether it
// is in service (installed) and running, placing it into service, removing
// it, starting and stopping it. Where systemd runs, systemd does it through
// the program's unit; elsewhere a pid-file control of ours does. Every
// operation is bounded in time (time limit and polling interval are members
// tests shorten) and reports failure as false.

namespace platform {

struct ServiceSettings {
    // The systemd unit, e.g. "korvane-server.service".
    std::string unit_name;
    // The pid-file control: the program it places into service, the record
    // that says it is in service (naming the program), and the pid file the
    // running program holds locked.
    std::string program_path;
    std::string record_path;
    std::string pid_file_path;
    // The program writes its ports here once it listens (--ports-file);
    // only then does a start count as done. Empty: holding the pid file is
    // enough.
    std::string ports_file_path;
    // What the program prints (its log lines, --log-stderr) goes here, read
    // back for the error of a start that failed. Empty: nowhere.
    std::string output_path;
};

class ServiceControl {
public:
    static constexpr int kDefaultTimeLimitMs = 120000;
    static constexpr int kDefaultPollIntervalMs = 100;

    virtual ~ServiceControl() = default;

    virtual bool IsInstalled() = 0;
    virtual bool IsRunning() = 0;
    // Places the program into service; with start also starts it, and a
    // start that fails takes it out of service again (false).
    virtual bool Install(bool start) = 0;
    // Stops it and takes it out of service; true when it was taken out.
    virtual bool Remove() = 0;
    // True when it runs at the end (at once when it already ran).
    virtual bool Start() = 0;
    // False when it was not running; else true once the stop was sent.
    virtual bool Stop() = 0;

    void SetTimeLimitMs(int ms) { time_limit_ms_ = ms; }
    void SetPollIntervalMs(int ms) { poll_interval_ms_ = ms; }
    int GetTimeLimitMs() const { return time_limit_ms_; }
    // What the program itself said when the last start failed; empty when
    // it said nothing, or the start did not fail.
    const std::string& GetLastStartError() const { return last_start_error_; }
    // What the program had printed when its last start here counted as
    // done; empty where its output goes elsewhere (systemd's journal).
    const std::string& GetLastStartOutput() const { return last_start_output_; }

protected:
    int time_limit_ms_ = kDefaultTimeLimitMs;
    int poll_interval_ms_ = kDefaultPollIntervalMs;
    std::string last_start_error_;
    std::string last_start_output_;
};

// True when systemd is the running service manager (/run/systemd/system).
bool IsSystemdRunning();

// The systemd control when systemd runs, the pid-file control otherwise.
std::unique_ptr<ServiceControl> MakeLocalServiceControl(const ServiceSettings& settings);

}  // namespace platform
