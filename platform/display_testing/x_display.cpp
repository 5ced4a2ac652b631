/*
 * Drives an X server over one Xlib connection: input goes in as XTEST events, and the screen, the
 * cursor and window properties are read back. Open must succeed first; until then the public calls
 * do nothing or give an empty or failed result. Requests to the window manager find their window
 * by process id and title, then go out as client messages to the root window. Xlib's error handler
 * belongs to the whole process, so HoldClicks and WindowAt swap it only briefly, with a sync on
 * both sides so that errors of other requests do not reach the wrong handler.
 */
#include "platform/display_testing/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xft/Xft.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <sstream>
#include <vector>

namespace platform {

// Closing the connection also makes the server drop a grab that HoldClicks still has, so a held
// click cannot freeze the pointer for good.
XDisplay::~XDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool XDisplay::Open(const std::string& name) {
    // An open connection is kept, whatever name is given now.
    if (display_ != nullptr) return true;
    display_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display_ == nullptr) return false;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // Without XTEST no input could be sent, so the connection is closed again and display_ goes
    // back to null, which the other methods take as "not open".
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
        return false;
    }
    return true;
}

int32_t XDisplay::ScreenWidth() const {
    return display_ != nullptr ? DisplayWidth(display_, DefaultScreen(display_)) : 0;
}

int32_t XDisplay::ScreenHeight() const {
    return display_ != nullptr ? DisplayHeight(display_, DefaultScreen(display_)) : 0;
}

// Sync, not flush: each event has reached the server before the next
// step asks the program what it shows.
void XDisplay::Flush() const { XSync(display_, False); }

void XDisplay::MoveTo(int32_t x, int32_t y) {
    if (display_ == nullptr) return;
    // Screen -1 means the screen the pointer is on now.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Flush();
}

void XDisplay::Click(int32_t x, int32_t y, int32_t button) {
    if (display_ == nullptr) return;
    // The move is synced before the press, so the button goes down at the new place.
    MoveTo(x, y);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Flush();
}

// Two full clicks at one point, sent without a pause; the program itself joins them into a double
// click by their time and distance.
void XDisplay::DoubleClick(int32_t x, int32_t y) {
    Click(x, y);
    Click(x, y);
}

// The pointer travels in steps with button 1 down, since programs commonly start a drag only after
// they have seen motion past a small threshold.
void XDisplay::Drag(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y) {
    if (display_ == nullptr) return;
    MoveTo(from_x, from_y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    Flush();
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target. From x 10 to
        // 50 the steps give 15, 20 and so on up to 50; from 0 to 3 they give 0, 0, 1, 1, 1, 2, 2,
        // 3.
        MoveTo(from_x + (to_x - from_x) * step / kSteps, from_y + (to_y - from_y) * step / kSteps);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    Flush();
}

namespace {

// A property of the window as bytes (items of its format's size, longs for
// 32); empty when it has none of the type.
std::vector<unsigned char> ReadProperty(::Display* display, Window window, Atom property, Atom type,
                                        int* format) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    // The length is counted in 32-bit units, so 1 << 16 reads at most 256 KiB. A property of
    // another type still returns Success, hence the check of actual_type.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actual_type, &actual_format,
                           &items, &remaining, &data) == Success &&
        data != nullptr && actual_type == type) {
        // Xlib hands 32-bit items over as longs. Where long has 8 bytes, three such items take 24
        // bytes here, not 12.
        const size_t size = actual_format == 32 ? sizeof(long) : static_cast<size_t>(actual_format / 8);
        bytes.assign(data, data + items * size);
        *format = actual_format;
    }
    if (data != nullptr) XFree(data);
    return bytes;
}

}  // namespace

// Reads the root's _NET_CLIENT_LIST and compares each window's _NET_WM_PID and _NET_WM_NAME. The
// title must match byte for byte, and a window that has only the older WM_NAME is not found. A
// null display gives None, which lets callers go without a test of their own.
unsigned long XDisplay::FindClientWindow(int pid, const std::string& title) const {
    if (display_ == nullptr) return None;
    const Window root = DefaultRootWindow(display_);
    const Atom client_list = XInternAtom(display_, "_NET_CLIENT_LIST", False);
    const Atom wm_pid = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom wm_name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    int format = 0;
    const std::vector<unsigned char> list = ReadProperty(display_, root, client_list, XA_WINDOW, &format);
    const auto* windows = reinterpret_cast<const long*>(list.data());
    Window found = None;
    for (size_t i = 0; i < list.size() / sizeof(long); ++i) {
        const Window window = static_cast<Window>(windows[i]);
        const std::vector<unsigned char> owner = ReadProperty(display_, window, wm_pid, XA_CARDINAL, &format);
        const std::vector<unsigned char> name = ReadProperty(display_, window, wm_name, utf8, &format);
        if (owner.size() == sizeof(long) && *reinterpret_cast<const long*>(owner.data()) == pid &&
            std::string(name.begin(), name.end()) == title) {
            // No break here: the list runs from the oldest mapped window to the newest, so the
            // last match is the one mapped last.
            found = window;
        }
    }
    return found;
}

