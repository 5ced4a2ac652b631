/*
 * Answers questions about the running program's windows over a local socket: one request line in,
 * one line of compact JSON out. Starting it puts two event filters on the application, and the
 * counters request reads the totals they have kept since then. The screen request instead walks
 * the live widget tree when it is asked, with two functions that call each other for each level.
 * The widget calls and the replies share the application's event loop, so a request is answered
 * once that loop gets to it.
 */
#include "platform/ui/display_probe.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <bit>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/ui/command_bar.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/text.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// The dynamic property Describe reads a button's id from. A tool button's default action, and
// after it the id of a Window, overwrite that id when present.
constexpr const char* kCommandProperty = "korvane_command";

// The reference makes typeid give the object's real class, not Window. The demangled name comes
// from malloc, hence std::free as its deleter; if demangling fails the mangled name is used.
QString ClassName(const Window& window) {
    const char* mangled = typeid(window).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

void PutRect(QJsonObject& node, const QRect& rect) {
    node[QStringLiteral("x")] = rect.x();
    node[QStringLiteral("y")] = rect.y();
    node[QStringLiteral("w")] = rect.width();
    node[QStringLiteral("h")] = rect.height();
}

// Screen coordinates, so that places in different windows can be compared. For a top-level window
// this is the area inside the frame; Screen adds the frame's own rectangle.
QRect ScreenRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The inner rectangle is in the widget's own coordinates and only its corner is moved: with the
// widget at (100, 50), a part at (10, 20) of 30 by 40 becomes (110, 70), still 30 by 40.
QRect ScreenRect(const QWidget* widget, const QRect& inside) {
    return QRect(widget->mapToGlobal(inside.topLeft()), inside.size());
}

// The window whose own widget (frame) this is; null for its client widget
// and for widgets inside a control.
Window* OwnWindow(const QWidget* widget) {
    // FromWidget finds a window from its client widget as well, so the frame is compared before
    // the window is taken.
    Window* window = Window::FromWidget(widget);
    return window != nullptr && window->GetWidget() == widget ? window : nullptr;
}

// Has the same keys as a widget's node, but "qt" holds a kind such as "tab" or "row" in place of a
// Qt class name.
QJsonObject Part(const QString& kind, const QString& text, const QRect& rect) {
    QJsonObject part;
    part[QStringLiteral("qt")] = kind;
    part[QStringLiteral("text")] = text;
    PutRect(part, rect);
    return part;
}

// The entries a widget shows inside itself: tabs, list rows, menu entries.
QJsonArray Parts(QWidget* widget) {
    QJsonArray parts;
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            QJsonObject tab = Part(QStringLiteral("tab"), tabs->tabText(i),
                                   ScreenRect(tabs, tabs->tabRect(i)));
            tab[QStringLiteral("checked")] = i == tabs->currentIndex();
            tab[QStringLiteral("enabled")] = tabs->isTabEnabled(i);
            parts.append(tab);
        }
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible()) continue;
            QJsonObject entry = Part(QStringLiteral("menu-entry"), action->text(),
                                     ScreenRect(menu, menu->actionGeometry(action)));
            // An action without a number in its data gives 0 here.
            entry[QStringLiteral("id")] = action->data().toInt();
            entry[QStringLiteral("enabled")] = action->isEnabled();
            entry[QStringLiteral("checked")] = action->isChecked();
            parts.append(entry);
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        QAbstractItemModel* model = view->model();
        // A view can be without a model, and then has no rows to report.
        if (model == nullptr) return parts;
        QWidget* viewport = view->viewport();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            const QRect rect = view->visualRect(index);
            // Rows scrolled out of sight are left out. One that shows in part is kept with its
            // full rectangle, so its centre may lie outside the viewport.
            if (!rect.isValid() || !viewport->rect().intersects(rect)) continue;
            QJsonObject entry = Part(QStringLiteral("row"), index.data().toString(),
                                     ScreenRect(viewport, rect));
            // Means the current row, not a tick. The index is that of column 0, so a current cell
            // in another column leaves its row unmarked.
            entry[QStringLiteral("checked")] = view->currentIndex() == index;
            parts.append(entry);
        }
    }
    return parts;
}

// Declared ahead because Children and Describe call each other.
QJsonObject Describe(QWidget* widget);

