#pragma once

#include <cstdint>

class CMainFrame;

// Opens the window of a server command modally: Global Options, Backup
// Database, Database Integrity Analysis and Restore Database (each only
// while logged in) and About (always). False for another command, without
// a frame, or while logged out for a command that needs the server.
bool RunServerWindowCommand(CMainFrame* frame, int32_t command);

// Makes the frame's commands open the server windows (its runners).
void RegisterServerWindowRunners();

// Makes the main display show the server properties panel for its command.
void RegisterServerPropertiesPanel();
