/*
 * Chooses between systemd and the pid-file control by whether systemd's runtime folder exists,
 * looking afresh at each call.
 */
#include "platform/service_control.h"

#include "platform/file_system.h"
#include "platform/pid_file_service_control.h"
#include "platform/systemd_service_control.h"

namespace platform {

bool IsSystemdRunning() {
    // What sd_booted() looks at.
    return IsFolder("/run/systemd/system");
}

std::unique_ptr<ServiceControl> MakeLocalServiceControl(const ServiceSettings& settings) {
    if (IsSystemdRunning()) {
        // Only the unit name is passed on here.
        return std::make_unique<SystemdServiceControl>(settings.unit_name, "");
    }
    return std::make_unique<PidFileServiceControl>(settings);
}

}  // namespace platform
