#include "platform/ui/display_probe.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <memory>

#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

// A window whose press may open a modal window, as a picker that opens on
// the press does.
class Opener : public Window {
public:
    void OnLButtonDown(uint32_t, Point) override {
        if (!opens) return;
        modal = std::make_unique<QWidget>();
        modal->setWindowModality(Qt::ApplicationModal);
        modal->resize(60, 40);
        modal->show();
    }
    void OnLButtonUp(uint32_t, Point) override { ++releases; }

    bool opens = false;
    std::unique_ptr<QWidget> modal;
    int releases = 0;
};

class DisplayProbeTest : public testing::GuiTest {
protected:
    static void SetUpTestSuite() {
        const QString path = QDir::temp().filePath(
            QStringLiteral("korvane-probe-test-%1").arg(QCoreApplication::applicationPid()));
        qputenv(kDisplayProbeVariable, path.toUtf8());
        started_ = DisplayProbe::StartFromEnvironment();
        qunsetenv(kDisplayProbeVariable);
    }

    // The clicks the probe has counted as taken.
    static qint64 Clicks() {
        const QJsonObject counters =
            QJsonDocument::fromJson(DisplayProbe::Answer("counters")).object();
        return counters.value(QStringLiteral("clicks")).toInteger(-1);
    }

    static inline bool started_ = false;
};

// The display tests send keys only once the clicks before them are counted
// as taken: a click whose release never comes to be counted holds them
// until the step fails, and one counted twice lets them go too early.
TEST_F(DisplayProbeTest, EachClickIsTakenOnceAlsoWhenItsPressOpensAModalWindow) {
    ASSERT_TRUE(started_);
    const struct {
        const char* what;
        bool opens;
        int releases_seen;
    } cases[] = {
        {"a plain click", false, 1},
        // The release comes to a window blocked by then: nothing sees it.
        {"a press that opens a modal window", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opener window;
        window.opens = c.opens;
        ASSERT_TRUE(window.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 60}));
        ASSERT_TRUE(WaitForActive(&window));
        const qint64 before = Clicks();
        SystemPress(&window, Point{5, 5});
        SystemRelease(&window, Point{5, 5});
        ProcessEvents();
        EXPECT_EQ(window.releases, c.releases_seen);
        EXPECT_EQ(Clicks(), before + 1);
    }
}

}  // namespace
}  // namespace ui
