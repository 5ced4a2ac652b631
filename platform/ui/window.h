#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"


namespace ui {

class Window;

// What a guarded handle points at: the window while it lives, null after.
struct WindowAnchor {
    Window* window = nullptr;
};
// A guarded reference to a window that any thread may hold and copy; the
// window it names may be gone by the time it is used (PostMessage drops
// messages to such windows).
using WindowHandle = std::weak_ptr<WindowAnchor>;

// The state of one command in a tool bar, ribbon or menu, filled in by the
// handlers of OnUpdateCommand.
struct CommandState {
    int32_t id = 0;
    bool enabled = true;
    bool checked = false;
    bool handled = false;
    bool has_text = false;
    CBrixString text;

    void Enable(bool on = true) {
        enabled = on;
        handled = true;
    }
    void SetCheck(bool on = true) {
        checked = on;
        handled = true;
    }
    void SetText(const CBrixString& value) {
        text = value;
        has_text = true;
        handled = true;
    }
};

// One thing a window that draws its own content shows (GetShownParts).
struct ShownPart {
    CBrixString text;
    Rect rect;
    bool selected = false;
};

struct MinMaxInfo {
    Size min_track_size;
    Size max_track_size;  // 0: no limit
};

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWNA = 8;

constexpr int32_t SIZE_RESTORED = 0;

// SizeNWSE: the diagonal double arrow, from the top left to the bottom right.
enum class CursorShape { Arrow, IBeam, Wait, Cross, SizeWE, SizeNS, SizeNWSE, SizeAll, Hand, No };

// One window of the desktop programs over a Qt widget, with handler
// virtuals named for what they handle.
//
// A window made by CreateEx is two widgets: the frame (the window rectangle,
// which is what moves) and the client area inside it. A bordered window
// (WS_BORDER) has a 1-pixel border that lies outside the client rectangle,
// drawn by OnNcPaint. Children are placed in the client area in client
// coordinates. Controls wrap a Qt widget of their own (AttachWidget), which
// is both frame and client.
//
// Only the GUI thread touches a window; other threads use PostMessage with a
// WindowHandle.
class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window as a child of parent (a top-level window when parent
    // is null, rect then in screen coordinates). Visible with WS_VISIBLE.
    // False when it exists already or the parent does not exist.
    bool CreateEx(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                  const CBrixString& text = CBrixString());
    // How dialog templates create a control of this class; controls make
    // their own widget, the default is CreateEx.
    virtual bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                               const CBrixString& text);
    // Destroys the widgets (OnDestroy first); false when there were none.
    bool DestroyWindow();
    bool IsWindow() const { return !frame_.isNull(); }

    QWidget* GetWidget() const { return frame_.data(); }
    QWidget* GetClientWidget() const { return client_.data(); }
    // The window that owns widget or the nearest of its parents; null when
    // none does.
    static Window* FromWidget(const QWidget* widget);
    WindowHandle GetHandle() const { return anchor_; }

    int32_t GetDlgCtrlID() const { return id_; }
    void SetDlgCtrlID(int32_t id) { id_ = id; }
    // The child with the id, null when none (the first in creation order).
    Window* GetDlgItem(int32_t id) const;
    Window* GetParent() const;
    // Direct children in creation order.
    std::vector<Window*> GetChildren() const;
    Window* GetTopLevel() const;

    uint32_t GetStyle() const { return style_; }
    // False without a window; visible, enabled and border bits take effect.
    bool ModifyStyle(uint32_t remove, uint32_t add);

