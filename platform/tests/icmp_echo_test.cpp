/*
 * Pings loopback, skipping where no ICMP socket can be opened, and checks that text which is no
 * address fails.
 */
#include "platform/icmp_echo.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool CanOpenIcmpSocket() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        int fd = socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

TEST(IcmpEchoTest, PingsLoopback) {
    // True with or without ICMP rights, so it comes before the skip.
    EXPECT_FALSE(platform::PingIPv4Address("not an address", 100));
    if (!CanOpenIcmpSocket()) {
        GTEST_SKIP() << "this process may not send ICMP echoes";
    }
    EXPECT_TRUE(platform::PingIPv4Address("127.0.0.1", 3000));
}

}  // namespace
