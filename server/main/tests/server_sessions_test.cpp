// Log-on sessions, the administrator's account transactions and who may send
// them, against the real server on loopback through the client's and the
// administrator's protocol libraries.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/session_ended_notice.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "server/app/server_user_manager.h"
#include "server/app/session_host.h"
#include "server/main/tests/session_clients.h"
#include "testing/patient_connections.h"
#include "transport/transaction_header.h"

namespace {

// Low enough for a quick test, high enough that a check takes a while.
constexpr int32_t kBurstHashIterations = 20000;
// The same number is written bare as type 30 in the refusal table of
// RequestsForAnotherUserAreRefusedWithTheirOwnReply, so a change here has to be made there as
// well.
constexpr int32_t kLogOut = 30;
constexpr int32_t kGetTimeSynchronization = 44;
constexpr int32_t kSetTimeSynchronization = 45;

// Records of a list the test owns.
template <class Record>
class OwnedList {
public:
    // The list holds untyped pointers, so Record must be the type that the query filling the list
    // creates; the deletion goes by that type. Pointers returned by Find end with this object.
    ~OwnedList() { DeleteOwnedRecords<Record>(list); }
    // Linear search that ignores case, as the server does for account names, and returns the first
    // match or null. The record stays owned by the list, so callers check for null before they
    // read a field and do not delete it.
    Record* Find(const char* name) {
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            auto* record = static_cast<Record*>(e->value);
            if (NameOf(*record).CompareNoCase(CBrixString(name)) == 0) {
                return record;
            }
        }
        return nullptr;
    }
    CBrixList list;

private:
    // Overloads pick the name field by record type, because groups call it Name and both kinds of
    // account call it UserName. Find compiles for another record type once it has an overload
    // here.
    static CBrixString NameOf(const CAdminDataUser& r) { return r.UserName; }
    static CBrixString NameOf(const CAdminDataGroup& r) { return r.Name; }
    static CBrixString NameOf(const CAdminDataAdministrator& r) { return r.UserName; }
};

// gtest builds a new fixture for each test, so each test has its own server process. A test may
// stop and start that server in between: server_ stays the same object with the same data folder,
// which the tests about stored accounts rely on.
class ServerSessionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start()) << server_.Output(); }
    // A clean stop: no sanitizer report, no leak, exit code 0.
    void TearDown() override {
        // gtest calls TearDown after the test body, but Restart and some tests call it themselves
        // to stop the server midway. A test that ends with the server already stopped arrives here
        // a second time and has nothing left to check.
        if (!server_.IsRunning()) {
            return;
        }
        ASSERT_TRUE(server_.Stop());
        // Both values start as a failure (-1, killed), so a wait that did not fill them in could
        // not pass the expectations below.
        int code = -1;
        bool killed = true;
        ASSERT_TRUE(server_.WaitForExit(60000, &code, &killed)) << server_.Output();
        EXPECT_FALSE(killed) << server_.Output();
        EXPECT_EQ(code, 0) << server_.Output();
    }

    // Logs on the built-in administrator. An administrator account has one session at a time, so a
    // test holds one such object and lets it go before it calls this again; otherwise the log-on
    // answers 1 and the expectation fails.
    std::unique_ptr<CAdminInterface> Administrator() {
        int32_t result = -1;
        auto administrator = LogOnAdministrator(server_, kBuiltInAdministrator,
                                                first_password().c_str(), &result);
        EXPECT_EQ(result, 0) << server_.Output();
        return administrator;
    }

    // Adds a group and a user in it; returns the user id.
    int64_t AddUserInGroup(CAdminInterface& administrator, const char* user, const char* password,
                           const char* group, int64_t* group_id = nullptr) {
        // The group id is read into a local because SetUserGroup needs it even when the caller
        // passes no group_id. The group must not exist yet: a name already taken answers 1 instead
        // of 0. Failures are recorded without stopping the test, so callers that depend on the
        // user id check it against -1.
        int64_t group_id_read = -1;
        EXPECT_EQ(administrator.AddGroup(CBrixString(group), "a group", &group_id_read), 0);
        int64_t user_id = -1;
        EXPECT_EQ(administrator.AddUser(CBrixString(user), CBrixString(user) + " Full",
                                        CBrixString(password), &user_id),
                  0);
        EXPECT_TRUE(administrator.SetUserGroup(user_id, group_id_read));
        if (group_id != nullptr) {
            *group_id = group_id_read;
        }
        return user_id;
    }

    // A connection of the client library on the administrator port, logged
    // on as an administrator by a raw log-on request.
    std::unique_ptr<CClientInterface> RawAdministrator(const char* name, const char* password) {
        // Connects without logging on, so that the log-on request can be built by hand and the
        // connection then used for requests the administrator library does not offer. The account
        // must be free: one with a session elsewhere is answered with 1 and this returns null.
        auto raw = ConnectOnly(server_.AdministratorPort());
        if (raw == nullptr) {
            return nullptr;
        }
        const ExchangeReply reply =
            Exchange(*raw, BuildRequest(*raw, COMM_TRANSACTION_23_ADMIN_LOGIN, kAdminTexts,
                                        CBrixString(name), CBrixString(password)));
        EXPECT_EQ(reply.type, COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT);
        // The log-on result is the value read at 2, where 0 means accepted. For other results the
        // connection closes here, as raw is destroyed on return.
        return reply.I32(2) == 0 ? std::move(raw) : nullptr;
    }

    // A failed ASSERT inside TearDown leaves just TearDown, so the start below is tried even after
    // an unclean stop, and the failure is still recorded. What the server stored before the stop
    // is what it reads back after the start.
    void Restart() {
        TearDown();
        ASSERT_TRUE(server_.Start()) << server_.Output();
    }

    // Returns a new string at each call. The c_str() taken from it in the tests lives to the end
    // of the full expression, long enough for a log-on call that finishes within it but not for a
    // stored pointer.
    std::string first_password() const { return FirstAdministratorPassword(server_); }

    // Locals of a test body are destroyed before TearDown runs, so clients held there have closed
    // their connections by the time the server is asked to stop.
    KorvaneServerProcess server_;
};

// A server started for a test never asks the internet's time servers.
TEST_F(ServerSessionsTest, ATestServerStartsWithTheClockSettingOff) {
    auto raw = RawAdministrator(kBuiltInAdministrator, first_password().c_str());
    // This check gives the next line its meaning: a refused request is answered with the boolean 0
    // too, so the 0 stands for the setting just because the sender is a logged-on administrator.
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Exchange(*raw, BuildRequest(*raw, kGetTimeSynchronization, kAdminTexts)).Bool(), 0);
}

