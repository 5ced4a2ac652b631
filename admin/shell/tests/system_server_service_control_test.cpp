/*
 * Checks which computer a service request goes to, how the server's printed output becomes a
 * message, and where the server program is looked for. The service tests share a ServiceProbe: a
 * test sets how the other computer behaves, runs a call on the fake control, then reads back the
 * local calls, remote command lines and connections that were recorded. The fake is driven
 * directly at first and then through CAdminInterface. The loopback test uses the real
 * CSystemServerServiceControl, and the remaining tests call free functions on fixed text or on a
 * temporary folder.
 */
#include "admin/shell/system_server_service_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin/shell/tests/service_control_fakes.h"
#include "testing/temp_folder.h"

namespace {

// The recorded connections and command counts show where the check stops. A name that does not
// resolve or that means this computer ends it with nothing contacted, even when echo and ssh would
// answer. A host that echoes must then accept a connection on port 22 before systemctl runs. A
// host that does not echo skips that connection and goes straight to systemctl.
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
        // Each case needs a new probe because its recorded lists are compared whole. It is
        // declared before the control that gets its address, so it is destroyed after it.
        ServiceProbe probe;
        probe.echoes = c.echoes;
        probe.takes_ssh = c.takes_ssh;
        probe.manager_answers = c.manager_answers;
        auto control = MakeFakeServiceControl(&probe);
        EXPECT_EQ(control->CheckRemoteHost(c.host), c.expected);
        EXPECT_EQ(probe.remote_calls.size(), c.systemctl_runs);
        EXPECT_EQ(probe.connects, c.connects);
        // Holds for the names of this computer too: checking a host makes no call on the local
        // service.
        EXPECT_TRUE(probe.local_calls.empty());
    }
}

// The calls build on one another, so their order matters. An empty host name means this computer.
// The second stop returns false yet is still recorded, which is why "stop" stands twice, while
// CanOpenServiceManager("") returns false and records nothing: seven calls leave six entries.
TEST(SystemServerServiceControlTest, TheAdminInterfaceHandsEachOperationToTheRightComputer) {
    ServiceProbe probe;
    CAdminInterface admin;
    admin.SetServiceControl(MakeFakeServiceControl(&probe));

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
    // The command carries the resolved address, and one call asks for both the installed state and
    // the running state.
    const std::string show =
        "systemctl --host=10.9.8.7 show korvane-server.service --property=UnitFileState "
        "--property=ActiveState";
    // Five calls give seven commands. The first four send one show each; the stop goes no further,
    // as the service is not running. The start sends the last three: a show, the start itself, and
    // a show to see whether the service came up, which it did not, hence false.
    EXPECT_EQ(probe.remote_calls,
              (std::vector<std::string>{show, show, show, show, show,
                                        "systemctl --host=10.9.8.7 start korvane-server.service",
                                        show}));
    // A name of this computer is this computer's control.
    EXPECT_FALSE(admin.CanOpenServiceManager("127.0.0.1"));
    EXPECT_TRUE(admin.StartServerService("localhost"));
    // The list was cleared before the remote calls, so this one entry comes from the start on
    // localhost; CanOpenServiceManager again adds none.
    EXPECT_EQ(probe.local_calls, (std::vector<std::string>{"start"}));
    // What does not resolve is asked nowhere.
    EXPECT_FALSE(admin.StopServerService("no-such-host"));
}

TEST(SystemServerServiceControlTest, TheSystemProbeCountsLoopbackAsThisComputer) {
    CSystemServerServiceControl control(CBrixString("/nonexistent/KorvaneServer"));
    for (const char* host : {"127.0.0.1", "127.0.0.2", "localhost"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(control.CheckRemoteHost(host), ERemoteHostCheck::kThisComputer);
    }
}

}  // namespace

