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
//                      [--hash-iterations=100000] [--check]
//   (the iterations of the users' password hashes, which each log-on costs)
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

#include "admin/protocol/admin_records.h"
#include "admin/protocol/user_rights_manager.h"
#include "admin/shell/admin_interface.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "platform/process.h"
#include "server/app/password_hash.h"
#include "server/app/server_admin_manager.h"
#include "server/app/server_user_manager.h"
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
    DeleteOwnedRecords<CKorvaneDataItemType>(types);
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

// A connection that waits as long as a loaded server may take to answer
// (the sanitizer build under a hundred clients is slow), so that a reply
// given up on really is one that never came.
constexpr int64_t kPatienceMs = 60000;

class PatientAdministrator : public CAdminInterface {
public:
    bool OnWaitingForReply(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kPatienceMs;
    }
};

// The accounts "bench0".."bench<clients-1>" written into the users file
// before the server starts, as an earlier life of the server would have left
// them, all with one hash of the password: a hundred accounts added over the
// administrator port cost a hash each on the server's one request thread,
// longer than the run they are set up for in the sanitizer build. The log-ons
// still verify the hash at its count of iterations. Their ids, or empty.
std::vector<int64_t> WriteUsers(const std::string& data_folder, int clients, int32_t iterations) {
    CKorvaneServerUserManager users;
    users.SetFilePath(CBrixString((data_folder + kUsersFileName).c_str()));
    users.GetPasswordHasher().SetIterations(iterations);
    const CBrixString hash = users.GetPasswordHasher().Hash(CBrixString(kUserPassword));
    std::vector<int64_t> ids;
    for (int c = 0; c < clients && !hash.IsEmpty(); ++c) {
        const std::string name = "bench" + std::to_string(c);
        const int64_t id = users.AddLoadedUser(CBrixString(name.c_str()), CBrixString(name.c_str()),
                                               hash, -1, GetCurrentFileTime(), 1);
        if (id == -1) {
            break;
        }
        ids.push_back(id);
    }
    if (ids.size() != static_cast<size_t>(clients) || !users.SaveUsers()) {
        ids.clear();
    }
    return ids;
}

// The server started on a database seeded with `stored` items, the
// administrator logged on, and users "bench0".."bench<clients-1>" in a group
// with full control of the product; their passwords hashed with `iterations`.
bool StartFilledServer(KorvaneServerProcess& server, long stored, int clients, int32_t iterations,
                       Catalogue* catalogue, CAdminInterface& admin) {
    std::printf("seeding %ld items...\n", stored);
    std::fflush(stdout);
    if (!SeedDatabase(server.DatabaseFolder(), stored, catalogue)) {
        std::fprintf(stderr, "the database could not be seeded\n");
        return false;
    }
    const std::vector<int64_t> user_ids = WriteUsers(server.DataFolder(), clients, iterations);
    if (user_ids.empty()) {
        std::fprintf(stderr, "the users file could not be written\n");
        return false;
    }
    if (!server.Start()) {
        std::fprintf(stderr, "the server did not start: %s\n", server.Output().c_str());
        return false;
    }
    admin.SetServerHost(CBrixString("127.0.0.1"));
    admin.SetServerPort(server.AdministratorPort());
    if (admin.ConnectAndLogin(CBrixString(kDefaultAdministratorName),
                              CBrixString(kAdminPassword)) != 0) {
        std::fprintf(stderr, "the administrator could not log on\n");
        return false;
    }
    int64_t group_id = -1;
    CKorvaneUserRightsManager policy;
    policy.SetProductRights(catalogue->product_id, 0);
    CAdminDataGroup group;
    if (admin.AddGroup(CBrixString("Bench"), CBrixString(), &group_id) != 0) {
        std::fprintf(stderr, "the group could not be added\n");
        return false;
    }
    group.GroupID = group_id;
    group.Name = CBrixString("Bench");
    admin.SetGroupPolicy(group, policy);
    for (const int64_t user_id : user_ids) {
        if (!admin.SetUserGroup(user_id, group_id)) {
            std::fprintf(stderr, "user %lld could not join the group\n",
                         static_cast<long long>(user_id));
            return false;
        }
    }
    return true;
}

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
                    DeleteOwnedRecords<CClientDataItem>(items);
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

    LoadClient(int index, int port, const Catalogue& catalogue)
        : index_(index), port_(port), catalogue_(catalogue), random_(20261214u + index) {}

    // Logs on, then sends one request after another until the deadline.
    void Work(Clock::time_point deadline) {
        if (!LogOn()) {
            return;
        }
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
        const auto sent = Clock::now();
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
int RunLoad(long stored, int clients, long seconds, int32_t iterations, bool check) {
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

    std::vector<std::unique_ptr<LoadClient>> load;
    for (int c = 0; c < clients; ++c) {
        load.push_back(std::make_unique<LoadClient>(c, server.ClientPort(), catalogue));
    }
    using Clock = LoadClient::Clock;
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

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

int main(int argc, char** argv) {
    // The server takes the built-in administrator's password from here when
    // it creates the account.
    setenv(kSecretDefaultAdminPassword, kAdminPassword, 1);

    const long seconds = std::strtol(Option(argc, argv, "--seconds", "0").c_str(), nullptr, 10);
    if (seconds > 0) {
        const long stored =
            std::strtol(Option(argc, argv, "--stored", "10000").c_str(), nullptr, 10);
        const int clients = static_cast<int>(
            std::strtol(Option(argc, argv, "--clients", "100").c_str(), nullptr, 10));
        if (stored < 0 || clients < 1) {
            std::fprintf(stderr,
                         "usage: server_items_bench --seconds=N [--clients=N] "
                         "[--stored=N] [--check]\n");
            return 1;
        }
        const long iterations =
            std::strtol(Option(argc, argv, "--hash-iterations",
                               std::to_string(CPasswordHasher::kDefaultIterations).c_str())
                            .c_str(),
                        nullptr, 10);
        return RunLoad(stored, clients, seconds, static_cast<int32_t>(iterations),
                       Flag(argc, argv, "--check"));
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
