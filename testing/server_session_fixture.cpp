#include "testing/server_session_fixture.h"

#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "server/app/server_admin_manager.h"
#include "testing/patient_connections.h"

namespace {

CBrixString Text(const std::string& text) {
    return CBrixString(text.c_str());
}

}  // namespace

ServerSessionFixture::ServerSessionFixture() = default;

ServerSessionFixture::~ServerSessionFixture() {
    if (admin_) {
        admin_->Disconnect();
        admin_.reset();
    }
    if (server_.IsRunning()) {
        server_.Stop();
        int code = 0;
        bool killed = false;
        server_.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed);
    }
}

bool ServerSessionFixture::Start(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& launcher) {
    // As a server placed into service keeps it, so that a restore's folder
    // serves after a restart.
    options_.database_folder_configured = true;
    options_.launcher = launcher;
    options_.arguments = {"--log-on-delay-ms", "0", "--log-on-address-failures", "0",
                          "--password-hash-iterations", kPasswordHashIterations};
    options_.arguments.insert(options_.arguments.end(), arguments.begin(), arguments.end());
    // The server makes its built-in administrator with this password. Given
    // to the server alone: in the test program's own environment it would
    // reach every server the program starts later, and one that should make
    // its own first password would take this one instead. It also wins over
    // the password a desktop fixture sets for its servers.
    options_.environment = {{kSecretDefaultAdminPassword, kAdministratorPassword}};
    return StartServer();
}

bool ServerSessionFixture::StartServer() {
    if (!server_.Start(options_)) {
        failure_ = "the server did not start: " + server_.Output();
        return false;
    }
    admin_ = LogOnAdministrator();
    if (!admin_) {
        failure_ = "the administrator could not log on: " + server_.Output();
        return false;
    }
    return true;
}

bool ServerSessionFixture::Restart() {
    return RestartAfter([] { return true; });
}

bool ServerSessionFixture::RestartAfter(const std::function<bool()>& work) {
    if (admin_) {
        admin_->Disconnect();
        admin_.reset();
    }
    int code = -1;
    bool killed = true;
    if (!server_.Stop() ||
        !server_.WaitForExit(KorvaneServerProcess::kDefaultWaitMs, &code, &killed) || killed ||
        code != 0) {
        failure_ = "the server did not stop cleanly: " + server_.Output();
        return false;
    }
    if (!work()) {
        failure_ = "the work on the stopped server's folders failed";
        return false;
    }
    return StartServer();
}

bool ServerSessionFixture::RestartOnSamePortsAfter(const std::function<bool()>& work) {
    const std::vector<std::string> arguments = options_.arguments;
    // A later port on the command line wins over the free ones asked first.
    options_.arguments.insert(options_.arguments.end(),
                              {"--client-port", std::to_string(server_.ClientPort()), "--admin-port",
                               std::to_string(server_.AdministratorPort())});
    const bool restarted = RestartAfter(work);
    options_.arguments = arguments;
    return restarted;
}

bool ServerSessionFixture::KillAndRestart() {
    if (!server_.Kill()) {
        failure_ = "the server was not killed: " + server_.Output();
        return false;
    }
    // The old administrator connection is dead; closing it now, before the
    // new one, keeps its lost-connection notice out of the way.
    if (admin_) {
        admin_->Disconnect();
        admin_.reset();
    }
    return StartServer();
}

std::unique_ptr<CAdminInterface> ServerSessionFixture::LogOnAdministrator() {
    std::unique_ptr<CAdminInterface> admin = std::make_unique<PatientAdministrator>();
    admin->SetServerHost(Text(server_.Host()));
    admin->SetServerPort(server_.AdministratorPort());
    if (admin->ConnectAndLogin(CBrixString(kDefaultAdministratorName),
                               CBrixString(kAdministratorPassword)) != 0) {
        return nullptr;
    }
    return admin;
}

int64_t ServerSessionFixture::AddGroup(const std::string& name,
                                       const std::map<int64_t, int32_t>& rights) {
    int64_t group_id = -1;
    if (admin_->AddGroup(Text(name), CBrixString(), &group_id) != 0 || group_id < 0) {
        return -1;
    }
    CAdminDataGroup group;
    group.GroupID = group_id;
    group.Name = Text(name);
    CKorvaneUserRightsManager policy;
    for (const auto& [product_id, level] : rights) {
        if (!policy.SetProductRights(product_id, level)) {
            return -1;
        }
    }
    return admin_->SetGroupPolicy(group, policy) ? group_id : -1;
}

int64_t ServerSessionFixture::AddUser(const std::string& name, const std::string& password,
                                      int64_t group_id) {
    int64_t user_id = -1;
    if (admin_->AddUser(Text(name), Text(name + " Full"), Text(password), &user_id) != 0 ||
        user_id < 0) {
        return -1;
    }
    if (group_id >= 0 && !admin_->SetUserGroup(user_id, group_id)) {
        return -1;
    }
    return user_id;
}

int64_t ServerSessionFixture::AddProduct(const std::string& name) {
    int64_t product_id = -1;
    if (admin_->AddProduct(Text(name), CBrixString(), &product_id) != 0) {
        return -1;
    }
    return product_id;
}

std::unique_ptr<CClientInterface> ServerSessionFixture::LogOn(const std::string& name,
                                                              const std::string& password) {
    std::unique_ptr<CClientInterface> client = std::make_unique<PatientClient>();
    client->SetServerHost(Text(server_.Host()));
    client->SetServerPort(server_.ClientPort());
    if (client->ConnectToServer(Text(name), Text(password)) != 0) {
        return nullptr;
    }
    return client;
}
