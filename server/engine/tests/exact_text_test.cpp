#include "server/engine/exact_text.h"

#include <gtest/gtest.h>

// Texts are equal only when they hold the same characters, whichever form
// each is in: no blanking, no stray byte taken for a character, no lone
// surrogate taken for the replacement character.
TEST(ExactTextTest, TextsAreEqualOnlyCharacterForCharacter) {
    const struct {
        const char* what;
        CBrixString a;
        CBrixString b;
        bool same;
    } cases[] = {
        {"8-bit, equal", "a b", "a b", true},
        {"UTF-16, equal", u"a b", u"a b", true},
        {"both forms, equal", "a b", u"a b", true},
        {"both forms, a letter past ASCII", "caf\xC3\xA9", u"caf\u00E9", true},
        {"empty in both forms", "", u"", true},
        {"both forms, a vertical tab for the blank", "a b", u"a\vb", false},
        {"both forms, U+0085 for the blank", u"a\u0085b", "a b", false},
        {"both forms, another case", "a b", u"A b", false},
        {"a stray byte against the character of its number", "caf\xE9", u"caf\u00E9", false},
        {"a lone surrogate against the replacement character", u"x\xD800", "x\xEF\xBF\xBD", false},
        {"empty against a blank", "", u" ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameText(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(SameText(c.b, c.a), c.same) << c.what;
    }
}
