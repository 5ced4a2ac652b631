/*
 * Exercises what keys and the mouse do to the text, the caret and the selection, mostly through an
 * open editor with word correction off. A test loads text, sets bullets or rules directly where
 * needed, places the caret, sends input and compares the document. Two kinds of line number are in
 * play: the caret and the selection count display lines, while bullets, rules and GetLine() count
 * document lines, and the two differ once a line wraps. Selections include their last character.
 */
#include <gtest/gtest.h>

#include "client/textedit/tests/editor_fixture.h"

namespace {

class TypingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame_.options.SetAddCommentEditorFlag177(false);  // no word is replaced here
        Open();
    }
};

TEST_F(TypingTest, LettersOutsideAsciiAreTypedAndAPairIsOneCharacter) {
    TypeText(QString::fromUtf8("aé ß 東 😀"));
    // The capital A is the sentence start at work; it is not a replaced word.
    EXPECT_EQ(Text(), "Aé ß 東 😀");
    PressKey(Qt::Key_Backspace);
    const CBrixString text = Control().GetText();
    ASSERT_TRUE(text.IsWide());
    EXPECT_TRUE(text == CBrixString(u"Aé ß 東 "));
    // The caret never stands inside a pair: Left steps over it whole.
    TypeText(QString::fromUtf8("😀"));
    PressKey(Qt::Key_Left);
    // The seven units before the pair take the indexes 0 to 6. Left goes from 9 to 7 and never
    // stops at 8, and Delete then removes both units.
    EXPECT_EQ(CaretAt().index, 7);
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(Text(), "Aé ß 東 ");
}

TEST_F(TypingTest, SentenceStartsAndTheLoneIAreCapitalised) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // A stop starts a sentence only with a blank after it, so "three.four" stays. "etc." and
    // "I.E." start none. A single i is raised when a blank or an apostrophe ends it, but not at
    // the end of "hi" or "taxi's". A digit counts as the start, so the "a" in "1 a" stays small.
    const Case cases[] = {
        {"hello world. this is it", "Hello world. This is it"},
        {"one? two! three.four", "One? Two! Three.four"},
        {"so etc. more", "So etc. more"},
        {"so I.E. more", "So I.E. more"},
        {"so e.g. more", "So e.g. More"},
        {"i ", "I "},
        {"ok hi ", "Ok hi "},
        {"ok i'm", "Ok I'm"},
        {"my taxi's", "My taxi's"},
        {"1 a", "1 a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Control().ClearDocument();
        Control().PlaceCaret(0, 0);
        TypeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(TypingTest, TheSecondDisplayLineOfAWrappedLineStartsInLowerCase) {
    SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron "
            "pi rho sigma tau upsilon phi chi psi omega");
    ASSERT_GT(Control().CountDisplayLines(), 1);
    const int32_t start = DisplayLine(1)->first;
    Caret(1, 0);
    TypeText("h");
    EXPECT_EQ(Control().GetLine(0)->text.GetCharAt(start), u'h');
}

TEST_F(TypingTest, EnterSplitsLinesAndKeepsBullets) {
    SetText("alpha beta");
    Control().SetLineBullet(0, 1, CTextEditBulletInfo::kTypeNumber);
    // The bullet is set on the document line, so the display lines are built and laid out again
    // before the caret is placed on one.
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Caret(0, 5);
    PressKey(Qt::Key_Return);
    ASSERT_EQ(Control().GetDocumentLineCount(), 2);
    // The blank before "beta" moves down with it. The capital A comes from the bullet, which
    // raises the first letter of its line.
    EXPECT_EQ(Text(), "Alpha\r\n beta");
    for (int32_t line = 0; line < 2; ++line) {
        // Starting from -1 shows that the values checked below were written by the call.
        int32_t level = -1;
        int32_t type = -1;
        ASSERT_TRUE(Control().GetLineBullet(line, &level, &type)) << line;
        EXPECT_EQ(level, 1);
        EXPECT_EQ(type, CTextEditBulletInfo::kTypeNumber);
    }
    EXPECT_EQ(CaretAt().line, 1);
    EXPECT_EQ(CaretAt().index, 0);
}

TEST_F(TypingTest, EnterOnABlankBulletLineStepsItsLevelDownThenEndsTheList) {
    SetText("x\r\n");
    Control().SetLineBullet(1, 2, CTextEditBulletInfo::kTypeBullet);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Caret(1, 0);
    int32_t level = -1;
    int32_t type = -1;
    // Each Enter takes one step, 2 to 1 to 0, and level 0 is still a bullet. Only the third
    // removes it, and no press adds a line.
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Control().GetLineBullet(1, &level, &type));
    EXPECT_EQ(level, 1);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Control().GetLineBullet(1, &level, &type));
    EXPECT_EQ(level, 0);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(Control().GetLineBullet(1, &level, &type));
    EXPECT_EQ(Control().GetDocumentLineCount(), 2);
}

