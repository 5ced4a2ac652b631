/*
 * Implements a window over Qt widgets and turns Qt's events into handler calls. CreateEx builds
 * two nested widgets, a frame that draws the border and a client that takes the input, while
 * AttachWidget lets one existing widget play both parts. Each bound widget carries the Window's
 * address in a property, which leads FromWidget back from a widget to its window. Events go from
 * the widget through WindowEvents to the handler, and DisownWidget cuts that path before the
 * widgets go. A Window object may exist without widgets, before creation and after DestroyWindow,
 * so work on them is guarded by IsWindow.
 */
#include "platform/ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// The dynamic property that holds the Window's address as an integer. Bind writes it, FromWidget
// and GetChildren read it, and DisownWidget removes it so that no lookup returns a window that has
// let go of its widget.
constexpr const char* kWindowProperty = "korvane_window";

// Qt's buttons() lists the buttons held after the event, so a left press carries MK_LBUTTON and
// the matching release does not.
uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

Point ToWindowPoint(const QPointF& p) {
    // Floor, not a plain cast, because a cast rounds towards zero: a point at -0.5 would become 0
    // and seem to lie inside the window, while floor gives -1.
    return Point{static_cast<int32_t>(std::floor(p.x())), static_cast<int32_t>(std::floor(p.y()))};
}

// The layer's cursor shapes and Qt's, in both directions.
constexpr std::pair<CursorShape, Qt::CursorShape> kCursorShapes[] = {
    {CursorShape::Arrow, Qt::ArrowCursor},     {CursorShape::IBeam, Qt::IBeamCursor},
    {CursorShape::Wait, Qt::WaitCursor},       {CursorShape::Cross, Qt::CrossCursor},
    {CursorShape::SizeWE, Qt::SizeHorCursor},  {CursorShape::SizeNS, Qt::SizeVerCursor},
    {CursorShape::SizeNWSE, Qt::SizeFDiagCursor}, {CursorShape::SizeAll, Qt::SizeAllCursor},
    {CursorShape::Hand, Qt::PointingHandCursor}, {CursorShape::No, Qt::ForbiddenCursor},
};

// Searches the table in order; a shape that has no entry becomes the arrow. FromQtCursor does the
// same in the other direction, so a Qt shape outside the table reads back as Arrow.
Qt::CursorShape ToQtCursor(CursorShape shape) {
    for (const auto& [ours, qt] : kCursorShapes) {
        if (ours == shape) return qt;
    }
    return Qt::ArrowCursor;
}

CursorShape FromQtCursor(Qt::CursorShape shape) {
    for (const auto& [ours, qt] : kCursorShapes) {
        if (qt == shape) return ours;
    }
    return CursorShape::Arrow;
}

}  // namespace

uint32_t VirtualKeyFromQt(int key) {
    // Letters and digits have the same codes in Qt and as virtual keys, the ASCII ones (65 for A),
    // so they pass through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<uint32_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Both sets number the function keys without gaps: F5 is Key_F1 + 4 and becomes VK_F1 + 4.
        return VK_F1 + static_cast<uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is plain Tab again, and the Shift has to
    // be read from the modifiers.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Menu: return VK_APPS;
    // An unlisted key gives 0. Key still calls OnKeyDown with that 0, and the characters the key
    // types still arrive through OnChar.
    default: return 0;
    }
}

namespace {
// How many paint handlers are running on the GUI thread. A window repainted
// at once from inside a paint would make Qt paint recursively, which it
// refuses; such a repaint is queued instead.
int paint_depth = 0;
// Counts client paints only; NcPaint raises paint_depth but leaves this alone.
int64_t paint_count = 0;
}  // namespace

int64_t GetPaintCount() { return paint_count; }

// Turns the widgets' events into the owner's handler calls.
class WindowEvents {
public:
    static void Paint(Window* w, QWidget* widget) {
        DC dc(widget);
        if (dc.IsValid()) {
            ++paint_count;
            // Raised just around the handler, so that UpdateWindow and RedrawWindow called from
            // inside it see a depth above 0 and skip their immediate repaint.
            ++paint_depth;
            w->OnPaint(dc);
            --paint_depth;
        }
    }
    static void NcPaint(Window* w, QWidget* widget) {
        DC dc(widget);
        if (dc.IsValid()) {
            ++paint_depth;
            w->OnNcPaint(dc);
            --paint_depth;
        }
    }
    static void FrameResized(Window* w) { w->PlaceClient(); }

    // Passes presses, releases and moves on in client coordinates. A middle button press or
    // release calls no handler but still counts as handled; false is returned only for other event
    // types.
    static bool Mouse(Window* w, QMouseEvent* e) {
        const uint32_t flags = MouseFlags(e->buttons(), e->modifiers());
        const Point p = ToWindowPoint(e->position());
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (e->button() == Qt::LeftButton) w->OnLButtonDown(flags, p);
            else if (e->button() == Qt::RightButton) w->OnRButtonDown(flags, p);
            return true;
        case QEvent::MouseButtonRelease:
            if (e->button() == Qt::LeftButton) {
                w->OnLButtonUp(flags, p);
            } else if (e->button() == Qt::RightButton) {
                w->OnRButtonUp(flags, p);
                // OnRButtonUp may delete the Window, whose destructor deletes the widget too. The
                // guarded pointer is then null and w is not touched again.
                QPointer<QWidget> alive(w->GetClientWidget());
                if (alive) {
                    // The context menu follows the release of the right button and, unlike the
                    // other mouse handlers, gets its point in screen coordinates.
                    w->OnContextMenu(w, ToWindowPoint(e->globalPosition()));
                }
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (e->button() == Qt::LeftButton) w->OnLButtonDblClk(flags, p);
            else if (e->button() == Qt::RightButton) w->OnRButtonDown(flags, p);
            return true;
        case QEvent::MouseMove:
            w->OnMouseMove(flags, p);
            return true;
        default:
            return false;
        }
    }

