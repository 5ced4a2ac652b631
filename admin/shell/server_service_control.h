#pragma once

#include "foundation/text/brix_string.h"

// The state of the server's service on a computer, as the administrator
// asks it (an empty host is this computer). This base knows of no service
// manager: it reports the service as not installed and not running. The
// control that asks the system's service manager replaces it.
// What a look at another computer found.
enum class ERemoteHostCheck {
    kAvailable,     // its service manager answered
    kThisComputer,  // the address is one of this computer's (loopback too)
    kNotValid,      // it does not resolve to an IPv4 address
    kNotAvailable,  // unreachable, or its service manager did not answer
};

class CServerServiceControl {
public:
    virtual ~CServerServiceControl() = default;

    virtual bool IsServerServiceInstalled(const CBrixString& /*host*/) { return false; }
    virtual bool IsServerServiceRunning(const CBrixString& /*host*/) { return false; }

    // True when it runs at the end (at once when it already ran).
    virtual bool StartServerService(const CBrixString& /*host*/) { return false; }
    // False when it was not running; true once it was asked to stop.
    virtual bool StopServerService(const CBrixString& /*host*/) { return false; }
    // This computer only. With start, a start that fails undoes the placing.
    virtual bool InstallServerService(bool /*start*/) { return false; }
    virtual bool RemoveServerService() { return false; }
    // Another computer whose service manager answers; false for an empty host.
    virtual bool CanOpenServiceManager(const CBrixString& /*host*/) { return false; }
    // What this computer's server said when its last start here failed;
    // empty when it said nothing.
    virtual CBrixString GetLastStartError() { return CBrixString(); }
    // The errors this computer's server logged while its last start here
    // succeeded; empty when it logged none, or its output is not at hand.
    virtual CBrixString GetLastStartComplaints() { return CBrixString(); }
    // Resolves the host and looks at it before anything is asked there.
    virtual ERemoteHostCheck CheckRemoteHost(const CBrixString& /*host*/) {
        return ERemoteHostCheck::kNotAvailable;
    }
};
