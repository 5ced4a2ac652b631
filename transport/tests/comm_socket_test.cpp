#include "transport/comm_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/sync/lock_hold.h"
#include "foundation/time/file_time.h"
#include "platform/child_process.h"
#include "platform/process.h"
#include "platform/program_launch.h"
#include "platform/tcp_socket.h"
#include "testing/test_child.h"
#include "transport/comm_transaction_router.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

constexpr int32_t kEchoRequest = 100;

// Answers every request under the next type with its body, or with a body
// of answer_size zero bytes when that is set. It answers at once or, while
// it holds, when the test answers the held requests (in arrival order).
class EchoRouter : public CCommTransactionRouter {
public:
    // hold_from: while holding, only requests of at least this many bytes
    // are held.
    explicit EchoRouter(bool holding = false, int32_t answer_size = -1, int32_t hold_from = 0)
        : holding_(holding), answer_size_(answer_size), hold_from_(hold_from) {}
    ~EchoRouter() override { Shutdown(); }
    bool HandleRequest(CCommTransactionContext* context) override {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (holding_ && context->GetRequestLength() >= hold_from_) {
                held_.push_back(context);
                return true;
            }
        }
        return Echo(context);
    }
    void Hold(bool holding) {
        std::lock_guard<std::mutex> hold(mutex_);
        holding_ = holding;
    }
    size_t Held() {
        std::lock_guard<std::mutex> hold(mutex_);
        return held_.size();
    }
    // Answers every held request; the number answered.
    size_t AnswerHeld() {
        std::vector<CCommTransactionContext*> answering;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            answering.swap(held_);
        }
        for (CCommTransactionContext* context : answering) {
            Echo(context);
        }
        return answering.size();
    }
    // Answers the oldest held request; false when none is held.
    bool AnswerOldest() {
        CCommTransactionContext* context = nullptr;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (held_.empty()) {
                return false;
            }
            context = held_.front();
            held_.erase(held_.begin());
        }
        return Echo(context);
    }
    std::atomic<int> handled{0};

private:
    bool Echo(CCommTransactionContext* context) {
        const uint8_t* request = context->GetRequest();
        const int32_t body = answer_size_ >= 0 ? answer_size_
                                               : GetTransactionLength(request) -
                                                     COMM_TRANSACTION_HEADER_SIZE;
        uint8_t* reply = GetTransactionContextManager()->AllocateReply(
            COMM_TRANSACTION_HEADER_SIZE + body, request);
        if (reply == nullptr) {
            return false;
        }
        TransactionHeader(reply)->type = TransactionHeader(request)->type + 1;
        TransactionHeader(reply)->compress_flag = TransactionHeader(request)->compress_flag;
        if (answer_size_ >= 0) {
            std::memset(TransactionBody(reply), 0, static_cast<size_t>(body));
        } else {
            std::memcpy(TransactionBody(reply), TransactionBody(request), static_cast<size_t>(body));
        }
        ++handled;
        return context->SendReply(reply);
    }

    std::mutex mutex_;
    bool holding_;
    const int32_t answer_size_;
    const int32_t hold_from_;
    std::vector<CCommTransactionContext*> held_;
};

// Keeps the bodies of replies nobody waited for.
class RecordingRouter : public CCommTransactionRouter {
public:
    ~RecordingRouter() override { Shutdown(); }
    bool HandleReply(CCommTransactionContext* context) override {
        {
            std::lock_guard<std::mutex> hold(mutex);
            const uint8_t* reply = context->GetReply();
            bodies.emplace_back(TransactionBody(reply),
                                TransactionBody(reply) + TransactionHeader(reply)->body_length);
        }
        return GetTransactionContextManager()->ReleaseContext(context);
    }
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> bodies;
};

CCommSocketTimings ShortTimings() {
    CCommSocketTimings timings;
    timings.connect_wait = 2000;
    timings.reply_wait_limit = 20000;
    timings.keep_alive_period = 50;
    timings.cleanup_period = 50;
    timings.stall_timeout = 300;
    timings.idle_wait = 100;
    timings.authentication_deadline = 2000;
    timings.query_delay = 100;
    timings.query_period = 50;
    return timings;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    // Small bodies are half text, so that they compress; large ones random,
    // which the compressor gives up on early (the test stays quick).
    const bool text = size < (64 << 10);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] =
            text && i % 2 == 0 ? static_cast<uint8_t>('a' + i % 7) : static_cast<uint8_t>(random());
    }
    return bytes;
}

uint8_t* MakeRequest(CCommTransactionContextManager* manager, const std::vector<uint8_t>& body) {
    const auto total = static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body.size());
    uint8_t* request = manager->AllocateRequest(total, 7, -1);
    TransactionHeader(request)->type = kEchoRequest;
    // Random megabytes do not shrink; trying would only slow the sanitizer
    // build down.
    TransactionHeader(request)->compress_flag = body.size() < (64 << 10) ? 1 : 0;
    if (!body.empty()) {
        std::memcpy(TransactionBody(request), body.data(), body.size());
    }
    return request;
}

// One echo exchange; true when the reply carries body under the next type.
bool Exchange(CCommSocket* socket, CCommTransactionContextManager* manager,
              const std::vector<uint8_t>& body) {
    CCommTransactionContext* context = nullptr;
    if (!socket->SendAndWait(MakeRequest(manager, body), &context, nullptr)) {
        return false;
    }
    const uint8_t* reply = context->GetReply();
    const bool same =
        TransactionHeader(reply)->type == kEchoRequest + 1 &&
        TransactionHeader(reply)->body_length == static_cast<int32_t>(body.size()) &&
        (body.empty() || std::memcmp(TransactionBody(reply), body.data(), body.size()) == 0);
    manager->ReleaseContext(context);
    return same;
}

template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// For the largest bodies and for many clients at once: a machine busy with
// other work may pause a transfer longer than the short stall limit, or the
// handshakes of clients connecting together for seconds, and that is no
// fault. Only a peer that hangs reaches these bounds.
CCommSocketTimings BulkTimings() {
    CCommSocketTimings timings = ShortTimings();
    timings.stall_timeout = CCommSocketTimings().stall_timeout;
    timings.connect_wait = 60000;
    timings.authentication_deadline = 60000;
    timings.reply_wait_limit = 120000;
    return timings;
}

template <class Socket>
class BasicClient {
public:
    explicit BasicClient(int32_t port, CCommTransactionRouter* router = nullptr,
                         const CCommSocketTimings& timings = ShortTimings(),
                         const char* host = "127.0.0.1") {
        manager.SetReplyWaitTimes(100, 200);
        socket.SetTimings(timings);
        socket.SetTransactionContextManager(&manager);
        if (router != nullptr) {
            router->SetTransactionContextManager(&manager);
            socket.SetRouter(router);
        }
        router_ = router;
        connected = socket.Connect(CBrixString(host), port);
    }
    // The router, declared before the client, works on the client's manager:
    // it stops before the manager goes.
    ~BasicClient() {
        socket.Close();
        if (router_ != nullptr) {
            router_->Shutdown();
        }
    }
    CCommTransactionContextManager manager;
    Socket socket;
    bool connected = false;

private:
    CCommTransactionRouter* router_ = nullptr;
};

using Client = BasicClient<CCommSocketClient>;

class SocketTest : public ::testing::Test {
protected:
    // The listener takes its timings before it listens: its I/O thread and
    // timers read them from then on.
    virtual CCommSocketTimings ListenerTimings() const { return BulkTimings(); }
    void SetUp() override {
        manager.SetReplyWaitTimes(100, 200);
        router.SetTransactionContextManager(&manager);
        listener.SetTimings(ListenerTimings());
        listener.SetTransactionContextManager(&manager);
        listener.SetRouter(&router);
        ASSERT_TRUE(listener.Listen(0, CBrixString("127.0.0.1")));
        ASSERT_TRUE(listener.IsActive());
        port = listener.GetLocalPort();
    }
    void TearDown() override { listener.Close(); }

    CCommTransactionContextManager manager;
    EchoRouter router;
    CCommSocketClient listener;
    int32_t port = 0;
};

const std::vector<size_t> kBodySizes = {0, 33, 1 << 20, 20 << 20};

TEST_F(SocketTest, ExchangesBodiesOfEverySizeInProcess) {
    Client client(port, nullptr, BulkTimings());
    ASSERT_TRUE(client.connected);
    EXPECT_TRUE(client.socket.IsAuthenticated());
    ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
    for (size_t size : kBodySizes) {
        EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(size, 11))) << size;
    }
}

// The client is this test run again in a process of its own.
TEST_F(SocketTest, ExchangesBodiesWithASecondProcess) {
    if (const std::string server_port = test_child::Setting("port"); !server_port.empty()) {
        int failures = 0;
        {
            Client client(std::stoi(server_port), nullptr, BulkTimings());
            failures += client.connected ? 0 : 1;
            for (size_t size : kBodySizes) {
                failures +=
                    client.connected && Exchange(&client.socket, &client.manager, Pattern(size, 5))
                        ? 0
                        : 1;
            }
        }
        platform::ExitProcessNow(failures);
    }
    const int pid = test_child::Start({{"port", std::to_string(port)}});
    ASSERT_GT(pid, 0);
    bool killed = true;
    int code = -1;
    ASSERT_TRUE(platform::WaitForProcess(pid, &killed, &code));
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0);
    EXPECT_GE(router.handled.load(), static_cast<int>(kBodySizes.size()));
}

