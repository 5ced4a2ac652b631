/*
 * A test fixture that gives each test its own folder under the system's temporary directory, with
 * At and Touch resolving paths against root_.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh real folder for each test, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
        // mkdtemp replaces the X's in pattern itself, so pattern holds the real path only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // root_/relative as text, with '/' between folders.
    std::string At(const std::string& relative) const { return (root_ / relative).string(); }

    void Touch(const std::string& relative, const std::string& contents = "x") const {
        // Parent folders are made first, since ofstream does not create them.
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << contents;
    }

    std::filesystem::path root_;
};
