/*
 * Tests the host checks with narrow and wide text. The cases use localhost, dotted addresses and
 * malformed input, so no outside host name has to resolve and no ping has to be answered.
 */
#include "admin/protocol/host_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(HostChecksTest, EmailDomainIsTheTextAfterTheFirstAt) {
    struct Case {
        const char* address;
        const char* domain;
    } cases[] = {
        {"ann@example.org", "example.org"},
        {"ann@a@b", "a@b"},
        {"ann@", ""},
        {"@example.org", ""},
        {"ann", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetEmailDomain(CBrixString(c.address)), CBrixString(c.domain)) << c.address;
    }
    // Wide text takes a separate search for the "@", which the narrow cases above never reach.
    EXPECT_EQ(GetEmailDomain(CBrixString(u"ann@example.org")), CBrixString(u"example.org"));
}

TEST(HostChecksTest, ResolvesNamesAndDottedAddresses) {
    EXPECT_EQ(ResolveHostAddress(CBrixString("127.0.0.1")), CBrixString("127.0.0.1"));
    // Not assigned anywhere, yet a dotted address stands for itself.
    EXPECT_EQ(ResolveHostAddress(CBrixString("10.255.255.1")), CBrixString("10.255.255.1"));
    EXPECT_EQ(ResolveHostAddress(CBrixString("localhost")), CBrixString("127.0.0.1"));
    EXPECT_EQ(ResolveHostAddress(CBrixString(u"localhost")), CBrixString("127.0.0.1"));
    EXPECT_EQ(ResolveHostAddress(CBrixString("")), CBrixString(""));
    EXPECT_FALSE(IsResolvableHost(CBrixString("")));
    EXPECT_TRUE(IsResolvableHost(CBrixString("localhost")));
}

TEST(HostChecksTest, EmailAddressNeedsANameAndAResolvableDomain) {
    // Passes because a dotted domain resolves to itself; no host has to answer there.
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@10.255.255.1")));
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@localhost")));
    EXPECT_TRUE(IsValidEmailAddress(CBrixString(u"ann@localhost")));
    // In "an\nn@localhost" the domain is good, so only the control character test can refuse it.
    for (const char* address :
         {"", "ann@", "@localhost", "ann", "ann@localhost\r\nRCPT TO:<x@y>", "an\nn@localhost"}) {
        EXPECT_FALSE(IsValidEmailAddress(CBrixString(address))) << address;
    }
}

TEST(HostChecksTest, PingOfNothingSendsNothing) {
    // Returns at the length test, before the resolver or the echo.
    EXPECT_FALSE(PingHost(CBrixString("")));
}

}  // namespace
