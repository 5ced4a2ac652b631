#include "admin/shell/ui/frame_command_runners.h"

#include <map>

namespace {

// The GUI thread alone registers and runs.
std::map<int32_t, CFrameCommandRunner>& Runners() {
    static std::map<int32_t, CFrameCommandRunner> runners;
    return runners;
}

}  // namespace

void RegisterFrameCommandRunner(int32_t command, CFrameCommandRunner runner) {
    if (runner) {
        Runners()[command] = std::move(runner);
    } else {
        Runners().erase(command);
    }
}

void RemoveFrameCommandRunners() { Runners().clear(); }

bool HasFrameCommandRunner(int32_t command) { return Runners().count(command) != 0; }

bool RunFrameCommand(int32_t command, CMainFrame* frame) {
    const auto found = Runners().find(command);
    if (found == Runners().end()) {
        return false;
    }
    // A copy: the runner may register or remove runners while it runs.
    const CFrameCommandRunner runner = found->second;
    runner(frame);
    return true;
}
