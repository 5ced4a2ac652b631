#pragma once

#include <atomic>
#include <cstdint>

#include "cli/command_line_parser.h"
#include "cli/command_processor.h"
#include "client_protocol/client_interface.h"

class CCommandLineInterface;

// The connection of the command-line client. Its requests wait for their
// replies as long as the connection stays up: a script has no one to ask.
class CCommandClientInterface : public CClientInterface {
public:
    explicit CCommandClientInterface(CCommandLineInterface* owner) : owner_(owner) {}
    ~CCommandClientInterface() override;

    bool ContinueWaiting(CCommTransactionContext* context, int64_t milliseconds) override;
    // From the connection's I/O thread: the server closed the connection.
    void OnConnectionLost() override { connection_lost_ = true; }

    // Whether the last connection was closed by the server rather than
    // here: a later command says so rather than that there was no log-in.
    bool WasConnectionLost() const { return connection_lost_; }
    void ForgetConnectionLost() { connection_lost_ = false; }

    // Connected with a log-in that the server accepted: what every command
    // but "login", "logout" and "cmd" needs.
    bool IsLoggedIn() { return IsConnected() && GetLoggedInUserID() != -1; }

    CCommandLineInterface* GetOwner() const { return owner_; }
    bool keep_waiting = false;

private:
    CCommandLineInterface* owner_;
    std::atomic<bool> connection_lost_{false};
};

// The program's one top-level object: the parser of its arguments, the
// processor that runs the commands, and the connection they share.
class CCommandLineInterface {
public:
    CCommandLineInterface();
    virtual ~CCommandLineInterface();
    CCommandLineInterface(const CCommandLineInterface&) = delete;
    CCommandLineInterface& operator=(const CCommandLineInterface&) = delete;

    CCommandLineParser parser;
    CCommandProcessor processor;
    CCommandClientInterface client;
};

// The program: runs the commands of the arguments and answers the exit code,
// 0 when every command succeeded and -1 when any failed (those of command
// files included). -help or --help as the first argument prints the usage
// and -version or --version there the version on standard output (0); no
// arguments, arguments without any command, and words before the first
// command are wrong usage (2, told on standard error, nothing run).
int CommandLineMain(int argc, const char* const* argv);
