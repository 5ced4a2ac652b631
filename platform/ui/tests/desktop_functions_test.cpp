/*
 * Checks the helpers that link the programs to the desktop: bitmap and clipboard conversion,
 * modifier and lock keys, the hand-over from a second start to the first, and number formats under
 * a foreign locale. What needs a separate process is written as a DISABLED_ test, which a normal
 * run skips; its partner starts this same program again with a filter for it and judges the exit
 * code or the output. Several tests change environment variables of the whole process and put the
 * earlier values back at their end, so they must not run side by side in threads.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <unistd.h>

#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/input_state.h"
#include "platform/ui/previous_instance_detector.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"

namespace ui {
namespace {

class DesktopFunctionsTest : public testing::GuiTest {
protected:
    // Runs one disabled test of this program in a child process.
    static int RunChild(const QString& test, const QProcessEnvironment& environment,
                        QByteArray* output = nullptr) {
        // Gives the child's exit code, which GoogleTest sets to 0 when its tests pass. -1 stands
        // for a child that did not start, ran longer than the limit or crashed. With merged
        // channels, output holds the error stream as well.
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Both arguments are needed: the first lets DISABLED_ tests run at all, the second keeps
        // the child to the one test asked for.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=") + test});
        if (!child.waitForStarted(10000)) {
            return -1;
        }
        // Processes events meanwhile: the parent may be asked things.
        if (!WaitUntil([&] { return child.state() == QProcess::NotRunning; }, 60000)) {
            child.kill();
            child.waitForFinished();
            return -1;
        }
        if (output != nullptr) *output = child.readAll();
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }
};

TEST_F(DesktopFunctionsTest, ImagesTurnTheirRowsOnTheWay) {
    CBrixImage image;
    ASSERT_TRUE(image.Create(4, 3));
    for (int32_t i = 0; i < 12; ++i) {
        CBrixImagePixel pixel;
        // A pixel's value carries its index, so a misplaced pixel names the place it came from.
        pixel.SetValue(0xFF000000u | static_cast<uint32_t>(i));
        image.SetPixelAt(i, pixel);
    }
    // The image stores its bottom row first and QImage its top row. With 4 pixels a row, indices 8
    // to 11 form the top row, and index 3 ends up at (3, 2).
    const QImage bitmap = CreateBitmap(image);
    ASSERT_EQ(bitmap.size(), QSize(4, 3));
    EXPECT_EQ(bitmap.pixel(0, 0), 0xFF000008u);  // index 8 is the top-left pixel
    EXPECT_EQ(bitmap.pixel(3, 2), 0xFF000003u);

    CBrixImage back;
    ASSERT_TRUE(LoadFromBitmap(back, bitmap));
    for (int32_t i = 0; i < 12; ++i) {
        CBrixImagePixel pixel;
        ASSERT_TRUE(back.GetPixel(i, pixel));
        EXPECT_EQ(pixel.GetValue(), 0xFF000000u | static_cast<uint32_t>(i));
    }

    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    CBrixImage opaque;
    // A format without alpha must load as opaque, 255, while the ARGB picture further down keeps
    // its 128.
    ASSERT_TRUE(LoadFromBitmap(opaque, rgb));
    CBrixImagePixel pixel;
    ASSERT_TRUE(opaque.GetPixelAt(1, 1, pixel));
    EXPECT_EQ(pixel.alpha, 255);
    EXPECT_EQ(pixel.red, 10);
    EXPECT_EQ(pixel.blue, 30);

    QImage translucent(1, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(10, 20, 30, 128));
    ASSERT_TRUE(LoadFromBitmap(opaque, translucent));
    ASSERT_TRUE(opaque.GetPixelAt(0, 0, pixel));
    EXPECT_EQ(pixel.alpha, 128);

    EXPECT_FALSE(LoadFromBitmap(opaque, QImage()));
    EXPECT_TRUE(CreateBitmap(CBrixImage()).isNull());
}

TEST_F(DesktopFunctionsTest, ScaledBitmapsAndTheClipboard) {
    CBrixImage image;
    ASSERT_TRUE(image.Create(2, 2));
    CBrixImagePixel white;
    image.Fill(white);
    const QImage scaled = CreateScaledBitmap(image, 7, 5);
    EXPECT_EQ(scaled.size(), QSize(7, 5));
    // Pixels left at their default are expected to be white, and scaling must keep them so.
    EXPECT_EQ(qRed(scaled.pixel(3, 2)), 255);
    EXPECT_TRUE(CreateScaledBitmap(image, 0, 5).isNull());

    CBrixImage pasted;
    EXPECT_FALSE(LoadFromClipboard(pasted));  // an empty clipboard
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    Scripted().SetClipboardImage(picture);
    ASSERT_TRUE(LoadFromClipboard(pasted));
    EXPECT_EQ(pasted.GetWidth(), 3);
    EXPECT_EQ(pasted.GetHeight(), 2);
}

TEST_F(DesktopFunctionsTest, ModifierKeysFollowTheEventBeingDispatched) {
    struct Probe : Window {
        // The keys are read inside the handler because their state belongs to the event being
        // dispatched; the test looks at the stored flags afterwards.
        void OnLButtonDown(uint32_t, Point) override {
            control = IsControlKeyDown();
            shift = IsShiftKeyDown();
            alt = IsAltKeyDown();
        }
        bool control = false, shift = false, alt = false;
    } probe;
    ASSERT_TRUE(probe.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 40, 40}));
    Click(&probe, Point{3, 3}, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(probe.control);
    EXPECT_TRUE(probe.shift);
    EXPECT_TRUE(probe.alt);
    // Offscreen has no keyboard indicators.
    EXPECT_FALSE(IsCapsLockOn());

    Rect rect = probe.GetWindowRect();
    // The probe has no border, so its window rectangle comes out at the client origin with its
    // size kept. Without a window the rectangle stays as it is.
    ScreenToClientRect(&probe, rect);
    EXPECT_EQ(rect, (Rect{0, 0, 40, 40}));
    Rect untouched{1, 2, 3, 4};
    ScreenToClientRect(nullptr, untouched);
    EXPECT_EQ(untouched, (Rect{1, 2, 3, 4}));
}

// Outside X11 the lock state comes with the key events: Wayland sends the
// locked modifiers with each key, which Qt passes on as the event's native
// modifiers in xkb's mask (Shift 0x1, Lock 0x2, Control 0x4).
TEST_F(DesktopFunctionsTest, CapsLockFollowsTheLockStateOfTheLastKeyEvent) {
    // A plain QWidget, not a Window, gets the keys, so the lock state cannot depend on Window's
    // own handlers.
    QWidget field;
    field.show();
    const auto key = [&](QEvent::Type type, quint32 native, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, Qt::Key_A, modifiers, 38, 0x61, native, QStringLiteral("a"));
        // sendEvent delivers before it returns, so the lock state can be asked for right after.
        QApplication::sendEvent(&field, &event);
    };
    struct LockCase {
        QEvent::Type type;
        quint32 native;
        Qt::KeyboardModifiers modifiers;
        bool on;
    };
    // The order matters, as the state is carried from event to event: the third row must clear
    // what the first two set, and the last must clear the lock of 0x3, which is Shift 0x1 with
    // Lock 0x2.
    const LockCase cases[] = {
        {QEvent::KeyPress, 0x2, Qt::NoModifier, true},
        {QEvent::KeyRelease, 0x2, Qt::NoModifier, true},
        {QEvent::KeyPress, 0x0, Qt::NoModifier, false},
        // Shift held is no lock; Shift with the lock on still is one.
        {QEvent::KeyPress, 0x1, Qt::ShiftModifier, false},
        {QEvent::KeyPress, 0x3, Qt::ShiftModifier, true},
        {QEvent::KeyPress, 0x4, Qt::ControlModifier, false},
    };
    for (const LockCase& c : cases) {
        key(c.type, c.native, c.modifiers);
        EXPECT_EQ(IsCapsLockOn(), c.on) << "native modifiers " << c.native;
    }
}

// The second start of the same program: run by the test below in a process
// of its own.
TEST_F(DesktopFunctionsTest, DISABLED_SecondStart) {
    CPreviousInstanceDetector detector;
    detector.SetSearchText(FromQStringAnsi(qEnvironmentVariable("KORVANE_TEST_INSTANCE")));
    // True means an earlier instance was found, so this process should end without showing a
    // window.
    ASSERT_TRUE(detector.ActivatePrevious());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->isVisible());
    }
}

TEST_F(DesktopFunctionsTest, ASecondStartActivatesTheFirstAndEnds) {
    // The process id keeps test runs at the same time from finding each other's instance.
    const QString name = QStringLiteral("instance-test-%1").arg(getpid());
    CPreviousInstanceDetector first;
    first.SetSearchText(FromQStringAnsi(name));
    int activations = 0;
    first.SetActivateHandler([&] { ++activations; });
    // With no earlier instance the call returns false and this detector starts to listen, so the
    // handler is set before it.
    ASSERT_FALSE(first.ActivatePrevious());
    ASSERT_TRUE(first.IsListening());
    EXPECT_TRUE(ToQString(first.GetServerName()).contains(QStringLiteral("-%1-").arg(getuid())));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_TEST_INSTANCE"), name);
    // RunChild keeps processing events while it waits, which lets the first instance answer from
    // this same thread. The activation may still arrive after the child has ended, hence the wait
    // below.
    EXPECT_EQ(RunChild(QStringLiteral("DesktopFunctionsTest.DISABLED_SecondStart"), environment), 0);
    EXPECT_TRUE(WaitUntil([&] { return activations == 1; }));
}

// A start with its own data folder, or on another display, is an instance
// of its own; the same folder on the same display finds the first.
TEST_F(DesktopFunctionsTest, TheDataFolderAndTheDisplayMakeAnInstance) {
    const QString name = QStringLiteral("scope-test-%1").arg(getpid());
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":97");
    CPreviousInstanceDetector first;
    first.SetSearchText(FromQStringAnsi(name));
    first.SetInstanceScope(CBrixString("/home/ann/.config/Korvane/"));
    first.SetActivateHandler([] {});
    ASSERT_FALSE(first.ActivatePrevious());
    const struct {
        const char* name;
        const char* scope;
        const char* display;
        bool same;
    } cases[] = {
        {"same folder and display", "/home/ann/.config/Korvane/", ":97", true},
        {"own data folder", "/tmp/journey/user/", ":97", false},
        {"another display", "/home/ann/.config/Korvane/", ":98", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("DISPLAY", c.display);
        CPreviousInstanceDetector later;
        later.SetSearchText(FromQStringAnsi(name));
        later.SetInstanceScope(CBrixString(c.scope));
        later.SetTimeout(500);
        EXPECT_EQ(later.ActivatePrevious(), c.same);
        // The two results are opposites: a start that finds the first does not listen, and one
        // that finds nobody becomes an instance itself.
        EXPECT_EQ(later.IsListening(), !c.same);
    }
    // A runtime folder so deep that the name would not fit a socket's path
    // still has one instance.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // 75 bytes: too long for the program's name, long enough for a digest.
    ASSERT_LT(base.path().size(), 70);
    // Fills the path up to 75 bytes: a base of 20 gets a slash and 74 - 20 = 54 letters.
    const QString deep = base.path() + QStringLiteral("/") +
                         QString(74 - base.path().size(), QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    // Set explicitly because mkpath follows the umask, and a runtime folder open to others is not
    // used for the socket.
    ASSERT_TRUE(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    {
        CPreviousInstanceDetector deep_first;
        deep_first.SetSearchText(FromQStringAnsi(name));
        deep_first.SetActivateHandler([] {});
        ASSERT_FALSE(deep_first.ActivatePrevious());
        EXPECT_TRUE(deep_first.IsListening());
        // A Unix socket path on Linux has 108 bytes with its closing zero, so 107 remain. The
        // folder and a slash take 76 of them, which leaves 31 for the name.
        EXPECT_LE(QFile::encodeName(ToQString(deep_first.GetServerName())).size(), 107);
        CPreviousInstanceDetector deep_later;
        deep_later.SetSearchText(FromQStringAnsi(name));
        deep_later.SetTimeout(500);
        EXPECT_TRUE(deep_later.ActivatePrevious());
    }
    // qgetenv gives a null array for a variable that was not set; such a variable is removed
    // again, not set to an empty value.
    if (runtime.isNull()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    if (display.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", display);
    }
}

TEST_F(DesktopFunctionsTest, AStaleSocketIsTakenOver) {
    const QString name = QStringLiteral("stale-test-%1").arg(getpid());
    CPreviousInstanceDetector gone;
    gone.SetSearchText(FromQStringAnsi(name));
    // What a crashed instance leaves: the socket's file with nobody behind it.
    const QString path = QDir::temp().filePath(ToQString(gone.GetServerName()));
    // filePath returns an absolute server name unchanged and places a bare name in the temporary
    // folder, so the file lands on the socket's path in both cases.
    QFile leftover(path);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    CPreviousInstanceDetector detector;
    detector.SetSearchText(FromQStringAnsi(name));
    detector.SetTimeout(500);
    EXPECT_FALSE(detector.ActivatePrevious());
    // The path was occupied by a file nobody answers on. Listening there means the leftover was
    // replaced and not taken for a running instance.
    EXPECT_TRUE(detector.IsListening());
}

// Another user who takes the program's name in the shared temporary folder
// first must not make every start end at once: the socket lies in a folder
// only the user may write to.
TEST_F(DesktopFunctionsTest, TheInstanceSocketLiesWhereOnlyTheUserMayWrite) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir shared;
    QTemporaryDir own;
    ASSERT_TRUE(shared.isValid() && own.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::WriteOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(own.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
    const QString name = QStringLiteral("intruded-%1").arg(getpid());
    // Listening where the name used to lie, taking every start's call.
    QLocalServer taken;
    const QString shared_name = QDir::temp().filePath(QStringLiteral("korvane-%1-%2").arg(name).arg(getuid()));
    // Removes what an earlier run may have left under this name, since listen would otherwise fail
    // on it.
    QLocalServer::removeServer(shared_name);
    ASSERT_TRUE(taken.listen(shared_name));

    const struct {
        const char* name;
        QString runtime;
        bool in_runtime;
    } cases[] = {
        {"private runtime folder", own.path(), true},
        {"runtime folder open to others", shared.path(), false},
        {"no runtime folder", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        }
        CPreviousInstanceDetector detector;
        detector.SetSearchText(FromQStringAnsi(name));
        detector.SetTimeout(500);
        // Settles the server name without looking for an instance yet, so the folder can be
        // checked before a connection is tried.
        ASSERT_TRUE(detector.PrepareSearchText());
        const QString path = ToQString(detector.GetServerName());
        ASSERT_FALSE(path.isEmpty());
        EXPECT_NE(path, shared_name);
        // The slash is part of the comparison, so a folder whose name merely begins like the
        // runtime folder does not count.
        const bool in_runtime = !c.runtime.isEmpty() && path.startsWith(c.runtime + QLatin1Char('/'));
        EXPECT_EQ(in_runtime, c.in_runtime) << path.toStdString();
        const QFileInfo folder(QFileInfo(path).path());
        EXPECT_EQ(folder.ownerId(), getuid());
        // Masks out the read and write bits of group and others; a folder with mode 0700 leaves
        // none, one with 0755 would leave two.
        EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                  QFileDevice::Permissions());
        // True would mean that the detector had reached the listener in the temporary folder and
        // taken it for the first instance.
        EXPECT_FALSE(detector.ActivatePrevious()) << "the name in the shared folder was taken";
        EXPECT_TRUE(detector.IsListening());
    }
    if (runtime.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

// Run by the test below under the German locale.
TEST_F(DesktopFunctionsTest, DISABLED_NumbersUnderTheUserLocale) {
    // The user's locale is in force for everything but numbers.
    std::printf("monetary=%s\n", std::setlocale(LC_MONETARY, nullptr));
    double value = 0;
    // sscanf and snprintf follow LC_NUMERIC. With a decimal comma in force the reading would stop
    // at the point and give 1, and the writing would give 0,5000.
    std::sscanf("1.5", "%lf", &value);
    char text[32];
    std::snprintf(text, sizeof(text), "%12.4lf", 0.5);
    std::printf("read=%g written=[%s]\n", value, text);
}

TEST_F(DesktopFunctionsTest, NumbersKeepTheirPointUnderAGermanLocale) {
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    QProcess localedef;
    // Builds the German locale in a temporary folder, so the machine need not have it installed.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    ASSERT_TRUE(localedef.waitForFinished(60000));
    ASSERT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LOCPATH makes the C library look for locales in that folder, and LC_ALL takes precedence
    // over LANG and the single categories.
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    QByteArray output;
    EXPECT_EQ(RunChild(QStringLiteral("DesktopFunctionsTest.DISABLED_NumbersUnderTheUserLocale"),
                       environment, &output),
              0);
    // Proves that the German locale was in force in the child; under the C locale the number check
    // below would pass without showing anything.
    EXPECT_TRUE(output.contains("monetary=de_DE.UTF-8")) << output.toStdString();
    // 0.5000 has six characters, so the width of 12 puts six spaces before it.
    EXPECT_TRUE(output.contains("read=1.5 written=[      0.5000]")) << output.toStdString();
}

}  // namespace
}  // namespace ui
