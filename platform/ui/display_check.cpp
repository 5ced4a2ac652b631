/*
 * Works out from the command line and the environment whether an X display will be used, and if so
 * connects to it once and closes the connection again. An option on the command line wins over its
 * environment variable, for the platform and for the display. The reason string is written just
 * when the answer is false, so the caller must pass a valid pointer.
 */
#include "platform/ui/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

std::string Environment(const char* name) {
    // A std::string cannot be built from a null pointer, so an unset variable becomes empty and
    // the callers treat both alike.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The value of Qt's option (-name value, --name value), or empty.
std::string OptionValue(int argc, const char* const* argv, const char* name) {
    // Stops one short of the end: an option given last has no value to return.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr || argument[0] != '-') {
            continue;
        }
        argument += argument[1] == '-' ? 2 : 1;
        if (std::strcmp(argument, name) == 0 && argv[i + 1] != nullptr) {
            return argv[i + 1];
        }
    }
    return "";
}

// Whether Qt will open its window on an X display.
bool UsesX(int argc, const char* const* argv) {
    std::string platform = OptionValue(argc, argv, "platform");
    if (platform.empty()) {
        platform = Environment("QT_QPA_PLATFORM");
    }
    if (platform.empty()) {
        return Environment("XDG_SESSION_TYPE") != "wayland" ||
               Environment("WAYLAND_DISPLAY").empty();
    }
    // "xcb", "xcb:option", or a list "wayland;xcb" whose first is tried first.
    return platform.compare(0, 3, "xcb") == 0;
}

}  // namespace

bool CanOpenDisplay(int argc, const char* const* argv, std::string* why) {
    if (!UsesX(argc, argv)) {
        return true;
    }
    std::string display = OptionValue(argc, argv, "display");
    if (display.empty()) {
        display = Environment("DISPLAY");
    }
    if (display.empty()) {
        *why =
            "no display to open the window on: DISPLAY is not set (start it in a desktop "
            "session, or set DISPLAY to an X display)";
        return false;
    }
    // xcb_connect returns a connection object even when it fails, so the error is asked of that
    // object and it is released either way.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!connected) {
        *why =
            "cannot open the window: the X display \"" + display + "\" does not take a connection";
    }
    return connected;
}

}  // namespace ui
