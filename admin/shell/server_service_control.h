#pragma once

#include "foundation/text/brix_string.h"

// The state of the server's service on a computer, as the administrator
// asks it (an empty host is this computer). This base knows of no service
// manager: it reports the service as not installed and not running. The
// control that asks the system's service manager replaces it.
class CServerServiceControl {
public:
    virtual ~CServerServiceControl() = default;

    virtual bool IsServerServiceInstalled(const CBrixString& /*host*/) { return false; }
    virtual bool IsServerServiceRunning(const CBrixString& /*host*/) { return false; }
};
