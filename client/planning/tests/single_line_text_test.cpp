/*
 * Checks two text helpers against small tables of input and expected output: both trim the ends
 * and drop line breaks and tabs without putting a space in their place, and the second also folds
 * runs of spaces.
 */
#include <gtest/gtest.h>

#include <QString>

#include "client/planning/single_line_text.h"
#include "platform/ui/text.h"

namespace {

TEST(SingleLineText, TrimsTheEndsAndDropsLineBreaksAndTabsInside) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  Fix\r\n\tlogin  ", "Fixlogin"},
        {"a  b", "a  b"},
        {"\t\r\n", ""},
        {"one\ntwo\rthree\tfour", "onetwothreefour"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::ToQString(MakeSingleLineText(CBrixString(c.text))).toStdString(), c.expected)
            << c.text;
    }
}

TEST(SingleLineText, SingleSpacedFoldsEveryRunOfSpaces) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  Core \t  Server  ", "Core Server"},
        {"a     b  c", "a b c"},
        {"x\r\n  y", "x y"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::ToQString(MakeSingleSpacedLineText(CBrixString(c.text))).toStdString(),
                  c.expected)
            << c.text;
    }
}

}  // namespace
