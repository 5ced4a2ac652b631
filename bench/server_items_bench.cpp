// The real server under load: a database holding a given number of items,
// eight clients at once each adding items and querying the items it added,
// every request timed from send to reply. Prints the requests per second and
// the 50th and 99th percentile latency for each size of database.
//
//   server_items_bench [--stored=10000,100000] [--clients=8] [--requests=200]
//   (requests per client, half adds and half queries)
//
// With --seconds it is a load test instead (see RunLoad below): many clients
// with a user's mix of requests for that long, the server's peak memory
// printed, and with --check a non-zero exit when anything was lost.
//
//   server_items_bench --seconds=N [--clients=100] [--stored=10000]
//                      [--hash-iterations=100000] [--rate=N] [--check]
//   (the iterations of the users' password hashes, which each log-on costs;
//   with --rate the clients together offer N requests per second on a fixed
//   schedule instead of each sending as soon as its last reply came, and a
//   request's latency counts from its scheduled time, so that a server
//   falling behind shows as latency rather than as fewer requests)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_setup.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "platform/process.h"
#include "server/app/password_hash.h"

namespace {

using bench::Catalogue;
using bench::kPatienceMs;
using bench::kUserPassword;
using bench::NumberList;
using bench::Option;
using bench::PatientAdministrator;
using bench::Percentile;
using bench::StartFilledServer;

struct Run {
    std::vector<double> latencies_us;
    double seconds = 0.0;
    long failures = 0;
};

bool Measure(long stored, int clients, long requests, Run* run) {
    KorvaneServerProcess server;
    Catalogue catalogue;
    PatientAdministrator admin;
    if (!StartFilledServer(server, stored, clients, CPasswordHasher::kDefaultIterations, &catalogue,
                           admin)) {
        return false;
    }

    std::vector<std::unique_ptr<CClientInterface>> connections;
    for (int c = 0; c < clients; ++c) {
        const std::string name = "bench" + std::to_string(c);
        auto client = std::make_unique<CClientInterface>();
        client->SetServerHost(CBrixString("127.0.0.1"));
        client->SetServerPort(server.ClientPort());
        if (client->ConnectToServer(CBrixString(name.c_str()), CBrixString(kUserPassword)) != 0) {
            std::fprintf(stderr, "user %s could not log on\n", name.c_str());
            return false;
        }
        connections.push_back(std::move(client));
    }

    using Clock = std::chrono::steady_clock;
    std::vector<Run> per_client(static_cast<size_t>(clients));
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            CClientInterface& client = *connections[static_cast<size_t>(c)];
            Run& mine = per_client[static_cast<size_t>(c)];
            for (long r = 0; r < requests; ++r) {
                const auto sent = Clock::now();
                bool ok = false;
                if (r % 2 == 0) {
                    CClientDataItem item;
                    item.ProductID = catalogue.product_id;
                    item.ItemTypeID = catalogue.item_type_id;
                    item.Summary = CBrixString(
                        ("Client " + std::to_string(c) + " item " + std::to_string(r)).c_str());
                    item.Description = CBrixString("Added under load.");
                    ok = client.AddItem(item) == 0;
                } else {
                    // The items this client added so far.
                    CClientDataItemFilter filter;
                    filter.ShowInactive = 1;
                    filter.CreationUserID = client.GetLoggedInUserID();
                    filter.AddProductID(catalogue.product_id);
                    CBrixOptimizedMap items;
                    ok = client.QueryItems(filter, items) == 0;
                    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
                        delete static_cast<CClientDataItem*>(v);
                    }
                    items.RemoveAll();
                }
                mine.latencies_us.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                mine.failures += ok ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    run->seconds = std::chrono::duration<double>(Clock::now() - started).count();
    for (Run& mine : per_client) {
        run->latencies_us.insert(run->latencies_us.end(), mine.latencies_us.begin(),
                                 mine.latencies_us.end());
        run->failures += mine.failures;
    }
    for (auto& client : connections) {
        client->Disconnect();
    }
    admin.Disconnect();
    server.Stop();
    int code = 0;
    bool killed = false;
    server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed);
    return true;
}

// ---------------------------------------------------------------------------
// The load test: many clients at once for a fixed time, each doing what a
// user does (logging on, adding items, changing them, querying, reading items
// and their comments, commenting), every request timed from send to reply.
// Prints the requests per second, the latency percentiles of each kind of
// request and the server's peak memory. Every client checks what it reads
// against what the server acknowledged to it; with --check the run also reads
// everything back at the end, runs the integrity analysis and stops the
// server, and exits 1 when a request failed or went unanswered, a connection
// dropped, something acknowledged is missing, the analysis finds a fault or
// the server did not stop cleanly.

