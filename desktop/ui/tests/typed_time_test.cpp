/*
 * Tables of typed text pin down two readings of a time field. ReadTypedTime sorts text into a
 * whole time, a start that more typing can complete, or text that no further typing mends.
 * IsTimeShapedText asks only whether the text has the outline of a time, so the two can disagree:
 * 2400 is invalid as a time and yet shaped like one.
 */
#include "desktop/ui/typed_time.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedTimeTest, TimesTheStartsOfTimesAndWhatNoTypingMends) {
    constexpr auto kNo = ETypedTimeState::kInvalid;
    constexpr auto kStart = ETypedTimeState::kIncomplete;
    constexpr auto kTime = ETypedTimeState::kComplete;
    const struct {
        const char* text;
        ETypedTimeState state;
        // On the 24-hour clock: 930p gives 21, 12:15 AM gives 0 and 12:15 pm stays 12.
        int hour;
        int minute;
    } cases[] = {
        // Whole times, as typed and as the field shows them.
        {"930p", kTime, 21, 30},
        {"9:30 PM", kTime, 21, 30},
        {"09:30 PM", kTime, 21, 30},
        {"12:15 AM", kTime, 0, 15},
        {"12:15 pm", kTime, 12, 15},
        {"1215", kTime, 0, 15},  // twelve without am or pm, as with am
        {"1330", kTime, 13, 30},
        {"0930", kTime, 9, 30},
        {"23:59", kTime, 23, 59},
        {"7:05  a", kTime, 7, 5},
        // Starts of times.
        {"", kStart, 0, 0},
        {"9", kStart, 0, 0},
        {"0", kStart, 0, 0},
        {"24", kStart, 0, 0},  // 2:4x
        {"9:", kStart, 0, 0},
        {"9:3", kStart, 0, 0},
        {"095", kStart, 0, 0},  // 09:5x
        // Nothing typed after these makes a time.
        {"97", kNo, 0, 0},
        {"975", kNo, 0, 0},
        {"2400", kNo, 0, 0},
        {"12345", kNo, 0, 0},
        {"9:60", kNo, 0, 0},
        {"9:7", kNo, 0, 0},
        {"00", kNo, 0, 0},
        {":30", kNo, 0, 0},
        {"930:", kNo, 0, 0},
        {"13:30 pm", kNo, 0, 0},
        {"9:3 pm", kNo, 0, 0},
        {"9 pm", kNo, 0, 0},
        {"9:30 m", kNo, 0, 0},
        {"9:30 pmx", kNo, 0, 0},
        {"9:30 AMP", kNo, 0, 0},
        {"11:02411:24", kNo, 0, 0},
        {"11:02 M", kNo, 0, 0},
        {"11:02 9", kNo, 0, 0},
        {"9.30", kNo, 0, 0},
        {" 930", kNo, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedTime typed = ReadTypedTime(c.text);
        EXPECT_EQ(typed.state, c.state);
        // Hour and minute are compared for whole times only. The zeros in the other rows are
        // fillers and promise nothing about what the result holds then.
        if (c.state == kTime) {
            EXPECT_EQ(typed.hour, c.hour);
            EXPECT_EQ(typed.minute, c.minute);
        }
    }
}

TEST(TypedTimeTest, ATimesShapeHoldsImpossibleTimesAsTyped) {
    const struct {
        const char* text;
        // Counts of digits decide here, not their values: 25:99 passes, while 123:4 has an hour
        // digit too many and 9:301 a minute digit too many.
        bool shaped;
    } cases[] = {
        {"", true},
        {"9", true},
        {"25:99", true},  // no time, but kept for OK to refuse
        {"2400", true},
        {"9:30 pm", true},
        {"11:02  P", true},
        {"9 ", true},
        {"12345", false},
        {"123:4", false},
        {"9:301", false},
        {":30", false},
        {"9:30 m", false},
        {"9:30 pmx", false},
        {"11:02 9", false},
        {"9.30", false},
        {" 930", false},
        {"pm", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTimeShapedText(c.text), c.shaped) << c.text;
    }
}

}  // namespace