TEST_F(ServerSessionsTest, UsersLogOnToTheirAccountAndALaterLogOnEndsTheEarlierSession) {
    auto administrator = Administrator();
    ASSERT_TRUE(administrator->IsLoggedIn());
    EXPECT_TRUE(administrator->MayEditAdministrators());
    int64_t group_id = -1;
    const int64_t ann =
        AddUserInGroup(*administrator, "ann", "ann-secret", "Developers", &group_id);
    ASSERT_NE(ann, -1);
    // Names count case-insensitively.
    int64_t unused = -1;
    // Result 1 is the answer for a name already taken, for users as for groups. The id is not used
    // afterwards.
    EXPECT_EQ(administrator->AddUser("ANN", "Other", "x", &unused), 1);
    EXPECT_EQ(administrator->AddGroup("developers", "", &unused), 1);

    // New accounts get their user row in the database; one that never
    // logged on loses it again with the account.
    int64_t temp = -1;
    ASSERT_EQ(administrator->AddUser("temp", "Temporary", "t", &temp), 0);
    {
        // The rows sit in a scope of their own, so they are freed before the deletion and the
        // second query starts with an empty list instead of adding to this one.
        OwnedList<CAdminDataUser> rows;
        ASSERT_TRUE(administrator->GetUserAssignments(rows.list));
        ASSERT_NE(rows.Find("ann"), nullptr);
        EXPECT_EQ(rows.Find("ann")->UserID, ann);
        EXPECT_NE(rows.Find("temp"), nullptr);
    }
    ASSERT_TRUE(administrator->DeleteUser(temp));
    {
        OwnedList<CAdminDataUser> rows;
        ASSERT_TRUE(administrator->GetUserAssignments(rows.list));
        EXPECT_EQ(rows.Find("temp"), nullptr);
        EXPECT_NE(rows.Find("ann"), nullptr);
    }

    int32_t result = -1;
    auto first = LogOnUser(server_, "ann", "ann-secret", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(first->GetLoggedInUserID(), ann);
    // AddUserInGroup builds the full name from the user name and " Full", so "ann" reads back as
    // "ann Full".
    EXPECT_STREQ(CBrixString(first->GetUserFullName()).GetAnsi(), "ann Full");
    CGlobalOptions options;
    EXPECT_TRUE(first->GetGlobalOptions(&options));

    // A wrong password is refused and ends nothing.
    auto intruder = LogOnUser(server_, "ann", "guess", &result);
    // A wrong password and an unknown name both give 2, so the answer does not tell which of the
    // two was wrong. The request on the first connection shows that a failed attempt does not take
    // over the session.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(first->GetGlobalOptions(&options));
    // So is an unknown name.
    LogOnUser(server_, "nobody", "ann-secret", &result);
    EXPECT_EQ(result, 2);

    // The right password from another connection takes the session over
    // and closes the first connection.
    auto second = LogOnUser(server_, "Ann", "ann-secret", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(second->GetLoggedInUserID(), ann);
    // The second log-on may be answered before the first connection has gone, so the loss is
    // polled for. The first client notices it when its own request fails.
    EXPECT_TRUE(Eventually([&] { return !first->GetGlobalOptions(&options); }));
    EXPECT_TRUE(second->GetGlobalOptions(&options));

    OwnedList<CAdminDataUser> users;
    ASSERT_TRUE(administrator->GetUsers(users.list, true));
    ASSERT_NE(users.Find("ann"), nullptr);
    EXPECT_TRUE(users.Find("ann")->LoggedIn);
    // Two log-ons were accepted, as "ann" and as "Ann", and both count for the one account. The
    // attempt with the password "guess" adds nothing.
    EXPECT_EQ(users.Find("ann")->LoginCount, 2);
    EXPECT_EQ(users.Find("ann")->GroupID, group_id);
    // Listings never carry a password.
    EXPECT_TRUE(users.Find("ann")->Password.IsEmpty());

    CAdminDataServerStatistics statistics;
    ASSERT_TRUE(administrator->GetServerStatistics(statistics));
    EXPECT_EQ(statistics.AdminPort, server_.AdministratorPort());
    EXPECT_EQ(statistics.ClientPort, server_.ClientPort());
    // The server's own count is 2 as well: neither the refused attempts nor the administrator's
    // log-on is in it. One user is logged on, since the takeover replaced ann's session instead of
    // adding one.
    EXPECT_EQ(statistics.LoginCount, 2);
    EXPECT_EQ(statistics.UsersLoggedIn, 1);
    // The epoch time is the value for "nobody has logged on yet", so a later time proves that the
    // log-ons were noted.
    EXPECT_GT(statistics.LastUserLoginTime, GetEpochFileTime());
    EXPECT_GT(statistics.StartTime, GetEpochFileTime());
    EXPECT_STREQ(statistics.DatabaseFolder.GetAnsi(), server_.DatabaseFolder().c_str());
    EXPECT_TRUE(statistics.DatabaseUnavailable.IsEmpty()) << "the database is open";

    // Log-off ends the connection's own session, whatever id its body
    // names; the connection then has no session to log off or to act for.
    auto own_log_off = [&](int64_t named) {
        // The header names the sender while the body can name another id. With 12345 in the body
        // the log-off still succeeds; the repeat with ann's real id gives 0 because the session
        // has already ended.
        uint8_t* request = BuildRequest(*second, kLogOut, kAdminIds, named);
        TransactionHeader(request)->logged_in_user_id = second->GetLoggedInUserID();
        return Exchange(*second, request).Bool();
    };
    EXPECT_EQ(own_log_off(12345), 1);
    EXPECT_EQ(own_log_off(ann), 0);
    EXPECT_FALSE(second->GetGlobalOptions(&options));
    ASSERT_TRUE(administrator->GetServerStatistics(statistics));
    EXPECT_EQ(statistics.UsersLoggedIn, 0);

    // A closed connection logs its user off.
    auto third = LogOnUser(server_, "ann", "ann-secret", &result);
    ASSERT_EQ(result, 0);
    third->Disconnect();
    EXPECT_TRUE(Eventually([&] {
        // Each poll reads into a new object, and a query that fails counts as "not yet", so a
        // stale count of 0 cannot end the wait.
        CAdminDataServerStatistics now;
        return administrator->GetServerStatistics(now) && now.UsersLoggedIn == 0;
    }));

    // An inactive account cannot log on: deleting one that has logged on
    // only deactivates it.
    ASSERT_TRUE(administrator->DeleteUser(ann));
    OwnedList<CAdminDataUser> all;
    // With false the listing includes deactivated accounts, which is needed to find ann here.
    ASSERT_TRUE(administrator->GetUsers(all.list, false));
    ASSERT_NE(all.Find("ann"), nullptr);
    EXPECT_FALSE(all.Find("ann")->Active);
    LogOnUser(server_, "ann", "ann-secret", &result);
    EXPECT_EQ(result, 2);
}

// A user's connection that notes why the server said the session ended,
// as the connection's loss is reported to it. It waits for its log-on as
// long as the other connections of these tests do: a loaded machine may
// answer later than the library's default quiet time.
class SessionEndWitness : public PatientClient {
public:
    // Sets the address and nothing more; the connection is made later by ConnectToServer, when the
    // object is complete and OnConnectionLost can be reached.
    explicit SessionEndWitness(const KorvaneServerProcess& server) {
        SetServerHost(CBrixString("127.0.0.1"));
        SetServerPort(server.ClientPort());
    }
    // Teardown is called here, while lost and reason_at_loss still exist. Once this body ends both
    // are destroyed and a virtual call would no longer reach the OnConnectionLost below.
    ~SessionEndWitness() override { Teardown(); }
    void OnConnectionLost() override {
        // The order matters: the test waits for lost and then reads the reason. Setting the flag
        // last guarantees that the reason is stored by the time the flag is seen.
        reason_at_loss = GetSessionEndReason();
        lost = true;
    }
    // Atomic because the test polls these while the loss may be reported on another thread.
    std::atomic<bool> lost{false};
    std::atomic<SessionEndReason> reason_at_loss{kSessionEndUnknown};
};

TEST_F(ServerSessionsTest, AnEndedSessionsClientIsToldWhyBeforeItsConnectionCloses) {
    auto administrator = Administrator();
    int64_t group_id = -1;
    const int64_t gil = AddUserInGroup(*administrator, "gil", "gil-secret", "Support", &group_id);
    ASSERT_NE(gil, -1);
    const auto log_on = [&] {
        // Held by pointer because the atomic members make a witness impossible to move. A log-on
        // here also ends the earlier session of the same account, so a test waits for the expected
        // reason of one witness before it makes the next; otherwise a takeover could be the reason
        // reported.
        auto witness = std::make_unique<SessionEndWitness>(server_);
        EXPECT_EQ(witness->ConnectToServer(CBrixString("gil"), CBrixString("gil-secret")), 0);
        return witness;
    };
    const auto told = [](SessionEndWitness& witness, SessionEndReason reason) {
        EXPECT_TRUE(Eventually([&] { return witness.lost.load(); })) << "the connection stays open";
        EXPECT_EQ(witness.reason_at_loss.load(), reason);
    };

    auto first = log_on();
    auto second = log_on();
    told(*first, kSessionEndLoggedOnElsewhere);

    ASSERT_TRUE(administrator->ForceLogOut(gil));
    told(*second, kSessionEndForcedOff);

    auto third = log_on();
    // GroupID selects the group; GetGroupPolicy fills in the rest, so what is sent back differs
    // from the stored policy in the one product level set here. Some difference is needed, because
    // storing an unchanged policy logs nobody off.
    CAdminDataGroup group;
    group.GroupID = group_id;
    CKorvaneUserRightsManager rights;
    ASSERT_TRUE(administrator->GetGroupPolicy(group, rights));
    ASSERT_TRUE(rights.SetProductRights(17, kRightsReadOnly));
    ASSERT_TRUE(administrator->SetGroupPolicy(group, rights));
    told(*third, kSessionEndRightsChanged);

    // A connection the user closes was not ended by the server.
    auto fourth = log_on();
    fourth->Disconnect();
    // Read at once, without polling: closing from this side is not reported through
    // OnConnectionLost, so the flag keeps its initial value and the reason stays unknown.
    EXPECT_FALSE(fourth->lost);
    EXPECT_EQ(fourth->GetSessionEndReason(), kSessionEndUnknown);
}

TEST_F(ServerSessionsTest, APolicyLogsItsGroupOffOnlyOnceAppliedAndOnlyWhenItChanged) {
    auto administrator = Administrator();
    int64_t group_id = -1;
    ASSERT_NE(AddUserInGroup(*administrator, "hal", "hal-secret", "Night shift", &group_id), -1);
    // The hand-made request needs an administrator of its own, since the built-in one is in use by
    // the other connection and an account has one session.
    ASSERT_TRUE(administrator->AddAdministrator("ida", "ida-secret", false));
    auto raw = RawAdministrator("ida", "ida-secret");
    ASSERT_NE(raw, nullptr);
    CAdminDataGroup held;
    held.GroupID = group_id;
    held.MayChangePassword = true;
    CKorvaneUserRightsManager held_rights;
    ASSERT_TRUE(held_rights.SetProductRights(17, kRightsReadOnly));
    // Stored before a member logs on, this is the policy that the first case is compared with:
    // product 17 read-only and password changes allowed.
    ASSERT_TRUE(administrator->SetGroupPolicy(held, held_rights));

    // The same levels, one of them "None" written out.
    CKorvaneUserRightsManager same_rights;
    // Product 18 is set before 17, so the same policy is also reached in another order. The server
    // has to compare levels, not the way the rights were put together.
    ASSERT_TRUE(same_rights.SetProductRights(18, kRightsNone));
    ASSERT_TRUE(same_rights.SetProductRights(17, kRightsReadOnly));
    CKorvaneUserRightsManager more_rights;
    ASSERT_TRUE(more_rights.SetProductRights(17, kRightsFullControl));
    CAdminDataGroup stricter;
    stricter.GroupID = group_id;
    stricter.MayChangePassword = true;
    stricter.ExplicitLoginRequired = true;
    // A rights block said to follow that the request does not hold.
    CAdminPolicyFields cut;
    cut.GroupID = group_id;
    cut.RightsFollow = true;
    cut.BlockLength = 4096;
    struct Case {
        const char* what;
        std::function<bool()> send;
        bool accepted;
        bool logs_off;
        int32_t level_after;
    };
    // The cases run in order, and each starts from the policy the one before left behind.
    // Read-only is sent unchanged, then a refused request leaves it alone, then product 17 rises
    // to full control. The last case keeps that level and changes just a flag, so its log-off can
    // come from nothing else. Reordering them changes what they test.
    const Case cases[] = {
        {"the policy it holds", [&] { return administrator->SetGroupPolicy(held, same_rights); },
         true, false, kRightsReadOnly},
        {"a request refused",
         [&] {
             return Exchange(*raw, BuildRequest(*raw, COMM_TRANSACTION_75_SET_POLICY,
                                                kAdminPolicyRequest, cut))
                        .Bool() == 1;
         },
         false, false, kRightsReadOnly},
        {"another level", [&] { return administrator->SetGroupPolicy(held, more_rights); }, true,
         true, kRightsFullControl},
        {"another flag", [&] { return administrator->SetGroupPolicy(stricter, more_rights); }, true,
         true, kRightsFullControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = -1;
        // A new log-on for each case, because the previous member has been logged off or has
        // closed its connection. A session still working afterwards therefore means that this
        // case's policy did not end it.
        auto member = LogOnUser(server_, "hal", "hal-secret", &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(c.send(), c.accepted);
        CGlobalOptions options;
        if (c.logs_off) {
            EXPECT_TRUE(Eventually([&] { return !member->GetGlobalOptions(&options); }));
        } else {
            EXPECT_TRUE(member->GetGlobalOptions(&options)) << "the member was logged off";
        }
        // Reading the policy back separates a refusal from a change that was stored but answered
        // as failed: after the refused request the level must still be read-only.
        CAdminDataGroup stored;
        stored.GroupID = group_id;
        CKorvaneUserRightsManager stored_rights;
        ASSERT_TRUE(administrator->GetGroupPolicy(stored, stored_rights));
        EXPECT_EQ(stored_rights.GetProductRights(17), c.level_after);
    }
}

TEST_F(ServerSessionsTest, AdministratorLogOnChecksThePasswordFirstAndBindsOneConnection) {
    int32_t result = -1;
    // The results are 0 for accepted, 1 for a right password while the account is in use, and 2
    // for refused. The wrong password gives 2 before and during the session, so 1 can come only
    // after the password check.
    LogOnAdministrator(server_, kBuiltInAdministrator, "wrong", &result);
    EXPECT_EQ(result, 2);
    auto administrator = Administrator();
    // Logged on elsewhere: the right password answers "already logged on";
    // a wrong one is refused as any wrong password.
    LogOnAdministrator(server_, kBuiltInAdministrator, first_password().c_str(), &result);
    EXPECT_EQ(result, 1);
    LogOnAdministrator(server_, kBuiltInAdministrator, "wrong", &result);
    EXPECT_EQ(result, 2);
    // A user log-on is no administrator log-on, and the other way round.
    ASSERT_TRUE(administrator->AddUser("bob", "Bob", "bob-secret", nullptr) == 0);
    auto on_admin_port = ConnectOnly(server_.AdministratorPort());
    ASSERT_NE(on_admin_port, nullptr);
    // The password is bob's right one, so the refusal comes from the port and not from the check.
    EXPECT_EQ(on_admin_port->Login("bob", "bob-secret"), 2);
    auto on_client_port = ConnectOnly(server_.ClientPort());
    ASSERT_NE(on_client_port, nullptr);
    // The name and password are right and this administrator is logged on, so the same request on
    // the administrator port would give 1 at this point. The 2 shows that the client port refuses
    // administrators altogether.
    const ExchangeReply admin_on_client =
        Exchange(*on_client_port, BuildRequest(*on_client_port, COMM_TRANSACTION_23_ADMIN_LOGIN,
                                               kAdminTexts, CBrixString(kBuiltInAdministrator),
                                               CBrixString(first_password().c_str())));
    EXPECT_EQ(admin_on_client.type, COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT);
    EXPECT_EQ(admin_on_client.I32(2), 2);

    // Once its connection closes, the administrator may log on again.
    administrator->Disconnect();
    // The server needs a moment to notice the closed connection and answers 1 until then. Each
    // poll is a complete new log-on; the accepted one ends the loop and closes again as the lambda
    // returns.
    EXPECT_TRUE(Eventually([&] {
        int32_t again = -1;
        auto next = LogOnAdministrator(server_, kBuiltInAdministrator,
                                       first_password().c_str(), &again);
        return again == 0;
    }));
}

// A burst of log-ons, far more than the password checks that run at once,
// each with its right password: every one is accepted, however many wait
// for their check. Log-ons whose connections close before they are answered
// leave the server serving, and cost their address no delay.
TEST_F(ServerSessionsTest, EveryRightPasswordOfABurstOfLogOnsIsAccepted) {
    constexpr int kBurst = 100;
    // Must not exceed kBurst, because the abandoned log-ons use the accounts burst0 to burst29
    // made for the burst.
    constexpr int kAbandoned = 30;
    constexpr char kPassword[] = "burst-secret";
    // Accounts written before a start, all with one hash at a lower cost than
    // the default: each log-on still checks a real hash, slowly enough that
    // the burst outruns the checks.
    TearDown();
    {
        // The users file is written by the server's own account class while no server runs, so the
        // two cannot overwrite each other's accounts. The file has to be complete before the next
        // start reads it.
        CKorvaneServerUserManager users;
        users.SetFilePath(CBrixString((server_.DataFolder() + kUsersFileName).c_str()));
        // The cost must be set before Hash is called, as it becomes part of the hash text. The
        // server checks these accounts at 20000 iterations even though it is started without a
        // cost option.
        users.GetPasswordHasher().SetIterations(kBurstHashIterations);
        const CBrixString hash = users.GetPasswordHasher().Hash(CBrixString(kPassword));
        ASSERT_FALSE(hash.IsEmpty());
        for (int i = 0; i < kBurst; ++i) {
            const CBrixString name(("burst" + std::to_string(i)).c_str());
            ASSERT_NE(users.AddLoadedUser(name, name, hash, -1, GetCurrentFileTime(), 1), -1);
        }
        ASSERT_TRUE(users.SaveUsers());
    }
    ASSERT_TRUE(server_.Start()) << server_.Output();

    // Both vectors have their full size before a thread starts, and thread i writes element i
    // alone, so no lock is needed and no element moves. A -1 left over marks a log-on without an
    // answer.
    std::vector<int32_t> results(kBurst, -1);
    std::vector<std::unique_ptr<CClientInterface>> clients(kBurst);
    // A starting gate: each thread counts itself in and spins until go is set, so that the log-ons
    // begin together instead of being spread out by the time it takes to create the threads.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kBurst; ++i) {
        // i is copied because the loop changes it while the thread runs. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            ++ready;
            while (!go) {
                std::this_thread::yield();
            }
            const std::string name = "burst" + std::to_string(i);
            clients[i] = LogOnUser(server_, name.c_str(), kPassword, &results[i]);
        });
    }
    while (ready < kBurst) {
        std::this_thread::yield();
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Failed log-ons are gathered in one text such as " burst7=2", so a single expectation names
    // each account that was refused together with its result.
    std::string refused;
    for (int i = 0; i < kBurst; ++i) {
        if (results[i] != 0) {
            refused += " burst" + std::to_string(i) + "=" + std::to_string(results[i]);
        }
    }
    EXPECT_EQ(refused, "") << server_.Output();
    CGlobalOptions options;
    EXPECT_TRUE(clients[kBurst - 1]->GetGlobalOptions(&options));

    // Some of the accounts again, each connection closed as soon as its
    // log-on is sent; then one more log-on is answered as usual.
    clients.clear();
    for (int i = 0; i < kAbandoned; ++i) {
        auto client = ConnectOnly(server_.ClientPort());
        ASSERT_NE(client, nullptr);
        const std::string name = "burst" + std::to_string(i);
        // Built by hand because a normal log-on would wait for the reply. Here the connection
        // closes right after sending, so its password check may still be waiting or running when
        // nobody is left to answer.
        uint8_t* request = BuildRequest(*client, COMM_TRANSACTION_27_CLIENT_LOGIN, kLoginRequest,
                                        CBrixString(name.c_str()), CBrixString(kPassword));
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client->GetSocket()->SendTransaction(request, &context, false, nullptr));
        client->Disconnect();
    }
    int32_t result = -1;
    // burst0 is one of the abandoned accounts, so its earlier log-on without a reader must neither
    // block the account nor slow down this one.
    auto last = LogOnUser(server_, "burst0", kPassword, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(last->GetGlobalOptions(&options));
}

// One valid request of every administrator transaction the router answers.
struct AdministratorRequest {
    int32_t type;
    // A function rather than a finished request, because a request is allocated for the client
    // that sends it and is used up by the exchange. The lambdas in the table capture nothing,
    // which lets them convert to this plain pointer.
    uint8_t* (*build)(CClientInterface& client);
    // The reply type that answers it, also when it is refused.
    int32_t reply_type;
};

// A refusal is the request's own reply with its failure: the boolean 0, the
// add replies' failed result, or an empty body where the reply has no status.
void ExpectRefusal(const ExchangeReply& reply, int32_t reply_type, const std::string& what) {
    // A fatal failure here leaves just this function, so the caller's loops go on and report the
    // remaining requests too.
    ASSERT_EQ(reply.type, reply_type) << what;
    switch (reply_type) {
        case 7:
            EXPECT_EQ(reply.Bool(), 0) << what;
            break;
        // The failed results differ by reply: 3 for the reply to request 50, 2 for those to 67 and
        // 71. None of them is 1, the answer for a name already taken, so a refusal cannot be
        // mistaken for a duplicate.
        case 51:
            EXPECT_EQ(reply.I32(8), 3) << what;
            break;
        case 68:
            EXPECT_EQ(reply.I32(8), 2) << what;
            break;
        case 72:
            EXPECT_EQ(reply.I32(0), 2) << what;
            break;
        // The replies to the requests that read something, such as 34 and 40, carry no status. An
        // empty body is the refusal, and it also shows that no data went out.
        default:
            EXPECT_TRUE(reply.body.empty()) << what;
    }
}

// The requests are well formed, so the missing administrator session is the reason left for
// refusing them. Several would leave a visible trace if carried out, such as the names "mallory"
// and "rogue", which the test looks for afterwards. A new administrator transaction needs a row
// here with its reply type, and a case in ExpectRefusal if that reply has a status of its own.
const AdministratorRequest kAdministratorRequests[] = {
    {33, [](CClientInterface& c) { return BuildRequest(c, 33, kAdminTexts); }, 34},
    {36,
     [](CClientInterface& c) {
         return BuildRequest(c, 36, kAdminFlagTexts, true, CBrixString("mallory"),
                             CBrixString("pw"));
     },
     7},
    {37,
     [](CClientInterface& c) {
         return BuildRequest(c, 37, kAdminFlagTexts, true, CBrixString("admin"),
                             CBrixString("admin"), CBrixString("taken-over"));
     },
     7},
    {38, [](CClientInterface& c) { return BuildRequest(c, 38, kAdminTexts, CBrixString("admin")); },
     7},
    {39, [](CClientInterface& c) { return BuildRequest(c, 39, kAdminTexts); }, 40},
    {kGetTimeSynchronization,
     [](CClientInterface& c) { return BuildRequest(c, kGetTimeSynchronization, kAdminTexts); }, 7},
    {kSetTimeSynchronization,
     [](CClientInterface& c) {
         return BuildRequest(c, kSetTimeSynchronization, kAdminByte, false);
     },
     7},
    {46, [](CClientInterface& c) { return BuildRequest(c, 46, kAdminTexts); }, 47},
    {48, [](CClientInterface& c) { return BuildRequest(c, 48, kAdminByte, false); }, 49},
    {50,
     [](CClientInterface& c) {
         return BuildRequest(c, 50, kAdminTexts, CBrixString("mallory"), CBrixString("M"),
                             CBrixString("pw"));
     },
     51},
    {52,
     [](CClientInterface& c) {
         return BuildRequest(c, 52, kAdminIdTexts, int64_t{1}, CBrixString("x"), CBrixString("x"),
                             CBrixString("pw"));
     },
     7},
    {53, [](CClientInterface& c) { return BuildRequest(c, 53, kAdminIds, int64_t{1}); }, 7},
    {54, [](CClientInterface& c) { return BuildRequest(c, 54, kAdminIds, int64_t{1}, int64_t{2}); },
     7},
    {55,
     [](CClientInterface& c) { return BuildRequest(c, 55, kAdminIds, int64_t{1}, int64_t{-1}); },
     7},
    {56, [](CClientInterface& c) { return BuildRequest(c, 56, kAdminIds, int64_t{1}); }, 7},
    {57, [](CClientInterface& c) { return BuildRequest(c, 57, kAdminTexts, CBrixString("admin")); },
     7},
    {58, [](CClientInterface& c) { return BuildRequest(c, 58, kAdminTexts, CBrixString("admin")); },
     7},
    {61,
     [](CClientInterface& c) {
         CGlobalOptions options;
         // The default is true, so false is a visible change; the test reads the option back to
         // see that it was not stored.
         options.password_change_allowed = false;
         return BuildRequest(c, 61, kAdminGlobalOptions, options);
     },
     7},
    {65, [](CClientInterface& c) { return BuildRequest(c, 65, kAdminTexts); }, 66},
    {67,
     [](CClientInterface& c) {
         return BuildRequest(c, 67, kAdminTexts, CBrixString("rogue"), CBrixString(""));
     },
     68},
    {69, [](CClientInterface& c) { return BuildRequest(c, 69, kAdminIds, int64_t{0}); }, 7},
    {70,
     [](CClientInterface& c) {
         return BuildRequest(c, 70, kAdminIdTexts, int64_t{0}, CBrixString("x"), CBrixString(""));
     },
     7},
    {71,
     [](CClientInterface& c) {
         return BuildRequest(c, 71, kAdminIdTexts, int64_t{0}, CBrixString("y"));
     },
     72},
    {73, [](CClientInterface& c) { return BuildRequest(c, 73, kAdminIds, int64_t{0}); }, 74},
    {75,
     [](CClientInterface& c) {
         CAdminPolicyFields fields;
         fields.GroupID = 0;
         return BuildRequest(c, 75, kAdminPolicyRequest, fields);
     },
     7},
};

// The hash cost given for a run is the cost of the hashes that run makes;
// hashes stored before keep theirs, and both kinds of account log on.
TEST_F(ServerSessionsTest, APasswordHashCostGivenForARunHoldsForTheHashesItMakes) {
    {
        // The scope closes the administrator's connection before the server is stopped. The
        // account made here gets its hash in a run without a cost option, so at the default cost.
        auto administrator = Administrator();
        ASSERT_NE(administrator, nullptr);
        AddUserInGroup(*administrator, "dearer", "dearer-secret", "Before");
    }
    TearDown();
    KorvaneServerProcessOptions cheap;
    cheap.arguments = {"--password-hash-iterations", "7"};
    ASSERT_TRUE(server_.Start(cheap)) << server_.Output();
    {
        auto administrator = Administrator();
        ASSERT_NE(administrator, nullptr);
        AddUserInGroup(*administrator, "cheaper", "cheaper-secret", "After");
    }
    // Both accounts log on in the run whose cost is 7. That works for "dearer" because a check
    // takes the cost from the stored hash and not from the option.
    for (const auto& [name, password] : {std::pair{"dearer", "dearer-secret"},
                                         std::pair{"cheaper", "cheaper-secret"}}) {
        int32_t result = -1;
        EXPECT_NE(LogOnUser(server_, name, password, &result), nullptr) << name;
        EXPECT_EQ(result, 0) << name;
    }
    // Stopped before the file is read, so that the test sees the final state the server left.
    TearDown();

    // The stored accounts, read as the server reads them; no session is
    // closed on the way.
    struct NoSessions : CKorvaneServerSessionHost {
        // The account class is given a session host before loading; this one refuses to close
        // connections, as none exist. It is declared before users and so outlives it.
        bool CloseConnectionById(int32_t) override { return false; }
    } no_sessions;
    CKorvaneServerUserManager users;
    users.SetServer(&no_sessions);
    users.SetFilePath(CBrixString((server_.DataFolder() + kUsersFileName).c_str()));
    ASSERT_TRUE(users.LoadUsers());
    // A stored hash starts with the method, the iterations and a closing "$". The last "$" is
    // needed for an exact match: "pbkdf2-sha256$7" would also fit a cost of 70000, while
    // "pbkdf2-sha256$7$" fits 7 alone.
    const std::string default_cost =
        "pbkdf2-sha256$" + std::to_string(CPasswordHasher::kDefaultIterations) + "$";
    for (const auto& [name, cost] : {std::pair{"dearer", default_cost},
                                     std::pair{"cheaper", std::string("pbkdf2-sha256$7$")}}) {
        CKorvaneServerUser* account = users.FindUserByName(CBrixString(name));
        ASSERT_NE(account, nullptr) << name;
        // rfind with position 0 looks for the prefix at the very start and nowhere else, so 0
        // means "begins with cost" and a mismatch gives npos.
        EXPECT_EQ(std::string(account->password.GetAnsi()).rfind(cost, 0), 0u)
            << name << ": " << account->password.GetAnsi();
    }
}

TEST_F(ServerSessionsTest, AdministratorRequestsNeedAnAdministratorSessionOnTheAdministratorPort) {
    auto administrator = Administrator();
    AddUserInGroup(*administrator, "carol", "carol-secret", "Staff");
    ASSERT_TRUE(administrator->AddAdministrator("helper", "helper-secret", false));

    int32_t result = -1;
    auto user = LogOnUser(server_, "carol", "carol-secret", &result);
    ASSERT_EQ(result, 0);
    auto anonymous_client = ConnectOnly(server_.ClientPort());
    auto anonymous_admin = ConnectOnly(server_.AdministratorPort());
    ASSERT_NE(anonymous_client, nullptr);
    ASSERT_NE(anonymous_admin, nullptr);
    // The pointers borrow from the unique_ptrs above, which live to the end of the test.
    struct Sender {
        const char* where;
        CClientInterface* client;
    };
    const Sender senders[] = {{"a user on the client port", user.get()},
                              {"no session on the client port", anonymous_client.get()},
                              {"no session on the administrator port", anonymous_admin.get()}};
    for (const Sender& sender : senders) {
        for (const AdministratorRequest& request : kAdministratorRequests) {
            // One connection carries the whole table, so this also shows that a refusal leaves the
            // connection open and usable for the next request.
            const ExchangeReply reply = Exchange(*sender.client, request.build(*sender.client));
            ExpectRefusal(reply, request.reply_type,
                          "request " + std::to_string(request.type) + " from " + sender.where);
        }
    }
    // The client's own requests need a logged-on user too.
    CGlobalOptions options;
    EXPECT_FALSE(anonymous_client->GetGlobalOptions(&options));
    EXPECT_FALSE(anonymous_client->ChangePassword("new"));
    EXPECT_FALSE(anonymous_admin->ChangePassword("new"));

    // Nothing was changed by the refused requests.
    OwnedList<CAdminDataUser> users;
    ASSERT_TRUE(administrator->GetUsers(users.list, false));
    EXPECT_EQ(users.Find("mallory"), nullptr);
    OwnedList<CAdminDataGroup> groups;
    ASSERT_TRUE(administrator->GetGroups(groups.list));
    EXPECT_EQ(groups.Find("rogue"), nullptr);
    // "Staff" has to be there: it proves that the listing really arrived and that the missing
    // "rogue" does not come from an empty list.
    ASSERT_NE(groups.Find("Staff"), nullptr);
    OwnedList<CAdminDataAdministrator> administrators;
    ASSERT_TRUE(administrator->GetAdministrators(administrators.list));
    EXPECT_EQ(administrators.Find("mallory"), nullptr);
    ASSERT_TRUE(administrator->GetGlobalOptions(options));
    EXPECT_TRUE(options.password_change_allowed);
    EXPECT_TRUE(user->GetGlobalOptions(&options));

    // An administrator who may not edit administrator accounts manages
    // users but not administrators.
    auto helper = LogOnAdministrator(server_, "helper", "helper-secret", &result);
    ASSERT_EQ(result, 0);
    EXPECT_FALSE(helper->MayEditAdministrators());
    EXPECT_FALSE(helper->AddAdministrator("mallory", "pw", true));
    // Here helper tries to give itself the right it lacks. The listing below shows that its flag
    // is still false.
    EXPECT_FALSE(helper->UpdateAdministrator("helper", "helper", "pw", true));
    EXPECT_FALSE(helper->DeleteAdministrator("admin"));
    int64_t dave = -1;
    EXPECT_EQ(helper->AddUser("dave", "Dave", "dave-secret", &dave), 0);
    OwnedList<CAdminDataAdministrator> after;
    ASSERT_TRUE(administrator->GetAdministrators(after.list));
    // The built-in administrator and helper make 2, so "mallory" was not added and "admin" not
    // deleted.
    EXPECT_EQ(after.list.GetCount(), 2);
    ASSERT_NE(after.Find("helper"), nullptr);
    EXPECT_FALSE(after.Find("helper")->MayEditAdministrators);
    EXPECT_TRUE(after.Find("helper")->LoggedOn);
}

// A user acts only for itself: a request whose header names another user is
// refused with the request's own reply and its "not allowed" status, by the
// router and by the dispatcher alike; so is a request of the other program.
TEST_F(ServerSessionsTest, RequestsForAnotherUserAreRefusedWithTheirOwnReply) {
    auto administrator = Administrator();
    AddUserInGroup(*administrator, "erin", "erin-secret", "Staff");
    int32_t result = -1;
    auto user = LogOnUser(server_, "erin", "erin-secret", &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(administrator->AddAdministrator("raw", "raw-secret", false));
    auto raw_administrator = RawAdministrator("raw", "raw-secret");
    ASSERT_NE(raw_administrator, nullptr);
    const int64_t erin = user->GetLoggedInUserID();
    // Far enough from erin's id that no account of this test has it.
    const int64_t other = erin + 1000;

    struct Case {
        const char* what;
        CClientInterface* sender;
        int64_t header_user;
        int32_t type;
        std::vector<int64_t> body;
        int32_t reply_type;
        // For a length of 4 or more the first value is compared with status; with 0 the empty body
        // is the whole refusal and status is ignored. A boolean reply is checked for 0 instead of
        // its length.
        int32_t body_length;  // -1: a boolean
        int32_t status;
    };
    // In the first four cases the header names another user. In the last two the kind of request
    // does not fit the session: erin sends an administrator's request under her own id, and an
    // administrator sends a client's.
    const Case cases[] = {
        // The router's requests.
        {"global options for another user", user.get(), other, 59, {}, 60, 0, 0},
        {"log-off of another user", user.get(), other, 30, {}, 7, -1, 0},
        // The dispatcher's.
        {"an item read for another user", user.get(), other, 179, {1}, 180, 4, 3},
        {"an item query for another user", user.get(), other, 356, {}, 357, 0, 0},
        {"a user's administrator request", user.get(), erin, 77, {}, 78, 0, 0},
        {"an administrator's item read", raw_administrator.get(), 0, 179, {1}, 180, 4, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.body.size() * 8);
        // An empty vector may give a null pointer, which memcpy must not receive even for a length
        // of 0.
        if (!c.body.empty()) {
            std::memcpy(bytes.data(), c.body.data(), bytes.size());
        }
        // The request is put together by hand so that the header can carry an id other than the
        // session's. The body takes 8 bytes for each value, so {1} makes a body of 8 bytes.
        uint8_t* request = c.sender->GetContextManager()->AllocateTransaction(
            COMM_TRANSACTION_HEADER_SIZE + static_cast<int32_t>(bytes.size()));
        ASSERT_NE(request, nullptr);
        TransactionHeader(request)->type = c.type;
        TransactionHeader(request)->logged_in_user_id = c.header_user;
        if (!bytes.empty()) {
            std::memcpy(TransactionBody(request), bytes.data(), bytes.size());
        }
        const ExchangeReply reply = Exchange(*c.sender, request);
        ASSERT_EQ(reply.type, c.reply_type) << c.what;
        if (c.body_length < 0) {
            EXPECT_EQ(reply.Bool(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(static_cast<int32_t>(reply.body.size()), c.body_length) << c.what;
        if (c.body_length >= 4) {
            EXPECT_EQ(reply.I32(0), c.status) << c.what;
        }
    }
    // The user's own session was not ended by the refused log-off.
    CGlobalOptions options;
    EXPECT_TRUE(user->GetGlobalOptions(&options));
}

TEST_F(ServerSessionsTest, TheAdministrationLockHasOneHolderAndIsDroppedWithItsConnection) {
    auto first = Administrator();
    // Nobody has logged on yet: the latest log-on is the base date.
    CAdminDataServerStatistics statistics;
    ASSERT_TRUE(first->GetServerStatistics(statistics));
    EXPECT_EQ(statistics.LastUserLoginTime, GetEpochFileTime());
    EXPECT_EQ(statistics.LoginCount, 0);
    ASSERT_TRUE(first->AddAdministrator("second", "second-secret", true));
    int32_t result = -1;
    auto second = LogOnAdministrator(server_, "second", "second-secret", &result);
    ASSERT_EQ(result, 0);

    // Taking the lock again succeeds for its holder but is not counted: after two acquisitions one
    // release frees it, and the second release below fails. A release by someone who does not hold
    // it fails too and leaves it with the holder.
    EXPECT_TRUE(first->AcquireAccountEditLock());
    EXPECT_TRUE(first->AcquireAccountEditLock());
    EXPECT_FALSE(second->AcquireAccountEditLock());
    EXPECT_FALSE(second->ReleaseAccountEditLock());
    EXPECT_TRUE(first->ReleaseAccountEditLock());
    EXPECT_FALSE(first->ReleaseAccountEditLock());

    EXPECT_TRUE(second->AcquireAccountEditLock());
    EXPECT_FALSE(first->AcquireAccountEditLock());
    // A logged-on administrator is not deleted.
    EXPECT_FALSE(first->DeleteAdministrator("second"));
    second->Disconnect();
    // The server drops the lock once it notices the closed connection, hence the polling. From
    // here on first holds the lock itself, so the deletion below waits for nothing but the end of
    // second's session.
    EXPECT_TRUE(Eventually([&] { return first->AcquireAccountEditLock(); }));
    EXPECT_TRUE(Eventually([&] { return first->DeleteAdministrator("second"); }));
}

// While one administrator holds the account-edit lock, another one's
// account changes are refused; the holder's go through, and once its
// connection closes the others' do too.
TEST_F(ServerSessionsTest, AccountChangesWaitForTheAccountEditLock) {
    auto first = Administrator();
    ASSERT_TRUE(first->AddAdministrator("second", "second-secret", true));
    ASSERT_TRUE(first->AddAdministrator("spare", "spare-secret", true));
    int64_t erin = -1;
    ASSERT_EQ(first->AddUser("erin", "Erin", "erin-secret", &erin), 0);
    int32_t result = -1;
    auto second = LogOnAdministrator(server_, "second", "second-secret", &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(second->AcquireAccountEditLock());

    // The same list runs twice, refused at first and accepted later, so the order matters for the
    // second run: erin and spare are changed before they are deleted, and each change reports
    // acceptance as true.
    const struct {
        const char* what;
        std::function<bool(CAdminInterface&)> change;
    } changes[] = {
        {"add a user",
         [](CAdminInterface& a) {
             int64_t id = -1;
             return a.AddUser("fred", "Fred", "fred-secret", &id) == 0;
         }},
        {"update a user", [&](CAdminInterface& a) { return a.UpdateUser(erin, "erin", "Erin E", ""); }},
        {"set a user's group", [&](CAdminInterface& a) { return a.SetUserGroup(erin, -1); }},
        {"add an administrator",
         [](CAdminInterface& a) { return a.AddAdministrator("gina", "gina-secret", false); }},
        {"update an administrator",
         [](CAdminInterface& a) { return a.UpdateAdministrator("spare", "spare", "", false); }},
        {"delete an administrator", [](CAdminInterface& a) { return a.DeleteAdministrator("spare"); }},
        {"delete a user", [&](CAdminInterface& a) { return a.DeleteUser(erin); }},
    };
    for (const auto& c : changes) {
        EXPECT_FALSE(c.change(*first)) << c.what;
    }
    // Nothing reached the accounts; reading them is no change.
    CBrixList users;
    ASSERT_TRUE(first->GetUsers(users, true));
    // The count of 1 is erin alone: fred was not added and erin was not deleted.
    EXPECT_EQ(users.GetCount(), 1);
    // This list is a plain one that does not free its records, so they are taken out and deleted
    // here.
    for (void* user = users.RemoveHead(); user != nullptr; user = users.RemoveHead()) {
        delete static_cast<CAdminDataUser*>(user);
    }
    EXPECT_TRUE(second->UpdateUser(erin, "erin", "Erin Second", "")) << "the holder edits";

    second->Disconnect();
    for (const auto& c : changes) {
        // Repeating a change is harmless, because a refused attempt alters nothing and the polling
        // stops at the first accepted one.
        EXPECT_TRUE(Eventually([&] { return c.change(*first); })) << c.what;
    }
}

TEST_F(ServerSessionsTest, AccountsGroupsPoliciesAndOptionsAreOnDiskAfterARestart) {
    auto administrator = Administrator();
    int64_t group_id = -1;
    const int64_t erin =
        AddUserInGroup(*administrator, "erin", "erin-secret", "Testers", &group_id);
    ASSERT_NE(erin, -1);
    // The empty text leaves the password as it is: erin still logs on with "erin-secret" further
    // down.
    ASSERT_TRUE(administrator->UpdateUser(erin, "erin", "Erin Evans", ""));
    CAdminDataGroup group;
    group.GroupID = group_id;
    group.ExplicitLoginRequired = true;
    group.MayChangePassword = true;
    CKorvaneUserRightsManager rights;
    ASSERT_TRUE(rights.SetProductRights(17, kRightsCommentOnly));
    ASSERT_TRUE(administrator->SetGroupPolicy(group, rights));
    // CopyGroup answers 0 when the copy was made, 1 when the new name is taken regardless of case,
    // and 2 when the group to copy does not exist, as with 4711.
    EXPECT_EQ(administrator->CopyGroup(group_id, "Testers copy"), 0);
    EXPECT_EQ(administrator->CopyGroup(group_id, "testers"), 1);
    EXPECT_EQ(administrator->CopyGroup(4711, "Nothing"), 2);
    ASSERT_TRUE(administrator->AddAdministrator("frank", "frank-secret", false));
    CGlobalOptions options;
    // The option that allows password changes keeps its default of true, which the ChangePassword
    // call below depends on.
    options.remember_login_forbidden = true;
    options.date_format = 1;
    ASSERT_TRUE(administrator->SetGlobalOptions(options));
    // The clock-synchronisation option, which no program sends.
    auto raw = RawAdministrator("frank", "frank-secret");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Exchange(*raw, BuildRequest(*raw, kSetTimeSynchronization, kAdminByte, false)).Bool(),
              1);
    EXPECT_EQ(Exchange(*raw, BuildRequest(*raw, kGetTimeSynchronization, kAdminTexts)).Bool(), 0);
    raw.reset();

    // The user changes the password of the own account.
    int32_t result = -1;
    auto user = LogOnUser(server_, "erin", "erin-secret", &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(user->ChangePassword("erin-new"));
    // Only the own account's: another id in the request is refused.
    EXPECT_EQ(
        Exchange(*user, BuildRequest(*user, COMM_TRANSACTION_62_CHANGE_PASSWORD,
                                     kChangePasswordRequest, int64_t{erin + 1}, CBrixString("x")))
            .Bool(),
        0);
    // The clients go before the server they are connected to is stopped. What is read after the
    // restart then comes from new connections and from what was stored.
    user.reset();
    administrator.reset();

    Restart();

    administrator = Administrator();
    OwnedList<CAdminDataUser> users;
    ASSERT_TRUE(administrator->GetUsers(users.list, false));
    ASSERT_NE(users.Find("erin"), nullptr);
    EXPECT_STREQ(users.Find("erin")->FullName.GetAnsi(), "Erin Evans");
    EXPECT_EQ(users.Find("erin")->GroupID, group_id);
    // The account is stored but its session is not, so erin is logged off after a restart.
    EXPECT_FALSE(users.Find("erin")->LoggedIn);
    // Group -1 takes the account out of its group.
    int64_t gary = -1;
    ASSERT_EQ(administrator->AddUser("gary", "Gary", "g", &gary), 0);
    ASSERT_TRUE(administrator->SetUserGroup(gary, group_id));
    EXPECT_FALSE(administrator->SetUserGroup(gary, 4711));
    ASSERT_TRUE(administrator->SetUserGroup(gary, -1));
    OwnedList<CAdminDataGroup> groups;
    ASSERT_TRUE(administrator->GetGroups(groups.list));
    ASSERT_NE(groups.Find("Testers"), nullptr);
    EXPECT_TRUE(groups.Find("Testers")->ExplicitLoginRequired);
    // erin is the one member left: gary joined, which made 2, the move to the unknown group 4711
    // was refused, and group -1 took him out again.
    EXPECT_EQ(groups.Find("Testers")->UserCount, 1);
    ASSERT_NE(groups.Find("Testers copy"), nullptr);
    CAdminDataGroup read;
    read.GroupID = group_id;
    CKorvaneUserRightsManager read_rights;
    ASSERT_TRUE(administrator->GetGroupPolicy(read, read_rights));
    EXPECT_TRUE(read.ExplicitLoginRequired);
    EXPECT_EQ(read_rights.GetProductRights(17), kRightsCommentOnly);
    // One entry, the level of product 17; the round trip through the disk adds no entries for
    // other products.
    EXPECT_EQ(read_rights.GetCount(), 1);
    OwnedList<CAdminDataAdministrator> administrators;
    ASSERT_TRUE(administrator->GetAdministrators(administrators.list));
    ASSERT_NE(administrators.Find("frank"), nullptr);
    EXPECT_FALSE(administrators.Find("frank")->MayEditAdministrators);
    CGlobalOptions read_options;
    ASSERT_TRUE(administrator->GetGlobalOptions(read_options));
    EXPECT_TRUE(read_options.remember_login_forbidden);
    // Not set by the test before the restart, so this shows that a default survives being stored
    // next to changed options.
    EXPECT_TRUE(read_options.password_change_allowed);
    EXPECT_EQ(read_options.date_format, 1);
    raw = RawAdministrator("frank", "frank-secret");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Exchange(*raw, BuildRequest(*raw, kGetTimeSynchronization, kAdminTexts)).Bool(), 0);

    // The new password holds, the old one no longer does.
    LogOnUser(server_, "erin", "erin-secret", &result);
    EXPECT_EQ(result, 2);
    user = LogOnUser(server_, "erin", "erin-new", &result);
    ASSERT_EQ(result, 0);
    CGlobalOptions client_options;
    ASSERT_TRUE(user->GetGlobalOptions(&client_options));
    EXPECT_EQ(client_options.date_format, 1);

    // Users may not change their password once the setting says so; a
    // policy change logs the group's members off.
    options.password_change_allowed = false;
    // The options object still holds the values stored before the restart, so this call changes
    // the password setting and leaves the date format as it was. It applies at once to erin, who
    // is already logged on.
    ASSERT_TRUE(administrator->SetGlobalOptions(options));
    EXPECT_FALSE(user->ChangePassword("erin-third"));
    group.ExplicitLoginRequired = false;
    // ExplicitLoginRequired goes from true to false while the rights stay the same. That one
    // difference is needed for the log-off below, since an unchanged policy ends no session.
    ASSERT_TRUE(administrator->SetGroupPolicy(group, rights));
    EXPECT_TRUE(Eventually([&] { return !user->GetGlobalOptions(&client_options); }));
}

}  // namespace
