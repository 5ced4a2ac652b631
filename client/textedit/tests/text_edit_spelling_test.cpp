#include <gtest/gtest.h>

#include "client/textedit/common_misspellings.h"
#include "client/textedit/tests/editor_fixture.h"

namespace res = text_editor_resources;

namespace {

// Typing into an editor whose word list holds only "the".
class SpellingTest : public EditorTest {
protected:
    // Wraps every line again with the caret where it is.
    void Rewrap() {
        Control().RebuildLineEntries();
        Control().LayoutDocument();
    }
    std::vector<bool> Flags(int32_t line, bool repeated) {
        CTextEditDisplayLine* display_line = DisplayLine(line);
        std::vector<bool> flags;
        for (int32_t i = 0; display_line != nullptr && i < display_line->text.GetLength(); ++i) {
            flags.push_back(repeated ? display_line->IsRepeated(i) : display_line->IsMisspelt(i));
        }
        return flags;
    }
    // The word list installed with the client in place of the test's own.
    void UseShippedWords() {
        std::filesystem::create_directories(Path("program"));
        std::filesystem::copy_file(KORVANE_DICTIONARY_FILE, Path("program/dictionary.dic"),
                                   std::filesystem::copy_options::overwrite_existing);
        frame_.dictionary.LoadDictionaries();
    }
    static std::vector<bool> Marked(const std::string& pattern) {
        std::vector<bool> flags;
        for (char c : pattern) flags.push_back(c == '^');
        return flags;
    }
};

TEST_F(SpellingTest, AMisspeltWordIsReplacedWhenItEnds) {
    Open();
    TypeText("Teh cat");
    EXPECT_EQ(Text(), "The cat");
    // The next wrap, with the caret elsewhere, marks the unknown word.
    Caret(0, 0);
    Rewrap();
    EXPECT_EQ(Flags(0, false), Marked("    ^^^"));
}

// A known word ended by punctuation stays as typed; the breaks after a word
// are no part of it.
TEST_F(SpellingTest, PunctuationAfterAKnownWordLeavesItAsTyped) {
    WriteWords("note\nx\nend\nnext\na\nb\nsee\nit\nreceive\n");
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"Note: x ", "Note: x "},     {"End. Next ", "End. Next "}, {"It a, b ", "It a, b "},
        {"(see) it ", "(see) it "},   {"Recieve ", "Receive "},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetText("");
        Control().corrected_offsets.clear();
        TypeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(SpellingTest, WithAutoCorrectOffTheWordStaysAndCapitalsStillCome) {
    frame_.options.SetAddCommentEditorFlag177(false);
    Open();
    EXPECT_FALSE(editor_->IsAutoCorrectOn());
    TypeText("teh end. i ");
    EXPECT_EQ(Text(), "Teh end. I ");
}

TEST_F(SpellingTest, AWordIsCorrectedOncePerPlaceAndEnterSplitsAfterIt) {
    Open();
    TypeText("teh");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Text(), "The\r\n ");
    EXPECT_EQ(CaretAt(), (TextEditPosition{1, 0}));
    // Typed again at the same place, the word is left as it is.
    SetText("xx");
    Control().corrected_offsets.clear();
    int32_t change = 0;
    Control().SetText(CBrixString("Untill"));
    ASSERT_TRUE(Control().AutoCorrectWord(0, 6, &change, true));
    EXPECT_EQ(change, -1);
    EXPECT_EQ(Text(), "Until");
    Control().SetText(CBrixString("Untill"));
    EXPECT_FALSE(Control().AutoCorrectWord(0, 6, &change, true));
    EXPECT_EQ(Text(), "Untill");
}

TEST_F(SpellingTest, RepeatedWordsAreMarkedBlue) {
    Open();
    SetText("the the cat and\r\nthe, the end");
    Caret(1, 0);
    Rewrap();
    EXPECT_EQ(Flags(0, true), Marked("    ^^^        "));
    EXPECT_EQ(Flags(1, true), Marked("            "));
    // The red marks stand for the unknown words.
    EXPECT_EQ(Flags(0, false), Marked("        ^^^ ^^^"));
}