enum LoadKind {
    kLogOn,
    kAddItem,
    kChangeItem,
    kQueryItems,
    kReadItem,
    kReadComments,
    kAddComment,
    kLoadKinds
};

const char* const kLoadKindNames[kLoadKinds] = {
    "log on", "add item", "change item", "query items", "read item", "read comments", "comment"};

class LoadConnection : public CClientInterface {
public:
    ~LoadConnection() override { Teardown(); }
    bool ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kPatienceMs;
    }
    // Only for a close this side did not ask for.
    void OnConnectionLost() override { dropped_ = true; }
    bool Dropped() const { return dropped_.load(); }

private:
    std::atomic<bool> dropped_{false};
};

// An item as its creator was told it is.
struct OwnItem {
    int64_t id = -1;
    std::string description;
    int comments = 0;
};

class LoadClient {
public:
    using Clock = std::chrono::steady_clock;

    // interval: the time between two scheduled requests of this client;
    // zero: none is scheduled, each goes as soon as the last was answered.
    LoadClient(int index, int port, const Catalogue& catalogue, Clock::duration interval)
        : index_(index),
          port_(port),
          catalogue_(catalogue),
          random_(20261214u + index),
          interval_(interval) {}

    // Logs on, then sends one request after another until the deadline.
    void Work(Clock::time_point deadline) {
        next_send_ = Clock::now();
        if (!LogOn()) {
            return;
        }
        // The schedule starts with the session, the clients' spread over one
        // interval: the first log-ons of all clients at once are no load a
        // running server meets.
        next_send_ = Clock::now() + interval_ * static_cast<int>(random_() % 1000) / 1000;
        for (long n = 0; Clock::now() < deadline && !stopped_; ++n) {
            const int roll = static_cast<int>(random_() % 100);
            if (items_.empty() || roll < 20) {
                AddItem(n);
            } else if (roll < 35) {
                ChangeItem(n);
            } else if (roll < 50) {
                QueryItems();
            } else if (roll < 70) {
                ReadItem();
            } else if (roll < 80) {
                ReadComments();
            } else if (roll < 99) {
                AddComment(n);
            } else {
                // Users come and go: this one leaves and logs on anew.
                connection_->Disconnect();
                if (!LogOn()) {
                    return;
                }
            }
        }
    }

    // Reads back every item this client added, each acknowledged change and
    // the number of its comments.
    void Verify() {
        measuring_ = false;
        if (stopped_) {
            return;
        }
        std::vector<int64_t> found;
        if (!Query(&found)) {
            return;
        }
        if (found.size() != items_.size()) {
            Fault("the server holds " + std::to_string(found.size()) + " of the " +
                  std::to_string(items_.size()) + " items it acknowledged");
        }
        std::sort(found.begin(), found.end());
        for (const OwnItem& item : items_) {
            if (!std::binary_search(found.begin(), found.end(), item.id)) {
                Fault("item " + std::to_string(item.id) + " is missing");
            }
            CClientDataItem read;
            if (connection_->GetItem(item.id, read) != 0) {
                Fault("item " + std::to_string(item.id) + " could not be read back");
            } else if (std::string(read.Description.GetAnsi()) != item.description) {
                Fault("item " + std::to_string(item.id) + " lost its acknowledged change");
            }
            int comments = 0;
            if (!CountComments(item.id, &comments) || comments != item.comments) {
                Fault("item " + std::to_string(item.id) + " has " + std::to_string(comments) +
                      " of its " + std::to_string(item.comments) + " comments");
            }
        }
        if (connection_->Dropped() || !connection_->IsConnected()) {
            Fault("the connection dropped");
        }
    }

    void Disconnect() {
        if (connection_) {
            connection_->Disconnect();
        }
    }

    const std::vector<double>& Latencies(int kind) const { return latencies_us_[kind]; }
    long Failures() const { return failures_; }
    bool Dropped() const { return dropped_; }
    long Faults() const { return faults_; }
    const std::vector<std::string>& FaultTexts() const { return fault_texts_; }

private:
    // Times one request; a false from it is a failure of that kind.
    template <typename Request>
    bool Timed(int kind, Request request) {
        auto sent = Clock::now();
        if (interval_ > Clock::duration::zero()) {
            // Sent at its time, or at once when the server is behind; the
            // wait for the server counts from the time either way.
            if (next_send_ > sent) {
                std::this_thread::sleep_until(next_send_);
            }
            sent = next_send_;
            next_send_ += interval_;
        }
        const bool ok = request();
        if (measuring_) {
            latencies_us_[kind].push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        }
        if (!ok) {
            Failed(kind);
        }
        return ok;
    }

