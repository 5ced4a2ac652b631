/*
 * Gives each GUI test a fresh set of scripted services, feeds its windows synthetic input, and
 * keeps pictures of them when it fails. SetUp registers the running test in a static pointer,
 * through which the static failure hook finds the test's name and kept images; TearDown clears it
 * and takes back the fixed clock and cursor. Input goes straight to a widget or, for the System
 * calls, through the top-level QWindow. Whatever Qt posts in answer is handled only once a test
 * runs the event loop through ProcessEvents or one of the waits.
 */
#include "platform/ui/testing/gui_harness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include "foundation/time/file_time.h"
#include "platform/ui/cursor.h"

namespace ui::testing {

namespace {

// Lives at file level because the clock source is a plain function, which cannot carry a value of
// its own.
int64_t g_now = 0;

int64_t FixedNow() { return g_now; }

// Makes a test name usable as a file name: "Suite/Case.Paints/0" becomes "Suite_Case.Paints_0", so
// a slash does not turn into a folder.
QString SafeName(const std::string& text) {
    QString name = QString::fromStdString(text);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') &&
            c != QLatin1Char('.')) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

// Picks who receives keys: the given window, else the focused widget, else the active modal
// widget, else the active window. The result is null when none of these exists, and callers must
// check for that.
QWidget* Target(Window* window) {
    if (window != nullptr) {
        return window->GetClientWidget();
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

// The deepest widget under a point of window's client area (a compound
// widget takes its mouse input in a child such as its viewport), with the
// point in its coordinates.
QWidget* MouseTarget(Window* window, Point point, QPoint* local) {
    QWidget* widget = window->GetClientWidget();
    QWidget* child = widget->childAt(point.x, point.y);
    QWidget* target = child != nullptr ? child : widget;
    *local = target->mapFrom(widget, QPoint(point.x, point.y));
    return target;
}

}  // namespace

// Allocated once and not deleted, so the reference stays valid up to the end of the process. SetUp
// resets the object between tests rather than replacing it.
ScriptedServices& GuiTest::Scripted() {
    static ScriptedServices* services = new ScriptedServices();
    return *services;
}

GuiTest* GuiTest::current_ = nullptr;

void GuiTest::SaveOnFailure() {
    if (current_ == nullptr || current_->saved_) {
        return;
    }
    // Set before the pictures are taken, because grabbing a window paints it: a failure reported
    // while painting then returns at once instead of starting another save.
    current_->saved_ = true;
    // The test's name was taken in SetUp: gtest holds its lock while it
    // reports a failure.
    for (const QString& file : current_->SaveImages(current_->name_)) {
        std::fprintf(stderr, "saved window image %s\n", file.toLocal8Bit().constData());
    }
}

// A test class with its own SetUp must call this one first, or it runs with the previous test's
// services and images.
void GuiTest::SetUp() {
    current_ = this;
    saved_ = false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                            : std::string("test");
    kept_.clear();
    Scripted().Reset();
    Services::SetCurrent(&Scripted());
}

void GuiTest::TearDown() {
    // Does nothing if the pictures were already saved at the first failure. It has to run before
    // the windows are hidden below, since SaveImages takes visible ones only.
    if (HasFailure()) {
        SaveOnFailure();
    }
    current_ = nullptr;
    // The clock and cursor sources are global to the process; left in place, a fixed time would
    // carry over into the next test. The scripted services are set again in case the test
    // installed others.
    SetFileTimeSource(nullptr);
    SetCursorPosSource(nullptr);
    Services::SetCurrent(&Scripted());
    // Windows the test left open go before the next test starts.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->hide();
    }
    ProcessEvents();
}

void GuiTest::ProcessEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::sendPostedEvents();
        // Objects given to deleteLater() need this explicit call: processEvents alone does not
        // deliver their deletion when no outer event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The loop body runs at least once, so ms = 0 still makes one full pass; with 50 the
        // passes repeat until 50 ms have gone by.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (timer.elapsed() < ms);
}

bool GuiTest::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout_ms) {
            // Asks once more, since the last round of events may have made the condition true
            // after it was last tested. A condition that holds from the start returns without any
            // events being processed.
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

bool GuiTest::WaitForActive(Window* window, int timeout_ms) {
    if (window == nullptr || !window->IsWindow()) {
        return false;
    }
    QWidget* top = window->GetWidget()->window();
    top->activateWindow();
    // The lambda keeps a bare pointer to the top-level widget, so the window must not be destroyed
    // while this waits.
    return WaitUntil([top] { return top->isActiveWindow(); }, timeout_ms);
}

// The event goes to the deepest child under the point, with the point converted to that child's
// coordinates. Mouse capture plays no part in the choice; SystemPress and SystemRelease are there
// for that.
void GuiTest::Click(Window* window, Point point, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers) {
    QPoint local;
    QWidget* target = MouseTarget(window, point, &local);
    QTest::mouseClick(target, button, modifiers, local);
}

void GuiTest::DoubleClick(Window* window, Point point) {
    QPoint local;
    QWidget* target = MouseTarget(window, point, &local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
}

void GuiTest::Press(Window* window, Point point, Qt::MouseButton button) {
    QPoint local;
    QWidget* target = MouseTarget(window, point, &local);
    QTest::mousePress(target, button, Qt::NoModifier, local);
}

void GuiTest::Release(Window* window, Point point, Qt::MouseButton button) {
    QPoint local;
    QWidget* target = MouseTarget(window, point, &local);
    QTest::mouseRelease(target, button, Qt::NoModifier, local);
}

namespace {

// The point in the coordinates of the window's top-level window.
QWindow* TopLevelAt(Window* window, Point point, QPoint* at) {
    QWidget* widget = window->GetClientWidget();
    *at = widget->mapTo(widget->window(), QPoint(point.x, point.y));
    // The handle is null until the top-level widget has a native window, so the window must have
    // been shown before system input is sent to it.
    return widget->window()->windowHandle();
}

}  // namespace

void GuiTest::SystemPress(Window* window, Point point) {
    QPoint at;
    QWindow* top = TopLevelAt(window, point, &at);
    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, at);
}

void GuiTest::SystemRelease(Window* window, Point point) {
    QPoint at;
    QWindow* top = TopLevelAt(window, point, &at);
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, at);
}

