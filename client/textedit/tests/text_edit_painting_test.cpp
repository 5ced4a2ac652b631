/*
 * Paints the text control, grabs it as an image and checks single pixels for highlights, spelling
 * lines, bullets, rules, border and pictures. The places to look at are worked out from the
 * layout's own rectangles and text widths, so they follow the font in use. Paint cuts the border
 * off the grab, which makes image coordinates equal to client coordinates; text without an indent
 * starts at x = 5. A derived control sets fixed spelling flags in place of real checking, and a
 * small owner editor supplies the scroll range. Tests that change bullets, rules or pictures
 * directly lay the document out again before painting.
 */
#include <gtest/gtest.h>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window_styles.h"

namespace {

using ui::COLORREF;

// An editor frame stand-in that lets the view scroll 1000 pixels.
class Editor : public CTextEditOwnerEditor {
public:
    void UpdateScrollPositions() override {}
    void UpdateScrollRanges() override {}
    int32_t GetScrollMaximum(bool) override { return 1000; }
    bool IsReadOnly() override { return false; }
    void OnModified() override {}
};

// Flags characters 0-2 of every display line misspelt and 4-6 repeated.
class MarkingControl : public CTextEditControl {
public:
    void MarkMisspellings(CTextEditDisplayLine* line) override {
        // Off unless a test asks for it, so the other tests paint without spelling lines.
        if (!mark) return;
        // The loop is bounded by misspelt but also writes repeated, so the two lists must have the
        // same length.
        for (size_t i = 0; i < line->misspelt.size(); ++i) {
            line->misspelt[i] = i <= 2;
            line->repeated[i] = i >= 4 && i <= 6;
        }
    }
    // The flags above stand; no word list re-makes them.
    void MarkRepeatedWords(CTextEditDisplayEntryText*) override {}
    bool mark = false;
};

class TextEditPaintingTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, 420, 320}));
        ASSERT_TRUE(control_.Create(&parent_, 300));
        control_.MoveWindow(ui::Rect{0, 0, 402, 302});  // a client area of 400 x 300
    }

    // The control's client area as painted (the grab less the border).
    QImage Paint(const char* name) {
        // Invalidated first, so the grab shows the control's present state and not an earlier
        // painting.
        control_.Invalidate();
        const QImage grab = Grab(&control_);
        KeepImage(grab, name);
        // One pixel of border goes from each side, so pixel (0, 0) of the result is the client
        // area's origin.
        return grab.copy(1, 1, grab.width() - 2, grab.height() - 2);
    }
    // Looks from x0 up to but not including x1; -1 stands for the image's full width.
    static bool RowHas(const QImage& image, int y, COLORREF colour, int x0 = 0, int x1 = -1) {
        if (x1 < 0) x1 = image.width();
        for (int x = x0; x < x1; ++x) {
            if (PixelAt(image, x, y) == colour) return true;
        }
        return false;
    }
    // Gives just the first display line of a text line, which is enough here because the texts are
    // too short to wrap.
    CTextEditDisplayLine* DisplayLine(int32_t line) {
        return control_.GetLine(line)->GetDisplayLine(0);
    }

    // Declared before the control, so C++ destroys the control first and its parent after it.
    ui::Window parent_;
    MarkingControl control_;
};

TEST_F(TextEditPaintingTest, SelectedCharactersLieOverTheHighlight) {
    control_.SetText(CBrixString("mmmm mmmm"));
    // The end is included: 0 to 3 covers all four letters of the first word, the same range that
    // MeasureRange(0, 3) measures below.
    control_.GetSelection().SetRange(0, 0, 0, 3);
    const QImage image = Paint("selection");
    const ui::Rect line = DisplayLine(0)->rectangle;
    ASSERT_EQ(line.top, 5);  // the first entry
    int first = -1;
    int rows = 0;
    // Counts the rows that hold any highlight and notes the first one. The fill begins at the
    // line's top but is 7 rows shorter than the line.
    for (int y = 0; y < 40; ++y) {
        if (RowHas(image, y, CTextEditControl::kHighlightColour)) {
            if (first < 0) first = y;
            ++rows;
        }
    }
    EXPECT_EQ(first, 5);
    EXPECT_EQ(rows, line.Height() - 7);
    // The fill ends with the selection: nothing after the fourth character.
    const int32_t width = DisplayLine(0)->MeasureRange(0, 3).cx;
    EXPECT_FALSE(RowHas(image, 6, CTextEditControl::kHighlightColour, 5 + width + 1));
    // Text colour found inside the selected width shows that the letters are drawn after the fill;
    // the other way round they would be covered.
    EXPECT_TRUE(RowHas(image, 10, control_.text_colour, 5, 5 + width));
}

