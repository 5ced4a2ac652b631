/*
 * Exercises the client's connection handling against a scripted server in the same process: log-in
 * results, plain requests, waits that run out, and notices of lost or closed connections. The
 * usual order is to start the server, script the log-in reply, set host and port, and connect;
 * later replies are set just before the request they answer. Several tests also wait for the
 * context count to return to zero, since an exchange must not leave its context behind, however it
 * ended. The attachment test at the end needs no connection.
 */
#include "client_protocol/client_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "client_protocol/tests/client_test_support.h"

namespace {

// Polls every 5 ms until the condition holds or the time is up, for state that changes on another
// thread. The condition runs many times, so it should have no side effects. A long limit costs
// time only when the condition stays false.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, in case the condition came true during the final sleep.
    return condition();
}

// Results 0, 1 and 2 are taken from the reply itself. A reply that cannot be used gives 4: a wrong
// type, a body cut short, a text length beyond the data, or no reply within the wait.
TEST(ClientLoginTest, OnlyASoundLogInResultLogsOn) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        int32_t result;
        bool stays_connected;
    };
    // The damaged rows still begin with result 0, so a client that acted on it before checking the
    // rest would log on. "short body" has 8 bytes where the two numbers alone take 4 + 8 = 12, and
    // "name past the end" announces a length of 1000 with 5 bytes following.
    const std::vector<Case> cases = {
        {"success", {29, ScriptedBody().I32(0).I64(77).Texts({"Grace Hopper"})}, 0, true},
        {"already logged on", {29, ScriptedBody().I32(1).I64(-1).Texts({""})}, 1, false},
        {"refused", {29, ScriptedBody().I32(2).I64(-1).Texts({""})}, 2, false},
        {"boolean reply", {7, ScriptedBody().U8(1).U8(0)}, 4, false},
        {"unsupported", {6, {}}, 4, false},
        {"another reply type", {28, ScriptedBody().I32(0).I64(77).Texts({"x"})}, 4, false},
        {"short body", {29, ScriptedBody().I32(0).I32(77)}, 4, false},
        {"name past the end",
         {29, ScriptedBody().I32(0).I64(77).I32(1000).U8(0).Zero(4)},
         4,
         false},
        {"no reply", {0, {}}, 4, false},
    };
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN, c.reply);
        server.ClearRequests();
        // A new client for each row, so that no user id or name is carried over from the row
        // before. The server is shared, which is why its requests are cleared.
        CClientInterface client;
        client.SetServerHost(CBrixString("127.0.0.1"));
        client.SetServerPort(server.GetPort());
        // Set before connecting, because ConnectToServer already waits for the log-in reply. The
        // lowered limit keeps the "no reply" row short.
        client.GetContextManager()->SetReplyWaitTimes(20, 1500);
        EXPECT_EQ(client.ConnectToServer(CBrixString("grace"), CBrixString("")), c.result);
        EXPECT_EQ(client.IsConnected(), c.stays_connected);
        // The user id stays -1 unless the whole reply was accepted, even in rows whose reply did
        // contain 77.
        EXPECT_EQ(client.GetLoggedInUserID(), c.result == 0 ? 77 : -1);
        EXPECT_EQ(client.GetUserFullName() == CBrixString("Grace Hopper"), c.result == 0);
        ScriptedRequest login;
        // Checked for the failing rows too, since the request goes out before the reply is known.
        ASSERT_TRUE(server.LastRequest(COMM_TRANSACTION_27_CLIENT_LOGIN, &login));
        // Both texts as records, the empty password too, then 16 zero bytes.
        EXPECT_EQ(login.body, ScriptedBody().Texts({"grace", ""}).Zero(16).bytes());
        // No user is logged in yet when this request is sent, so it carries -1.
        EXPECT_EQ(login.logged_in_user_id, -1);
    }
}

TEST(ClientLoginTest, NoListenerIsAFailedConnectionAndNothingIsSentUnconnected) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    // Starting and stopping a server yields a port on which nothing listens any more. The number
    // is read while the server still runs.
    const int32_t port = server.GetPort();
    server.Stop();
    CClientInterface client;
    client.SetServerHost(CBrixString("127.0.0.1"));
    client.SetServerPort(port);
    // A connection that cannot be made gives 3, whereas Login on an unconnected client gives 4.
    EXPECT_EQ(client.ConnectToServer(CBrixString("a"), CBrixString("b")), 3);
    EXPECT_EQ(client.Login(CBrixString("a"), CBrixString("b")), 4);
    EXPECT_FALSE(client.Disconnect());
    CGlobalOptions options;
    EXPECT_FALSE(client.GetGlobalOptions(&options));
    EXPECT_FALSE(client.ChangePassword(CBrixString("new")));
    CCommTransactionContext* context = nullptr;
    EXPECT_EQ(client.SendAndWait(nullptr, &context), nullptr);
}

using ClientInterfaceTest = ClientFixture;

