/*
 * Supports tests that run a real client against a scripted server on the local machine. The
 * fixture starts the server, logs the client on and then discards the login traffic; RunCases
 * scripts a reply for each case, makes the call and compares the request that arrived. The other
 * helpers free records held in containers and turn ids into vectors that can be compared.
 */
#include "client_protocol/tests/client_test_support.h"
#include "foundation/text/owned_records.h"

RecordMap::~RecordMap() {
    DeleteOwnedRecords<CClientDataBase>(map);
}

RecordList::~RecordList() {
    DeleteOwnedRecords<CClientDataBase>(list);
}

void ZeroRangeTimes(CClientDataItemFilter& filter) {
    filter.CreationStartTime = 0;
    filter.CreationEndTime = 0;
    filter.ModifiedStartTime = 0;
    filter.ModifiedEndTime = 0;
}

std::vector<int64_t> Keys(CBrixOptimizedMap& map) {
    std::vector<int64_t> keys;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        int64_t key = 0;
        // The key belongs to the entry under the map's cursor, so it is read before GetNext moves
        // on.
        map.GetCurrentKey(&key);
        keys.push_back(key);
    }
    map.ResetCursor();
    return keys;
}

std::vector<int64_t> ListKeys(CBrixList& list) {
    std::vector<int64_t> keys;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        keys.push_back(*static_cast<const int64_t*>(e->value));
    }
    return keys;
}

void ClientFixture::SetUp() {
    ASSERT_TRUE(server.Start());
    // The login reply must be scripted before ConnectToServer, which needs it to succeed.
    server.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                    {COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT,
                     ScriptedBody().I32(0).I64(kTestUserID).Texts({"Ada Lovelace"})});
    client.SetServerHost(CBrixString("127.0.0.1"));
    client.SetServerPort(server.GetPort());
    // A reply that does not come is given up after a quiet time, short for a
    // test but long enough for a loaded machine.
    client.GetContextManager()->SetReplyWaitTimes(20, 3000);
    ASSERT_EQ(client.ConnectToServer(CBrixString("ada"), CBrixString("secret")), 0);
    ASSERT_EQ(client.GetLoggedInUserID(), kTestUserID);
    server.ClearRequests();
    server.ClearReplies();
}

void ClientFixture::TearDown() {
    client.Disconnect();
}

void ClientFixture::RunCases(const std::vector<SenderCase>& cases) {
    for (const SenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        server.ClearReplies();
        server.SetReply(c.request_type, c.reply);
        c.call(client);
        ScriptedRequest sent;
        // An ASSERT ends the whole run here, so later cases are skipped once a request is missing.
        // Mismatches below only mark the case as failed.
        ASSERT_TRUE(server.LastRequest(c.request_type, &sent));
        EXPECT_EQ(sent.body, c.request);
        EXPECT_EQ(sent.logged_in_user_id, kTestUserID);
    }
}
