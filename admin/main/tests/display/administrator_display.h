#pragma once

#include <cstdint>
#include <string>

#include "admin/shell/admin_interface.h"
#include "platform/display_testing/screen_probe.h"

// What the administrator's display tests share: the windows' titles, the
// log-in's user field, and a second administrator that reads back what the
// program stored.

namespace administrator_display {

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr int32_t kLogInUser = 2117;
constexpr char kChecker[] = "checker";
constexpr char kCheckerPassword[] = "Checker-Pass-1";

// Logs the checker in to the server on 127.0.0.1 at the administrator port;
// false when it could not.
inline bool LogInChecker(CAdminInterface& checker, int port) {
    checker.SetServerHost(CBrixString("127.0.0.1"));
    checker.SetServerPort(port);
    return checker.ConnectAndLogin(CBrixString(kChecker), CBrixString(kCheckerPassword)) ==
           kAdminLoginSucceeded;
}

// The caption of the frame's tool or command bar button that has the
// keyboard; "" when none has.
inline std::string FocusedToolButton(const platform::ScreenState& state) {
    const platform::ScreenWindow* frame = state.Window(kFrame);
    const platform::ScreenNode* button =
        frame == nullptr ? nullptr : frame->root.Find([](const platform::ScreenNode& node) {
            return node.qt == "QToolButton" && node.focus;
        });
    return button != nullptr ? button->text : std::string();
}

}  // namespace administrator_display
