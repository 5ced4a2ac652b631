/*
 * Tests two ways of controlling a service and the command runner beneath one of them. The systemd
 * control turns operations into systemctl command lines; a fake runner plays the unit's state and
 * records the lines, so they can be compared exactly without systemd. The pid file control is
 * tested on real processes: the fixture forks children, and the tests watch the lock, the record
 * file and the exit status. Time limits are checked against the steady clock.
 */
#include "platform/service_control.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_runner.h"
#include "platform/pid_file.h"
#include "platform/pid_file_service_control.h"
#include "platform/systemd_service_control.h"

namespace {

constexpr char kUnit[] = "korvane-server.service";
// One query asks for both properties, so installed and running checks share this command line.
constexpr char kShow[] =
    "show korvane-server.service --property=UnitFileState --property=ActiveState";

// Plays systemd for one unit and records every command line it is given.
class RecordingRunner : public platform::CommandRunner {
public:
    // The tables fill this by position: {true, false} is enabled but not active. start_fails makes
    // every attempt to start leave the unit inactive with exit code 1.
    struct Unit {
        bool enabled = false;
        bool active = false;
        bool start_fails = false;
    };

    // None of the pointers is owned. The control owns the runner, so the test must keep the three
    // targets alive longer than the control.
    RecordingRunner(Unit* unit, std::vector<std::string>* calls, int* timeout)
        : unit_(unit), calls_(calls), timeout_(timeout) {}

