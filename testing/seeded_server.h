#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"

// A user of the seeded server.
struct SeededUser {
    std::string name;
    std::string password;
    int64_t id = -1;
};

// The real KorvaneServer the end-to-end tests of the item and planning
// views share. Before its first start the database holds products P1 and P2
// on the basic workflow schema and P3 without a schema (no item or sprint
// can be made in it); then three users are made through the administrator's
// library:
//   A  full control on every product;
//   B  full control on P1 and P3, read only on P2;
//   C  full control on P1 and P3, no access to P2.
//
//   SeededServer server;
//   ASSERT_TRUE(server.Start()) << server.Failure();
//   auto client = server.LogOn(server.b);   // read back what a view sent
//
// A user has one session: logging on as a user ends that user's earlier
// session (a frame logged in as A reads back through its own connection).
class SeededServer {
public:
    static constexpr char kPassword[] = "Seeded-Pass-1";

    // Seeds the database, starts the server and makes the users; false with
    // the reason in Failure().
    bool Start();
    const std::string& Failure() const { return failure_; }

    int32_t ClientPort() const { return session_.Server().ClientPort(); }
    ServerSessionFixture& Session() { return session_; }
    const SeededCatalogue& Catalogue() const { return catalogue_; }

    // A client connected and logged on as the user (ending the user's other
    // session); null on failure.
    std::unique_ptr<CClientInterface> LogOn(const SeededUser& user);
    // Every item the user sees, inactive ones too, read through a session of
    // its own; false when the user could not log on or the query failed.
    bool ReadItems(const SeededUser& user, std::vector<std::unique_ptr<CClientDataItem>>* items);

    int64_t p1 = -1;
    int64_t p2 = -1;
    int64_t p3 = -1;
    SeededUser a{"userA", kPassword};
    SeededUser b{"userB", kPassword};
    SeededUser c{"userC", kPassword};

private:
    bool AddUser(SeededUser& user, const std::map<int64_t, int32_t>& rights);

    ServerSessionFixture session_;
    SeededCatalogue catalogue_;
    std::string failure_;
};
