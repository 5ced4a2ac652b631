#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "transport/comm_socket.h"
#include "transport/comm_transaction_router.h"
#include "transport/transaction_context_manager.h"

// One request as the scripted server received it (body after decoding).
struct ScriptedRequest {
    int32_t type = 0;
    int64_t logged_in_user_id = -1;
    std::vector<uint8_t> body;
};

// What the scripted server answers. Type 0 leaves the request unanswered, so
// that the sender's wait runs out; type 6 is the transport's unsupported
// result. The body goes as it is: a test can make it short or inconsistent.
struct ScriptedReply {
    int32_t type = 0;
    std::vector<uint8_t> body;
};

// A server for tests: a real listener on 127.0.0.1 at a free port that
// authenticates connections like the real server, records every request and
// answers it from a table of canned replies keyed by request type (or from a
// handler). A request nothing answers gets the unsupported result 6.
//
//   ScriptedServer server;
//   ASSERT_TRUE(server.Start());
//   server.SetReply(132, {133, ScriptedBody().I32(0)});
//   ... connect to 127.0.0.1:server.GetPort(), send 132 ...
//   EXPECT_EQ(server.Requests()[0].type, 132);
class ScriptedServer {
public:
    using Handler = std::function<ScriptedReply(const ScriptedRequest&)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on 127.0.0.1 at a port the system chooses.
    bool Start();
    // Closes the listener and every connection.
    void Stop();
    int32_t GetPort() const { return port_; }

    // Every later request of request_type gets this reply.
    void SetReply(int32_t request_type, ScriptedReply reply);
    // Consulted for request types without a table entry.
    void SetHandler(Handler handler);
    void ClearReplies();

    std::vector<ScriptedRequest> Requests();
    // The types of the requests received, in order.
    std::vector<int32_t> RequestTypes();
    size_t RequestCount();
    // The latest request of a type; false when none came.
    bool LastRequest(int32_t type, ScriptedRequest* request);
    // Waits until at least count requests came.
    bool WaitForRequests(size_t count, int milliseconds = 5000);
    void ClearRequests();

    int32_t GetConnectionCount();
    // Closes every accepted connection; the listener stays.
    void CloseConnections();

    CCommSocket* GetListener() { return &listener_; }
    CCommTransactionContextManager* GetContextManager() { return &manager_; }

private:
    class Router : public CCommTransactionRouter {
    public:
        explicit Router(ScriptedServer* owner) : owner_(owner) {}
        ~Router() override { Shutdown(); }
        bool HandleRequest(CCommTransactionContext* context) override;

    private:
        ScriptedServer* owner_;
    };

    bool Answer(CCommTransactionContext* context);

    CCommTransactionContextManager manager_;
    Router router_;
    CCommSocketClient listener_;
    int32_t port_ = 0;
    // Guards replies_, handler_ and requests_; arrived_ waits on it.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<int32_t, ScriptedReply> replies_;
    Handler handler_;
    std::vector<ScriptedRequest> requests_;
};
