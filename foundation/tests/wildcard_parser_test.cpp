/*
 * Checks wildcard matching of whole texts, where '*' stands for any run of characters and '?' for
 * exactly one. Besides the match results, the tests cover which patterns are refused, the case
 * switch, mixed text widths and the positions a match leaves in the parser. A parser keeps state
 * between calls, yet each Match starts afresh, so one object can serve many pairs.
 */
#include "foundation/text/wildcard_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* pattern;
    const char* text;
    bool matches;
};

// A star may stand for nothing, as "a*c" on "ac" shows, yet "*" does not match an empty text. A
// separator in first place counts as an ordinary character: "?abc" matches "/abc", "abc" does not.
TEST(WildcardParser, MatchTable) {
    const Case cases[] = {
        {"*", "abc", true},
        {"*", "", false},
        {"", "abc", false},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"a*c", "abc", true},
        {"a*c", "ac", true},
        {"a*c", "abcb", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"??", "ab", true},
        {"??", "a", false},
        {"??", "abc", false},
        {"*b*", "abc", true},
        {"*b*", "b", true},
        {"*b*", "ac", false},
        {"a*", "a", true},
        {"ABC", "abc", true},
        {"?bc", "Xbc", true},
        // A later occurrence of the literal after a star is found too.
        {"*ab", "abab", true},
        {"*aab", "aaab", true},
        {"*abc", "ababc", true},
        {"a*b*c", "abcbc", true},
        {"*a*b*c", "xaxbxc", true},
        {"a*a", "a", false},
        {"*x", "aaaa", false},
        // Separators of the text are passed over after its first character.
        {"abc", "a/b:c\\", true},
        {"abc", "/abc", false},
        {"?abc", "/abc", true},
        {"*abc", "/abc", true},
        {"*c", "a/b\\c", true},
        {"a*", "a/", true},
        {"a?", "a/b", true},
        // Invalid patterns never match.
        {"a**b", "ab", false},
        {"a?*b", "axb", false},
        {"a*?b", "axb", false},
        {"a,b", "a,b", false},
        {"a:b", "ab", false},
    };
    CWildcardParser parser;
    for (const Case& c : cases) {
        // Match takes the text first, the reverse of the order in the table.
        EXPECT_EQ(parser.Match(CBrixString(c.text), CBrixString(c.pattern)), c.matches)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
    }
}

TEST(WildcardParser, CaseSensitivity) {
    CWildcardParser parser(true);
    EXPECT_FALSE(parser.Match(CBrixString("abc"), CBrixString("ABC")));
    EXPECT_TRUE(parser.Match(CBrixString("ABC"), CBrixString("A?C")));
    parser.SetCaseSensitive(false);
    EXPECT_TRUE(parser.Match(CBrixString("abc"), CBrixString("A*")));
}

TEST(WildcardParser, WideTexts) {
    CWildcardParser parser;
    // Only ASCII letters fold; other characters match exactly.
    EXPECT_TRUE(parser.Match(CBrixString(u"\u00c4bc"), CBrixString("?BC")));
    EXPECT_TRUE(parser.Match(CBrixString(u"\u00c4bc"), CBrixString(u"\u00c4*")));
    EXPECT_FALSE(parser.Match(CBrixString(u"\u00c4bc"), CBrixString(u"\u00e4*")));
    // Text and pattern may differ in width; the slash is passed over here too.
    EXPECT_TRUE(parser.Match(CBrixString("x/y"), CBrixString(u"XY")));
}

// Placing the six letters of the pattern by plain backtracking would take a number of tries that
// grows with the sixth power of the 20000 characters.
TEST(WildcardParser, ManyStarsOverALongTextFinish) {
    std::string text(20000, 'a');
    CWildcardParser parser;
    EXPECT_FALSE(parser.Match(CBrixString(text.c_str()), CBrixString("*a*a*a*a*a*a*b")));
    EXPECT_TRUE(parser.Match(CBrixString((text + "b").c_str()), CBrixString("*a*a*a*a*a*a*b")));
}

TEST(WildcardParser, ValidPatterns) {
    for (const char* valid : {"*", "?", "??", "a*b?c", "*a", "?a*", "a.b-c_d"}) {
        EXPECT_TRUE(CWildcardParser::IsValidPattern(CBrixString(valid))) << valid;
    }
    for (const char* invalid :
         {"", "**", "a?*", "*?", "\"", "'", ",", "/", ":", ";", "[", "\\", "]", "{", "|", "}"}) {
        EXPECT_FALSE(CWildcardParser::IsValidPattern(CBrixString(invalid))) << invalid;
    }
}

TEST(WildcardParser, NextLiteralAndReset) {
    CWildcardParser parser;
    EXPECT_TRUE(parser.NextLiteral().IsEmpty());
    EXPECT_FALSE(parser.Match(CBrixString("zzz"), CBrixString("ab*c")));
    // The literal is cut at the next wildcard: "ab" for "ab*c", and empty for a pattern that fails
    // at its leading star.
    EXPECT_TRUE(parser.NextLiteral() == "ab");
    EXPECT_FALSE(parser.Match(CBrixString("zzz"), CBrixString("*c")));
    EXPECT_TRUE(parser.NextLiteral().IsEmpty());
    EXPECT_TRUE(parser.Match(CBrixString("abc"), CBrixString("a*")));
    // After a full match both positions stand at the ends, 3 characters of text and 2 of pattern.
    EXPECT_EQ(parser.GetTextPosition(), 3);
    EXPECT_EQ(parser.GetPatternPosition(), 2);
    parser.Reset();
    EXPECT_EQ(parser.GetTextPosition(), 0);
    EXPECT_EQ(parser.GetPatternPosition(), 0);
    EXPECT_TRUE(parser.NextLiteral().IsEmpty());
}

}  // namespace
