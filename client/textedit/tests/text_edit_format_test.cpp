/*
 * Checks that fonts, colours, bullets and rules change as asked when an open editor gets key
 * presses or direct calls. The tests put in a text, place a selection or caret, apply a command
 * and read the result back from the control: fonts through the id each character carries, bullets
 * and rules through their line. Answers for the colour and font choosers are queued in the
 * scripted services before the chooser is called. Selections count display lines and include their
 * last character, while the font checks index the whole text line, so the two numberings part once
 * a line wraps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/textedit/tests/editor_fixture.h"
#include "platform/ui/scripted_services.h"

namespace {

class FormatTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Set before Open, so the editor already has this option off when it opens.
        frame_.options.SetAddCommentEditorFlag177(false);
        Open();
    }

    // The character gives only a font id; the control's font table turns it into the entry. The
    // line must exist, as it is used without a check.
    const CTextFontDefinitionEntry* FontAt(int32_t line, int32_t index) {
        return Control().GetFonts().GetFont(Control().GetLine(line)->text.GetFontId(index));
    }
    bool IsBold(int32_t line, int32_t index) {
        const CTextFontDefinitionEntry* font = FontAt(line, index);
        // A character whose font is not in the table counts as not bold.
        return font != nullptr && font->bold;
    }
    // Both ends are included: (0, 0) to (0, 0) is one character, not an empty selection.
    void Select(int32_t l1, int32_t p1, int32_t l2, int32_t p2) {
        Control().GetSelection().SetRange(l1, p1, l2, p2);
    }
    // For changes made straight on the model, such as SetLineBullet or SetLineRule: the display
    // lines are rebuilt first, then placed.
    void Relayout() {
        Control().RebuildLineEntries();
        Control().LayoutDocument();
    }
    bool Bullet(int32_t line, int32_t* level = nullptr) {
        int32_t found_level = 0;
        int32_t type = 0;
        const bool on = Control().GetLineBullet(line, &found_level, &type);
        if (level != nullptr) *level = found_level;
        return on;
    }
};

TEST_F(FormatTest, BoldFlipsEachSelectedCharacterOnItsOwn) {
    SetText("ab");
    Select(0, 0, 0, 0);
    Control().ToggleBold();
    ASSERT_TRUE(IsBold(0, 0));
    ASSERT_FALSE(IsBold(0, 1));
    // Now "a" is bold and "b" is not, so one toggle over both must swap them; a toggle that gave
    // the whole selection one state would leave them equal.
    Select(0, 0, 0, 1);
    PressKey(Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(IsBold(0, 0));
    EXPECT_TRUE(IsBold(0, 1));
    EXPECT_TRUE(Control().modified);
}

TEST_F(FormatTest, WithoutASelectionTheCharacterAfterTheCaretOrTheTypingFontChanges) {
    SetText("abc");
    // The caret stands between "a" and "b", so the character after it is index 1.
    Caret(0, 1);
    PressKey(Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(IsBold(0, 0));
    EXPECT_TRUE(IsBold(0, 1));
    EXPECT_FALSE(IsBold(0, 2));

    // At the line's end no character changes, but what is typed next is bold.
    Caret(0, 3);
    PressKey(Qt::Key_I, Qt::ControlModifier);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(FontAt(0, i)->italic) << i;
    }
    TypeText("d");
    EXPECT_EQ(Text(), "abcd");
    EXPECT_TRUE(FontAt(0, 3)->italic);
}

TEST_F(FormatTest, TheSizeIsStoredAsANegativeHeight) {
    // The sign of the argument makes no difference: 14 and -14 are both stored as -14.
    for (const int32_t size : {14, -14, 20, -20}) {
        SCOPED_TRACE(size);
        SetText("ab");
        Select(0, 0, 0, 1);
        Control().SetFontSize(size);
        EXPECT_EQ(FontAt(0, 0)->size, -std::abs(size));
        EXPECT_EQ(FontAt(0, 1)->size, -std::abs(size));
    }
}

TEST_F(FormatTest, TheColourChooserColoursARuleLineAndACancelChangesNothing) {
    SetText("ab\r\n");
    Control().SetLineRule(1, 2, 0);
    Relayout();
    Caret(1, 0);
    const ui::COLORREF red = ui::RGB(255, 0, 0);
    Scripted().QueueColour(red);
    Control().ChooseColor();
    int32_t width = 0;
    ui::COLORREF colour = 0;
    ASSERT_TRUE(Control().GetLineRule(1, &width, &colour));
    EXPECT_EQ(colour, red);
    // With the caret on the rule, the text's fonts keep their colour.
    EXPECT_NE(FontAt(0, 0)->colour, red);
    // The chooser's change is one undo step; the direct SetLineRule call above left none.
    EXPECT_EQ(Control().GetUndoCount(), 1u);

    // On text the chosen colour goes to the fonts; the chooser starts on the
    // current colour.
    Select(0, 0, 0, 1);
    Scripted().QueueColour(red);
    Control().ChooseColor();
    EXPECT_EQ(FontAt(0, 0)->colour, red);
    EXPECT_EQ(Control().GetUndoCount(), 2u);

    // Drops the scripted answers, so the next chooser has nothing to return and ends as cancelled.
    Scripted().Reset();
    const CBrixString before = Control().GetFormattingString();
    // The two colour changes have set the flag; it is cleared so that only the cancelled call
    // could set it again.
    Control().modified = false;
    Control().ChooseColor();  // cancelled
    EXPECT_EQ(Control().GetUndoCount(), 2u);
    EXPECT_FALSE(Control().modified);
    EXPECT_TRUE(Control().GetFormattingString() == before);
}

TEST_F(FormatTest, TheFontChooserGivesFaceAndSizeButNotItsStyles) {
    SetText("ab");
    Select(0, 0, 0, 1);
    ui::FontChoice choice;
    choice.face = QStringLiteral("DejaVu Serif");
    choice.height = -20;  // pixels: 15 points at 96 dots an inch
    choice.bold = true;
    choice.italic = true;
    Scripted().QueueFont(choice);
    Control().ChooseFont();
    ASSERT_EQ(Scripted().fonts_offered.size(), 1u);
    // The chooser works in pixels and the font table in points: 14 * 96 / 72 = 18.67, rounded to
    // 19.
    EXPECT_EQ(Scripted().fonts_offered[0].height, -19);  // 14 points
    const CTextFontDefinitionEntry* font = FontAt(0, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::string(CBrixString(font->face_name).GetAnsi()), "DejaVu Serif");
    // Back from pixels to points: 20 * 72 / 96 = 15, stored as a negative height.
    EXPECT_EQ(font->size, -15);
    EXPECT_FALSE(font->bold);
    EXPECT_FALSE(font->italic);
}

TEST_F(FormatTest, BulletFlipsEachSelectedLine) {
    SetText("one\r\ntwo\r\nthree");
    Control().SetLineBullet(1, 3, CTextEditBulletInfo::kTypeNumber);
    Relayout();
    // The selection ends inside "three", yet that whole line gets its bullet.
    Select(0, 0, 2, 2);
    Control().ToggleBullets(CTextEditBulletInfo::kTypeBullet);
    int32_t level = -1;
    EXPECT_TRUE(Bullet(0, &level));
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(Bullet(1));
    EXPECT_TRUE(Bullet(2));
    // Undo takes back the bullets alone.
    Control().Undo();
    EXPECT_FALSE(Bullet(0));
    EXPECT_TRUE(Bullet(1, &level));
    EXPECT_EQ(level, 3);
    EXPECT_FALSE(Bullet(2));
}

TEST_F(FormatTest, TabAndShiftTabChangeTheBulletLevelWithinItsRange) {
    SetText("item");
    Control().SetLineBullet(0, 0, CTextEditBulletInfo::kTypeBullet);
    Relayout();
    Caret(0, 2);
    int32_t level = -1;
    PressKey(Qt::Key_Tab);
    ASSERT_TRUE(Bullet(0, &level));
    EXPECT_EQ(level, 1);
    // The capital comes from the wrap of a list item, which raises its first letter, not from the
    // Tab key.
    EXPECT_EQ(Text(), "Item");  // no blanks typed
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(Bullet(0, &level));
    EXPECT_EQ(level, 0);

    struct Case {
        int32_t level;
        bool increase;
    };
    // The two ends of the range: 20 cannot go up and 0 cannot go down.
    for (const Case& c : {Case{20, true}, Case{0, false}}) {
        SCOPED_TRACE(c.level);
        Control().SetLineBullet(0, c.level, CTextEditBulletInfo::kTypeBullet);
        Control().modified = false;
        EXPECT_FALSE(Control().ChangeBulletLevel(c.increase));
        ASSERT_TRUE(Bullet(0, &level));
        EXPECT_EQ(level, c.level);
        // The call returns false and the level stays, but the document is marked as modified all
        // the same.
        EXPECT_TRUE(Control().modified);
    }
}

TEST_F(FormatTest, ASelectionOverAWrappedLineKeepsItsCharacters) {
    SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron "
            "pi rho sigma tau upsilon phi chi psi omega alpha beta gamma delta epsilon zeta");
    ASSERT_GE(Control().CountDisplayLines(), 2);
    const int32_t second_length = DisplayLine(1)->text.GetLength();
    Select(0, 10, 1, second_length / 2);
    const CBrixString before = Control().GetSelectedStyledText();
    Control().ToggleBold();  // bold letters are wider: the wrap changes
    Control().SetFontSize(24);
    const CBrixString after = Control().GetSelectedStyledText();
    EXPECT_TRUE(after == before) << CBrixString(after).GetAnsi();
    // Indexes 0 to 9 lie before the selection's start at 10 and must not be caught when the wrap
    // shifts.
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_FALSE(IsBold(0, i)) << i;
    }
}

}  // namespace

namespace {

// A text made elsewhere with bare line breaks is selected and formatted as
// one with the editor's own: Shift+End from a line's start takes that line
// alone, and Ctrl+B makes each of its letters bold.
TEST_F(FormatTest, ShiftEndAndBoldTakeTheSameLineWhateverTheLineBreaks) {
    std::vector<std::string> formatting;
    for (const char* text : {"first line\r\nsecond one\r\nthird", "first line\nsecond one\nthird"}) {
        SCOPED_TRACE(text);
        SetText(text);
        // Starting in mid-line makes Home do real work: it goes to index 0, and Shift+End then
        // selects up to the line's end.
        Caret(1, 4);
        PressKey(Qt::Key_Home);
        PressKey(Qt::Key_End, Qt::ShiftModifier);
        const CBrixString selected = Control().GetSelectedStyledText();
        EXPECT_EQ(std::string(CBrixString(selected).GetAnsi()), "second one");
        int32_t first = 0, last = 0;
        EXPECT_FALSE(Control().GetSelection().GetRangeInLine(0, DisplayLine(0)->text.GetLength(),
                                                             &first, &last))
            << "the line above is highlighted from " << first;
        PressKey(Qt::Key_B, Qt::ControlModifier);
        // The line stays selected alone, not from the line before's end.
        EXPECT_EQ(std::string(CBrixString(Control().GetSelectedStyledText()).GetAnsi()),
                  "second one");
        EXPECT_FALSE(Control().GetSelection().GetRangeInLine(0, DisplayLine(0)->text.GetLength(),
                                                             &first, &last))
            << "after Ctrl+B the line above is highlighted from " << first;
        EXPECT_FALSE(IsBold(0, 9));
        for (int32_t i = 0; i < 10; ++i) EXPECT_TRUE(IsBold(1, i)) << i;
        EXPECT_FALSE(IsBold(2, 0));
        formatting.push_back(Control().GetFormattingString().GetAnsi());
    }
    // The second line starts at character 12 with CR LF and at 11 with a bare LF, so the strings
    // agree only if no position in them depends on the kind of break.
    EXPECT_EQ(formatting[0], formatting[1]);
}

}  // namespace
