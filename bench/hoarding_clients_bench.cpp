// What clients that hoard the real server's replies cost it in memory. For
// each kind of hoarder, a fresh server with a ceiling on what its
// connections hold together: the growth of its resident size at its peak,
// sampled while the hoarders push, beside the most its connections held at
// once, as its clean stop logs it. The tests bound the held figure, which
// the server controls; the resident size adds the allocator's and the
// system's share, which vary with the scheduling, and is measured here.
//
//   hoarding_clients_bench [--ceiling=268435456] [--hoarders=1] [--rounds=1]
//                          [--hash-iterations=1000]
//   (--hoarders connections of each kind at once, each its own user)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_setup.h"
#include "foundation/options/site_secrets.h"
#include "platform/process.h"
#include "testing/hoarding_clients.h"
#include "transport/transaction_header.h"

namespace {

using Clock = std::chrono::steady_clock;

// The item every reply carries: letters at random, which compression
// shrinks little, so that each reply costs about its size.
constexpr size_t kBigText = 1024 * 1024;
// Padding that makes a request for the small item 1 MiB on the wire.
constexpr int32_t kRequestPadding = (1 << 20) - COMM_TRANSACTION_HEADER_SIZE - 8;
// Long enough for the slowest build to reach the bounds.
constexpr int kLimitSeconds = 300;
// No request sent for this long: the hoarder is held back, or has sent all.
constexpr auto kQuiet = std::chrono::seconds(5);

std::string RandomLetters(size_t size) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(20261217u);
    std::string text(size, ' ');
    for (char& c : text) {
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return text;
}

struct Items {
    int64_t big = -1;
    int64_t small = -1;
};

struct Hoarder {
    const char* what;
    // Reads every reply and acknowledges none; else reads nothing, its
    // system taking little.
    bool reads;
    bool big_item;
    int32_t padding;
    int64_t requests;
};

const Hoarder kHoarders[] = {
    {"acknowledges none", true, true, 0, 3000},
    {"reads none", false, true, 0, 3000},
    {"sends 1 MiB requests, reads none", false, false, kRequestPadding, 5000},
};

struct Figures {
    int64_t resident_growth_kb = 0;
    int64_t most_held = -1;
    int64_t sent = 0;
    double seconds = 0.0;
};

int64_t MostHeldLogged(const std::string& output) {
    const std::string said = "held at most this many bytes for their peers at once: ";
    const size_t at = output.find(said);
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + said.size());
}

// One round of one kind on a fresh server; false when the server could not
// be set up or a hoarder could not log on.
bool Measure(const Hoarder& kind, int64_t ceiling, int hoarders, int32_t iterations,
             Figures* figures) {
    KorvaneServerProcess server;
    bench::Catalogue catalogue;
    bench::PatientAdministrator admin;
    Items items;
    const std::string description = RandomLetters(kBigText);
    const bench::Seeder seed = [&](const std::vector<int64_t>&) {
        return bench::SeedDatabase(
            server.DatabaseFolder(), 2, &catalogue,
            [&](long n, CClientDataItem& item) {
                if (n == 0) {
                    item.Description = CBrixString(description.c_str());
                }
            },
            [&](CKorvaneDatabaseInterface&, const CClientDataItem& item) {
                (items.big == -1 ? items.big : items.small) = item.ID;
                return true;
            });
    };
    KorvaneServerProcessOptions options;
    options.arguments = {"--total-held-bytes", std::to_string(ceiling)};
    if (!bench::StartSeededServer(server, hoarders, iterations, seed, catalogue, admin, options)) {
        return false;
    }
    admin.Disconnect();
    std::vector<std::unique_ptr<StallingConnection>> connections;
    for (int h = 0; h < hoarders; ++h) {
        connections.push_back(kind.reads ? std::make_unique<SilentReader>()
                                         : std::make_unique<StallingConnection>());
        const std::string name = "bench" + std::to_string(h);
        if (!connections.back()->LogOn(server.ClientPort(), name.c_str(), bench::kUserPassword)) {
            std::fprintf(stderr, "%s could not log on\n", name.c_str());
            return false;
        }
        if (!kind.reads) {
            connections.back()->ShrinkReceiveBuffer();
            connections.back()->Stall();
        }
    }
    const int64_t start_kb = platform::ResidentKilobytes(server.Pid());
    int64_t peak_kb = start_kb;
    const auto started = Clock::now();
    {
        std::vector<std::unique_ptr<RequestPusher>> pushers;
        for (auto& connection : connections) {
            pushers.push_back(std::make_unique<RequestPusher>(
                connection.get(), kind.big_item ? items.big : items.small, kind.requests,
                kind.padding));
        }
        // Until the server has let every hoarder go, or none has sent a
        // request for a while: held back, or done with its requests and
        // kept.
        const auto limit = started + std::chrono::seconds(kLimitSeconds);
        auto sent = [&] {
            int64_t total = 0;
            for (const auto& pusher : pushers) {
                total += pusher->sent;
            }
            return total;
        };
        auto any_open = [&] {
            return std::any_of(connections.begin(), connections.end(),
                               [](const auto& connection) { return connection->IsActive(); });
        };
        int64_t last_sent = -1;
        auto last_progress = Clock::now();
        while (any_open() && Clock::now() - last_progress < kQuiet && Clock::now() < limit) {
            peak_kb = std::max(peak_kb, platform::ResidentKilobytes(server.Pid()));
            if (sent() != last_sent) {
                last_sent = sent();
                last_progress = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // What the server still holds for the hoarders, until it lets them go.
        const auto settle = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < settle) {
            peak_kb = std::max(peak_kb, platform::ResidentKilobytes(server.Pid()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        figures->sent = sent();
    }
    figures->seconds = std::chrono::duration<double>(Clock::now() - started).count();
    connections.clear();
    figures->resident_growth_kb = peak_kb - start_kb;
    int code = -1;
    bool killed = true;
    if (!server.Stop() ||
        !server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed) || killed ||
        code != 0) {
        std::fprintf(stderr, "the server did not stop cleanly: %s\n", server.Output().c_str());
        return false;
    }
    figures->most_held = MostHeldLogged(server.Output());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv(kSecretDefaultAdminPassword, bench::kAdminPassword, 1);
    const int64_t ceiling = std::atoll(bench::Option(argc, argv, "--ceiling", "268435456").c_str());
    const int hoarders = std::atoi(bench::Option(argc, argv, "--hoarders", "1").c_str());
    const int rounds = std::atoi(bench::Option(argc, argv, "--rounds", "1").c_str());
    const int32_t iterations =
        std::atoi(bench::Option(argc, argv, "--hash-iterations", "1000").c_str());
    std::printf("ceiling %lld KiB, %d hoarder(s) of each kind at once\n",
                static_cast<long long>(ceiling >> 10), hoarders);
    std::printf("%-34s %14s %14s %10s %8s\n", "hoarder", "resident KiB", "held KiB", "requests",
                "s");
    int failures = 0;
    for (const Hoarder& kind : kHoarders) {
        for (int round = 0; round < rounds; ++round) {
            Figures figures;
            if (!Measure(kind, ceiling, hoarders, iterations, &figures)) {
                ++failures;
                continue;
            }
            std::printf("%-34s %14lld %14lld %10lld %8.1f\n", kind.what,
                        static_cast<long long>(figures.resident_growth_kb),
                        static_cast<long long>(figures.most_held >> 10),
                        static_cast<long long>(figures.sent), figures.seconds);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
