#include "client/shell/spelling_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_data_folders.h"

namespace {

// A word list over a fresh per-user folder and a program folder of its own.
class SpellingDictionaryTest : public TempDataFolders {
protected:
    void SetUp() override {
        TempDataFolders::SetUp();
        dictionary.SetFolders(CBrixString((At("program") + "/").c_str()),
                              CBrixString((At("install") + "/").c_str()),
                              CBrixString((At("user") + "/").c_str()));
    }

    std::string CustomFile() { return Text(ReadBytes(At("user/custom.dic"))); }

    static std::string Text(const std::vector<unsigned char>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

    void WriteText(const std::string& relative, const std::string& text) {
        WriteBytes(At(relative), std::vector<unsigned char>(text.begin(), text.end()));
    }

    CSpellingDictionary dictionary;
};

TEST_F(SpellingDictionaryTest, AddedWordsAreNormalisedAndAppendedWithCrLf) {
    struct Case {
        const char* typed;
        bool added;
        const char* stored;
    };
    const Case cases[] = {
        {"Don't", true, "don"},   // cut before the apostrophe
        {"e-mail", true, "e"},    // the cut comes before the addability test
        {"NASA", true, "nasa"},   // lower-cased before the test
        {"nasa", false, "nasa"},  // known: nothing written
        {"2024", false, ""},      // no letter
        {"-x", false, ""},        // a dash at the start is not cut
        {"a b", false, ""},
        {"Ärger", true, "ärger"},
        {"東京", true, "東京"},    // letters without case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dictionary.AddDictionaryWord(CBrixString(c.typed)), c.added);
        if (c.stored[0] != '\0') {
            const CBrixString* stored = dictionary.FindDictionaryWord(CBrixString(c.stored));
            ASSERT_NE(stored, nullptr);
            EXPECT_TRUE(*stored == c.stored);
        }
    }
    EXPECT_EQ(dictionary.GetDictionaryWordCount(), 5);
    EXPECT_EQ(CustomFile(), "don\r\ne\r\nnasa\r\närger\r\n東京\r\n");
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString()));
}

TEST_F(SpellingDictionaryTest, WordsAreFoundInEitherWidthAndCase) {
    ASSERT_TRUE(dictionary.AddWordToDictionaryMap(CBrixString("café")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("café")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString(u"café")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString(u"CAFÉ")));
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString("cafe")));
}

TEST_F(SpellingDictionaryTest, LoadsBothFilesAndReloadsWhatWasAdded) {
    EXPECT_FALSE(dictionary.LoadDictionaries());
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString("house")));

    // Blank lines are skipped, mixed case is found in lower case; the
    // installation folder stands in when the program's folder has no file.
    WriteText("install/dictionary.dic", "House\n\nGarden\r\n");
    ASSERT_TRUE(dictionary.LoadDictionaries());
    EXPECT_EQ(dictionary.GetDictionaryWordCount(), 2);
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("house")));
    EXPECT_TRUE(*dictionary.FindDictionaryWord(CBrixString("GARDEN")) == "garden");

    ASSERT_TRUE(dictionary.AddDictionaryWord(CBrixString("Zürich")));
    WriteText("program/dictionary.dic", "tree\n");
    ASSERT_TRUE(dictionary.LoadDictionaries());
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString("house")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("tree")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString(u"zürich")));
}

TEST_F(SpellingDictionaryTest, AWordAddedAfterAHandEditedLastLineStaysOnItsOwnLine) {
    WriteText("user/custom.dic", "apple");
    ASSERT_TRUE(dictionary.AddDictionaryWord(CBrixString("pear")));
    EXPECT_EQ(CustomFile(), "apple\r\npear\r\n");
}

TEST_F(SpellingDictionaryTest, AnUnwritableCustomFileKeepsTheWordInTheList) {
    WriteText("user/custom.dic/blocker", "");  // a folder where the file belongs
    EXPECT_TRUE(dictionary.AddDictionaryWord(CBrixString("plum")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("plum")));
}

TEST_F(SpellingDictionaryTest, TheGeneratedWordListKnowsHouse) {
    ASSERT_TRUE(dictionary.LoadDictionaryFile(CBrixString(KORVANE_DICTIONARY_FILE)));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("house")));
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString("hoyse")));
    EXPECT_TRUE(dictionary.IsDictionaryWord(CBrixString("café")));
    EXPECT_FALSE(dictionary.IsDictionaryWord(CBrixString("don't")));
    EXPECT_GT(dictionary.GetDictionaryWordCount(), 50000);
}

}  // namespace
