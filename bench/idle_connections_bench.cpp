// What idle connections cost the real server: with 0, 250 and 1,000 of them
// held (connected and authenticated at the transport, never logged on), the
// server's threads, the time a new client takes to connect and authenticate,
// and the time a user takes to connect and log on. Each round starts a fresh
// server and adds idle connections up to each count; the medians of the
// rounds are printed.
//
//   idle_connections_bench [--idle=0,250,1000] [--rounds=3] [--connects=5]
//                          [--server=PATH] [--earlier-limits]
//   (--server runs another KorvaneServer, such as an earlier build;
//   --earlier-limits lifts its caps with the options builds before the caps
//   on connections not logged on knew)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/server_bench_setup.h"
#include "client_protocol/client_interface.h"
#include "platform/process.h"
#include "testing/idle_connections.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::PatientClient;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    return bench::Percentile(values, 50.0);
}

// One new connection, connected and authenticated; its time in ms, or -1.
double TimeConnect(int port) {
    CCommTransactionContextManager manager;
    CCommSocketClient socket;
    socket.SetTransactionContextManager(&manager);
    const auto start = Clock::now();
    const bool connected = socket.Connect(CBrixString("127.0.0.1"), port);
    const double ms = MsSince(start);
    socket.Close();
    return connected ? ms : -1.0;
}

// One user connected and logged on; its time in ms, or -1.
double TimeLogOn(int port) {
    PatientClient client;
    client.SetServerHost(CBrixString("127.0.0.1"));
    client.SetServerPort(port);
    const auto start = Clock::now();
    const bool logged_on =
        client.ConnectToServer(CBrixString("bench0"), CBrixString(bench::kUserPassword)) == 0;
    const double ms = MsSince(start);
    client.Disconnect();
    return logged_on ? ms : -1.0;
}

struct Figures {
    std::vector<double> threads;
    std::vector<double> connect_ms;
    std::vector<double> log_on_ms;
};

}  // namespace

int main(int argc, char** argv) {
    setenv(kSecretDefaultAdminPassword, bench::kAdminPassword, 1);
    const std::vector<long> counts =
        bench::NumberList(bench::Option(argc, argv, "--idle", "0,250,1000"));
    const int rounds = std::atoi(bench::Option(argc, argv, "--rounds", "3").c_str());
    const int connects = std::atoi(bench::Option(argc, argv, "--connects", "5").c_str());
    const bool earlier = bench::Flag(argc, argv, "--earlier-limits");
    if (counts.empty() || rounds < 1 || connects < 1) {
        std::fprintf(stderr, "usage: idle_connections_bench [--idle=N,N] [--rounds=N] "
                             "[--connects=N] [--server=PATH] [--earlier-limits]\n");
        return 1;
    }
    // Idle connections must stay: no cap on those not logged on, no log-on
    // deadline. The peer addresses are spread anyway, a hundred to each.
    KorvaneServerProcessOptions options;
    options.binary = bench::Option(argc, argv, "--server", "");
    options.arguments = {earlier ? "--max-connections" : "--max-connections-before-log-on", "0",
                         "--max-connections-per-address", "0", "--log-on-deadline-ms", "0"};

    std::vector<Figures> figures(counts.size());
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        KorvaneServerProcess server;
        bench::PatientAdministrator admin;
        bench::Catalogue catalogue;
        const bench::Seeder seed = [&](const std::vector<int64_t>&) {
            return bench::SeedDatabase(server.DatabaseFolder(), 1, &catalogue);
        };
        if (!bench::StartSeededServer(server, 1, CPasswordHasher::kDefaultIterations, seed,
                                      catalogue, admin, options)) {
            return 1;
        }
        std::vector<std::unique_ptr<IdleConnections>> idle;
        long held = 0;
        for (size_t c = 0; c < counts.size(); ++c) {
            while (held < counts[c]) {
                const long batch = std::min<long>(100, counts[c] - held);
                idle.push_back(std::make_unique<IdleConnections>());
                const uint32_t address = 0x7F000002u + static_cast<uint32_t>(idle.size());
                if (!idle.back()->Open(address, server.ClientPort(), static_cast<int>(batch),
                                       true)) {
                    std::fprintf(stderr, "idle connection %ld could not be made\n", held);
                    return 1;
                }
                held += batch;
            }
            std::vector<double> connect_ms;
            for (int i = 0; i < connects; ++i) {
                connect_ms.push_back(TimeConnect(server.ClientPort()));
                failures += connect_ms.back() < 0 ? 1 : 0;
            }
            figures[c].connect_ms.push_back(Median(connect_ms));
            figures[c].log_on_ms.push_back(TimeLogOn(server.ClientPort()));
            failures += figures[c].log_on_ms.back() < 0 ? 1 : 0;
            figures[c].threads.push_back(
                static_cast<double>(platform::ThreadCount(server.Pid())));
        }
        admin.Disconnect();
        idle.clear();
        int code = 0;
        bool killed = false;
        server.Stop();
        server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed);
    }

    std::printf("\nmedians of %d rounds (connect: median of %d each)\n", rounds, connects);
    std::printf("%10s %10s %22s %20s\n", "idle", "threads", "connect+authenticate ms",
                "connect+log on ms");
    for (size_t c = 0; c < counts.size(); ++c) {
        std::printf("%10ld %10.0f %22.2f %20.2f\n", counts[c], Median(figures[c].threads),
                    Median(figures[c].connect_ms), Median(figures[c].log_on_ms));
    }
    std::printf("failed: %d connects or log-ons\n", failures);
    return failures == 0 ? 0 : 1;
}
