// Round trip of a small transaction beside a plain TCP ping-pong of the same
// size over loopback, the throughput of a 20 MiB body, and what a server's
// side allocates for a peer that reads none of its replies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/tcp_socket.h"
#include "transport/comm_socket.h"
#include "transport/comm_transaction_router.h"
#include "transport/server_bounds.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

constexpr int32_t kSmallBody = 64;

// Echoes each request's body, or answers with a body of answer_size zeros.
class EchoRouter : public CCommTransactionRouter {
public:
    explicit EchoRouter(int32_t answer_size = -1) : answer_size_(answer_size) {}
    ~EchoRouter() override { Shutdown(); }
    bool HandleRequest(CCommTransactionContext* context) override {
        const uint8_t* request = context->GetRequest();
        const int32_t body = answer_size_ >= 0
                                 ? answer_size_
                                 : GetTransactionLength(request) - COMM_TRANSACTION_HEADER_SIZE;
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
            std::memcpy(TransactionBody(reply), TransactionBody(request),
                        static_cast<size_t>(body));
        }
        return context->SendReply(reply);
    }

private:
    const int32_t answer_size_;
};

// A listener and one authenticated client in this process.
struct Pair {
    Pair() {
        router.SetTransactionContextManager(&server_manager);
        // Echoing waits for nobody: small requests are answered on the
        // receiving thread, as the server's router does.
        router.SetInlineLimit(CCommTransactionRouter::kSmallRequest);
        listener.SetTransactionContextManager(&server_manager);
        listener.SetRouter(&router);
        listener.Listen(0, CBrixString("127.0.0.1"));
        client.SetTransactionContextManager(&client_manager);
        connected = client.Connect(CBrixString("127.0.0.1"), listener.GetLocalPort());
    }
    ~Pair() {
        client.Close();
        listener.Close();
    }
    bool RoundTrip(const std::vector<uint8_t>& body, bool compress) {
        const auto total = static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body.size());
        uint8_t* request = client_manager.AllocateRequest(total, 1, -1);
        TransactionHeader(request)->type = 100;
        TransactionHeader(request)->compress_flag = compress ? 1 : 0;
        std::memcpy(TransactionBody(request), body.data(), body.size());
        CCommTransactionContext* context = nullptr;
        if (!client.SendAndWait(request, &context, nullptr)) {
            return false;
        }
        client_manager.ReleaseContext(context);
        return true;
    }

    CCommTransactionContextManager server_manager;
    CCommTransactionContextManager client_manager;
    EchoRouter router;
    CCommSocketClient listener;
    CCommSocketClient client;
    bool connected = false;
};

void BM_PlainTcpPingPong(benchmark::State& state) {
    const int listener = PlatformTcpCreate();
    PlatformTcpBindListen(listener, "127.0.0.1", 0);
    uint32_t address = 0;
    uint16_t port = 0;
    PlatformTcpLocalAddress(listener, &address, &port);
    const int client = PlatformTcpCreate();
    int32_t error = 0;
    PlatformTcpConnect(client, 0x7F000001u, port, 2000, &error);
    uint32_t peer = 0;
    uint16_t peer_port = 0;
    const int server = PlatformTcpAccept(listener, &peer, &peer_port);
    PlatformTcpSetNoDelay(client, true);
    PlatformTcpSetNoDelay(server, true);
    const int64_t size = kSmallBody + COMM_TRANSACTION_HEADER_SIZE;
    std::atomic<bool> stop{false};
    // Reads a whole message, waiting as a socket thread would.
    auto read_all = [](int fd, uint8_t* buffer, int64_t size) {
        int64_t got = 0;
        while (got < size) {
            PlatformSocketReadiness ready;
            if (PlatformTcpWait(fd, -1, 200, &ready) <= 0) {
                return false;
            }
            int32_t error = 0;
            const int64_t n = PlatformTcpReceive(fd, buffer + got, size - got, &error);
            if (n == 0 || (n < 0 && error != kSocketErrorWouldBlock)) {
                return false;
            }
            got += n > 0 ? n : 0;
        }
        return true;
    };
    std::thread echo([&] {
        std::vector<uint8_t> buffer(size);
        int32_t error = 0;
        while (!stop && read_all(server, buffer.data(), size)) {
            PlatformTcpSendAll(server, buffer.data(), size, &error);
        }
    });
    std::vector<uint8_t> message(size, 7);
    for (auto _ : state) {
        PlatformTcpSendAll(client, message.data(), size, &error);
        read_all(client, message.data(), size);
    }
    stop = true;
    PlatformTcpShutdown(client, false);
    echo.join();
    PlatformTcpClose(client);
    PlatformTcpClose(server);
    PlatformTcpClose(listener);
}
BENCHMARK(BM_PlainTcpPingPong)->UseRealTime();

