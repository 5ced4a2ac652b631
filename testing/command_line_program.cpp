/*
 * Runs a program to its end with its output sent to files, then splits those files into lines.
 * Report lines lose their time stamp, and lines without one are kept whole and counted.
 */
#include "testing/command_line_program.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/program_launch.h"

namespace {

// "[03/07/2025 02:05:09 PM]: ": digits where the pattern has 9.
constexpr char kStampPattern[] = "[99/99/9999 99:99:99 XM]: ";
// The terminating zero is not part of the stamp, which leaves 26 characters.
constexpr size_t kStampLength = sizeof(kStampPattern) - 1;

bool HasStamp(const std::string& line) {
    if (line.size() < kStampLength) {
        return false;
    }
    for (size_t i = 0; i < kStampLength; ++i) {
        const char p = kStampPattern[i];
        const char c = line[i];
        // The cast matters because isdigit is undefined for the negative values a plain char may
        // have.
        const bool ok = p == '9'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                        : p == 'X' ? (c == 'A' || c == 'P')
                                   : c == p;
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string KVCommandLineBinary() {
    return KVCOMMANDLINE_BINARY;
}

ProgramOutcome RunCommandLineProgram(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::string& output_path) {
    ProgramOutcome outcome;
    platform::ProgramLaunch launch;
    launch.path = program;
    launch.arguments = arguments;
    launch.environment = environment;
    launch.output_path = output_path;
    launch.error_path = output_path + ".errors";
    const int pid = platform::LaunchProgram(launch);
    if (pid < 0) {
        return outcome;
    }
    bool killed = false;
    int code = -1;
    // A program that had to be killed is reported like one that never launched: started stays
    // false, the exit code -1, and its output is not read.
    if (!platform::WaitForProcessWithin(pid, 120000, &killed, &code) || killed) {
        return outcome;
    }
    outcome.started = true;
    outcome.exit_code = code;
    outcome.output = ReadWhole(output_path);
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);) {
        if (HasStamp(line)) {
            outcome.lines.push_back(line.substr(kStampLength));
        } else {
            // Unstamped lines stay in their place among the others, so lines holds the full output
            // in order.
            outcome.lines.push_back(line);
            ++outcome.unstamped;
        }
    }
    std::istringstream errors(ReadWhole(launch.error_path));
    for (std::string line; std::getline(errors, line);) {
        outcome.errors.push_back(line);
    }
    return outcome;
}