    static bool Wheel(Window* w, QWheelEvent* e) {
        // The vertical turn wins; the horizontal one is used only when there is none. Qt counts in
        // eighths of a degree, so one notch of a common wheel (15 degrees) gives 120.
        const int32_t delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
        return w->OnMouseWheel(MouseFlags(e->buttons(), e->modifiers()), delta,
                               ToWindowPoint(e->globalPosition()));
    }

    // One press gives OnKeyDown first and then OnChar for what the key types; a release gives
    // OnKeyUp only. The characters come from one of three sources, tried in order: Ctrl with a
    // letter, the event's text, or the key itself.
    static void Key(Window* w, QKeyEvent* e, bool down) {
        const uint32_t key = VirtualKeyFromQt(e->key());
        const uint32_t repeat = 1;  // one press, one call
        if (!down) {
            w->OnKeyUp(key, repeat, 0);
            return;
        }
        // OnKeyDown may delete the window, as Escape or Enter can in a dialog; the null pointer
        // then stops the OnChar calls below.
        QPointer<QWidget> alive(w->GetClientWidget());
        w->OnKeyDown(key, repeat, 0);
        if (!alive) {
            return;
        }
        const Qt::KeyboardModifiers modifiers = e->modifiers();
        // Ctrl with a letter gives the control character 1 to 26: Ctrl+C is 67 - 65 + 1 = 3. Alt
        // is excluded because AltGr can arrive as Ctrl+Alt, and its characters must come from the
        // text below.
        if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= 'A' &&
            key <= 'Z') {
            w->OnChar(key - 'A' + 1, repeat, 0);
            return;
        }
        const QString text = e->text();
        if (!text.isEmpty()) {
            // One call for each UTF-16 unit, so a character outside the basic plane arrives as two
            // calls, its surrogates in order.
            for (QChar c : text) {
                w->OnChar(c.unicode(), repeat, 0);
            }
            return;
        }
        // For these four keys the virtual key code equals the control character (13 for Return),
        // so the key can stand in when Qt supplies no text.
        switch (key) {
        case VK_RETURN:
        case VK_TAB:
        case VK_BACK:
        case VK_ESCAPE:
            w->OnChar(key, repeat, 0);
            break;
        default:
            break;
        }
    }

    // The local files of a drag; empty when it carries none.
    static std::vector<CBrixString> LocalFiles(const QMimeData* data) {
        std::vector<CBrixString> paths;
        if (data == nullptr || !data->hasUrls()) return paths;
        for (const QUrl& url : data->urls()) {
            // Links to remote addresses are skipped. A drag with nothing but those gives an empty
            // list, and DragEnter then leaves it unaccepted.
            if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
        }
        return paths;
    }
    static bool DragEnter(QDragEnterEvent* e) { return !LocalFiles(e->mimeData()).empty(); }
    static void Drop(Window* w, QDropEvent* e) {
        const std::vector<CBrixString> paths = LocalFiles(e->mimeData());
        if (!paths.empty()) w->OnDropFiles(paths, ToWindowPoint(e->position()));
    }

    // The handlers get null for the other window: which widget gains or loses the focus is not
    // passed on.
    static void Focus(Window* w, bool in) {
        if (in) w->OnSetFocus(nullptr);
        else w->OnKillFocus(nullptr);
    }
    static void Leave(Window* w) { w->OnMouseLeave(); }
    static void Close(Window* w) { w->OnClose(); }
    static void Size(Window* w, const QSize& size) {
        // The kind is SIZE_RESTORED for every size event, also for a maximized window; only the
        // width and height tell a handler what changed.
        w->OnSize(SIZE_RESTORED, size.width(), size.height());
    }
    // A child's size hint changed, or a child was shown or hidden: the
    // window lays its children out again as for a new size. A bar laid out
    // before Qt gave it its height gets its room this way.
    static void ChildLayoutChanged(Window* w, const QSize& size) { Size(w, size); }
};

