/*
 * Maps the numeric results of creating and running a command to numbered texts and writes the
 * lines that report them. A result first becomes a reason id, FormatCommandResultLine turns that
 * id and the command's name into one line, and WriteConsoleLine adds the time and prints it on
 * standard output. The words behind a failure take a separate path to standard error.
 * RegisterCommandLineTexts has to run before the formatting, which looks its texts up by id.
 */
#include "cli/console_report.h"

#include <cstdio>
#include <mutex>

#include "foundation/text/string_table.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"

namespace {

const StringTableEntry kTexts[] = {
    {2000, "Command Processing Failed"},
    {2001, "Error Parameter 1"},
    {2002, "Error Parameter 10"},
    {2003, "Error Parameter 2"},
    {2004, "Error Parameter 3"},
    {2005, "Error Parameter 4"},
    {2006, "Error Parameter 5"},
    {2007, "Error Parameter 6"},
    {2008, "Error Parameter 7"},
    {2009, "Error Parameter 8"},
    {2010, "Error Parameter 9"},
    {2011, "%s << Failed (%s) >>"},
    {2012, "%s completed successfully"},
    {2013, "General Error"},
    {2014, "Invalid Parameter"},
    {2015, "Not Logged In"},
    {2016, "Unknown Command"},
    {2017, "Password File Readable By Others"},
    {2018, "Password File Not Readable"},
};

}  // namespace

// call_once lets a second thread return only after the first has finished registering, so no
// caller goes on with a half-filled table.
void RegisterCommandLineTexts() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterStringTable(kTexts, sizeof(kTexts) / sizeof(kTexts[0])); });
}

int32_t ReasonForCreationResult(int32_t result) {
    switch (result) {
        case 1:
            return kTextInvalidParameter;
        case 2:
            return kTextUnknownCommand;
        default:
            return kTextGeneralError;
    }
}

// Creation and execution results are separate number spaces: 1 means "Invalid Parameter" there and
// "Error Parameter 1" here.
int32_t ReasonForExecutionResult(int32_t result) {
    if (result == 1) {
        return kTextErrorParameter1;
    }
    if (result == 10) {
        return 2002;
    }
    // For example 2 gives 2003, "Error Parameter 2", and 9 gives 2010, "Error Parameter 9".
    if (result >= 2 && result <= 9) {
        // The table lists "Error Parameter 10" after 1, so 2 to 9 follow it.
        return 2001 + result;
    }
    switch (result) {
        case kExecuteFailed:
            return kTextProcessingFailed;
        case kExecutePasswordFileNotPrivate:
            return kTextPasswordFileNotPrivate;
        case kExecutePasswordFileUnreadable:
            return kTextPasswordFileUnreadable;
        // kExecuteNoEntry has no text of its own and ends here.
        default:
            return kTextGeneralError;
    }
}

// The line stays empty when its format text cannot be loaded.
CBrixString FormatCommandResultLine(const CBrixString& name, int32_t reason_id) {
    CBrixString command = name;
    CBrixString format;
    CBrixString line;
    if (reason_id == 0) {
        if (format.LoadString(kTextSuccessLine)) {
            line.FormatAnsi(format.GetAnsi(), command.GetAnsi());
        }
        return line;
    }
    CBrixString reason;
    reason.LoadString(reason_id);
    if (format.LoadString(kTextFailureLine)) {
        line.FormatAnsi(format.GetAnsi(), command.GetAnsi(), reason.GetAnsi());
    }
    return line;
}

std::string FormatConsoleLine(int64_t file_time, CBrixString text) {
    CBrixString stamp = FormatDateText(file_time, true, true);
    std::string line = "[";
    line += stamp.GetAnsi();
    line += "]: ";
    line += text.GetAnsi();
    line += "\n";
    return line;
}

bool WriteConsoleLine(const CBrixString& text) {
    std::string line = FormatConsoleLine(GetCurrentFileTime(), text);
    // Written by length and not as a format, so a "%" in the text prints as it is.
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Each line shows as its command ends, also when the output is a pipe.
    std::fflush(stdout);
    return true;
}

std::string FormatFailureCause(const CBrixString& name, const std::string& cause) {
    CBrixString command = name;
    return std::string("KVCommandLine: ") + command.GetAnsi() + ": " + cause + "\n";
}

void WriteFailureCause(const CBrixString& name, const std::string& cause) {
    std::string line = FormatFailureCause(name, cause);
    // Report lines already printed go out first, which keeps the order when both streams end in
    // the same terminal or file.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
