/*
 * Sends each service request to one computer's control and cuts the server's printed output down
 * to text an administrator can read. ControlFor sorts the host: an empty one or an address of this
 * computer gives local_, another computer that looks reachable gives a new control kept in
 * remote_, and the rest gives null, which callers turn into false. Installing, removing and the
 * texts of the last start go straight to local_. Resolving, echo and connecting go through probe_,
 * so another probe can stand in for the network.
 */
#include "admin/shell/system_server_service_control.h"

#include <string>
#include <vector>

#include "admin_protocol/host_checks.h"
#include "foundation/files/path_conversion.h"
#include "foundation/files/program_folders.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"
#include "transport/network_address.h"

namespace {

// The connection is closed as soon as its outcome is known; nothing is sent over it. Refused,
// timed out and not resolved give the same false, as the error code is dropped.
bool ConnectWithin(const CBrixString& address, int port) {
    PlatformIPv4Endpoint endpoint;
    if (!ResolveSocketAddress(address, port, &endpoint)) {
        return false;
    }
    const int fd = PlatformTcpCreate();
    if (fd < 0) {
        return false;
    }
    int32_t error = 0;
    const bool connected = PlatformTcpConnect(fd, endpoint.address, endpoint.port,
                                              kRemoteConnectTimeoutMs, &error);
    PlatformTcpClose(fd);
    return connected;
}

std::string Text(const CBrixString& text) {
    return ToPathText(text);
}

}  // namespace

CRemoteHostProbe MakeSystemRemoteHostProbe() {
    CRemoteHostProbe probe;
    probe.echo = [](const CBrixString& address) { return PingHost(address); };
    probe.connect = ConnectWithin;
    probe.resolve = [](const CBrixString& host) { return ResolveHostAddress(host); };
    probe.is_this_computer = [](const CBrixString& address) {
        // The whole loopback net is this computer, not only the addresses
        // its interfaces carry.
        const std::string dotted = ToPathText(address);
        return dotted.rfind("127.", 0) == 0 || IsLocalInterfaceAddress(address) ||
               address == GetLocalHostAddress();
    };
    return probe;
}

namespace {

// The lines a server printed, each as it said it: the program's name and a
// log line's category and event code taken off. *error tells, per line,
// whether it logged an error event.
std::vector<std::string> SaidLines(const std::string& output, std::vector<bool>* error) {
    std::vector<std::string> said;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::string line = output.substr(start, end - start);
        start = end + 1;
        // "KorvaneServer[pid]: " or "KorvaneServer: " before what it said.
        if (line.rfind("KorvaneServer", 0) == 0) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                line.erase(0, colon + 2);
            }
        }
        // "<category>: event 0x<code>: <text>" of a log line; codes of
        // errors begin with C.
        const size_t event = line.find(": event 0x");
        // The searched text is ten characters long, so event + 10 is the first digit of the code:
        // 0xC0020104 gives C. A line that ends right there compares unequal.
        const bool is_error = event != std::string::npos &&
                              line.compare(event + 10, 1, "C") == 0;
        if (event != std::string::npos) {
            // The search begins past the ": " already found, or it would find that one again.
            // "Startup and Shutdown: event 0xC0020104: The server" leaves "The server"; a code
            // with no text after it empties the line, which is then dropped.
            const size_t text = line.find(": ", event + 2);
            line.erase(0, text == std::string::npos ? line.size() : text + 2);
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        // Line and flag are added together, so error[i] belongs to said[i]. The caller has to pass
        // an empty vector for that to hold.
        if (!line.empty()) {
            said.push_back(line);
            error->push_back(is_error);
        }
    }
    return said;
}

}  // namespace

CBrixString ServerStartErrorText(const std::string& output) {
    constexpr size_t kLastLines = 4;
    std::vector<bool> errors;
    const std::vector<std::string> said = SaidLines(output, &errors);
    std::string text;
    // The size is compared before subtracting because size_t cannot go below zero: six lines start
    // at index 2, three lines at 0.
    for (size_t i = said.size() > kLastLines ? said.size() - kLastLines : 0; i < said.size(); ++i) {
        text += (text.empty() ? "" : "\n") + said[i];
    }
    return CBrixString(text.c_str());
}

CBrixString ServerStartComplaintText(const std::string& output) {
    std::vector<bool> errors;
    const std::vector<std::string> said = SaidLines(output, &errors);
    std::string text;
    for (size_t i = 0; i < said.size(); ++i) {
        if (errors[i]) {
            text += (text.empty() ? "" : "\n") + said[i];
        }
    }
    return CBrixString(text.c_str());
}

