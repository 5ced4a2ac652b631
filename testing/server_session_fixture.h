#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "client_protocol/client_interface.h"
#include "testing/server_process.h"

// A real KorvaneServer on loopback with a fresh database (its folder named
// in the configuration, as for a server placed into service), an administrator
// logged on over the administrator port, and helpers that set up groups and
// users the way the administrator program does and log users on through the
// client library.
class ServerSessionFixture {
public:
    static constexpr char kAdministratorPassword[] = "fixture-admin-secret";
    static constexpr char kPasswordHashIterations[] = "1000";

    ServerSessionFixture();
    ~ServerSessionFixture();
    ServerSessionFixture(const ServerSessionFixture&) = delete;
    ServerSessionFixture& operator=(const ServerSessionFixture&) = delete;

    // Starts the server and logs the administrator on; false with the
    // reason in Failure(). The server runs with the fixture's arguments:
    // without delays or refusals after failed log-ons (tests fail log-ons on
    // purpose, all from one address) and with cheap password hashes (every
    // account made and every log-on hashes), then `arguments`, which may set
    // them again; launcher as in KorvaneServerProcessOptions.
    bool Start(const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& launcher = {});
    // Before Start: the address the server listens on in place of 127.0.0.1;
    // clients reach it at Server().Host().
    void SetListenAddress(const std::string& address) { options_.listen_address = address; }
    // Stops the server cleanly and starts it again on the same folders; the
    // administrator is logged on again, earlier client connections are gone.
    bool Restart();
    // As Restart, with work run while the server is down (its folders are
    // then held by nobody, so a test may open the database itself); a false
    // from work leaves the server stopped.
    bool RestartAfter(const std::function<bool()>& work);
    // As RestartAfter, the server listening on the ports it had: a client
    // that keeps the old address reaches it again.
    bool RestartOnSamePortsAfter(const std::function<bool()>& work);
    // Kills the server with SIGKILL, as a crash would end it, and starts it
    // again on the same folders with the administrator logged on.
    bool KillAndRestart();
    const std::string& Failure() const { return failure_; }

    KorvaneServerProcess& Server() { return server_; }
    const KorvaneServerProcess& Server() const { return server_; }
    CAdminInterface& Admin() { return *admin_; }

    // A group whose policy gives each product its level (0 full control,
    // 1 read only, 2 comment only, 3 none); -1 on failure.
    int64_t AddGroup(const std::string& name, const std::map<int64_t, int32_t>& rights);
    // An active user in group (no group for -1); -1 on failure.
    int64_t AddUser(const std::string& name, const std::string& password, int64_t group_id);
    // A new product; -1 on failure.
    int64_t AddProduct(const std::string& name);
    // A client connected and logged on as the user; null on failure.
    std::unique_ptr<CClientInterface> LogOn(const std::string& name, const std::string& password);
    // An administrator connection of its own, logged on.
    std::unique_ptr<CAdminInterface> LogOnAdministrator();

private:
    bool StartServer();

    KorvaneServerProcess server_;
    KorvaneServerProcessOptions options_;
    std::unique_ptr<CAdminInterface> admin_;
    std::string failure_;
};