TEST_F(SocketTest, KeepAliveFollowsSilence) {
    CCommSocketTimings timings = ShortTimings();
    timings.keep_alive_silence = 100;
    Client client(port, nullptr, timings);
    ASSERT_TRUE(client.connected);
    // Each keep-alive takes the next sequence number.
    EXPECT_TRUE(WaitUntil(
        [&] { return client.socket.GetTransactionManager()->GetNextSequenceNumber() >= 2; }));
    EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(10, 1)));
}

TEST_F(SocketTest, LostRequestIsAskedForAndSentAgain) {
    RecordingRouter replies;
    Client client(port, &replies);
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(Exchange(&client.socket, &client.manager, Pattern(40, 1)));
    // Number 1 is held as sent but never reaches the wire.
    const std::vector<uint8_t> lost_body = Pattern(50, 2);
    uint8_t* lost = MakeRequest(&client.manager, lost_body);
    TransactionHeader(lost)->sequence_number = 1;
    TransactionHeader(lost)->resend_flag = 1;
    CCommTransactionContext* lost_context = client.manager.CreateContext(lost, true);
    lost_context->SetSocketId(client.socket.GetSocketId());
    ASSERT_TRUE(client.socket.GetTransactionManager()->RememberSent(lost_context->GetId(), 1));
    ASSERT_TRUE(Exchange(&client.socket, &client.manager, Pattern(60, 3)));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(replies.mutex);
        return replies.bodies.size() == 1;
    }));
    std::lock_guard<std::mutex> hold(replies.mutex);
    EXPECT_EQ(replies.bodies[0], lost_body);
}

TEST_F(SocketTest, EitherSideNoticesTheOthersClose) {
    {
        Client client(port);
        ASSERT_TRUE(client.connected);
        ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
        client.socket.Close();
        EXPECT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 0; }));
    }
    Client client(port);
    ASSERT_TRUE(client.connected);
    listener.Close();
    EXPECT_TRUE(WaitUntil([&] { return !client.socket.IsActive(); }));
    EXPECT_FALSE(Exchange(&client.socket, &client.manager, Pattern(10, 1)));
}

TEST_F(SocketTest, ManyClientsGetEveryReplyInOrder) {
    constexpr int kClients = 50;
    constexpr int kRequests = 200;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            Client client(port, nullptr, BulkTimings());
            if (!client.connected) {
                return;
            }
            for (int i = 0; i < kRequests; ++i) {
                std::vector<uint8_t> body(8);
                std::memcpy(body.data(), &c, 4);
                std::memcpy(body.data() + 4, &i, 4);
                if (Exchange(&client.socket, &client.manager, body)) {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good.load(), kClients * kRequests);
    EXPECT_EQ(router.handled.load(), kClients * kRequests);
}

// A listener that closes a connection which has not authenticated after a
// short deadline.
class ShortDeadlineSocketTest : public SocketTest {
protected:
    CCommSocketTimings ListenerTimings() const override { return ShortTimings(); }
};

TEST_F(ShortDeadlineSocketTest, BadPeersAreClosedWhileOthersGoOn) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"random bytes", Pattern(4096, 9)},
        {"truncated header", std::vector<uint8_t>(30, 1)},
        {"nothing", {}},
    };
    Client client(port);
    ASSERT_TRUE(client.connected);
    for (const Case& bad : cases) {
        const int raw = PlatformTcpCreate();
        int32_t error = 0;
        ASSERT_TRUE(
            PlatformTcpConnect(raw, 0x7F000001u, static_cast<uint16_t>(port), 2000, &error));
        if (!bad.bytes.empty()) {
            ASSERT_TRUE(PlatformTcpSendAll(raw, bad.bytes.data(),
                                           static_cast<int64_t>(bad.bytes.size()), &error));
        }
        EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(100, 4))) << bad.name;
        bool closed = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!closed && std::chrono::steady_clock::now() < end) {
            PlatformSocketReadiness ready;
            if (PlatformTcpWait(raw, -1, 100, &ready) == 1) {
                uint8_t sink[256];
                closed = PlatformTcpReceive(raw, sink, sizeof sink, &error) <= 0 &&
                         error != kSocketErrorWouldBlock;
            }
        }
        EXPECT_TRUE(closed) << bad.name;
        PlatformTcpClose(raw);
        EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(100, 5))) << bad.name;
    }
    EXPECT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
}

// A listener whose address check fails once, as when its network address
// goes away for a while.
class AddressLosingListener : public CCommSocketClient {
public:
    ~AddressLosingListener() override { Teardown(); }
    bool IsLocalAddressValid() override {
        return !lose_address.exchange(false) && CCommSocketClient::IsLocalAddressValid();
    }
    bool OnSocketClosed() override {
        if (GetCloseReason() == kReasonAddressLost) {
            ++address_losses;
        }
        return CCommSocketClient::OnSocketClosed();
    }
    std::atomic<bool> lose_address{false};
    std::atomic<int> address_losses{0};
};

// A listener wired as a server wires its own before it listens.
void WireListener(CCommSocket* listener, CCommTransactionContextManager* manager,
                  CCommTransactionRouter* router, const CCommSocketTimings& timings) {
    router->SetTransactionContextManager(manager);
    listener->SetTimings(timings);
    listener->SetTransactionContextManager(manager);
    listener->SetRouter(router);
}

TEST(SocketListenRestartTest, ListenerClosedByAddressLossListensAgain) {
    CCommTransactionContextManager manager;
    EchoRouter router;
    AddressLosingListener listener;
    CCommSocketTimings timings = ShortTimings();
    timings.listen_restart_period = 50;
    WireListener(&listener, &manager, &router, timings);
    ASSERT_TRUE(listener.Listen(0, CBrixString("127.0.0.1")));
    const int32_t port = listener.GetLocalPort();
    listener.SetLocalAddressCheckPeriod(20);
    {
        Client before(port);
        ASSERT_TRUE(before.connected);
        ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
        listener.lose_address = true;
        ASSERT_TRUE(WaitUntil([&] { return listener.address_losses == 1; }));
        // Listening again closes what the old listener had accepted.
        ASSERT_TRUE(WaitUntil([&] { return listener.IsActive() && listener.IsListening(); }));
        EXPECT_TRUE(WaitUntil([&] { return !before.socket.IsActive(); }));
    }
    EXPECT_EQ(listener.GetLocalPort(), port);
    EXPECT_EQ(listener.address_losses, 1);
    Client after(port);
    ASSERT_TRUE(after.connected);
    EXPECT_TRUE(Exchange(&after.socket, &after.manager, Pattern(40, 3)));

    // A close by the owner is final.
    listener.Close();
    EXPECT_FALSE(listener.IsListeningWanted());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(listener.IsActive());
    CCommSocketClient late;
    late.SetTransactionContextManager(&after.manager);
    EXPECT_FALSE(late.Connect(CBrixString("127.0.0.1"), port));
}

// A listener that counts the times it stopped listening unexpectedly.
class LossCountingListener : public CCommSocketClient {
public:
    ~LossCountingListener() override { Teardown(); }
    void OnListeningLost(int32_t) override { ++losses; }
    std::atomic<int> losses{0};
};

// A listener on every interface, or on an address of 127/8 that no interface
// shows, keeps its connections through many address checks: each connection
// is checked by the address it came in on, and the listener, which works, is
// never closed.
TEST(SocketAddressCheckTest, WildcardAndLoopbackListenersKeepTheirConnections) {
    const struct {
        const char* listen;
        const char* connect;
        const char* bound;
    } cases[] = {
        {"0.0.0.0", "127.0.0.2", ""},
        {"127.0.0.2", "127.0.0.2", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        CCommTransactionContextManager manager;
        EchoRouter router;
        LossCountingListener listener;
        CCommSocketTimings timings = ShortTimings();
        timings.address_check_period = 10;
        WireListener(&listener, &manager, &router, timings);
        ASSERT_TRUE(listener.Listen(0, CBrixString(c.listen)));
        EXPECT_EQ(listener.GetLocalAddressText(), CBrixString(c.bound));
        Client client(listener.GetLocalPort(), nullptr, timings, c.connect);
        ASSERT_TRUE(client.connected);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(client.socket.IsActive());
        EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(40, 7)));
        EXPECT_EQ(listener.GetAcceptedCount(), 1);
        EXPECT_EQ(listener.losses, 0);
        listener.Close();
    }
}