TEST_F(TextEditPaintingTest, SpellingFlagsUnderlineInRedAndBlue) {
    // Turned on before the text goes in, so that the line is built with its flags.
    control_.mark = true;
    control_.SetText(CBrixString("abcdefgh"));
    const QImage image = Paint("spelling");
    const CTextEditDisplayLine* line = DisplayLine(0);
    const CTextFontDefinitionEntry* font = control_.GetFonts().GetDefaultFont();
    // The text starts 14 + 7 = 21 pixels above the line's bottom, and the underline lies one full
    // font height below that start.
    const int32_t glyph_y = line->rectangle.top + line->rectangle.Height() - 14 - 7;
    const int32_t underline = glyph_y + font->font.GetMetrics().height;
    // MeasureRange includes its last index, so 0 to 2 gives the right edge of the third letter.
    // The repeated part starts after index 3, hence the range 0 to 3 for its left edge.
    const int32_t misspelt_end = 5 + line->MeasureRange(0, 2).cx;
    const int32_t repeated_start = 5 + line->MeasureRange(0, 3).cx;
    const int32_t repeated_end = 5 + line->MeasureRange(0, 6).cx;
    EXPECT_EQ(PixelAt(image, 6, underline), CTextEditControl::kMisspeltColour);
    EXPECT_EQ(PixelAt(image, misspelt_end - 1, underline), CTextEditControl::kMisspeltColour);
    // Index 3 carries neither flag, so the red line must stop here. The samples stay a pixel away
    // from each edge.
    EXPECT_NE(PixelAt(image, misspelt_end + 1, underline), CTextEditControl::kMisspeltColour);
    EXPECT_EQ(PixelAt(image, repeated_start + 1, underline), CTextEditControl::kRepeatedColour);
    EXPECT_EQ(PixelAt(image, repeated_end - 1, underline), CTextEditControl::kRepeatedColour);
    EXPECT_FALSE(RowHas(image, underline, CTextEditControl::kRepeatedColour, repeated_end + 1));
}

TEST_F(TextEditPaintingTest, BulletsAreFilledOnEvenLevelsAndHollowOnOdd) {
    control_.SetText(CBrixString("even\r\nodd\r\nnumbered"));
    control_.SetLineBullet(0, 0, 0);
    control_.SetLineBullet(1, 1, 0);
    control_.SetLineBullet(2, 0, 1);
    control_.RebuildLineEntries();
    control_.LayoutDocument();
    const QImage image = Paint("bullets");
    for (int32_t n = 0; n < 2; ++n) {
        const ui::Rect r = DisplayLine(n)->rectangle;
        const int32_t centre_y = r.top + (r.Height() - 5) / 2;
        // The bullet stands 16 pixels left of the text: with the 24 pixel indent of level 0 it
        // starts at x = 8.
        const int32_t left = control_.GetLine(n)->bullet.GetIndent() - 16;
        // Four pixels in is the inside of the bullet, filled on level 0 and white on level 1. Its
        // left edge, checked next, is black on both.
        EXPECT_EQ(PixelAt(image, left + 4, centre_y),
                  n == 0 ? CTextEditControl::kBulletFill : ui::RGB(255, 255, 255))
            << n;
        EXPECT_EQ(PixelAt(image, left, centre_y), ui::RGB(0, 0, 0)) << n;
    }
    // The text of a list item moves right by its indent.
    EXPECT_FALSE(RowHas(image, DisplayLine(0)->rectangle.top + 8, control_.text_colour, 0, 24));
    // The number label stands where the bullet would (glyph edges are
    // smoothed, so any ink counts).
    const ui::Rect numbered = DisplayLine(2)->rectangle;
    int ink = 0;
    for (int y = numbered.top; y < numbered.bottom; ++y) {
        for (int x = 8; x < 24; ++x) ink += PixelAt(image, x, y) != ui::RGB(255, 255, 255);
    }
    EXPECT_GT(ink, 10);
}

TEST_F(TextEditPaintingTest, RulesRunToTheInnerRightLessFive) {
    control_.SetText(CBrixString("above\r\n\r\nbelow"));
    control_.SetLineRule(1, 1, ui::RGB(0, 0, 255));
    control_.RebuildLineEntries();
    control_.LayoutDocument();
    const QImage image = Paint("rule");
    const ui::Rect r = control_.GetLine(1)->rectangle;
    // A rule of width 1 lies on the middle row of its line: half of 1 is 0 in whole numbers, so it
    // is not raised as a wider one is.
    const int32_t y = r.top + r.Height() / 2;
    const int32_t end = control_.GetInnerRect().right - 5;  // 390
    EXPECT_EQ(end, 390);
    // The end is not part of the rule: x = 389 is the last blue pixel and 390 is already free.
    EXPECT_EQ(PixelAt(image, 5, y), ui::RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, end - 1, y), ui::RGB(0, 0, 255));
    EXPECT_NE(PixelAt(image, end, y), ui::RGB(0, 0, 255));
    EXPECT_FALSE(RowHas(image, y - 2, ui::RGB(0, 0, 255)));
}

TEST_F(TextEditPaintingTest, TheBorderIsDrawnInItsColour) {
    control_.SetText(CBrixString("x"));
    control_.Invalidate();
    // Grabbed directly, because Paint would cut away the very border being checked.
    const QImage grab = Grab(&control_);
    EXPECT_EQ(PixelAt(grab, 0, 0), 0xB8B1A9u);
    EXPECT_EQ(PixelAt(grab, grab.width() - 1, 10), 0xB8B1A9u);
}