TEST_F(ClientInterfaceTest, PasswordChangeAndGlobalOptions) {
    server.SetReply(COMM_TRANSACTION_62_CHANGE_PASSWORD, {7, ScriptedBody().U8(1).U8(0)});
    EXPECT_TRUE(client.ChangePassword(CBrixString("n3w")));
    ScriptedRequest change;
    ASSERT_TRUE(server.LastRequest(COMM_TRANSACTION_62_CHANGE_PASSWORD, &change));
    // The caller passes only the password; the client puts the id of the logged-in user in front
    // of it.
    EXPECT_EQ(change.body, ScriptedBody().I64(kTestUserID).Texts({"n3w"}).Zero(8).bytes());

    // A refusal, and a reply of another kind, are both false.
    server.SetReply(COMM_TRANSACTION_62_CHANGE_PASSWORD, {7, ScriptedBody().U8(0).U8(0)});
    EXPECT_FALSE(client.ChangePassword(CBrixString("n3w")));
    server.SetReply(COMM_TRANSACTION_62_CHANGE_PASSWORD, {6, {}});
    EXPECT_FALSE(client.ChangePassword(CBrixString("n3w")));
    // The right reply type with an empty body has no success byte to read, and counts as a
    // failure.
    server.SetReply(COMM_TRANSACTION_62_CHANGE_PASSWORD, {7, {}});
    EXPECT_FALSE(client.ChangePassword(CBrixString("n3w")));

    CGlobalOptions options;
    server.SetReply(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS,
                    {60, ScriptedBody().U8(1).U8(0).I32(1)});
    ASSERT_TRUE(client.GetGlobalOptions(&options));
    // The reply is two flag bytes and a number: 1 forbids remembering the login, 0 disallows the
    // password change, and 1 is the date format.
    EXPECT_TRUE(options.remember_login_forbidden);
    EXPECT_FALSE(options.password_change_allowed);
    EXPECT_EQ(options.date_format, 1);
    // This reply stops after 2 of the 6 bytes. Its flags are the reverse of the earlier ones, so
    // options filled in before the length check would show a change.
    server.SetReply(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, {60, ScriptedBody().U8(0).U8(1)});
    EXPECT_FALSE(client.GetGlobalOptions(&options));
    EXPECT_TRUE(options.remember_login_forbidden);  // untouched by the short reply
    // No context is left behind by any of these exchanges.
    EXPECT_TRUE(WaitUntil([&] { return client.GetContextManager()->GetContextCount() == 0; }));
}

// DeleteItem returns 3 both when its wait runs out and when there is no connection. The second
// half shows that the two differ: after a wait that ran out, the same connection still serves the
// next request.
TEST_F(ClientInterfaceTest, AWaitThatRunsOutGivesTheNotConnectedResult) {
    client.GetContextManager()->SetReplyWaitTimes(20, 300);
    server.SetReply(COMM_TRANSACTION_185_DELETE_ITEM, {0, {}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.DeleteItem(5), 3);
    // The bound is far above the 300 set as the limit, so a slow machine does not fail the test,
    // but an endless wait or a much longer default would.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The connection is still good for the next request.
    client.GetContextManager()->SetReplyWaitTimes(20, 3000);
    server.SetReply(COMM_TRANSACTION_185_DELETE_ITEM, {186, ScriptedBody().I32(0)});
    EXPECT_EQ(client.DeleteItem(5), 0);
}

TEST_F(ClientInterfaceTest, TheOwnerHearsOfLostAndClosedConnections) {
    // Taken before the close, because connecting has already changed the state; only the increase
    // matters.
    const int before = client.state_changes;
    server.CloseConnections();
    // The loss is noticed outside this call, so the test has to wait for the notice before it
    // looks at the state.
    ASSERT_TRUE(WaitUntil([&] { return client.losses == 1; }));
    EXPECT_GT(client.state_changes.load(), before);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.DeleteItem(5), 3);

    server.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                    {29, ScriptedBody().I32(0).I64(kTestUserID).Texts({"Ada"})});
    // The same client object can connect again after a loss.
    ASSERT_EQ(client.ConnectToServer(CBrixString("ada"), CBrixString("secret")), 0);
    const int changes = client.state_changes;
    EXPECT_TRUE(client.Disconnect());
    EXPECT_GT(client.state_changes.load(), changes);
    // The absence of a notice cannot be waited for, so a wrong one is given 100 ms to arrive
    // before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.losses.load(), 1);  // a user's close is no loss
}

// A client whose connection is dropped by the server while its own part is
// being destroyed: no notice may reach that part any more.
class DepartingClient : public CClientInterface {
public:
    // The server is not owned and is used in the destructor, so it must outlive this client.
    explicit DepartingClient(ScriptedServer* server) : server_(server) {}
    ~DepartingClient() override {
        // Teardown has to be called here, in the most derived destructor. By the time the base
        // destructor runs, the members that the overrides use are already gone.
        Teardown();
        // Set after Teardown, so that notices given while it runs are not counted as late.
        going_ = true;
        // Only a notice ends the wait below early, so a passing run takes the full half second.
        server_->CloseConnections();
        // A notice would come within moments of the close.
        WaitUntil([&] { return late_notices > 0; }, 500);
        if (late_notices > 0) {
            ADD_FAILURE() << "a notice reached a client being destroyed";
        }
    }
    void OnConnectionStateChanged() override { Note(); }
    void OnConnectionLost() override { Note(); }

private:
    void Note() {
        if (going_) {
            ++late_notices;
        }
    }
    ScriptedServer* server_;
    // Atomic because the destructor and the thread that delivers a notice may touch these at the
    // same time.
    std::atomic<bool> going_{false};
    std::atomic<int> late_notices{0};
};