TEST(SocketEdgeTest, ConnectRefusesInvalidPortsAndMissingListenersAndSaysWhere) {
    // A port that was listened on a moment ago and is closed now.
    int32_t closed_port = 0;
    {
        CCommTransactionContextManager manager;
        CCommSocketClient gone;
        gone.SetTransactionContextManager(&manager);
        ASSERT_TRUE(gone.Listen(0, CBrixString("127.0.0.1")));
        closed_port = gone.GetLocalPort();
        gone.Close();
    }
    CCommTransactionContextManager server_manager;
    EchoRouter router;
    router.SetTransactionContextManager(&server_manager);
    CCommSocketClient server;
    server.SetTimings(ShortTimings());
    server.SetTransactionContextManager(&server_manager);
    server.SetRouter(&router);
    ASSERT_TRUE(server.Listen(0, CBrixString("127.0.0.1")));
    struct Case {
        const char* host;
        int32_t port;
        CCommConnectFailure::Step step;
        int32_t error;
    } cases[] = {
        {"127.0.0.1", 1, CCommConnectFailure::kPort, 0},
        {"127.0.0.1", 65535, CCommConnectFailure::kPort, 0},
        {"no-such-host.invalid", 8307, CCommConnectFailure::kAddress, 0},
        {"127.0.0.1", closed_port, CCommConnectFailure::kConnect, kSocketErrorConnectionRefused},
        {"127.0.0.1", server.GetLocalPort(), CCommConnectFailure::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        CCommTransactionContextManager manager;
        manager.SetReplyWaitTimes(100, 200);
        CCommSocketClient socket;
        socket.SetTimings(ShortTimings());
        socket.SetTransactionContextManager(&manager);
        EXPECT_EQ(socket.Connect(CBrixString(c.host), c.port), c.step == CCommConnectFailure::kNone);
        EXPECT_EQ(socket.GetConnectFailure().step, c.step);
        EXPECT_EQ(socket.GetConnectFailure().error, c.error);
        socket.Close();
    }
}

TEST(SocketEdgeTest, APeerThatSkipsTheHandshakeFailsAtTheHandshake) {
    // A listener that takes the connection and never answers: no transport
    // of ours is on the other side.
    const int listener = PlatformTcpCreate();
    ASSERT_GE(listener, 0);
    ASSERT_TRUE(PlatformTcpBindListen(listener, "127.0.0.1", 0));
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_TRUE(PlatformTcpLocalAddress(listener, &address, &port));
    CCommTransactionContextManager manager;
    manager.SetReplyWaitTimes(100, 200);
    CCommSocketClient socket;
    socket.SetTransactionContextManager(&manager);
    CCommSocketTimings timings = ShortTimings();
    timings.reply_wait_limit = 300;  // no answer ever comes
    socket.SetTimings(timings);
    EXPECT_FALSE(socket.Connect(CBrixString("127.0.0.1"), port));
    EXPECT_EQ(socket.GetConnectFailure().step, CCommConnectFailure::kHandshake);
    PlatformTcpClose(listener);
}

TEST(SocketErrorTest, ErrnoValuesMapToTheirSocketCodes) {
    EXPECT_EQ(PlatformMapSocketError(0), 0);
    EXPECT_EQ(PlatformMapSocketError(11), kSocketErrorWouldBlock);          // EAGAIN
    EXPECT_EQ(PlatformMapSocketError(107), kSocketErrorNotConnected);       // ENOTCONN
    EXPECT_EQ(PlatformMapSocketError(104), kSocketErrorConnectionReset);    // ECONNRESET
    EXPECT_EQ(PlatformMapSocketError(111), kSocketErrorConnectionRefused);  // ECONNREFUSED
    EXPECT_EQ(PlatformMapSocketError(110), kSocketErrorTimedOut);           // ETIMEDOUT
    EXPECT_STREQ(PlatformSocketErrorText(PlatformMapSocketError(111)), "Connection refused");
    EXPECT_STREQ(PlatformSocketErrorText(kSocketErrorAddressInUse), "Address already in use");
    EXPECT_STREQ(PlatformSocketErrorText(kSocketErrorOther), "Socket error");
}

}  // namespace

namespace {

// The id under which the listener's one accepted connection is registered;
// -1 when there is none.
int32_t FindAcceptedConnectionId(CCommTransactionContextManager& manager) {
    for (int32_t id = 0; id < 64; ++id) {
        auto* socket = dynamic_cast<CCommSocket*>(manager.FindConnection(id));
        if (socket != nullptr && socket->IsAcceptedConnection()) {
            return id;
        }
    }
    return -1;
}

TEST_F(SocketTest, AnAcceptedConnectionIsClosedByItsIdAndNothingElseIs) {
    Client client(port);
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
    const int32_t id = FindAcceptedConnectionId(manager);
    ASSERT_NE(id, -1);

    EXPECT_FALSE(manager.CloseConnectionById(-1));
    EXPECT_FALSE(manager.CloseConnectionById(listener.GetSocketId()));
    EXPECT_FALSE(manager.CloseConnectionById(id + 1000));
    EXPECT_TRUE(listener.IsActive());

    EXPECT_TRUE(manager.CloseConnectionById(id));
    EXPECT_EQ(manager.FindConnection(id), nullptr);
    EXPECT_FALSE(manager.CloseConnectionById(id));
    EXPECT_TRUE(WaitUntil([&] { return !client.socket.IsActive(); }));
    EXPECT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 0; }));

    // The listener goes on serving.
    Client second(port);
    ASSERT_TRUE(second.connected);
    EXPECT_TRUE(Exchange(&second.socket, &second.manager, Pattern(40, 2)));
}

TEST(ConnectionBookkeepingTest, WaitUntilIdleWaitsOnlyForPendingExchanges) {
    CCommTransactionContextManager manager;
    manager.SetIdleWait(100);
    EXPECT_TRUE(manager.WaitUntilIdle());

    // An answered exchange waits for its ageing, not for anyone.
    uint8_t* answered = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* finished = manager.CreateContext(answered, true);
    ASSERT_NE(finished, nullptr);
    finished->SetState(COMM_CONTEXT_FINISHED);
    EXPECT_TRUE(manager.WaitUntilIdle());

    uint8_t* request = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* context = manager.CreateContext(request, true);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(manager.WaitUntilIdle());
    // A context released on another thread ends the wait early.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        manager.ReleaseContext(context);
    });
    manager.SetIdleWait(20000);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(manager.WaitUntilIdle());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    releaser.join();
    manager.ReleaseContext(finished);

    // A question sent without waiting (as for a peer's acknowledgement) on a
    // connection that then went, unanswered: no answer can come, so nothing
    // waits for it, and it ages out as a finished one does.
    manager.SetIdleWait(100);
    uint8_t* question = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* unanswered = manager.CreateContext(question, true);
    ASSERT_NE(unanswered, nullptr);
    unanswered->SetSocketId(7);
    EXPECT_FALSE(manager.WaitUntilIdle());
    manager.ReleaseSocketContexts(7);
    EXPECT_TRUE(manager.WaitUntilIdle());
    EXPECT_EQ(manager.GetContextCount(), 1);
    manager.SetIdleLimit(-1);
    EXPECT_EQ(manager.AgeContexts(), 1);
    EXPECT_EQ(manager.GetContextCount(), 0);
}

// What a stop waits for: the requests it received answered and the threads
// that wait for replies done, not the answer to a question of its own that
// nobody waits for, though its connection lives.
TEST(ConnectionBookkeepingTest, WaitUntilAnsweredWaitsNotForOurOwnUnwaitedQuestions) {
    CCommTransactionContextManager manager;
    manager.SetIdleWait(100);
    uint8_t* question = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* asked = manager.CreateContext(question, true);
    ASSERT_NE(asked, nullptr);
    asked->SetSocketId(7);
    EXPECT_FALSE(manager.WaitUntilIdle());
    EXPECT_TRUE(manager.WaitUntilAnswered());

    uint8_t* received = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* request = manager.CreateContext(received, false);
    ASSERT_NE(request, nullptr);
    request->SetState(COMM_CONTEXT_REQUEST_HANDLED);
    EXPECT_FALSE(manager.WaitUntilAnswered()) << "a request received is answered before a stop";
    request->SetState(COMM_CONTEXT_FINISHED);
    EXPECT_TRUE(manager.WaitUntilAnswered());

    asked->SetWaiting(true);
    EXPECT_FALSE(manager.WaitUntilAnswered()) << "a thread waits for the answer";
    asked->SetWaiting(false);
    manager.ReleaseContext(asked);
    manager.ReleaseContext(request);
}

TEST(ConnectionBookkeepingTest, AnswersNeedAContextAndABufferAndFindTheirConnection) {
    CCommTransactionContextManager manager;
    CCommSocketClient socket;
    socket.SetTransactionContextManager(&manager);
    uint8_t* request = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* context = manager.CreateContext(request, true);
    ASSERT_NE(context, nullptr);
    context->SetSocketId(socket.GetSocketId());
    EXPECT_EQ(context->GetConnection(), &socket);
    context->SetSocketId(socket.GetSocketId() + 1);
    EXPECT_EQ(context->GetConnection(), nullptr);

    uint8_t* answer = manager.AllocateReply(COMM_TRANSACTION_HEADER_SIZE, request);
    EXPECT_FALSE(SendTransactionAnswer(nullptr, answer));
    EXPECT_FALSE(SendTransactionAnswer(context, nullptr));
    manager.FreeBuffer(answer);
    manager.ReleaseContext(context);
}