// The shown children of a widget; a window's client widget adds no level.
QJsonArray Children(QWidget* widget) {
    QJsonArray children;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // A child that is a window of its own, such as a dialog with an owner, is left out here
        // because Screen lists it among the top-level widgets.
        if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
        Window* window = Window::FromWidget(child);
        // The last test keeps a control that is its own client widget: it gets a node. Only a
        // separate client widget is replaced by its children, which then stand directly under the
        // window.
        if (window != nullptr && window->GetClientWidget() == child && window->GetWidget() != child) {
            for (const QJsonValue& grandchild : Children(child)) children.append(grandchild);
            continue;
        }
        children.append(Describe(child));
    }
    return children;
}

// Later steps overwrite earlier ones, so their order matters. The id comes from the button's
// property, then the default action, then the Window's control id. The text comes from the Qt
// widget, and the Window's own text is used only if that is empty.
QJsonObject Describe(QWidget* widget) {
    QJsonObject node;
    node[QStringLiteral("qt")] = QString::fromUtf8(widget->metaObject()->className());
    PutRect(node, ScreenRect(widget));
    node[QStringLiteral("enabled")] = widget->isEnabled();
    // A window's client widget adds no level: its keyboard is the window's.
    const Window* own = OwnWindow(widget);
    const QWidget* client = own != nullptr ? own->GetClientWidget() : nullptr;
    node[QStringLiteral("focus")] = widget->hasFocus() || (client != nullptr && client->hasFocus());
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
        if (button->isCheckable()) node[QStringLiteral("checked")] = button->isChecked();
        const QVariant command = button->property(kCommandProperty);
        if (command.isValid()) node[QStringLiteral("id")] = command.toInt();
        if (!button->toolTip().isEmpty()) node[QStringLiteral("tooltip")] = button->toolTip();
        // A tool button with a default action takes its text and tooltip from the action. The id
        // is replaced only if the action carries data, else the property's id stays.
        if (auto* tool = qobject_cast<QToolButton*>(widget); tool != nullptr && tool->defaultAction()) {
            const QVariant data = tool->defaultAction()->data();
            if (data.isValid()) node[QStringLiteral("id")] = data.toInt();
            text = tool->defaultAction()->text();
            node[QStringLiteral("tooltip")] = tool->defaultAction()->toolTip();
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        text = group->title();
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        text = line->text();
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        text = edit->toPlainText();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = combo->currentText();
        QJsonArray items;
        // Lists the entries even while the drop-down is closed and they are not on the screen.
        for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
        node[QStringLiteral("items")] = items;
    }
    if (Window* window = OwnWindow(widget)) {
        node[QStringLiteral("class")] = ClassName(*window);
        node[QStringLiteral("id")] = window->GetDlgCtrlID();
        if (window->IsPane()) node[QStringLiteral("pane")] = true;
        if (text.isEmpty()) text = ToQString(window->GetWindowText());
        QJsonArray shown;
        for (const ShownPart& part : window->GetShownParts()) {
            // These rectangles are relative to the client widget, not the frame, so they are
            // mapped through the client widget below.
            QRect rect(part.rect.left, part.rect.top, part.rect.Width(), part.rect.Height());
            QJsonObject entry = Part(QStringLiteral("shown"), ToQString(part.text),
                                     ScreenRect(window->GetClientWidget(), rect));
            entry[QStringLiteral("checked")] = part.selected;
            shown.append(entry);
        }
        // A temporary key: the entries are moved to the end of "parts" below and the key is then
        // removed.
        if (!shown.isEmpty()) node[QStringLiteral("shown")] = shown;
    }
    node[QStringLiteral("text")] = text;
    QJsonArray parts = Parts(widget);
    for (const QJsonValue& shown : node.value(QStringLiteral("shown")).toArray()) parts.append(shown);
    node.remove(QStringLiteral("shown"));
    // Empty lists are left out, here and for the children: a missing key means there are none.
    if (!parts.isEmpty()) node[QStringLiteral("parts")] = parts;
    const QJsonArray children = Children(widget);
    if (!children.isEmpty()) node[QStringLiteral("children")] = children;
    return node;
}

