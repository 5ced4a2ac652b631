// The real server under load: a database holding a given number of items,
// eight clients at once each adding items and querying the items it added,
// every request timed from send to reply. Prints the requests per second and
// the 50th and 99th percentile latency for each size of database.
//
//   server_items_bench [--stored=10000,100000] [--clients=8] [--requests=200]
//   (requests per client, half adds and half queries)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "admin/protocol/admin_records.h"
#include "admin/protocol/user_rights_manager.h"
#include "admin/shell/admin_interface.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "server/app/server_admin_manager.h"
#include "server/productdb/default_data.h"
#include "server/productdb/korvane_database_interface.h"
#include "testing/server_process.h"

namespace {

constexpr char kAdminPassword[] = "bench-admin-secret";
constexpr char kUserPassword[] = "bench-user-secret";

std::string Option(int argc, char** argv, const char* name, const char* fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            return argv[i] + length + 1;
        }
    }
    return fallback;
}

std::vector<long> NumberList(const std::string& text) {
    std::vector<long> numbers;
    size_t at = 0;
    while (at < text.size()) {
        const size_t comma = text.find(',', at);
        const std::string part = text.substr(at, comma == std::string::npos ? comma : comma - at);
        numbers.push_back(std::strtol(part.c_str(), nullptr, 10));
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 1;
    }
    return numbers;
}

struct Catalogue {
    int64_t product_id = -1;
    int64_t item_type_id = -1;
};

// A new database with one product on the basic workflow and `stored` items,
// written before the server opens it, as an earlier life of the server
// would have left them.
bool SeedDatabase(const std::string& folder, long stored, Catalogue* catalogue) {
    CKorvaneDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.c_str()));
    if (!db.OpenDatabase()) {
        return false;
    }
    bool ok = db.AddProduct(CBrixString("Benchmark"), CBrixString(), catalogue->product_id);
    CKorvaneDataProduct product;
    ok = ok && db.GetProduct(catalogue->product_id, product);
    product.WorkflowSchemaID = db.FindWorkflowSchemaID(CBrixString(kBasicSchemaName));
    ok = ok && db.UpdateProduct(product);
    CBrixList types;
    db.GetItemTypes(types);
    if (types.GetHead() != nullptr) {
        catalogue->item_type_id = static_cast<CKorvaneDataItemType*>(types.GetHead()->value)->ID;
    }
    for (CBrixListElement* e = types.GetHead(); e != nullptr; e = e->next) {
        delete static_cast<CKorvaneDataItemType*>(e->value);
    }
    types.RemoveAll();
    int64_t schema = -1, workflow = -1, entry = -1, defer = -1, terminal = -1, resolve = -1,
            progress = -1;
    ok = ok && db.GetProductItemTypeWorkflow(catalogue->product_id, catalogue->item_type_id, schema,
                                             workflow, entry, defer, terminal, resolve, progress);
    for (long n = 0; ok && n < stored; ++n) {
        CKorvaneDataItem item;
        item.Summary = CBrixString(("Stored item " + std::to_string(n)).c_str());
        item.Description = CBrixString("A description long enough to look like a user's.");
        item.ProductID = catalogue->product_id;
        item.ItemTypeID = catalogue->item_type_id;
        item.WorkflowSchemaID = schema;
        item.WorkflowID = workflow;
        item.StepID = entry;
        item.ItemNumber = n + 1;
        item.CreationUserID = 1;
        ok = db.AddItem(item);
    }
    ok = ok && db.SetNextItemNumber(stored + 1);
    db.CloseDatabase();
    return ok;
}

struct Run {
    std::vector<double> latencies_us;
    double seconds = 0.0;
    long failures = 0;
};

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t index = std::min(
        values.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(values.size())));
    return values[index];
}

bool Measure(long stored, int clients, long requests, Run* run) {
    KorvaneServerProcess server;
    Catalogue catalogue;
    std::printf("seeding %ld items...\n", stored);
    std::fflush(stdout);
    if (!SeedDatabase(server.DatabaseFolder(), stored, &catalogue)) {
        std::fprintf(stderr, "the database could not be seeded\n");
        return false;
    }
    if (!server.Start()) {
        std::fprintf(stderr, "the server did not start: %s\n", server.Output().c_str());
        return false;
    }
    CAdminInterface admin;
    admin.SetServerHost(CBrixString("127.0.0.1"));
    admin.SetServerPort(server.AdministratorPort());
    if (admin.ConnectAndLogin(CBrixString(kDefaultAdministratorName),
                              CBrixString(kAdminPassword)) != 0) {
        std::fprintf(stderr, "the administrator could not log on\n");
        return false;
    }
    int64_t group_id = -1;
    CKorvaneUserRightsManager policy;
    policy.SetProductRights(catalogue.product_id, 0);
    CAdminDataGroup group;
    if (admin.AddGroup(CBrixString("Bench"), CBrixString(), &group_id) != 0) {
        std::fprintf(stderr, "the group could not be added\n");
        return false;
    }
    group.GroupID = group_id;
    group.Name = CBrixString("Bench");
    admin.SetGroupPolicy(group, policy);

    std::vector<std::unique_ptr<CClientInterface>> connections;
    for (int c = 0; c < clients; ++c) {
        const std::string name = "bench" + std::to_string(c);
        int64_t user_id = -1;
        if (admin.AddUser(CBrixString(name.c_str()), CBrixString(name.c_str()),
                          CBrixString(kUserPassword), &user_id) != 0 ||
            !admin.SetUserGroup(user_id, group_id)) {
            std::fprintf(stderr, "user %s could not be added\n", name.c_str());
            return false;
        }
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

}  // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = NumberList(Option(argc, argv, "--stored", "10000,100000"));
    const int clients =
        static_cast<int>(std::strtol(Option(argc, argv, "--clients", "8").c_str(), nullptr, 10));
    const long requests = std::strtol(Option(argc, argv, "--requests", "200").c_str(), nullptr, 10);
    if (sizes.empty() || clients < 1 || requests < 1) {
        std::fprintf(stderr,
                     "usage: server_items_bench [--stored=N,N...] [--clients=N] [--requests=N]\n");
        return 1;
    }
    // The server takes the built-in administrator's password from here when
    // it creates the account.
    setenv(kSecretDefaultAdminPassword, kAdminPassword, 1);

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