TEST_F(SocketTest, RequestsSentBackToBackAreAnsweredInOrder) {
    RecordingRouter replies;
    Client client(port, &replies, BulkTimings());
    ASSERT_TRUE(client.connected);
    // Small transactions arrive several to a block and are handed on by the
    // socket thread; the big ones in between go through the incoming thread,
    // and the small ones behind them must wait their turn.
    std::vector<std::vector<uint8_t>> bodies;
    for (int i = 0; i < 60; ++i) {
        const size_t size = i % 20 == 10 ? (2u << 20) : 16u + static_cast<size_t>(i);
        bodies.push_back(Pattern(size, static_cast<uint32_t>(i)));
    }
    for (const std::vector<uint8_t>& body : bodies) {
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, body), &context,
                                                  false, nullptr));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> hold(replies.mutex);
            return replies.bodies.size() == bodies.size();
        },
        60000));
    std::lock_guard<std::mutex> hold(replies.mutex);
    EXPECT_TRUE(replies.bodies == bodies);
}

// Callers waiting on one connection read its bytes themselves, in turn with
// its I/O thread: each still gets its own reply, and a reply nobody waits
// for still reaches the router, with the server answering small requests
// on its receiving thread.
TEST_F(SocketTest, CallersReadingTheirOwnRepliesMissNothing) {
    router.SetInlineLimit(CCommTransactionRouter::kSmallRequest);
    RecordingRouter unawaited;
    Client client(port, &unawaited);
    ASSERT_TRUE(client.connected);
    // A long wait slice keeps each caller reading for its whole wait.
    client.manager.SetReplyWaitTimes(60000, 60000);
    constexpr int kThreads = 6;
    constexpr int kRequests = 150;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRequests; ++i) {
                // Now and then a request whose reply nobody waits for.
                if (i % 10 == 0) {
                    CCommTransactionContext* context = nullptr;
                    if (!client.socket.SendTransaction(
                            MakeRequest(&client.manager, Pattern(12, t * 1000 + i)), &context,
                            false, nullptr)) {
                        return;
                    }
                }
                // Sizes around the server's inline limit.
                const size_t size = i % 25 == 3 ? (96u << 10) : 8u + static_cast<size_t>(i);
                if (Exchange(&client.socket, &client.manager,
                             Pattern(size, static_cast<uint32_t>(t * 1000 + i)))) {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good.load(), kThreads * kRequests);
    const size_t expected_unawaited = kThreads * (kRequests / 10);
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(unawaited.mutex);
        return unawaited.bodies.size() == expected_unawaited;
    }));
    // The connection is still served by its I/O thread once nobody waits.
    client.manager.SetReplyWaitTimes(100, 200);
    EXPECT_TRUE(Exchange(&client.socket, &client.manager, Pattern(40, 7)));
}

// Keeps the request it is given, unanswered, for the test to look at.
class HoldingRouter : public CCommTransactionRouter {
public:
    ~HoldingRouter() override { Shutdown(); }
    bool HandleRequest(CCommTransactionContext* context) override {
        held = context;
        return true;
    }
    std::atomic<CCommTransactionContext*> held{nullptr};
};

// A listener on a free local port whose requests go to router.
bool ListenWith(CCommSocketClient* listener, CCommTransactionContextManager* manager,
                CCommTransactionRouter* router,
                const CCommSocketTimings& timings = ShortTimings()) {
    router->SetTransactionContextManager(manager);
    listener->SetTimings(timings);
    listener->SetTransactionContextManager(manager);
    listener->SetRouter(router);
    return listener->Listen(0, CBrixString("127.0.0.1"));
}

// A caller reading its own reply while the connection is closed under it
// stops at once, and the descriptor is closed only after it has.
TEST(OwnReplyReadingTest, CloseEndsAWaitThatReadsItsOwnReply) {
    CCommTransactionContextManager manager;
    HoldingRouter router;
    CCommSocketClient listener;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router));
    Client client(listener.GetLocalPort());
    ASSERT_TRUE(client.connected);
    // The caller would read for a minute if nothing ended its wait.
    client.manager.SetReplyWaitTimes(60000, 60000);
    std::atomic<bool> done{false};
    std::atomic<bool> answered{true};
    std::thread caller([&] {
        answered = Exchange(&client.socket, &client.manager, Pattern(20, 3));
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return router.held.load() != nullptr; }));
    client.socket.Close();
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    caller.join();
    EXPECT_FALSE(answered.load());
    manager.ReleaseContext(router.held);
    listener.Close();
}

TEST(RequestOriginTest, ARequestKeepsItsConnectionAndListenerAfterTheConnectionIsGone) {
    CCommTransactionContextManager manager;
    HoldingRouter router;
    CCommSocketClient listener;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router));
    int32_t connection_id = -1;
    {
        Client client(listener.GetLocalPort());
        ASSERT_TRUE(client.connected);
        ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 1; }));
        connection_id = FindAcceptedConnectionId(manager);
        ASSERT_NE(connection_id, -1);
        ASSERT_TRUE(client.socket.SendWithoutReply(MakeRequest(&client.manager, Pattern(20, 1))));
        ASSERT_TRUE(WaitUntil([&] { return router.held.load() != nullptr; }));
        CCommTransactionContext* context = router.held;
        EXPECT_EQ(context->GetSocketId(), connection_id);
        EXPECT_EQ(context->GetListenerId(), listener.GetSocketId());
    }
    // The accepted connection ends with its peer and is destroyed.
    ASSERT_TRUE(WaitUntil([&] { return manager.FindConnection(connection_id) == nullptr; }));
    listener.ReturnClosedAcceptedSockets();
    CCommTransactionContext* context = router.held;
    EXPECT_EQ(context->GetConnection(), nullptr);
    EXPECT_EQ(context->GetSocketId(), connection_id);
    EXPECT_EQ(context->GetListenerId(), listener.GetSocketId());
    EXPECT_TRUE(manager.ReleaseContext(context));
    listener.Close();

    // Only received requests come from a listener.
    uint8_t* own = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE, 1, -1);
    CCommTransactionContext* sent = manager.CreateContext(own, true);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetListenerId(), -1);
    manager.ReleaseContext(sent);
}

}  // namespace

namespace {

// The accepted connection the listener registered under the manager whose
// peer has this address; null when there is none.
CCommSocket* FindAcceptedFrom(CCommTransactionContextManager& manager, const char* address) {
    for (int32_t id = 0; id < 256; ++id) {
        auto* socket = dynamic_cast<CCommSocket*>(manager.FindConnection(id));
        if (socket != nullptr && socket->IsAcceptedConnection() &&
            socket->GetPeerAddress() == address) {
            return socket;
        }
    }
    return nullptr;
}

TEST(RequestBoundTest, UnansweredRequestsHoldReadingBackAndAStalledPeerIsClosed) {
    CCommTransactionContextManager manager;
    EchoRouter router(/*holding=*/true);
    router.SetTransactionContextManager(&manager);
    CCommSocketClient listener;
    CCommSocketTimings timings = ShortTimings();
    timings.request_queue_count = 4;
    timings.send_stall_limit = 1000;
    listener.SetTimings(timings);
    listener.SetTransactionContextManager(&manager);
    listener.SetRouter(&router);
    ASSERT_TRUE(listener.Listen(0, CBrixString("127.0.0.1")));
    RecordingRouter replies;
    Client client(listener.GetLocalPort(), &replies);
    ASSERT_TRUE(client.connected);
    std::vector<std::vector<uint8_t>> bodies;
    for (int i = 0; i < 20; ++i) {
        bodies.push_back(Pattern(24, static_cast<uint32_t>(i)));
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, bodies.back()),
                                                  &context, false, nullptr));
    }
    // Four are taken; the rest wait unread while none is answered.
    ASSERT_TRUE(WaitUntil([&] { return router.Held() == 4; }));
    CCommSocket* accepted = FindAcceptedFrom(manager, "127.0.0.1");
    ASSERT_NE(accepted, nullptr);
    EXPECT_TRUE(accepted->IsReadingPaused());
    EXPECT_EQ(accepted->GetUnansweredCount(), 4);
    EXPECT_EQ(router.Held(), 4u);
    // Each answer makes room: in the end every request is answered, in order.
    size_t answered = 0;
    ASSERT_TRUE(WaitUntil([&] {
        answered += router.AnswerHeld();
        return answered == bodies.size();
    }));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(replies.mutex);
        return replies.bodies.size() == bodies.size();
    }));
    {
        std::lock_guard<std::mutex> hold(replies.mutex);
        EXPECT_TRUE(replies.bodies == bodies);
    }
    EXPECT_TRUE(WaitUntil([&] { return !accepted->IsReadingPaused(); }));
    // Left unanswered at the bound past the stall limit, the peer is let go.
    for (int i = 0; i < 6; ++i) {
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, Pattern(24, 99)),
                                                  &context, false, nullptr));
    }
    EXPECT_TRUE(WaitUntil([&] { return !client.socket.IsActive(); }));
    listener.Close();
    router.AnswerHeld();
}

