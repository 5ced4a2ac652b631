/*
 * Checks how text lines are divided into display lines, how list labels are made, where lines are
 * placed and how points map to characters. Widths come from measuring text in the default font, so
 * the expected breaks do not depend on the pixel widths of a particular font. The usual path is to
 * set the text, give the page an inner width just big enough for a chosen piece of it, and read
 * the display lines back. A changed bullet shows in the wrap after the lines are rebuilt, which
 * SetInnerWidth does each time.
 */
#include <gtest/gtest.h>

#include "client/textedit/tests/text_fixture.h"

namespace {

class TextEditLayoutTest : public TextEditFixture {
protected:
    // The width of text in the default font.
    int32_t Width(const char16_t* text) {
        CTextEditString s(text);
        // Measuring goes by the font id of each character, so the new string is given the default
        // ids first.
        control().SetDefaultFontIds(&s);
        return control().MeasureStyledText(s).cx;
    }
    // A page whose inner rectangle is the given width.
    void SetInnerWidth(int32_t width) {
        // The page comes first because the rebuild and the layout that follow both work from its
        // width.
        control().SetPageRectangle(ui::Rect{0, 0, width + 9, 300});
        control().RebuildLineEntries();
        control().LayoutDocument();
    }
    std::u16string DisplayText(int32_t line, int32_t index) {
        const CTextEditString& t = Line(line)->GetDisplayLine(index)->text;
        return std::u16string(static_cast<const char16_t*>(t.GetBuffer()),
                              static_cast<size_t>(t.GetLength()));
    }
};

TEST_F(TextEditLayoutTest, AFittingLineIsOneDisplayLineAndABulletCostsItsIndent) {
    control().SetText(Ascii("Release notes"));
    const int32_t width = Width(u"Release notes");
    // Each width that fits is the text's width, plus the bullet's indent if there is one, plus 11
    // pixels.
    SetInnerWidth(width + 11);
    EXPECT_EQ(Line(0)->GetDisplayLineCount(), 1);
    EXPECT_EQ(Line(0)->GetDisplayLine(0)->rectangle.top, 5);
    EXPECT_EQ(Line(0)->GetDisplayLine(0)->rectangle.left, 5);
    EXPECT_EQ(Line(0)->GetDisplayLine(0)->rectangle.right, 5 + width);

    control().SetLineBullet(0, 0, 0);
    // The width is the same as before; the call is repeated to rebuild the line with its bullet,
    // whose indent now pushes the text over the edge.
    SetInnerWidth(width + 11);
    EXPECT_EQ(Line(0)->GetDisplayLineCount(), 2);
    SetInnerWidth(width + 24 + 11);
    EXPECT_EQ(Line(0)->GetDisplayLineCount(), 1);
    // Each level takes 24 pixels more: the 24 extra that held level 0 are too few for level 1,
    // which fits with 48.
    control().SetLineBullet(0, 1, 0);
    SetInnerWidth(width + 24 + 11);
    EXPECT_EQ(Line(0)->GetDisplayLineCount(), 2);
    SetInnerWidth(width + 48 + 11);
    EXPECT_EQ(Line(0)->GetDisplayLineCount(), 1);
}

TEST_F(TextEditLayoutTest, TheLastWordIsDividedWhenNoBreakFollowsIt) {
    control().SetText(Ascii("alpha beta gamma"));
    // This width ends inside "gamma", which is the last thing in the text and has no break
    // character after it. The word is therefore cut in place instead of moving down whole.
    SetInnerWidth(Width(u"alpha beta ga") + 11);
    ASSERT_EQ(Line(0)->GetDisplayLineCount(), 2);
    EXPECT_EQ(DisplayText(0, 0), u"alpha beta ga");
    EXPECT_EQ(DisplayText(0, 1), u"mma");
}

TEST_F(TextEditLayoutTest, LinesBreakAfterTheLastFittingBreakCharacter) {
    control().SetText(Ascii("alpha beta gamma, delta"));
    // The same width as in the test before, but the comma after "gamma" is a break character, so
    // the line now ends after the blank and "gamma" moves down whole.
    SetInnerWidth(Width(u"alpha beta ga") + 11);
    ASSERT_GE(Line(0)->GetDisplayLineCount(), 2);
    EXPECT_EQ(DisplayText(0, 0), u"alpha beta ");
    // No break follows "delta": the last word is divided even though the
    // blank before it fitted.
    EXPECT_EQ(DisplayText(0, 1), u"gamma, delt");
}

TEST_F(TextEditLayoutTest, ATooLongWordIsCutAfterItsLastFittingCharacter) {
    control().SetText(Ascii("abcdefghijklmnop"));
    SetInnerWidth(Width(u"abcdef") + 11);
    ASSERT_GE(Line(0)->GetDisplayLineCount(), 2);
    EXPECT_EQ(DisplayText(0, 0), u"abcdef");
    // The start is an index into the whole text line, so it equals the length of "abcdef".
    EXPECT_EQ(Line(0)->GetDisplayLine(1)->first, 6);
}

TEST_F(TextEditLayoutTest, AWindowNarrowerThanACharacterTakesOneCharacterPerLine) {
    control().SetText(CBrixString(u"ab\U0001F600c"));
    // No character fits in 3 pixels, yet each display line takes one, so the wrap always moves
    // forward. The text is five UTF-16 units but four characters, hence four lines.
    SetInnerWidth(3);
    ASSERT_EQ(Line(0)->GetDisplayLineCount(), 4);
    EXPECT_EQ(DisplayText(0, 0), u"a");
    EXPECT_EQ(DisplayText(0, 2), u"\U0001F600");  // the pair stays whole
    EXPECT_EQ(DisplayText(0, 3), u"c");
    EXPECT_EQ(control().CountDisplayLines(), 4);
}

TEST_F(TextEditLayoutTest, ASurrogatePairMeasuresAsOneCharacter) {
    control().SetText(CBrixString(u"x\U0001F600"));
    const std::vector<ui::Size>& sizes = Line(0)->character_sizes;
    // There is one size for each UTF-16 unit. The first half of the pair carries the full width
    // and the second half 0, so adding up the sizes still gives the right width.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[1].cx, fonts().GetDefaultFont()->font.GetTextWidth(QString::fromUtf16(u"\U0001F600")));
    EXPECT_GT(sizes[1].cx, 0);
    EXPECT_EQ(sizes[2].cx, 0);
}

TEST_F(TextEditLayoutTest, ListLabelsAndNumbers) {
    // Levels 0 and 2 use figures and level 1 uses letters. After z the letters go on as aa: 27 =
    // 26 + 1 gives "aa", 52 = 26 + 26 gives "az" and 53 = 2 * 26 + 1 gives "ba".
    const struct {
        int32_t number;
        int32_t level;
        const char* label;
    } kLabels[] = {{1, 0, "1."}, {1, 1, "a."}, {2, 0, "2."}, {26, 1, "z."},
                   {27, 1, "aa."}, {52, 1, "az."}, {53, 1, "ba."}, {53, 2, "53."}};
    for (const auto& c : kLabels) {
        EXPECT_EQ(Bytes(FormatListLabel(c.number, c.level)), c.label) << c.number;
    }

    control().SetText(Ascii("first\r\nsub\r\nsecond\r\nplain"));
    control().SetLineBullet(0, 0, 1);
    control().SetLineBullet(1, 1, 1);
    control().SetLineBullet(2, 0, 1);
    control().RebuildLineEntries();
    // Each level counts for itself: "sub" is number 1 of level 1, and "second" goes on with 2 at
    // level 0 as if "sub" were not between them.
    EXPECT_EQ(Line(0)->bullet.number, 1);
    EXPECT_EQ(Line(1)->bullet.number, 1);
    EXPECT_EQ(Line(2)->bullet.number, 2);
    // A list item's first letter is made upper case at its wrap.
    EXPECT_EQ(Line(0)->text.GetCharAt(0), u'F');
    // This line has no bullet, so its first letter stays small.
    EXPECT_EQ(Line(3)->text.GetCharAt(0), u'p');
}

TEST_F(TextEditLayoutTest, LinesStackDownwardsAndTheExtentHoldsThem) {
    control().SetText(Ascii("one\r\ntwo"));
    const ui::Rect first = Line(0)->GetDisplayLine(0)->rectangle;
    const ui::Rect second = Line(1)->GetDisplayLine(0)->rectangle;
    EXPECT_EQ(first.top, 5);
    EXPECT_EQ(second.top, first.bottom);
    const ui::Size extent = control().GetDocumentExtent();
    // The extent is measured from the page's origin, so it includes the 5 pixels above the first
    // line and not just the heights of the lines.
    EXPECT_EQ(extent.cy, second.bottom);
    EXPECT_EQ(extent.cx, std::max(first.right, second.right));
}

TEST_F(TextEditLayoutTest, HitTestsFindCharactersAndPositionsBeyondTheEnd) {
    control().SetText(Ascii("abc"));
    const CTextEditDisplayLine* line = Line(0)->GetDisplayLine(0);
    const int32_t a = Width(u"a");
    TextEditPosition position;
    // One pixel past the right edge of "a", which starts at 5, is inside "b", index 1.
    ASSERT_TRUE(control().HitTest(ui::Point{5 + a + 1, 8}, &position));
    EXPECT_EQ(position, (TextEditPosition{0, 1}));
    EXPECT_EQ(control().HitTestInDisplayLine(line, ui::Point{0, 8}, false), 0);
    EXPECT_EQ(control().HitTestInDisplayLine(line, ui::Point{5 + Width(u"abc") + 1, 8}, true), 3);
    EXPECT_EQ(control().HitTestInDisplayLine(line, ui::Point{5 + Width(u"abc") + 1, 8}, false), 3);
    // With false, a point far past the end gives a position greater than the text's length, so the
    // result may not be used as an index without a check.
    EXPECT_GT(control().HitTestInDisplayLine(line, ui::Point{5 + Width(u"abc") + 40, 8}, false), 3);
    const ui::Rect caret = control().GetCaretRectangle(0, 1);
    EXPECT_EQ(caret.left, 5 + a);
    EXPECT_EQ(caret.top, 5);
}

}  // namespace