// The message names the window in its window field but is sent to the root, with the two
// substructure masks, because that is where a window manager listens. Callers make sure that the
// display is open, by having found the window first.
void XDisplay::AskWindowManager(unsigned long window, const char* request, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, request, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    Flush();
}

// True means that the request was sent, not that the window is active already; the window manager
// acts on it in its own time.
bool XDisplay::ActivateWindow(int pid, const std::string& title) {
    const Window found = FindClientWindow(pid, title);
    if (found == None) return false;
    // Asked by a pager: no focus-stealing rules.
    AskWindowManager(found, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});
    return true;
}

bool XDisplay::ResizeWindow(int pid, const std::string& title, int32_t width, int32_t height) {
    const Window found = FindClientWindow(pid, title);
    if (found == None) return false;
    // The window's own gravity; width and height given; asked by a pager.
    constexpr long kWidthAndHeight = (1L << 10) | (1L << 11);
    // The first long packs gravity in bits 0 to 7, the given fields in bits 8 to 11 and the sender
    // from bit 12. Here that makes 0x400 + 0x800 + 0x2000 = 0x2C00; bits 8 and 9 stay clear, so
    // the zeros sent for x and y are ignored.
    constexpr long kFromPager = 2L << 12;
    AskWindowManager(found, "_NET_MOVERESIZE_WINDOW", {kWidthAndHeight | kFromPager, 0, 0, width, height});
    return true;
}

namespace {

// Set by the error handler while a grab is tried: another client holds it.
bool grab_refused = false;

// Xlib passes an error handler no data of the caller's, so the result has to travel through the
// global flag.
int NoteRefusedGrab(::Display*, XErrorEvent*) {
    grab_refused = true;
    return 0;
}

}  // namespace

bool XDisplay::HoldClicks() {
    if (display_ == nullptr) return false;
    // Holds do not nest: a second call changes nothing, and one LetHeldClicksGo ends the hold.
    if (holding_clicks_) return true;
    // A passive grab on the root comes before any below it (the window
    // manager's on its clients): the pointer freezes at the press until
    // this connection lets it go on.
    grab_refused = false;
    // Brings in the errors of earlier requests while the old handler is still set, so that they do
    // not count as a refused grab.
    XSync(display_, False);
    const auto previous = XSetErrorHandler(NoteRefusedGrab);
    XGrabButton(display_, AnyButton, AnyModifier, DefaultRootWindow(display_), False,
                ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, None, None);
    // XGrabButton has no reply, and a refusal arrives later as an error. This sync waits for it,
    // and must come before the old handler is put back and the flag is read.
    XSync(display_, False);
    XSetErrorHandler(previous);
    holding_clicks_ = !grab_refused;
    return holding_clicks_;
}

void XDisplay::LetHeldClicksGo() {
    if (display_ == nullptr || !holding_clicks_) return;
    // No later click is held (the events queued behind the held press are
    // taken as soon as it goes), and the held press is taken again as if
    // the grab had not been there.
    XUngrabButton(display_, AnyButton, AnyModifier, DefaultRootWindow(display_));
    XAllowEvents(display_, ReplayPointer, CurrentTime);
    holding_clicks_ = false;
    Flush();
}

// Presses and releases the key that carries the keysym, inside a press of the left Shift if asked.
// The caller has checked display_ and chosen shift; false means that the keyboard map has no such
// key, and nothing was sent.
bool XDisplay::PressKeySym(unsigned long keysym, bool shift) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) return false;
    const KeyCode shift_code = XKeysymToKeycode(display_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display_, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display_, shift_code, False, CurrentTime);
    Flush();
    return true;
}