// Requests answered one by one, so slowly that the connection stays at its
// bound for several stall limits: it is closed only when none is answered
// for a whole stall limit.
TEST(RequestBoundTest, AConnectionAtItsBoundIsClosedOnlyWhenNothingIsAnswered) {
    CCommTransactionContextManager manager;
    EchoRouter router(/*holding=*/true);
    CCommSocketClient listener;
    CCommSocketTimings timings = ShortTimings();
    timings.request_queue_bytes = 1000;
    timings.send_stall_limit = 1000;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router, timings));
    RecordingRouter replies;
    Client client(listener.GetLocalPort(), &replies);
    ASSERT_TRUE(client.connected);
    // Small requests, then a large one: the bound stays full until only the
    // large one is left.
    for (size_t size : {10, 10, 10, 10, 10, 10, 2000}) {
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, Pattern(size, 3)),
                                                  &context, false, nullptr));
    }
    ASSERT_TRUE(WaitUntil([&] { return router.Held() == 7; }));
    CCommSocket* accepted = FindAcceptedFrom(manager, "127.0.0.1");
    ASSERT_NE(accepted, nullptr);
    EXPECT_TRUE(accepted->IsReadingPaused());
    for (int answered = 1; answered <= 7; ++answered) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(router.AnswerOldest());
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard<std::mutex> hold(replies.mutex);
            return replies.bodies.size() == size_t(answered) || !client.socket.IsActive();
        }));
        ASSERT_TRUE(client.socket.IsActive()) << "closed after " << answered << " answers";
    }
    // Left at the bound with nothing answered, it goes.
    for (size_t size : {10, 10, 2000}) {
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, Pattern(size, 4)),
                                                  &context, false, nullptr));
    }
    EXPECT_TRUE(WaitUntil([&] { return !client.socket.IsActive(); }));
    client.socket.Close();
    replies.Shutdown();
    listener.Close();
    router.AnswerHeld();
}

// A peer that reads its replies and acknowledges none of them, not even
// when asked: it answers no query about missing transactions.
class UnacknowledgingSocket : public CCommSocketClient {
public:
    ~UnacknowledgingSocket() override { Teardown(); }
    bool HandleMissingTransactionQuery(CCommTransactionContext* context) override {
        if (context->GetTransactionType() != COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY) {
            return false;
        }
        GetTransactionContextManager()->ReleaseContext(context);
        return true;
    }
};

TEST(HeldReplyBoundTest, APeerThatAcknowledgesNothingIsClosedPastTheBound) {
    CCommTransactionContextManager manager;
    EchoRouter router;
    router.SetTransactionContextManager(&manager);
    CCommSocketClient listener;
    CCommSocketTimings timings = ShortTimings();
    timings.send_queue_count = 5;
    listener.SetTimings(timings);
    listener.SetTransactionContextManager(&manager);
    listener.SetRouter(&router);
    ASSERT_TRUE(listener.Listen(0, CBrixString("127.0.0.1")));
    // Each request of an exchange acknowledges the replies before it.
    Client steady(listener.GetLocalPort());
    ASSERT_TRUE(steady.connected);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Exchange(&steady.socket, &steady.manager, Pattern(30, 1))) << i;
    }
    // Twenty requests, all sent before any is answered, acknowledge nothing
    // of their replies (on a busy machine a reply answered at once would
    // come before the next request, which would acknowledge it). Once the
    // peer has read more replies than the bound, the rest wait unread for
    // its acknowledgement; past the bound there too, the peer is closed.
    BasicClient<UnacknowledgingSocket> silent(listener.GetLocalPort());
    ASSERT_TRUE(silent.connected);
    router.Hold(true);
    int sent = 0;
    for (; sent < 20; ++sent) {
        CCommTransactionContext* context = nullptr;
        if (!silent.socket.SendTransaction(MakeRequest(&silent.manager, Pattern(30, 2)), &context,
                                           false, nullptr)) {
            break;
        }
    }
    ASSERT_EQ(sent, 20);
    ASSERT_TRUE(WaitUntil([&] { return router.Held() == 20; }));
    router.Hold(false);
    router.AnswerHeld();
    EXPECT_TRUE(WaitUntil([&] { return !silent.socket.IsActive(); }));
    EXPECT_TRUE(steady.socket.IsActive());
    EXPECT_TRUE(Exchange(&steady.socket, &steady.manager, Pattern(30, 3)));
    listener.Close();
}

// Large requests under way at once, each answered briefly: what the server
// keeps for the peer until it acknowledges is the replies alone, so the
// requests' bytes bring no close.
TEST(HeldReplyBoundTest, LargeRequestsUnderWayCountNotAgainstTheHeldReplies) {
    CCommTransactionContextManager manager;
    EchoRouter router(/*holding=*/false, /*answer_size=*/16);
    CCommSocketClient listener;
    CCommSocketTimings timings = BulkTimings();
    timings.send_queue_bytes = 4 << 20;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router, timings));
    Client client(listener.GetLocalPort(), nullptr, BulkTimings());
    ASSERT_TRUE(client.connected);
    constexpr int kThreads = 6;
    constexpr int kRounds = 10;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::vector<uint8_t> body = Pattern(1 << 20, static_cast<uint32_t>(t));
            for (int i = 0; i < kRounds; ++i) {
                CCommTransactionContext* context = nullptr;
                if (client.socket.SendAndWait(MakeRequest(&client.manager, body), &context,
                                              nullptr)) {
                    good += context->GetReplyLength() == COMM_TRANSACTION_HEADER_SIZE + 16;
                    client.manager.ReleaseContext(context);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good.load(), kThreads * kRounds);
    EXPECT_TRUE(client.socket.IsActive());
    listener.Close();
}

// Large requests answered briefly to a peer that reads nothing, so that the
// server keeps every reply for it: an answered request keeps none of its
// bytes, since a resend needs only the reply.
TEST(HeldReplyBoundTest, AnsweredRequestsKeepNoneOfTheirBytes) {
    CCommTransactionContextManager manager;
    // Its pool keeps no freed block, which a small reply could take: what
    // it holds is what the server's contexts hold.
    manager.GetPool()->SetLimit(0);
    EchoRouter router(/*holding=*/false, /*answer_size=*/16);
    CCommSocketClient listener;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router, BulkTimings()));
    Client client(listener.GetLocalPort(), nullptr, BulkTimings());
    ASSERT_TRUE(client.connected);
    client.socket.PauseReading();
    constexpr int kRequests = 24;
    for (int i = 0; i < kRequests; ++i) {
        CCommTransactionContext* context = nullptr;
        ASSERT_TRUE(client.socket.SendTransaction(
            MakeRequest(&client.manager, Pattern(1 << 20, static_cast<uint32_t>(i))), &context,
            false, nullptr));
    }
    ASSERT_TRUE(WaitUntil([&] { return router.handled == kRequests; }, 20000));
    CCacheMemoryManager* pool = manager.GetPool();
    auto in_use = [&] { return pool->GetAllocated() - pool->GetFreeBytes(); };
    EXPECT_TRUE(WaitUntil([&] { return in_use() < (1 << 20); }))
        << in_use() << " bytes held for " << kRequests << " answered requests";
    listener.Close();
}

// Answers each request with a reply body of as many bytes as the request's
// first four body bytes ask for, left uncompressed so that the wire carries
// them all.
class AskedSizeRouter : public CCommTransactionRouter {
public:
    ~AskedSizeRouter() override { Shutdown(); }
    bool HandleRequest(CCommTransactionContext* context) override {
        const uint8_t* request = context->GetRequest();
        int32_t size = 0;
        std::memcpy(&size, TransactionBody(request), sizeof size);
        uint8_t* reply = GetTransactionContextManager()->AllocateReply(
            COMM_TRANSACTION_HEADER_SIZE + size, request);
        if (reply == nullptr) {
            return false;
        }
        TransactionHeader(reply)->type = TransactionHeader(request)->type + 1;
        TransactionHeader(reply)->compress_flag = 0;
        std::memset(TransactionBody(reply), 'r', static_cast<size_t>(size));
        return context->SendReply(reply);
    }
};