namespace {

// A server that started may have logged what it runs without: only its
// error events are told, every one, in its own words.
TEST(SystemServerServiceControlTest, AStartedServersErrorsAreToldInItsOwnWords) {
    struct Case {
        const char* printed;
        const char* said;
    };
    // In the last case the two events numbered 0xC... are kept, and those numbered 0x8... and
    // 0x4... are left out, as is the line without an event in the case before. The text up to the
    // colon after the event number is cut, and the kept lines are joined by a newline with none at
    // the end.
    const Case cases[] = {
        {"", ""},
        {"KorvaneServer[7]: Startup and Shutdown: event 0x40020101: The Korvane Server started.\n"
         "KorvaneServer listening on 127.0.0.1\n",
         ""},
        {"KorvaneServer[7]: Startup and Shutdown: event 0xC0020107: The Korvane Server was "
         "unable to connect to the database: its folder /x/ cannot be made or claimed\n"
         "KorvaneServer[7]: Startup and Shutdown: event 0x80020110: a warning\n"
         "KorvaneServer[7]: Startup and Shutdown: event 0xC0020108: The Korvane Server was "
         "unable to read KorvaneServerUserData.cfg.\n"
         "KorvaneServer[7]: Startup and Shutdown: event 0x40020101: The Korvane Server started.\n",
         "The Korvane Server was unable to connect to the database: its folder /x/ cannot be "
         "made or claimed\nThe Korvane Server was unable to read KorvaneServerUserData.cfg."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        CBrixString said = ServerStartComplaintText(c.printed);
        // An empty result is compared as "" without calling GetAnsi on it.
        EXPECT_EQ(std::string(said.IsEmpty() ? "" : said.GetAnsi()), c.said);
    }
}

TEST(SystemServerServiceControlTest, AFailedStartIsToldInTheServersOwnWords) {
    struct Case {
        const char* printed;
        const char* said;
    };
    // Unlike the text for a server that did start, lines without an event number count here, so a
    // refused option is told as well. In that case the leading program name, the carriage return
    // and the blank line go, while the name inside the usage line stays. With five lines printed,
    // "one" is dropped and the last four remain.
    const Case cases[] = {
        {"", ""},
        {"KorvaneServer[25701]: Startup and Shutdown: event 0xC0020107: The Korvane Server was "
         "unable to connect to the database.\n"
         "KorvaneServer[25701]: Startup and Shutdown: event 0xC0020104: The Korvane Server was "
         "unable to create a client TCP/IP socket.\n",
         "The Korvane Server was unable to connect to the database.\n"
         "The Korvane Server was unable to create a client TCP/IP socket."},
        {"KorvaneServer: --client-port needs 0 or a port from 2 to 65534, not \"x\"\r\n\nUsage: "
         "KorvaneServer [options]\n",
         "--client-port needs 0 or a port from 2 to 65534, not \"x\"\nUsage: KorvaneServer [options]"},
        // Only the last four lines.
        {"one\ntwo\nthree\nfour\nfive\n", "two\nthree\nfour\nfive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        CBrixString said = ServerStartErrorText(c.printed);
        EXPECT_EQ(std::string(said.GetAnsi()), c.said);
    }
}

}  // namespace

namespace {

TEST(ServerProgramFolderTest, BesideTheAdministratorElseWhereTheBuildPutsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> servers;  // where a server program lies
        std::string expected;              // below the folder; "" for the administrator's
    };
    // With a program in both places, the administrator's own folder wins. In the "built" case the
    // relative folder is appended as it stands, with its ".." parts kept and a slash added at the
    // end. With no program anywhere the administrator's folder is still returned, so the caller
    // gets a folder but no proof that a server is in it.
    const Case cases[] = {
        {"installed", {"admin/main/", "server/main/"}, "admin/main/"},
        {"built", {"server/main/"}, "admin/main/../../server/main/"},
        {"none", {}, "admin/main/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        // Made in each case, as the system can only walk through admin/main/../.. when admin/main
        // exists.
        std::filesystem::create_directories(root.Path("admin/main"));
        for (const std::string& folder : c.servers) {
            std::filesystem::create_directories(root.Path(folder));
            // Just the four bytes that open an ELF program: the file has to exist here and is not
            // run.
            WriteBytes(root.Path(folder + kServerProgramName), {0x7F, 'E', 'L', 'F'});
        }
        CBrixString found = FindServerProgramFolder(CBrixString((root.Folder() + "admin/main/").c_str()),
                                                    CBrixString("../../server/main"));
        EXPECT_EQ(std::string(found.GetAnsi()), root.Folder() + c.expected);
        // The program's path goes to the system as it is: execve takes no
        // backslash for a separator.
        CAdminInterface admin;
        admin.SetInstallationFolder(found);
        const std::string program = admin.GetInstallFilePath(CBrixString(kServerProgramName)).GetAnsi();
        EXPECT_EQ(program, root.Folder() + c.expected + kServerProgramName);
        // Also shows that the path with ".." in it leads to the real file.
        EXPECT_EQ(std::filesystem::exists(program), !c.servers.empty());
    }
}

}  // namespace
