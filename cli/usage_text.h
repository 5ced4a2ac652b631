#pragma once

#include <string>

// The usage of KVCommandLine: how a command line is written, the log-in and
// where its password may come from, and every keyword of the keyword table
// with its parameters (optional ones in brackets), lines wrapped to 79
// columns.
std::string CommandLineUsage();

// The program's exit codes.
constexpr int kExitAllSucceeded = 0;
constexpr int kExitSomeFailed = -1;  // 255 as the shell sees it
constexpr int kExitUsageShown = 0;
constexpr int kExitWrongUsage = 2;

// True for the arguments that ask for the usage: -help and --help, in any
// letter case.
bool IsHelpArgument(const char* argument);
// The same for the version: -version and --version.
bool IsVersionArgument(const char* argument);