void GuiTest::MouseMove(Window* window, Point point) {
    QWidget* widget = window->GetClientWidget();
    // Goes to the client widget itself, not to a child under the point, and reports no button as
    // held, even in the middle of Drag. A window under test has to know from the earlier press
    // that it is being dragged.
    QMouseEvent move(QEvent::MouseMove, QPointF(point.x, point.y),
                     widget->mapToGlobal(QPointF(point.x, point.y)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Press and Release each look up the widget under their own point, so they can reach different
// children when from and to lie over different ones.
void GuiTest::Drag(Window* window, Point from, Point to) {
    Press(window, from);
    MouseMove(window, to);
    Release(window, to);
}

bool GuiTest::DropFiles(Window* window, Point point, const QStringList& paths) {
    QWidget* widget = window->GetClientWidget();
    // Lives on the stack through both events, which are delivered synchronously; a handler must
    // take what it needs and not keep the pointer.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.push_back(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    const QPoint at(point.x, point.y);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // As in a real drag, a window that refuses the enter event gets no drop. The result tells only
    // that the drag was taken, not what the drop handler did with the files.
    if (!enter.isAccepted() || !widget->acceptDrops()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return true;
}

void GuiTest::Wheel(Window* window, Point point, int delta) {
    QWidget* widget = window->GetClientWidget();
    const QPointF local(point.x, point.y);
    // Only the angle delta is filled in. A delta of -240 is two notches towards the user.
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void GuiTest::Key(int qt_key, Qt::KeyboardModifiers modifiers, Window* window) {
    QWidget* target = Target(window);
    if (target != nullptr) {
        QTest::keyClick(target, static_cast<Qt::Key>(qt_key), modifiers);
    }
}

void GuiTest::Type(const QString& text, Window* window) {
    // Looked up once for the whole text, so the characters keep going to the same widget even if
    // one of them moves the focus.
    QWidget* target = Target(window);
    if (target == nullptr) {
        return;
    }
    // QTest knows keys for ASCII only; other characters (a surrogate pair as
    // one) arrive as key events that carry their text, as from an input method.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClicks(target, QString(c));
            continue;
        }
        QString character(c);
        // A character beyond U+FFFF, such as U+1F600, takes two QChars. Both go into one event and
        // the index skips the second, so the widget does not see two broken halves.
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            character.append(text.at(++i));
        }
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

Window* GuiTest::FocusedAmong(const std::vector<Window*>& windows) {
    // Climbs from the focused window through its parents, so the nearest match wins regardless of
    // list order: with a panel and an edit field inside it both listed, focus in the field gives
    // the field.
    for (Window* focus = Window::GetFocus(); focus != nullptr; focus = focus->GetParent()) {
        if (std::find(windows.begin(), windows.end(), focus) != windows.end()) {
            return focus;
        }
    }
    return nullptr;
}

std::vector<Window*> GuiTest::FocusTrail(const std::vector<Window*>& windows, int count, int qt_key,
                                         Qt::KeyboardModifiers modifiers) {
    std::vector<Window*> trail;
    for (int i = 0; i < count; ++i) {
        // No window is passed, so each round sends the key to wherever the previous one left the
        // focus. Null entries are kept, so the trail has exactly count entries and its positions
        // match the presses.
        Key(qt_key, modifiers);
        ProcessEvents();
        trail.push_back(FocusedAmong(windows));
    }
    return trail;
}

QImage GuiTest::Grab(Window* window) {
    if (window == nullptr || !window->IsWindow()) {
        return QImage();
    }
    return window->GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

COLORREF GuiTest::PixelAt(const QImage& image, int x, int y) {
    // Points outside the image give this value instead of being read. A null image, which Grab
    // returns for a window that is not open, gives it for every point.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return 0xFFFFFFFF;
    }
    return FromPixel(image.pixel(x, y));
}

QImage GuiTest::IconPicture(const QIcon& icon, int size) {
    if (icon.isNull()) {
        return QImage();
    }
    // QIcon may return a smaller picture than asked for if it holds no larger one, so a test
    // should check the image's size before comparing pixels.
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void GuiTest::SetNow(int64_t file_time) {
    // Stored before the source is installed, so the clock cannot report an earlier test's time.
    // Calling again moves the clock.
    g_now = file_time;
    SetFileTimeSource(&FixedNow);
}

void GuiTest::SetCursor(Point screen_point) {
    SetCursorPosSource([screen_point] { return screen_point; });
}

void GuiTest::KeepImage(const QImage& image, const std::string& name) {
    // A deep copy, so later painting into the caller's image or its buffer does not change what
    // gets saved.
    kept_.emplace_back(name, image.copy());
}

QString GuiTest::ArtifactFolder() {
    QString folder = qEnvironmentVariable("KORVANE_GUI_ARTIFACT_DIR");
    if (folder.isEmpty()) {
        folder = QDir::current().filePath(QStringLiteral("gui_failures"));
    }
    // Creates missing parent folders too, and leaves an existing folder as it is.
    QDir().mkpath(folder);
    return folder;
}

bool GuiTest::UseGermanNumbers() {
    // The installed locale is tried first. Failing that, localedef builds one in the artifact
    // folder, LOCPATH points the C library there, and the same call is tried again. Both the
    // locale and LOCPATH apply to the whole process, not just this test.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return true;
    const std::string folder = ArtifactFolder().toStdString() + "/locales";
    const std::string made = "mkdir -p " + folder + " && localedef -i de_DE -f UTF-8 " + folder +
                             "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0) return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

std::vector<QString> GuiTest::SaveImages(const std::string& prefix) {
    std::vector<QString> files;
    const QDir folder(ArtifactFolder());
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) {
            continue;
        }
        // With the prefix "Suite.Paints" the windows become Suite.Paints_window0.png,
        // Suite.Paints_window1.png and so on, and an image kept as "before" becomes
        // Suite.Paints_before.png. Kept images need distinct names within a test, or the later
        // file replaces the earlier.
        const QString file = folder.filePath(SafeName(prefix) + QStringLiteral("_window%1.png").arg(n++));
        if (widget->grab().toImage().save(file, "PNG")) {
            files.push_back(file);
        }
    }
    for (const auto& [name, image] : kept_) {
        const QString file = folder.filePath(SafeName(prefix + "_" + name) + QStringLiteral(".png"));
        // Only files actually written are returned, so the list can be shorter than the number of
        // pictures.
        if (image.save(file, "PNG")) {
            files.push_back(file);
        }
    }
    return files;
}

}  // namespace ui::testing
