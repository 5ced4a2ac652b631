#pragma once

// A test's second process: the test program started afresh to run the same
// test, never a fork of the running program. A fork copies a program whose
// threads (I/O threads, timers, earlier tests' leftovers) may hold locks at
// that moment, and the race build refuses a forked child that starts threads
// of its own. The test asks test_child::Setting first: in the child it finds
// what the parent handed over and does the child's part only.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/program_launch.h"

namespace test_child {

inline std::string VariableName(const std::string& setting) {
    return "KORVANE_TEST_CHILD_" + setting;
}

// Starts the running test again in a process of its own, the settings (name,
// value) in its environment; it writes to this program's standard output and
// error. The child's process id, or -1.
inline int Start(const std::vector<std::pair<std::string, std::string>>& settings) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    platform::ProgramLaunch launch;
    launch.path = platform::ExecutablePath();
    launch.arguments = {std::string("--gtest_filter=") + test->test_suite_name() + "." +
                        test->name()};
    // The child runs its one test, whatever share of the tests this process
    // was given.
    launch.environment = {{"GTEST_TOTAL_SHARDS", "1"}, {"GTEST_SHARD_INDEX", "0"}};
    for (const auto& [name, value] : settings) {
        launch.environment.emplace_back(VariableName(name), value);
    }
    return platform::LaunchProgram(launch);
}

// In the child, the value its parent gave the setting; empty in the parent.
inline std::string Setting(const std::string& name) {
    return platform::EnvironmentValue(VariableName(name).c_str());
}

}  // namespace test_child
