// A team's work on the real server: several clients over TCP at once, each
// creating items assigned to itself, listing its open items (product, step
// and assignee) and moving items between the "Opened" and "Assigned" steps.
// The database first holds `stored` items, most of them other people's, and
// `--per-user` open items of each client, so that a list returns the same
// rows whatever the number stored. Every request is timed from send to
// reply; printed per size: requests per second, the 50th and 99th percentile
// of each kind, the server's peak memory (VmHWM) and the database's size on
// disk after a clean stop.
//
//   tracker_bench [--stored=10000,100000] [--clients=8] [--requests=400]
//                 [--per-user=250]
//   (requests per client: a quarter creates, half lists, a quarter moves)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace {

using bench::Catalogue;
using bench::kPatienceMs;
using bench::Percentile;

enum Kind { kCreate, kList, kMove, kKinds };
const char* const kKindNames[kKinds] = {"create", "list", "move"};

// The transitions between the two steps the clients move items between.
struct Steps {
    int64_t opened = -1;
    int64_t assigned = -1;
    int64_t assign = -1;    // Opened to Assigned
    int64_t unassign = -1;  // Assigned to Opened
    int64_t deferred = -1;
};

struct Setup {
    Catalogue catalogue;
    Steps steps;
    // The open items each client finds assigned to it.
    std::vector<std::vector<int64_t>> own_items;
};

class TrackerConnection : public CClientInterface {
public:
    bool ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kPatienceMs;
    }
};

bool FindSteps(CKorvaneDatabaseInterface& db, const Catalogue& catalogue, Steps* steps) {
    steps->opened = catalogue.entry_step_id;
    steps->assign = db.FindWorkflowTransitionID(CBrixString("Assign"));
    steps->unassign = db.FindWorkflowTransitionID(CBrixString("Unassign"));
    const int64_t defer = db.FindWorkflowTransitionID(CBrixString("Defer"));
    return db.FindTransitionTargetStep(catalogue.workflow_id, steps->opened, steps->assign,
                                       steps->assigned) &&
           db.FindTransitionTargetStep(catalogue.workflow_id, steps->opened, defer,
                                       steps->deferred) &&
           steps->assigned != -1 && steps->deferred != -1 && steps->unassign != -1;
}

// Items 0 .. clients * per_user - 1 are the clients' open items, in turn;
// the rest belong to fifty other people and lie in the three steps of
// unfinished work. Each item has the history of its creation, as the server
// writes it.
bool Seed(const std::string& folder, long stored, long per_user,
          const std::vector<int64_t>& user_ids, Setup* setup) {
    const long clients = static_cast<long>(user_ids.size());
    setup->own_items.assign(user_ids.size(), {});
    bool steps_found = false;
    const bench::ItemShaper shape = [&](long n, CClientDataItem& item) {
        if (n < clients * per_user) {
            item.AssignedUserID = user_ids[static_cast<size_t>(n % clients)];
            item.CreationUserID = item.AssignedUserID;
            return;
        }
        item.AssignedUserID = 100000 + n % 50;
        const int64_t spread[] = {setup->steps.opened, setup->steps.assigned,
                                  setup->steps.deferred};
        item.StepID = spread[n % 3];
    };
    const bench::ItemFollower follow = [&](CKorvaneDatabaseInterface& db,
                                           const CClientDataItem& item) {
        if (!steps_found) {
            // The catalogue is known once the first item is about to be added.
            steps_found = FindSteps(db, setup->catalogue, &setup->steps);
            if (!steps_found) {
                return false;
            }
        }
        const long n = static_cast<long>(item.ItemNumber - 1);
        if (n < clients * per_user) {
            setup->own_items[static_cast<size_t>(n % clients)].push_back(item.ID);
        }
        CKorvaneDataWorkflowHistory history;
        history.ItemID = item.ID;
        history.UserID = item.CreationUserID;
        history.ProductID = item.ProductID;
        history.WorkflowSchemaID = item.WorkflowSchemaID;
        history.ItemTypeID = item.ItemTypeID;
        history.WorkflowID = item.WorkflowID;
        history.TargetStepID = item.StepID;
        CKorvaneDataItemEditHistory edit;
        edit.ItemID = item.ID;
        edit.UserID = item.CreationUserID;
        edit.ProductID = item.ProductID;
        edit.ItemTypeID = item.ItemTypeID;
        return db.AddWorkflowHistory(history) && db.AddItemEditHistory(edit);
    };
    // The steps are needed by the shaper before the first add: the first
    // item is always a client's, which needs none.
    return bench::SeedDatabase(folder, stored, &setup->catalogue, shape, follow) && steps_found;
}

class TrackerClient {
public:
    using Clock = std::chrono::steady_clock;

