// Clients that do not play by the protocol, against one real server on
// loopback: each may lose its own connection, never the server nor anyone
// else's service.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "server/app/server_incoming_router.h"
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
        const ExchangeReply reply = Exchange(*client, request);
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
    // A name told apart would skip the password's hashing, many times the
    // cost of the rest of the answer; a factor of four leaves room for a
    // loaded machine's scheduling without letting that through.
    double known = 1e12;
    double unknown = 1e12;
    for (int attempt = 0; attempt < 9; ++attempt) {
        known = std::min(known, refusal_ms("victim"));
        unknown = std::min(unknown, refusal_ms("nobody-at-all"));
    }
    std::printf("refused in %.1f ms (known name), %.1f ms (unknown name)\n", known, unknown);
    EXPECT_LT(known, 4 * unknown) << known << " ms against " << unknown << " ms";
    EXPECT_LT(unknown, 4 * known) << unknown << " ms against " << known << " ms";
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

// Names that are no text (control characters, a cut UTF-8 sequence) are
// refused when an account or a group is added or renamed, each with its
// request's own refusal, and none of them is stored.
TEST_F(HostileClientsTest, NamesThatAreNoTextAreRefusedOnAddAndRename) {
    CAdminInterface& admin = fixture_->Admin();
    int64_t user_id = -1;
    ASSERT_EQ(admin.AddUser("named-user", "Named", "named-secret", &user_id), kAddUserDone);
    int64_t group_id = -1;
    ASSERT_EQ(admin.AddGroup("named-group", "a group", &group_id), kGroupDone);
    ASSERT_TRUE(admin.AddAdministrator("named-admin", "named-secret", false));
    for (const char* bad : {"fz\x03", "fz\x0c\x01", "fz\xc3"}) {
        SCOPED_TRACE(bad);
        const CBrixString name(bad);
        int64_t id = -1;
        EXPECT_EQ(admin.AddUser(name, "Full", "named-secret", &id), kAddUserFailed);
        EXPECT_FALSE(admin.UpdateUser(user_id, name, "Named", CBrixString()));
        EXPECT_EQ(admin.AddGroup(name, "a group", &id), kGroupFailed);
        EXPECT_FALSE(admin.UpdateGroup(group_id, name, "a group"));
        EXPECT_EQ(admin.CopyGroup(group_id, name), kGroupFailed);
        EXPECT_FALSE(admin.AddAdministrator(name, "named-secret", false));
        EXPECT_FALSE(admin.UpdateAdministrator("named-admin", name, CBrixString(), false));
    }
    // Only the good names are there, each as it was.
    auto names = [](CBrixList& list, auto name_of) {
        std::vector<std::string> found;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            found.push_back(CBrixString(name_of(e->value)).GetAnsi());
        }
        return found;
    };
    auto has_bad = [](const std::vector<std::string>& found) {
        return std::any_of(found.begin(), found.end(),
                           [](const std::string& n) { return n.rfind("fz", 0) == 0; });
    };
    auto contains = [](const std::vector<std::string>& found, const char* name) {
        return std::find(found.begin(), found.end(), name) != found.end();
    };
    CBrixList users;
    ASSERT_TRUE(admin.GetUsers(users, false));
    const auto user_names =
        names(users, [](void* r) { return static_cast<CAdminDataUser*>(r)->UserName; });
    DeleteOwnedRecords<CAdminDataUser>(users);
    EXPECT_TRUE(contains(user_names, "named-user"));
    EXPECT_FALSE(has_bad(user_names));
    CBrixList groups;
    ASSERT_TRUE(admin.GetGroups(groups));
    const auto group_names =
        names(groups, [](void* r) { return static_cast<CAdminDataGroup*>(r)->Name; });
    DeleteOwnedRecords<CAdminDataGroup>(groups);
    EXPECT_TRUE(contains(group_names, "named-group"));
    EXPECT_FALSE(has_bad(group_names));
    CBrixList administrators;
    ASSERT_TRUE(admin.GetAdministrators(administrators));
    const auto administrator_names = names(
        administrators, [](void* r) { return static_cast<CAdminDataAdministrator*>(r)->UserName; });
    DeleteOwnedRecords<CAdminDataAdministrator>(administrators);
    EXPECT_TRUE(contains(administrator_names, "named-admin"));
    EXPECT_FALSE(has_bad(administrator_names));
}

}  // namespace
