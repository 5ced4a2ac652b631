/*
 * Tests the life of the administrator connection: logging in, being refused, closing, losing the
 * server, waiting in vain for a reply, and being destroyed while the server closes its end.
 * kFailureCases pairs senders with the value they return when they cannot send, and is run on a
 * client that never connected and on one whose server has gone. Tests on the AdminConnection
 * fixture start logged in to its scripted server. Connection events come in their own time, so
 * checks poll with WaitUntil, while admin.dropped and admin.changed count the callbacks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "admin/shell/admin_interface.h"
#include "admin/shell/admin_interface_socket.h"
#include "admin/shell/tests/admin_session.h"
#include "admin_protocol/admin_transactions.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

namespace {

// The limit only ends a wait for an event that never comes; a loaded
// machine may take seconds to bring one that does.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 30000) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more after the limit, as the condition may have come true during the last sleep.
    return condition();
}

// Every sender with the value it returns when it cannot send.
struct FailureCase {
    const char* name;
    // Returns int64_t so that bool and int32_t results fit one type; false becomes 0.
    std::function<int64_t(CAdminInterface&)> call;
    // This is 0 for calls that return bool. Calls with result codes have their own value, such as
    // 3 for AddUser, 2 for AddGroup and 1 for DeleteNotification, so a failure cannot be tested
    // for in the same way everywhere.
    int64_t failure;
};

// Both tests that use this table run it from top to bottom on one client. Arguments such as id 1
// and name "x" are chosen because catalogue calls refuse a negative id or an empty name before
// sending, which would hide the path tested here.
const FailureCase kFailureCases[] = {
    {"AddAdministrator", [](CAdminInterface& a) { return a.AddAdministrator("x", "y", true); }, 0},
    {"UpdateAdministrator",
     [](CAdminInterface& a) { return a.UpdateAdministrator("x", "y", "", true); }, 0},
    {"DeleteAdministrator", [](CAdminInterface& a) { return a.DeleteAdministrator("x"); }, 0},
    {"GetAdministrators",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetAdministrators(l);
     },
     0},
    {"AcquireAccountEditLock", [](CAdminInterface& a) { return a.AcquireAccountEditLock(); }, 0},
    {"ReleaseAccountEditLock", [](CAdminInterface& a) { return a.ReleaseAccountEditLock(); }, 0},
    {"GetUserAssignments",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetUserAssignments(l);
     },
     0},
    {"GetUsers",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetUsers(l, false);
     },
     0},
    {"AddUser", [](CAdminInterface& a) { return a.AddUser("x", "", "", nullptr); }, 3},
    {"UpdateUser", [](CAdminInterface& a) { return a.UpdateUser(1, "x", "", ""); }, 0},
    {"DeleteUser", [](CAdminInterface& a) { return a.DeleteUser(1); }, 0},
    {"ApplyUserAssignments", [](CAdminInterface& a) { return a.ApplyUserAssignments(1, 2); }, 0},
    {"SetUserGroup", [](CAdminInterface& a) { return a.SetUserGroup(1, 2); }, 0},
    {"ForceLogOut", [](CAdminInterface& a) { return a.ForceLogOut(1); }, 0},
    {"GetGroups",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetGroups(l);
     },
     0},
    {"AddGroup", [](CAdminInterface& a) { return a.AddGroup("x", "", nullptr); }, 2},
    {"DeleteGroup", [](CAdminInterface& a) { return a.DeleteGroup(1); }, 0},
    {"UpdateGroup", [](CAdminInterface& a) { return a.UpdateGroup(1, "x", ""); }, 0},
    {"CopyGroup", [](CAdminInterface& a) { return a.CopyGroup(1, "x"); }, 2},
    {"GetGroupPolicy",
     [](CAdminInterface& a) {
         CAdminDataGroup g;
         CKorvaneUserRightsManager r;
         return a.GetGroupPolicy(g, r);
     },
     0},
    {"SetGroupPolicy",
     [](CAdminInterface& a) {
         CAdminDataGroup g;
         CKorvaneUserRightsManager r;
         return a.SetGroupPolicy(g, r);
     },
     0},
    {"GetGlobalOptions",
     [](CAdminInterface& a) {
         CGlobalOptions o;
         return a.GetGlobalOptions(o);
     },
     0},
    {"SetGlobalOptions",
     [](CAdminInterface& a) {
         CGlobalOptions o;
         return a.SetGlobalOptions(o);
     },
     0},
    {"GetServerStatistics",
     [](CAdminInterface& a) {
         CAdminDataServerStatistics s;
         return a.GetServerStatistics(s);
     },
     0},
    {"CheckForUpdate",
     [](CAdminInterface& a) { return a.CheckForUpdate(nullptr, nullptr, nullptr); }, 3},
    {"GetBackupSettings",
     [](CAdminInterface& a) {
         CKorvaneDataDatabaseBackupSettings s;
         return a.GetBackupSettings(s);
     },
     0},
    {"SetBackupSettings",
     [](CAdminInterface& a) {
         CKorvaneDataDatabaseBackupSettings s;
         return a.SetBackupSettings(s);
     },
     0},
    {"GetBackupResults",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetBackupResults(l);
     },
     0},
    {"ClearBackupResults", [](CAdminInterface& a) { return a.ClearBackupResults(); }, 0},
    {"StartBackup", [](CAdminInterface& a) { return a.StartBackup(); }, 0},
    {"RestoreDatabase", [](CAdminInterface& a) { return a.RestoreDatabase("a", "b", nullptr); }, 0},
    {"AnalyzeDatabaseIntegrity", [](CAdminInterface& a) { return a.AnalyzeDatabaseIntegrity(); },
     2},
    {"IsDatabaseAvailable", [](CAdminInterface& a) { return a.IsDatabaseAvailable(); }, 0},
    {"GetProducts",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetProducts(l, false);
     },
     0},
    {"AddProduct", [](CAdminInterface& a) { return a.AddProduct("x", "", nullptr); }, 2},
    {"UpdateProduct", [](CAdminInterface& a) { return a.UpdateProduct(1, "x", "", -1); }, 0},
    {"DeleteProduct", [](CAdminInterface& a) { return a.DeleteProduct(1); }, 0},
    {"GetWorkflowSteps",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetWorkflowSteps(l, 0);
     },
     0},
    {"AddWorkflowStep", [](CAdminInterface& a) { return a.AddWorkflowStep("x", "", nullptr); }, 2},
    {"UpdateWorkflowStep", [](CAdminInterface& a) { return a.UpdateWorkflowStep(1, "x", ""); }, 0},
    {"DeleteWorkflowStep", [](CAdminInterface& a) { return a.DeleteWorkflowStep(1); }, 2},
    {"GetWorkflowTransitions",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetWorkflowTransitions(l, 0);
     },
     0},
    {"AddWorkflowTransition",
     [](CAdminInterface& a) { return a.AddWorkflowTransition("x", "", nullptr); }, 2},
    {"UpdateWorkflowTransition",
     [](CAdminInterface& a) { return a.UpdateWorkflowTransition(1, "x", ""); }, 0},
    {"DeleteWorkflowTransition", [](CAdminInterface& a) { return a.DeleteWorkflowTransition(1); },
     2},
    {"GetWorkflowDefinitions",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetWorkflowDefinitions(l, 0);
     },
     0},
    {"AddWorkflow", [](CAdminInterface& a) { return a.AddWorkflow("x", "", nullptr); }, 2},
    {"UpdateWorkflow", [](CAdminInterface& a) { return a.UpdateWorkflow(1, "x", ""); }, 0},
    {"DeleteWorkflow", [](CAdminInterface& a) { return a.DeleteWorkflow(1); }, 2},
    {"CopyWorkflow", [](CAdminInterface& a) { return a.CopyWorkflow(1, "x", nullptr); }, 2},
    {"SaveWorkflowDefinition",
     [](CAdminInterface& a) {
         CBrixList s;
         CBrixList t;
         return a.SaveWorkflowDefinition(1, s, t);
     },
     0},
    {"GetWorkflowDefinition",
     [](CAdminInterface& a) {
         CBrixList s;
         CBrixList t;
         return a.GetWorkflowDefinition(1, s, t);
     },
     0},
    {"GetStepItemCount", [](CAdminInterface& a) { return a.GetStepItemCount(1, 2, nullptr); }, 0},
    {"SendStepMapping",
     [](CAdminInterface& a) {
         CBrixOptimizedMap m;
         // One pair is needed, since an empty mapping returns the same false before the connection
         // matters.
         m.SetAt64(1, 2);
         const bool sent = a.SendStepMapping(m);
         // The result is kept in sent so that the map can be cleared before the lambda returns.
         m.RemoveAllAndFreeValues();
         return sent;
     },
     0},
    {"GetWorkflowSchemas",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetWorkflowSchemas(l, -1);
     },
     0},
    {"AddWorkflowSchema",
     [](CAdminInterface& a) { return a.AddWorkflowSchema("x", "", 1, nullptr); }, 2},
    {"UpdateWorkflowSchema", [](CAdminInterface& a) { return a.UpdateWorkflowSchema(1, "x", ""); },
     0},
    {"DeleteWorkflowSchema", [](CAdminInterface& a) { return a.DeleteWorkflowSchema(1); }, 2},
    {"CopyWorkflowSchema", [](CAdminInterface& a) { return a.CopyWorkflowSchema(1, "x", nullptr); },
     2},
    {"AddItemTypeToSchema",
     [](CAdminInterface& a) { return a.AddItemTypeToSchema(1, 2, 3, nullptr); }, 2},
    {"RemoveItemTypeFromSchema",
     [](CAdminInterface& a) {
         // Without an answer nothing was refused either.
         bool refused = true;
         // As refused starts out true, the case gives 0 only if the call itself sets it to false.
         // Leaving it untouched would give 1 and fail the test.
         return a.RemoveItemTypeFromSchema(1, 2, &refused) || refused;
     },
     0},
    {"GetNotifications",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetNotifications(l, 1, 2, 3, 4);
     },
     0},
    {"AddNotification",
     [](CAdminInterface& a) {
         CKorvaneDataNotificationDefinition r;
         return a.AddNotification(r, nullptr);
     },
     3},
    {"UpdateNotification",
     [](CAdminInterface& a) {
         CKorvaneDataNotificationDefinition r;
         r.ID = 1;
         return a.UpdateNotification(r);
     },
     0},
    {"DeleteNotification", [](CAdminInterface& a) { return a.DeleteNotification(1); }, 1},
    {"HasStepNotifications", [](CAdminInterface& a) { return a.HasStepNotifications(1, 2, 3, 4); },
     0},
    {"GetItemTypes",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetItemTypes(l);
     },
     0},
    {"AddItemType",
     [](CAdminInterface& a) {
         CKorvaneDataItemType r;
         // Without a name the add would return the same 3 before trying to send, and the case
         // would say nothing about the connection. The same holds for priorities and categories
         // below.
         r.Name = "x";
         return a.AddItemType(r, nullptr);
     },
     3},
    {"UpdateItemType",
     [](CAdminInterface& a) {
         CKorvaneDataItemType r;
         // Id and name are both needed, since an update lacking either is refused with the same
         // false before sending.
         r.ID = 1;
         r.Name = "x";
         return a.UpdateItemType(r);
     },
     0},
    {"DeleteItemType", [](CAdminInterface& a) { return a.DeleteItemType(1); }, 2},
    {"GetItemPriorities",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetItemPriorities(l);
     },
     0},
    {"AddItemPriority",
     [](CAdminInterface& a) {
         CKorvaneDataItemPriority r;
         r.Name = "x";
         return a.AddItemPriority(r, nullptr);
     },
     3},
    {"UpdateItemPriority",
     [](CAdminInterface& a) {
         CKorvaneDataItemPriority r;
         r.ID = 1;
         r.Name = "x";
         return a.UpdateItemPriority(r);
     },
     0},
    {"DeleteItemPriority", [](CAdminInterface& a) { return a.DeleteItemPriority(1); }, 2},
    {"GetItemCategories",
     [](CAdminInterface& a) {
         CBrixList l;
         return a.GetItemCategories(l);
     },
     0},
    {"AddItemCategory",
     [](CAdminInterface& a) {
         CKorvaneDataItemCategory r;
         r.Name = "x";
         return a.AddItemCategory(r, nullptr);
     },
     3},
    {"UpdateItemCategory",
     [](CAdminInterface& a) {
         CKorvaneDataItemCategory r;
         r.ID = 1;
         r.Name = "x";
         return a.UpdateItemCategory(r);
     },
     0},
    {"DeleteItemCategory", [](CAdminInterface& a) { return a.DeleteItemCategory(1); }, 2},
};

using AdminConnection = AdminSession;

}  // namespace

// The fixture has already logged in, so the request is looked up afterwards with LastBody. The
// name sent was "admin", while GetUserName gives "Admin", so the client does not simply keep what
// was typed.
TEST_F(AdminConnection, LoginSendsTheNamesAndKeepsTheStoredSpelling) {
    EXPECT_EQ(LastBody(COMM_TRANSACTION_23_ADMIN_LOGIN),
              std::vector<uint8_t>(AdminTexts({"admin", "secret"})));
    EXPECT_TRUE(admin.GetUserName() == "Admin");
    // The right comes with the log-in reply. It is absent here and present after LoginReply(1, 0)
    // in the next test.
    EXPECT_FALSE(admin.MayEditAdministrators());
    EXPECT_EQ(admin.GetServerPort(), server.GetPort());
}

// Results 1 and 2 are passed on from the reply, while a reply of the wrong type or length, or none
// at all, becomes 3. In every case both ends must see the connection closed afterwards.
TEST_F(AdminConnection, RefusedLoginsCloseTheConnectionTheyOpened) {
    // Only the unanswered log-in waits for its limit to run out; a reply
    // that comes is waited for however loaded the machine is.
    constexpr int32_t kGivenUpMs = 200;
    constexpr int32_t kPatientMs = 30000;
    struct Case {
        const char* name;
        ScriptedReply reply;
        int32_t result;
        int32_t wait_limit_ms;
    };
    // The reply of another type carries LoginReply(1, 0), contents that would mean success, so
    // only its type can make it fail. The short reply has 3 bytes. Type 0 with an empty body makes
    // the server send no reply.
    const Case cases[] = {
        {"logged in elsewhere", {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, LoginReply(1, 1)}, 1, kPatientMs},
        {"wrong password", {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, LoginReply(1, 2)}, 2, kPatientMs},
        {"unsupported", {COMM_TRANSACTION_6_UNSUPPORTED_RESULT, {}}, 3, kPatientMs},
        {"another reply type", {COMM_TRANSACTION_7_BOOL_RESULT, LoginReply(1, 0)}, 3, kPatientMs},
        {"short reply", {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, ScriptedBody().U8(1).Zero(2)}, 3,
         kPatientMs},
        {"no reply", {0, {}}, 3, kGivenUpMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit stays on admin until it is changed, so each case sets its own, and the long
        // one is put back after the loop.
        admin.wait_limit_ms = c.wait_limit_ms;
        server.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN, c.reply);
        // In the first round the client is still logged in from the fixture, so that round also
        // replaces a live connection.
        EXPECT_EQ(admin.ConnectAndLogin(CBrixString("admin"), CBrixString("x")), c.result);
        EXPECT_FALSE(admin.IsLoggedIn());
        EXPECT_FALSE(admin.GetSocket()->IsConnected());
        // The client's end is closed when the call returns, but the server may notice later, so
        // its count is polled.
        EXPECT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 0; }));
    }
    // The next log-in opens a new connection.
    admin.wait_limit_ms = kPatientMs;
    // The reply stored last is the silent one, which has to be replaced before a log-in can
    // succeed.
    server.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                    {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, LoginReply(1, 0)});
    EXPECT_TRUE(Relogin());
    EXPECT_TRUE(admin.MayEditAdministrators());
    // Connections closed after a refusal are the client's own doing and must not be reported as
    // dropped.
    EXPECT_EQ(admin.dropped, 0);
}

TEST_F(AdminConnection, NoServerIsNoConnection) {
    // Closing first means that stopping the server breaks no live connection, and both calls below
    // start from a closed one.
    admin.Disconnect();
    server.Stop();
    EXPECT_EQ(admin.ConnectAndLogin(CBrixString("admin"), CBrixString("secret")), 3);
    // Login without an open connection gives the same 3 as a connect that fails, so callers see
    // one code for both.
    EXPECT_EQ(admin.Login(CBrixString("admin"), CBrixString("secret")), 3);
}

// A plain TEST, because the fixture would log in first. Nothing but the constructor has run on
// this client, and the senders must still return their failure values.
TEST(AdminConnectionState, EverySenderFailsWithoutALogin) {
    CAdminInterface never_connected;
    EXPECT_FALSE(never_connected.IsLoggedIn());
    // False means that there was no connection to close.
    EXPECT_FALSE(never_connected.Disconnect());
    for (const FailureCase& c : kFailureCases) {
        EXPECT_EQ(c.call(never_connected), c.failure) << c.name;
    }
}

TEST_F(AdminConnection, AfterTheServerGoesEveryRequestFailsAtOnce) {
    server.CloseConnections();
    // The log-in state and the dropped callback are waited for separately, as one may be visible
    // before the other. Sending earlier could still find the client logged in.
    ASSERT_TRUE(WaitUntil([&] { return !admin.IsLoggedIn(); }));
    ASSERT_TRUE(WaitUntil([&] { return admin.dropped == 1; }));
    // Removes the fixture's log-in from the count, so the check for 0 covers the failure cases
    // alone.
    server.ClearRequests();
    const auto start = std::chrono::steady_clock::now();
    for (const FailureCase& c : kFailureCases) {
        EXPECT_EQ(c.call(admin), c.failure) << c.name;
    }
    // The two seconds are for the whole table together, so senders have to fail on the missing
    // connection and not by sitting out a wait for a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(server.RequestCount(), 0u);
    // Still 1: the loss is reported once, and the requests that fail after it do not report it
    // again.
    EXPECT_EQ(admin.dropped, 1);
}

// Disconnect returns true when it closed a connection and false when there was none, hence true
// first and then false. None of these closings may count as dropped.
TEST_F(AdminConnection, ClosingFromTheProgramIsNoLostConnection) {
    EXPECT_TRUE(admin.Disconnect());
    EXPECT_FALSE(admin.IsLoggedIn());
    EXPECT_FALSE(admin.Disconnect());
    EXPECT_TRUE(Relogin());
    EXPECT_TRUE(Relogin());  // reconnecting closes the old connection first
    // A wrong dropped callback could arrive shortly after the close, so it gets 50 ms to show up
    // before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(admin.dropped, 0);
}

TEST_F(AdminConnection, ARequestWithoutReplyFailsWhenTheWaitIsGivenUp) {
    // Kept short because three waits in this test are meant to run out, about 600 ms together.
    admin.wait_limit_ms = 200;
    server.SetReply(COMM_TRANSACTION_48_GET_USERS, {0, {}});
    server.SetReply(COMM_TRANSACTION_50_ADD_USER, {0, {}});
    server.SetReply(COMM_TRANSACTION_69_DELETE_GROUP, {0, {}});
    Records<CAdminDataUser> users;
    EXPECT_FALSE(admin.GetUsers(users.list, false));
    int64_t id = 77;
    EXPECT_EQ(admin.AddUser("jo", "", "", &id), 3);
    // Without a reply id keeps its old value, whereas AddProduct sets it to -1 after a broken
    // reply. Callers have to go by the result and not by the id.
    EXPECT_EQ(id, 77);
    EXPECT_FALSE(admin.DeleteGroup(4));
    // The connection stays usable; a reply that comes is waited for.
    EXPECT_TRUE(admin.IsLoggedIn());
    admin.wait_limit_ms = 30000;
    // The same delete that failed above succeeds once it is answered, so requests given up earlier
    // do not block later ones.
    server.SetReply(COMM_TRANSACTION_69_DELETE_GROUP, Ack());
    EXPECT_TRUE(admin.DeleteGroup(4));
}

// Here the server side sends and the client answers. The change notice is taken without a reply,
// while a request that only a server handles is answered as unsupported; neither ends the session.
TEST_F(AdminConnection, ServerNoticesAreTakenAndOtherRequestsRefused) {
    // The one connection the server accepted.
    CCommSocket* accepted = nullptr;
    // Sockets are looked up by id, so the first 16 ids are tried. The dynamic_cast gives null for
    // a null pointer or another kind of socket, and the two calls after it narrow the search to an
    // active connection that the server accepted.
    for (int32_t id = 0; id < 16 && accepted == nullptr; ++id) {
        auto* socket = dynamic_cast<CCommSocket*>(server.GetContextManager()->FindSocket(id));
        if (socket != nullptr && socket->IsAcceptedConnection() && socket->IsActive()) {
            accepted = socket;
        }
    }
    ASSERT_NE(accepted, nullptr);
    CCommTransactionContextManager* manager = server.GetContextManager();
    // Returns true only if a reply came, with its type in reply_type; on false reply_type is left
    // as it was.
    auto send = [&](int32_t type, int32_t* reply_type) {
        uint8_t* request = manager->AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 4, -1, -1);
        TransactionHeader(request)->type = type;
        CCommTransactionContext* context = nullptr;
        if (!accepted->SendAndWait(request, &context, nullptr)) {
            return false;
        }
        *reply_type = TransactionHeader(context->GetReply())->type;
        // The reply is reached through the context, so its type has to be copied out before the
        // context is released.
        manager->ReleaseContext(context);
        return true;
    };
    int32_t reply_type = 0;
    // False is the wanted outcome: no reply comes back for a notice, and the count of 1 below
    // shows that it did arrive.
    EXPECT_FALSE(send(COMM_TRANSACTION_35_ADMIN_CONNECTION_CHANGED, &reply_type));
    EXPECT_EQ(admin.changed, 1);
    ASSERT_TRUE(send(COMM_TRANSACTION_36_ADD_ADMINISTRATOR, &reply_type));
    EXPECT_EQ(reply_type, COMM_TRANSACTION_6_UNSUPPORTED_RESULT);
    // The refused request must not be taken for a second notice.
    EXPECT_EQ(admin.changed, 1);
    EXPECT_TRUE(admin.IsLoggedIn());
}

// An administrator whose connection the server drops while its own part is
// being destroyed: no callback may reach that part any more.
class DepartingAdmin : public CAdminInterface {
public:
    // Keeps a plain pointer that the destructor still uses, so the server has to outlive this
    // object.
    explicit DepartingAdmin(ScriptedServer* server) : server_(server) {}
    ~DepartingAdmin() override {
        // Called here and not left to the base destructor, because by then the overrides and
        // members of this class no longer exist. going_ is set afterwards so that callbacks during
        // Teardown are not counted, and the connections are closed last, when any callback is one
        // too many.
        Teardown();
        going_ = true;
        server_->CloseConnections();
        // A callback would come within moments of the close.
        WaitUntil([&] { return late_callbacks > 0; }, 500);
        // When nothing goes wrong the wait above runs its full 500 ms, and the count is still 0
        // here.
        if (late_callbacks > 0) {
            // ADD_FAILURE marks the running test as failed from within a destructor, where the
            // fatal ASSERT macros cannot be used.
            ADD_FAILURE() << "a callback reached an administrator being destroyed";
        }
    }
    // Overridden only to count the call. The base version still has to run so that the log-in
    // state is reset.
    void ResetLogInState() override {
        Note();
        CAdminInterface::ResetLogInState();
    }
    void OnConnectionDropped() override { Note(); }

private:
    // Callbacks of an ordinary log-in or close come while going_ is false and are ignored.
    void Note() {
        if (going_) {
            ++late_callbacks;
        }
    }
    ScriptedServer* server_;
    // Both are atomic because a callback may run on another thread than the destructor that waits
    // for it.
    std::atomic<bool> going_{false};
    std::atomic<int> late_callbacks{0};
};

// The real check is in ~DepartingAdmin, which runs at the end of this scope with the client still
// logged in. server is declared first and so destroyed last, as that destructor requires.
TEST(AdminTeardownTest, AnAdministratorBeingDestroyedHearsNothingOfItsConnection) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    server.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                    {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, LoginReply(0, 0)});
    DepartingAdmin admin(&server);
    admin.SetServerHost(CBrixString("127.0.0.1"));
    admin.SetServerPort(server.GetPort());
    ASSERT_EQ(admin.ConnectAndLogin(CBrixString("admin"), CBrixString("secret")), 0);
}

// Needs no connection. The last check depends on the file name of the test program,
// admin_shell_tests, and has to be changed if the program is renamed.
TEST(AdminInstallation, FilePathsLieInTheProgramFolder) {
    CAdminInterface admin;
    const CBrixString path = admin.GetInstallFilePath(CBrixString("KorvaneServer"));
    ASSERT_FALSE(path.IsEmpty());
    CBrixString copy = path;
    // The text searched for is 14 characters long with its slash, so finding it at the length
    // minus 14 means that the path ends with it.
    EXPECT_EQ(std::string(copy.GetAnsi()).rfind("/KorvaneServer"), copy.GetLength() - 14u);
    EXPECT_FALSE(admin.IsProgramInstalled(CBrixString("no-such-program")));
    // The test program itself is installed in its own folder.
    EXPECT_TRUE(admin.IsProgramInstalled(CBrixString("admin_shell_tests")));
}