namespace {

// The client area of a window made by CreateEx.
class ClientWidget : public QWidget {
public:
    ClientWidget(Window* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        // Without tracking, Qt sends moves only while a button is held, and OnMouseMove would miss
        // plain hovering.
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground, false);
        // Qt fills the area with the palette's white before paintEvent runs, so OnPaint starts on
        // a blank background.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }
    // After DestroyWindow the widget lives until the event loop deletes it. With no owner its
    // overrides reach no handler in that time.
    void Disown() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_) WindowEvents::Paint(owner_, this);
    }
    void resizeEvent(QResizeEvent* e) override {
        if (owner_) WindowEvents::Size(owner_, e->size());
    }
    // A mouse event arrives accepted and is not ignored here, so Qt does not hand it on to the
    // parent widget, even when no handler used it.
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_) WindowEvents::Mouse(owner_, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (owner_) WindowEvents::Mouse(owner_, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (owner_) WindowEvents::Mouse(owner_, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (owner_) WindowEvents::Mouse(owner_, e);
    }
    void wheelEvent(QWheelEvent* e) override {
        if (owner_ && WindowEvents::Wheel(owner_, e)) {
            e->accept();
        } else {
            // An ignored wheel event goes on to the parent widget, so a window whose OnMouseWheel
            // returns false lets the one around it scroll.
            e->ignore();
        }
    }
    // As with the mouse, the event stays accepted: a key that no handler used does not climb to
    // the parent widget by itself.
    void keyPressEvent(QKeyEvent* e) override {
        if (owner_) WindowEvents::Key(owner_, e, true);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (owner_) WindowEvents::Key(owner_, e, false);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (owner_ && WindowEvents::DragEnter(e)) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (owner_) {
            // Answered before the handler runs, so the drop is accepted whatever OnDropFiles does
            // with the paths.
            e->acceptProposedAction();
            WindowEvents::Drop(owner_, e);
        }
    }
    void focusInEvent(QFocusEvent*) override {
        if (owner_) WindowEvents::Focus(owner_, true);
    }
    void focusOutEvent(QFocusEvent*) override {
        if (owner_) WindowEvents::Focus(owner_, false);
    }
    void leaveEvent(QEvent*) override {
        if (owner_) WindowEvents::Leave(owner_);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest && owner_) {
            // Only a real change lays out again: a layout that shows a child
            // and hides it once more asks for another layout, which would
            // do the same, and paint, without end.
            std::vector<ChildSeen> children = SeeChildren();
            if (children != children_seen_) {
                // Stored before the layout runs, so that a request the layout itself causes is
                // compared with the state that led to it. If a layout really changes a child, one
                // more pass follows, and it ends once two looks are equal.
                children_seen_ = std::move(children);
                WindowEvents::ChildLayoutChanged(owner_, size());
            }
            return true;
        }
        return QWidget::event(e);
    }
    bool focusNextPrevChild(bool next) override {
        // Tab inside a window moves among its children as Qt orders them.
        return QWidget::focusNextPrevChild(next);
    }

private:
    // What a child shows its parent's layout: whether it is shown, and the
    // size it asks for.
    struct ChildSeen {
        // Serves only to tell the children apart; it is compared, never followed.
        const QObject* child;
        bool shown;
        QSize hint;
        bool operator==(const ChildSeen&) const = default;
    };
    std::vector<ChildSeen> SeeChildren() const {
        std::vector<ChildSeen> seen;
        for (const QObject* object : children()) {
            if (const auto* child = qobject_cast<const QWidget*>(object)) {
                // isHidden asks whether the child itself was hidden, not whether it can be seen
                // now. While the whole window is hidden its children still count as shown, so
                // hiding the window does not look like a change of layout.
                seen.push_back(ChildSeen{child, !child->isHidden(), child->sizeHint()});
            }
        }
        return seen;
    }
    std::vector<ChildSeen> children_seen_;
    Window* owner_;
};

// The window rectangle: holds the client area and paints the border.
class FrameWidget : public QWidget {
public:
    FrameWidget(Window* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    void Disown() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_) WindowEvents::NcPaint(owner_, this);
    }
    void resizeEvent(QResizeEvent*) override {
        if (owner_) WindowEvents::FrameResized(owner_);
    }
    void closeEvent(QCloseEvent* e) override {
        // Ignored first, so that Qt does not hide the window on its own. What closing means is
        // left to OnClose, which by default destroys the window and in an override may keep it
        // open.
        e->ignore();
        if (owner_) WindowEvents::Close(owner_);
    }

private:
    Window* owner_;
};

// Accepts null and any widget. An attached widget is neither of the two classes here, so for it
// only the property goes; setting an invalid QVariant removes a dynamic property.
void DisownWidget(QWidget* widget) {
    if (auto* client = dynamic_cast<ClientWidget*>(widget)) client->Disown();
    if (auto* frame = dynamic_cast<FrameWidget*>(widget)) frame->Disown();
    if (widget != nullptr) widget->setProperty(kWindowProperty, QVariant());
}

}  // namespace

Window::Window() : anchor_(std::make_shared<WindowAnchor>()) { anchor_->window = this; }

Window::~Window() {
    // The anchor is shared and may outlive the window; its null pointer tells a holder that the
    // window is gone.
    anchor_->window = nullptr;
    destroying_ = true;
    if (IsWindow()) {
        QWidget* frame = frame_.data();
        QWidget* client = client_.data();
        // Disowned before the delete, since Qt may send focus or hide events while it tears
        // widgets down, and these must not reach handlers of a half-destroyed object. OnDestroy is
        // not called on this path. Deleting the frame takes the client along, as its child or as
        // the same widget.
        DisownWidget(client);
        DisownWidget(frame);
        // Children windows live on as objects; their widgets go with ours.
        delete frame;
    }
}

