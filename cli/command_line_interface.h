#pragma once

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
    // A log-on was accepted and not ended here since ("logout", a new
    // "login"): a connection gone then was lost, and a later command says
    // so rather than that there was no log-in.
    void SetSessionOpen(bool open) { session_open_ = open; }
    bool WasConnectionLost() { return session_open_ && !IsConnected(); }

    // Connected with a log-in that the server accepted: what every command
    // but "login", "logout" and "cmd" needs.
    bool IsLoggedIn() { return IsConnected() && GetLoggedInUserID() != -1; }

    CCommandLineInterface* GetOwner() const { return owner_; }
    bool keep_waiting = false;

private:
    CCommandLineInterface* owner_;
    bool session_open_ = false;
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
