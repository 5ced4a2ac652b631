#pragma once

#include <string>
#include <utility>
#include <vector>

// The real KorvaneServer program as a process of its own, in a fresh
// temporary folder, for end-to-end tests: start it, wait (bounded) until both
// listeners take connections, read the ports it bound and its log, stop it
// and reap it. The temporary folder goes with the object; a server still
// running then is killed.

struct KorvaneServerProcessOptions {
    // Empty: the KorvaneServer of this build.
    std::string binary;
    // Both listeners on free ports of 127.0.0.1.
    bool ephemeral_ports = true;
    std::string listen_address = "127.0.0.1";
    // The database folder of the run (DatabaseFolder()); false starts it
    // without one, so that it serves the configured or its default folder.
    bool with_database_folder = true;
    // Another database folder in place of DatabaseFolder(), such as another
    // server's.
    std::string database_folder;
    // The database folder is named in a new configuration rather than on the
    // command line, as for a server placed into service: a folder a restore
    // writes there then serves the next start too.
    bool database_folder_configured = false;
    // Appended to the command line.
    std::vector<std::string> arguments;
    // Start with the stop signals blocked, so that a stop sent at once is
    // held until the server watches for it (a stop during start-up).
    bool block_stop_signals = false;
    // Set in the server's environment besides its data folders, or in place
    // of them (another server's data folder).
    std::vector<std::pair<std::string, std::string>> environment;
    // A program that starts the server in its own place, with these
    // arguments before the server's command line: prlimit, to start it with
    // other limits.
    std::vector<std::string> launcher;
};

class KorvaneServerProcess {
public:
    static constexpr int kDefaultWaitMs = 60000;

    KorvaneServerProcess();
    ~KorvaneServerProcess();
    KorvaneServerProcess(const KorvaneServerProcess&) = delete;
    KorvaneServerProcess& operator=(const KorvaneServerProcess&) = delete;

    // The server's data folder (configuration, users and groups files) and
    // the database folder given to it; both inside the temporary folder.
    std::string DataFolder() const;
    std::string DatabaseFolder() const;
    // A path inside the temporary folder, for a test's own files.
    std::string PathInTemp(const std::string& name) const;
    // The site-secrets file of the data folder, and the value of one of its
    // "NAME=value" lines (empty when there is none).
    std::string SiteSecretsPath() const;
    std::string SiteSecret(const std::string& name) const;

    // Launches the program; false when it could not be started. A data
    // folder without a configuration gets one with the clock setting off, so
    // the server never asks the internet's time servers.
    bool Launch(const KorvaneServerProcessOptions& options = {});
    // Waits until the server has announced its ports, both take a TCP
    // connection and it has logged that it started; false when that did not
    // happen in time or the server ended.
    bool WaitUntilListening(int timeout_ms = kDefaultWaitMs);
    // Launch, then WaitUntilListening.
    bool Start(const KorvaneServerProcessOptions& options = {});

    // Where a client on this computer reaches it: the listen address when
    // that is one of 127/8, else 127.0.0.1.
    const std::string& Host() const { return host_; }
    // The ports announced by the server; 0 before it announced them.
    int ClientPort() const { return client_port_; }
    int AdministratorPort() const { return administrator_port_; }
    int Pid() const { return pid_; }

    // SIGTERM, SIGINT or SIGHUP; then WaitForExit.
    bool Stop();
    bool Interrupt();
    bool HangUp();
    // SIGKILL, then reaps it.
    bool Kill();
    // Waits at most timeout_ms for the process to end and reaps it; true with
    // its exit code (or, when a signal ended it, killed set and the signal).
    bool WaitForExit(int timeout_ms, int* exit_code, bool* killed);
    bool IsRunning() const { return pid_ > 0; }

    // What the server wrote to standard output and standard error (its log
    // entries are copied there).
    std::string Output() const;
    // True when a log line carries the event code, written as "0x40020100".
    bool LogHasEvent(const std::string& code) const;

    // True when a TCP connection to the port on 127.0.0.1 succeeds.
    // address: an IPv4 loopback address in host order (127.0.0.1 unless given).
    static bool CanConnect(int port, uint32_t address = 0x7F000001u);
    // A port of 127.0.0.1 that nobody listens on just now (0 when none was
    // found), for a configuration the server reads its ports from.
    static int FindFreePort();

private:
    bool ReadPortsFile();

    std::string root_;
    std::string host_ = "127.0.0.1";
    int pid_ = -1;
    int client_port_ = 0;
    int administrator_port_ = 0;
};