    void Failed(int kind) {
        if (connection_->Dropped() || !connection_->IsConnected()) {
            dropped_ = true;
            stopped_ = true;
            Fault(std::string("the connection dropped during ") + kLoadKindNames[kind]);
        } else {
            ++failures_;
            Fault(std::string(kLoadKindNames[kind]) + " failed");
        }
    }

    void Fault(const std::string& text) {
        ++faults_;
        if (fault_texts_.size() < 5) {
            fault_texts_.push_back("client " + std::to_string(index_) + ": " + text);
        }
    }

    bool LogOn() {
        connection_ = std::make_unique<LoadConnection>();
        connection_->SetServerHost(CBrixString("127.0.0.1"));
        connection_->SetServerPort(port_);
        const std::string name = "bench" + std::to_string(index_);
        const bool ok = Timed(kLogOn, [&] {
            return connection_->ConnectToServer(CBrixString(name.c_str()),
                                                CBrixString(kUserPassword)) == 0;
        });
        if (!ok) {
            // Nothing more can be sent without a session.
            stopped_ = true;
        }
        return ok;
    }

    OwnItem& AnyItem() { return items_[random_() % items_.size()]; }

    void AddItem(long n) {
        CClientDataItem item;
        item.ProductID = catalogue_.product_id;
        item.ItemTypeID = catalogue_.item_type_id;
        item.Summary = CBrixString(
            ("Client " + std::to_string(index_) + " item " + std::to_string(n)).c_str());
        item.Description = CBrixString("Added under load.");
        if (Timed(kAddItem, [&] { return connection_->AddItem(item) == 0; })) {
            items_.push_back({item.ID, "Added under load.", 0});
        }
    }

    // A change is made to the item as just read, as a user's editor does.
    void ChangeItem(long n) {
        OwnItem& own = AnyItem();
        CClientDataItem item;
        if (!Timed(kReadItem, [&] { return connection_->GetItem(own.id, item) == 0; })) {
            return;
        }
        const std::string description =
            "Changed by client " + std::to_string(index_) + " at " + std::to_string(n) + ".";
        item.Description = CBrixString(description.c_str());
        if (Timed(kChangeItem, [&] { return connection_->UpdateItem(item, false) == 0; })) {
            own.description = description;
        }
    }

    bool Query(std::vector<int64_t>* ids) {
        CClientDataItemFilter filter;
        filter.ShowInactive = 1;
        filter.CreationUserID = connection_->GetLoggedInUserID();
        filter.AddProductID(catalogue_.product_id);
        CBrixOptimizedMap items;
        const bool ok =
            Timed(kQueryItems, [&] { return connection_->QueryItems(filter, items) == 0; });
        for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
            ids->push_back(static_cast<CClientDataItem*>(v)->ID);
            delete static_cast<CClientDataItem*>(v);
        }
        items.RemoveAll();
        return ok;
    }

    // The items this client added, all of them.
    void QueryItems() {
        std::vector<int64_t> ids;
        if (Query(&ids) && ids.size() != items_.size()) {
            Fault("a query found " + std::to_string(ids.size()) + " of " +
                  std::to_string(items_.size()) + " acknowledged items");
        }
    }

    void ReadItem() {
        const OwnItem& own = AnyItem();
        CClientDataItem item;
        if (Timed(kReadItem, [&] { return connection_->GetItem(own.id, item) == 0; }) &&
            std::string(item.Description.GetAnsi()) != own.description) {
            Fault("item " + std::to_string(own.id) + " read without its acknowledged change");
        }
    }

    bool CountComments(int64_t item_id, int* count) {
        CBrixOptimizedMap comments;
        const bool ok = Timed(kReadComments, [&] {
            return connection_->GetItemComments(item_id, -1, comments, 0) == 0;
        });
        *count = 0;
        for (void* v = comments.GetFirst(); v != nullptr; v = comments.GetNext()) {
            delete static_cast<CClientDataComment*>(v);
            ++*count;
        }
        comments.RemoveAll();
        return ok;
    }

    void ReadComments() {
        const OwnItem& own = AnyItem();
        int count = 0;
        if (CountComments(own.id, &count) && count != own.comments) {
            Fault("item " + std::to_string(own.id) + " read with " + std::to_string(count) +
                  " of its " + std::to_string(own.comments) + " comments");
        }
    }

    void AddComment(long n) {
        OwnItem& own = AnyItem();
        CClientDataComment comment;
        comment.ItemID = own.id;
        comment.Text = CBrixString(
            ("Comment " + std::to_string(n) + " of client " + std::to_string(index_)).c_str());
        if (Timed(kAddComment, [&] { return connection_->AddItemComment(comment) == 0; })) {
            ++own.comments;
        }
    }

    const int index_;
    const int port_;
    const Catalogue catalogue_;
    std::mt19937 random_;
    const Clock::duration interval_;
    Clock::time_point next_send_;
    std::unique_ptr<LoadConnection> connection_;
    std::vector<OwnItem> items_;
    std::vector<double> latencies_us_[kLoadKinds];
    long failures_ = 0;
    bool dropped_ = false;
    bool stopped_ = false;
    // Off while reading back, which is not part of the load.
    bool measuring_ = true;
    long faults_ = 0;
    std::vector<std::string> fault_texts_;
};

