#pragma once

// A fresh folder per test for the PDFs it writes and the fonts it offers.
// A failing test leaves its folder, and says where, so that its PDF can be
// looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class PdfTestFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // A folder below the test folder holding copies of the named files
    // (each copied under its own name, or under the name given after '=').
    std::string FontFolder(const std::string& name, const std::vector<std::string>& files);

    static constexpr const char* kSans =
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    static constexpr const char* kSansBold =
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

    std::filesystem::path folder_;
};
