#include "server/app/account_name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 8-bit names with their length taken from the bytes, so that a zero inside
// is part of the name.
CBrixString Bytes(const std::string& bytes) {
    CBrixString text;
    text.GrowBuffer(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        text.SetAnsiAt(static_cast<int32_t>(i), bytes[i]);
    }
    return text;
}

TEST(AccountNameCheckTest, EightBitNamesMustBeControlFreeUtf8) {
    const struct {
        std::string bytes;
        bool acceptable;
    } cases[] = {
        {"", true},
        {"fz", true},
        {"Jörg Müller", true},
        {"\xe5\xb1\xb1\xe7\x94\xb0", true},  // three-byte characters
        {"\xf0\x9f\x98\x80", true},          // a four-byte character
        {"fz\x03", false},
        {"fz\x0c\x01", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},               // U+0085, a C1 control
        {"\xc3", false},                     // cut sequence
        {"\xc3(", false},                    // no continuation
        {"\xc0\xaf", false},                 // overlong
        {"\xed\xa0\x80", false},             // an encoded surrogate
        {"\xf4\x90\x80\x80", false},         // past U+10FFFF
        {"\x80", false},                     // stray continuation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAcceptableAccountName(Bytes(c.bytes)), c.acceptable) << c.bytes;
    }
}

TEST(AccountNameCheckTest, WideNamesMustBeControlFreeWithPairedSurrogates) {
    const struct {
        std::u16string units;
        bool acceptable;
    } cases[] = {
        {u"J\u00f6rg", true},
        {u"\U0001F600", true},
        {u"fz\u0003", false},
        {u"x\u009f", false},
        {std::u16string(1, char16_t{0xD83D}), false},
        {std::u16string{char16_t{0xDE00}, u'a'}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAcceptableAccountName(CBrixString(c.units.c_str())), c.acceptable)
            << c.units.size();
    }
}

}  // namespace
