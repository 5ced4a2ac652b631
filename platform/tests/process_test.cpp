#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>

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
    }
}

}  // namespace