// The window is on the screen where it says: mapped, and framed when the
// window manager frames it. Until then it still reports the place it asked
// for, which the frame moves it from, and a click sent there misses it.
bool IsPlaced(const QWidget& top) {
    const QWindow* handle = top.windowHandle();
    // The handle is null until the native window has been created.
    if (handle == nullptr || !handle->isExposed()) return false;
    const Qt::WindowFlags flags = top.windowFlags();
    const Qt::WindowType type = top.windowType();
    // Such windows get no frame, so their two geometries may stay equal for good and being exposed
    // has to be enough. For the others a difference shows that the frame has arrived: an inner
    // area at (100, 100) with its frame still at (100, 100) and of the same size is not placed
    // yet.
    const bool undecorated = (flags & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
                             type == Qt::SplashScreen || type == Qt::Desktop;
    return undecorated || top.frameGeometry() != top.geometry();
}

QJsonObject Screen() {
    QJsonArray windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Qt lists hidden top-level widgets too, such as closed menus kept for later.
        if (!top->isVisible()) continue;
        QJsonObject window = Describe(top);
        window[QStringLiteral("title")] = top->windowTitle();
        window[QStringLiteral("active")] = top == QApplication::activeWindow();
        window[QStringLiteral("modal")] = top->isModal();
        window[QStringLiteral("placed")] = IsPlaced(*top);
        window[QStringLiteral("font")] =
            QStringLiteral("%1 %2px").arg(top->fontInfo().family()).arg(top->fontInfo().pixelSize());
        QJsonObject frame;
        // Includes the window manager's title bar and borders, which the node's own x, y, w and h
        // do not.
        PutRect(frame, top->frameGeometry());
        window[QStringLiteral("frame")] = frame;
        windows.append(window);
    }
    QJsonObject screen;
    screen[QStringLiteral("windows")] = windows;
    screen[QStringLiteral("waiting")] = ReplyWaitLoop::Instance().IsWaiting();
    screen[QStringLiteral("kept_input")] =
        static_cast<qint64>(ReplyWaitLoop::Instance().KeptInputCount());
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    // True when typed keys have somewhere to go: an open popup takes them, else the active window
    // does, unless another window is modal. With a modal dialog up and the main window still
    // active it is false, as the dialog has yet to become active.
    screen[QStringLiteral("keyboard_ready")] =
        QApplication::activePopupWidget() != nullptr ||
        (active != nullptr && (modal == nullptr || modal == active));
    return screen;
}

// The paints each kind of widget received, by the class of the window that
// owns it: what an endless repaint names when a test sees one.
class PaintTally : public QObject {
public:
    using QObject::QObject;
    // Totals since the start, never reset: to see what a step painted, compare the replies before
    // and after it.
    QJsonObject ByClass() const {
        QJsonObject tally;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) tally[it.key()] = it.value();
        return tally;
    }

protected:
    // Installed on the application, it sees events before their receivers do. It returns false in
    // every case, so that counting never holds an event back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            QString name = QString::fromUtf8(widget->metaObject()->className());
            // Climbs to the nearest ancestor that belongs to a Window, starting with the widget
            // itself. A QLabel directly in a ui::Dialog is counted as "ui::Dialog/QLabel"; without
            // such an ancestor the Qt class stands alone.
            for (QWidget* owner = widget; owner != nullptr; owner = owner->parentWidget()) {
                if (Window* window = Window::FromWidget(owner)) {
                    name = ClassName(*window) + QLatin1Char('/') + name;
                    break;
                }
            }
            ++counts_[name];
        }
        return false;
    }

private:
    QHash<QString, qint64> counts_;
};

// Null until the probe listens; the server owns the object. While it is null the counters reply
// has no "painted" key.
PaintTally* paint_tally = nullptr;