// Splits at '+': "ctrl+shift+a" gives the modifiers ctrl and shift and the key a. The last name is
// the key, the ones before it may only be ctrl, shift or alt in lower case. The '+' key itself has
// to be called "plus". A capital letter does not add Shift: "A" presses the same key as "a".
bool XDisplay::Key(const std::string& combination) {
    if (display_ == nullptr) return false;
    std::vector<std::string> names;
    std::stringstream parts(combination);
    for (std::string part; std::getline(parts, part, '+');) names.push_back(part);
    if (names.empty()) return false;
    std::vector<KeyCode> held;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        const std::string& name = names[i];
        const KeySym modifier = name == "ctrl"    ? XK_Control_L
                                : name == "shift" ? XK_Shift_L
                                : name == "alt"   ? XK_Alt_L
                                                  : NoSymbol;
        if (modifier == NoSymbol) return false;
        held.push_back(XKeysymToKeycode(display_, modifier));
    }
    const KeySym key = XStringToKeysym(names.back().c_str());
    const KeyCode code = key != NoSymbol ? XKeysymToKeycode(display_, key) : 0;
    // Names are resolved before the first event goes out, so a false return leaves no modifier
    // pressed.
    if (code == 0) return false;
    for (KeyCode modifier : held) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    // Modifiers go up in the reverse order, as fingers would leave them, after the key itself is
    // up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    }
    Flush();
    return true;
}

// Characters go out one at a time, so on a false return those before the bad one have been typed
// already.
bool XDisplay::Type(const std::string& text) {
    if (display_ == nullptr) return false;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        // For printable ASCII the keysym equals the character's code: 'a' is 0x61 in both.
        KeySym keysym = ch;
        if (c == '\n') keysym = XK_Return;
        if (c == '\t') keysym = XK_Tab;
        // Newline and tab have been given another keysym by now, so they pass this test; other
        // control characters and bytes above 0x7E do not.
        if (keysym == ch && (ch < 0x20 || ch > 0x7E)) return false;
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        if (code == 0) return false;
        // The keysym on the key's shifted level needs Shift held.
        const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
                           XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
        if (!PressKeySym(keysym, shift)) return false;
    }
    return true;
}

ScreenImage XDisplay::Capture() const {
    ScreenImage picture;
    if (display_ == nullptr) return picture;
    const int32_t width = ScreenWidth();
    const int32_t height = ScreenHeight();
    // Reads the root window with all that is shown on it. On failure the picture stays empty,
    // because its size is set only afterwards.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts expect 8-bit channels at bits 16, 8 and 0. A pixel 0xFF336699 with such
            // masks is stored as 0x336699; whatever lies outside the masks is dropped.
            const uint32_t red = static_cast<uint32_t>((pixel & image->red_mask) >> 16) & 0xFF;
            const uint32_t green = static_cast<uint32_t>((pixel & image->green_mask) >> 8) & 0xFF;
            const uint32_t blue = static_cast<uint32_t>(pixel & image->blue_mask) & 0xFF;
            picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (red << 16) | (green << 8) | blue;
        }
    }
    XDestroyImage(image);
    return picture;
}

XDisplay::PointerPicture XDisplay::Pointer() const {
    PointerPicture picture;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // The server answers a client's requests only after the version query.
    if (display_ == nullptr || !XFixesQueryExtension(display_, &event_base, &error_base) ||
        !XFixesQueryVersion(display_, &major, &minor)) {
        return picture;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (image == nullptr) return picture;
    picture.width = image->width;
    picture.height = image->height;
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    // XFixes gives each ARGB pixel in an unsigned long, which may be 8 bytes wide, so the pixels
    // are narrowed one by one instead of copied as a block.
    for (size_t i = 0; i < count; ++i) {
        picture.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
    }
    XFree(image);
    return picture;
}

namespace {

// A window property's items, read whole, freed with the reader.
class WindowProperty {
public:
    WindowProperty(::_XDisplay* display, Window window, const char* name, Atom type) {
        Atom actual = None;
        unsigned long left = 0;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 65536, False, type, &actual,
                               &format_, &count_, &left, &data_) != Success) {
            data_ = nullptr;
        }
    }
    ~WindowProperty() {
        if (data_ != nullptr) XFree(data_);
    }
    // Each reader owns data_; a copy would free it a second time.
    WindowProperty(const WindowProperty&) = delete;
    WindowProperty& operator=(const WindowProperty&) = delete;

    // The items when they have the format (8, 16 or 32 bits: Xlib hands
    // 32-bit items over as longs); null otherwise.
    template <class Item>
    const Item* Items(int format) const {
        return data_ != nullptr && format_ == format ? reinterpret_cast<const Item*>(data_) : nullptr;
    }
    // Look at this beside Items: a property of another type than asked comes back with no items.
    unsigned long Count() const { return count_; }

private:
    int format_ = 0;
    unsigned long count_ = 0;
    unsigned char* data_ = nullptr;
};

