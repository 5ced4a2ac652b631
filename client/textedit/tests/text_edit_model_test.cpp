/*
 * Checks the document model beneath the editor: its entries and their numbering, offsets,
 * selection, fonts and character sets. Text lines and pictures are linked in one chain, but only
 * the lines are numbered. Three ways of counting meet here: the index in a text line, the offset
 * in the document, where an empty line counts as one, and the display line with its column, which
 * depends on the wrap. Most tests fill the control through SetText; the picture test builds its
 * chain by hand and must renumber, rebuild and lay it out itself.
 */
#include <gtest/gtest.h>

#include "client/textedit/tests/text_fixture.h"

namespace {

using TextEditModelTest = TextEditFixture;

TEST_F(TextEditModelTest, EmptyDocumentHasNoEntries) {
    EXPECT_EQ(control().GetFirstEntry(), nullptr);
    EXPECT_FALSE(control().IsLaidOut());
    EXPECT_TRUE(control().GetText().IsEmpty());
    EXPECT_EQ(control().CountDisplayLines(), 0);
}

TEST_F(TextEditModelTest, EmptyLineCountsOneAndShowsASpace) {
    control().SetText(Ascii("ab\r\n\r\ncd"));
    // "ab" takes offsets 0 and 1, the empty line takes 2, and "cd" starts at 3. That makes 5
    // characters, while the text length also counts the two CR LF pairs: 2 + 2 + 2 + 2 = 8.
    EXPECT_EQ(Line(1)->first_offset, 2);
    EXPECT_EQ(Line(2)->first_offset, 3);
    EXPECT_EQ(control().CountCharacters(), 5);
    EXPECT_EQ(control().GetTextLength(), 8);
    ASSERT_EQ(Line(1)->GetDisplayLineCount(), 1);
    const CTextEditDisplayLine* blank = Line(1)->GetDisplayLine(0);
    EXPECT_TRUE(blank->text == CBrixString(u" "));
    EXPECT_EQ(blank->text.GetFontId(0), fonts().GetDefaultFontId());
    EXPECT_EQ(blank->rectangle.Height(),
              fonts().GetDefaultFont()->font.GetMetrics().height + 2);
    // The space is not part of the line when texts are rebuilt.
    control().RebuildLineTexts();
    EXPECT_TRUE(Line(1)->text.IsEmpty());
    EXPECT_TRUE(control().GetText() == CBrixString("ab\r\n\r\ncd"));
    EXPECT_TRUE(control().IsLaidOut());
}

TEST_F(TextEditModelTest, StyledTextRunsTheLinesTogetherWithTheirFonts) {
    EXPECT_TRUE(control().GetStyledText().IsEmpty());
    control().SetText(Ascii("ab\r\n\r\ncd"));
    // 7 is only a marker to follow through the joining: the "d" at index 1 of its line ends up at
    // index 3 of the styled text.
    Line(2)->text.SetFontId(1, 7);
    const CTextEditString styled = control().GetStyledText();
    // The empty line adds nothing here, so this length is 4 although CountCharacters gives 5 for
    // the same document.
    EXPECT_TRUE(styled == CBrixString(u"abcd"));
    ASSERT_EQ(styled.GetLength(), 4);
    EXPECT_EQ(styled.GetFontId(0), fonts().GetDefaultFontId());
    EXPECT_EQ(styled.GetFontId(3), 7);
    // With breaks, the same lines joined by CR LF.
    CTextEditString joined(u"");
    ASSERT_TRUE(control().GetStyledTextWithBreaks(&joined));
    EXPECT_TRUE(joined == CBrixString(u"ab\r\n\r\ncd"));
}

TEST_F(TextEditModelTest, PicturesStandBetweenLinesWithoutANumber) {
    control().AppendLine(CTextEditString(u"one"));
    CTextEditDisplayEntryImage* picture = control().CreatePicture();
    // Linking gives the picture its place among the lines; indexing is a step of its own, and
    // FindImageEntry below looks the picture up by its key.
    control().LinkEntryAtEnd(picture);
    control().IndexPicture(picture);
    control().AppendLine(CTextEditString(u"two"));
    control().AppendLine(CTextEditString(u"three"));
    control().RenumberLines();
    EXPECT_EQ(Line(0)->text.GetLength(), 3);
    EXPECT_TRUE(Line(1)->text == CBrixString(u"two"));
    EXPECT_TRUE(Line(2)->text == CBrixString(u"three"));
    EXPECT_EQ(Line(3), nullptr);
    // Picture keys are negative and count downwards: the first one here is -2 and the next would
    // be -3.
    EXPECT_EQ(picture->layout.image_key, -2);
    EXPECT_EQ(control().FindImageEntry(-2), picture);
    EXPECT_EQ(control().next_picture_id, -3);
    control().RebuildLineEntries();
    control().LayoutDocument();
    EXPECT_TRUE(control().HasPictureBetween(0, 1));
    EXPECT_FALSE(control().HasPictureBetween(1, 2));
}

TEST_F(TextEditModelTest, BulletLevelsAreHeldToTheirRange) {
    control().SetText(Ascii("a\r\nb"));
    // Levels outside 0 to 20 are moved to the nearer end instead of being refused; a line that
    // does not exist makes the call return false.
    control().SetLineBullet(0, 25, 0);
    control().SetLineBullet(1, -3, 1);
    EXPECT_EQ(Line(0)->bullet.level, 20);
    EXPECT_EQ(Line(1)->bullet.level, 0);
    EXPECT_FALSE(control().SetLineBullet(7, 1, 0));
}

TEST_F(TextEditModelTest, ExtendingBeforeTheAnchorSwapsTheEnds) {
    CTextEditSelectionManager& selection = control().GetSelection();
    selection.ExtendTo(1, 1);  // nothing set: no effect
    EXPECT_FALSE(selection.HasSelection());
    // An empty range at (2, 4) sets the anchor that the later ExtendTo calls keep.
    selection.SetRange(2, 4, 2, 4);
    selection.ExtendTo(1, 7);
    EXPECT_EQ(selection.start, (TextEditPosition{1, 7}));
    EXPECT_EQ(selection.end, (TextEditPosition{2, 4}));
    EXPECT_TRUE(selection.made);
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_TRUE(selection.GetRangeInLine(1, 10, &first, &last));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 10);
    ASSERT_TRUE(selection.GetRangeInLine(2, 10, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    EXPECT_FALSE(selection.GetRangeInLine(3, 10, &first, &last));
    selection.ExtendTo(3, 0);
    EXPECT_EQ(selection.start, (TextEditPosition{2, 4}));
    EXPECT_EQ(selection.end, (TextEditPosition{3, 0}));
}

TEST_F(TextEditModelTest, OffsetsAndPositionsMeetAcrossWrappedLines) {
    // The page is made narrow before the text goes in, so the first line wraps.
    control().SetPageRectangle(ui::Rect{0, 0, 80, 300});
    control().SetText(Ascii("alpha beta gamma delta\r\n\r\nzeta"));
    ASSERT_GT(Line(0)->GetDisplayLineCount(), 1);
    const int32_t second = Line(0)->GetDisplayLine(1)->first;
    EXPECT_EQ(control().PositionToOffset(1, 2), second + 2);
    EXPECT_EQ(control().OffsetToPosition(second + 2), (TextEditPosition{1, 2}));
    // Display lines are numbered through the whole document. The number of "zeta" depends on how
    // often the first line wrapped, so it is read and not written out.
    const int32_t zeta_line = Line(2)->GetDisplayLine(0)->number;
    EXPECT_EQ(control().OffsetToPosition(Line(2)->first_offset + 3),
              (TextEditPosition{zeta_line, 3}));
    EXPECT_EQ(control().FindLineOfDisplayLine(zeta_line), Line(2));
    EXPECT_EQ(control().FindLineOfDisplayLine(-1), nullptr);
}

TEST_F(TextEditModelTest, ClearingResetsDocumentAndFonts) {
    control().SetText(Ascii("abc"));
    // A second font, so the count of 1 after clearing shows that the table went back to its
    // default font.
    fonts().FindOrAddFont(Ascii("Arial"), -20, false, false, false, false, 0);
    control().scroll_offset = ui::Point{3, 40};
    EXPECT_TRUE(control().ClearDocument());
    EXPECT_EQ(control().GetFirstEntry(), nullptr);
    EXPECT_EQ(fonts().GetFontCount(), 1);
    EXPECT_EQ(control().scroll_offset.y, 0);
    // With nothing left to clear, the result is false.
    EXPECT_FALSE(control().ClearDocument());
}

TEST_F(TextEditModelTest, CharacterSetsAndFontHelpers) {
    EXPECT_EQ(control().typing_set.GetLength(), 96);
    EXPECT_EQ(control().word_break_set.GetLength(), 30);
    EXPECT_TRUE(control().IsWordBreakWide(u' '));
    // The underscore, the apostrophe and accented letters belong to a word and do not end it.
    EXPECT_FALSE(control().IsWordBreakWide(u'_'));
    EXPECT_FALSE(control().IsWordBreakWide(u'\''));
    EXPECT_FALSE(control().IsWordBreakWide(u'\u00e9'));

    CTextEditString text(u"abcd");
    text.SetFontId(2, 7);
    // A character without a font takes that of the one before it: index 3 gets 7 from index 2.
    // Index 0 has none before it and gets the current font.
    control().FillMissingFonts(&text);
    EXPECT_EQ(text.GetFontId(0), fonts().GetCurrentFontId());
    EXPECT_EQ(text.GetFontId(3), 7);
    CTextEditString target(u"xyzw");
    CTextEditString source(u"ab");
    source.SetFontId(0, 4);
    source.SetFontId(1, 5);
    // The source is shorter than the target, so its last id is used for the rest: index 0 gets 4
    // and index 3 gets 5.
    control().CopyFontIds(&target, source);
    EXPECT_EQ(target.GetFontId(0), 4);
    EXPECT_EQ(target.GetFontId(3), 5);
}

}  // namespace
