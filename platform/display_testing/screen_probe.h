#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A rectangle on the screen: left, top, width, height.
struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    int32_t Right() const { return x + w; }
    int32_t Bottom() const { return y + h; }
    int32_t CentreX() const { return x + w / 2; }
    int32_t CentreY() const { return y + h / 2; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
    bool Contains(const ScreenRect& other) const {
        return other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
    }
    bool Intersects(const ScreenRect& other) const {
        return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
    }
    bool operator==(const ScreenRect& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

// One widget of a program's screen as its probe describes it, or one entry
// it shows inside itself (a tab, a list row, a menu entry: a "part").
struct ScreenNode {
    std::string qt;          // Qt's class, or a part: "tab", "row", "menu-entry", or
                             // "shown" (what a self-drawn window reports)
    std::string cls;         // the program's window class, when it is one
    int32_t id = 0;          // control id, or command id of a bar's button
    std::string text;        // caption, label, field text
    std::string tooltip;
    ScreenRect rect;
    bool enabled = true;
    bool focus = false;
    bool pane = false;       // a pane of its window, which F6 moves the keyboard to
    std::optional<bool> checked;
    std::vector<std::string> items;  // a drop-down list's entries
    std::vector<ScreenNode> parts;
    std::vector<ScreenNode> children;

    // The first node in this subtree (itself, children and parts, depth
    // first) that satisfies match; null when none does.
    const ScreenNode* Find(const std::function<bool(const ScreenNode&)>& match) const;
    // Every such node.
    std::vector<const ScreenNode*> FindAll(const std::function<bool(const ScreenNode&)>& match) const;
};

struct ScreenWindow {
    std::string title;
    bool active = false;
    bool modal = false;
    // Mapped and, where the window manager frames it, framed: until then
    // the window may still move from where it reports.
    bool placed = false;
    ScreenRect frame;  // with the window manager's decorations
    std::string font;  // family and pixel size: "Tahoma 11px"
    ScreenNode root;
};

struct ScreenState {
    std::vector<ScreenWindow> windows;
    // The program waits for a server's reply, and drops clicks meanwhile
    // (keys it keeps for after the wait).
    bool waiting = false;
    // Keys typed now reach the window meant for them: one of the program's
    // windows is active, and no modal window shuts it out (a modal window
    // the window manager has not yet activated would have the keys
    // dropped).
    bool keyboard_ready = false;
    // Key presses and releases, and closes, the program keeps until it can
    // take them (after a wait).
    int64_t kept_input = 0;

    // The shown window with the title; null when none.
    const ScreenWindow* Window(const std::string& title) const;
    const ScreenWindow* ActiveWindow() const;
};

struct ProbeCounters {
    int64_t paints = 0;
    int64_t idle_updates = 0;
    // Mouse button releases that reached the program's windows: the clicks
    // it has taken.
    int64_t clicks = 0;
    // Paint events by "window class/widget class".
    std::map<std::string, int64_t> painted;
};

// A command of a shown bar whose enabled state is not what its update
// handler says.
struct StaleCommandState {
    std::string bar;
    std::string target;
    std::string window;
    int32_t id = 0;
    bool shown = false;
    bool handler = false;
};

// The test's end of a program's display probe (the program's
// KORVANE_DISPLAY_PROBE socket): asks and reads what the program shows.
class ScreenProbe {
public:
    ScreenProbe() = default;
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    // False while the program does not listen yet.
    bool Connect(const std::string& socket_path);
    bool IsConnected() const { return socket_ >= 0; }
    void Disconnect();

    // Nothing when the program did not answer (it ended, or it is stuck).
    std::optional<ScreenState> Screen();
    std::optional<ProbeCounters> Counters();
    std::optional<std::vector<StaleCommandState>> StaleCommands();

private:
    // The reply line to the request; empty on failure.
    std::string Ask(const std::string& request);

    int socket_ = -1;
    std::string pending_;
};

}  // namespace platform
