#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "client_protocol/client_interface.h"
#include "client_protocol/client_transactions.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

constexpr int64_t kTestUserID = 4242;

// A client that counts the notices of its connection.
class CountingClient : public CClientInterface {
public:
    ~CountingClient() override { Teardown(); }
    void OnConnectionStateChanged() override { ++state_changes; }
    void OnConnectionLost() override { ++losses; }
    std::atomic<int> state_changes{0};
    std::atomic<int> losses{0};
};

// Containers that delete the records handed to them.
struct RecordMap {
    ~RecordMap();
    CBrixOptimizedMap map;
};
struct RecordList {
    ~RecordList();
    CBrixList list;
};
// Sets a filter's four range times to 0, so that expected bodies need not
// know when the filter was made.
void ZeroRangeTimes(CClientDataItemFilter& filter);
// Keys of a map of 64-bit values, in order.
std::vector<int64_t> Keys(CBrixOptimizedMap& map);
std::vector<int64_t> ListKeys(CBrixList& list);

// One sender exercised against the scripted server: the request it must
// send, the reply it gets, and the checks of what it made of the reply.
struct SenderCase {
    std::string name;
    int32_t request_type;
    std::vector<uint8_t> request;
    ScriptedReply reply;
    std::function<void(CClientInterface&)> call;
};

// A scripted server and a client logged on to it.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void RunCases(const std::vector<SenderCase>& cases);

    ScriptedServer server;
    CountingClient client;
};
