/*
 * Checks that ReadPrivateFile hands over contents only when group and others have no rights to the
 * file, and that GetFileIdentity tells whether two paths lead to the same file. Files are built
 * with exact modes in a scratch folder made for each test. Mode bits give kNotPrivate, while
 * missing, oversized or non-regular files give kCannotRead.
 */
#include "platform/private_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PrivateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-private-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Write(const char* name, const std::string& text, fs::perms mode) {
        fs::path path = root_ / name;
        std::ofstream(path) << text;
        // The mode is set after writing, since a file its owner may only read could not then be
        // opened for output. Setting it explicitly also takes the umask out of the result.
        fs::permissions(path, mode);
        return path;
    }

    fs::path root_;
};

TEST_F(PrivateFileTest, OnlyOwnerOnlyRegularFilesAreRead) {
    using P = fs::perms;
    struct Case {
        const char* name;
        fs::perms mode;
        platform::PrivateFileResult expected;
    } cases[] = {
        {"owner_rw", P::owner_read | P::owner_write, platform::PrivateFileResult::kOk},
        {"owner_r", P::owner_read, platform::PrivateFileResult::kOk},
        {"group_r", P::owner_read | P::group_read, platform::PrivateFileResult::kNotPrivate},
        {"others_r", P::owner_read | P::others_read, platform::PrivateFileResult::kNotPrivate},
        {"group_w", P::owner_read | P::group_write, platform::PrivateFileResult::kNotPrivate},
        {"others_x", P::owner_read | P::others_exec, platform::PrivateFileResult::kNotPrivate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = Write(c.name, "secret\n", c.mode);
        // Old text in the string shows that a refusal clears it.
        std::string contents = "stale";
        EXPECT_EQ(platform::ReadPrivateFile(path.string(), 1024, &contents), c.expected);
        EXPECT_EQ(contents, c.expected == platform::PrivateFileResult::kOk ? "secret\n" : "");
    }
}

TEST_F(PrivateFileTest, MissingFoldersAndLargeFilesCannotBeRead) {
    std::string contents;
    EXPECT_EQ(platform::ReadPrivateFile((root_ / "none").string(), 1024, &contents),
              platform::PrivateFileResult::kCannotRead);
    fs::create_directory(root_ / "folder");
    // With an owner-only mode the folder passes the permission test, so it is turned down for its
    // type.
    fs::permissions(root_ / "folder", fs::perms::owner_all);
    EXPECT_EQ(platform::ReadPrivateFile((root_ / "folder").string(), 1024, &contents),
              platform::PrivateFileResult::kCannotRead);
    // 2000 bytes exceed the limit of 1024; the file is refused whole, not cut to fit.
    fs::path large = Write("large", std::string(2000, 'x'), fs::perms::owner_read);
    EXPECT_EQ(platform::ReadPrivateFile(large.string(), 1024, &contents),
              platform::PrivateFileResult::kCannotRead);
    EXPECT_TRUE(contents.empty());
}

TEST_F(PrivateFileTest, IdentityFollowsLinksAndTellsFilesApart) {
    fs::path a = Write("a", "1", fs::perms::owner_all);
    // Same text and mode as the first file, so a comparison by contents or permissions would
    // wrongly call them equal.
    fs::path b = Write("b", "1", fs::perms::owner_all);
    fs::create_hard_link(a, root_ / "hard");
    // The hard link is a second name for the same inode; the symbolic link has its own inode and
    // matches only if it is followed.
    fs::create_symlink(a, root_ / "soft");
    platform::FileIdentity ia, ib, ihard, isoft, inone;
    ASSERT_TRUE(platform::GetFileIdentity(a.string(), &ia));
    ASSERT_TRUE(platform::GetFileIdentity(b.string(), &ib));
    ASSERT_TRUE(platform::GetFileIdentity((root_ / "hard").string(), &ihard));
    ASSERT_TRUE(platform::GetFileIdentity((root_ / "soft").string(), &isoft));
    EXPECT_FALSE(platform::GetFileIdentity((root_ / "none").string(), &inone));
    EXPECT_TRUE(ia == ihard);
    EXPECT_TRUE(ia == isoft);
    EXPECT_FALSE(ia == ib);
}

}  // namespace
