/*
 * Checks the two static search functions, SplitSearchWords and MatchesSearchText, with plain
 * strings and no database. The splitter turns a search string into words, and the matcher gets
 * those words together with the raw search string and three mode flags. The table test chains the
 * two, so a change in how words are split can also change its results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/requests/server_database_interface.h"

namespace {

using S = CKorvaneServerDatabaseInterface;

// Converts the words to std::string so that whole lists can be compared in one expectation. The
// splitter's own return value is dropped here, so tests of that value call it directly.
std::vector<std::string> Words(const char* text) {
    std::vector<CBrixString> words;
    S::SplitSearchWords(CBrixString(text), words);
    std::vector<std::string> out;
    for (CBrixString& w : words) {
        out.emplace_back(w.GetAnsi());
    }
    return out;
}

TEST(SplitSearchWordsTest, PunctuationAndRunsOfBlanksSeparateWords) {
    EXPECT_EQ(Words("a--b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Words("  red,car!  (blue)   "), (std::vector<std::string>{"red", "car", "blue"}));
    EXPECT_EQ(Words("x_y=z|w~v`u\\t/s"),
              (std::vector<std::string>{"x", "y", "z", "w", "v", "u", "t", "s"}));
    EXPECT_TRUE(Words(" .,;  ").size() == 1u);  // ';' is not a break
    std::vector<CBrixString> none;
    // Separators alone give no word, which the splitter reports by returning false and leaving the
    // list empty.
    EXPECT_FALSE(S::SplitSearchWords(CBrixString("  --  "), none));
    EXPECT_TRUE(none.empty());
}

TEST(SplitSearchWordsTest, WideTextIsSplitToo) {
    std::vector<CBrixString> words;
    ASSERT_TRUE(S::SplitSearchWords(CBrixString(u"gr\u00fcn-blau"), words));
    ASSERT_EQ(words.size(), 2u);
    // The hyphen splits while the umlaut stays inside its word. The umlaut is the same on both
    // sides, so only the folding of G, R and N is tested.
    EXPECT_EQ(words[0].CompareNoCase(CBrixString(u"GR\u00fcN")), 0);
}

TEST(MatchesSearchTextTest, Table) {
    struct Case {
        const char* text;
        const char* search;
        bool case_sensitive, phrase, any_word, expected;
    };
    const Case cases[] = {
        {"anything", "", false, false, false, true},  // empty search matches
        {"", "red", false, true, false, false},       // empty text never
        {"A Red Car.", "red car", false, true, false, true},
        {"A Red Car.", "red car", true, true, false, false},
        {"the car, red!", "red car", false, false, false, true},  // all words
        {"the red one", "red car", false, false, false, false},   // car missing
        {"the red one", "red car", false, false, true, true},     // any word
        {"redcar", "red car", false, false, true, false},         // whole words only
        {"RED car", "red car", true, false, false, false},
    };
    for (const Case& c : cases) {
        std::vector<CBrixString> words;
        S::SplitSearchWords(CBrixString(c.search), words);
        EXPECT_EQ(S::MatchesSearchText(CBrixString(c.text), CBrixString(c.search), words,
                                       c.case_sensitive, c.phrase, c.any_word),
                  c.expected)
            << c.text << " / " << c.search;
    }
    // Words mode with no words at all matches nothing.
    EXPECT_FALSE(
        S::MatchesSearchText(CBrixString("red"), CBrixString("--"), {}, false, false, true));
}

}  // namespace