TEST_F(SpellingTest, ExemptWordsAndTheirNormalForm) {
    struct Case {
        const char* word;
        bool exempt;
        const char* normal;
    };
    const Case cases[] = {
        {"NASA", true, "nasa"},
        {"abc1", true, "abc1"},
        {"I", true, "i"},
        {"don't", false, "do"},
        {"'quoted'", false, "quoted"},
        {"shouldn't've", false, "should"},
        {"Straße", false, "straße"},
        {"ÉCOLE", true, "école"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(CTextEditControl::IsExemptWord(CBrixString(c.word)), c.exempt);
        CBrixString normal = CTextEditControl::NormalizeSpellingWord(CBrixString(c.word));
        EXPECT_EQ(std::string(normal.GetAnsi()), c.normal);
    }
}

TEST_F(SpellingTest, ExemptAndKnownWordsAreNeverMarked) {
    WriteWords("the\ndo\n");
    Open();
    SetText("NASA abc1 I don't the");
    Caret(0, 0);
    Rewrap();
    for (bool flag : Flags(0, false)) {
        EXPECT_FALSE(flag);
    }
}

// A word is corrected only when the correction is certain: the table of
// common misspellings, or the one known word a swap of two letters makes.
TEST_F(SpellingTest, OnlyACertainCorrectionIsSuggested) {
    WriteWords("the\nhouse\nteal\ntale\nrelay\nreally\n");
    Open();
    struct Case {
        const char* word;
        const char* suggestion;  // null: none
    };
    const Case cases[] = {
        {"Teh", "The"},       // the table
        {"Huose", "House"},   // one swap, one word
        {"realy", "really"},  // the table before "relay", which a swap makes
        {"tael", nullptr},    // two swaps make two words
        {"hous", nullptr},    // a missing letter is only a guess
        {"houses", nullptr},  // so is an extra one
        {"hoese", nullptr},   // and a wrong one
        {"x", nullptr},      {"zzzz", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CTextEditString suggestion(u"kept");
        const bool found =
            Control().SuggestSpelling(CTextEditString(CBrixString(c.word)), &suggestion);
        EXPECT_EQ(found, c.suggestion != nullptr);
        EXPECT_EQ(std::string(suggestion.GetAnsi()), c.suggestion ? c.suggestion : "kept");
    }
}

// With the word list users get, typed words that the table or a single swap
// settles are corrected; every other unknown word stays as typed, marked.
TEST_F(SpellingTest, TypedWordsAgainstTheShippedWordList) {
    UseShippedWords();
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"recieve ", "receive "},       {"teh ", "the "},
        {"Unsaved ", "Unsaved "},       {"Korvane ", "Korvane "},
        {"definately ", "definitely "}, {"hte ", "the "},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetText("");
        Control().corrected_offsets.clear();
        TypeText(QString("so ") + c.typed);
        EXPECT_EQ(Text(), std::string("So ") + c.expected);
        const bool corrected = std::string(c.typed) != c.expected;
        Caret(0, 0);
        Rewrap();
        CTextEditDisplayLine* line = DisplayLine(0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->IsMisspelt(3), !corrected);
    }
}

// Every correction of the table is a known word and every misspelling an
// unknown one, and the lookup finds each entry.
TEST_F(SpellingTest, TheMisspellingTableAgreesWithTheShippedWordList) {
    UseShippedWords();
    for (const CommonMisspelling& entry : CommonMisspellings()) {
        SCOPED_TRACE(entry.misspelt);
        EXPECT_FALSE(frame_.dictionary.IsDictionaryWord(CBrixString(entry.misspelt)));
        EXPECT_TRUE(frame_.dictionary.IsDictionaryWord(CBrixString(entry.correct)));
        EXPECT_STREQ(FindCommonMisspelling(entry.misspelt), entry.correct);
    }
    EXPECT_EQ(FindCommonMisspelling("receive"), nullptr);
}

TEST_F(SpellingTest, AddWordToDictionaryTakesTheWordAtTheCaret) {
    Open();
    frame_.options.SetAddCommentEditorFlag177(false);
    editor_->OnToggleAutoCorrect();  // off
    TypeText("the zorp");
    Caret(0, 5);
    Rewrap();
    ASSERT_EQ(Flags(0, false), Marked("    ^^^^"));
    PressKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Flags(0, false), Marked("        "));
    std::ifstream custom(Path("user/custom.dic"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(custom)), {});
    EXPECT_EQ(written, "zorp\r\n");
    EXPECT_TRUE(editor_->GetToolBar() != nullptr);
}

}  // namespace