    // (0, 0, client width, client height).
    Rect GetClientRect() const;
    // The window rectangle in screen coordinates.
    Rect GetWindowRect() const;
    // In the parent's client coordinates (screen for a top-level window).
    bool MoveWindow(const Rect& rect, bool repaint = true);
    bool MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint = true);
    void ClientToScreen(Point& point) const;
    void ScreenToClient(Point& point) const;
    void ClientToScreen(Rect& rect) const;
    void ScreenToClient(Rect& rect) const;

    virtual void SetWindowText(const CBrixString& text);
    virtual CBrixString GetWindowText() const;
    // The picture of a top-level window in its title bar and the task bar,
    // large and small alike; false without a window or for a null icon. A
    // window without one of its own shows the program's (Application::SetProgramIcon).
    bool SetIcon(const QIcon& icon);
    QIcon GetIcon() const;
    virtual void SetFont(const Font& font);
    Font GetFont() const { return font_; }

    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    bool ShowWindow(int32_t command);
    bool IsWindowVisible() const;
    void BringWindowToTop();
    void SetCapture();
    static void ReleaseCapture();
    bool HasCapture() const;
    void SetCursorShape(CursorShape shape);
    // The shape the pointer takes over the window.
    CursorShape GetCursorShape() const;
    // Lets files of the desktop be dropped on the window (OnDropFiles).
    void DragAcceptFiles(bool accept = true);
    // Gives this window the keyboard focus; the window that had it, or null.
    Window* SetFocus();
    // SetFocus as a key moving the keyboard does (Tab, F6): the style marks
    // where the keyboard is from now on.
    Window* SetFocusByKey();
    static Window* GetFocus();
    // The windows of the application's top-level widgets, shown or not.
    static std::vector<Window*> GetTopLevelWindows();
    bool HasFocus() const;
    // Tab visits the windows (of one top-level window) in this order, each
    // with the controls inside it before the next; windows left out keep
    // their places. Made again after controls are created or re-parented.
    static void SetTabOrder(const std::vector<Window*>& windows);
    // Moves this window (with the controls inside it) in the Tab order to
    // just after the last control inside `within` that lies outside it and
    // outside the panes within it, so that Tab from within's last control
    // reaches it before leaving; false when within holds no such control.
    bool PlaceLastInTabOrder(const Window& within);
    // Moves the focus to the next (or previous) control in the Tab order
    // outside this window and its children (a pane inside it counts as
    // outside), as Tab would from its last (or first) control; false when
    // there is none.
    bool FocusNextOutside(bool forward);
    // A pane is a part of a top-level window that F6 and Shift+F6 move the
    // keyboard to and from (desktop_keys.h): a list with its fields, a task
    // panel, a tool bar.
    void SetPane(bool pane) { pane_ = pane; }
    bool IsPane() const { return pane_; }
    // Gives the pane the keyboard as F6 does when the pane had it never
    // before: the window itself when it takes the keyboard (it may hand it
    // on), else its first control that Tab would reach; false when nothing
    // in it can take it.
    virtual bool FocusPane();

    void Invalidate(bool erase = true);
    // Holds back (false) or lets through (true) repaints while many changes are made.
    void EnableRedraw(bool on);
    bool IsRedrawEnabled() const;
    void InvalidateRect(const Rect& rect);
    // Paints what is invalid now.
    void UpdateWindow();
    // Invalidates everything, frame and children included, and paints now.
    bool RedrawWindow();

    // A direct call on the GUI thread: WM_COMMAND goes to OnCommand (id in
    // the low word of w, notification code in the high word), every other
    // message to OnMessage.
    int64_t SendMessage(uint32_t message, uint64_t w = 0, int64_t l = 0);
    bool PostMessage(uint32_t message, uint64_t w = 0, int64_t l = 0);

    // ---- Handlers ----
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    virtual void OnPaint(DC& dc);
    // The frame of a bordered window, on a context over the window rectangle
    // at (0, 0). By default a 1-pixel line in the window-frame colour.
    virtual void OnNcPaint(DC& dc);
    virtual void OnSize(int32_t type, int32_t cx, int32_t cy);
    virtual void OnLButtonDown(uint32_t flags, Point point);
    virtual void OnLButtonUp(uint32_t flags, Point point);
    virtual void OnLButtonDblClk(uint32_t flags, Point point);
    virtual void OnRButtonDown(uint32_t flags, Point point);
    virtual void OnRButtonUp(uint32_t flags, Point point);
    virtual void OnMouseMove(uint32_t flags, Point point);
    // delta: 120 a notch; point in screen coordinates. False passes the
    // wheel on to the parent.
    virtual bool OnMouseWheel(uint32_t flags, int32_t delta, Point point);
    virtual void OnMouseLeave();
    // point in screen coordinates.
    virtual void OnContextMenu(Window* window, Point point);
    // Shift+F10 or the Menu key while the window has the keyboard: its
    // context menu, as a right click opens it. By default OnContextMenu at
    // the window's top left corner, where GetCursorPos answers meanwhile
    // (owners open their menus at the pointer).
    virtual void OnContextMenuKey();
    // A window with pages (a tab strip) shows the next page (the previous
    // one when not forward), round from the last to the first, and keeps
    // the keyboard on its tabs; false for a window without pages.
    virtual bool ShowAdjacentPage(bool forward);
    // Whether the window, having the keyboard, takes the key for itself
    // where the desktop would give it a meaning (Ctrl+Tab, Ctrl+PageDown);
    // false by default.
    virtual bool UsesKey(const KeyMessage& key) const;
    // Local files dropped on a window that accepts them, in the order the
    // drop lists them; other dropped URLs are left out.
    virtual void OnDropFiles(const std::vector<CBrixString>& /*paths*/, Point /*point*/) {}
    virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
    virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
    // One key press gives OnKeyDown and then, for keys with a character,
    // OnChar; Ctrl+letter gives the control code (Ctrl+C is 3).
    virtual void OnChar(uint32_t character, uint32_t repeat, uint32_t flags);
    virtual void OnSetFocus(Window* old_focus);
    virtual void OnKillFocus(Window* new_focus);
    // From scroll bars: the scroll code, the position for the thumb codes
    // and the bar (null for the window's own bars).
    virtual void OnHScroll(int32_t code, int32_t position, Window* bar);
    virtual void OnVScroll(int32_t code, int32_t position, Window* bar);
    // A command or a control's notification; true when handled.
    virtual bool OnCommand(int32_t id, int32_t code);
    virtual bool OnUpdateCommand(CommandState& state);
    // The close box or WM_CLOSE; by default destroys the window.
    virtual void OnClose();
    virtual void OnMinMaxInfo(MinMaxInfo& info);
    // Sees key presses before the focused window does, from the focused
    // window up to its top-level window; true consumes the key.
    virtual bool PreTranslateKey(const KeyMessage& key);
    // Numbered messages other than WM_COMMAND.
    virtual int64_t OnMessage(uint32_t message, uint64_t w, int64_t l);

    // What a window that draws its own content shows, for tests that read
    // the screen: a list's rows (cells joined by tabs), a task panel's
    // items, each with its place in client coordinates. Empty by default.
    virtual std::vector<ShownPart> GetShownParts() const;

protected:
    // Makes widget (which this window then owns) the window: frame and
    // client at once. For controls over a Qt widget.
    bool AttachWidget(QWidget* widget, Window* parent, int32_t id, uint32_t style,
                      const Rect& rect);

private:
    friend class WindowEvents;

    void Bind(QWidget* widget);
    void PlaceClient();
    void ApplyMinMax();

    QPointer<QWidget> frame_;
    QPointer<QWidget> client_;
    std::shared_ptr<WindowAnchor> anchor_;
    int32_t id_ = 0;
    uint32_t style_ = 0;
    Font font_;
    bool destroying_ = false;
    bool pane_ = false;
};

// The virtual key of a Qt key, 0 for keys the programs do not name.
uint32_t VirtualKeyFromQt(int qt_key);

// How many paint handlers ran in this process, for tests that watch an
// idle window.
int64_t GetPaintCount();

}  // namespace ui
