/*
 * Checks how host, port and IPv4 texts are parsed, judged and resolved. The first two tests work
 * on fixed text alone and need nothing from the computer they run on. The last one asks for this
 * computer's own name and addresses and looks up a name that must fail, so its outcome also
 * depends on the machine's host name and resolver.
 */
#include "transport/network_address.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkAddress, HostAndPortTexts) {
    // A sentinel: an empty text must fail without writing to host.
    CBrixString host("untouched");
    int32_t port = 77;
    EXPECT_FALSE(ParseHostAndPort("", &host, &port));
    EXPECT_EQ(host, "untouched");
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int32_t port;
    } cases[] = {
        {"server1:8307", true, "server1", 8307},
        {"server1:1", false, "server1", 1},
        {"server1", false, "", 0},
        {":8307", true, "", 8307},
        {"server1:", false, "server1", 0},
        {"server1:65535", false, "server1", 65535},
        {"10.0.0.1:2", true, "10.0.0.1", 2},
        {"server1:80ab", false, "server1", 0},
        {"server1:19761x", false, "server1", 0},
    };
    // The rows share the outputs, so a failing row also shows what the parser writes. "server1"
    // has to clear the host and the 1 left by "server1:1", while a port out of range is stored
    // although the call returns false.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHostAndPort(c.text, &host, &port), c.ok) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    EXPECT_EQ(MakeHostAndPort("server1", 8307), "server1:8307");
}

TEST(NetworkAddress, PortsAndAddressForms) {
    EXPECT_FALSE(IsValidPortNumber(1));
    EXPECT_TRUE(IsValidPortNumber(2));
    EXPECT_TRUE(IsValidPortNumber(65534));
    EXPECT_FALSE(IsValidPortNumber(65535));

    for (const char* usable : {"0.0.0.5", "10.1.2.3", "300.1.1.1"}) {
        EXPECT_TRUE(IsUsableIPv4Address(usable)) << usable;
    }
    for (const char* unusable : {"127.0.0.1", "0.0.0.0", "server1", "", "1.2.3"}) {
        EXPECT_FALSE(IsUsableIPv4Address(unusable)) << unusable;
    }
    EXPECT_TRUE(IsCanonicalDottedQuad("192.168.1.20"));
    EXPECT_FALSE(IsCanonicalDottedQuad("192.168.1.020"));
    EXPECT_FALSE(IsCanonicalDottedQuad("server1"));
    EXPECT_FALSE(IsCanonicalDottedQuad(""));
}

TEST(NetworkAddress, ThisComputersNamesAndAddresses) {
    CBrixString name = GetLocalHostName();
    // An empty name would make the next check fail for the wrong reason, since an empty text is
    // never local.
    ASSERT_FALSE(name.IsEmpty());
    CBrixString upper(name);
    upper.MakeUpper();
    EXPECT_TRUE(IsLocalInterfaceAddress(upper));  // the name, without regard to case
    EXPECT_TRUE(IsLocalInterfaceAddress("127.0.0.1"));
    EXPECT_FALSE(IsLocalInterfaceAddress("0.0.0.0"));
    EXPECT_FALSE(IsLocalInterfaceAddress("127.000.0.1"));
    EXPECT_FALSE(IsLocalInterfaceAddress(""));
    EXPECT_FALSE(IsLocalInterfaceAddress("203.0.113.250"));  // a documentation address

    for (const char* loopback : {"127.0.0.1", "127.0.0.2", "127.255.255.254"}) {
        EXPECT_TRUE(IsLoopbackAddress(loopback)) << loopback;
    }
    for (const char* other : {"128.0.0.1", "0.0.0.0", "127.000.0.1", "localhost", ""}) {
        EXPECT_FALSE(IsLoopbackAddress(other)) << other;
    }

    EXPECT_EQ(ResolveHostAddress("10.20.30.40"), "10.20.30.40");
    EXPECT_TRUE(ResolveHostAddress("").IsEmpty());
    EXPECT_TRUE(ResolveHostAddress("no-such-host.invalid").IsEmpty());
    PlatformIPv4Endpoint endpoint;
    ASSERT_TRUE(ResolveSocketAddress("10.20.30.40", 8307, &endpoint));
    // The first part lands in the highest byte: 10, 20, 30, 40 are 0A, 14, 1E, 28.
    EXPECT_EQ(endpoint.address, 0x0A141E28u);
    EXPECT_EQ(endpoint.port, 8307);
    EXPECT_FALSE(ResolveSocketAddress("no-such-host.invalid", 8307, &endpoint));
}

}  // namespace
