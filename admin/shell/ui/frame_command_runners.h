#pragma once

#include <cstdint>
#include <functional>

class CMainFrame;

// Frame commands whose windows live in folders above the shell (global
// options, backup, restore, integrity analysis, user assignments, about)
// run through a runner the program registers at start, so that the shell
// never includes those folders. A command without a runner is disabled.
//
// The runner shows its window (modal) with the frame as owner; the frame
// calls it only while the command is enabled (logged in, for those that
// need the server).
using CFrameCommandRunner = std::function<void(CMainFrame* frame)>;

// A later registration for a command replaces the earlier one; an empty
// runner removes it.
void RegisterFrameCommandRunner(int32_t command, CFrameCommandRunner runner);
void RemoveFrameCommandRunners();
bool HasFrameCommandRunner(int32_t command);
// Runs the command's runner; false when it has none.
bool RunFrameCommand(int32_t command, CMainFrame* frame);
