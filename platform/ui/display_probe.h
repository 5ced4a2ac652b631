#pragma once

#include <QByteArray>

namespace ui {

// The name of the environment variable that asks a program for its probe:
// the path of a local socket the program then listens on.
constexpr const char* kDisplayProbeVariable = "KORVANE_DISPLAY_PROBE";

// What the display tests read of a running program while they drive it
// through the X server: a local socket, opened only when the environment
// asks for one, that answers one JSON line to each request line.
//
//   screen          the shown top-level windows, each with its widgets: the
//                   layer's class and control id, the text, the rectangle on
//                   the screen, the enabled, checked and focus states, the
//                   commands of tool bars and ribbons, tabs, list rows and
//                   menu entries, and what self-drawn windows report showing
//   counters        paints, idle command updates and clicks taken so far
//   stale-commands  every command of a shown bar whose enabled state differs
//                   from what its target's update handler says now
//
// Nothing is driven through it: input comes through the display.
class DisplayProbe {
public:
    // Listens when the variable names a path; false when it does not or the
    // socket cannot be opened. The application calls it once.
    static bool StartFromEnvironment();

    // The reply to one request (without its line end); for tests of the
    // probe itself.
    static QByteArray Answer(const QByteArray& request);
};

}  // namespace ui
