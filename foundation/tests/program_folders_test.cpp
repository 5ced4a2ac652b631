/*
 * Checks how the program finds its data, program, installation and temporary folders, plus the
 * user name and version entries. The fixture clears a set of environment variables before a test
 * and restores them after it, so a test sees only the values it sets itself. The lookups read the
 * environment when called, so one test can set a variable and ask again to see which source wins.
 * The temporary file test works in the scratch folder.
 */
#include "foundation/files/program_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/user_name.h"
#include "foundation/files/version_info.h"
#include "testing/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Sets the variables a test names and puts every one back afterwards.
class ProgramFolders : public ScratchFolder {
protected:
    // The base set-up runs first, and TearDown undoes the two in reverse order. Each variable is
    // saved and then unset, so saved_ ends up with one entry per name, in the order of kNames.
    void SetUp() override {
        ScratchFolder::SetUp();
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt and an empty one as an empty string, so
            // TearDown can tell them apart. The text is copied because the pointer from getenv may
            // not survive unsetenv.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
        ScratchFolder::TearDown();
    }
    static std::string Text(const CBrixString& text) {
        CBrixString copy = text;
        return copy.GetAnsi();
    }

    // A variable that a test sets must be listed here, or its value leaks into later tests in the
    // same process.
    static constexpr const char* kNames[] = {"KORVANE_USER_DATA_DIR", "KORVANE_COMMON_DATA_DIR",
                                             "XDG_CONFIG_HOME", "HOME", "TMPDIR"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(ProgramFolders, DataFolders) {
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(Text(GetUserAppDataFolder()), "/home/someone/.config/Korvane/");
    // A relative path is passed over, and the folder under HOME still serves.
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Text(GetUserAppDataFolder()), "/home/someone/.config/Korvane/");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(Text(GetUserAppDataFolder()), "/xdg/Korvane/");
    // This variable names the folder itself: Korvane is not appended, and only the missing final
    // slash is added.
    setenv("KORVANE_USER_DATA_DIR", "/data/user", 1);
    EXPECT_EQ(Text(GetUserAppDataFolder()), "/data/user/");

    EXPECT_EQ(Text(GetCommonAppDataFolder()), "/var/lib/Korvane/");
    setenv("KORVANE_COMMON_DATA_DIR", "/data/common/", 1);
    EXPECT_EQ(Text(GetCommonAppDataFolder()), "/data/common/");
    EXPECT_FALSE(fs::exists("/data/common"));  // asking never creates
}

TEST_F(ProgramFolders, ProgramAndInstallationFolder) {
    std::string program = Text(GetProgramFolder());
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
    EXPECT_TRUE(fs::exists(program + "foundation_tests"));
    // The tests run from a build tree, not from an installation's bin folder.
    EXPECT_EQ(Text(GetInstallationFolder()), program);

    EXPECT_TRUE(IsInProgramFolder(program.c_str()));
    EXPECT_TRUE(IsInProgramFolder((program + "Sub\\Folder").c_str()));
    std::string upper = program;
    for (char& c : upper) {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(IsInProgramFolder(upper.c_str()));
    // With /a/b/ as the program folder this asks about /a/b-other, which shares the letters but is
    // a different folder.
    EXPECT_FALSE(IsInProgramFolder(program.substr(0, program.size() - 1).append("-other").c_str()));
    EXPECT_FALSE(IsInProgramFolder(""));
}

// Only a last component that is exactly bin is swapped for share/korvane/client/; a folder such as
// bin-tools stays as it is.
TEST_F(ProgramFolders, DataFilesOfAnInstalledProgramLieUnderShare) {
    struct Case {
        const char* program_folder;
        const char* data_folder;
    } cases[] = {
        {"/usr/bin/", "/usr/share/korvane/client/"},
        {"/opt/korvane/bin/", "/opt/korvane/share/korvane/client/"},
        {"/home/me/korvane/build/client/main/", "/home/me/korvane/build/client/main/"},
        {"/home/me/bin-tools/", "/home/me/bin-tools/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(GetProgramDataFolderFor(CBrixString(c.program_folder), kClientDataName)),
                  c.data_folder);
    }
    // The tests run from a build tree: the data lie beside the program.
    EXPECT_EQ(Text(GetProgramDataFolder(kAdministratorDataName)), Text(GetProgramFolder()));
}

// The folder itself counts without its final slash too, but the same text further along a path, as
// after /elsewhere, does not.
TEST_F(ProgramFolders, InsideTheInstallationFolderMeansBeginningWithIt) {
    const std::string installation = Text(GetInstallationFolder());
    ASSERT_FALSE(installation.empty());
    const struct {
        std::string folder;
        bool inside;
    } cases[] = {
        {installation, true},
        {installation + "Sub\\Folder", true},
        {installation.substr(0, installation.size() - 1), true},
        {installation.substr(0, installation.size() - 1) + "-other", false},
        {"/elsewhere" + installation, false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInInstallationFolder(c.folder.c_str()), c.inside) << c.folder;
    }
}

TEST_F(ProgramFolders, TemporaryPathsAreClaimedUniqueFiles) {
    setenv("KORVANE_USER_DATA_DIR", root_.string().c_str(), 1);
    std::string first = Text(MakeTempFilePath("tempImage", ".jpg"));
    std::string second = Text(MakeTempFilePath("tempImage", ".jpg"));
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), root_);
    EXPECT_EQ(fs::path(first).extension(), ".jpg");
    EXPECT_EQ(fs::path(first).filename().string().rfind("tempImage", 0), 0u);
    // file_size throws for a missing file, so this also shows that the path was created and not
    // just named.
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Without the per-user folder the system's temporary folder serves.
    fs::create_directory(root_ / "tmp");
    // The folder named here does not exist. The call moves on to TMPDIR and does not create the
    // missing one.
    setenv("KORVANE_USER_DATA_DIR", At("missing").c_str(), 1);
    setenv("TMPDIR", At("tmp").c_str(), 1);
    std::string fallback = Text(MakeTempFilePath("KVI", ".ini"));
    EXPECT_EQ(fs::path(fallback).parent_path(), root_ / "tmp");
    EXPECT_FALSE(fs::exists(At("missing")));
}

TEST(ProcessFacts, UserNameAndVersion) {
    CBrixString user = GetLoggedOnUserName();
    EXPECT_FALSE(user.IsEmpty());
    CVersionInfo version;
    CBrixString product = version.GetProductVersion();
    EXPECT_FALSE(product.IsEmpty());
    EXPECT_TRUE(version.QueryString("ProductName") == "Korvane");
    EXPECT_TRUE(version.QueryString("NoSuchEntry").IsEmpty());
}

}  // namespace
