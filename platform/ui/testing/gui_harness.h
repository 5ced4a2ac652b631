#pragma once

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/window.h"

// The harness of the desktop layer's tests. Its main (gui_test_main.cpp)
// runs every test on the offscreen platform with the stand-in fonts loaded
// from their files, under ui::Application. A test derives from GuiTest:
//
//   class MyTest : public ui::testing::GuiTest {};
//   TEST_F(MyTest, Paints) {
//       MyWindow w;
//       ASSERT_TRUE(w.CreateEx(nullptr, 0, ui::WS_VISIBLE, {0, 0, 100, 50}));
//       Click(&w, {10, 10});
//       const QImage image = Grab(&w);
//       EXPECT_EQ(PixelAt(image, 0, 0), ui::RGB(169, 177, 184));
//   }
//
// When a test fails, every visible top-level window and every image given
// to KeepImage is saved as a PNG in ArtifactFolder().
namespace ui::testing {

class GuiTest : public ::testing::Test {
public:
    // Called by the harness at a test's first failure, while its windows
    // still exist.
    static void SaveOnFailure();

protected:
    // A window clicked as the window system would, once the test is ready
    // (click_witness.h).
    class ClickWitness;

    void SetUp() override;
    void TearDown() override;

    // Runs the event loop until nothing is pending (and at least ms).
    static void ProcessEvents(int ms = 0);
    // Processes events until done() or the time-out; done()'s last answer.
    static bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 5000);

    // Waits until the window's top-level window is the active one (the
    // offscreen platform activates windows from the event loop).
    static bool WaitForActive(Window* window, int timeout_ms = 5000);

    // Input to a window's client area, in client coordinates.
    static void Click(Window* window, Point point, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void DoubleClick(Window* window, Point point);
    static void Press(Window* window, Point point, Qt::MouseButton button = Qt::LeftButton);
    static void Release(Window* window, Point point, Qt::MouseButton button = Qt::LeftButton);
    // Input as the window system delivers it: to the top-level window,
    // which hands it to the window that holds the mouse capture, if any,
    // else to the one under the point (client coordinates of window).
    static void SystemPress(Window* window, Point point);
    static void SystemRelease(Window* window, Point point);
    static void MouseMove(Window* window, Point point);
    // Press at from, move to to, release there.
    static void Drag(Window* window, Point from, Point to);
    // Files of the desktop dragged onto the window and dropped at point, as
    // local file URLs; true when the window took the drag.
    static bool DropFiles(Window* window, Point point, const QStringList& paths);
    // delta: 120 a notch.
    static void Wheel(Window* window, Point point, int delta);
    // A key press and release to the widget that has the focus (or to the
    // window's client widget when it is given).
    static void Key(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    Window* window = nullptr);
    // Any text: characters outside ASCII arrive with their text, as from an
    // input method.
    static void Type(const QString& text, Window* window = nullptr);
    // Presses the key (Tab by default) count times at the focused widget;
    // after each press, the first of the windows that is or holds the
    // focused window (null when none does).
    static std::vector<Window*> FocusTrail(const std::vector<Window*>& windows, int count,
                                           int qt_key = Qt::Key_Tab,
                                           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The first of the windows that is or holds the focused window; null
    // when none does.
    static Window* FocusedAmong(const std::vector<Window*>& windows);

    // The window as it shows now (frame included), in 32-bit form.
    static QImage Grab(Window* window);
    static COLORREF PixelAt(const QImage& image, int x, int y);
    // The icon's picture of size x size pixels, in the 32-bit premultiplied
    // form of the resources' bitmaps; null when the icon is.
    static QImage IconPicture(const QIcon& icon, int size);

    // The desktop services every test runs with, fresh for each test.
    static ScriptedServices& Scripted();

    // "Now" of the foundation's clock (a FILETIME count), until the test ends.
    static void SetNow(int64_t file_time);
    // The cursor position the layer reports, until the test ends.
    static void SetCursor(Point screen_point);

    // Sets the C library's numeric locale to German (a comma for the
    // decimal mark), made from the system's sources when it is not
    // installed; false when it cannot be had. The test sets "C" back.
    static bool UseGermanNumbers();

    // Saved with the window pictures should the test fail.
    void KeepImage(const QImage& image, const std::string& name);
    // Where failing tests leave their pictures (made when needed).
    static QString ArtifactFolder();
    // Saves the visible top-level windows and the kept images now; the
    // files written.
    std::vector<QString> SaveImages(const std::string& prefix);

private:
    static GuiTest* current_;
    std::vector<std::pair<std::string, QImage>> kept_;
    bool saved_ = false;
    std::string name_;
};

}  // namespace ui::testing
