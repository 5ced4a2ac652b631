#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/brix_string.h"

// The console report of the command-line client: one time-stamped line per
// command on standard output, built from the program's numbered texts.

// Results of running one command.
enum CommandExecutionResult : int32_t {
    kExecuteSuccess = 0,
    // 1 to 10: the parameter at that position names nothing that was found.
    kExecuteFailed = 11,
    kExecuteNoEntry = 12,
    kExecutePasswordFileNotPrivate = 13,
    kExecutePasswordFileUnreadable = 14,
};

enum CommandReportText : int32_t {
    kTextProcessingFailed = 2000,
    kTextErrorParameter1 = 2001,
    kTextFailureLine = 2011,
    kTextSuccessLine = 2012,
    kTextGeneralError = 2013,
    kTextInvalidParameter = 2014,
    kTextNotLoggedIn = 2015,
    kTextUnknownCommand = 2016,
    kTextPasswordFileNotPrivate = 2017,
    kTextPasswordFileUnreadable = 2018,
};

// Registers the program's texts in the string table (once per process).
void RegisterCommandLineTexts();

// The text id of the reason for a creation result (non-zero) or an
// execution result (non-zero).
int32_t ReasonForCreationResult(int32_t result);
int32_t ReasonForExecutionResult(int32_t result);

// "<name> completed successfully" when reason_id is 0, else
// "<name> << Failed (<reason>) >>".
CBrixString FormatCommandResultLine(const CBrixString& name, int32_t reason_id);

// "[<local date and time>]: <text>" with the date as "%m/%d/%Y %I:%M:%S %p".
std::string FormatConsoleLine(int64_t file_time, CBrixString text);

// Prints FormatConsoleLine of now and the text on standard output; true.
bool WriteConsoleLine(const CBrixString& text);

// "KVCommandLine: <command name>: <cause>" on standard error, the line that
// says why the command's report line failed.
std::string FormatFailureCause(const CBrixString& name, const std::string& cause);
void WriteFailureCause(const CBrixString& name, const std::string& cause);