TEST_F(TypingTest, EnterAtTheStartInsertsABlankLineAbove) {
    SetText("abc");
    Caret(0, 0);
    PressKey(Qt::Key_Return);
    // The new line above holds one blank, and the caret moves down with the text it stood before.
    EXPECT_EQ(Text(), " \r\nabc");
    EXPECT_EQ(CaretAt(), (TextEditPosition{1, 0}));
}

TEST_F(TypingTest, BackspaceAtTheStartJoinsTheLines) {
    SetText("ab\r\ncd");
    Caret(1, 0);
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "abcd");
    // The caret stands at the seam, after "ab", so the next Backspace is an ordinary one and takes
    // the "b".
    EXPECT_EQ(CaretAt(), (TextEditPosition{0, 2}));
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "acd");
    EXPECT_EQ(CaretAt(), (TextEditPosition{0, 1}));
}

TEST_F(TypingTest, DeleteAtTheEndOfABlankLineMovesTheRuleUp) {
    SetText(" \r\nrule");
    Control().SetLineRule(1, 2, 0x123456);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Caret(0, 1);
    PressKey(Qt::Key_Delete);
    ASSERT_EQ(Control().GetDocumentLineCount(), 1);
    int32_t width = 0;
    ui::COLORREF colour = 0;
    // The rule has to survive the join with its width and colour, although the line that carried
    // it is gone.
    ASSERT_TRUE(Control().GetLineRule(0, &width, &colour));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(Text(), "");
}