void Window::Bind(QWidget* widget) {
    widget->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

// Climbs from the widget to the nearest bound one, so an unbound widget inside a control leads to
// that control's window. The climb also passes from a top-level widget to its parent, if it has
// one. Null in gives null out.
Window* Window::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kWindowProperty);
        if (value.isValid()) {
            return reinterpret_cast<Window*>(value.value<quintptr>());
        }
    }
    return nullptr;
}

// Fails if this object already has widgets or the parent has none; a null parent makes a top-level
// window. Everything OnCreate may ask for is set before it is called, and the window is shown only
// after it, so that children made there appear together with it.
bool Window::CreateEx(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                      const CBrixString& text) {
    if (IsWindow() || (parent != nullptr && !parent->IsWindow())) {
        return false;
    }
    QWidget* parent_widget = parent != nullptr ? parent->GetClientWidget() : nullptr;
    auto* frame = new FrameWidget(this, parent_widget);
    if (parent_widget == nullptr) {
        frame->setWindowFlag(Qt::Window, true);
    }
    auto* client = new ClientWidget(this, frame);
    frame_ = frame;
    client_ = client;
    // Focus given to the frame lands on the client, the widget that handles the keys.
    frame->setFocusProxy(client);
    // With WS_TABSTOP the client takes the focus by Tab and by click, without it by click only.
    client->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    Bind(frame);
    Bind(client);
    id_ = id;
    style_ = style;
    // A font chosen by SetFont before creation is kept; otherwise the dialog font is used.
    if (font_.IsNull()) {
        font_ = GetDialogFont();
    }
    frame->setFont(font_.GetQFont());
    frame->setWindowTitle(ToQString(text));
    frame->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    // Without this, OnCreate would read a wrong client size.
    PlaceClient();
    frame->setEnabled((style & WS_DISABLED) == 0);
    // Returning false from OnCreate cancels the creation. The handler may also destroy the window
    // itself and still return true, which the next check catches before the widgets are used
    // again.
    if (!OnCreate()) {
        DestroyWindow();
        return false;
    }
    if (!IsWindow()) {
        return false;
    }
    ApplyMinMax();
    if (style & WS_VISIBLE) {
        frame->show();
    }
    return true;
}

bool Window::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                           const CBrixString& text) {
    return CreateEx(parent, id, style, rect, text);
}

// Takes ownership of the widget from the start: on failure it is deleted, so the caller must not
// use it after false. The one widget becomes both frame and client. Neither OnCreate nor
// ApplyMinMax runs here.
bool Window::AttachWidget(QWidget* widget, Window* parent, int32_t id, uint32_t style,
                          const Rect& rect) {
    if (widget == nullptr || IsWindow() || (parent != nullptr && !parent->IsWindow())) {
        delete widget;
        return false;
    }
    if (parent != nullptr) {
        widget->setParent(parent->GetClientWidget());
    }
    frame_ = widget;
    client_ = widget;
    Bind(widget);
    id_ = id;
    style_ = style;
    if (font_.IsNull()) {
        font_ = GetDialogFont();
    }
    widget->setFont(font_.GetQFont());
    widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    widget->setEnabled((style & WS_DISABLED) == 0);
    // A widget that takes Tab and click by default keeps only the click when WS_TABSTOP is
    // missing. One with NoFocus stays as it is, so the style never adds focus.
    if ((style & WS_TABSTOP) == 0 && widget->focusPolicy() == Qt::StrongFocus) {
        widget->setFocusPolicy(Qt::ClickFocus);
    }
    if (style & WS_VISIBLE) {
        widget->show();
    }
    return true;
}

bool Window::DestroyWindow() {
    if (!IsWindow()) {
        return false;
    }
    // Called while the widgets still exist, so the handler can read its controls. It may call
    // DestroyWindow itself; frame is then null below and nothing is left to do.
    OnDestroy();
    QWidget* frame = frame_.data();
    QWidget* client = client_.data();
    if (frame == nullptr) {
        return true;
    }
    frame_ = nullptr;
    client_ = nullptr;
    // Disowned before hide(), because hiding can send focus and leave events that must not reach
    // the handlers of a destroyed window.
    DisownWidget(client);
    DisownWidget(frame);
    frame->hide();
    // Later, since this may run inside one of the widget's own events.
    frame->deleteLater();
    return true;
}

void Window::PlaceClient() {
    QWidget* frame = frame_.data();
    QWidget* client = client_.data();
    // An attached widget is its own frame, so there is nothing to place inside it.
    if (frame == nullptr || client == nullptr || frame == client) {
        return;
    }
    // A top-level window's frame is the desktop's; only child windows draw
    // their own border.
    const int border = ((style_ & WS_BORDER) && !frame->isWindow()) ? 1 : 0;
    // A border takes one pixel on each side: a 100 by 50 frame puts the client at (1, 1) with 98
    // by 48. The size stops at 0 for a frame smaller than its border.
    client->setGeometry(border, border, std::max(frame->width() - 2 * border, 0),
                        std::max(frame->height() - 2 * border, 0));
}

Window* Window::GetParent() const {
    // A top-level window reports no parent, even if its widget has one.
    if (!IsWindow() || frame_->isWindow()) {
        return nullptr;
    }
    // Starts at the widget above the frame, since the frame itself is bound to this window.
    return FromWidget(frame_->parentWidget());
}

