/*
 * Controls one systemd unit by running systemctl through the command runner and judging by its
 * result and printed properties. Query asks for the unit's state afresh on each call, so no state
 * is kept between operations. Install and Start query once more after starting, because they
 * report success for a unit that is active, not merely for a command that succeeded.
 */
#include "platform/systemd_service_control.h"

#include <sstream>

namespace platform {

SystemdServiceControl::SystemdServiceControl(const std::string& unit_name,
                                             const std::string& host,
                                             std::unique_ptr<CommandRunner> runner)
    : unit_name_(unit_name),
      host_(host),
      runner_(runner ? std::move(runner) : std::make_unique<SystemCommandRunner>()) {}

bool SystemdServiceControl::IsUsableHost(const std::string& host) {
    // A leading '-' could be taken for an option by a program the name is passed on to.
    if (host.empty() || host[0] == '-') {
        return false;
    }
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool SystemdServiceControl::Systemctl(const std::vector<std::string>& arguments,
                                      std::string* output) {
    // An unusable host fails here, before a process is started and with *output left as it was.
    if (!host_.empty() && !IsUsableHost(host_)) {
        return false;
    }
    std::vector<std::string> argv = {"systemctl"};
    if (!host_.empty()) {
        argv.push_back("--host=" + host_);
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const CommandResult result = runner_->Run(argv, time_limit_ms_);
    // The output is handed over even when the command failed, so callers check the return value
    // first.
    if (output != nullptr) {
        *output = result.output;
    }
    return result.Succeeded();
}

SystemdServiceControl::UnitState SystemdServiceControl::Query() {
    UnitState state;
    std::string output;
    if (!Systemctl({"show", unit_name_, "--property=UnitFileState", "--property=ActiveState"},
                   &output)) {
        // All flags are false here, so "not enabled" can also mean "could not ask"; known tells
        // the two apart.
        return state;
    }
    state.known = true;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Whole lines are compared: "UnitFileState=enabled-runtime" does not count as enabled, nor
        // "ActiveState=activating" as active.
        if (line == "UnitFileState=enabled") {
            state.enabled = true;
        } else if (line == "ActiveState=active") {
            state.active = true;
        }
    }
    return state;
}

bool SystemdServiceControl::IsManagerAvailable() {
    return Query().known;
}

bool SystemdServiceControl::IsInstalled() {
    return Query().enabled;
}

bool SystemdServiceControl::IsRunning() {
    return Query().active;
}

bool SystemdServiceControl::Install(bool start) {
    if (IsInstalled()) {
        return start ? Start() : true;
    }
    if (!start) {
        return Systemctl({"enable", unit_name_});
    }
    // systemctl can report success for a service that exits right after its start, hence the
    // second look.
    if (Systemctl({"enable", "--now", unit_name_}) && IsRunning()) {
        return true;
    }
    // Enabled but not running is not what was asked: undo the enabling.
    Systemctl({"disable", unit_name_});
    return false;
}

bool SystemdServiceControl::Remove() {
    return Systemctl({"disable", "--now", unit_name_});
}

bool SystemdServiceControl::Start() {
    if (IsRunning()) {
        return true;
    }
    return Systemctl({"start", unit_name_}) && IsRunning();
}

bool SystemdServiceControl::Stop() {
    if (!IsRunning()) {
        return false;
    }
    return Systemctl({"stop", unit_name_});
}

}  // namespace platform
