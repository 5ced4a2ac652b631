#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/resources/shell_dialog_resource_ids.h"
#include "testing/seeded_server.h"

// What the client's display tests share: the windows' titles, the task that
// leads to the items, and the command line and log-in for the seeded server.

namespace client_display {

constexpr char kFrame[] = "Korvane Client";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kItemsTask[] = "Create and View Items";

// The client's command line for the seeded server on this computer.
inline std::vector<std::string> ServerArguments(const SeededServer& server) {
    return {"--server", "127.0.0.1:" + std::to_string(server.ClientPort())};
}

// The log-in dialog's fields filled in for the user, by control id.
inline std::vector<std::pair<int32_t, std::string>> LogInFields(const SeededUser& user) {
    return {{kLogInUserName, user.name}, {kLogInPassword, user.password}};
}

}  // namespace client_display
