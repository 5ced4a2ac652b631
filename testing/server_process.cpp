/*
 * Runs a server as a child process in a temporary folder of its own and lets a test wait for it,
 * signal it and read its output. Launch writes a configuration if there is none, builds the
 * command line and environment and stores the process in pid_; WaitUntilListening then polls the
 * ports file, the ports and the log. Once a wait has collected the process, pid_ returns to -1,
 * and a new Launch can use the same folder. The destructor kills a server still running before it
 * removes the folder.
 */
#include "testing/server_process.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "admin_protocol/server_options.h"
#include "foundation/options/site_secrets.h"
#include "platform/child_process.h"
#include "platform/host_names.h"
#include "platform/program_launch.h"
#include "platform/tcp_socket.h"

namespace {

constexpr char kPortsFileName[] = "ports.txt";
constexpr char kOutputFileName[] = "server_output.txt";
// The server's event that start-up has ended; it comes just after the ports
// file.
constexpr char kStartedEvent[] = "0x40020100";

// A server whose configuration lacks the clock option turns it on and asks
// the internet's time servers at once; a test server never reaches out, so a
// new data folder gets a configuration with the option off, and the database
// folder when one is given. A configuration already there (a test's own, or
// an earlier start's) is left as it is.
bool WriteNewConfiguration(const std::string& data_folder, const std::string& database_folder) {
    const std::string path = data_folder + kServerOptionsFileName;
    if (std::filesystem::exists(path)) {
        return true;
    }
    CKorvaneServerOptions configuration;
    configuration.CEncryptedFile::SetFileName(CBrixString(path.c_str()));
    // An empty database_folder skips that setting. A setting that fails ends the chain before
    // SaveServerOptions.
    return configuration.SetBoolean(kServerOptionTimeSynchronization, false) &&
           (database_folder.empty() ||
            configuration.SetDatabaseFolder(CBrixString(database_folder.c_str()))) &&
           configuration.SaveServerOptions();
}

}  // namespace

KorvaneServerProcess::KorvaneServerProcess() {
    std::random_device random;
    // Two random numbers in the name keep servers of tests running in parallel apart.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("korvane_server_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root / "data");
    root_ = root.string();
}

