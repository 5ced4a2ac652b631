// A team's work on the real server, one operation at a time: several
// clients over TCP at once first all create items, then all list a fixed
// small number of their items, then all list every open item of theirs,
// then all update items, then all move items between the "Opened" and
// "Assigned" steps. Each operation is measured on its own, so that its
// figures can be set beside another tracker's: requests per second of the
// clients together, and the 50th and 99th percentile of the time from send
// to reply. The database first holds `stored` items, most of them other
// people's, `--per-user` open items of each client (the full list) and
// `--small` deferred ones (the small list), so that a list returns the same
// rows whatever the number stored. Printed per size besides: the server's
// peak memory (VmHWM) and the database's size on disk after a clean stop.
//
//   tracker_bench [--stored=10000,100000] [--clients=8] [--requests=100]
//                 [--per-user=250] [--small=20]
//   (requests of each operation per client)
//
// A create is the one request that adds an item; an update reads an item
// once beforehand (not timed) and then changes its summary; a move is a
// workflow transition.

#include <algorithm>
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

// The operations in the order they run; each runs alone.
enum Operation { kCreate, kListSmall, kListAll, kUpdate, kMove, kOperations };

// The steps the clients' items lie in and the transitions between them.
struct Steps {
    int64_t opened = -1;    // the full list's items, moved to Assigned and back
    int64_t assigned = -1;
    int64_t deferred = -1;  // the small list's items
    int64_t assign = -1;    // Opened to Assigned
    int64_t unassign = -1;  // Assigned to Opened
};

struct Shape {
    long per_user = 0;
    long small = 0;
};

struct Setup {
    Catalogue catalogue;
    Steps steps;
    // The open items each client finds assigned to it.
    std::vector<std::vector<int64_t>> own_items;
};

