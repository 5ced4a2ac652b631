/*
 * Builds authentication requests on one side and checks how the other side judges them. The
 * fixture holds two managers with different fixed addresses: connecting supplies the identity and
 * token, accepting gives the verdict, and a shared context manager owns the buffers. The tests
 * vary the banner, the identity or single bytes of a good request, so that a refusal can be put
 * down to that change. The last test works without the fixture and covers the deadline for
 * connections that have not authenticated.
 */
#include "transport/connection_authentication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

class FixedAddress : public CCommAuthenticationIdentitySource {
public:
    explicit FixedAddress(const char* address) : address_(address) {}
    CBrixString GetLocalAddressText() override { return CBrixString(address_); }

private:
    // Kept as a pointer, not copied: the text must outlive this object, as the string literals
    // used here do.
    const char* address_;
};

class AuthenticationTest : public ::testing::Test {
protected:
    AuthenticationTest() {
        connecting.SetIdentitySource(&client_address);
        accepting.SetIdentitySource(&server_address);
    }
    // What the connecting side sends, as the accepting side judges it.
    CommAuthenticationVerdict Judge(uint8_t* request, bool strict = true) {
        CommAuthenticationVerdict verdict = CheckAuthenticationRequest(&accepting, request, strict);
        // Judge uses the request up, so callers must neither touch nor free it afterwards.
        manager.FreeBuffer(request);
        return verdict;
    }
    // Identity and token must come from the same side, since the check ties the token to the
    // identity sent with it.
    uint8_t* RequestFrom(CCommConnectionAuthenticationManager& side) {
        return BuildAuthenticationRequest(&manager, side.GetIdentity(),
                                          side.BuildToken(CBrixString()));
    }

    // Declared before the managers that are given pointers to them, so they are built earlier and
    // destroyed later.
    FixedAddress client_address{"10.1.2.3"};
    FixedAddress server_address{"10.9.9.9"};
    CCommConnectionAuthenticationManager connecting;
    CCommConnectionAuthenticationManager accepting;
    CCommTransactionContextManager manager;
};

TEST_F(AuthenticationTest, ACorrectTokenIsAcceptedAndAnsweredWithTransaction2) {
    uint8_t* request = RequestFrom(connecting);
    ASSERT_NE(request, nullptr);
    // The layout adds up to 128: the identity field takes bytes 70 to 94, and the token's 32
    // digits and terminator take bytes 95 to 127.
    EXPECT_EQ(GetTransactionLength(request), 128);
    EXPECT_EQ(+TransactionHeader(request)->type, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(request + 70), "10.1.2.3");
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(request + 95)), 32u);
    // Called directly instead of through Judge, because the request is still needed for the reply
    // and for the change to byte 66 below.
    EXPECT_EQ(CheckAuthenticationRequest(&accepting, request, true),
              CommAuthenticationVerdict::kAuthenticated);

    uint8_t* reply = BuildAuthenticationResult(&manager, request);
    EXPECT_EQ(GetTransactionLength(reply), 70);
    EXPECT_TRUE(IsAuthenticationAccepted(reply, true));
    reply[66] = 0;  // a result without 1 only passes when not strict
    EXPECT_FALSE(IsAuthenticationAccepted(reply, true));
    EXPECT_TRUE(IsAuthenticationAccepted(reply, false));
    // Leniency covers the result value only: a reply of the unsupported type fails even when not
    // strict.
    TransactionHeader(reply)->type = COMM_TRANSACTION_6_UNSUPPORTED_RESULT;
    EXPECT_FALSE(IsAuthenticationAccepted(reply, false));
    manager.FreeBuffer(reply);

    request[66] = 2;  // strict mode wants 1: answered, not authenticated
    EXPECT_EQ(Judge(request), CommAuthenticationVerdict::kAnsweredOnly);
}

TEST_F(AuthenticationTest, AProgramWithAnotherBannerIsRefused) {
    CCommConnectionAuthenticationManager stranger;
    stranger.SetIdentitySource(&client_address);
    // This text has 26 characters, as many as the default banner, and the address is the same as
    // the client's, so only the wording differs.
    ASSERT_TRUE(stranger.SetBanner("Some other program banner!"));
    EXPECT_EQ(Judge(RequestFrom(stranger)), CommAuthenticationVerdict::kRefused);
    EXPECT_FALSE(stranger.SetBanner(""));
    EXPECT_FALSE(stranger.SetBanner(std::string(120, 'x').c_str()));
}

TEST_F(AuthenticationTest, TheBannerIsASiteSetting) {
    EXPECT_EQ(accepting.GetBanner(), kDefaultConnectionBanner);
    EXPECT_EQ(std::strlen(kDefaultConnectionBanner), 26u);
    // The variable is set just while the manager is constructed. GetBanner still returns the text
    // after unsetenv, so it was read by then, and managers built later in this process do not pick
    // it up.
    setenv(kSecretConnectionBanner, "A site's own banner text!!", 1);
    CCommConnectionAuthenticationManager site;
    unsetenv(kSecretConnectionBanner);
    EXPECT_EQ(site.GetBanner(), "A site's own banner text!!");
    site.SetIdentitySource(&client_address);
    EXPECT_EQ(Judge(RequestFrom(site)), CommAuthenticationVerdict::kRefused);
}