// One connection shared by threads that read large replies and threads that
// send large requests, all at once: the replies that come while the client
// sends can be acknowledged only after that send, and the server waits for
// it instead of closing the connection.
TEST(HeldReplyBoundTest, LargeReadsAndWritesAtOnceOnOneConnectionAreAllAnswered) {
    constexpr int32_t kLarge = 6 << 20;
    constexpr int32_t kSmall = 16;
    constexpr int kReaders = 3;
    constexpr int kRounds = 8;
    for (int writers : {1, 3}) {
        SCOPED_TRACE(std::to_string(writers) + " writers");
        CCommTransactionContextManager manager;
        AskedSizeRouter router;
        CCommSocketClient listener;
        ASSERT_TRUE(ListenWith(&listener, &manager, &router, BulkTimings()));
        Client client(listener.GetLocalPort(), nullptr, BulkTimings());
        ASSERT_TRUE(client.connected);
        std::atomic<int> answered{0};
        auto exchange = [&](std::vector<uint8_t> body, int32_t asked) {
            std::memcpy(body.data(), &asked, sizeof asked);
            for (int i = 0; i < kRounds; ++i) {
                CCommTransactionContext* context = nullptr;
                if (!client.socket.SendAndWait(MakeRequest(&client.manager, body), &context,
                                               nullptr)) {
                    return;
                }
                answered += context->GetReplyLength() == COMM_TRANSACTION_HEADER_SIZE + asked;
                client.manager.ReleaseContext(context);
            }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < kReaders; ++t) {
            threads.emplace_back(exchange, std::vector<uint8_t>(8), kLarge);
        }
        for (int t = 0; t < writers; ++t) {
            threads.emplace_back(exchange, Pattern(kLarge, static_cast<uint32_t>(t)), kSmall);
        }
        for (auto& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(answered.load(), (kReaders + writers) * kRounds);
        EXPECT_TRUE(client.socket.IsActive());
        listener.Close();
    }
}

// A client asks for many replies at once and then sends nothing while they
// come, one after the other, each read as it arrives: past half of what the
// server keeps unacknowledged for it, in bytes or in replies, the client
// acknowledges on its own, and keeps its connection.
TEST(HeldReplyBoundTest, AReaderThatSendsNothingAcknowledgesBeforeTheBound) {
    struct Case {
        const char* name;
        int32_t answer_size;
        int requests;
        // Answered this many at a time, so that little waits unread.
        int batch;
    };
    const std::vector<Case> cases = {
        {"large replies", 2 << 20, 10, 1},
        {"many replies", 16, CCommOutgoingQueue::kDefaultMaxCount + 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCommTransactionContextManager manager;
        EchoRouter router(/*holding=*/true, c.answer_size);
        CCommSocketClient listener;
        // Every request is taken at once.
        CCommSocketTimings timings = BulkTimings();
        timings.request_queue_count = 0;
        ASSERT_TRUE(ListenWith(&listener, &manager, &router, timings));
        RecordingRouter replies;
        Client client(listener.GetLocalPort(), &replies, BulkTimings());
        ASSERT_TRUE(client.connected);
        for (int i = 0; i < c.requests; ++i) {
            CCommTransactionContext* context = nullptr;
            ASSERT_TRUE(client.socket.SendTransaction(MakeRequest(&client.manager, Pattern(8, 1)),
                                                      &context, false, nullptr));
        }
        ASSERT_TRUE(WaitUntil([&] { return router.Held() == size_t(c.requests); }, 20000));
        for (int answered = 0; answered < c.requests;) {
            for (int i = 0; i < c.batch && answered < c.requests; ++i, ++answered) {
                ASSERT_TRUE(router.AnswerOldest());
            }
            ASSERT_TRUE(WaitUntil([&] {
                std::lock_guard<std::mutex> hold(replies.mutex);
                return replies.bodies.size() == size_t(answered) || !client.socket.IsActive();
            }));
            ASSERT_TRUE(client.socket.IsActive()) << "closed after reply " << answered;
        }
        client.socket.Close();
        replies.Shutdown();
        listener.Close();
    }
}

// A peer that acknowledges only as the wire's own rules have it: with what
// it sends, and with a keep-alive after a silence, never because it read
// much; asked, it answers.
class KeepAliveOnlySocket : public CCommSocketClient {
public:
    ~KeepAliveOnlySocket() override { Teardown(); }
    bool SendKeepAlive() override {
        const int64_t silent_ms = (GetCurrentFileTime() - GetLastActivity()) / 10000;
        return silent_ms >= GetTimings().keep_alive_silence && CCommSocketClient::SendKeepAlive();
    }
};

// Large replies asked for at once by such a peer, which reads each as it
// comes: more than the server keeps read and unacknowledged, so it asks for
// the acknowledgement it waits on, also when one reply alone passes the
// bound and its sends are held at once. Every reply comes well within the
// peer's keep-alive silence, and the connection stays open.
TEST(HeldReplyBoundTest, APeerThatAcknowledgesOnlyWhenAskedGetsEveryReplyInTime) {
    struct Case {
        const char* what;
        std::vector<int32_t> sizes;
    };
    const Case cases[] = {
        {"four of 6 MiB", {6 << 20, 6 << 20, 6 << 20, 6 << 20}},
        {"one past the whole bound after a small one", {4 << 20, 20 << 20, 1 << 20, 1 << 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCommTransactionContextManager manager;
        AskedSizeRouter router;
        CCommSocketClient listener;
        CCommSocketTimings timings = BulkTimings();
        timings.send_stall_limit = 5000;
        ASSERT_TRUE(ListenWith(&listener, &manager, &router, timings));
        CCommSocketTimings peer_timings = BulkTimings();
        peer_timings.keep_alive_silence = 20000;
        peer_timings.keep_alive_period = 2000;
        RecordingRouter replies;
        BasicClient<KeepAliveOnlySocket> peer(listener.GetLocalPort(), &replies, peer_timings);
        ASSERT_TRUE(peer.connected);
        const auto start = std::chrono::steady_clock::now();
        // Sent one after the other, so that the replies come in this order.
        for (int32_t size : c.sizes) {
            std::vector<uint8_t> body(8);
            std::memcpy(body.data(), &size, sizeof size);
            CCommTransactionContext* context = nullptr;
            ASSERT_TRUE(peer.socket.SendTransaction(MakeRequest(&peer.manager, body), &context,
                                                    false, nullptr));
        }
        auto received = [&] {
            std::lock_guard<std::mutex> hold(replies.mutex);
            return replies.bodies.size();
        };
        EXPECT_TRUE(WaitUntil([&] { return received() == c.sizes.size(); },
                              peer_timings.keep_alive_silence / 2))
            << received() << " of " << c.sizes.size() << " replies came";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_TRUE(peer.socket.IsActive());
        {
            std::lock_guard<std::mutex> hold(replies.mutex);
            for (size_t i = 0; i < replies.bodies.size(); ++i) {
                EXPECT_EQ(replies.bodies[i].size(), static_cast<size_t>(c.sizes[i])) << i;
            }
        }
        std::printf("%s: every reply in %lld ms\n", c.what, static_cast<long long>(took.count()));
        peer.socket.Close();
        replies.Shutdown();
        listener.Close();
    }
}

// A bare connection from a loopback address, which says nothing; -1 when
// none was made.
int ConnectFrom(uint32_t address, int32_t port) {
    const int fd = PlatformTcpCreate();
    int32_t error = 0;
    if (fd < 0 || !PlatformTcpBindLocal(fd, address) ||
        !PlatformTcpConnect(fd, 0x7F000001u, static_cast<uint16_t>(port), 2000, &error)) {
        PlatformTcpClose(fd);
        return -1;
    }
    return fd;
}

// True once the server has closed the bare connection.
bool IsClosedByPeer(int fd) {
    PlatformSocketReadiness ready;
    if (PlatformTcpWait(fd, -1, 0, &ready) != 1) {
        return false;
    }
    uint8_t byte = 0;
    int32_t error = 0;
    return PlatformTcpReceive(fd, &byte, 1, &error) <= 0 && error != kSocketErrorWouldBlock;
}

TEST(UnadmittedCapTest, TheOldestOfTheBusiestAddressMakesRoomAndAdmittedOnesCountNot) {
    CCommTransactionContextManager manager;
    EchoRouter router;
    router.SetTransactionContextManager(&manager);
    CCommSocketClient listener;
    CCommSocketTimings timings = ShortTimings();
    timings.authentication_deadline = 60000;
    timings.max_unadmitted = 3;
    timings.max_unadmitted_per_address = 2;
    listener.SetTimings(timings);
    listener.SetTransactionContextManager(&manager);
    listener.SetRouter(&router);
    ASSERT_TRUE(listener.Listen(0, CBrixString("127.0.0.1")));
    const int32_t port = listener.GetLocalPort();
    // One at a time, so that their age is their order.
    std::vector<int> open;
    for (uint32_t address : {0x7F000002u, 0x7F000002u, 0x7F000003u}) {
        open.push_back(ConnectFrom(address, port));
        ASSERT_GE(open.back(), 0);
        ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == int(open.size()); }));
    }
    const int a1 = open[0];
    const int a2 = open[1];
    const int b1 = open[2];
    // An address at its cap gets no more.
    const int a3 = ConnectFrom(0x7F000002u, port);
    EXPECT_TRUE(WaitUntil([&] { return IsClosedByPeer(a3); }));
    // Past the total, the oldest of the busiest address goes.
    const int c1 = ConnectFrom(0x7F000004u, port);
    EXPECT_TRUE(WaitUntil([&] { return IsClosedByPeer(a1); }));
    ASSERT_TRUE(WaitUntil([&] { return listener.GetUnadmittedCount() == 3; }));
    // An admitted connection counts no more: room for one without a loss.
    CCommSocket* admitted = FindAcceptedFrom(manager, "127.0.0.3");
    ASSERT_NE(admitted, nullptr);
    ASSERT_TRUE(manager.AdmitConnection(admitted->GetSocketId()));
    EXPECT_EQ(listener.GetUnadmittedCount(), 2);
    const int c2 = ConnectFrom(0x7F000004u, port);
    ASSERT_TRUE(WaitUntil([&] { return listener.GetUnadmittedCount() == 3; }));
    for (int fd : {a2, b1, c1, c2}) {
        EXPECT_FALSE(IsClosedByPeer(fd)) << fd;
    }
    for (int fd : {a1, a2, a3, b1, c1, c2}) {
        PlatformTcpClose(fd);
    }
    listener.Close();
}

}  // namespace

