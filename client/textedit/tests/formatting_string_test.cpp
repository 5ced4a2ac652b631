/*
 * Checks the formatting string that carries a document's fonts, font runs, bullets and rules
 * beside its plain text: written from a control, read into one, and applied to pasted text. Tests
 * set the text first, because the records refer to lines and characters by number. They then
 * compare the exact bytes written, or the font table, character font ids and line settings that
 * reading leaves.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/textedit/tests/text_fixture.h"

namespace {

constexpr char kWorkedExample[] =
    "##0,-14,0,0,0,0,1,5439488,calibri##1,-14,1,0,0,0,0,5439488,calibri"
    "#1,0,0,6#0,0,7,12#0,2,0,8#B2,0,1#L1,2,0";

class FormattingStringTest : public TextEditFixture {
protected:
    // "Release notes", a rule of width 2, a numbered "Fix login"; the word
    // "Release" in a bold font added after the default one.
    void BuildWorkedExample() {
        control().SetText(Ascii("Release notes\r\n\r\nFix login"));
        const CTextFontDefinitionEntry* bold =
            fonts().FindOrAddFont(Ascii("calibri"), -14, true, false, false, false, 0x530000);
        ASSERT_NE(bold, nullptr);
        ASSERT_TRUE(control().SetRunFont(0, 0, 6, bold->id));
        ASSERT_TRUE(control().SetLineRule(1, 2, 0));
        ASSERT_TRUE(control().SetLineBullet(2, 0, 1));
        control().RebuildLineEntries();
        control().LayoutDocument();
    }
};

TEST_F(FormattingStringTest, WorkedExampleIsWrittenByteForByte) {
    BuildWorkedExample();
    EXPECT_EQ(Bytes(control().GetFormattingString()), kWorkedExample);
    // A range written by itself counts its lines from 0 and lists just the fonts it uses, so
    // "#0,2,0,8" becomes "#0,0,0,8", "#B2,0,1" becomes "#B0,0,1", and the bold font is absent.
    EXPECT_EQ(Bytes(fonts().WriteFormattingRange(Line(2)->text, 2, 2)),
              "##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,8#B0,0,1");
}

TEST_F(FormattingStringTest, WorkedExampleReadsBackIntoAFreshControl) {
    BuildWorkedExample();
    const CBrixString text = control().GetText();
    const CBrixString formatting = control().GetFormattingString();

    CTextEditControl fresh;
    fresh.SetPageRectangle(ui::Rect{0, 0, 400, 300});
    fresh.SetText(text);
    ASSERT_TRUE(fresh.SetFormattingString(formatting));
    EXPECT_TRUE(fresh.GetText() == CBrixString("Release notes\r\n\r\nFix login"));
    ASSERT_EQ(fresh.GetFonts().GetFontCount(), 2);
    EXPECT_TRUE(fresh.GetFonts().GetFont(1)->bold);
    // Characters 6 and 7 stand on either side of the run's end: the last letter of "Release" and
    // the blank after it.
    EXPECT_EQ(fresh.GetLine(0)->text.GetFontId(6), 1);
    EXPECT_EQ(fresh.GetLine(0)->text.GetFontId(7), 0);
    EXPECT_TRUE(fresh.GetLine(1)->line.on);
    EXPECT_EQ(fresh.GetLine(1)->line.width, 2);
    EXPECT_TRUE(fresh.GetLine(2)->bullet.on);
    EXPECT_EQ(fresh.GetLine(2)->bullet.type, 1);
    EXPECT_EQ(Bytes(fresh.GetFormattingString()), kWorkedExample);
}

// One document line of five characters, all in font 5, before each case.
struct ReaderCase {
    const char* name;
    const char* formatting;
    bool applied;
    int32_t fonts;          // table size afterwards
    int64_t first_char_id;  // id of character 0 afterwards
    int32_t bullet_level;   // -1: bullet off
    int32_t bullet_type;
    int32_t rule_width;     // -1: no rule
};

// Values out of range are held, not refused: level 25 becomes 20, rule widths 1000000 and -4
// become 10 and 1, bullet type 9 becomes 1. A run "#0,0,5,5" lies past the last character, index
// 4, and changes no character, yet the string still counts as applied. The final comma and the
// oversized id make the whole string fail.
const ReaderCase kReaderCases[] = {
    {"run ending beyond the line ends with it", "##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,99", true,
     1, 0, -1, 0, -1},
    {"run starting beyond the line", "##0,-14,0,0,0,0,1,5439488,calibri#0,0,5,5", true, 1, 5, -1, 0,
     -1},
    {"level clamped", "#B0,25,0", true, 1, 5, 20, 0, -1},
    {"face with a comma", "##3,-14,0,0,0,0,1,0,cal,ibri#3,0,0,4", true, 1, 3, -1, 0, -1},
    {"final comma", "#B0,1,", false, 1, 5, -1, 0, -1},
    {"blanks between records", "##0,-14,1,0,0,0,1,255,calibri \r\n #0,0,0,4\r\n#B0,1,1", true, 1, 0,
     1, 1, -1},
    {"rule width clamped", "#L0,1000000,0", true, 1, 5, -1, 0, 10},
    {"rule width raised", "#L0,-4,0", true, 1, 5, -1, 0, 1},
    {"bullet type held to number", "#B0,0,9", true, 1, 5, 0, 1, -1},
    {"id beyond 32 bits", "##9223372036854775807,-14,0,0,0,0,1,0,calibri", false, 1, 5, -1, 0, -1},
    {"not a formatting string", "hello, world", false, 1, 5, -1, 0, -1},
};

TEST_F(FormattingStringTest, ReaderCases) {
    for (const ReaderCase& c : kReaderCases) {
        SCOPED_TRACE(c.name);
        control().SetText(Ascii("abcde"));
        // Font id 5 serves as a marker: a case whose records do not reach character 0 must still
        // show 5 there.
        Line(0)->text.SetAllFontIds(5);
        EXPECT_EQ(fonts().ReadFormattingString(Ascii(c.formatting)), c.applied);
        EXPECT_EQ(fonts().GetFontCount(), c.fonts);
        EXPECT_GE(fonts().GetNextId(), 1);
        // The upper bound is one above the largest 32-bit id, so a huge id in a string must not
        // push the next id beyond it.
        EXPECT_LE(fonts().GetNextId(), int64_t{1} << 31);
        EXPECT_EQ(Line(0)->text.GetFontId(0), c.first_char_id);
        EXPECT_EQ(Line(0)->bullet.on, c.bullet_level >= 0);
        if (c.bullet_level >= 0) {
            EXPECT_EQ(Line(0)->bullet.level, c.bullet_level);
            EXPECT_EQ(Line(0)->bullet.type, c.bullet_type);
        }
        EXPECT_EQ(Line(0)->line.on, c.rule_width >= 0);
        if (c.rule_width >= 0) {
            EXPECT_EQ(Line(0)->line.width, c.rule_width);
        }
    }
}

// Sizes from other users' strings are held to the tool bar's 8 to 72, read
// whole or pasted.
TEST_F(FormattingStringTest, FontSizesAreHeldToTheOfferedRange) {
    // The sign survives while the magnitude is held: -3 becomes -8, and -2147483648, whose
    // magnitude does not fit in 32 bits, becomes -72. Zero is raised to 8, and a number too long
    // even for 64 bits gives 72.
    const struct {
        const char* size;
        int32_t read;
    } cases[] = {
        {"-14", -14}, {"72", 72}, {"-2147483648", -72}, {"2000000000", 72},
        {"-3", -8},   {"0", 8},   {"99999999999999999999", 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        control().SetText(Ascii("abc"));
        const std::string font = std::string("##0,") + c.size + ",0,0,0,0,1,0,calibri";
        ASSERT_TRUE(fonts().ReadFormattingString(Ascii((font + "#0,0,0,2").c_str())));
        ASSERT_NE(fonts().GetFont(0), nullptr);
        EXPECT_EQ(fonts().GetFont(0)->size, c.read);

        CTextEditString pasted(u"xy");
        ASSERT_TRUE(fonts().InsertFormattingString(
            Ascii((std::string("##5,") + c.size + ",1,0,0,0,0,255,Arial#5,0,0,1").c_str()), &pasted));
        // Pasting may give font 5 of the string another id in this table, so the font is looked up
        // through the pasted character.
        const CTextFontDefinitionEntry* added = fonts().GetFont(pasted.GetFontId(0));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->size, c.read);
    }
}

TEST_F(FormattingStringTest, EmptyStringKeepsTheFontTable) {
    control().SetText(Ascii("abc"));
    fonts().FindOrAddFont(Ascii("Arial"), -20, false, false, false, false, 0);
    EXPECT_FALSE(fonts().ReadFormattingString(CBrixString()));
    EXPECT_EQ(fonts().GetFontCount(), 2);
}

// Ids 0, 3 and 7 are closed up to 0, 1 and 2 on writing, and the runs must follow: "#3,0,2,3"
// comes back as "#1,0,2,3".
TEST_F(FormattingStringTest, FontsAreRenumberedWhenWritten) {
    control().SetText(Ascii("abcde"));
    ASSERT_TRUE(control().SetFormattingString(Ascii(
        "##0,-14,0,0,0,0,1,0,calibri##3,-14,1,0,0,0,0,0,calibri##7,-14,0,1,0,0,0,0,calibri"
        "#0,0,0,1#3,0,2,3#7,0,4,4")));
    EXPECT_EQ(Bytes(control().GetFormattingString()),
              "##0,-14,0,0,0,0,1,0,calibri##1,-14,1,0,0,0,0,0,calibri##2,-14,0,1,0,0,0,0,calibri"
              "#0,0,0,1#1,0,2,3#2,0,4,4");
}

TEST_F(FormattingStringTest, CharactersWithoutAFontJoinTheRunAroundThem) {
    control().SetText(Ascii("abcdef\r\nxy"));
    Line(0)->text.SetFontId(0, -1);
    Line(0)->text.SetFontId(3, 42);  // names no font
    Line(1)->text.SetAllFontIds(-1);
    control().RebuildLineEntries();
    EXPECT_EQ(Bytes(control().GetFormattingString()), "##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,5");
}

TEST_F(FormattingStringTest, PasteMapsFontsAndTouchesOnlyThePastedText) {
    control().SetText(Ascii("line"));
    CTextEditString pasted(u"abc");
    // Font 9 matches the default calibri although the face differs in case and the seventh field
    // is 0 instead of 1. The second run's end, 2147483647, is held to the last pasted character,
    // index 2.
    ASSERT_TRUE(fonts().InsertFormattingString(
        Ascii("##9,-14,0,0,0,0,0,5439488,CALIBRI##4,-30,1,0,0,0,0,0,Arial#9,0,0,0#4,0,1,2147483647"),
        &pasted));
    EXPECT_EQ(fonts().GetFontCount(), 2);  // calibri reused, Arial added
    EXPECT_EQ(pasted.GetFontId(0), 0);
    EXPECT_EQ(pasted.GetFontId(1), 1);
    EXPECT_EQ(pasted.GetFontId(2), 1);

    control().SetText(Ascii("0\r\n1\r\n2\r\n3\r\n4\r\n5"));
    EXPECT_TRUE(fonts().ApplyPastedLineRecords(Ascii("#B0,1,1#L1,3,255"), 4));
    EXPECT_TRUE(Line(4)->bullet.on);
    EXPECT_EQ(Line(4)->bullet.level, 1);
    EXPECT_TRUE(Line(5)->line.on);
    EXPECT_FALSE(fonts().ApplyPastedLineRecords(Ascii("#B0,1,1"), 2147483647));
}

TEST_F(FormattingStringTest, HostileStringsLeaveASoundDocument) {
    control().SetText(Ascii("abc"));
    // 1048576 marks without one complete record: the string is refused and the table keeps its
    // single font.
    const std::string hashes(1 << 20, '#');
    EXPECT_FALSE(fonts().ReadFormattingString(Ascii(hashes.c_str())));
    EXPECT_EQ(fonts().GetFontCount(), 1);

    std::string many_runs;
    for (int i = 0; i < 20000; ++i) {
        many_runs += "#0,0,0,2147483647";
    }
    CTextEditString pasted(u"xyz");
    fonts().InsertFormattingString(Ascii(("##0,-14,0,0,0,0,0,0,calibri" + many_runs).c_str()),
                                   &pasted);
    EXPECT_EQ(pasted.GetFontId(2), 1);  // colour 0: a font of its own
    // The control's own "abc" is untouched, and font 1, which just the pasted text uses, is left
    // out of the written string.
    EXPECT_EQ(Bytes(control().GetFormattingString()), "##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,2");
}

TEST_F(FormattingStringTest, UnicodeLinesKeepEveryCharacter) {
    const CBrixString text(u"Gr\u00fc\u00dfe \u6771\u4eac \U0001F600");
    control().SetText(text);
    const CBrixString formatting = control().GetFormattingString();
    // Indexes count UTF-16 units: 5 for the first word, 2 for the next, 2 for the surrogate pair
    // and 2 blanks make 11, so the run ends at 10.
    EXPECT_EQ(Bytes(formatting), "##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,10");
    CTextEditControl fresh;
    fresh.SetText(text);
    fresh.SetFormattingString(formatting);
    EXPECT_TRUE(fresh.GetText() == text);
    EXPECT_EQ(fresh.GetLine(0)->text.GetFontId(10), 0);
}

}  // namespace
