/*
 * Checks a string that carries a font id for each UTF-16 unit, and that the ids stay with their
 * characters through appending, cutting and trimming. A character without a font has the id -1,
 * which is also the answer for an index outside the text.
 */
#include "client/textedit/text_edit_string.h"

#include <gtest/gtest.h>

namespace {

// Gives consecutive ids, so an id read later tells which original character it came with.
CTextEditString Styled(const char16_t* text, int64_t first_id) {
    CTextEditString s(text);
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        s.SetFontId(i, first_id + i);
    }
    return s;
}

TEST(TextEditString, AppendingPlainTextKeepsIdsAndGivesNewCharactersNone) {
    CTextEditString s = Styled(u"ab", 10);
    s.AppendWide(u"cd");
    s.Append(CBrixString("e"));
    ASSERT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.GetFontId(0), 10);
    EXPECT_EQ(s.GetFontId(1), 11);
    for (int32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(s.GetFontId(i), -1) << i;
    }
    s.Assign(CBrixString("xyz"));
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetFontId(0), -1);
    EXPECT_TRUE(s.IsWide());
}

TEST(TextEditString, MidTrimAndAppendCarryIds) {
    const CTextEditString s = Styled(u"hello", 0);
    const CTextEditString tail = s.MidStyled(2, -1);
    EXPECT_TRUE(tail == CBrixString(u"llo"));
    EXPECT_EQ(tail.GetFontId(0), 2);
    EXPECT_EQ(tail.GetFontId(2), 4);

    CTextEditString padded = Styled(u"  ab ", 0);
    padded.TrimLeftStyled();
    padded.TrimRightStyled();
    // The two leading blanks had the ids 0 and 1, so "a" must still have 2 after trimming.
    EXPECT_TRUE(padded == CBrixString(u"ab"));
    EXPECT_EQ(padded.GetFontId(0), 2);
    EXPECT_EQ(padded.GetFontId(1), 3);

    CTextEditString joined = Styled(u"ab", 0);
    joined += Styled(u"cd", 7);
    EXPECT_EQ(joined.GetFontId(1), 1);
    EXPECT_EQ(joined.GetFontId(2), 7);
    EXPECT_FALSE(joined.AppendStyled(CTextEditString()));
}

TEST(TextEditString, IndexesOutsideTheTextAreRefused) {
    CTextEditString s = Styled(u"abc", 0);
    EXPECT_EQ(s.GetFontId(-1), -1);
    EXPECT_EQ(s.GetFontId(3), -1);
    EXPECT_FALSE(s.SetFontId(3, 1));
    EXPECT_FALSE(CTextEditString().SetFontId(0, 1));
}

TEST(TextEditString, UnicodeIsKeptInUtf16Units) {
    CTextEditString s(u"Gr\u00fc\u00dfe \u6771\u4eac \U0001F600");
    // Five letters, a blank, two characters and a blank make 9 units; the last character is a
    // surrogate pair at 9 and 10.
    EXPECT_EQ(s.GetLength(), 11);
    EXPECT_TRUE(s.IsPairStart(9));
    EXPECT_FALSE(s.IsPairStart(10));
    s.AppendAnsi("!");
    EXPECT_TRUE(s == CBrixString(u"Gr\u00fc\u00dfe \u6771\u4eac \U0001F600!"));
}

}  // namespace