void BM_TransactionRoundTrip(benchmark::State& state) {
    Pair pair;
    if (!pair.connected) {
        state.SkipWithError("no connection");
        return;
    }
    const std::vector<uint8_t> body(kSmallBody, 'x');
    for (auto _ : state) {
        if (!pair.RoundTrip(body, true)) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BM_TransactionRoundTrip)->UseRealTime();

void BM_TransactionThroughput20MiB(benchmark::State& state) {
    Pair pair;
    if (!pair.connected) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<uint8_t> body(20 << 20);
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
    for (auto _ : state) {
        if (!pair.RoundTrip(body, false)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    // Both directions carry the body.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                            static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_TransactionThroughput20MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// A peer asks for replies of 128 KiB many times over and reads none of
// them, its system taking little, against a server ceiling of 8 MiB: every
// copy of a reply counts against the ceiling, so what the server's side
// allocates grows by little more than the ceiling before the peer is given
// up. The allocator's own count, sampled as the replies pile up; its peak
// depends on the scheduling of the threads (a reply or two past the ceiling
// on an idle machine, more beside load), an uncounted copy nearly doubles it.
void BM_ReplyCeilingHeapPeak(benchmark::State& state) {
    constexpr int64_t kCeiling = 8 << 20;
    constexpr int32_t kReply = 128 << 10;
    constexpr int kRequests = 192;
    int64_t worst = 0;
    int64_t held_peak = 0;
    for (auto _ : state) {
        CCommTransactionContextManager server_manager;
        CCommTransactionContextManager client_manager;
        EchoRouter router(kReply);
        router.SetTransactionContextManager(&server_manager);
        CCommSocketClient listener;
        auto bounds = std::make_shared<CCommServerBounds>(0, kCeiling);
        listener.SetServerBounds(bounds);
        listener.SetTransactionContextManager(&server_manager);
        listener.SetRouter(&router);
        listener.Listen(0, CBrixString("127.0.0.1"));
        CCommSocketClient reader;
        reader.SetTransactionContextManager(&client_manager);
        if (!reader.Connect(CBrixString("127.0.0.1"), listener.GetLocalPort())) {
            state.SkipWithError("no connection");
            break;
        }
        PlatformTcpSetReceiveBuffer(reader.GetSocket(), 4096);
        reader.PauseReading();
        const int64_t start = platform::HeapBytesInUse();
        int64_t peak = 0;
        auto sample = [&] { peak = std::max(peak, platform::HeapBytesInUse() - start); };
        for (int i = 0; i < kRequests; ++i) {
            uint8_t* request =
                client_manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 40, 1, -1);
            TransactionHeader(request)->type = 100;
            // Plain, as is its reply: each copy takes its 128 KiB.
            TransactionHeader(request)->compress_flag = 0;
            CCommTransactionContext* context = nullptr;
            if (!reader.SendTransaction(request, &context, false, nullptr)) {
                break;
            }
            sample();
        }
        // Until the held bytes stay alike for a while: every reply made, or
        // the peer given up.
        int64_t last = -1;
        for (int settled = 0; settled < 20;) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const int64_t held = bounds->GetHeldBytes();
            settled = held == last ? settled + 1 : 0;
            last = held;
        }
        worst = std::max(worst, peak);
        held_peak = std::max(held_peak, bounds->GetPeakHeldBytes());
        reader.Close();
        listener.Close();
    }
    state.counters["heap_peak_KiB"] = static_cast<double>(worst >> 10);
    state.counters["bounds_peak_KiB"] = static_cast<double>(held_peak >> 10);
    state.counters["ceiling_KiB"] = static_cast<double>(kCeiling >> 10);
}
BENCHMARK(BM_ReplyCeilingHeapPeak)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