KorvaneServerProcess::~KorvaneServerProcess() {
    // Kill also waits for the process to end, so that it no longer writes into the folder being
    // removed.
    if (IsRunning()) {
        Kill();
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string KorvaneServerProcess::DataFolder() const {
    // The closing slash matters: callers append file names directly.
    return root_ + "/data/";
}

std::string KorvaneServerProcess::DatabaseFolder() const {
    return root_ + "/KorvaneDatabase/";
}

std::string KorvaneServerProcess::PathInTemp(const std::string& name) const {
    return root_ + "/" + name;
}

std::string KorvaneServerProcess::SiteSecretsPath() const {
    return DataFolder() + kSiteSecretsFileName;
}

std::string KorvaneServerProcess::SiteSecret(const std::string& name) const {
    std::ifstream in(SiteSecretsPath());
    const std::string prefix = name + "=";
    for (std::string line; std::getline(in, line);) {
        // Matches only at the start of a line, and the value runs to the line's end, so with name
        // "a" the line "a=b=c" gives "b=c". The first match wins; a missing file or name gives an
        // empty string.
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    return std::string();
}

bool KorvaneServerProcess::Launch(const KorvaneServerProcessOptions& options) {
    if (IsRunning()) {
        return false;
    }
    const std::string database_folder =
        options.database_folder.empty() ? DatabaseFolder() : options.database_folder;
    // The database folder reaches the server by one route at most: through the configuration when
    // this is true, otherwise as the --database-folder argument below, or not at all without
    // with_database_folder.
    const bool configured = options.with_database_folder && options.database_folder_configured;
    if (!WriteNewConfiguration(DataFolder(), configured ? database_folder : std::string())) {
        return false;
    }
    std::error_code ignored;
    // A ports file from an earlier start would let WaitUntilListening read old ports before the
    // new server writes its own.
    std::filesystem::remove(PathInTemp(kPortsFileName), ignored);
    host_ = options.listen_address.rfind("127.", 0) == 0 ? options.listen_address : "127.0.0.1";
    client_port_ = 0;
    administrator_port_ = 0;

    platform::ProgramLaunch launch;
    launch.path = options.binary.empty() ? std::string(KORVANE_SERVER_BINARY) : options.binary;
    launch.arguments = {"--ports-file", PathInTemp(kPortsFileName), "--log-stderr"};
    if (options.ephemeral_ports) {
        launch.arguments.insert(launch.arguments.end(),
                                {"--client-port", "0", "--admin-port", "0"});
    }
    if (!options.listen_address.empty()) {
        launch.arguments.insert(launch.arguments.end(),
                                {"--listen-address", options.listen_address});
    }
    if (options.with_database_folder && !configured) {
        launch.arguments.insert(launch.arguments.end(), {"--database-folder", database_folder});
    }
    launch.arguments.insert(launch.arguments.end(), options.arguments.begin(),
                            options.arguments.end());
    if (!options.launcher.empty()) {
        // The server's path becomes an argument of the launcher, with the launcher's own arguments
        // ahead of it. Launcher {"tool", "-q"} with server path "srv" and argument "--x" runs tool
        // with -q srv --x.
        launch.arguments.insert(launch.arguments.begin(), launch.path);
        launch.arguments.insert(launch.arguments.begin(), options.launcher.begin() + 1,
                                options.launcher.end());
        launch.path = options.launcher.front();
    }
    // The test's own settings win, such as another server's data folder.
    launch.environment = options.environment;
    const std::pair<std::string, std::string> folders[] = {
        {"KORVANE_COMMON_DATA_DIR", DataFolder()}, {"KORVANE_USER_DATA_DIR", root_ + "/user/"}};
    for (const auto& folder : folders) {
        const bool given =
            std::any_of(options.environment.begin(), options.environment.end(),
                        [&](const auto& setting) { return setting.first == folder.first; });
        // A default is added only when the test gave no setting of that name, so no name is in the
        // list twice because of it.
        if (!given) {
            launch.environment.push_back(folder);
        }
    }
    launch.output_path = PathInTemp(kOutputFileName);
    launch.block_stop_signals = options.block_stop_signals;
    pid_ = platform::LaunchProgram(launch);
    return pid_ > 0;
}

bool KorvaneServerProcess::ReadPortsFile() {
    std::ifstream in(PathInTemp(kPortsFileName));
    std::string name;
    int port = 0;
    int client = 0;
    int administrator = 0;
    while (in >> name >> port) {
        (name == "client" ? client : administrator) = port;
    }
    if (client <= 0 || administrator <= 0) {
        return false;
    }
    client_port_ = client;
    administrator_port_ = administrator;
    return true;
}

bool KorvaneServerProcess::WaitUntilListening(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!IsRunning()) {
            return false;
        }
        int code = 0;
        bool killed = false;
        // A wait of zero milliseconds notices a server that ended during start-up, so the test
        // need not sit out the whole timeout. This collects the process, so a later WaitForExit
        // cannot give its exit code.
        if (platform::WaitForProcessWithin(pid_, 0, &killed, &code)) {
            pid_ = -1;
            return false;
        }
        uint32_t host = 0;
        // ReadPortsFile comes first because it sets the two ports the connection attempts use. The
        // log is searched last, once both ports answer.
        if (ReadPortsFile() && PlatformResolveIPv4(host_, &host) &&
            CanConnect(client_port_, host) && CanConnect(administrator_port_, host) &&
            LogHasEvent(kStartedEvent)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool KorvaneServerProcess::Start(const KorvaneServerProcessOptions& options) {
    // If the wait times out, the process is left running, and its output can still be read; Kill
    // or the destructor ends it.
    return Launch(options) && WaitUntilListening();
}

bool KorvaneServerProcess::Stop() {
    // Only sends the signal. WaitForExit collects the process and its exit code afterwards.
    return IsRunning() && platform::SendStopSignal(pid_);
}

bool KorvaneServerProcess::Interrupt() {
    return IsRunning() && platform::SendInterruptSignal(pid_);
}

bool KorvaneServerProcess::HangUp() {
    return IsRunning() && platform::SendHangUpSignal(pid_);
}

bool KorvaneServerProcess::Kill() {
    if (!IsRunning()) {
        return false;
    }
    platform::KillProcess(pid_);
    int code = 0;
    bool killed = false;
    const bool reaped = platform::WaitForProcessWithin(pid_, kDefaultWaitMs, &killed, &code);
    // Forgotten even when the wait ran out, in which case the result is false.
    pid_ = -1;
    return reaped;
}

bool KorvaneServerProcess::WaitForExit(int timeout_ms, int* exit_code, bool* killed) {
    // On a timeout pid_ is kept, so the call can be repeated.
    if (!IsRunning() || !platform::WaitForProcessWithin(pid_, timeout_ms, killed, exit_code)) {
        return false;
    }
    // The system may give a collected process id to another process, so it must not be signalled
    // again.
    pid_ = -1;
    return true;
}

std::string KorvaneServerProcess::Output() const {
    std::ifstream in(PathInTemp(kOutputFileName));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool KorvaneServerProcess::LogHasEvent(const std::string& code) const {
    // The colon ends the code, so a longer code that begins with the same digits does not match.
    return Output().find("event " + code + ":") != std::string::npos;
}

bool KorvaneServerProcess::CanConnect(int port, uint32_t address) {
    // Checked before the cast to 16 bits, which would turn 65537 into port 1.
    if (port <= 0 || port > 65535) {
        return false;
    }
    const int socket = PlatformTcpCreate();
    if (socket < 0) {
        return false;
    }
    int32_t error = 0;
    const bool connected =
        PlatformTcpConnect(socket, address, static_cast<uint16_t>(port), 2000, &error);
    PlatformTcpClose(socket);
    return connected;
}

int KorvaneServerProcess::FindFreePort() {
    const int fd = PlatformTcpCreate();
    if (fd < 0) {
        return 0;
    }
    uint32_t address = 0;
    uint16_t port = 0;
    // Port 0 lets the system choose, and PlatformTcpLocalAddress tells which port it was. The
    // socket is closed before returning, so the port was free at that moment but is not reserved
    // for the caller. Zero means failure.
    const bool bound = PlatformTcpBindListen(fd, "127.0.0.1", 0) &&
                       PlatformTcpLocalAddress(fd, &address, &port);
    PlatformTcpClose(fd);
    return bound ? port : 0;
}