void PrintLatencies(const char* name, std::vector<double> values) {
    const double p50 = Percentile(values, 50.0);  // sorts them
    const double p90 = Percentile(values, 90.0);
    const double p99 = Percentile(values, 99.0);
    const double most = values.empty() ? 0.0 : values.back();
    std::printf("%-14s %10zu %9.2f %9.2f %9.2f %9.2f\n", name, values.size(), p50 / 1000.0,
                p90 / 1000.0, p99 / 1000.0, most / 1000.0);
}

// One load run on a database of `stored` items; the process's exit code.
// rate: requests per second offered by all clients together; 0: as many as
// they get answered.
int RunLoad(long stored, int clients, long seconds, int32_t iterations, double rate, bool check) {
    KorvaneServerProcess server;
    Catalogue catalogue;
    PatientAdministrator admin;
    const auto setting_up = std::chrono::steady_clock::now();
    if (!StartFilledServer(server, stored, clients, iterations, &catalogue, admin)) {
        return 1;
    }
    std::printf(
        "load: %d clients for %ld s on %ld stored items (set up in %.1f s)\n", clients, seconds,
        stored,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - setting_up).count());
    std::fflush(stdout);

    using Clock = LoadClient::Clock;
    if (rate > 0.0) {
        std::printf("offered load: %.1f requests/s\n", rate);
    }
    const auto interval =
        rate > 0.0 ? std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(static_cast<double>(clients) / rate))
                   : Clock::duration::zero();
    std::vector<std::unique_ptr<LoadClient>> load;
    for (int c = 0; c < clients; ++c) {
        load.push_back(std::make_unique<LoadClient>(c, server.ClientPort(), catalogue, interval));
    }
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (auto& client : load) {
        threads.emplace_back([&client, deadline] { client->Work(deadline); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const int64_t peak_kb = platform::PeakResidentKilobytes(server.Pid());

    std::vector<std::string> faults;
    int code = 0;
    bool killed = false;
    if (server.WaitForExit(0, &code, &killed)) {
        faults.push_back("the server ended during the run");
    }
    double verified_in = 0.0;
    if (check && server.IsRunning()) {
        const auto verifying = Clock::now();
        threads.clear();
        for (auto& client : load) {
            threads.emplace_back([&client] { client->Verify(); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        verified_in = std::chrono::duration<double>(Clock::now() - verifying).count();
    }

    std::printf("%-14s %10s %9s %9s %9s %9s\n", "request", "count", "p50 ms", "p90 ms", "p99 ms",
                "max ms");
    std::vector<double> all;
    for (int kind = 0; kind < kLoadKinds; ++kind) {
        std::vector<double> values;
        for (const auto& client : load) {
            values.insert(values.end(), client->Latencies(kind).begin(),
                          client->Latencies(kind).end());
        }
        all.insert(all.end(), values.begin(), values.end());
        PrintLatencies(kLoadKindNames[kind], std::move(values));
    }
    const size_t total = all.size();
    PrintLatencies("all", std::move(all));
    long failures = 0;
    long dropped = 0;
    long client_faults = 0;
    for (const auto& client : load) {
        failures += client->Failures();
        dropped += client->Dropped() ? 1 : 0;
        client_faults += client->Faults();
        faults.insert(faults.end(), client->FaultTexts().begin(), client->FaultTexts().end());
    }
    std::printf("requests/s: %.1f (%zu requests in %.1f s)\n", static_cast<double>(total) / elapsed,
                total, elapsed);
    std::printf("failed requests: %ld   dropped connections: %ld   faults seen: %ld\n", failures,
                dropped, client_faults);
    if (peak_kb >= 0) {
        std::printf("server peak memory (VmHWM): %lld kB (%.1f MB)\n",
                    static_cast<long long>(peak_kb), static_cast<double>(peak_kb) / 1024.0);
    } else {
        std::printf("server peak memory: unknown\n");
    }
    std::fflush(stdout);

    for (auto& client : load) {
        client->Disconnect();
    }
    if (check && server.IsRunning()) {
        const int32_t integrity = admin.AnalyzeDatabaseIntegrity();
        if (integrity != 0) {
            faults.push_back("the integrity analysis answered " + std::to_string(integrity));
        }
    }
    admin.Disconnect();
    if (server.IsRunning()) {
        if (!server.Stop() ||
            !server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed) || killed ||
            code != 0) {
            faults.push_back("the server did not stop cleanly");
        }
    }
    if (!check) {
        return 0;
    }
    if (client_faults > 0 || !faults.empty()) {
        constexpr size_t kShownFaults = 10;
        for (size_t i = 0; i < faults.size() && i < kShownFaults; ++i) {
            std::printf("FAULT %s\n", faults[i].c_str());
        }
        if (faults.size() > kShownFaults) {
            std::printf("... and %zu more\n", faults.size() - kShownFaults);
        }
        std::printf("load check: FAILED\n");
        return 1;
    }
    std::printf(
        "load check: passed in %.1f s (nothing lost, no connection dropped, integrity "
        "clean, clean stop)\n",
        verified_in);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The server takes the built-in administrator's password from here when
    // it creates the account.
    setenv(kSecretDefaultAdminPassword, bench::kAdminPassword, 1);

    const long seconds = std::strtol(Option(argc, argv, "--seconds", "0").c_str(), nullptr, 10);
    if (seconds > 0) {
        const long stored =
            std::strtol(Option(argc, argv, "--stored", "10000").c_str(), nullptr, 10);
        const int clients = static_cast<int>(
            std::strtol(Option(argc, argv, "--clients", "100").c_str(), nullptr, 10));
        const double rate = std::strtod(Option(argc, argv, "--rate", "0").c_str(), nullptr);
        if (stored < 0 || clients < 1 || rate < 0.0) {
            std::fprintf(stderr,
                         "usage: server_items_bench --seconds=N [--clients=N] "
                         "[--stored=N] [--rate=N] [--check]\n");
            return 1;
        }
        const long iterations =
            std::strtol(Option(argc, argv, "--hash-iterations",
                               std::to_string(CPasswordHasher::kDefaultIterations).c_str())
                            .c_str(),
                        nullptr, 10);
        return RunLoad(stored, clients, seconds, static_cast<int32_t>(iterations), rate,
                       bench::Flag(argc, argv, "--check"));
    }

    const std::vector<long> sizes = NumberList(Option(argc, argv, "--stored", "10000,100000"));
    const int clients =
        static_cast<int>(std::strtol(Option(argc, argv, "--clients", "8").c_str(), nullptr, 10));
    const long requests = std::strtol(Option(argc, argv, "--requests", "200").c_str(), nullptr, 10);
    if (sizes.empty() || clients < 1 || requests < 1) {
        std::fprintf(stderr,
                     "usage: server_items_bench [--stored=N,N...] [--clients=N] [--requests=N]\n");
        return 1;
    }
    std::printf("%10s %8s %10s %12s %12s %12s %9s\n", "stored", "clients", "requests", "requests/s",
                "p50 ms", "p99 ms", "failures");
    for (const long stored : sizes) {
        Run run;
        if (!Measure(stored, clients, requests, &run)) {
            return 1;
        }
        const size_t count = run.latencies_us.size();
        const double p50 = Percentile(run.latencies_us, 50.0) / 1000.0;
        const double p99 = Percentile(run.latencies_us, 99.0) / 1000.0;
        std::printf("%10ld %8d %10zu %12.1f %12.2f %12.2f %9ld\n", stored, clients, count,
                    static_cast<double>(count) / run.seconds, p50, p99, run.failures);
        std::fflush(stdout);
    }
    return 0;
}