TEST_F(TextEditPaintingTest, AHorizontalScrollMovesPicturesNotText) {
    Editor editor;
    control_.SetOwnerEditor(&editor);
    control_.SetText(CBrixString("text line"));
    CTextEditDisplayEntryImage* picture = control_.CreatePicture();
    ASSERT_TRUE(picture->picture.Create(20, 10));
    CBrixImagePixel red;
    red.SetFromValue(ui::RGB(255, 0, 0));
    picture->picture.Fill(red);
    // The offset counts from the left margin: 5 + 100 puts the picture's left edge at 105.
    picture->layout.horizontal_offset = 100;
    control_.LinkEntryAtEnd(picture);
    control_.IndexPicture(picture);
    // The picture's rectangle is valid only after this layout, so it is read below and not before.
    control_.LayoutDocument();
    const int32_t top = picture->rectangle.top;
    ASSERT_EQ(picture->rectangle.left, 105);

    const QImage before = Paint("before_scroll");
    EXPECT_EQ(PixelAt(before, 106, top + 3), ui::RGB(255, 0, 0));
    EXPECT_NE(PixelAt(before, 80, top + 3), ui::RGB(255, 0, 0));

    // The picture is 20 wide and moves from 105 to 75, so it then covers x = 75 to 94. Pixel 76
    // turns red, and 120, which it covered before, is free again.
    control_.OnHScroll(ui::SB_THUMBPOSITION, 30, nullptr);
    EXPECT_EQ(control_.scroll_offset.x, 30);
    const QImage after = Paint("after_scroll");
    EXPECT_EQ(PixelAt(after, 76, top + 3), ui::RGB(255, 0, 0));
    EXPECT_NE(PixelAt(after, 120, top + 3), ui::RGB(255, 0, 0));
    // Every row above the picture is the same before and after, which is how the text is shown not
    // to scroll sideways.
    EXPECT_EQ(before.copy(0, 0, 400, top), after.copy(0, 0, 400, top));  // text unmoved
    // The control outlives this local editor, so it must let go of it before the function ends.
    control_.SetOwnerEditor(nullptr);
}

}  // namespace

namespace {

TEST_F(TextEditPaintingTest, FontHeightMakesCalibriAndADefaultFontOfThatHeight) {
    const int32_t before = control_.GetFonts().GetFontCount();
    // One call does two things: it changes the control's own font and adds an entry to the font
    // table, which the checks below find at the end.
    ASSERT_TRUE(control_.SetFontHeight(control_.OnGetFont(), -18));
    EXPECT_TRUE(control_.OnGetFont()->GetLogFont().face == "calibri");
    ASSERT_EQ(control_.GetFonts().GetFontCount(), before + 1);
    const CTextFontDefinitionEntry* added =
        control_.GetFonts().GetFontAt(control_.GetFonts().GetFontCount() - 1);
    EXPECT_EQ(added->size, -18);
    EXPECT_TRUE(added->is_default);
    EXPECT_EQ(added->colour, CTextEditControl::kTextColour);
}

TEST_F(TextEditPaintingTest, AStoredRichTextPaintsWithItsFontsListAndRule) {
    control_.SetText(CBrixString("Release notes\r\n\r\nFix login"));
    ASSERT_TRUE(control_.SetFormattingString(CBrixString(
        "##0,-14,0,0,0,0,1,5439488,calibri##1,-14,1,0,0,0,0,5439488,calibri"
        "#1,0,0,6#0,0,7,12#0,2,0,8#B2,0,1#L1,2,0")));
    const QImage image = Paint("worked_example");
    const ui::Rect rule = control_.GetLine(1)->rectangle;
    // A rule of width 2 is raised by half its width; the pen covers the
    // row above its line and the line.
    const int32_t y = rule.top + rule.Height() / 2 - 1;
    EXPECT_EQ(PixelAt(image, 50, y - 1), ui::RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 50, y), ui::RGB(0, 0, 0));
    EXPECT_NE(PixelAt(image, 50, y + 1), ui::RGB(0, 0, 0));
    EXPECT_NE(PixelAt(image, 50, y - 2), ui::RGB(0, 0, 0));
    // The list number stands left of the text.
    int ink = 0;
    // The label is looked for between x = 8 and 24, the strip that the level 0 indent leaves free
    // of text.
    const ui::Rect item = control_.GetLine(2)->GetDisplayLine(0)->rectangle;
    for (int yy = item.top; yy < item.bottom; ++yy) {
        for (int x = 8; x < 24; ++x) ink += PixelAt(image, x, yy) != ui::RGB(255, 255, 255);
    }
    EXPECT_GT(ink, 10);
    // The bold word is wider than the same word in the regular font.
    CTextEditString bold(u"Release");
    // Ids 1 and 0 are the bold and the regular font that the formatting string defined, alike in
    // face and size, so a difference in width comes from the bold alone.
    bold.SetAllFontIds(1);
    CTextEditString regular(u"Release");
    regular.SetAllFontIds(0);
    EXPECT_GT(control_.MeasureStyledText(bold).cx, control_.MeasureStyledText(regular).cx);
}

}  // namespace