namespace {

// Replies sent from the router's thread while the peer's next requests
// acknowledge them on the I/O thread, and the ageing looks at every context
// meanwhile: with no cache, the context of each is deleted the moment the
// acknowledgement finds it finished, so its sender must be done with it by
// then.
TEST(ReplyReleaseTest, AContextReleasedByItsAcknowledgementIsLeftAloneByItsSender) {
    CCommTransactionContextManager manager;
    manager.SetCacheSize(0);
    EchoRouter router;
    CCommSocketClient listener;
    ASSERT_TRUE(ListenWith(&listener, &manager, &router));
    constexpr int kClients = 4;
    constexpr int kRequests = 300;
    std::atomic<int> good{0};
    std::atomic<bool> done{false};
    std::thread ageing([&] {
        while (!done) {
            manager.AgeContexts();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            Client client(listener.GetLocalPort());
            for (int i = 0; client.connected && i < kRequests; ++i) {
                good += Exchange(&client.socket, &client.manager,
                                 Pattern(16, static_cast<uint32_t>(c * kRequests + i)))
                            ? 1
                            : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    done = true;
    ageing.join();
    EXPECT_EQ(good.load(), kClients * kRequests);
    listener.Close();
}

}  // namespace

namespace {

// The accepted connection whose peer's local port is port; null when none.
CCommSocket* FindAcceptedFor(CCommTransactionContextManager& manager, const CCommSocket& client) {
    for (int32_t id = 0; id < 256; ++id) {
        auto* socket = dynamic_cast<CCommSocket*>(manager.FindConnection(id));
        if (socket != nullptr && socket->IsAcceptedConnection() &&
            socket->GetPeerPort() == client.GetLocalPort()) {
            return socket;
        }
    }
    return nullptr;
}

// Clients that each stay well within their own bounds hold, together, more
// than the server's ceiling: the one holding the most is read no further,
// then closed as the total grows on; the others keep their connections, and
// a light client is served throughout.
TEST(ServerBoundsTest, PastTheCeilingTheConnectionHoldingTheMostIsHeldBackThenClosed) {
    constexpr int32_t kLarge = 100 * 1024;
    CCommTransactionContextManager manager;
    // Large requests wait for the test; small ones are answered at once.
    EchoRouter router(/*holding=*/true, /*answer_size=*/-1, /*hold_from=*/kLarge);
    CCommSocketClient listener;
    auto bounds = std::make_shared<CCommServerBounds>(0, 1000000);
    listener.SetServerBounds(bounds);
    ASSERT_TRUE(ListenWith(&listener, &manager, &router));
    Client heavy(listener.GetLocalPort());
    Client lighter(listener.GetLocalPort());
    Client light(listener.GetLocalPort());
    ASSERT_TRUE(heavy.connected && lighter.connected && light.connected);
    auto send_large = [&](Client& client, int count) {
        for (int i = 0; i < count; ++i) {
            CCommTransactionContext* context = nullptr;
            ASSERT_TRUE(client.socket.SendTransaction(
                MakeRequest(&client.manager, Pattern(kLarge, static_cast<uint32_t>(i))), &context,
                false, nullptr));
        }
    };
    // 6 and 3 large requests: under the ceiling.
    send_large(heavy, 6);
    send_large(lighter, 3);
    ASSERT_TRUE(WaitUntil([&] { return router.Held() == 9; }));
    CCommSocket* heavy_accepted = FindAcceptedFor(manager, heavy.socket);
    CCommSocket* lighter_accepted = FindAcceptedFor(manager, lighter.socket);
    ASSERT_NE(heavy_accepted, nullptr);
    ASSERT_NE(lighter_accepted, nullptr);
    EXPECT_LT(bounds->GetHeldBytes(), bounds->GetMaxHeldBytes());
    EXPECT_FALSE(heavy_accepted->IsReadingPaused());
    EXPECT_TRUE(Exchange(&light.socket, &light.manager, Pattern(40, 1)));

    // One more passes the ceiling: the heaviest is held back.
    send_large(lighter, 1);
    ASSERT_TRUE(WaitUntil([&] { return heavy_accepted->IsReadingPaused(); }));
    EXPECT_FALSE(lighter_accepted->IsReadingPaused());
    EXPECT_TRUE(Exchange(&light.socket, &light.manager, Pattern(40, 2)));

    // The total grows on: the heaviest, held back already, is closed.
    send_large(lighter, 1);
    EXPECT_TRUE(WaitUntil([&] { return !heavy.socket.IsActive(); }));
    EXPECT_TRUE(lighter.socket.IsActive());
    EXPECT_TRUE(Exchange(&light.socket, &light.manager, Pattern(40, 3)));

    // Answered, and the replies acknowledged, the requests give their bytes
    // back to the server.
    ASSERT_TRUE(WaitUntil([&] { return router.Held() == 11; }));
    router.AnswerHeld();
    EXPECT_TRUE(lighter.socket.IsActive());
    EXPECT_TRUE(Exchange(&lighter.socket, &lighter.manager, Pattern(40, 4)));
    EXPECT_TRUE(Exchange(&lighter.socket, &lighter.manager, Pattern(40, 5)));
    EXPECT_TRUE(WaitUntil([&] { return bounds->GetHeldBytes() < kLarge; }))
        << bounds->GetHeldBytes() << " bytes still held";
    listener.Close();
}

// A peer asks for replies of 128 KiB many times over and reads none of them,
// its system taking little: every copy of a reply counts against the
// ceiling, the one kept for a resend and the one queued for the network
// alike. The reply that passes the ceiling holds the peer back and the next
// has it given up, and nothing more is kept for it: the most the bounds
// ever held is the ceiling and at most those two replies' two copies. What
// the allocator sees beside that depends on the scheduling of the threads.
TEST(ServerBoundsTest, EveryCopyOfAReplyCountsAgainstTheCeiling) {
    constexpr int64_t kCeiling = 8 << 20;
    // Replies small beside the ceiling, so that the few being made while
    // the ceiling is reached add little to what it lets through.
    constexpr int32_t kReply = 128 << 10;
    constexpr int kRequests = 192;
    CCommTransactionContextManager manager;
    EchoRouter router(/*holding=*/false, /*answer_size=*/kReply);
    CCommSocketClient listener;
    auto bounds = std::make_shared<CCommServerBounds>(0, kCeiling);
    listener.SetServerBounds(bounds);
    ASSERT_TRUE(ListenWith(&listener, &manager, &router, BulkTimings()));
    Client reader(listener.GetLocalPort(), nullptr, BulkTimings());
    ASSERT_TRUE(reader.connected);
    ASSERT_TRUE(PlatformTcpSetReceiveBuffer(reader.socket.GetSocket(), 4096));
    reader.socket.PauseReading();
    // Sent until the server gives the peer up, which a busy machine may see
    // before the last.
    int sent = 0;
    for (; sent < kRequests; ++sent) {
        CCommTransactionContext* context = nullptr;
        if (!reader.socket.SendTransaction(
                MakeRequest(&reader.manager, Pattern(40, static_cast<uint32_t>(sent))), &context,
                false, nullptr)) {
            break;
        }
    }
    ASSERT_GT(sent, 0);
    // Until every request is answered or the peer is closed, and what the
    // server holds has settled.
    int64_t last = -1;
    EXPECT_TRUE(WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int64_t held = bounds->GetHeldBytes();
        const bool settled =
            held == last && (router.handled == sent || !reader.socket.IsActive());
        last = held;
        return settled;
    }));
    constexpr int64_t kReplyCopies = 2 * (COMM_TRANSACTION_HEADER_SIZE + kReply);
    EXPECT_GT(bounds->GetPeakHeldBytes(), kCeiling) << "the ceiling was never reached";
    EXPECT_LE(bounds->GetPeakHeldBytes(), kCeiling + 2 * kReplyCopies)
        << "the bounds held " << (bounds->GetPeakHeldBytes() >> 10) << " KiB under a ceiling of "
        << (kCeiling >> 10) << " KiB";
    EXPECT_LE(bounds->GetHeldBytes(), kCeiling + kReply);
    std::printf("the bounds held %lld KiB at most under a ceiling of %lld KiB\n",
                static_cast<long long>(bounds->GetPeakHeldBytes() >> 10),
                static_cast<long long>(kCeiling >> 10));
    reader.socket.Close();
    listener.Close();
}

}  // namespace

namespace {

// With no descriptor left for them, connections wait in the listener's
// backlog: its I/O thread does not spin on a listener it cannot accept
// from, and takes them once descriptors are free again.
TEST(DescriptorTest, AListenerOutOfDescriptorsWaitsInsteadOfSpinning) {
    CCommTransactionContextManager manager;
    EchoRouter router;
    CCommSocketClient listener;
    // The waiting connections never authenticate: the short deadline would
    // close the first taken before a busy machine has taken the last.
    ASSERT_TRUE(ListenWith(&listener, &manager, &router, BulkTimings()));
    // Every call the listener takes has been made once before descriptors
    // run out: the sanitizers open files the first time they check one.
    {
        Client warming(listener.GetLocalPort());
        ASSERT_TRUE(warming.connected);
        ASSERT_TRUE(Exchange(&warming.socket, &warming.manager, Pattern(8, 1)));
    }
    ASSERT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 0; }));
    // The clean-up closes the descriptor of the ended connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    constexpr int kWaiting = 8;
    std::vector<int> clients;
    for (int i = 0; i < kWaiting; ++i) {
        clients.push_back(PlatformTcpCreate());
        ASSERT_GE(clients.back(), 0);
    }
    int64_t soft = 0;
    int64_t hard = 0;
    const int self = platform::CurrentProcessId();
    ASSERT_TRUE(platform::OpenFileLimits(self, &soft, &hard));
    // A new descriptor takes the lowest free number, and the limit is on
    // the number: none is left once the limit is at the lowest free one.
    const int lowest_free = PlatformTcpCreate();
    PlatformTcpClose(lowest_free);
    ASSERT_TRUE(platform::SetOpenFileSoftLimit(lowest_free));
    for (int fd : clients) {
        int32_t error = 0;
        EXPECT_TRUE(PlatformTcpConnect(fd, 0x7F000001u,
                                       static_cast<uint16_t>(listener.GetLocalPort()), 2000,
                                       &error));
    }
    const int64_t before = platform::ProcessorMilliseconds(self);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int64_t used = platform::ProcessorMilliseconds(self) - before;
    const int32_t accepted = listener.GetAcceptedCount();
    ASSERT_TRUE(platform::SetOpenFileSoftLimit(soft));
    EXPECT_EQ(accepted, 0);
    EXPECT_LT(used, 500) << used << " ms of processor time in 2 s";
    std::printf("%lld ms of processor time in 2 s\n", static_cast<long long>(used));
    EXPECT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == kWaiting; }));
    for (int fd : clients) {
        PlatformTcpClose(fd);
    }
    listener.Close();
}

}  // namespace