CSystemServerServiceControl::CSystemServerServiceControl(const CBrixString& program_path)
    : probe_(MakeSystemRemoteHostProbe()) {
    const std::string folder = Text(GetCommonAppDataFolder());
    platform::ServiceSettings settings;
    settings.unit_name = kServerUnitName;
    settings.program_path = Text(program_path);
    settings.record_path = folder + kServerServiceRecordName;
    settings.pid_file_path = folder + kServerPidFileName;
    settings.ports_file_path = folder + kServerPortsFileName;
    settings.output_path = folder + kServerOutputFileName;
    local_ = platform::MakeLocalServiceControl(settings);
}

CSystemServerServiceControl::CSystemServerServiceControl(
    std::unique_ptr<platform::ServiceControl> local, CRemoteHostProbe probe,
    std::function<std::unique_ptr<platform::CommandRunner>()> make_runner)
    : local_(std::move(local)), probe_(std::move(probe)), make_runner_(std::move(make_runner)) {}

// local_ takes the limit now; a remote control gets the stored value when ControlFor makes it.
void CSystemServerServiceControl::SetTimeLimitMs(int ms) {
    time_limit_ms_ = ms;
    local_->SetTimeLimitMs(ms);
}

bool CSystemServerServiceControl::CheckComputerReachable(const CBrixString& address) {
    if (!probe_.echo(address)) {
        return true;
    }
    return probe_.connect(address, kRemoteShellPort);
}

platform::ServiceControl* CSystemServerServiceControl::ControlFor(const CBrixString& host) {
    if (host.IsEmpty()) {
        return local_.get();
    }
    const CBrixString address = probe_.resolve(host);
    if (address.IsEmpty() || !IsCanonicalDottedQuad(address)) {
        return nullptr;
    }
    if (probe_.is_this_computer(address)) {
        return local_.get();
    }
    if (!CheckComputerReachable(address)) {
        return nullptr;
    }
    // The former remote control is destroyed here, so a pointer ControlFor returned for another
    // computer is good only until the next such call. An empty make_runner_ passes null as the
    // runner.
    remote_ = std::make_unique<platform::SystemdServiceControl>(
        kServerUnitName, Text(address), make_runner_ ? make_runner_() : nullptr);
    remote_->SetTimeLimitMs(time_limit_ms_);
    return remote_.get();
}

ERemoteHostCheck CSystemServerServiceControl::CheckRemoteHost(const CBrixString& host) {
    const CBrixString resolved = probe_.resolve(host);
    // An address of this computer is reported before anything is probed. For another computer,
    // CanOpenServiceManager resolves the host again and replaces remote_.
    if (!resolved.IsEmpty() && probe_.is_this_computer(resolved)) {
        return ERemoteHostCheck::kThisComputer;
    }
    if (resolved.IsEmpty() || !IsCanonicalDottedQuad(resolved)) {
        return ERemoteHostCheck::kNotValid;
    }
    return CanOpenServiceManager(host) ? ERemoteHostCheck::kAvailable
                                       : ERemoteHostCheck::kNotAvailable;
}

bool CSystemServerServiceControl::CanOpenServiceManager(const CBrixString& host) {
    if (host.IsEmpty()) {
        return false;
    }
    platform::ServiceControl* control = ControlFor(host);
    // When control is local_, remote_ may be null or belong to an earlier host; only past that
    // comparison is it the control just returned.
    return control != nullptr && control != local_.get() && remote_->IsManagerAvailable();
}

// Null and not installed both give false here; CheckRemoteHost tells a computer that does not
// answer from one whose service is missing. The three methods below answer in the same way.
bool CSystemServerServiceControl::IsServerServiceInstalled(const CBrixString& host) {
    platform::ServiceControl* control = ControlFor(host);
    return control != nullptr && control->IsInstalled();
}

bool CSystemServerServiceControl::IsServerServiceRunning(const CBrixString& host) {
    platform::ServiceControl* control = ControlFor(host);
    return control != nullptr && control->IsRunning();
}

bool CSystemServerServiceControl::StartServerService(const CBrixString& host) {
    platform::ServiceControl* control = ControlFor(host);
    return control != nullptr && control->Start();
}

bool CSystemServerServiceControl::StopServerService(const CBrixString& host) {
    platform::ServiceControl* control = ControlFor(host);
    return control != nullptr && control->Stop();
}

CBrixString CSystemServerServiceControl::GetLastStartError() {
    // After a start on another computer this still gives the text kept by local_.
    return ServerStartErrorText(local_->GetLastStartError());
}

CBrixString CSystemServerServiceControl::GetLastStartComplaints() {
    return ServerStartComplaintText(local_->GetLastStartOutput());
}

bool CSystemServerServiceControl::InstallServerService(bool start) {
    return local_->Install(start);
}

bool CSystemServerServiceControl::RemoveServerService() {
    return local_->Remove();
}
