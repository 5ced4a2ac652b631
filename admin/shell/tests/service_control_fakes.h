#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/system_server_service_control.h"
#include "platform/command_runner.h"
#include "platform/service_control.h"

// The server's service control with this computer's control and other
// computers' systemctl played by recorders, and a probe of other computers
// that reaches no network.

// This computer's control, recording what it was asked.
class RecordingLocalControl : public platform::ServiceControl {
public:
    explicit RecordingLocalControl(std::vector<std::string>* calls) : calls_(calls) {}
    bool IsInstalled() override { return Note("installed", installed_); }
    bool IsRunning() override { return Note("running", running_); }
    bool Install(bool start) override {
        installed_ = true;
        running_ = running_ || start;
        return Note(start ? "install+start" : "install", true);
    }
    bool Remove() override {
        installed_ = running_ = false;
        return Note("remove", true);
    }
    bool Start() override {
        running_ = true;
        return Note("start", true);
    }
    bool Stop() override {
        const bool was = running_;
        running_ = false;
        return Note("stop", was);
    }

private:
    bool Note(const char* what, bool result) {
        calls_->push_back(what);
        return result;
    }
    std::vector<std::string>* calls_;
    bool installed_ = false;
    bool running_ = false;
};

// systemctl of the other computer: "show" answers an installed, stopped unit.
class RecordingRunner : public platform::CommandRunner {
public:
    RecordingRunner(std::vector<std::string>* calls, bool manager_answers)
        : calls_(calls), manager_answers_(manager_answers) {}
    platform::CommandResult Run(const std::vector<std::string>& argv, int) override {
        std::string line;
        for (const std::string& argument : argv) {
            line += (line.empty() ? "" : " ") + argument;
        }
        calls_->push_back(line);
        platform::CommandResult result;
        result.finished = true;
        result.exit_code = manager_answers_ ? 0 : 1;
        result.output = "UnitFileState=enabled\nActiveState=inactive\n";
        return result;
    }

private:
    std::vector<std::string>* calls_;
    bool manager_answers_;
};

struct ServiceProbe {
    bool echoes = false;
    bool takes_ssh = false;
    bool manager_answers = true;
    // When valid, a connection attempt waits for it first (from the thread
    // that asks).
    std::shared_future<void> connect_gate;
    std::vector<std::string> connects;
    std::vector<std::string> local_calls;
    std::vector<std::string> remote_calls;
};

// 192.0.2.7 is this computer's own address; "elsewhere" is 10.9.8.7; the
// loopback net is this computer; other names do not resolve.
inline std::unique_ptr<CSystemServerServiceControl> MakeFakeServiceControl(ServiceProbe* probe) {
    CRemoteHostProbe remote;
    remote.resolve = [](const CBrixString& host) -> CBrixString {
        CBrixString text(host);
        const std::string name = text.GetAnsi();
        if (name == "this-computer") return "192.0.2.7";
        if (name == "elsewhere") return "10.9.8.7";
        if (name == "localhost") return "127.0.0.1";
        if (name.find_first_not_of("0123456789.") == std::string::npos) return host;
        return "";
    };
    remote.is_this_computer = [](const CBrixString& address) {
        CBrixString text(address);
        const std::string dotted = text.GetAnsi();
        return dotted == "192.0.2.7" || dotted.rfind("127.", 0) == 0;
    };
    remote.echo = [probe](const CBrixString&) { return probe->echoes; };
    remote.connect = [probe](const CBrixString& address, int port) {
        if (probe->connect_gate.valid()) {
            probe->connect_gate.wait();
        }
        CBrixString text(address);
        probe->connects.push_back(std::string(text.GetAnsi()) + ":" + std::to_string(port));
        return probe->takes_ssh;
    };
    return std::make_unique<CSystemServerServiceControl>(
        std::make_unique<RecordingLocalControl>(&probe->local_calls), remote, [probe] {
            return std::make_unique<RecordingRunner>(&probe->remote_calls,
                                                     probe->manager_answers);
        });
}
