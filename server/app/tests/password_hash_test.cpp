/*
 * Checks that a hash text carries its own iteration count and salt, so that it verifies without
 * the hasher that made it. The tests make texts with a hasher, pass them to the static Verify, and
 * vary the password, the hasher's count or the text itself.
 */
#include "server/app/password_hash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHashTest, HashVerifiesOnlyTheSamePassword) {
    CPasswordHasher hasher;
    hasher.SetIterations(1000);
    CBrixString hash = hasher.Hash(CBrixString("Secret9"));
    EXPECT_TRUE(CPasswordHasher::IsHash(hash));
    EXPECT_EQ(hash.FindAnsi("Secret9"), -1);
    // The method name "pbkdf2-sha256" fills indexes 0 to 12, so the $ before the count stands at
    // 13.
    EXPECT_EQ(hash.FindAnsi("$1000$"), 13);

    EXPECT_TRUE(CPasswordHasher::Verify(hash, CBrixString("Secret9")));
    EXPECT_TRUE(CPasswordHasher::Verify(hash, CBrixString(u"Secret9")));
    for (const char* wrong : {"secret9", "Secret", "Secret9 ", ""}) {
        EXPECT_FALSE(CPasswordHasher::Verify(hash, CBrixString(wrong))) << wrong;
    }
    // Salted: the same password never gives the same text twice.
    EXPECT_NE(hasher.Hash(CBrixString("Secret9")), hash);
}

TEST(PasswordHashTest, DefaultStrengthAndChangedCountKeepOldHashesValid) {
    CPasswordHasher hasher;
    EXPECT_GE(hasher.GetIterations(), 100000);
    hasher.SetIterations(10);
    CBrixString hash = hasher.Hash(CBrixString(u"p\u00e4ss\u20ac"));
    // Verify has to take the count of 10 from the text; the hasher's new setting must not lock out
    // older hashes.
    hasher.SetIterations(20);
    EXPECT_TRUE(CPasswordHasher::Verify(hash, CBrixString(u"p\u00e4ss\u20ac")));
    EXPECT_FALSE(CPasswordHasher::Verify(hash, CBrixString(u"pass\u20ac")));

    CBrixString empty = hasher.Hash(CBrixString(""));
    EXPECT_TRUE(CPasswordHasher::Verify(empty, CBrixString("")));
    EXPECT_FALSE(CPasswordHasher::Verify(empty, CBrixString("x")));
}

// An unknown name's log-on is checked against the dummy hash: it costs what
// the hashes the hasher makes cost, and no password matches it.
TEST(PasswordHashTest, TheDummyHashCostsWhatTheHasherMakes) {
    const struct {
        int32_t iterations;
        const char* cost;
    } cases[] = {{CPasswordHasher::kDefaultIterations, "$100000$"}, {1000, "$1000$"}, {7, "$7$"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations);
        CPasswordHasher hasher;
        hasher.SetIterations(c.iterations);
        const CBrixString& dummy = hasher.DummyHash();
        EXPECT_EQ(dummy.FindAnsi(c.cost), 13);
        for (const char* password : {"", "no account", "Secret9"}) {
            EXPECT_FALSE(CPasswordHasher::Verify(dummy, CBrixString(password))) << password;
        }
    }
    // Back at the default cost, the default dummy again.
    CPasswordHasher hasher;
    hasher.SetIterations(7);
    hasher.SetIterations(CPasswordHasher::kDefaultIterations);
    EXPECT_EQ(hasher.DummyHash(), CPasswordHasher().DummyHash());
}

TEST(PasswordHashTest, MalformedHashTextsNeverVerify) {
    CPasswordHasher hasher;
    hasher.SetIterations(5);
    std::string good = hasher.Hash(CBrixString("pw")).GetAnsi();
    // Searching from 14 skips the $ at 13: in "pbkdf2-sha256$5$" it finds the one at 15. The rest
    // keeps that $, so another count can go in front.
    std::string salt_and_hash = good.substr(good.find('$', 14));
    // Counts of zero, below zero and far too large come first, then a hash cut short, one with an
    // extra field, one with an extra digit, and one ending in a letter that is no hex digit.
    for (std::string text :
         {std::string("pw"), std::string(""), std::string("pbkdf2-sha256$"),
          "pbkdf2-sha256$0" + salt_and_hash, "pbkdf2-sha256$-5" + salt_and_hash,
          "pbkdf2-sha256$999999999" + salt_and_hash, good.substr(0, good.size() - 2), good + "$00",
          good + "0", good.substr(0, good.size() - 1) + "g"}) {
        EXPECT_FALSE(CPasswordHasher::Verify(CBrixString(text.c_str()), CBrixString("pw"))) << text;
    }
    // The undamaged text takes the same way through std::string, so the refusals above come from
    // the damage alone.
    EXPECT_TRUE(CPasswordHasher::Verify(CBrixString(good.c_str()), CBrixString("pw")));
}

}  // namespace
