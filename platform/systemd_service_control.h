#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/command_runner.h"
#include "platform/service_control.h"

// The service control over systemd: the unit is the service; in service
// means enabled, running means active. Every operation runs systemctl with a
// fixed argument vector; with a host it asks that computer's systemd over
// ssh (systemctl --host, with the user's own ssh keys).

namespace platform {

class SystemdServiceControl : public ServiceControl {
public:
    // host: empty for this computer. runner: null for the system's.
    SystemdServiceControl(const std::string& unit_name, const std::string& host,
                          std::unique_ptr<CommandRunner> runner = nullptr);

    bool IsInstalled() override;
    bool IsRunning() override;
    bool Install(bool start) override;
    bool Remove() override;
    bool Start() override;
    bool Stop() override;

    // True when systemd (of the host) answers a question about the unit.
    bool IsManagerAvailable();

    // A host name or address systemctl may be given: letters, digits and
    // ".-:_", not starting with '-'. Others make every operation fail.
    static bool IsUsableHost(const std::string& host);

private:
    struct UnitState {
        bool known = false;
        bool enabled = false;
        bool active = false;
    };

    UnitState Query();
    bool Systemctl(const std::vector<std::string>& arguments, std::string* output = nullptr);

    std::string unit_name_;
    std::string host_;
    std::unique_ptr<CommandRunner> runner_;
};

}  // namespace platform
