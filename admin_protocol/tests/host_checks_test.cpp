/*
 * Checks how an address is split, judged for its form and then accepted by asking whether its
 * domain resolves. IsWellFormedEmailAddress looks at the text alone, while IsValidEmailAddress
 * also puts the domain to the host resolver in place. Most tests use the system's resolver and so
 * expect localhost to give 127.0.0.1. The last one swaps in its own resolver, which is state
 * shared by the whole program and must be put back.
 */
#include "admin_protocol/host_checks.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(GetEmailDomain(CBrixString(u"ann@example.org")), CBrixString(u"example.org"));
}

TEST(HostChecksTest, ResolvesNamesAndDottedAddresses) {
    EXPECT_EQ(ResolveHostAddress(CBrixString("127.0.0.1")), CBrixString("127.0.0.1"));
    // Not assigned anywhere, yet a dotted address stands for itself.
    EXPECT_EQ(ResolveHostAddress(CBrixString("10.255.255.1")), CBrixString("10.255.255.1"));
    EXPECT_EQ(ResolveHostAddress(CBrixString("localhost")), CBrixString("127.0.0.1"));
    EXPECT_EQ(ResolveHostAddress(CBrixString(u"localhost")), CBrixString("127.0.0.1"));
    // An empty name gives an empty result, which must not be mistaken for an address.
    EXPECT_EQ(ResolveHostAddress(CBrixString("")), CBrixString(""));
    EXPECT_FALSE(IsResolvableHost(CBrixString("")));
    EXPECT_TRUE(IsResolvableHost(CBrixString("localhost")));
}

TEST(HostChecksTest, EmailAddressNeedsANameAndAResolvableDomain) {
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@10.255.255.1")));
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@localhost")));
    EXPECT_TRUE(IsValidEmailAddress(CBrixString(u"ann@localhost")));
    // Several of these contain localhost, which does resolve, so it is their form that gets them
    // refused: a line break or a second recipient must fail even with a good domain.
    for (const char* address : {"", "ann@", "@localhost", "ann", "ann@localhost\r\nRCPT TO:<x@y>",
                                "an\nn@localhost", "ann>,<bob@localhost"}) {
        EXPECT_FALSE(IsValidEmailAddress(CBrixString(address))) << address;
    }
}

// Addresses go into mail commands and headers as they are: nothing that
// could end a line or name a further recipient may pass.
TEST(HostChecksTest, WellFormedEmailAddressesOnly) {
    // These need no resolvable domain, since form alone is judged. The third one runs through the
    // punctuation allowed before the at sign.
    for (const char* address : {"ann@example.org", "ann.lee+tag@mail.example-1.org",
                                "a!#$%&'*/=?^_`{|}~-@x.y", "ann@10.0.0.1"}) {
        EXPECT_TRUE(IsWellFormedEmailAddress(CBrixString(address))) << address;
    }
    for (const char* address : {"",
                                "ann",
                                "ann@",
                                "@example.org",
                                "ann@@example.org",
                                "ann@a@b",
                                "ann@exa mple.org",
                                "an n@example.org",
                                "ann@example.org\r\n",
                                "ann\n@example.org",
                                "ann@example.org\rRCPT TO:<bob@example.org>",
                                "ann@example.org,bob@example.org",
                                "ann@example.org>,<bob@example.org",
                                "ann>,<bob@example.org",
                                "ann;bob@example.org",
                                "\"ann\"@example.org",
                                "<ann@example.org>",
                                "ann@[10.0.0.1]",
                                "ann@example..org",
                                ".ann@example.org",
                                "ann.@example.org",
                                "ann@.example.org",
                                "ann@example.org.",
                                "ann@example.org\t",
                                "\xc3\xa4nn@example.org"}) {
        EXPECT_FALSE(IsWellFormedEmailAddress(CBrixString(address))) << address;
    }
    EXPECT_TRUE(IsWellFormedEmailAddress(CBrixString(u"ann@example.org")));
    // U+2028 is a line separator outside ASCII, so a check for carriage return and line feed alone
    // would miss it.
    EXPECT_FALSE(IsWellFormedEmailAddress(CBrixString(u"ann@example.org\u2028")));
    // Length limits: 65 characters before the at sign are one more than the 64 that mail allows,
    // and the next address is 4 + 251 = 255 characters long.
    EXPECT_FALSE(IsWellFormedEmailAddress(CBrixString((std::string(65, 'a') + "@x.org").c_str())));
    EXPECT_FALSE(IsWellFormedEmailAddress(CBrixString(("ann@" + std::string(251, 'x')).c_str())));
}

TEST(HostChecksTest, PingOfNothingSendsNothing) {
    EXPECT_FALSE(PingHost(CBrixString("")));
}

}  // namespace

namespace {

// The resolver seam: a domain counts as resolvable only when the resolver
// in place says so, and an empty resolver gives the system's back.
TEST(HostChecksTest, AddressesAskTheResolverInPlace) {
    std::string asked;
    // The lambda holds a reference to the local string, so it must be replaced before this test
    // returns. It also records the host it was asked for, which shows that the domain alone is
    // passed on, without the name.
    SetHostResolver([&](const CBrixString& host) {
        CBrixString copy(host);
        asked = copy.GetAnsi();
        return asked == "known.test";
    });
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@known.test")));
    EXPECT_EQ(asked, "known.test");
    // The system would resolve localhost, but the installed resolver knows just one name, so the
    // refusal proves that the system is not asked as well.
    EXPECT_FALSE(IsValidEmailAddress(CBrixString("ann@localhost")));
    // The previous look-up left a host name here. Clearing it makes any call for the malformed
    // address visible.
    asked.clear();
    EXPECT_FALSE(IsValidEmailAddress(CBrixString("ann@")));
    EXPECT_TRUE(asked.empty()) << "a malformed address is refused before any look-up";
    SetHostResolver({});
    EXPECT_TRUE(IsValidEmailAddress(CBrixString("ann@localhost")));
}

}  // namespace