    TrackerClient(int index, int port, const Setup& setup)
        : index_(index), port_(port), setup_(setup), random_(20261214u + index) {
        for (const int64_t id : setup.own_items[static_cast<size_t>(index)]) {
            items_.push_back({id, setup.steps.opened});
        }
    }

    bool LogOn() {
        connection_.SetServerHost(CBrixString("127.0.0.1"));
        connection_.SetServerPort(port_);
        const std::string name = "bench" + std::to_string(index_);
        return connection_.ConnectToServer(CBrixString(name.c_str()),
                                           CBrixString(bench::kUserPassword)) == 0;
    }

    void Work(long requests) {
        for (long n = 0; n < requests; ++n) {
            const int roll = static_cast<int>(random_() % 4);
            if (roll == 0 || items_.empty()) {
                Create(n);
            } else if (roll == 3) {
                Move();
            } else {
                List();
            }
        }
    }

    void Disconnect() { connection_.Disconnect(); }

    const std::vector<double>& Latencies(int kind) const { return latencies_us_[kind]; }
    long Failures() const { return failures_; }
    long ListedRows() const { return listed_rows_; }

private:
    struct OwnItem {
        int64_t id;
        int64_t step;
    };

    template <typename Request>
    void Timed(int kind, Request request) {
        const auto sent = Clock::now();
        const bool ok = request();
        latencies_us_[kind].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        failures_ += ok ? 0 : 1;
    }

    // A new item assigned to its creator: the add, then the update that
    // sets the assignee, as one action of the user.
    void Create(long n) {
        Timed(kCreate, [&] {
            CClientDataItem item;
            item.ProductID = setup_.catalogue.product_id;
            item.ItemTypeID = setup_.catalogue.item_type_id;
            item.Summary = CBrixString(
                ("Client " + std::to_string(index_) + " item " + std::to_string(n)).c_str());
            item.Description = CBrixString("Created in the tracker benchmark.");
            if (connection_.AddItem(item) != 0) {
                return false;
            }
            item.StepID = setup_.steps.opened;
            item.WorkflowID = setup_.catalogue.workflow_id;
            item.AssignedUserID = connection_.GetLoggedInUserID();
            item.CreationUserID = item.AssignedUserID;
            item.ItemActive = 1;
            if (connection_.UpdateItem(item, false) != 0) {
                return false;
            }
            items_.push_back({item.ID, setup_.steps.opened});
            return true;
        });
    }

    void List() {
        CClientDataItemFilter filter;
        filter.AddProductID(setup_.catalogue.product_id);
        filter.AddStepID(setup_.steps.opened);
        filter.AssignedUserID = connection_.GetLoggedInUserID();
        CBrixOptimizedMap items;
        Timed(kList, [&] { return connection_.QueryItems(filter, items) == 0; });
        for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
            delete static_cast<CClientDataItem*>(v);
            ++listed_rows_;
        }
        items.RemoveAll();
    }

    // One of the client's items to the other step.
    void Move() {
        OwnItem& item = items_[random_() % items_.size()];
        const bool open = item.step == setup_.steps.opened;
        int64_t step = -1;
        Timed(kMove, [&] {
            return connection_.TransitionItem(
                       item.id, open ? setup_.steps.assign : setup_.steps.unassign, &step) == 0;
        });
        if (step != -1) {
            item.step = step;
        }
    }

    const int index_;
    const int port_;
    const Setup& setup_;
    std::mt19937 random_;
    TrackerConnection connection_;
    std::vector<OwnItem> items_;
    std::vector<double> latencies_us_[kKinds];
    long failures_ = 0;
    long listed_rows_ = 0;
};

int64_t FolderBytes(const std::string& folder) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            const uintmax_t size = entry.file_size(error);
            if (!error) total += static_cast<int64_t>(size);
        }
    }
    return total;
}

struct Figures {
    double requests_per_second = 0.0;
    double p50_ms[kKinds] = {};
    double p99_ms[kKinds] = {};
    long counts[kKinds] = {};
    double rows_per_list = 0.0;
    int64_t peak_kb = -1;
    int64_t disk_bytes = 0;
    long failures = 0;
};