// A window's title: the window manager's UTF-8 name, else the old one.
std::string WindowTitle(::_XDisplay* display, Window window) {
    const WindowProperty name(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    // A missing, empty or differently typed name falls through to WM_NAME below.
    if (const char* text = name.Items<char>(8); text != nullptr && name.Count() > 0) {
        return std::string(text, name.Count());
    }
    std::string title;
    char* old = nullptr;
    if (XFetchName(display, window, &old) != 0 && old != nullptr) {
        title = old;
        XFree(old);
    }
    return title;
}

}  // namespace

namespace {

// A window may go while it is looked at: the look finds nothing there.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

// Walks down from the root to the deepest window at the point, then back up to the nearest one
// with a _NET_WM_PID. For a path of frame, client and inner widget where only the client has a
// pid, the client is reported.
XDisplay::PointedWindow XDisplay::WindowAt(int32_t x, int32_t y) const {
    PointedWindow found;
    if (display_ == nullptr) return found;
    XSync(display_, False);
    const auto previous = XSetErrorHandler(IgnoreError);
    // From the root down, each time the uppermost child shown at the point.
    const Window root = DefaultRootWindow(display_);
    std::vector<Window> path;
    for (Window at = root;;) {
        int inside_x = 0;
        int inside_y = 0;
        Window child = None;
        // The point is given in root coordinates each time; child is the part of at that holds it,
        // or None at the deepest window. A window that has vanished makes the call fail, which
        // ends the walk too.
        if (!XTranslateCoordinates(display_, root, at, x, y, &inside_x, &inside_y, &child) ||
            child == None) {
            break;
        }
        path.push_back(child);
        at = child;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const WindowProperty pid(display_, *it, "_NET_WM_PID", XA_CARDINAL);
        if (const long* value = pid.Items<long>(32); value != nullptr && pid.Count() == 1) {
            found.pid = static_cast<int>(*value);
            found.title = WindowTitle(display_, *it);
            break;
        }
    }
    // Late errors must still arrive while IgnoreError is set.
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

std::vector<std::string> XDisplay::StackedTitles() const {
    std::vector<std::string> titles;
    if (display_ == nullptr) return titles;
    const WindowProperty stacking(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (const Window* windows = stacking.Items<Window>(32)) {
        // A window without a title adds an empty string, so the entries keep their places in the
        // stack.
        for (unsigned long i = 0; i < stacking.Count(); ++i) titles.push_back(WindowTitle(display_, windows[i]));
    }
    return titles;
}

std::vector<long> XDisplay::WindowLongs(int pid, const std::string& title, const std::string& property) const {
    std::vector<long> values;
    const Window found = FindClientWindow(pid, title);
    if (found == None) return values;
    // Any type is accepted, since properties such as _MOTIF_WM_HINTS use a type of their own;
    // Items then lets only 32-bit data through.
    const WindowProperty read(display_, found, property.c_str(), AnyPropertyType);
    if (const long* items = read.Items<long>(32)) values.assign(items, items + read.Count());
    return values;
}

std::vector<std::string> XDisplay::AllowedActions(int pid, const std::string& title) const {
    std::vector<std::string> names;
    // The property holds atoms, which are turned into names here. With no open display the list is
    // empty, so the loop body never uses a null display_.
    for (const long atom : WindowLongs(pid, title, "_NET_WM_ALLOWED_ACTIONS")) {
        if (char* name = XGetAtomName(display_, static_cast<Atom>(atom))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

int32_t XDisplay::TextWidth(const std::string& font, const std::string& text) const {
    if (display_ == nullptr) return -1;
    XftFont* opened = XftFontOpenName(display_, DefaultScreen(display_), font.c_str());
    if (opened == nullptr) return -1;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, opened, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &extents);
    XftFontClose(display_, opened);
    // xOff is how far the text moves the pen, so trailing spaces count, unlike in the width of the
    // ink. Empty text gives 0, which differs from the -1 of a failure.
    return extents.xOff;
}

}  // namespace platform
