/*
 * Checks numbers written as text and read back from it. The grouped formatters take their
 * separators from the regional format, a setting shared by the whole program, which the tests
 * switch between calls. Reading comes in two kinds: ScanInt32 takes a leading number and ignores
 * what follows it, while ReadWholeNumber takes the entire text or nothing.
 */
#include "foundation/text/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/regional_format.h"

namespace {

class NumberText : public ::testing::Test {
protected:
    // The setting outlives a test, and some tests end with format 1. Without this reset the next
    // test would start with periods as group separators.
    void TearDown() override { SetRegionalFormat(0); }
};

std::string AnsiText(CBrixString text) {
    return text.IsEmpty() ? "" : text.GetAnsi();
}

TEST_F(NumberText, IntegersInGroupsOfThree) {
    struct Case {
        int64_t value;
        const char* commas;
        const char* periods;
    };
    // 999 and 1000 are the two sides of the first separator. In -123456 the sign must not count as
    // a digit, or the text would become "-,123,456". INT64_MIN has no positive counterpart in 64
    // bits, so negating it before formatting would overflow.
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {-1234, "-1,234", "-1.234"},
        {-123456, "-123,456", "-123.456"},
        {1234567, "1,234,567", "1.234.567"},
        {INT64_MIN, "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
    };
    for (const Case& c : cases) {
        SetRegionalFormat(0);
        EXPECT_EQ(AnsiText(FormatInt64Grouped(c.value)), c.commas);
        SetRegionalFormat(1);
        EXPECT_EQ(AnsiText(FormatInt64Grouped(c.value)), c.periods);
    }
    SetRegionalFormat(7);  // anything but 1 groups with commas
    EXPECT_EQ(AnsiText(FormatInt64Grouped(1000)), "1,000");
}

TEST_F(NumberText, DecimalsRoundBeforeGrouping) {
    struct Case {
        double value;
        const char* format0;
        const char* format1;
    };
    // 999.999 becomes 1000.00 on rounding and only then needs a separator; grouping first would
    // miss it. -0.5 must keep its sign although its whole part is zero.
    const Case cases[] = {
        {0.0, "0.00", "0,00"},
        {-0.5, "-0.50", "-0,50"},
        {999.999, "1,000.00", "1.000,00"},
        {1234567.891, "1,234,567.89", "1.234.567,89"},
        {-1234.5, "-1,234.50", "-1.234,50"},
        {1e15, "1,000,000,000,000,000.00", "1.000.000.000.000.000,00"},
    };
    for (const Case& c : cases) {
        SetRegionalFormat(0);
        EXPECT_EQ(AnsiText(FormatDecimalGrouped(c.value)), c.format0);
        SetRegionalFormat(1);
        EXPECT_EQ(AnsiText(FormatDecimalGrouped(c.value)), c.format1);
    }
}

TEST_F(NumberText, SmallHelpers) {
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(5), 5);
    // The magnitude of INT32_MIN is one more than an int32_t can hold, so the result stops at
    // INT32_MAX.
    EXPECT_EQ(AbsInt(INT32_MIN), INT32_MAX);
    EXPECT_TRUE(NearlyEqual(0.1 + 0.2, 0.3, 1e-9));
    // As doubles, 1.1 and 1.0 differ by slightly more than the double 0.1, so this does not settle
    // whether the tolerance itself is included.
    EXPECT_FALSE(NearlyEqual(1.0, 1.1, 0.1));
}

TEST_F(NumberText, ScansANumberAsPercentLdDoes) {
    struct Case {
        const char* text;
        bool read;
        int32_t value;
    };
    // Reading stops at the first character that does not fit, so "80,60" gives 80, but at least
    // one digit must come first. 2147483648 is one past the largest int32_t and is refused, not
    // wrapped.
    const Case cases[] = {
        {"120", true, 120},     {" -5", true, -5},      {"80,60", true, 80},
        {"7x", true, 7},        {"", false, 0},         {"x7", false, 0},
        {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ScanInt32(CBrixString(c.text), &value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// What a number typed into a field reads as: all of it, or nothing.
TEST_F(NumberText, AWholeNumberIsDigitsAloneWithinItsMaximum) {
    struct Case {
        const char* text;
        int64_t max;
        bool read;
        int64_t value;
    };
    // Spaces and tabs around the digits are allowed, between them they are not, and a sign is
    // refused even when it is a plus. The maximum is inclusive: 65535 passes and 65536 does not.
    // The 23-digit text checks that adding up digits cannot overflow into a valid number.
    const Case cases[] = {
        {"8306", 65535, true, 8306},  {" 8306\t", 65535, true, 8306}, {"0", 65535, true, 0},
        {"007", 9, true, 7},          {"65535", 65535, true, 65535},   {"65536", 65535, false, -1},
        {"80ab", 65535, false, -1},   {"19761x", 65535, false, -1},    {"80 81", 65535, false, -1},
        {"-5", 65535, false, -1},     {"+5", 65535, false, -1},        {"", 65535, false, -1},
        {"  ", 65535, false, -1},     {"7", 5, false, -1},
        {"99999999999999999999999", INT64_MAX, false, -1},
        {"9223372036854775807", INT64_MAX, true, INT64_MAX},
    };
    for (const Case& c : cases) {
        // No accepted text gives -1, so finding it afterwards shows that a refused read left the
        // output alone.
        int64_t value = -1;
        EXPECT_EQ(ReadWholeNumber(c.text, c.max, &value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
