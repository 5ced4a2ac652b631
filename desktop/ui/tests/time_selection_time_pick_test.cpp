#include "desktop/ui/time_selection_time_pick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

class TimePickTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 200, 60}));
        ASSERT_TRUE(pick_.CreateControl(&parent_, 22180, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                        Rect{10, 10, 110, 30}, CBrixString()));
        ASSERT_TRUE(WaitForActive(&parent_));
        // 10:30 local on a summer day.
        SYSTEMTIME start{2026, 7, 0, 14, 10, 30, 0, 0};
        ASSERT_TRUE(pick_.SetTimeOfDay(start));
    }
    void TearDown() override {
        if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1); else unsetenv("TZ");
        tzset();
        GuiTest::TearDown();
    }

    CBrixString Enter(const char* typed) {
        pick_.SetFocus();
        ProcessEvents();
        pick_.SetWindowText(CBrixString(""));
        Type(typed);
        Key(Qt::Key_Return);
        ProcessEvents();
        return pick_.GetWindowText();
    }

    Window parent_;
    CTimeSelectionTimePick pick_;
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(TimePickTest, TypedTimesAreReadOnEnter) {
    EXPECT_EQ(pick_.GetWindowText(), CBrixString("10:30 AM"));
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"930p", "09:30 PM"},
        {"1215a", "12:15 AM"},
        {"1330", "01:30 PM"},
        // Keys that leave a time's shape are not taken: a fifth digit,
        // letters but a and p. A shaped text that is no time ("975",
        // hour 24) keeps the time, and is never read as another one.
        {"975", "01:30 PM"},
        {"12345", "12:34 AM"},
        {"2400", "12:34 AM"},
        {"25:99", "12:34 AM"},
        {"1x2y0", "01:20 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Enter(c.typed), CBrixString(c.shown)) << c.typed;
    }
    SYSTEMTIME local{};
    ASSERT_TRUE(pick_.GetTimeOfDay(&local));
    EXPECT_EQ(local.wDay, 14);
    EXPECT_EQ(local.wHour, 1);
    EXPECT_EQ(local.wMinute, 20);
}

TEST_F(TimePickTest, HourTwentyFourIsRefusedAndKeepsTheTime) {
    const int64_t before = pick_.GetTime();
    pick_.SetWindowText(CBrixString("2400"));
    EXPECT_FALSE(pick_.ParseText());
    EXPECT_EQ(pick_.GetTime(), before);
    pick_.SetWindowText(CBrixString("2359"));
    EXPECT_TRUE(pick_.ParseText());
}

TEST_F(TimePickTest, PIsRefusedWhileAmShows) {
    pick_.SetFocus();
    ProcessEvents();
    Key(Qt::Key_End);
    Type("p");
    EXPECT_EQ(pick_.GetWindowText(), CBrixString("10:30 AM"));
    pick_.SetWindowText(CBrixString("10:30"));
    Key(Qt::Key_End);
    Type("p");
    EXPECT_EQ(pick_.GetWindowText(), CBrixString("10:30p"));
}

// The field's editing keys are the field's: Ctrl+A selects its text, so that
// what is typed next replaces it (the letter filter took the A).
TEST_F(TimePickTest, CtrlASelectsTheTimeAndTypingReplacesIt) {
    pick_.SetFocus();
    ProcessEvents();
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("7:45 pm");
    EXPECT_EQ(pick_.GetWindowText(), CBrixString("7:45 pm"));
    Key(Qt::Key_Return);
    EXPECT_EQ(pick_.GetWindowText(), CBrixString("07:45 PM"));
}

}  // namespace
}  // namespace ui