bool Measure(long stored, int clients, long requests, long per_user, Figures* figures) {
    KorvaneServerProcess server;
    bench::PatientAdministrator admin;
    Setup setup;
    std::printf("seeding %ld items...\n", stored);
    std::fflush(stdout);
    const auto seeding = std::chrono::steady_clock::now();
    const bench::Seeder seed = [&](const std::vector<int64_t>& user_ids) {
        return Seed(server.DatabaseFolder(), stored, per_user, user_ids, &setup);
    };
    if (!bench::StartSeededServer(server, clients, CPasswordHasher::kDefaultIterations, seed,
                                  setup.catalogue, admin)) {
        return false;
    }
    std::printf("seeded and started in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - seeding).count());
    std::fflush(stdout);

    std::vector<std::unique_ptr<TrackerClient>> load;
    for (int c = 0; c < clients; ++c) {
        load.push_back(std::make_unique<TrackerClient>(c, server.ClientPort(), setup));
        if (!load.back()->LogOn()) {
            std::fprintf(stderr, "client %d could not log on\n", c);
            return false;
        }
    }
    using Clock = TrackerClient::Clock;
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (auto& client : load) {
        threads.emplace_back([&client, requests] { client->Work(requests); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    figures->peak_kb = platform::PeakResidentKilobytes(server.Pid());

    size_t total = 0;
    long rows = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
        std::vector<double> values;
        for (const auto& client : load) {
            values.insert(values.end(), client->Latencies(kind).begin(),
                          client->Latencies(kind).end());
        }
        total += values.size();
        figures->counts[kind] = static_cast<long>(values.size());
        figures->p50_ms[kind] = Percentile(values, 50.0) / 1000.0;
        figures->p99_ms[kind] = Percentile(values, 99.0) / 1000.0;
    }
    for (const auto& client : load) {
        figures->failures += client->Failures();
        rows += client->ListedRows();
        client->Disconnect();
    }
    figures->rows_per_list =
        figures->counts[kList] > 0 ? static_cast<double>(rows) / figures->counts[kList] : 0.0;
    figures->requests_per_second = static_cast<double>(total) / elapsed;
    admin.Disconnect();
    int code = 0;
    bool killed = false;
    if (!server.Stop() ||
        !server.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed) || killed ||
        code != 0) {
        std::fprintf(stderr, "the server did not stop cleanly\n");
        return false;
    }
    figures->disk_bytes = FolderBytes(server.DatabaseFolder());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The server takes the built-in administrator's password from here when
    // it creates the account.
    setenv(kSecretDefaultAdminPassword, bench::kAdminPassword, 1);
    const std::vector<long> sizes =
        bench::NumberList(bench::Option(argc, argv, "--stored", "10000,100000"));
    const int clients = static_cast<int>(
        std::strtol(bench::Option(argc, argv, "--clients", "8").c_str(), nullptr, 10));
    const long requests =
        std::strtol(bench::Option(argc, argv, "--requests", "400").c_str(), nullptr, 10);
    const long per_user =
        std::strtol(bench::Option(argc, argv, "--per-user", "250").c_str(), nullptr, 10);
    bool sizes_ok = !sizes.empty();
    for (const long stored : sizes) {
        sizes_ok = sizes_ok && stored >= clients * per_user;
    }
    if (!sizes_ok || clients < 1 || requests < 1 || per_user < 1) {
        std::fprintf(stderr,
                     "usage: tracker_bench [--stored=N,N...] [--clients=N] [--requests=N] "
                     "[--per-user=N] (each size at least clients * per-user)\n");
        return 1;
    }
    std::vector<Figures> all;
    for (const long stored : sizes) {
        Figures figures;
        if (!Measure(stored, clients, requests, per_user, &figures)) {
            return 1;
        }
        all.push_back(figures);
    }
    std::printf("\n%d clients, %ld requests each, %ld open items of each client seeded\n", clients,
                requests, per_user);
    std::printf("%8s %10s %8s %8s %8s %8s %8s %8s %9s %9s %9s %9s\n", "stored", "requests/s",
                "create50", "create99", "list50", "list99", "move50", "move99", "rows/list",
                "peak MiB", "disk MiB", "failures");
    for (size_t i = 0; i < all.size(); ++i) {
        const Figures& f = all[i];
        std::printf("%8ld %10.1f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %9.1f %9.1f %9.1f %9ld\n",
                    sizes[i], f.requests_per_second, f.p50_ms[kCreate], f.p99_ms[kCreate],
                    f.p50_ms[kList], f.p99_ms[kList], f.p50_ms[kMove], f.p99_ms[kMove],
                    f.rows_per_list, static_cast<double>(f.peak_kb) / 1024.0,
                    static_cast<double>(f.disk_bytes) / (1024.0 * 1024.0), f.failures);
    }
    if (all.size() >= 2 && all.front().p50_ms[kList] > 0.0) {
        std::printf("list p50 at %ld items over at %ld: %.2f\n", sizes.back(), sizes.front(),
                    all.back().p50_ms[kList] / all.front().p50_ms[kList]);
    }
    long failures = 0;
    for (const Figures& f : all) {
        failures += f.failures;
    }
    return failures == 0 ? 0 : 1;
}
