#pragma once

// What the benchmarks of the real server share: their options, a database
// seeded with stored items before the server opens it, bench users written
// into the users file, the server started with the administrator logged on
// and the users in a group with full control of the product, connections
// that wait as long as a loaded server may take, and latency percentiles.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_interface.h"
#include "foundation/time/file_time.h"
#include "server/app/password_hash.h"
#include "server/app/server_admin_manager.h"
#include "server/app/server_user_manager.h"
#include "server/productdb/default_data.h"
#include "server/productdb/korvane_database_interface.h"
#include "testing/server_process.h"

namespace bench {

inline constexpr char kAdminPassword[] = "bench-admin-secret";
inline constexpr char kUserPassword[] = "bench-user-secret";

inline std::string Option(int argc, char** argv, const char* name, const char* fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            return argv[i] + length + 1;
        }
    }
    return fallback;
}

inline bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

inline std::vector<long> NumberList(const std::string& text) {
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

// The product the benchmark works in and the workflow its items follow.
struct Catalogue {
    int64_t product_id = -1;
    int64_t item_type_id = -1;
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t entry_step_id = -1;
};

// Sets an item's fields before it is stored: its number n counts from 0.
using ItemShaper = std::function<void(long n, CClientDataItem& item)>;
// Called with each stored item, the database still open: for rows that go
// with it, such as its history.
using ItemFollower =
    std::function<bool(CKorvaneDatabaseInterface& db, const CClientDataItem& item)>;

// A new database with one product on the basic workflow and `stored` items,
// written before the server opens it, as an earlier life of the server
// would have left them.
inline bool SeedDatabase(const std::string& folder, long stored, Catalogue* catalogue,
                         const ItemShaper& shape = nullptr, const ItemFollower& follow = nullptr) {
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
    int64_t defer = -1, terminal = -1, resolve = -1, progress = -1;
    ok = ok && db.GetProductItemTypeWorkflow(catalogue->product_id, catalogue->item_type_id,
                                             catalogue->schema_id, catalogue->workflow_id,
                                             catalogue->entry_step_id, defer, terminal, resolve,
                                             progress);
    for (long n = 0; ok && n < stored; ++n) {
        CClientDataItem item;
        item.Summary = CBrixString(("Stored item " + std::to_string(n)).c_str());
        item.Description = CBrixString("A description long enough to look like a user's.");
        item.ProductID = catalogue->product_id;
        item.ItemTypeID = catalogue->item_type_id;
        item.WorkflowSchemaID = catalogue->schema_id;
        item.WorkflowID = catalogue->workflow_id;
        item.StepID = catalogue->entry_step_id;
        item.ItemNumber = n + 1;
        item.CreationUserID = 1;
        if (shape) {
            shape(n, item);
        }
        ok = db.AddItem(item) && (!follow || follow(db, item));
    }
    ok = ok && db.SetNextItemNumber(stored + 1);
    db.CloseDatabase();
    return ok;
}

inline double Percentile(std::vector<double>& values, double p) {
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
inline constexpr int64_t kPatienceMs = 60000;

class PatientAdministrator : public CAdminInterface {
public:
    ~PatientAdministrator() override { Teardown(); }
    bool OnWaitingForReply(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kPatienceMs;
    }
};

class PatientClient : public CClientInterface {
public:
    ~PatientClient() override { Teardown(); }
    bool ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kPatienceMs;
    }
};

// The accounts "bench0".."bench<clients-1>" written into the users file
// before the server starts, as an earlier life of the server would have left
// them, all with one hash of the password: a hundred accounts added over the
// administrator port cost a hash each on the server's one request thread,
// longer than the run they are set up for in the sanitizer build. The log-ons
// still verify the hash at its count of iterations. Their ids, or empty.
inline std::vector<int64_t> WriteUsers(const std::string& data_folder, int clients,
                                       int32_t iterations) {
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

// Fills the database folder before the server starts; given the bench
// users' ids.
using Seeder = std::function<bool(const std::vector<int64_t>& user_ids)>;

// The server started on a database the seeder filled, the administrator
// logged on, and users "bench0".."bench<clients-1>" in a group with full
// control of the product; their passwords hashed with `iterations`.
inline bool StartSeededServer(KorvaneServerProcess& server, int clients, int32_t iterations,
                              const Seeder& seed, const Catalogue& catalogue,
                              CAdminInterface& admin,
                              const KorvaneServerProcessOptions& options = {}) {
    const std::vector<int64_t> user_ids = WriteUsers(server.DataFolder(), clients, iterations);
    if (user_ids.empty()) {
        std::fprintf(stderr, "the users file could not be written\n");
        return false;
    }
    if (!seed(user_ids)) {
        std::fprintf(stderr, "the database could not be seeded\n");
        return false;
    }
    if (!server.Start(options)) {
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
    policy.SetProductRights(catalogue.product_id, 0);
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

// The same with `stored` plain items seeded.
inline bool StartFilledServer(KorvaneServerProcess& server, long stored, int clients,
                              int32_t iterations, Catalogue* catalogue, CAdminInterface& admin) {
    std::printf("seeding %ld items...\n", stored);
    std::fflush(stdout);
    const Seeder seed = [&](const std::vector<int64_t>&) {
        return SeedDatabase(server.DatabaseFolder(), stored, catalogue);
    };
    return StartSeededServer(server, clients, iterations, seed, *catalogue, admin);
}

}  // namespace bench
