#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display_testing/screen_image.h"

// Xlib's connection, named as Xlib names it so that the header need not
// include Xlib's (whose macros clash with other libraries').
struct _XDisplay;

namespace platform {

// A connection to an X server that sends input through the server itself
// (the XTEST extension), as a user's mouse and keyboard would, and reads
// back what the screen shows. For the display tests, which drive the real
// programs under Xvfb.
class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Connects to the display named (empty: $DISPLAY); false when there is
    // none or it lacks XTEST.
    bool Open(const std::string& name = "");
    bool IsOpen() const { return display_ != nullptr; }
    int32_t ScreenWidth() const;
    int32_t ScreenHeight() const;

    // The pointer moves to (x, y) on the screen; clicks press and release
    // a button there (1 left, 3 right).
    void MoveTo(int32_t x, int32_t y);
    void Click(int32_t x, int32_t y, int32_t button = 1);
    void DoubleClick(int32_t x, int32_t y);
    void Drag(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y);
    // A key with modifiers, by X key names joined with '+': "Return",
    // "Escape", "ctrl+a", "shift+Tab", "alt+F4". False for an unknown name.
    bool Key(const std::string& combination);
    // Types the characters of printable ASCII text through their keys,
    // shifted where the keyboard map wants it. False for a character the
    // map lacks.
    bool Type(const std::string& text);

    // Asks the window manager to raise and activate the top-level window
    // with the title that the process shows (the last mapped one when it
    // shows several), as a pager asks it; false when there is none.
    bool ActivateWindow(int pid, const std::string& title);
    // Asks the window manager, as a pager asks it, to give that window a
    // client area of the size (without the window manager's frame); false
    // when there is none. The window manager may apply it later, or not.
    bool ResizeWindow(int pid, const std::string& title, int32_t width, int32_t height);

    // Holds each click in the X server until LetHeldClicksGo, as a window
    // manager does that looks at a click before the window under it sees
    // it: the pointer waits, keys go on. For tests of what the journeys
    // wait for; false when the clicks cannot be held.
    bool HoldClicks();
    // The held click goes on to its window, and clicks are held no more;
    // nothing when none are.
    void LetHeldClicksGo();

    // The program window that a click at the point reaches now, as the X
    // server finds it: the deepest window shown there that a process names
    // (a program's top-level window), by that process and its title; pid 0
    // where none does (the window manager's frame of a window that has
    // gone, the desktop).
    struct PointedWindow {
        int pid = 0;
        std::string title;
    };
    PointedWindow WindowAt(int32_t x, int32_t y) const;

    // The whole screen now.
    ScreenImage Capture() const;
    // The pointer's picture as the server shows it now (XFIXES); empty when
    // the server cannot tell.
    struct PointerPicture {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels;  // ARGB, row by row
        bool operator==(const PointerPicture&) const = default;
    };
    PointerPicture Pointer() const;
    // The titles of the windows the window manager keeps, from the bottom
    // of its stack to the top (what covers what).
    std::vector<std::string> StackedTitles() const;
    // A 32-bit property of the top-level window with the title that the
    // process shows (the last mapped one when it shows several), as
    // _MOTIF_WM_HINTS; empty when there is none.
    std::vector<long> WindowLongs(int pid, const std::string& title, const std::string& property) const;
    // What the window manager lets the user do with that window, by the
    // action's name (_NET_WM_ACTION_MINIMIZE and the rest).
    std::vector<std::string> AllowedActions(int pid, const std::string& title) const;
    // The advance of the text in the font (a fontconfig pattern, as
    // "sans:bold:size=8"), as the window manager draws it; -1 when the font
    // cannot be opened.
    int32_t TextWidth(const std::string& font, const std::string& text) const;

private:
    void Flush() const;
    // The window manager's client window with the title that the process
    // shows (the last mapped one when it shows several); 0 when none.
    unsigned long FindClientWindow(int pid, const std::string& title) const;
    // Sends the window manager a request about the window, as a pager does.
    void AskWindowManager(unsigned long window, const char* request, const long (&data)[5]);
    bool PressKeySym(unsigned long keysym, bool shift);

    ::_XDisplay* display_ = nullptr;
    bool holding_clicks_ = false;
};

}  // namespace platform
