// Clients that do not play by the protocol, against one real server on
// loopback: each may lose its own connection, never the server nor anyone
// else's service.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "server/main/tests/session_clients.h"
#include "server/main/tests/shared_server_suites.h"
#include "transport/transaction_header.h"

namespace {

class HostileClientsTest : public StartedServerSuite<HostileClientsTest> {
protected:
    // Someone else can still log on and be answered.
    static void ExpectServed() {
        static bool added = false;
        if (!added) {
            ASSERT_GE(fixture_->AddUser("bystander", "bystander-secret", -1), 0);
            added = true;
        }
        auto client = fixture_->LogOn("bystander", "bystander-secret");
        ASSERT_NE(client, nullptr);
        CGlobalOptions options;
        EXPECT_TRUE(client->GetGlobalOptions(&options));
    }
};

// A transaction numbered with the largest sequence number could never be
// followed: the connection that sent it is closed, and nothing overflows.
TEST_F(HostileClientsTest, TheLargestSequenceNumberClosesItsConnection) {
    auto client = ConnectOnly(fixture_->Server().AdministratorPort());
    ASSERT_NE(client, nullptr);
    for (int round = 0; round < 2; ++round) {
        uint8_t* request = BuildRequest(*client, COMM_TRANSACTION_23_ADMIN_LOGIN, kAdminTexts,
                                        CBrixString("nobody"), CBrixString("nothing"));
        ASSERT_NE(request, nullptr);
        // A resent transaction keeps the number it carries.
        TransactionHeader(request)->sequence_number = INT32_MAX;
        TransactionHeader(request)->resend_flag = 1;
        const RawReply reply = Exchange(*client, request);
        EXPECT_EQ(reply.type, 0) << "round " << round;
        if (!client->IsConnected()) {
            break;
        }
    }
    EXPECT_TRUE(Eventually([&] { return !client->IsConnected(); }));
    ExpectServed();
}

// A wrong password takes as long for a name that does not exist as for one
// that does: the time of the answer tells nothing about which names exist.
TEST_F(HostileClientsTest, UnknownAndKnownNamesTakeAlikeToRefuse) {
    ASSERT_GE(fixture_->AddUser("victim", "victim-secret", -1), 0);
    auto refusal_ms = [&](const char* name) {
        const auto start = std::chrono::steady_clock::now();
        int32_t result = -1;
        auto client = LogOnUser(fixture_->Server(), name, "not-the-password", &result);
        EXPECT_NE(result, 0) << name;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // Taken in turns, the fastest of each: a busy machine slows both alike.
    double known = 1e12;
    double unknown = 1e12;
    for (int attempt = 0; attempt < 5; ++attempt) {
        known = std::min(known, refusal_ms("victim"));
        unknown = std::min(unknown, refusal_ms("nobody-at-all"));
    }
    EXPECT_LT(known, 2 * unknown) << known << " ms against " << unknown << " ms";
    EXPECT_LT(unknown, 2 * known) << unknown << " ms against " << known << " ms";
}

// Guessing passwords costs a new connection every few tries.
TEST_F(HostileClientsTest, RepeatedFailedLogOnsCloseTheConnection) {
    auto client = ConnectOnly(fixture_->Server().ClientPort());
    ASSERT_NE(client, nullptr);
    int attempts = 0;
    for (; attempts < 10 && client->IsConnected(); ++attempts) {
        Exchange(*client, BuildRequest(*client, COMM_TRANSACTION_27_CLIENT_LOGIN, kLoginRequest,
                                       CBrixString("victim"), CBrixString("guess")));
    }
    EXPECT_TRUE(Eventually([&] { return !client->IsConnected(); }));
    EXPECT_LE(attempts, 4);
    ExpectServed();
}

}  // namespace
