/*
 * Runs the scripted server against the real client socket over loopback, and checks the byte
 * layout that ScriptedBody produces. Replies come from the table by request type or else from the
 * handler, and the test then reads back the requests the server recorded. Exchanges run one after
 * another, which is what makes the order of that record predictable.
 */
#include "testing/scripted_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "testing/scripted_body.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

namespace {

// A client connection for one test. The constructor does not fail on its own, so a test checks
// connected before it exchanges anything. The socket keeps a pointer to manager, which is declared
// first so that it is destroyed last.
class Connection {
public:
    // An exchange waits reply_wait_limit milliseconds for its reply: long
    // enough for a busy machine, unless the test wants to give up soon.
    explicit Connection(int32_t port, int64_t reply_wait_limit = 60000) {
        manager.SetReplyWaitTimes(20, 100);
        CCommSocketTimings timings;
        timings.reply_wait_limit = reply_wait_limit;
        socket.SetTimings(timings);
        socket.SetTransactionContextManager(&manager);
        connected = socket.Connect(CBrixString("127.0.0.1"), port);
    }
    // The reply's type and body; type 0 when none came.
    ScriptedReply Exchange(int32_t type, const std::vector<uint8_t>& body) {
        // The allocated size covers header and body together; an empty body leaves the header
        // alone.
        const auto total = static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body.size());
        uint8_t* request = manager.AllocateRequest(total, 77, -1);
        TransactionHeader(request)->type = type;
        if (!body.empty()) {
            std::memcpy(TransactionBody(request), body.data(), body.size());
        }
        ScriptedReply reply;
        CCommTransactionContext* context = nullptr;
        if (socket.SendAndWait(request, &context, nullptr)) {
            const uint8_t* answer = context->GetReply();
            reply.type = TransactionHeader(answer)->type;
            // The body is copied out before the context is released, because answer points to the
            // reply the context holds.
            reply.body.assign(TransactionBody(answer),
                              TransactionBody(answer) + TransactionHeader(answer)->body_length);
            manager.ReleaseContext(context);
        }
        return reply;
    }

    CCommTransactionContextManager manager;
    CCommSocketClient socket;
    bool connected = false;
};

TEST(ScriptedServerTest, AnswersFromItsTableAndRecordsEveryRequest) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    const std::vector<uint8_t> canned =
        ScriptedBody().I32(0).Texts({"a reply long enough to shrink"});
    server.SetReply(40, {41, canned});
    // Type 40 has a table entry, so its reply of 41 shows that the table comes before the handler,
    // which would have answered 6. Type 50 comes back as 51 with its own body, and type 70 gets
    // the 6 expected below.
    server.SetHandler([](const ScriptedRequest& request) {
        return ScriptedReply{request.type == 50 ? 51 : 6, request.body};
    });
    // Type 0 here means that the request gets no reply; it is recorded all the same.
    server.SetReply(60, {0, {}});

    Connection client(server.GetPort());
    ASSERT_TRUE(client.connected);
    const std::vector<uint8_t> body = ScriptedBody().I64(5).Texts({"x"});

    const ScriptedReply table = client.Exchange(40, body);
    EXPECT_EQ(table.type, 41);
    EXPECT_EQ(table.body, canned);
    const ScriptedReply handled = client.Exchange(50, body);
    EXPECT_EQ(handled.type, 51);
    EXPECT_EQ(handled.body, body);
    EXPECT_EQ(client.Exchange(70, {}).type, COMM_TRANSACTION_6_UNSUPPORTED_RESULT);
    // Left unanswered: a connection of its own gives up waiting soon.
    Connection impatient(server.GetPort(), 2000);
    ASSERT_TRUE(impatient.connected);
    EXPECT_EQ(impatient.Exchange(60, body).type, 0);

    const std::vector<ScriptedRequest> requests = server.Requests();
    // In the order sent: 40, 50, 70 and 60, the last from the second connection. Index 2 is
    // therefore the request with the empty body.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].type, 40);
    EXPECT_EQ(requests[0].body, body);
    // The 77 that Exchange passes to AllocateRequest.
    EXPECT_EQ(requests[0].logged_in_user_id, 77);
    EXPECT_TRUE(requests[2].body.empty());
    ScriptedRequest last;
    EXPECT_TRUE(server.LastRequest(60, &last));
    // No request of type 61 was sent, so there is nothing to find.
    EXPECT_FALSE(server.LastRequest(61, &last));
}

TEST(ScriptedServerTest, ClosingConnectionsEndsTheClients) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start());
    Connection client(server.GetPort());
    ASSERT_TRUE(client.connected);
    server.CloseConnections();
    // The client notices the closing a little later, so this polls for up to 500 times 10 ms,
    // about five seconds, and stops as soon as the socket is inactive.
    for (int i = 0; i < 500 && client.socket.IsActive(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(client.socket.IsActive());
}

TEST(ScriptedBodyTest, TextsTakeTheRoomWritersReserve) {
    // The two texts fill 11 + 9 = 20 bytes, so the 9 from U8 lands at index 20; a text that
    // reserved too little room would shift every value after it.
    const std::vector<uint8_t> bytes = ScriptedBody().Texts({"ab", ""}).U8(9);
    // "ab": count 2, 8-bit, 'a' 'b' 0, gap; "": count 0, 8-bit, 0, gap; then
    // zeros up to 11 + 9.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 'a', 'b', 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0,   0,   0, 0, 9};
    EXPECT_EQ(bytes, expected);
}

}  // namespace
