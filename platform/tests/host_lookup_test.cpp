/*
 * Checks that names resolve to dotted IPv4 text, with an empty string for failure, and that
 * loopback answers a ping where ICMP sockets are permitted.
 */
#include "platform/host_lookup.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool CanOpenIcmpSocket() {
    // Either socket type will do; on Linux the two are permitted by different settings.
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        int fd = socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

TEST(HostLookupTest, ResolvesToDottedIPv4) {
    EXPECT_EQ(platform::ResolveIPv4Address("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(platform::ResolveIPv4Address("localhost"), "127.0.0.1");
    EXPECT_EQ(platform::ResolveIPv4Address(""), "");
    // The explicit length 10 keeps the embedded null. A C lookup would stop there and ask for
    // "local", so such a name must be refused.
    EXPECT_EQ(platform::ResolveIPv4Address(std::string("local\0host", 10)), "");
}

TEST(HostLookupTest, PingsLoopback) {
    EXPECT_FALSE(platform::PingIPv4Address("not an address", 100));
    if (!CanOpenIcmpSocket()) {
        GTEST_SKIP() << "this process may not send ICMP echoes";
    }
    EXPECT_TRUE(platform::PingIPv4Address("127.0.0.1", 3000));
}

}  // namespace
