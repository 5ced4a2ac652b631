/*
 * Builds the session that administrator tests run in, and the reply bodies the scripted server
 * answers with. SetUp scripts the log-in and account-list replies, starts the server and logs the
 * administrator in. Tests then swap replies and call the administrator, and ExpectRequests does
 * this for a table of cases, comparing the recorded request bytes and the returned results.
 */
#include "admin/shell/tests/admin_session.h"

#include "admin_protocol/admin_transactions.h"

ScriptedBody& AdminTexts(ScriptedBody& body, std::initializer_list<CBrixString> texts) {
    // Eight zeros for each text, so two texts are followed by 16 zero bytes.
    return body.Texts(texts).Zero(8 * texts.size());
}

std::vector<uint8_t> AdminList(int32_t count, std::initializer_list<std::vector<uint8_t>> entries) {
    ScriptedBody body;
    body.I32(count);
    for (const auto& entry : entries) {
        body.Bytes(entry);
    }
    return body;
}

std::vector<uint8_t> LoginReply(uint8_t may_edit, int32_t result) {
    return ScriptedBody().U8(may_edit).Zero(1).I32(result);
}

ScriptedReply Ack(uint8_t value) {
    return {7, ScriptedBody().U8(value).Zero(1)};
}

void AdminSession::SetUp() {
    // Requests the server sends itself are given up after a second.
    CCommSocketTimings timings;
    timings.reply_wait_limit = 1000;
    server.GetListener()->SetTimings(timings);
    server.GetContextManager()->SetReplyWaitTimes(20, 100);
    ASSERT_TRUE(server.Start());
    // Both replies have to be in place before ConnectAndLogin below.
    server.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                    {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, LoginReply(0, 0)});
    ScriptedBody account;
    account.U8(1).U8(1).I64(1);
    AdminTexts(account, {"Admin", ""});
    server.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS,
                    {COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT, AdminList(1, {account})});
    admin.SetServerHost(CBrixString("127.0.0.1"));
    admin.SetServerPort(server.GetPort());
    // Waits ask from the tenth of a second on whether to go on.
    admin.GetTransactionContextManager()->SetReplyWaitTimes(20, 100);
    ASSERT_EQ(admin.ConnectAndLogin(CBrixString("admin"), CBrixString("secret")), 0);
    ASSERT_TRUE(admin.IsLoggedIn());
}

bool AdminSession::Relogin() {
    return admin.ConnectAndLogin(CBrixString("admin"), CBrixString("secret")) == 0;
}

std::vector<uint8_t> AdminSession::LastBody(int32_t type) {
    ScriptedRequest request;
    // A missing request is noted without stopping here, so the caller still gets a body to
    // compare.
    EXPECT_TRUE(server.LastRequest(type, &request)) << "no request " << type;
    return request.body;
}

void AdminSession::ExpectRequests(const std::vector<RequestCase>& cases) {
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.type, c.reply);
        // Forgets the log-in and earlier cases, so the count of one below covers this call alone.
        server.ClearRequests();
        EXPECT_EQ(c.call(admin), c.result);
        // A wrong count leaves this function and skips the remaining cases, but the calling test
        // goes on.
        ASSERT_EQ(server.RequestCount(), 1u);
        EXPECT_EQ(LastBody(c.type), c.body);
    }
}