class TrackerConnection : public CClientInterface {
public:
    ~TrackerConnection() override { Teardown(); }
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
// the next clients * small their deferred ones; the rest belong to fifty
// other people and lie in the three steps of unfinished work. Each item has
// the history of its creation, as the server writes it.
bool Seed(const std::string& folder, long stored, const Shape& shape,
          const std::vector<int64_t>& user_ids, Setup* setup) {
    const long clients = static_cast<long>(user_ids.size());
    const long open = clients * shape.per_user;
    const long deferred = clients * shape.small;
    setup->own_items.assign(user_ids.size(), {});
    bool steps_found = false;
    const bench::ItemShaper shaper = [&](long n, CClientDataItem& item) {
        if (n < open + deferred) {
            item.AssignedUserID = user_ids[static_cast<size_t>(n % clients)];
            item.CreationUserID = item.AssignedUserID;
            if (n >= open) {
                item.StepID = setup->steps.deferred;
            }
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
        if (n < open) {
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
    // The steps are needed by the shaper from the first deferred item on;
    // the first item is always a client's open one, which needs none.
    return bench::SeedDatabase(folder, stored, &setup->catalogue, shaper, follow) && steps_found;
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

    // What an operation needs read beforehand, not timed: the items an
    // update changes, as a user has them open.
    bool Prepare(Operation operation, long requests) {
        if (operation != kUpdate) {
            return true;
        }
        const size_t count = std::min(items_.size(), static_cast<size_t>(requests));
        for (size_t i = 0; i < count; ++i) {
            auto item = std::make_unique<CClientDataItem>();
            if (connection_.GetItem(items_[i].id, *item) != 0) {
                return false;
            }
            edited_.push_back(std::move(item));
        }
        return !edited_.empty();
    }

    void Run(Operation operation, long requests) {
        for (long n = 0; n < requests; ++n) {
            switch (operation) {
                case kCreate: Create(n); break;
                case kListSmall: List(kListSmall, setup_.steps.deferred); break;
                case kListAll: List(kListAll, setup_.steps.opened); break;
                case kUpdate: Update(n); break;
                case kMove: Move(); break;
                case kOperations: break;
            }
        }
    }

    void Disconnect() { connection_.Disconnect(); }

    const std::vector<double>& Latencies(int operation) const { return latencies_us_[operation]; }
    long Failures(int operation) const { return failures_[operation]; }
    long ListedRows(int operation) const { return listed_rows_[operation]; }

private:
    struct OwnItem {
        int64_t id;
        int64_t step;
    };

    template <typename Request>
    void Timed(int operation, Request request) {
        const auto sent = Clock::now();
        const bool ok = request();
        latencies_us_[operation].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        failures_[operation] += ok ? 0 : 1;
    }

    void Create(long n) {
        CClientDataItem item;
        item.ProductID = setup_.catalogue.product_id;
        item.ItemTypeID = setup_.catalogue.item_type_id;
        item.Summary = CBrixString(
            ("Client " + std::to_string(index_) + " item " + std::to_string(n)).c_str());
        item.Description = CBrixString("Created in the tracker benchmark.");
        Timed(kCreate, [&] { return connection_.AddItem(item) == 0; });
    }

    // The client's items in one step: its deferred ones are the small list,
    // its open ones the full list.
    void List(Operation operation, int64_t step) {
        CClientDataItemFilter filter;
        filter.AddProductID(setup_.catalogue.product_id);
        filter.AddStepID(step);
        filter.AssignedUserID = connection_.GetLoggedInUserID();
        CBrixOptimizedMap items;
        Timed(operation, [&] { return connection_.QueryItems(filter, items) == 0; });
        for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
            delete static_cast<CClientDataItem*>(v);
            ++listed_rows_[operation];
        }
        items.RemoveAll();
    }

    void Update(long n) {
        CClientDataItem& item = *edited_[static_cast<size_t>(n) % edited_.size()];
        item.Summary = CBrixString(
            ("Client " + std::to_string(index_) + " edit " + std::to_string(n)).c_str());
        Timed(kUpdate, [&] { return connection_.UpdateItem(item, false) == 0; });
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
    std::vector<std::unique_ptr<CClientDataItem>> edited_;
    std::vector<double> latencies_us_[kOperations];
    long failures_[kOperations] = {};
    long listed_rows_[kOperations] = {};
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

struct OperationFigures {
    long requests = 0;
    double per_second = 0.0;
    double p50_ms = 0.0;
    double p99_ms = 0.0;
    double rows_per_request = 0.0;
    long failures = 0;
};

struct Figures {
    OperationFigures operations[kOperations];
    int64_t peak_kb = -1;
    int64_t disk_bytes = 0;
};

// Every client runs one operation at once, each from its own thread; the
// rate is the requests of all clients over the time until the last ended.
bool RunOperation(Operation operation, long requests,
                  std::vector<std::unique_ptr<TrackerClient>>& clients, OperationFigures* figures) {
    for (auto& client : clients) {
        if (!client->Prepare(operation, requests)) {
            std::fprintf(stderr, "the items to update could not be read\n");
            return false;
        }
    }
    const auto started = TrackerClient::Clock::now();
    std::vector<std::thread> threads;
    for (auto& client : clients) {
        threads.emplace_back([&client, operation, requests] { client->Run(operation, requests); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double elapsed =
        std::chrono::duration<double>(TrackerClient::Clock::now() - started).count();
    std::vector<double> values;
    long rows = 0;
    for (const auto& client : clients) {
        values.insert(values.end(), client->Latencies(operation).begin(),
                      client->Latencies(operation).end());
        figures->failures += client->Failures(operation);
        rows += client->ListedRows(operation);
    }
    figures->requests = static_cast<long>(values.size());
    figures->per_second = elapsed > 0.0 ? static_cast<double>(values.size()) / elapsed : 0.0;
    figures->p50_ms = Percentile(values, 50.0) / 1000.0;
    figures->p99_ms = Percentile(values, 99.0) / 1000.0;
    figures->rows_per_request =
        values.empty() ? 0.0 : static_cast<double>(rows) / static_cast<double>(values.size());
    return true;
}

bool Measure(long stored, int clients, long requests, const Shape& shape, Figures* figures) {
    KorvaneServerProcess server;
    bench::PatientAdministrator admin;
    Setup setup;
    std::printf("seeding %ld items...\n", stored);
    std::fflush(stdout);
    const auto seeding = std::chrono::steady_clock::now();
    const bench::Seeder seed = [&](const std::vector<int64_t>& user_ids) {
        return Seed(server.DatabaseFolder(), stored, shape, user_ids, &setup);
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
    for (int operation = 0; operation < kOperations; ++operation) {
        if (!RunOperation(static_cast<Operation>(operation), requests, load,
                          &figures->operations[operation])) {
            return false;
        }
    }
    figures->peak_kb = platform::PeakResidentKilobytes(server.Pid());
    for (const auto& client : load) {
        client->Disconnect();
    }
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

void Print(long stored, const Shape& shape, const Figures& figures) {
    const std::string small = "list " + std::to_string(shape.small);
    const std::string all = "list " + std::to_string(shape.per_user);
    const std::string names[kOperations] = {"create", small, all, "update", "move"};
    std::printf("\n%ld items stored\n", stored);
    std::printf("%-10s %9s %11s %9s %9s %10s %9s\n", "operation", "requests", "requests/s",
                "p50 ms", "p99 ms", "rows each", "failures");
    for (int operation = 0; operation < kOperations; ++operation) {
        const OperationFigures& f = figures.operations[operation];
        const bool list = operation == kListSmall || operation == kListAll;
        char rows[32] = "-";
        if (list) std::snprintf(rows, sizeof rows, "%.1f", f.rows_per_request);
        std::printf("%-10s %9ld %11.1f %9.2f %9.2f %10s %9ld\n", names[operation].c_str(),
                    f.requests, f.per_second, f.p50_ms, f.p99_ms, rows, f.failures);
    }
    std::printf("server peak %.1f MiB, database %.1f MiB on disk after a clean stop\n",
                static_cast<double>(figures.peak_kb) / 1024.0,
                static_cast<double>(figures.disk_bytes) / (1024.0 * 1024.0));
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
        std::strtol(bench::Option(argc, argv, "--requests", "100").c_str(), nullptr, 10);
    Shape shape;
    shape.per_user = std::strtol(bench::Option(argc, argv, "--per-user", "250").c_str(), nullptr, 10);
    shape.small = std::strtol(bench::Option(argc, argv, "--small", "20").c_str(), nullptr, 10);
    bool sizes_ok = !sizes.empty();
    for (const long stored : sizes) {
        sizes_ok = sizes_ok && stored >= clients * (shape.per_user + shape.small);
    }
    if (!sizes_ok || clients < 1 || requests < 1 || shape.per_user < 1 || shape.small < 1) {
        std::fprintf(stderr,
                     "usage: tracker_bench [--stored=N,N...] [--clients=N] [--requests=N] "
                     "[--per-user=N] [--small=N] (each size at least clients * (per-user + "
                     "small))\n");
        return 1;
    }
    std::vector<Figures> all;
    for (const long stored : sizes) {
        Figures figures;
        if (!Measure(stored, clients, requests, shape, &figures)) {
            return 1;
        }
        all.push_back(figures);
    }
    std::printf("\n%d clients, %ld requests of each operation each, run one operation at a time\n",
                clients, requests);
    long failures = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        Print(sizes[i], shape, all[i]);
        for (const OperationFigures& f : all[i].operations) {
            failures += f.failures;
        }
    }
    if (all.size() >= 2) {
        std::printf("\np50 at %ld items over at %ld:", sizes.back(), sizes.front());
        const char* names[kOperations] = {"create", "small list", "full list", "update", "move"};
        for (int operation = 0; operation < kOperations; ++operation) {
            const double first = all.front().operations[operation].p50_ms;
            if (first > 0.0) {
                std::printf(" %s %.2f%s", names[operation],
                            all.back().operations[operation].p50_ms / first,
                            operation + 1 < kOperations ? "," : "\n");
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