namespace {

// A peer whose request reaches the wire in two parts: the request after
// Split is held back, and goes out together with the first cut bytes of the
// next one, whose rest waits for SendRest. Only echo requests are split, so
// that the connection's own traffic passes as usual.
class SplittingClient : public CCommSocketClient {
public:
    ~SplittingClient() override { Teardown(); }
    void Split(int64_t cut) {
        CLockHold hold(GetSendLock());
        cut_ = cut;
        step_ = Step::kHoldFirst;
    }
    bool IsFirstHeld() {
        CLockHold hold(GetSendLock());
        return step_ == Step::kSplitSecond;
    }
    bool SendRest() {
        CLockHold hold(GetSendLock());
        return CCommSocketClient::SendOverlapped(rest_.data(), static_cast<int64_t>(rest_.size()));
    }
    // Called under the send lock.
    bool SendOverlapped(const uint8_t* buffer, int64_t length) override {
        if (step_ == Step::kPlain || TransactionHeader(buffer)->type != kEchoRequest) {
            return CCommSocketClient::SendOverlapped(buffer, length);
        }
        if (step_ == Step::kHoldFirst) {
            held_.assign(buffer, buffer + length);
            step_ = Step::kSplitSecond;
            return true;
        }
        held_.insert(held_.end(), buffer, buffer + cut_);
        rest_.assign(buffer + cut_, buffer + length);
        step_ = Step::kPlain;
        return CCommSocketClient::SendOverlapped(held_.data(), static_cast<int64_t>(held_.size()));
    }

private:
    enum class Step { kPlain, kHoldFirst, kSplitSecond };
    Step step_ = Step::kPlain;
    int64_t cut_ = 0;
    std::vector<uint8_t> held_;
    std::vector<uint8_t> rest_;
};

// Echoes, but the first request it gets holds the thread that handles it
// (the connection's I/O thread: it is handled inline) until Release.
class BlockingEchoRouter : public EchoRouter {
public:
    BlockingEchoRouter() { SetInlineLimit(kSmallRequest); }
    bool HandleRequest(CCommTransactionContext* context) override {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            if (!blocked_) {
                blocked_ = true;
                changed_.notify_all();
                changed_.wait(hold, [this] { return released_; });
            }
        }
        return EchoRouter::HandleRequest(context);
    }
    bool WaitUntilBlocked() {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, std::chrono::seconds(30), [this] { return blocked_; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool blocked_ = false;
    bool released_ = false;
};

// A peer on a splitting connection to port. SendPair sends a short request
// and then a longer one, each from a thread of its own: the two go out in
// one block that holds only the start of the second, whose rest waits for
// SendRest.
class SplittingPeer {
public:
    explicit SplittingPeer(int32_t port) {
        manager.SetReplyWaitTimes(100, 200);
        socket.SetTimings(ShortTimings());
        socket.SetTransactionContextManager(&manager);
        connected = socket.Connect(CBrixString("127.0.0.1"), port);
    }
    ~SplittingPeer() {
        Join();
        socket.Close();
    }
    // False when the first request was not held back for the second.
    bool SendPair() {
        socket.Split(COMM_TRANSACTION_HEADER_SIZE + 100);
        first_ = std::thread([this] { first_answered = Exchange(&socket, &manager, Pattern(40, 1)); });
        if (!WaitUntil([&] { return socket.IsFirstHeld(); })) {
            return false;
        }
        second_ = std::thread([this] { second_answered = Exchange(&socket, &manager, Pattern(4000, 2)); });
        return true;
    }
    void Join() {
        for (std::thread* thread : {&first_, &second_}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
    }

    CCommTransactionContextManager manager;
    SplittingClient socket;
    bool connected = false;
    std::atomic<bool> first_answered{false};
    std::atomic<bool> second_answered{false};

private:
    std::thread first_;
    std::thread second_;
};

// A request whose first half was read, while the reading side's I/O thread
// is then held past the stall timeout by a long inline request. A stall is
// a peer silent for the timeout: when the rest came meanwhile and waits
// unread, the request is read and answered; when it never came, the
// connection is closed.
TEST(StallTest, OnlyARestThatNeverCameCountsAsAStallAfterTheReaderWasHeld) {
    struct Case {
        const char* name;
        bool rest_sent;
    };
    for (const Case& c : {Case{"rest waiting unread", true}, Case{"rest never sent", false}}) {
        SCOPED_TRACE(c.name);
        CCommTransactionContextManager manager;
        BlockingEchoRouter router;
        CCommSocketClient listener;
        ASSERT_TRUE(ListenWith(&listener, &manager, &router));
        {
            SplittingPeer peer(listener.GetLocalPort());
            ASSERT_TRUE(peer.connected);
            // The first request holds the listener's I/O thread with the
            // second half-read.
            ASSERT_TRUE(peer.SendPair());
            ASSERT_TRUE(router.WaitUntilBlocked());
            if (c.rest_sent) {
                ASSERT_TRUE(peer.socket.SendRest());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * ShortTimings().stall_timeout));
            router.Release();
            peer.Join();
            EXPECT_TRUE(peer.first_answered.load());
            EXPECT_EQ(peer.second_answered.load(), c.rest_sent);
            if (c.rest_sent) {
                EXPECT_TRUE(peer.socket.IsActive());
                EXPECT_EQ(listener.GetAcceptedCount(), 1);
            } else {
                EXPECT_TRUE(WaitUntil([&] { return listener.GetAcceptedCount() == 0; }));
            }
        }
        listener.Close();
    }
}

// The same with the reading side a process of its own, stopped (SIGSTOP)
// while the rest arrives and continued after the stall timeout, as a server
// a debugger held or a laptop that slept: what waits unread is read first.
TEST(StallTest, ARestThatCameWhileTheReaderWasStoppedIsReadOnceItContinues) {
    if (const std::string port_file = test_child::Setting("port_file"); !port_file.empty()) {
        CCommTransactionContextManager manager;
        EchoRouter router;
        CCommSocketClient listener;
        bool served = ListenWith(&listener, &manager, &router);
        {
            std::ofstream out(port_file + ".part");
            out << listener.GetLocalPort();
        }
        served = served && std::rename((port_file + ".part").c_str(), port_file.c_str()) == 0;
        // Serves until its one connection has come and gone.
        served = served && WaitUntil([&] { return listener.GetAcceptedCount() == 1; }, 60000) &&
                 WaitUntil([&] { return listener.GetAcceptedCount() == 0; }, 120000);
        listener.Close();
        router.Shutdown();
        platform::ExitProcessNow(served ? 0 : 1);
    }
    const std::string port_file =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
        "/stall-test-port-" + std::to_string(platform::CurrentProcessId());
    const int pid = test_child::Start({{"port_file", port_file}});
    ASSERT_GT(pid, 0);
    // A test that ends early leaves no stopped or waiting child behind.
    struct Child {
        int pid;
        bool waited = false;
        ~Child() {
            if (!waited) {
                platform::ResumeProcess(pid);
                platform::KillProcess(pid);
                bool killed = false;
                int code = 0;
                platform::WaitForProcess(pid, &killed, &code);
            }
        }
    } child{pid};
    int32_t port = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::ifstream in(port_file);
            return static_cast<bool>(in >> port);
        },
        60000));
    std::remove(port_file.c_str());
    {
        SplittingPeer peer(port);
        ASSERT_TRUE(peer.connected);
        ASSERT_TRUE(peer.SendPair());
        // The first is answered: the block with the start of the second was
        // read.
        ASSERT_TRUE(WaitUntil([&] { return peer.first_answered.load(); }, 60000));
        ASSERT_TRUE(platform::PauseProcess(pid));
        EXPECT_TRUE(peer.socket.SendRest());
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * ShortTimings().stall_timeout));
        ASSERT_TRUE(platform::ResumeProcess(pid));
        peer.Join();
        EXPECT_TRUE(peer.second_answered.load());
        EXPECT_TRUE(peer.socket.IsActive());
    }
    bool killed = true;
    int code = -1;
    child.waited = true;
    ASSERT_TRUE(platform::WaitForProcess(pid, &killed, &code));
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0);
}

}  // namespace