TEST_F(AuthenticationTest, ATokenForAnotherIdentityIsRefused) {
    CBrixString token = connecting.BuildToken(CBrixString());
    // The token is checked against the identity passed in, not against the accepting side's own
    // 10.9.9.9. One changed digit is enough to fail.
    EXPECT_TRUE(accepting.CheckToken(token, "10.1.2.3"));
    EXPECT_FALSE(accepting.CheckToken(token, "10.1.2.4"));
    EXPECT_EQ(Judge(BuildAuthenticationRequest(&manager, "10.1.2.4", token)),
              CommAuthenticationVerdict::kRefused);
    EXPECT_EQ(Judge(BuildAuthenticationRequest(&manager, "", token)),
              CommAuthenticationVerdict::kRefused);
}

TEST_F(AuthenticationTest, MalformedTokensAndFieldsAreRefused) {
    CBrixString token = connecting.BuildToken(CBrixString());
    // Refused before they are sent.
    EXPECT_EQ(BuildAuthenticationRequest(&manager, "10.1.2.3", "abc"), nullptr);
    EXPECT_EQ(BuildAuthenticationRequest(&manager, "10.1.2.3", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"),
              nullptr);
    // This identity has 38 characters, while the field has room for 24 and a terminator.
    EXPECT_EQ(BuildAuthenticationRequest(&manager, "an.identity.far.too.long.for.the.field", token),
              nullptr);

    // Each entry spoils one property of an otherwise good request. The two unterminated cases fill
    // their fields completely: 33 bytes from 95 reach the last byte of the request, and 25 bytes
    // from 70 run straight into the token. The last entry keeps the token's length and hexadecimal
    // form, so only comparing its value can refuse it.
    struct Mutation {
        const char* what;
        void (*apply)(uint8_t*);
    } mutations[] = {
        {"token cut short", [](uint8_t* t) { t[95 + 20] = 0; }},
        {"token not hexadecimal", [](uint8_t* t) { t[95 + 3] = 'g'; }},
        {"token without terminator", [](uint8_t* t) { std::memset(t + 95, 'a', 33); }},
        {"identity without terminator", [](uint8_t* t) { std::memset(t + 70, '1', 25); }},
        {"token one character changed", [](uint8_t* t) { t[95] = t[95] == '0' ? '1' : '0'; }},
    };
    for (const Mutation& m : mutations) {
        // A fresh request for each round, as Judge frees the one before.
        uint8_t* request = RequestFrom(connecting);
        m.apply(request);
        EXPECT_EQ(Judge(request), CommAuthenticationVerdict::kRefused) << m.what;
    }
    // A transaction 1 shorter than its layout is refused, not read past.
    uint8_t* shorter = manager.AllocateTransaction(100);
    TransactionHeader(shorter)->type = 1;
    EXPECT_EQ(Judge(shorter), CommAuthenticationVerdict::kRefused);
}

TEST_F(AuthenticationTest, AnIdentityThatDoesNotFitLeavesOnlyTheBannerInTheToken) {
    std::string long_identity(100, '7');  // banner (26) + 100 >= 120
    CBrixString with_long = connecting.BuildToken(long_identity.c_str());
    CBrixString other_long = connecting.BuildToken(std::string(110, '8').c_str());
    EXPECT_EQ(with_long, other_long);
    EXPECT_NE(with_long, connecting.BuildToken("10.1.2.3"));
}

TEST(AuthenticationDeadline, SilentOrUnauthenticatedConnectionsAreClosed) {
    CCommAuthenticationDeadline deadline;
    EXPECT_EQ(deadline.GetDeadline(), 10000);
    // Looked at well within the default deadline, however loaded the
    // machine, then past a short one.
    deadline.Restart();
    EXPECT_FALSE(deadline.MustCloseWhenIdle(true, false));
    // Unlike the idle check, this one does not wait for the deadline: it holds right after
    // Restart. Both need the first flag true and the second false.
    EXPECT_TRUE(deadline.MustCloseAfterTransaction(true, false));
    EXPECT_FALSE(deadline.MustCloseAfterTransaction(true, true));
    EXPECT_FALSE(deadline.MustCloseAfterTransaction(false, false));
    deadline.SetDeadline(40);
    // The sleep lasts at least 60 ms against a deadline of 40, so a slow machine can only lengthen
    // the margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(deadline.MustCloseWhenIdle(true, false));
    EXPECT_FALSE(deadline.MustCloseWhenIdle(true, true));
    EXPECT_FALSE(deadline.MustCloseWhenIdle(false, false));
}

}  // namespace
