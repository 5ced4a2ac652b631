#pragma once

#include <functional>
#include <string>

#include "platform/service_control.h"

// The service control where no systemd runs. In service means a record file
// names the program; running means a live process holds the write lock on
// the program's pid file (the program takes it with --pid-file). Start
// launches the program detached and counts as done once the program wrote
// its ports file (it listens then), or, without a ports file, once it holds
// the pid file; a program that ends first failed, and what it printed is
// the start's error. Stop asks with SIGTERM and, when the program has not
// let go of its pid file within the time limit, kills that one process.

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
    // Whether the running program has written its ports file.
    bool IsListening();
    // The end of what the program printed, at most kStartErrorBytes.
    std::string ReadStartOutput();

    static constexpr size_t kStartErrorBytes = 4096;

    ServiceSettings settings_;
};

}  // namespace platform