// The clicks the program has taken: mouse button releases, a click's last
// event, that reached one of its windows (a click comes to the window
// first, then to its widgets: it is counted once). A test sends keys after
// a click only once it is counted, for a window manager that looks at a
// click before the window under it may pass it on after keys typed later.
// A press that opens a modal window (a picker that opens on the press) has
// its release dropped before anything sees it, as it comes to a window the
// modal one blocks by then: that click is taken as its window is blocked.
class ClickTally : public QObject {
public:
    using QObject::QObject;
    qint64 Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press on another window forgets the buttons held on the previous one, as just one
            // window is followed at a time.
            if (pressed_on_ != watched) pressed_buttons_ = {};
            pressed_on_ = watched;
            pressed_buttons_ |= static_cast<const QMouseEvent*>(event)->button();
            break;
        case QEvent::MouseButtonRelease:
            ++count_;
            // Taken out once counted, so a modal window opened by the release finds no button left
            // here and the click is not counted twice.
            pressed_buttons_ &= ~static_cast<const QMouseEvent*>(event)->button();
            break;
        case QEvent::WindowBlocked:
            if (watched == pressed_on_) {
                // Each held button is one bit, so the number of set bits is the number of releases
                // that will not come: left alone adds 1, left and right together add 2. Clearing
                // the set afterwards keeps a second block from adding them again.
                count_ += std::popcount(static_cast<unsigned>(pressed_buttons_.toInt()));
                pressed_buttons_ = {};
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    qint64 count_ = 0;
    // The window the last press came to, and its buttons still down there.
    QPointer<QObject> pressed_on_;
    // Refers to pressed_on_ and means nothing without it: both are updated together on a press.
    Qt::MouseButtons pressed_buttons_;
};

// Like paint_tally, owned by the server and null until the probe listens; "clicks" is then missing
// from the reply.
ClickTally* click_tally = nullptr;

QJsonObject Counters() {
    QJsonObject counters;
    counters[QStringLiteral("paints")] = static_cast<qint64>(GetPaintCount());
    if (paint_tally != nullptr) counters[QStringLiteral("painted")] = paint_tally->ByClass();
    counters[QStringLiteral("idle_updates")] = static_cast<qint64>(CommandBar::GetUpdateCount());
    if (click_tally != nullptr) counters[QStringLiteral("clicks")] = click_tally->Count();
    return counters;
}

QJsonObject StaleCommands() {
    QJsonArray stale;
    for (CommandBar* bar : CommandBar::GetAll()) {
        // The window is checked first, as a bar without one has no widget to ask for its
        // visibility.
        if (!bar->IsWindow() || !bar->GetWidget()->isVisible()) continue;
        Window* target = bar->GetCommandTarget();
        for (const StaleCommand& command : bar->FindStaleCommands()) {
            QJsonObject entry;
            entry[QStringLiteral("bar")] = ClassName(*bar);
            // A bar can be without a target; its name is then empty rather than the entry dropped.
            entry[QStringLiteral("target")] = target != nullptr ? ClassName(*target) : QString();
            entry[QStringLiteral("window")] = bar->GetWidget()->window()->windowTitle();
            entry[QStringLiteral("id")] = command.id;
            // The state on the bar and the one its target gives stand side by side, so the reader
            // sees which way they differ.
            entry[QStringLiteral("shown")] = command.shown_enabled;
            entry[QStringLiteral("handler")] = command.target_enabled;
            stale.append(entry);
        }
    }
    QJsonObject reply;
    reply[QStringLiteral("stale")] = stale;
    return reply;
}

// One connection's requests, a line each.
void Serve(QLocalSocket* socket) {
    // The socket is also the context object, so the handler goes away with it. One signal may
    // bring several requests or half of one: whole lines are answered in order, and the rest stays
    // buffered until its line end arrives.
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine()) {
            const QByteArray request = socket->readLine().trimmed();
            socket->write(DisplayProbe::Answer(request) + '\n');
        }
        // Sends what it can now instead of waiting for the event loop to come round again.
        socket->flush();
    });
    // deleteLater rather than delete, as the signal comes from the socket itself.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}

}  // namespace

// The request must match exactly, in lower case and without spaces around it; Serve trims the line
// first. An unknown request still gets a JSON object, so a client waiting for its line is not left
// hanging.
QByteArray DisplayProbe::Answer(const QByteArray& request) {
    QJsonObject reply;
    if (request == "screen") {
        reply = Screen();
    } else if (request == "counters") {
        reply = Counters();
    } else if (request == "stale-commands") {
        reply = StaleCommands();
    } else {
        reply[QStringLiteral("error")] = QStringLiteral("unknown request");
    }
    // Compact form has no line breaks, and those inside texts are escaped, so the newline Serve
    // adds marks the end of the reply.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Call it after the application object exists. False means that nothing was installed: the
// variable is unset or empty, there is no application, or the server could not listen.
bool DisplayProbe::StartFromEnvironment() {
    const QString path = qEnvironmentVariable(kDisplayProbeVariable);
    if (path.isEmpty() || QCoreApplication::instance() == nullptr) return false;
    // It lives as long as the application, whose child it is.
    auto* server = new QLocalServer(QCoreApplication::instance());
    // Must come before listen: on Unix a socket file left by a process that crashed would make
    // listen fail with the address in use.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    // Made only once the server listens, so a failed start leaves no filter behind. As children of
    // the server the tallies go when it does, and Qt drops a destroyed object from the filters.
    paint_tally = new PaintTally(server);
    QCoreApplication::instance()->installEventFilter(paint_tally);
    click_tally = new ClickTally(server);
    QCoreApplication::instance()->installEventFilter(click_tally);
    // One signal may stand for several waiting connections, so they are taken until none is left.
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) Serve(socket);
    });
    return true;
}

}  // namespace ui
