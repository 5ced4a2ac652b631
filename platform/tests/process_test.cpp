#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PeakResidentTest, RisesWithTouchedMemoryAndStaysAfterItIsFreed) {
    const int self = static_cast<int>(getpid());
    const int64_t before = platform::PeakResidentKilobytes(self);
    ASSERT_GT(before, 0);
    constexpr size_t kBytes = 64u << 20;
    {
        std::unique_ptr<char[]> block(new char[kBytes]);
        // Every page written, so that all of it is resident at once.
        std::memset(block.get(), 0x5A, kBytes);
        EXPECT_GE(platform::PeakResidentKilobytes(self), before + 60 * 1024);
        EXPECT_EQ(block[kBytes - 1], 0x5A);
    }
    EXPECT_GE(platform::PeakResidentKilobytes(self), before + 60 * 1024);
}

TEST(PeakResidentTest, NoProcessGivesMinusOne) {
    for (const int pid : {0, -1, INT_MAX}) {
        EXPECT_EQ(platform::PeakResidentKilobytes(pid), -1) << pid;
        EXPECT_EQ(platform::ResidentKilobytes(pid), -1) << pid;
        EXPECT_EQ(platform::ThreadCount(pid), -1) << pid;
    }
}

TEST(ProcessFactsTest, ThreadsAndResidentMemoryAreThoseOfNow) {
    const int self = platform::CurrentProcessId();
    ASSERT_EQ(self, static_cast<int>(getpid()));
    // A runtime that starts a helper thread with the program's first one (as
    // ThreadSanitizer does) has it running before the count.
    std::thread([] {}).join();
    ASSERT_GE(platform::ThreadCount(self), 1);
    // A thread that has just ended (an earlier test's, or the one above) may
    // still be counted for a moment and then go between two counts: the pair
    // is counted again until it sees nothing but the extra thread come.
    bool seen_alone = false;
    for (int attempt = 0; attempt < 20 && !seen_alone; ++attempt) {
        const int64_t threads = platform::ThreadCount(self);
        std::mutex mutex;
        std::condition_variable changed;
        bool counted = false;
        std::thread extra([&] {
            std::unique_lock<std::mutex> hold(mutex);
            changed.wait(hold, [&] { return counted; });
        });
        seen_alone = platform::ThreadCount(self) == threads + 1;
        {
            std::lock_guard<std::mutex> hold(mutex);
            counted = true;
        }
        changed.notify_all();
        extra.join();
    }
    EXPECT_TRUE(seen_alone);
    const int64_t resident = platform::ResidentKilobytes(self);
    EXPECT_GT(resident, 0);
    EXPECT_LE(resident, platform::PeakResidentKilobytes(self));
}

// Descriptors on files inside a folder, below it included, and none beside
// it: a file whose name only begins with the folder's is not in it.
TEST(ProcessFactsTest, DescriptorsOpenInAFolderAreCountedAndNoOthers) {
    const int self = platform::CurrentProcessId();
    std::string folder = (std::filesystem::temp_directory_path() / "korvane-fds-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::filesystem::create_directories(folder + "/inner");
    EXPECT_EQ(platform::OpenDescriptorCountIn(self, folder), 0);
    std::vector<int> open_files;
    for (const std::string& path : {folder + "/a", folder + "/inner/b", folder + "-beside"}) {
        open_files.push_back(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600));
        ASSERT_GE(open_files.back(), 0) << path;
    }
    EXPECT_EQ(platform::OpenDescriptorCountIn(self, folder), 2);
    EXPECT_EQ(platform::OpenDescriptorCountIn(self, folder + "/"), 2);
    for (int fd : open_files) {
        close(fd);
    }
    EXPECT_EQ(platform::OpenDescriptorCountIn(self, folder), 0);
    EXPECT_EQ(platform::OpenDescriptorCountIn(self, folder + "/missing"), -1);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(folder + "-beside");
}

}  // namespace
