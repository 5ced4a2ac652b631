#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin/shell/admin_request.h"
#include "client_protocol/client_interface.h"
#include "testing/server_process.h"

// Clients of a real server for the end-to-end tests: the administrator's and
// the user's protocol libraries on loopback, and raw requests built with the
// shared layouts for what those libraries never send (or never send from
// where a test needs it).

// The built-in administrator of a fresh server, and the password its first
// start made and stored in the site-secrets file.
inline constexpr char kBuiltInAdministrator[] = "admin";
std::string FirstAdministratorPassword(const KorvaneServerProcess& server);

// An administrator connection to the server's administrator port, logged on
// with name and password; *result receives the log-on result.
std::unique_ptr<CAdminInterface> LogOnAdministrator(const KorvaneServerProcess& server,
                                                    const char* name, const char* password,
                                                    int32_t* result = nullptr);

// A user connection to the client port, logged on; *result receives the
// log-on result.
std::unique_ptr<CClientInterface> LogOnUser(const KorvaneServerProcess& server, const char* name,
                                            const char* password, int32_t* result = nullptr);

// A connection of the client protocol library to port without any log-on.
std::unique_ptr<CClientInterface> ConnectOnly(int port);

// What Exchange brought back. raw_request.h's RawReply is another type: its
// I32 reads 0 past the body where this one reads -1.
struct ExchangeReply {
    int32_t type = 0;
    std::vector<uint8_t> body;
    // The boolean reply's byte; -1 for another reply.
    int32_t Bool() const { return type == 7 && !body.empty() ? body[0] : -1; }
    int32_t I32(size_t offset) const;
};

// Sends request (a buffer of client's context manager) and returns the
// reply; type 0 when none came.
ExchangeReply Exchange(CClientInterface& client, uint8_t* request);

// A request of type whose body the layout describes.
template <class Layout, class... Args>
uint8_t* BuildRequest(CClientInterface& client, int32_t type, const Layout& layout, Args... args) {
    return BuildAdminRequest(client.GetContextManager(), type, 0, layout, args...);
}

// Waits (at most seconds) until done() holds; true when it did.
bool Eventually(const std::function<bool()>& done, int seconds = 30);
