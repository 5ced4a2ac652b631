#pragma once

#include <functional>
#include <memory>
#include <string>

#include "admin/shell/server_service_control.h"
#include "foundation/text/brix_string.h"
#include "platform/command_runner.h"
#include "platform/service_control.h"
#include "platform/systemd_service_control.h"

// The server's service as this system runs it. On this computer: systemd's
// unit where systemd runs, else the pid-file control (record and pid file in
// the all-users data folder). On another computer: that computer's systemd,
// asked over ssh with the administrator's own keys, once the computer looks
// reachable. Nothing here ever stops or kills a process of this computer for
// another computer's server.

inline constexpr char kServerUnitName[] = "korvane-server.service";
inline constexpr char kServerServiceRecordName[] = "KorvaneServer.service";
inline constexpr char kServerPidFileName[] = "KorvaneServer.pid";
// Without systemd: the ports the running server listens on, and what it
// printed since its last start.
inline constexpr char kServerPortsFileName[] = "KorvaneServer.ports";
inline constexpr char kServerOutputFileName[] = "KorvaneServer.log";
// Where a computer's ssh service listens.
inline constexpr int kRemoteShellPort = 22;
inline constexpr int kRemoteConnectTimeoutMs = 5000;

// How another computer is probed; tests put their own in.
struct CRemoteHostProbe {
    // True when an ICMP echo from the dotted address is answered.
    std::function<bool(const CBrixString& address)> echo;
    // True when a TCP connection to the port of the dotted address opens.
    std::function<bool(const CBrixString& address, int port)> connect;
    // The dotted IPv4 address of a host text; empty when it does not resolve.
    std::function<CBrixString(const CBrixString& host)> resolve;
    // True when the dotted address is one of this computer's.
    std::function<bool(const CBrixString& address)> is_this_computer;
};

// The probe over the system: PingHost, a TCP connection bounded by
// kRemoteConnectTimeoutMs, ResolveHostAddress, this computer's addresses.
CRemoteHostProbe MakeSystemRemoteHostProbe();

// The server's own words in what it printed: the text of each log line
// ("KorvaneServer[12]: Startup and Shutdown: event 0xC0020104: The Korvane
// Server was unable to ...") or of its other lines, the last few, one a
// line.
CBrixString ServerStartErrorText(const std::string& output);

// The errors a server that started logged while it started (its log lines
// of error events, "event 0xC..."), in its own words, one a line: what it
// runs without (a database it could not open).
CBrixString ServerStartComplaintText(const std::string& output);

class CSystemServerServiceControl : public CServerServiceControl {
public:
    // program_path: the server program this installation places into service.
    explicit CSystemServerServiceControl(const CBrixString& program_path);
    // Tests: the control of this computer and how other computers are
    // probed and asked (make_runner gives the runner of each remote call).
    CSystemServerServiceControl(std::unique_ptr<platform::ServiceControl> local,
                                CRemoteHostProbe probe,
                                std::function<std::unique_ptr<platform::CommandRunner>()> make_runner);

    bool IsServerServiceInstalled(const CBrixString& host) override;
    bool IsServerServiceRunning(const CBrixString& host) override;
    bool StartServerService(const CBrixString& host) override;
    bool StopServerService(const CBrixString& host) override;
    bool InstallServerService(bool start) override;
    bool RemoveServerService() override;
    bool CanOpenServiceManager(const CBrixString& host) override;
    CBrixString GetLastStartError() override;
    CBrixString GetLastStartComplaints() override;

    // This computer, not valid, or reachable with its service manager
    // answering.
    ERemoteHostCheck CheckRemoteHost(const CBrixString& host) override;

    // Reachable: no echo reply still counts (the service manager decides);
    // one that replies must also take a connection on the ssh port.
    bool CheckComputerReachable(const CBrixString& address);

    // The bound of every wait and command, for this computer's control and
    // for the others'.
    void SetTimeLimitMs(int ms);

private:
    // The control for a host: this computer's for an empty host or one of
    // its own addresses; for another computer its systemd, or null when it
    // does not resolve or is unreachable.
    platform::ServiceControl* ControlFor(const CBrixString& host);

    std::unique_ptr<platform::ServiceControl> local_;
    std::unique_ptr<platform::SystemdServiceControl> remote_;
    CRemoteHostProbe probe_;
    std::function<std::unique_ptr<platform::CommandRunner>()> make_runner_;
    int time_limit_ms_ = platform::ServiceControl::kDefaultTimeLimitMs;
};
