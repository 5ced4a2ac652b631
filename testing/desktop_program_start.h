#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/command_line_program.h"
#include "testing/scratch_folder.h"

// How a desktop program (KorvaneClient, KorvaneAdministrator) starts where it
// cannot open its window: its options are read first, a wrong one told with
// the usage (status 2); then a missing display is told in a sentence
// (status 1). Never an abort from the toolkit.
class DesktopProgramStartTest : public ScratchFolder {
protected:
    void ExpectStartsWithoutDisplay(const std::string& binary) {
        // The environment of a shell with no desktop: nothing tells Qt
        // where to open its window but what a case sets.
        const std::vector<std::pair<std::string, std::string>> no_desktop = {
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""},
            {"KORVANE_USER_DATA_DIR", At("user")},
            {"KORVANE_COMMON_DATA_DIR", At("common")},
        };
        struct Case {
            std::vector<std::string> arguments;
            std::string display;  // DISPLAY for the case
            int status;
            std::vector<std::string> told;  // each on standard error
        };
        const Case cases[] = {
            {{"--bogus"}, "", 2, {"unknown argument --bogus", "Usage:"}},
            {{"-platform", "offscreen", "--bogus"}, "", 2, {"unknown argument --bogus"}},
            {{"--server", "tracker:1"}, "", 2, {"--server needs", "Usage:"}},
            {{"--server", "tracker"}, "", 1, {"DISPLAY is not set"}},
            {{}, ":4093", 1, {"X display \":4093\" does not take a connection"}},
            {{"-display", ":4094"}, "", 1, {"X display \":4094\""}},
        };
        int run = 0;
        for (const Case& c : cases) {
            std::string trace = "DISPLAY=" + c.display;
            for (const std::string& argument : c.arguments) {
                trace += " " + argument;
            }
            SCOPED_TRACE(trace);
            std::vector<std::pair<std::string, std::string>> environment = no_desktop;
            environment.front().second = c.display;
            const ProgramOutcome outcome = RunCommandLineProgram(binary, c.arguments, environment,
                                                                 At("run" + std::to_string(++run)));
            ASSERT_TRUE(outcome.started) << "it ended by a signal";
            EXPECT_EQ(outcome.exit_code, c.status);
            std::string errors;
            for (const std::string& line : outcome.errors) {
                errors += line + "\n";
            }
            for (const std::string& told : c.told) {
                EXPECT_NE(errors.find(told), std::string::npos) << errors;
            }
            EXPECT_TRUE(outcome.output.empty()) << outcome.output;
        }
    }
};
