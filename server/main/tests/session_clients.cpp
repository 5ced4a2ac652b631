/*
 * Gives tests sessions with a server process over loopback: administrator and user logons, a bare
 * socket connection, and a single request-and-reply exchange on a connected client. The logon
 * helpers return their object even when the logon fails, so a caller learns the outcome only
 * through the result pointer.
 */
#include "server/main/tests/session_clients.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "server/app/server_admin_manager.h"
#include "testing/patient_connections.h"
#include "transport/transaction_context.h"

namespace {

const CBrixString kLoopback("127.0.0.1");

}  // namespace

std::string FirstAdministratorPassword(const KorvaneServerProcess& server) {
    return server.SiteSecret(kSecretDefaultAdminPassword);
}

std::unique_ptr<CAdminInterface> LogOnAdministrator(const KorvaneServerProcess& server,
                                                    const char* name, const char* password,
                                                    int32_t* result) {
    std::unique_ptr<CAdminInterface> administrator = std::make_unique<PatientAdministrator>();
    administrator->SetServerHost(kLoopback);
    administrator->SetServerPort(server.AdministratorPort());
    const int32_t logged_on =
        administrator->ConnectAndLogin(CBrixString(name), CBrixString(password));
    if (result != nullptr) {
        *result = logged_on;
    }
    return administrator;
}

std::unique_ptr<CClientInterface> LogOnUser(const KorvaneServerProcess& server, const char* name,
                                            const char* password, int32_t* result) {
    std::unique_ptr<CClientInterface> client = std::make_unique<PatientClient>();
    client->SetServerHost(kLoopback);
    client->SetServerPort(server.ClientPort());
    const int32_t logged_on = client->ConnectToServer(CBrixString(name), CBrixString(password));
    if (result != nullptr) {
        *result = logged_on;
    }
    return client;
}

// Opens the socket without logging on. Unlike the logon helpers, it reports failure by returning
// null.
std::unique_ptr<CClientInterface> ConnectOnly(int port) {
    std::unique_ptr<CClientInterface> client = std::make_unique<PatientClient>();
    client->SetServerHost(kLoopback);
    client->SetServerPort(port);
    if (!client->GetSocket()->Connect(kLoopback, port)) {
        return nullptr;
    }
    return client;
}

// Yields -1 when four bytes do not fit, which a stored -1 also gives. With a 6-byte body, offset 2
// reads bytes 2 to 5, while offset 3 gives -1. Copying with memcpy allows unaligned offsets.
int32_t ExchangeReply::I32(size_t offset) const {
    int32_t value = -1;
    if (offset + 4 <= body.size()) {
        std::memcpy(&value, body.data() + offset, 4);
    }
    return value;
}

ExchangeReply Exchange(CClientInterface& client, uint8_t* request) {
    ExchangeReply reply;
    CCommTransactionContext* context = nullptr;
    const uint8_t* answer = client.SendAndWait(request, &context);
    // Without an answer, the reply keeps its initial type and body.
    if (answer != nullptr) {
        const CCommTransactionHeader* header = TransactionHeader(answer);
        reply.type = header->type;
        const uint8_t* body = TransactionBody(answer);
        if (header->body_length > 0) {
            reply.body.assign(body, body + header->body_length);
        }
    }
    // Release comes after the body is copied, so the returned reply does not depend on the
    // context.
    client.ReleaseReply(context);
    return reply;
}

bool Eventually(const std::function<bool()>& done, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A last check catches a condition met during the final sleep, and means zero seconds still
    // tests once.
    return done();
}