    platform::CommandResult Run(const std::vector<std::string>& argv, int timeout_ms) override {
        std::string line;
        for (const std::string& argument : argv) {
            line += (line.empty() ? "" : " ") + argument;
        }
        calls_->push_back(line);
        *timeout_ = timeout_ms;
        platform::CommandResult result;
        result.finished = true;
        result.exit_code = 0;
        // Words are matched with a space on both sides, so "disable" is not taken for "enable",
        // and a verb counts only when another word follows it.
        const bool now = line.find(" --now ") != std::string::npos;
        if (line.find(" show ") != std::string::npos) {
            // The Id line was not asked for; a reader must pick properties by key and not by line
            // number.
            result.output = std::string("Id=") + kUnit + "\nUnitFileState=" +
                            (unit_->enabled ? "enabled" : "disabled") +
                            "\nActiveState=" + (unit_->active ? "active" : "inactive") + "\n";
        } else if (line.find(" enable ") != std::string::npos) {
            unit_->enabled = true;
            if (now) {
                // A failed start still leaves the unit enabled, which is why the control has to
                // follow with a disable of its own.
                unit_->active = !unit_->start_fails;
                result.exit_code = unit_->start_fails ? 1 : 0;
            }
        } else if (line.find(" disable ") != std::string::npos) {
            unit_->enabled = false;
            // Without --now a running unit keeps running and only loses its enabled state.
            unit_->active = unit_->active && !now;
        } else if (line.find(" start ") != std::string::npos) {
            unit_->active = !unit_->start_fails;
            result.exit_code = unit_->start_fails ? 1 : 0;
        } else if (line.find(" stop ") != std::string::npos) {
            unit_->active = false;
        }
        return result;
    }

private:
    Unit* unit_;
    std::vector<std::string>* calls_;
    int* timeout_;
};

enum class Operation { kIsInstalled, kIsRunning, kInstall, kInstallAndStart, kRemove, kStart, kStop };

// Lets the table hold operations as data. Install(false) only places the service, Install(true)
// also starts it.
bool Perform(platform::ServiceControl& control, Operation operation) {
    switch (operation) {
        case Operation::kIsInstalled: return control.IsInstalled();
        case Operation::kIsRunning: return control.IsRunning();
        case Operation::kInstall: return control.Install(false);
        case Operation::kInstallAndStart: return control.Install(true);
        case Operation::kRemove: return control.Remove();
        case Operation::kStart: return control.Start();
        case Operation::kStop: return control.Stop();
    }
    return false;
}

TEST(SystemdServiceControlTest, EachOperationRunsItsSystemctlCommands) {
    const std::string show = kShow;
    struct Case {
        const char* name;
        RecordingRunner::Unit before;
        Operation operation;
        bool result;
        std::vector<std::string> calls;  // after "systemctl "
        RecordingRunner::Unit after;
    };
    // Starting is show, start, show: skip if already active, then confirm that it came up.
    // Installing an already enabled unit with a start adds one show in front, hence four calls. A
    // failed "enable --now" is followed by "disable", so the unit ends as it began. Starting a
    // running unit succeeds without a command, while stopping a stopped one returns false.
    const std::vector<Case> cases = {
        {"installed", {true, false}, Operation::kIsInstalled, true, {show}, {true, false}},
        {"not installed", {false, true}, Operation::kIsInstalled, false, {show}, {false, true}},
        {"running", {true, true}, Operation::kIsRunning, true, {show}, {true, true}},
        {"place", {}, Operation::kInstall, true, {show, "enable " + std::string(kUnit)},
         {true, false}},
        {"place and start", {}, Operation::kInstallAndStart, true,
         {show, "enable --now korvane-server.service", show}, {true, true}},
        {"place, start fails", {false, false, true}, Operation::kInstallAndStart, false,
         {show, "enable --now korvane-server.service", "disable korvane-server.service"},
         {false, false}},
        {"place when placed starts", {true, false}, Operation::kInstallAndStart, true,
         {show, show, "start korvane-server.service", show}, {true, true}},
        {"remove", {true, true}, Operation::kRemove, true, {"disable --now korvane-server.service"},
         {false, false}},
        {"start", {true, false}, Operation::kStart, true,
         {show, "start korvane-server.service", show}, {true, true}},
        {"start when running", {true, true}, Operation::kStart, true, {show}, {true, true}},
        {"start fails", {true, false, true}, Operation::kStart, false,
         {show, "start korvane-server.service"}, {true, false}},
        {"stop", {true, true}, Operation::kStop, true, {show, "stop korvane-server.service"},
         {true, false}},
        {"stop when stopped", {true, false}, Operation::kStop, false, {show}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runner changes this copy as commands arrive, and the case keeps its starting state.
        RecordingRunner::Unit unit = c.before;
        std::vector<std::string> calls;
        int timeout = 0;
        platform::SystemdServiceControl control(
            kUnit, "", std::make_unique<RecordingRunner>(&unit, &calls, &timeout));
        EXPECT_EQ(Perform(control, c.operation), c.result);
        std::vector<std::string> expected;
        for (const std::string& call : c.calls) {
            expected.push_back("systemctl " + call);
        }
        // The whole list is compared, so an extra query or a changed order fails as well as a
        // wrong command.
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(unit.enabled, c.after.enabled);
        EXPECT_EQ(unit.active, c.after.active);
        // Holds the limit from the last command only, as each Run overwrites it.
        EXPECT_EQ(timeout, platform::ServiceControl::kDefaultTimeLimitMs);
    }
}

TEST(SystemdServiceControlTest, AnotherComputerIsAskedOverSshAndAnOddHostNeverReachesSystemctl) {
    RecordingRunner::Unit unit{true, false};
    std::vector<std::string> calls;
    int timeout = 0;
    platform::SystemdServiceControl remote(
        kUnit, "db-1.example.org", std::make_unique<RecordingRunner>(&unit, &calls, &timeout));
    remote.SetTimeLimitMs(1500);
    EXPECT_TRUE(remote.Start());
    ASSERT_EQ(calls.size(), 3u);
    // Calls 0 and 2 are the state queries around the start, so the start itself is at index 1.
    EXPECT_EQ(calls[1], "systemctl --host=db-1.example.org start korvane-server.service");
    EXPECT_EQ(timeout, 1500);

    // ssh could read a leading dash as an option, and the others hold a space, a semicolon or a
    // slash. A dash inside a name is fine, as in the host above. The refusal must come before the
    // runner, so no call is recorded.
    for (const char* host : {"-oProxyCommand=x", "a b", "host;reboot", "user@host/x"}) {
        SCOPED_TRACE(host);
        calls.clear();
        platform::SystemdServiceControl odd(
            kUnit, host, std::make_unique<RecordingRunner>(&unit, &calls, &timeout));
        EXPECT_FALSE(odd.IsRunning());
        EXPECT_FALSE(odd.Stop());
        EXPECT_TRUE(calls.empty());
    }
}

// What `systemctl show` prints, read as installed and running.
TEST(SystemdServiceControlTest, ReadsTheUnitStateFromShow) {
    // Gives the same answer to any command, so only the exit code and the text decide the result.
    class CannedRunner : public platform::CommandRunner {
    public:
        CannedRunner(const std::string& output, int code) : output_(output), code_(code) {}
        platform::CommandResult Run(const std::vector<std::string>&, int) override {
            platform::CommandResult result;
            result.finished = true;
            result.exit_code = code_;
            result.output = output_;
            return result;
        }

    private:
        std::string output_;
        int code_;
    };
    struct Case {
        const char* output;
        int code;
        bool installed;
        bool running;
    };
    // Property order does not matter. Only "enabled" counts as installed, not "enabled-runtime",
    // and only "active" as running, not "activating". A nonzero exit code discards the output even
    // when its text says enabled and active.
    const Case cases[] = {
        {"UnitFileState=enabled\nActiveState=active\n", 0, true, true},
        {"ActiveState=active\nUnitFileState=disabled\n", 0, false, true},
        {"UnitFileState=enabled\nActiveState=activating\n", 0, true, false},
        {"UnitFileState=enabled-runtime\nActiveState=failed\n", 0, false, false},
        {"UnitFileState=\nActiveState=inactive\n", 0, false, false},
        {"UnitFileState=enabled\nActiveState=active\n", 1, false, false},
        {"", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        platform::SystemdServiceControl control(kUnit, "",
                                                std::make_unique<CannedRunner>(c.output, c.code));
        EXPECT_EQ(control.IsInstalled(), c.installed);
        EXPECT_EQ(control.IsRunning(), c.running);
    }
}

TEST(SystemdServiceControlTest, LiveSystemdKnowsNoSuchUnit) {
    if (!platform::IsSystemdRunning()) {
        GTEST_SKIP() << "systemd is not the service manager here (no /run/systemd/system)";
    }
    platform::SystemdServiceControl control("korvane-no-such-unit-for-tests.service", "");
    EXPECT_FALSE(control.IsInstalled());
    EXPECT_FALSE(control.IsRunning());
    // Stopping a unit that is not active sends no stop command, so this test changes nothing on
    // the machine.
    EXPECT_FALSE(control.Stop());
}

TEST(SystemCommandRunnerTest, RunsWithoutAShellWithinItsBound) {
    platform::SystemCommandRunner runner;
    // A shell would split at the semicolon and expand $HOME; here both reach echo as written.
    platform::CommandResult echo = runner.Run({"echo", "a;b", "$HOME"}, 10000);
    EXPECT_TRUE(echo.Succeeded());
    EXPECT_EQ(echo.output, "a;b $HOME\n");

    platform::CommandResult failing = runner.Run({"false"}, 10000);
    // Finished and succeeded differ: this program ran to its end, but with exit code 1.
    EXPECT_TRUE(failing.finished);
    EXPECT_EQ(failing.exit_code, 1);

    EXPECT_FALSE(runner.Run({"/no/such/program"}, 10000).Succeeded());

    const auto start = std::chrono::steady_clock::now();
    platform::CommandResult slow = runner.Run({"sleep", "30"}, 200);
    EXPECT_FALSE(slow.finished);
    // The bound is 200 ms and the sleep 30 s. Ten seconds leaves room for a busy machine and still
    // proves that the sleep was not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A scratch folder for a pid file and a record.
class PidFileControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-service-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // A real program that exits at once, so a start can be tried but never leads to a held pid
        // file.
        settings_.program_path = "/bin/true";
        settings_.record_path = root_ + "/KorvaneServer.service";
        settings_.pid_file_path = root_ + "/KorvaneServer.pid";
    }
    void TearDown() override {
        for (int pid : children_) {
            // SIGKILL, because a child may be ignoring SIGTERM; waitpid then reaps it so that no
            // zombie is left behind.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(root_);
    }

    // A child that sleeps until killed; with the pid file it locks the file
    // first and ignores SIGTERM, like a server that hangs on its way down.
    int StartStandIn(bool holds_pid_file) {
        // The child writes one byte here when it is set up, and the parent blocks on it, so the
        // lock is held and SIGTERM ignored before StartStandIn returns.
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const int pid = fork();
        if (pid == 0) {
            close(ready[0]);
            platform::PidFileLock lock;
            if (holds_pid_file) {
                // Set before the lock is taken, so there is no moment when the holder could still
                // die from SIGTERM.
                signal(SIGTERM, SIG_IGN);
                if (lock.Acquire(settings_.pid_file_path, nullptr) !=
                    platform::PidFileLockResult::kLocked) {
                    // _exit skips the exit handlers and stream buffers copied from the test
                    // process, which must run and flush only in the parent.
                    _exit(2);
                }
            }
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            // pause() returns after a handled signal, hence the loop. It never ends, so the lock
            // object is not destroyed and the kernel frees the lock when the child dies.
            for (;;) {
                pause();
            }
        }
        // With the parent's write end closed, a child that exits early makes the read return 0 and
        // the check fail; otherwise the read would wait forever.
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        children_.push_back(pid);
        return pid;
    }

    std::string root_;
    platform::ServiceSettings settings_;
    std::vector<int> children_;
};

TEST_F(PidFileControlTest, AStandInIgnoringSigtermIsKilledAfterTheBoundAndNothingElseIs) {
    // A second child with no tie to the pid file, there to show that Stop signals only the holder.
    const int bystander = StartStandIn(false);
    const int stand_in = StartStandIn(true);

    int holder = 0;
    platform::PidFileLock second;
    EXPECT_EQ(second.Acquire(settings_.pid_file_path, &holder),
              platform::PidFileLockResult::kHeldElsewhere);
    EXPECT_EQ(holder, stand_in);
    EXPECT_EQ(platform::PidFileHolder(settings_.pid_file_path), stand_in);

    platform::PidFileServiceControl control(settings_);
    // Stop waits this long after SIGTERM before it kills. Both values are small to keep the test
    // short.
    control.SetTimeLimitMs(300);
    control.SetPollIntervalMs(10);
    EXPECT_TRUE(control.IsRunning());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(control.Stop());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_FALSE(control.IsRunning());

    int status = 0;
    ASSERT_EQ(waitpid(stand_in, &status, 0), stand_in);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // With WNOHANG, 0 means the child exists and has not changed state.
    EXPECT_EQ(waitpid(bystander, &status, WNOHANG), 0);
    EXPECT_TRUE(platform::IsProcessAlive(bystander));
    // Killed, the stand-in could not remove its file; the lock says it is gone.
    EXPECT_TRUE(std::filesystem::exists(settings_.pid_file_path));
    // The file still names a process, but nobody holds its lock, so there is nothing to stop.
    EXPECT_FALSE(control.Stop());
}

TEST_F(PidFileControlTest, PlacingIntoServiceNeedsTheProgramAndAFailedStartUndoesIt) {
    platform::PidFileServiceControl control(settings_);
    control.SetTimeLimitMs(5000);
    control.SetPollIntervalMs(10);
    EXPECT_FALSE(control.IsInstalled());
    // Removing what was never placed returns false; after the successful Install below, the same
    // call returns true.
    EXPECT_FALSE(control.Remove());

    // /bin/true ends at once without taking the pid file: the start fails
    // well before the limit, and the record goes again.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(control.Install(true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
    EXPECT_FALSE(control.IsInstalled());

    EXPECT_TRUE(control.Install(false));
    EXPECT_TRUE(control.IsInstalled());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_TRUE(control.Remove());
    EXPECT_FALSE(control.IsInstalled());

    platform::ServiceSettings missing = settings_;
    // Nothing exists at this path. The record path is still the one used above, so the last check
    // depends on the earlier Remove having deleted that record.
    missing.program_path = root_ + "/KorvaneServer";
    platform::PidFileServiceControl no_program(missing);
    EXPECT_FALSE(no_program.Install(false));
    EXPECT_FALSE(no_program.IsInstalled());
}

}  // namespace