// A horizontal line takes no text, so what is typed on it, or Enter, starts
// a line after it: nothing typed is lost and the line stays where it was,
// whether it ends the document or not.
TEST_F(TypingTest, TypingOrEnterOnAHorizontalLineStartsALineAfterIt) {
    struct Case {
        const char* document;
        const char* key;  // typed, or "\r" for Enter
        const char* expected;
        TextEditPosition caret;
    };
    // The second case has a line below the rule, so the new text must go between the two. The
    // first ends at index 15, the length of "After the line.". Enter leaves a line of one blank
    // with the caret before it.
    const Case cases[] = {
        {"Intro\r\nrule", "after the line.", "Intro\r\nrule\r\nAfter the line.", {2, 15}},
        {"Intro\r\nrule\r\nEnd", "x", "Intro\r\nrule\r\nX\r\nEnd", {2, 1}},
        {"Intro\r\nrule", "\r", "Intro\r\nrule\r\n ", {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + std::string(" + ") + c.key);
        SetText(c.document);
        ASSERT_TRUE(Control().SetLineRule(1, 2, 0x123456));
        Control().RebuildLineEntries();
        Control().LayoutDocument();
        Caret(1, 0);
        if (std::string(c.key) == "\r") {
            PressKey(Qt::Key_Return);
        } else {
            TypeText(c.key);
        }
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(CaretAt(), c.caret);
        int32_t width = 0;
        ui::COLORREF colour = 0;
        EXPECT_TRUE(Control().GetLineRule(1, &width, &colour)) << "the line stays second";
        // The rule is not passed on to the new line, unlike a bullet, which Enter repeats.
        EXPECT_FALSE(Control().GetLineRule(2, &width, &colour));
    }
}

TEST_F(TypingTest, DeleteAtTheEndJoinsTheNextLine) {
    SetText("ab\r\ncd");
    Caret(0, 2);
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(CaretAt(), (TextEditPosition{0, 2}));
}

TEST_F(TypingTest, TypingAfterAClickPastTheEndPadsWithBlanks) {
    SetText("ab");
    const ui::Point end = PointAt(0, 1);
    // The click lands 60 to the right of character 1, beyond the text, and the caret goes there
    // although no character exists.
    Click(&Control(), ui::Point{end.x + 60, end.y});
    const int32_t clicked = CaretAt().index;
    ASSERT_GT(clicked, 3);
    TypeText("x");
    // The gap between the text's length, 2, and the clicked index is filled with blanks: a click
    // at 5 gives "ab", three blanks and "x".
    EXPECT_EQ(Text(), "ab" + std::string(static_cast<size_t>(clicked - 2), ' ') + "x");
}

TEST_F(TypingTest, TabOnAPlainLineTypesThreeBlanks) {
    SetText("ab");
    Caret(0, 2);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(Text(), "ab   ");
    // Qt moves the focus to another widget on Tab unless the key is taken, so the control must
    // keep it.
    EXPECT_TRUE(Control().HasFocus());
}

TEST_F(TypingTest, TypingReplacesTheSelection) {
    SetText("abcdef");
    Caret(0, 1);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    // The two steps from index 1 select "b" and "c", and the typed letter takes the place of both.
    TypeText("X");
    EXPECT_EQ(Text(), "aXdef");
}

TEST(SetTextTest, LineBreaksAndTabs) {
    struct Case {
        const char* text;
        int32_t lines;
        const char* read_back;
    };
    // A break at the end opens an empty last line, while a break alone gives one line. The tab
    // after "1." is dropped and no bullet is made of it. Empty text gives no line at all, and
    // SetText() then returns false.
    const Case cases[] = {
        {"a\r\n", 2, "a\r\n"},
        {"\r\n", 1, ""},
        {"1.\tItem", 1, "1.Item"},
        {"a\r\n\r\nb", 3, "a\r\n\r\nb"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextEditControl control;
        control.SetPageRectangle(ui::Rect{0, 0, 400, 300});
        EXPECT_EQ(control.SetText(CBrixString(c.text)), c.lines > 0);
        EXPECT_EQ(control.GetDocumentLineCount(), c.lines);
        CBrixString text = control.GetText();
        EXPECT_EQ(std::string(text.GetAnsi()), c.read_back);
        int32_t level = 0;
        int32_t type = 0;
        EXPECT_FALSE(control.GetLineBullet(0, &level, &type));
    }
}

// ---- Keys and the mouse ----

TEST_F(TypingTest, ShiftArrowsSelectTheCharacterPassed) {
    SetText("abcdef");
    Caret(0, 0);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    // This is a reference to the control's own selection, so the later checks see its current
    // state.
    CTextEditSelectionManager& selection = Control().GetSelection();
    EXPECT_EQ(selection.start, (TextEditPosition{0, 0}));
    // Equal start and end mean one selected character, not an empty selection; HasSelection() is
    // what tells whether there is one.
    EXPECT_EQ(selection.end, (TextEditPosition{0, 0}));
    Control().ClearSelection();
    Caret(0, 3);
    PressKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selection.start, (TextEditPosition{0, 2}));
    EXPECT_EQ(selection.end, (TextEditPosition{0, 2}));
    // An arrow without Shift ends the selection.
    PressKey(Qt::Key_Left);
    EXPECT_FALSE(selection.HasSelection());
}

TEST_F(TypingTest, HomeGoesToTheFirstNonBlankThenToTheStart) {
    SetText("   indented");
    Caret(0, 11);
    PressKey(Qt::Key_Home);
    // Three blanks come before the first letter, so Home stops at 3, and pressed there it goes on
    // to 0.
    EXPECT_EQ(CaretAt().index, 3);
    PressKey(Qt::Key_Home);
    EXPECT_EQ(CaretAt().index, 0);
    PressKey(Qt::Key_End);
    EXPECT_EQ(CaretAt().index, 11);
}

TEST_F(TypingTest, ControlArrowsJumpOverWords) {
    SetText("nobreaks");
    Caret(0, 0);
    PressKey(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CaretAt().index, 0);
    Caret(0, 2);
    PressKey(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CaretAt().index, 8);
    SetText("one, two three");
    Caret(0, 0);
    PressKey(Qt::Key_Right, Qt::ControlModifier);
    // The jump passes the comma and the blank and lands on the "t" of "two". The jump back from 12
    // stops at 9, where "three" begins.
    EXPECT_EQ(CaretAt().index, 5);
    Caret(0, 12);
    PressKey(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(CaretAt().index, 9);
}

TEST_F(TypingTest, DoubleClickSelectsAWordOrACommaAlone) {
    SetText("one, two");
    DoubleClick(&Control(), PointAt(0, 6));
    CTextEditSelectionManager& selection = Control().GetSelection();
    EXPECT_EQ(selection.start, (TextEditPosition{0, 5}));
    // The end is the last letter itself: "two" covers 5 to 7, and the comma at 3 is selected
    // alone.
    EXPECT_EQ(selection.end, (TextEditPosition{0, 7}));
    DoubleClick(&Control(), PointAt(0, 3));
    EXPECT_EQ(selection.start, (TextEditPosition{0, 3}));
    EXPECT_EQ(selection.end, (TextEditPosition{0, 3}));
}

TEST_F(TypingTest, ADragSelectsAndAClickClears) {
    SetText("abcdef");
    Press(&Control(), PointAt(0, 1));
    MouseMove(&Control(), PointAt(0, 4));
    Release(&Control(), PointAt(0, 4));
    CTextEditSelectionManager& selection = Control().GetSelection();
    ASSERT_TRUE(selection.HasSelection());
    EXPECT_EQ(selection.start.index, 1);
    Click(&Control(), PointAt(0, 2));
    EXPECT_FALSE(selection.HasSelection());
}

class ReadOnlyTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open(/*read_only=*/true);
        // Loading text by a call still works when read-only; only input is ignored, and the
        // modified flag stays clear.
        SetText("keep\r\nthis");
    }
};

