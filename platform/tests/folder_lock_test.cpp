/*
 * Checks that a lock file in a folder admits one holder at a time and that a refused claimant
 * learns the holder's process id. The claims all come from one process, each through its own
 * FolderLock, so exclusion must work between objects too. A claim ends with Release, and a move
 * carries it to the new object.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLockName[] = "Folder.lock";

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Folder() const { return root_.string() + "/"; }

    fs::path root_;
};

TEST_F(FolderLockTest, ASecondClaimIsRefusedWithTheHolderUntilTheFirstLetsGo) {
    platform::FolderLock first;
    ASSERT_EQ(first.Acquire(Folder(), kLockName, nullptr), platform::FolderLockResult::kLocked);
    EXPECT_EQ(first.GetFolder(), Folder());

    // Within one process too: each claim is an open of its own.
    platform::FolderLock second;
    // Neither a process id nor 0, so both outcomes show: a refused claim stores the holder's id, a
    // granted one stores 0.
    int holder = -1;
    EXPECT_EQ(second.Acquire(Folder(), kLockName, &holder),
              platform::FolderLockResult::kHeldElsewhere);
    EXPECT_EQ(holder, platform::CurrentProcessId());
    EXPECT_FALSE(second.IsLocked());

    // Another open and close of the file drops nothing.
    std::ifstream(root_ / kLockName).close();
    // Classic fcntl record locks would fail here, since closing any descriptor on the file drops
    // all of the process's locks on it.
    EXPECT_EQ(second.Acquire(Folder(), kLockName, nullptr),
              platform::FolderLockResult::kHeldElsewhere);

    first.Release();
    EXPECT_FALSE(first.IsLocked());
    EXPECT_EQ(second.Acquire(Folder(), kLockName, &holder), platform::FolderLockResult::kLocked);
    EXPECT_EQ(holder, 0);
    // The file stays, naming its holder.
    std::ifstream in(root_ / kLockName);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, std::to_string(platform::CurrentProcessId()));
}

TEST_F(FolderLockTest, AMovedClaimStaysHeldAndAMissingFolderCannotBeClaimed) {
    platform::FolderLock original;
    ASSERT_EQ(original.Acquire(Folder(), kLockName, nullptr), platform::FolderLockResult::kLocked);
    platform::FolderLock moved = std::move(original);
    // The moved-from object must give up its claim without unlocking the file, or the third claim
    // below would succeed.
    EXPECT_FALSE(original.IsLocked());
    EXPECT_TRUE(moved.IsLocked());
    platform::FolderLock other;
    EXPECT_EQ(other.Acquire(Folder(), kLockName, nullptr),
              platform::FolderLockResult::kHeldElsewhere);

    EXPECT_EQ(other.Acquire(Folder() + "missing/", kLockName, nullptr),
              platform::FolderLockResult::kCannotOpen);
    // Acquire creates the lock file but never the folder around it.
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

}  // namespace
