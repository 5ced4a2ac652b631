#pragma once

#include <functional>
#include <string>

#include "platform/service_control.h"

// The service control where no systemd runs. In service means a record file
// names the program; running means a live process holds the write lock on
// the program's pid file (the program takes it with --pid-file). Start
// launches the program detached; Stop asks with SIGTERM and, when the
// program has not let go of its pid file within the time limit, kills that
// one process.

namespace platform {

class PidFileServiceControl : public ServiceControl {
public:
    explicit PidFileServiceControl(const ServiceSettings& settings);

    bool IsInstalled() override;
    bool IsRunning() override;
    bool Install(bool start) override;
    bool Remove() override;
    bool Start() override;
    bool Stop() override;

private:
    // The program the record names; empty when there is no usable record.
    std::string RecordedProgram();
    // The live process holding the pid file; 0 when none.
    int RunningProcess();
    // Polls until the condition holds, at most the time limit; its result.
    bool WaitUntil(const std::function<bool()>& condition);

    ServiceSettings settings_;
};

}  // namespace platform