TEST_F(ReadOnlyTest, IgnoresEditingButSelectsAll) {
    Caret(0, 2);
    TypeText("x");
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Delete);
    PressKey(Qt::Key_Backspace);
    PressKey(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(), "keep\r\nthis");
    EXPECT_FALSE(Control().modified);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    CTextEditSelectionManager& selection = Control().GetSelection();
    EXPECT_EQ(selection.start, (TextEditPosition{0, 0}));
    // The end is the index of the last character, 3 for "this", not its length.
    EXPECT_EQ(selection.end, (TextEditPosition{1, 3}));
}

}  // namespace

namespace {

TEST_F(TypingTest, ShiftArrowsSelectASurrogatePairWhole) {
    Control().SetText(CBrixString(u"a\U0001F600b"));
    Caret(0, 1);
    PressKey(Qt::Key_Right, Qt::ShiftModifier);
    CTextEditSelectionManager& selection = Control().GetSelection();
    EXPECT_EQ(selection.start, (TextEditPosition{0, 1}));
    // The pair fills the units 1 and 2, so one step selects both and puts the caret at 3. Left
    // from there selects the same two, and the typed "c" replaces them together.
    EXPECT_EQ(selection.end, (TextEditPosition{0, 2}));
    EXPECT_EQ(CaretAt().index, 3);
    Control().ClearSelection();
    PressKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selection.start, (TextEditPosition{0, 1}));
    EXPECT_EQ(selection.end, (TextEditPosition{0, 2}));
    TypeText("c");
    EXPECT_EQ(Text(), "acb");
}

TEST_F(TypingTest, ABulletLineShowsItsFirstLetterInCapitals) {
    SetText("\xC3\xA9t\xC3\xA9");  // été
    Control().SetLineBullet(0, 0, CTextEditBulletInfo::kTypeBullet);
    Control().RebuildLineEntries();
    // The capital is written into the text itself, since Text() returns it, and it works for
    // letters outside ASCII.
    EXPECT_EQ(Text(), "\xC3\x89t\xC3\xA9");  // Été
}

}  // namespace

namespace {

// Backspace and Delete between the display lines of one wrapped line move
// the caret and keep the text as it was.
TEST_F(TypingTest, JoiningTheDisplayLinesOfOneLineKeepsItsText) {
    const char* text =
        "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron "
        "pi rho sigma tau upsilon phi chi psi omega";
    SetText(text);
    // Without a wrap there is no second display line, and the steps below would test nothing.
    ASSERT_GT(Control().CountDisplayLines(), 1);
    Caret(1, 0);
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(CaretAt().line, 0);
    // The length of the display line gives the place of the wrap, where no line break is stored
    // that Delete could remove.
    const int32_t end = DisplayLine(0)->text.GetLength();
    Caret(0, end);
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(Text(), text);
}

}  // namespace
