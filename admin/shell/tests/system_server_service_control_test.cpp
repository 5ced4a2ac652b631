#include "admin/shell/system_server_service_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"

namespace {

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

struct Probe {
    bool echoes = false;
    bool takes_ssh = false;
    bool manager_answers = true;
    std::vector<std::string> connects;
    std::vector<std::string> local_calls;
    std::vector<std::string> remote_calls;
};

// 192.0.2.7 is this computer's own address; "elsewhere" is 10.9.8.7; the
// loopback net is this computer; other names do not resolve.
std::unique_ptr<CSystemServerServiceControl> MakeControl(Probe* probe) {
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

TEST(SystemServerServiceControlTest, AnotherComputerIsCheckedBeforeSystemctlRuns) {
    struct Case {
        const char* host;
        bool echoes;
        bool takes_ssh;
        bool manager_answers;
        ERemoteHostCheck expected;
        size_t systemctl_runs;
        std::vector<std::string> connects;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", false, false, true, ERemoteHostCheck::kThisComputer, 0, {}},
        {"localhost", false, false, true, ERemoteHostCheck::kThisComputer, 0, {}},
        {"this-computer", true, true, true, ERemoteHostCheck::kThisComputer, 0, {}},
        {"no-such-host", true, true, true, ERemoteHostCheck::kNotValid, 0, {}},
        // Answers the echo but refuses ssh: never asked.
        {"elsewhere", true, false, true, ERemoteHostCheck::kNotAvailable, 0, {"10.9.8.7:22"}},
        {"elsewhere", true, true, true, ERemoteHostCheck::kAvailable, 1, {"10.9.8.7:22"}},
        // No echo reply: its service manager decides.
        {"10.9.8.7", false, false, true, ERemoteHostCheck::kAvailable, 1, {}},
        {"10.9.8.7", false, false, false, ERemoteHostCheck::kNotAvailable, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.echoes ? " echoes" : "") +
                     (c.takes_ssh ? " ssh" : "") + (c.manager_answers ? "" : " silent"));
        Probe probe;
        probe.echoes = c.echoes;
        probe.takes_ssh = c.takes_ssh;
        probe.manager_answers = c.manager_answers;
        auto control = MakeControl(&probe);
        EXPECT_EQ(control->CheckRemoteHost(c.host, nullptr), c.expected);
        EXPECT_EQ(probe.remote_calls.size(), c.systemctl_runs);
        EXPECT_EQ(probe.connects, c.connects);
        EXPECT_TRUE(probe.local_calls.empty());
    }
}

TEST(SystemServerServiceControlTest, TheAdminInterfaceHandsEachOperationToTheRightComputer) {
    Probe probe;
    CAdminInterface admin;
    admin.SetServiceControl(MakeControl(&probe));

    EXPECT_FALSE(admin.IsLocalServerServiceInstalled());
    EXPECT_TRUE(admin.InstallServerService(true));
    EXPECT_TRUE(admin.IsServerServiceRunning(""));
    EXPECT_TRUE(admin.StopServerService(""));
    EXPECT_FALSE(admin.StopServerService(""));
    EXPECT_TRUE(admin.RemoveServerService());
    EXPECT_FALSE(admin.CanOpenServiceManager(""));
    EXPECT_EQ(probe.local_calls,
              (std::vector<std::string>{"installed", "install+start", "running", "stop", "stop",
                                        "remove"}));
    EXPECT_TRUE(probe.remote_calls.empty());

    // Another computer: its own systemd over ssh, never this computer's.
    probe.local_calls.clear();
    EXPECT_TRUE(admin.CanOpenServiceManager("elsewhere"));
    EXPECT_TRUE(admin.IsServerServiceInstalled("elsewhere"));
    EXPECT_FALSE(admin.IsServerServiceRunning("elsewhere"));
    EXPECT_FALSE(admin.StopServerService("elsewhere"));
    EXPECT_FALSE(admin.StartServerService("elsewhere"));  // still inactive afterwards
    EXPECT_TRUE(probe.local_calls.empty());
    const std::string show =
        "systemctl --host=10.9.8.7 show korvane-server.service --property=UnitFileState "
        "--property=ActiveState";
    EXPECT_EQ(probe.remote_calls,
              (std::vector<std::string>{show, show, show, show, show,
                                        "systemctl --host=10.9.8.7 start korvane-server.service",
                                        show}));
    // A name of this computer is this computer's control.
    EXPECT_FALSE(admin.CanOpenServiceManager("127.0.0.1"));
    EXPECT_TRUE(admin.StartServerService("localhost"));
    EXPECT_EQ(probe.local_calls, (std::vector<std::string>{"start"}));
    // What does not resolve is asked nowhere.
    EXPECT_FALSE(admin.StopServerService("no-such-host"));
}

TEST(SystemServerServiceControlTest, TheSystemProbeCountsLoopbackAsThisComputer) {
    CSystemServerServiceControl control(CBrixString("/nonexistent/KorvaneServer"));
    for (const char* host : {"127.0.0.1", "127.0.0.2", "localhost"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(control.CheckRemoteHost(host, nullptr), ERemoteHostCheck::kThisComputer);
    }
}

}  // namespace
