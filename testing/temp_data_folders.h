/*
 * Redirects the data folders through process-wide environment variables: SetUp sets them and
 * reloads the site secrets, the test works inside root_, and TearDown unsets them, reloads again
 * and deletes the tree. The environment is shared by the whole process, so tests on this fixture
 * cannot run side by side in one process. A derived fixture that overrides SetUp or TearDown has
 * to call these too.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/options/site_secrets.h"

// A fresh folder for each test that also serves as the per-user and the
// common data folder, so nothing reads or writes the machine's own folders.
// The cipher settings are cleared from the environment.
class TempDataFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-options-XXXXXX").string();
        // mkdtemp rewrites the six X in place, so pattern names the real folder only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "user");
        std::filesystem::create_directories(root_ / "common");
        setenv("KORVANE_USER_DATA_DIR", (root_ / "user").c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", (root_ / "common").c_str(), 1);
        for (const char* name :
             {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        // Runs after the environment is set, so the reload sees the new folders and none of the
        // cleared settings.
        ReloadSiteSecrets();
    }

    void TearDown() override {
        // A test may have set these itself; they must not reach the next one.
        for (const char* name :
             {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string At(const std::string& relative) const { return (root_ / relative).string(); }

    // A file that cannot be opened gives an empty vector, just as an empty file does.
    static std::vector<unsigned char> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    static std::filesystem::perms PermissionsOf(const std::string& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
    }

    static constexpr std::filesystem::perms kOwnerOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

    std::filesystem::path root_;
};
