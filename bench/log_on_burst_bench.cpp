// A burst of log-ons beside clients at work: `--clients` logged-on clients
// read items one after the other while `--burst` further clients log on all
// at once, with passwords hashed at full strength. Printed: the readers'
// latency before and during the burst (50th and 99th percentile, worst), how
// many reads they finished during it, the log-ons' own times, and how many
// log-ons and reads failed.
//
//   log_on_burst_bench [--clients=100] [--burst=100] [--stored=1000]
//                      [--hash-iterations=N] [--server=PATH]
//   (--server runs another KorvaneServer, such as an earlier build, with its
//   own default limits)

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_setup.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::PatientClient;

// The index picks the account. Readers take 0 to clients - 1 and the burst takes the numbers from
// clients upwards, so no two connections share a user.
bool LogOn(PatientClient& client, int port, int index) {
    client.SetServerHost(CBrixString("127.0.0.1"));
    client.SetServerPort(port);
    const std::string name = "bench" + std::to_string(index);
    return client.ConnectToServer(CBrixString(name.c_str()), CBrixString(bench::kUserPassword)) ==
           0;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One read: when it was sent and how long it took.
struct Read {
    // The time of sending, not of the answer, later decides whether the read counts as before or
    // during the burst.
    Clock::time_point sent;
    double ms;
};

struct Summary {
    size_t count = 0;
    double p50 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};

// The order of the steps matters: worst is taken from the back of the vector after the Percentile
// calls, so it is the largest value only if they leave the vector in ascending order. The
// parameter is a copy, so the caller's values keep their order. No values give a count of 0 and a
// worst of 0.
Summary Summarise(std::vector<double> values) {
    Summary summary;
    summary.count = values.size();
    summary.p50 = bench::Percentile(values, 50.0);
    summary.p99 = bench::Percentile(values, 99.0);
    summary.worst = values.empty() ? 0.0 : values.back();
    return summary;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the server is started, as a child process normally takes its environment from its
    // parent at that moment. The 1 replaces a value already set.
    setenv(kSecretDefaultAdminPassword, bench::kAdminPassword, 1);
    const int clients = std::atoi(bench::Option(argc, argv, "--clients", "100").c_str());
    const int burst = std::atoi(bench::Option(argc, argv, "--burst", "100").c_str());
    const long stored = std::atol(bench::Option(argc, argv, "--stored", "1000").c_str());
    const int32_t iterations =
        std::atoi(bench::Option(argc, argv, "--hash-iterations",
                                std::to_string(CPasswordHasher::kDefaultIterations).c_str())
                      .c_str());
    // Text that is no number is read as 0 and refused here. At least one stored item is needed
    // because readers pick by remainder of the number of item IDs.
    if (clients < 1 || burst < 1 || stored < 1 || iterations < 1) {
        std::fprintf(stderr,
                     "usage: log_on_burst_bench [--clients=N] [--burst=N] [--stored=N] "
                     "[--hash-iterations=N]\n");
        return 1;
    }

    KorvaneServerProcess server;
    bench::PatientAdministrator admin;
    bench::Catalogue catalogue;
    // Filled by the seeding callback before any reader thread exists and only read afterwards, so
    // the threads share it without a lock.
    std::vector<int64_t> item_ids;
    const bench::Seeder seed = [&](const std::vector<int64_t>&) {
        return bench::SeedDatabase(server.DatabaseFolder(), stored, &catalogue, nullptr,
                                   [&](CKorvaneDatabaseInterface&, const CClientDataItem& item) {
                                       item_ids.push_back(item.ID);
                                       return true;
                                   });
    };
    // Every connection comes from 127.0.0.1 at once: the caps on
    // connections not logged on yet must let them all in.
    KorvaneServerProcessOptions options;
    options.binary = bench::Option(argc, argv, "--server", "");
    if (options.binary.empty()) {
        options.arguments = {"--max-connections-per-address", "0",
                             "--max-connections-before-log-on", "0"};
    }
    std::printf("seeding %ld items, %d accounts...\n", stored, clients + burst);
    std::fflush(stdout);
    if (!bench::StartSeededServer(server, clients + burst, iterations, seed, catalogue, admin,
                                  options)) {
        return 1;
    }

    // Readers log on one after the other before any thread starts, so their own log-ons are in
    // none of the figures.
    std::vector<std::unique_ptr<PatientClient>> readers;
    for (int c = 0; c < clients; ++c) {
        readers.push_back(std::make_unique<PatientClient>());
        if (!LogOn(*readers.back(), server.ClientPort(), c)) {
            std::fprintf(stderr, "reader %d could not log on\n", c);
            return 1;
        }
    }
    std::atomic<bool> stop{false};
    std::atomic<long> read_failures{0};
    std::atomic<long> log_on_failures{0};
    // One inner list per reader, all created up front. Each thread appends only to its own and the
    // outer vector never changes size, so no lock is needed.
    std::vector<std::vector<Read>> reads(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // A fixed seed plus the reader's number: the same picks on every run, but a different
            // sequence for each reader.
            std::mt19937 random(20261214u + static_cast<unsigned>(c));
            while (!stop) {
                CClientDataItem item;
                const auto sent = Clock::now();
                // Each reader waits for its answer before sending the next request, so a slower
                // server also finishes fewer reads. A failed read is still recorded with its time,
                // besides being counted as a failure.
                const bool ok = readers[static_cast<size_t>(c)]->GetItem(
                                    item_ids[random() % item_ids.size()], item) == 0;
                reads[static_cast<size_t>(c)].push_back({sent, MsBetween(sent, Clock::now())});
                read_failures += ok ? 0 : 1;
            }
        });
    }

    // A second of work alone, then the burst.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Sized beforehand so that each burst thread writes only its own slot.
    std::vector<double> log_on_ms(static_cast<size_t>(burst));
    std::vector<std::unique_ptr<PatientClient>> arrivals;
    for (int b = 0; b < burst; ++b) {
        arrivals.push_back(std::make_unique<PatientClient>());
    }
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> burst_threads;
    for (int b = 0; b < burst; ++b) {
        burst_threads.emplace_back([&, b] {
            // Each thread reports itself and then spins until go, so that the cost of starting
            // threads stays out of the log-on times and the log-ons begin nearly together.
            ++ready;
            while (!go) {
                std::this_thread::yield();
            }
            const auto start = Clock::now();
            const bool ok =
                LogOn(*arrivals[static_cast<size_t>(b)], server.ClientPort(), clients + b);
            log_on_ms[static_cast<size_t>(b)] = MsBetween(start, Clock::now());
            log_on_failures += ok ? 0 : 1;
        });
    }
    while (ready < burst) {
        std::this_thread::yield();
    }
    // Taken before go is set, so no log-on can start earlier than the burst does.
    const auto burst_start = Clock::now();
    go = true;
    for (std::thread& thread : burst_threads) {
        thread.join();
    }
    const auto burst_end = Clock::now();
    // Readers work on for half a second after the last log-on. Reads sent in this time belong to
    // neither list below.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    // The lists may be read only once these threads have ended; each finishes the read it is in
    // before it sees stop.
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::vector<double> before;
    std::vector<double> during;
    for (const auto& client_reads : reads) {
        for (const Read& read : client_reads) {
            // With a burst from 1000 to 1400 ms, a read sent at 990 counts as before even if it
            // ends at 1050, one sent at 1390 counts as during, and one sent at 1450 is dropped.
            if (read.sent < burst_start) {
                before.push_back(read.ms);
            } else if (read.sent < burst_end) {
                during.push_back(read.ms);
            }
        }
    }
    const Summary alone = Summarise(before);
    const Summary beside = Summarise(during);
    const Summary log_ons = Summarise(log_on_ms);
    std::printf("\n%d readers, a burst of %d log-ons (%d hash iterations), %ld items\n", clients,
                burst, iterations, stored);
    std::printf("burst took %.0f ms\n", MsBetween(burst_start, burst_end));
    std::printf("%-22s %8s %9s %9s %9s\n", "", "count", "p50 ms", "p99 ms", "worst ms");
    std::printf("%-22s %8zu %9.2f %9.2f %9.2f\n", "reads before the burst", alone.count, alone.p50,
                alone.p99, alone.worst);
    std::printf("%-22s %8zu %9.2f %9.2f %9.2f\n", "reads during the burst", beside.count,
                beside.p50, beside.p99, beside.worst);
    std::printf("%-22s %8zu %9.2f %9.2f %9.2f\n", "log-ons", log_ons.count, log_ons.p50,
                log_ons.p99, log_ons.worst);
    std::printf("failed: %ld of %d log-ons, %ld reads\n", log_on_failures.load(), burst,
                read_failures.load());

    // All clients, then the administrator, disconnect before the server is told to stop.
    for (auto& client : readers) {
        client->Disconnect();
    }
    for (auto& client : arrivals) {
        client->Disconnect();
    }
    admin.Disconnect();
    int code = 0;
    bool killed = false;
    server.Stop();
    server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed);
    // The exit code reflects failed log-ons and reads only; slow ones do not change it.
    return log_on_failures == 0 && read_failures == 0 ? 0 : 1;
}
