#pragma once

#include <cstdint>

class CMainFrame;

// The commands that open the server windows, as the frame's runners call
// them: 4074 Global Options, 4038 Backup Database, 4039 Database Integrity
// Analysis, 4040 Restore Database (each only while logged in) and 57664
// About (always).
inline constexpr int32_t kServerWindowCommands[] = {4074, 4038, 4039, 4040, 57664};

// Opens the command's window modally; false for another command, without a
// frame, or while logged out for a command that needs the server.
bool RunServerWindowCommand(CMainFrame* frame, int32_t command);

// Makes the main display show the server properties panel for command 4073.
void RegisterServerPropertiesPanel();
