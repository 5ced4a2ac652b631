#pragma once

#include <cstdint>

// What enables the frame's commands.
struct CFrameCommandConditions {
    bool program_present = false;    // the server program is in the installation folder
    bool service_installed = false;  // this computer's server service
    bool service_running = false;
    bool logged_in = false;
    bool has_options = false;
};

// True for a command of the frame's ribbon, menus or keys, and for the
// task panel's commands (which the main display shows).
bool IsFrameCommand(int32_t command);

// Whether the frame command is enabled. A command whose window comes from
// the runner table is enabled only while it has a runner.
bool IsFrameCommandEnabled(int32_t command, const CFrameCommandConditions& conditions);

// Whether enabling the command looks at this computer's server service.
bool NeedsServiceState(int32_t command);