Window* Window::GetTopLevel() const {
    if (!IsWindow()) {
        return nullptr;
    }
    return FromWidget(frame_->window());
}

std::vector<Window*> Window::GetChildren() const {
    std::vector<Window*> children;
    if (!IsWindow()) {
        return children;
    }
    for (QObject* object : client_->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr) {
            continue;
        }
        const QVariant value = widget->property(kWindowProperty);
        if (value.isValid()) {
            Window* child = reinterpret_cast<Window*>(value.value<quintptr>());
            // Client widgets are bound as well, so a window is listed only where the widget found
            // is its outer one. Only direct children are looked at, and plain Qt widgets without
            // the property are left out.
            if (child != this && child->GetWidget() == widget) {
                children.push_back(child);
            }
        }
    }
    return children;
}

Window* Window::GetDlgItem(int32_t id) const {
    for (Window* child : GetChildren()) {
        if (child->GetDlgCtrlID() == id) {
            return child;
        }
    }
    return nullptr;
}

// Bits in remove are cleared before those in add are set, so a bit in both ends up set. The
// widgets are touched only for bits whose value changed: adding WS_VISIBLE to a style that has it
// calls nothing.
bool Window::ModifyStyle(uint32_t remove, uint32_t add) {
    if (!IsWindow()) {
        return false;
    }
    const uint32_t old = style_;
    style_ = (style_ & ~remove) | add;
    if ((old ^ style_) & WS_BORDER) {
        PlaceClient();
        frame_->update();
    }
    if ((old ^ style_) & WS_DISABLED) {
        frame_->setEnabled((style_ & WS_DISABLED) == 0);
    }
    if ((old ^ style_) & WS_VISIBLE) {
        frame_->setVisible((style_ & WS_VISIBLE) != 0);
    }
    if ((old ^ style_) & WS_TABSTOP) {
        client_->setFocusPolicy((style_ & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    return true;
}

Rect Window::GetClientRect() const {
    if (!IsWindow()) {
        return Rect{};
    }
    return Rect{0, 0, client_->width(), client_->height()};
}

Rect Window::GetWindowRect() const {
    if (!IsWindow()) {
        return Rect{};
    }
    // Screen coordinates of the frame widget, which for a top-level window leave out the desktop's
    // title bar. Right and bottom lie just outside: a 200 by 80 window at (100, 50) gives 100, 50,
    // 300, 130.
    const QPoint origin = frame_->mapToGlobal(QPoint(0, 0));
    return Rect{origin.x(), origin.y(), origin.x() + frame_->width(),
                origin.y() + frame_->height()};
}

bool Window::MoveWindow(const Rect& rect, bool repaint) {
    if (!IsWindow()) {
        return false;
    }
    const QRect wanted(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    // A window moved to where it is neither moves nor repaints: layouts run
    // again and again (on every size event, every changed child), and a
    // repaint from each would never let the program rest.
    if (frame_->geometry() == wanted) {
        return true;
    }
    // A window of a fixed size keeps a fixed size: the new one.
    if (frame_->isWindow() && frame_->minimumSize() == frame_->maximumSize()) {
        // Qt holds setGeometry within the minimum and maximum size, so with both at the old size
        // the new one would not take effect. They have to change first.
        frame_->setFixedSize(wanted.size());
    }
    frame_->setGeometry(wanted);
    // A hidden frame gets its resize event only when shown, so the client is placed now and
    // GetClientRect is right at once.
    PlaceClient();
    if (repaint) {
        frame_->update();
    }
    return true;
}

bool Window::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    return MoveWindow(Rect{x, y, x + width, y + height}, repaint);
}

void Window::ClientToScreen(Point& point) const {
    if (!IsWindow()) return;
    const QPoint p = client_->mapToGlobal(QPoint(point.x, point.y));
    point = Point{p.x(), p.y()};
}

void Window::ScreenToClient(Point& point) const {
    if (!IsWindow()) return;
    const QPoint p = client_->mapFromGlobal(QPoint(point.x, point.y));
    point = Point{p.x(), p.y()};
}

void Window::ClientToScreen(Rect& rect) const {
    Point a{rect.left, rect.top};
    Point b{rect.right, rect.bottom};
    ClientToScreen(a);
    ClientToScreen(b);
    rect = Rect{a.x, a.y, b.x, b.y};
}

void Window::ScreenToClient(Rect& rect) const {
    Point a{rect.left, rect.top};
    Point b{rect.right, rect.bottom};
    ScreenToClient(a);
    ScreenToClient(b);
    rect = Rect{a.x, a.y, b.x, b.y};
}

void Window::SetWindowText(const CBrixString& text) {
    if (IsWindow()) {
        // Kept as the frame's window title on child windows too, where Qt displays it nowhere;
        // GetWindowText reads it back from there.
        frame_->setWindowTitle(ToQString(text));
    }
}

CBrixString Window::GetWindowText() const {
    return IsWindow() ? FromQString(frame_->windowTitle()) : CBrixString();
}

bool Window::SetIcon(const QIcon& icon) {
    if (!IsWindow() || icon.isNull()) {
        return false;
    }
    frame_->setWindowIcon(icon);
    return true;
}

QIcon Window::GetIcon() const { return IsWindow() ? frame_->windowIcon() : QIcon(); }

void Window::SetFont(const Font& font) {
    // Remembered even without widgets, for CreateEx or AttachWidget to apply later. A null font
    // leaves a live widget's font unchanged.
    font_ = font;
    if (IsWindow() && !font.IsNull()) {
        frame_->setFont(font.GetQFont());
    }
}

bool Window::EnableWindow(bool enable) {
    if (!IsWindow()) {
        return false;
    }
    // The result is the earlier state, true if the window was disabled. Qt counts the parents too,
    // so a control in a disabled window reads as disabled here.
    const bool was_disabled = !frame_->isEnabled();
    frame_->setEnabled(enable);
    style_ = enable ? (style_ & ~WS_DISABLED) : (style_ | WS_DISABLED);
    return was_disabled;
}

bool Window::IsWindowEnabled() const { return IsWindow() && frame_->isEnabled(); }

bool Window::ShowWindow(int32_t command) {
    if (!IsWindow()) {
        return false;
    }
    const bool was_visible = frame_->isVisible();
    switch (command) {
    case SW_HIDE:
        frame_->hide();
        // The style bit follows the widget because ModifyStyle acts only on bits that differ from
        // style_; a stale bit would make a later change do nothing. Minimizing leaves the bit as
        // it was.
        style_ &= ~WS_VISIBLE;
        break;
    case SW_SHOWMAXIMIZED:
        frame_->showMaximized();
        style_ |= WS_VISIBLE;
        break;
    case SW_MINIMIZE:
        frame_->showMinimized();
        break;
    default:
        frame_->show();
        style_ |= WS_VISIBLE;
        break;
    }
    return was_visible;
}

bool Window::IsWindowVisible() const { return IsWindow() && frame_->isVisible(); }

void Window::BringWindowToTop() {
    if (IsWindow()) {
        frame_->raise();
        // Only a top-level window can be activated; a child is just raised above its siblings.
        if (frame_->isWindow()) {
            frame_->activateWindow();
        }
    }
}

void Window::SetCapture() {
    if (IsWindow()) {
        client_->grabMouse();
    }
}

void Window::ReleaseCapture() {
    // Frees the mouse from whichever widget holds it, which need not belong to this window.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
}

bool Window::HasCapture() const { return IsWindow() && QWidget::mouseGrabber() == client_.data(); }

void Window::DragAcceptFiles(bool accept) {
    if (IsWindow()) {
        client_->setAcceptDrops(accept);
    }
}

void Window::SetCursorShape(CursorShape shape) {
    if (IsWindow()) {
        client_->setCursor(ToQtCursor(shape));
    }
}

CursorShape Window::GetCursorShape() const {
    return IsWindow() ? FromQtCursor(client_->cursor().shape()) : CursorShape::Arrow;
}

namespace {

// Gives the client the keyboard for the reason Qt's style reads (a key's
// is marked); the window that had it, or null.
Window* GiveFocus(QWidget* client, Qt::FocusReason reason) {
    // Read before setFocus changes it. With a null client the focus stays where it is and the
    // current holder is still returned.
    Window* old = Window::GetFocus();
    if (client != nullptr) {
        client->setFocus(reason);
    }
    return old;
}

}  // namespace

Window* Window::SetFocus() {
    return GiveFocus(IsWindow() ? client_.data() : nullptr, Qt::OtherFocusReason);
}

Window* Window::SetFocusByKey() {
    return GiveFocus(IsWindow() ? client_.data() : nullptr, Qt::ShortcutFocusReason);
}

Window* Window::GetFocus() { return FromWidget(QApplication::focusWidget()); }

std::vector<Window*> Window::GetTopLevelWindows() {
    std::vector<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (Window* window = FromWidget(widget)) {
            windows.push_back(window);
        }
    }
    return windows;
}

bool Window::HasFocus() const {
    if (!IsWindow()) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    // Only the window's own widgets count. When a control inside has the focus this is false, and
    // GetFocus names that control.
    return focus != nullptr && (focus == client_.data() || focus == frame_.data());
}

namespace {

// Qt's Tab chain of a top-level widget, from the widget after it round to
// itself.
std::vector<QWidget*> TabChainOf(QWidget* top) {
    std::vector<QWidget*> chain;
    // A ring through the widgets below top cannot be longer than their number, so the bound ends a
    // walk that never gets back to top. With 5 widgets the bound is 6, and the walk stops after
    // the seventh entry.
    const qsizetype bound = top->findChildren<QWidget*>().size() + 1;
    for (QWidget* w = top->nextInFocusChain(); w != nullptr && w != top; w = w->nextInFocusChain()) {
        chain.push_back(w);
        if (static_cast<qsizetype>(chain.size()) > bound) {
            break;
        }
    }
    return chain;
}

bool IsWithin(const QWidget* widget, const QWidget* root) {
    // The root counts as within itself. isAncestorOf looks only inside one top-level window, so a
    // dialog whose parent is root lies outside it.
    return widget == root || root->isAncestorOf(widget);
}

// Whether Tab would land on the widget now, as Qt decides it (a widget that
// hands its focus to another is passed over for that one).
bool TakesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr &&
           widget->isVisible() && widget->isEnabled();
}

// Whether the widget lies in a pane inside the window: a part of its own,
// which a command bar of the window is not.
bool InPaneWithin(const QWidget* widget, const Window& within) {
    // Climbs window by window and stops before within itself, so it does not matter whether within
    // is a pane. GetParent gives null at a top-level window, which ends the climb for a widget
    // that lies elsewhere.
    for (const Window* w = Window::FromWidget(widget); w != nullptr && w != &within;
         w = w->GetParent()) {
        if (w->IsPane() && dynamic_cast<const CommandBar*>(w) == nullptr) {
            return true;
        }
    }
    return false;
}

// Chains the widgets in the Tab order, each moved as one block with what
// lies inside it. Qt moves only widgets that take the focus, so a frame
// takes it while it is moved; giving a frame a policy gives its client (its
// focus proxy) the same, so both get theirs back after.
void ChainInTabOrder(const std::vector<QWidget*>& frames) {
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> policies;
    for (QWidget* frame : frames) {
        // The policy is noted before it is changed, and the frame's entry comes before its
        // proxy's. The restore runs in the same order: setting the frame's policy overwrites the
        // proxy's, and the proxy's own entry then puts that right.
        policies.emplace_back(frame, frame->focusPolicy());
        if (QWidget* proxy = frame->focusProxy()) {
            policies.emplace_back(proxy, proxy->focusPolicy());
        }
        if (frame->focusPolicy() == Qt::NoFocus) {
            frame->setFocusPolicy(Qt::ClickFocus);
        }
    }
    // Links each neighbouring pair: for A, B, C it puts B after A and then C after B. With fewer
    // than two frames nothing moves.
    for (size_t i = 1; i < frames.size(); ++i) {
        QWidget::setTabOrder(frames[i - 1], frames[i]);
    }
    for (const auto& [widget, policy] : policies) {
        widget->setFocusPolicy(policy);
    }
}

}  // namespace

void Window::SetTabOrder(const std::vector<Window*>& windows) {
    // Each window moves as one block: its frame, which hands the focus to
    // its client, with what lies inside it.
    std::vector<QWidget*> frames;
    for (const Window* window : windows) {
        QWidget* frame = window != nullptr ? window->frame_.data() : nullptr;
        // Skips windows without widgets and repeats, so A, B, A chains as A, B. Qt orders only
        // widgets of one top-level window, so those under another top-level than the first
        // accepted frame are left out too.
        if (frame == nullptr || std::find(frames.begin(), frames.end(), frame) != frames.end() ||
            (!frames.empty() && frame->window() != frames.front()->window())) {
            continue;
        }
        frames.push_back(frame);
    }
    ChainInTabOrder(frames);
}

// Finds the last Tab stop of within that is neither part of this window nor in a pane, and puts
// this window right behind it. In a chain a, own, b, p with p in a pane, last is b and own moves
// after it. False, with nothing moved, if there is no such stop.
bool Window::PlaceLastInTabOrder(const Window& within) {
    if (!IsWindow() || !within.IsWindow()) {
        return false;
    }
    QWidget* own = frame_.data();
    QWidget* root = within.frame_.data();
    // Hidden controls count: they keep their places while hidden. A pane
    // inside within is a part of its own, which F6 reaches.
    QWidget* last = nullptr;
    for (QWidget* w : TabChainOf(root->window())) {
        if (IsWithin(w, root) && !IsWithin(w, own) && !InPaneWithin(w, within) &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            last = w;
        }
    }
    if (last == nullptr) {
        return false;
    }
    ChainInTabOrder({last, own});
    return true;
}

bool Window::FocusNextOutside(bool forward) {
    if (!IsWindow()) {
        return false;
    }
    QWidget* root = frame_.data();
    std::vector<QWidget*> chain = TabChainOf(root->window());
    if (!forward) {
        // Going backward is the same search on the reversed chain.
        std::reverse(chain.begin(), chain.end());
    }
    // From the last of this window's own widgets on, round the chain. A
    // pane inside the window is a part of its own, which Tab reaches as it
    // would one outside.
    const auto own = [&](const QWidget* w) { return IsWithin(w, root) && !InPaneWithin(w, *this); };
    // For a chain a, x, y, b where x and y are this window's, start is 3 and the search tries b,
    // then a. Reversed, b, y, x, a, it tries a first. If none of the widgets is this window's,
    // start stays 0.
    size_t start = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (own(chain[i])) {
            start = i + 1;
        }
    }
    for (size_t k = 0; k < chain.size(); ++k) {
        // The remainder wraps the search round the chain and also covers start being equal to its
        // size, when this window's widget comes last. An empty chain never gets here.
        QWidget* w = chain[(start + k) % chain.size()];
        if (!own(w) && TakesTabFocus(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool Window::FocusPane() {
    if (!IsWindow() || !frame_->isVisible() || !frame_->isEnabled()) {
        return false;
    }
    // CreateEx gives the client at least click focus, so it is chosen directly. The search below
    // serves a client that takes no focus, such as an attached container, and finds the first Tab
    // stop inside it.
    if (client_->focusPolicy() != Qt::NoFocus) {
        client_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    QWidget* root = frame_.data();
    for (QWidget* w : TabChainOf(root->window())) {
        if (IsWithin(w, root) && TakesTabFocus(w)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

void Window::Invalidate(bool) {
    if (IsWindow()) {
        // Queues a repaint and returns; Qt merges several requests into one paint. The flag is not
        // used.
        client_->update();
    }
}

void Window::EnableRedraw(bool on) {
    if (IsWindow()) {
        // Set on the frame, which covers the client and the controls inside. Turning updates on
        // again makes Qt schedule a repaint by itself.
        frame_->setUpdatesEnabled(on);
    }
}

bool Window::IsRedrawEnabled() const { return IsWindow() && frame_->updatesEnabled(); }

void Window::InvalidateRect(const Rect& rect) {
    if (IsWindow()) {
        client_->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    }
}

void Window::UpdateWindow() {
    // Paints before returning. Inside a paint handler this does nothing at all, and areas already
    // marked wait for the event loop.
    if (IsWindow() && frame_->isVisible() && paint_depth == 0) {
        frame_->repaint();
    }
}

bool Window::RedrawWindow() {
    if (!IsWindow()) {
        return false;
    }
    // Both widgets are marked first, so if the immediate repaint is skipped, inside a paint
    // handler, the queued one still comes.
    frame_->update();
    client_->update();
    if (frame_->isVisible() && paint_depth == 0) {
        frame_->repaint();
    }
    return true;
}

// Runs the handler before returning, without the queue. For WM_COMMAND the low word of w is the
// command and the high word the code: 0x00010064 calls OnCommand(100, 1), and the result is 1 if
// it was handled.
int64_t Window::SendMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == WM_COMMAND) {
        return OnCommand(LOWORD(w), HIWORD(w)) ? 1 : 0;
    }
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    return OnMessage(message, w, l);
}

bool Window::PostMessage(uint32_t message, uint64_t w, int64_t l) {
    // The ui:: is needed, since inside the class the plain name finds this member and not the free
    // function.
    return ui::PostMessage(GetHandle(), message, w, l);
}

void Window::ApplyMinMax() {
    if (!IsWindow() || !frame_->isWindow()) {
        return;
    }
    MinMaxInfo info;
    OnMinMaxInfo(info);
    // One positive value is enough for a minimum, as 0 in the other leaves that side free. A
    // maximum needs both: a 0 there would squeeze the window to nothing, so 800 by 0 is ignored.
    if (info.min_track_size.cx > 0 || info.min_track_size.cy > 0) {
        frame_->setMinimumSize(info.min_track_size.cx, info.min_track_size.cy);
    }
    if (info.max_track_size.cx > 0 && info.max_track_size.cy > 0) {
        frame_->setMaximumSize(info.max_track_size.cx, info.max_track_size.cy);
    }
}

void Window::OnPaint(DC&) {}

void Window::OnNcPaint(DC& dc) {
    // The same conditions under which PlaceClient leaves a margin of one pixel, so the line falls
    // exactly there. The hollow brush leaves the inside unfilled.
    if ((style_ & WS_BORDER) == 0 || !IsWindow() || frame_->isWindow()) {
        return;
    }
    dc.SelectPen(Pen{PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME)});
    dc.SelectBrush(Brush::Hollow());
    dc.Rectangle(0, 0, frame_->width(), frame_->height());
}

// The empty handlers from here on need no call from an override. Those that return a bool answer
// false, meaning not handled.
void Window::OnSize(int32_t, int32_t, int32_t) {}
void Window::OnLButtonDown(uint32_t, Point) {}
void Window::OnLButtonUp(uint32_t, Point) {}
void Window::OnLButtonDblClk(uint32_t, Point) {}
void Window::OnRButtonDown(uint32_t, Point) {}
void Window::OnRButtonUp(uint32_t, Point) {}
void Window::OnMouseMove(uint32_t, Point) {}
bool Window::OnMouseWheel(uint32_t, int32_t, Point) { return false; }
void Window::OnMouseLeave() {}
void Window::OnContextMenu(Window*, Point) {}

void Window::OnContextMenuKey() {
    if (!IsWindow()) return;
    // The key has no mouse position, so the client's top left corner, in screen coordinates, takes
    // its place. The override object stays in scope until OnContextMenu returns.
    Point corner{0, 0};
    ClientToScreen(corner);
    const CursorPosOverride pointer(corner);
    OnContextMenu(this, corner);
}

bool Window::ShowAdjacentPage(bool) { return false; }
bool Window::UsesKey(const KeyMessage&) const { return false; }
void Window::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void Window::OnKeyUp(uint32_t, uint32_t, uint32_t) {}
void Window::OnChar(uint32_t, uint32_t, uint32_t) {}
void Window::OnSetFocus(Window*) {}
void Window::OnKillFocus(Window*) {}
void Window::OnHScroll(int32_t, int32_t, Window*) {}
void Window::OnVScroll(int32_t, int32_t, Window*) {}
bool Window::OnCommand(int32_t, int32_t) { return false; }
bool Window::OnUpdateCommand(CommandState&) { return false; }
// Destroys the widgets but not the Window object, which stays with its owner and can be created
// again.
void Window::OnClose() { DestroyWindow(); }
void Window::OnMinMaxInfo(MinMaxInfo&) {}
bool Window::PreTranslateKey(const KeyMessage&) { return false; }
std::vector<ShownPart> Window::GetShownParts() const { return {}; }
int64_t Window::OnMessage(uint32_t, uint64_t, int64_t) { return 0; }

}  // namespace ui