TEST(ClientTeardownTest, AClientBeingDestroyedHearsNothingOfItsConnection) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    server.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                    {29, ScriptedBody().I32(0).I64(kTestUserID).Texts({"Ada"})});
    // Declared after the server and therefore destroyed before it. The actual check happens in
    // this destructor at the end of the test.
    DepartingClient client(&server);
    client.SetServerHost(CBrixString("127.0.0.1"));
    client.SetServerPort(server.GetPort());
    ASSERT_EQ(client.ConnectToServer(CBrixString("ada"), CBrixString("secret")), 0);
}

// Success needs both reply type 7 and a nonzero first byte. Type 312, the number after the
// request's own, is refused although its body starts with 1.
TEST_F(ClientInterfaceTest, SendAndAckTakesOnlyTheBooleanReply) {
    const std::vector<std::pair<ScriptedReply, bool>> cases = {
        {{7, ScriptedBody().U8(1).U8(0)}, true},
        {{7, ScriptedBody().U8(0).U8(0)}, false},
        {{6, {}}, false},
        {{8, ScriptedBody().I32(1).I32(1)}, false},
        {{312, ScriptedBody().U8(1)}, false},
    };
    for (const auto& [reply, result] : cases) {
        server.SetReply(COMM_TRANSACTION_311_LINK_ITEMS, reply);
        EXPECT_EQ(client.LinkItems(1, 2), result) << reply.type;
    }
    EXPECT_TRUE(WaitUntil([&] { return client.GetContextManager()->GetContextCount() == 0; }));
}

TEST(ClientAttachmentDataTest, CompressEncipherAndBack) {
    CClientInterface client;
    std::vector<uint8_t> text(4000);
    for (size_t i = 0; i < text.size(); ++i) {
        // The phrase has 20 characters, so the index stays clear of its terminating zero. The
        // repetition is what makes the data compress well.
        text[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]);
    }
    uint8_t* out = nullptr;
    // Starts at -1 so that the 0 expected after the refusal is known to have been written by the
    // call.
    int64_t length = -1;
    EXPECT_FALSE(client.CompressAttachmentData(text.data(), 32, &out, &length));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0);
    std::vector<uint8_t> noise(4000);
    // A fixed seed gives the same incompressible bytes on every run.
    std::mt19937 random(3);
    for (uint8_t& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    // Data that does not shrink is refused, and a buffer taken for the attempt must have gone
    // back: the count afterwards equals this one.
    const int32_t handed_out = client.GetAttachmentBufferCache()->GetHandedOut();
    EXPECT_FALSE(client.CompressAttachmentData(noise.data(), 4000, &out, &length));
    EXPECT_EQ(client.GetAttachmentBufferCache()->GetHandedOut(), handed_out);

    ASSERT_TRUE(client.CompressAttachmentData(text.data(), 4000, &out, &length));
    ASSERT_GT(length, 0);
    ASSERT_LT(length, 4000);
    uint8_t* expanded = nullptr;
    int64_t expanded_length = 0;
    ASSERT_TRUE(client.ExpandAttachmentData(out, length, &expanded, 4000, &expanded_length));
    EXPECT_EQ(expanded_length, 4000);
    EXPECT_EQ(std::vector<uint8_t>(expanded, expanded + 4000), text);
    // The expanded data is released with delete[], unlike the compressed buffer, which goes back
    // through FreeAttachmentBuffer.
    delete[] expanded;
    EXPECT_FALSE(client.ExpandAttachmentData(out, 0, &expanded, 4000, &expanded_length));
    client.FreeAttachmentBuffer(out);

    uint8_t* sealed = nullptr;
    ASSERT_TRUE(client.EncipherAttachmentData(text.data(), 17, &sealed, &length, 99));
    // The 17 bytes are padded to 32, so the sealed length no longer tells the original one.
    EXPECT_EQ(length, 32);
    uint8_t* opened = nullptr;
    // Uses the same 99 as the enciphering call. No length comes back, so the caller has to
    // remember the 17; the other 15 bytes are zero padding.
    ASSERT_TRUE(client.DecipherAttachmentData(sealed, 32, &opened, 99));
    EXPECT_EQ(std::vector<uint8_t>(opened, opened + 17),
              std::vector<uint8_t>(text.begin(), text.begin() + 17));
    EXPECT_EQ(std::vector<uint8_t>(opened + 17, opened + 32), std::vector<uint8_t>(15, 0));
    client.FreeAttachmentBuffer(sealed);
    client.FreeAttachmentBuffer(opened);
}

}  // namespace
