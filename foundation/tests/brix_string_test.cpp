/*
 * Checks CBrixString, a text that holds either 8-bit or UTF-16 characters in one buffer and
 * derives its length from the buffer size. The tests start with that model, then cover assignment,
 * conversion between the widths, comparison, search, editing, number extraction, formatting and
 * loading from registered string tables. Ansi and Wide turn a result into a standard string and
 * check its width on the way, so a comparison through them covers both. Much of the detail lies in
 * return values: many calls report false when they changed nothing, and several tests then look at
 * the text to see that it is still there.
 */
#include "foundation/text/brix_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/storage/checksum.h"
#include "foundation/text/string_table.h"

namespace {

// Copies GetLength() bytes instead of stopping at the first zero, so embedded zeros and grown room
// show up in comparisons. A wrong width is recorded as a failure, but the copy still runs.
std::string Ansi(const CBrixString& s) {
    EXPECT_FALSE(s.IsWide());
    return std::string(static_cast<const char*>(s.GetBuffer()), s.GetLength());
}

// As in Ansi, the length decides and not the terminator; here it counts UTF-16 units, not bytes.
std::u16string Wide(const CBrixString& s) {
    EXPECT_TRUE(s.IsWide());
    return std::u16string(static_cast<const char16_t*>(s.GetBuffer()), s.GetLength());
}

// ---- Model: size, width, terminator ----

TEST(BrixStringModel, ConstructorsKeepWidthAndTerminator) {
    CBrixString empty;
    // Even an empty text owns its terminator. In general an 8-bit text takes length + 1 bytes and
    // a UTF-16 text 2 * length + 2, so u"abc" below needs 8.
    EXPECT_EQ(empty.GetBufferSize(), 1);
    EXPECT_FALSE(empty.IsWide());
    EXPECT_EQ(empty.GetLength(), 0);

    CBrixString ansi("abc");
    EXPECT_EQ(ansi.GetBufferSize(), 4);
    EXPECT_EQ(ansi.GetLength(), 3);
    EXPECT_EQ(ansi.GetByteLength(), 3);

    CBrixString wide(u"abc");
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(wide.GetBufferSize(), 8);
    EXPECT_EQ(wide.GetLength(), 3);
    EXPECT_EQ(wide.GetByteLength(), 6);
    EXPECT_EQ(static_cast<const char16_t*>(wide.GetBuffer())[3], 0);

    CBrixString copy(wide);
    EXPECT_EQ(Wide(copy), u"abc");
    // The casts pick the constructor; a bare nullptr would fit several pointer overloads and not
    // compile.
    CBrixString from_null_pointer(static_cast<const CBrixString*>(nullptr));
    EXPECT_EQ(from_null_pointer.GetBufferSize(), 1);
    CBrixString from_null_text(static_cast<const char*>(nullptr));
    EXPECT_EQ(from_null_text.GetLength(), 0);
    CBrixString one('x');
    EXPECT_EQ(Ansi(one), "x");
}

TEST(BrixStringModel, LengthFollowsTheBufferSizeUntilFreeExtra) {
    CBrixString s("ab");
    // The argument counts characters. The length becomes 10 although the text still ends after
    // two, because GetLength looks at the buffer size; FreeExtra cuts back to the first zero.
    EXPECT_TRUE(s.GrowBuffer(10));
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_STREQ(s.GetAnsi(), "ab");
    EXPECT_TRUE(s.FreeExtra());
    EXPECT_EQ(s.GetLength(), 2);

    CBrixString w(u"ab");
    w.GrowBuffer(5);
    EXPECT_EQ(w.GetLength(), 5);
    EXPECT_TRUE(w.IsWide());
    w.FreeExtra();
    EXPECT_EQ(Wide(w), u"ab");
}

TEST(BrixStringModel, BufferOperations) {
    CBrixString s("abc");
    // A refused size still costs the old buffer, which is why GetBuffer is null afterwards and
    // FreeBuffer has nothing left to release.
    EXPECT_FALSE(s.AllocateBuffer(0));
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.FreeBuffer());
    // AllocateBuffer counts bytes including the terminator, unlike GrowBuffer, so 4 bytes make
    // room for 3 characters.
    EXPECT_TRUE(s.AllocateBuffer(4));
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_TRUE(s.FreeBuffer());

    // Per-character access grows the text and never reads past it.
    CBrixString t;
    EXPECT_TRUE(t.SetAnsiAt(4, 'z'));
    EXPECT_EQ(t.GetLength(), 5);
    EXPECT_EQ(t.GetAnsiBuffer(4)[0], 'z');
    EXPECT_EQ(t.GetAnsiBuffer(-1), nullptr);
    EXPECT_TRUE(t.Preallocate(8));
    EXPECT_FALSE(t.Preallocate(0));

    CBrixString w(u"a");
    EXPECT_EQ(w.GetAnsiBuffer(0), nullptr);  // would lose the UTF-16 text
    // Index 1 is skipped and filled with zero, and that zero counts as text. The expected string
    // needs its explicit length 3, or it would end after the a.
    EXPECT_TRUE(w.SetWideAt(2, u'\u00e9'));
    EXPECT_EQ(Wide(w), std::u16string(u"a\0\u00e9", 3));

    CBrixString c("abcdef");
    EXPECT_TRUE(c.CopyAnsiInPlace("xy"));
    // The in-place copies leave the buffer size alone: six characters and a terminator make 7
    // bytes. "0123456" would need 8 and is refused, while u"qr" needs 6 and fits.
    EXPECT_EQ(c.GetBufferSize(), 7);
    EXPECT_STREQ(c.GetAnsi(), "xy");
    EXPECT_FALSE(c.CopyAnsiInPlace("0123456"));
    EXPECT_TRUE(c.CopyWideInPlace(u"qr"));
    EXPECT_TRUE(c.IsWide());
    EXPECT_EQ(c.GetLength(), 2);  // 7 bytes hold two units and the terminator
    c.ZeroBuffer();
    EXPECT_EQ(static_cast<const char*>(c.GetBuffer())[0], 0);
}

TEST(BrixStringModel, AssignBytesReadsOnlyWhatItIsGiven) {
    const char record[] = {'a', 'b', 'c', 'd'};  // no terminator
    CBrixString s;
    EXPECT_TRUE(s.AssignBytes(record, 3, false));
    EXPECT_EQ(Ansi(s), "abc");
    const unsigned char units[] = {'h', 0, 'i', 0, 0x41};  // unaligned tail ignored
    EXPECT_TRUE(s.AssignBytes(units, 4, true));
    // The count is in bytes, so 4 bytes give two units. An odd count cannot be whole UTF-16 units
    // and is refused below, as are a negative count and a null pointer with a count above zero.
    EXPECT_EQ(Wide(s), u"hi");
    EXPECT_FALSE(s.AssignBytes(units, 3, true));
    EXPECT_FALSE(s.AssignBytes(nullptr, 2, false));
    EXPECT_FALSE(s.AssignBytes(record, -1, false));
}

// ---- Assignment and append ----

TEST(BrixStringAssign, AssignmentsAndSelfReferences) {
    CBrixString s("abc");
    s = s;
    EXPECT_EQ(Ansi(s), "abc");
    EXPECT_FALSE(s.AssignAnsi(nullptr));
    EXPECT_EQ(Ansi(s), "abc");
    s = u"wide";
    EXPECT_EQ(Wide(s), u"wide");
    s = "narrow";
    EXPECT_EQ(Ansi(s), "narrow");

    // A C string pointing into the string's own buffer.
    s.AssignAnsi(static_cast<const char*>(s.GetBuffer()) + 2);
    EXPECT_EQ(Ansi(s), "rrow");
    s.AppendAnsi(static_cast<const char*>(s.GetBuffer()) + 1);
    EXPECT_EQ(Ansi(s), "rrowrow");
    // Operand and target are the same object, so the length to append has to be fixed before the
    // text starts to grow.
    s.Append(s);
    EXPECT_EQ(Ansi(s), "rrowrowrrowrow");

    CBrixString none;
    none.FreeBuffer();
    CBrixString w(u"x");
    // A source without a buffer still yields a usable value: the empty 8-bit text with its one
    // byte, even though the target was UTF-16 before.
    w = none;
    EXPECT_FALSE(w.IsWide());
    EXPECT_EQ(w.GetBufferSize(), 1);
}

TEST(BrixStringAssign, AppendConvertsToTheOperandsWidth) {
    // The operand decides the width of the result, not the text that is appended to. An 8-bit
    // operand therefore turns the UTF-16 text into UTF-8, where the accented letter takes the two
    // bytes C3 A9.
    CBrixString w(u"caf\u00e9 ");
    EXPECT_TRUE(w.Append(CBrixString("au lait")));
    EXPECT_EQ(Ansi(w), "caf\xc3\xa9 au lait");  // the UTF-16 text went 8-bit (UTF-8) first

    // EF could open a three-byte UTF-8 sequence, but the v behind it is no continuation byte, so
    // the byte alone becomes U+00EF.
    CBrixString a("na\xefve ");
    EXPECT_TRUE(a.Append(CBrixString(u"\u00e9t\u00e9")));
    EXPECT_EQ(Wide(a), u"na\u00efve \u00e9t\u00e9");  // a byte of no UTF-8 sequence keeps its value

    CBrixString b("x");
    // False means that nothing was appended, not that the text is untouched: the third call below
    // returns false and has still changed the width.
    EXPECT_FALSE(b.Append(CBrixString()));
    EXPECT_FALSE(b.AppendAnsi(""));
    EXPECT_FALSE(b.AppendWide(u""));
    EXPECT_TRUE(b.IsWide());  // AppendWide widens before it sees the empty operand
    EXPECT_FALSE(b.AppendWide(nullptr));

    CBrixString c("a");
    c += CBrixString("b");
    // operator+ builds new texts, so c stays "ab" while d collects the rest. Adding a null C
    // string, as below, adds nothing.
    CBrixString d = c + CBrixString("c") + "d";
    EXPECT_EQ(Ansi(c), "ab");
    EXPECT_EQ(Ansi(d), "abcd");
    EXPECT_EQ(Ansi(d + static_cast<const char*>(nullptr)), "abcd");
}

TEST(BrixStringAssign, SizesAreExactAndCharacterLoopsKeepTheBuffer) {
    CBrixString s("ab");
    s.AppendAnsi("cd");
    EXPECT_EQ(s.GetBufferSize(), 5);
    CBrixString w(u"ab");
    w.AppendWide(u"c");
    EXPECT_EQ(w.GetBufferSize(), 8);

    // Writing or reading inside the existing length must not move the buffer, or a pointer taken
    // earlier would dangle and each step of a character loop would cost an allocation.
    const void* before = s.GetBuffer();
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        s.SetAnsiAt(i, 'x');
        s.GetAnsiBuffer(i);
    }
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_EQ(Ansi(s), "xxxx");
}

TEST(BrixStringAssign, AppendAfterGrowKeepsTheGrownLength) {
    CBrixString s("ab");
    s.GrowBuffer(4);
    // The append goes behind the grown length of 4 and not behind the visible "ab", so the buffer
    // holds a, b, two zeros and then c at index 4.
    s.AppendAnsi("c");
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(static_cast<const char*>(s.GetBuffer())[4], 'c');
}

// The state a text is in, buffer byte for byte.
struct State {
    bool wide;
    std::string bytes;  // the whole buffer, terminator and any grown room included
    // The defaulted comparison takes width and bytes together, so an empty 8-bit text and an empty
    // UTF-16 text count as different states.
    bool operator==(const State&) const = default;
};

// A missing buffer gives no bytes at all, whereas an empty text gives its terminator, so the two
// cannot be mistaken for each other.
State StateOf(const CBrixString& s) {
    const char* buffer = static_cast<const char*>(s.GetBuffer());
    return State{s.IsWide(), buffer != nullptr ? std::string(buffer, s.GetBufferSize()) : ""};
}

// A buffer of the right size is written over in place rather than replaced,
// and an empty text keeps its one byte: neither may show. Every replacement
// leaves exactly what it leaves in a newly made text, whatever text (width,
// size, grown room, no buffer at all) stood there before.
TEST(BrixStringAssign, ReplacedTextsHoldWhatNewOnesWould) {
    CBrixString grown("ab");
    grown.GrowBuffer(3);  // "ab" and two zeros: four bytes like "abc"
    CBrixString bufferless;
    bufferless.FreeBuffer();
    const CBrixString befores[] = {CBrixString("abc"), CBrixString(u"x"),  CBrixString(""),
                                   CBrixString(u""),   CBrixString(u"xy"), grown,
                                   bufferless};
    // With its terminator this text takes 4 bytes, as do "abc", u"x" and the grown "ab" above.
    // That covers replacements where the size matches but the width does not.
    const char16_t z[] = u"z";
    struct Case {
        const char* what;
        std::function<void(CBrixString&)> replace;
    } cases[] = {
        {"8-bit bytes", [](CBrixString& s) { s.AssignBytes("wxy", 3, false); }},
        {"UTF-16 bytes", [&](CBrixString& s) { s.AssignBytes(z, 2, true); }},
        {"no bytes, UTF-16", [](CBrixString& s) { s.AssignBytes("", 0, true); }},
        {"no bytes and no pointer", [](CBrixString& s) { s.AssignBytes(nullptr, 0, false); }},
        {"an 8-bit text", [](CBrixString& s) { s = CBrixString("pqr"); }},
        {"a UTF-16 text", [](CBrixString& s) { s = CBrixString(u"q"); }},
        {"an empty UTF-16 text", [](CBrixString& s) { s = CBrixString(u""); }},
        {"a grown text", [&](CBrixString& s) { s = grown; }},
        {"emptied", [](CBrixString& s) { s.Empty(); }},
    };
    for (const auto& c : cases) {
        for (const CBrixString& before : befores) {
            // The reference result comes from a text without a buffer, which forces the
            // replacement to allocate; the second text may reuse what it has, and both must end up
            // equal.
            CBrixString fresh;
            fresh.FreeBuffer();  // nothing for the replacement to reuse
            c.replace(fresh);
            // Works on a copy, because each replacement alters its text and the same starting
            // texts serve all the cases.
            CBrixString text(before);
            c.replace(text);
            EXPECT_EQ(StateOf(text), StateOf(fresh))
                << c.what << " over a text of " << before.GetBufferSize() << " bytes";
        }
    }
    // Bytes that lie in the very buffer they replace, of the same size.
    CBrixString own("abc");
    // Three bytes from offset 1 are b, c and the old terminator, followed by a new terminator.
    // Source and target overlap by all but one byte, so a plain forward copy without regard to
    // overlap would not be enough.
    EXPECT_TRUE(own.AssignBytes(static_cast<const char*>(own.GetBuffer()) + 1, 3, false));
    EXPECT_EQ(StateOf(own), (State{false, std::string("bc\0\0", 4)}));
}

// A copy is its original byte for byte; an original without a buffer gives
// the empty 8-bit text.
TEST(BrixStringAssign, CopiesKeepEveryByte) {
    CBrixString grown(u"ab");
    grown.GrowBuffer(4);
    CBrixString bufferless;
    bufferless.FreeBuffer();
    const CBrixString originals[] = {CBrixString("abc"), CBrixString(u""), CBrixString(""), grown};
    for (const CBrixString& original : originals) {
        // The comparison includes grown room: the UTF-16 text grown to 4 units has 10 bytes, and
        // its copy must have all 10, not just the part up to the first zero.
        EXPECT_EQ(StateOf(CBrixString(original)), StateOf(original));
        EXPECT_EQ(StateOf(CBrixString(&original)), StateOf(original));
    }
    EXPECT_EQ(StateOf(CBrixString(bufferless)), StateOf(CBrixString()));
}

// ---- Width conversion ----

// 8-bit text is UTF-8: every character survives the trip both ways.
TEST(BrixStringConvert, EightBitTextIsUtf8BothWays) {
    struct Case {
        const char16_t* wide;
        const char* utf8;
    };
    // The second row splits its literal after \x9f because a hex escape swallows every hex digit
    // that follows, and the e of the word is one.
    const Case cases[] = {
        {u"plain ASCII", "plain ASCII"},
        {u"Gr\u00fc\u00dfe, \u6771\u4eac",
         "Gr\xc3\xbc\xc3\x9f"
         "e, \xe6\x9d\xb1\xe4\xba\xac"},
        {u"it\u2019s \u2013 \u201cx\u201d\u2026",
         "it\xe2\x80\x99s \xe2\x80\x93 \xe2\x80\x9cx\xe2\x80\x9d\xe2\x80\xa6"},
        {u"\U0001F600ok", "\xf0\x9f\x98\x80ok"},  // a surrogate pair
    };
    for (const Case& c : cases) {
        CBrixString wide(c.wide);
        EXPECT_STREQ(wide.GetAnsi(), c.utf8);
        CBrixString eight(c.utf8);
        EXPECT_EQ(std::u16string(eight.GetWide()), std::u16string(c.wide));
        EXPECT_TRUE(CBrixString(c.wide) == CBrixString(c.utf8));
    }
    // A lone surrogate has no UTF-8 form.
    EXPECT_STREQ(CBrixString(u"\xd800x").GetAnsi(), "\xef\xbf\xbdx");
}

// A cut of 8-bit text ends before the character it would split.
TEST(BrixStringConvert, TruncateNeverSplitsACharacter) {
    struct Case {
        int32_t at;
        const char* kept;
    };
    // Characters start at bytes 0, 1, 3, 6 and 10. A cut at 9 falls inside the four-byte
    // character, so it moves back to 6, while a cut at 10 only loses the z.
    const char* text = "a\xc3\xbc\xe6\x9d\xb1\xf0\x9f\x98\x80z";  // a, u-umlaut, 3-byte, 4-byte, z
    const Case cases[] = {{1, "a"},
                          {2, "a"},
                          {3, "a\xc3\xbc"},
                          {4, "a\xc3\xbc"},
                          {5, "a\xc3\xbc"},
                          {6, "a\xc3\xbc\xe6\x9d\xb1"},
                          {9, "a\xc3\xbc\xe6\x9d\xb1"},
                          {10, "a\xc3\xbc\xe6\x9d\xb1\xf0\x9f\x98\x80"}};
    for (const Case& c : cases) {
        CBrixString s(text);
        EXPECT_TRUE(s.Truncate(c.at));
        EXPECT_EQ(Ansi(s), c.kept) << c.at;
    }
    CBrixString stray("ab\x80\x80");  // continuation bytes of no character
    // No leading byte precedes these continuation bytes, so there is no character to keep whole
    // and the cut stays at 3.
    EXPECT_TRUE(stray.Truncate(3));
    EXPECT_EQ(Ansi(stray), "ab\x80");
}

TEST(BrixStringConvert, BlankingReplacesControlsButKeepsLineBreaks) {
    CBrixString s(u"a\x01\tb\r\n\x7f\x85");
    CBrixString raw(s);
    // Control characters become blanks, including 7F and U+0085, while tab, CR and LF stay.
    // Without blanking, U+0085 is kept and encoded as C2 85.
    EXPECT_TRUE(s.MakeAnsi(true));
    EXPECT_EQ(Ansi(s), "a \tb\r\n  ");
    EXPECT_TRUE(raw.MakeAnsi(false));
    EXPECT_EQ(Ansi(raw), "a\x01\tb\r\n\x7f\xc2\x85");
    CBrixString empty(u"");
    // False again does not mean unchanged: an empty UTF-16 text has no characters to convert, yet
    // it comes back as 8-bit.
    EXPECT_FALSE(empty.MakeAnsi());
    EXPECT_FALSE(empty.IsWide());
    EXPECT_FALSE(CBrixString("a").MakeAnsi());
}

// Bytes that start no UTF-8 sequence keep their own value.
TEST(BrixStringConvert, MakeWideKeepsBytesOfAnotherOrigin) {
    CBrixString s("A\xe9\xff");
    // E9 could open a three-byte sequence, but FF cannot continue it, so both bytes are widened
    // one by one to the units of the same value.
    EXPECT_TRUE(s.MakeWide());
    EXPECT_EQ(Wide(s), u"A\u00e9\u00ff");
    EXPECT_FALSE(s.MakeWide());
    EXPECT_EQ(std::u16string(CBrixString("xy").GetWide()), u"xy");
    CBrixString e;
    // Widening an empty text returns true, unlike MakeAnsi on an empty one, and the terminator
    // grows from one byte to two.
    EXPECT_TRUE(e.MakeWide());
    EXPECT_EQ(e.GetBufferSize(), 2);
}

TEST(BrixStringConvert, ReplaceTypographicCharsOnlyOnNonEmptyAnsi) {
    CBrixString s("\x93hi\x94 \x96 \xe9");
    // Works on single bytes, not on UTF-8: 93 and 94 turn into straight quotes and 96 into a
    // hyphen, while E9 is dropped, which leaves the blank at the end.
    EXPECT_TRUE(s.ReplaceTypographicChars());
    EXPECT_EQ(Ansi(s), "\"hi\" - ");
    EXPECT_FALSE(s.ReplaceTypographicChars());
    EXPECT_FALSE(CBrixString().ReplaceTypographicChars());
    EXPECT_FALSE(CBrixString(u"`").ReplaceTypographicChars());
}

// ---- Comparison and hash ----

TEST(BrixStringCompare, EqualityAcrossWidths) {
    EXPECT_TRUE(CBrixString("abc") == CBrixString(u"abc"));
    EXPECT_TRUE(CBrixString(u"abc") == CBrixString("abc"));
    EXPECT_FALSE(CBrixString("abc") == CBrixString("abd"));
    EXPECT_TRUE(CBrixString("abc") != CBrixString("ab"));
    EXPECT_TRUE(CBrixString() == CBrixString(u""));
    EXPECT_FALSE(CBrixString(u"\u00e9") == CBrixString("e"));
    EXPECT_TRUE(CBrixString("abc") == "abc");
    EXPECT_TRUE(CBrixString(u"abc") == "abc");
    EXPECT_TRUE(CBrixString("ABC") != "abc");
    // A null C string compares like an empty text, so it equals an empty CBrixString.
    EXPECT_TRUE(CBrixString() == static_cast<const char*>(nullptr));
}

TEST(BrixStringCompare, HashIsCrc64OfTheWholeBuffer) {
    CBrixString a("Name");
    // The hash covers the terminator, hence 5 bytes for four letters and 10 in UTF-16. Texts that
    // compare equal across widths therefore hash differently, so a hash can stand for a text only
    // among texts of one width.
    EXPECT_EQ(a.GetHash(), Crc64("Name", 5, ~0ull, false));
    CBrixString w(u"Name");
    EXPECT_EQ(w.GetHash(), Crc64(u"Name", 10, ~0ull, false));
    EXPECT_NE(a.GetHash(), w.GetHash());
    EXPECT_TRUE(a == w);
    a.FreeBuffer();
    EXPECT_EQ(a.GetHash(), 0u);
}

TEST(BrixStringCompare, CompareNoCaseFoldsAsciiOnly) {
    EXPECT_EQ(CBrixString("Hello").CompareNoCase(CBrixString("hELLO")), 0);
    // This holds only because case is folded: as plain bytes, a (97) would come after B (66).
    EXPECT_LT(CBrixString("apple").CompareNoCase(CBrixString("Banana")), 0);
    EXPECT_GT(CBrixString("b").CompareNoCase(CBrixString("A")), 0);
    EXPECT_LT(CBrixString("ab").CompareNoCase(CBrixString("ABC")), 0);
    EXPECT_NE(CBrixString(u"\u00c9").CompareNoCase(CBrixString(u"\u00e9")), 0);
    EXPECT_EQ(CBrixString(u"MiXed").CompareNoCase(CBrixString(u"mixed")), 0);
    EXPECT_EQ(CBrixString().CompareNoCase(CBrixString()), 0);
    EXPECT_EQ(CBrixString().CompareNoCase(CBrixString("a")), -1);
    EXPECT_EQ(CBrixString("a").CompareNoCase(CBrixString()), 1);

    // Mixed widths compare in this text's width and modify neither side.
    CBrixString wide_operand(u"ABC\u00e9");
    EXPECT_NE(CBrixString("abc").CompareNoCase(wide_operand), 0);  // é survives as UTF-8
    EXPECT_EQ(CBrixString("abc").CompareNoCase(CBrixString(u"ABC")), 0);
    // The operand was converted for the comparison in a temporary form only; it is still UTF-16
    // and complete.
    EXPECT_EQ(Wide(wide_operand), u"ABC\u00e9");

    CBrixString self(u"Text\u00e9");
    EXPECT_NE(self.CompareNoCase("TEXT"), 0);
    EXPECT_EQ(self.CompareNoCase("TEXT\xc3\xa9"), 0);  // the UTF-8 operand decodes to é
    EXPECT_TRUE(self.IsWide());
    // A null operand gives 0 although the text is not empty, so here 0 does not say that the two
    // are equal.
    EXPECT_EQ(self.CompareNoCase(static_cast<const char*>(nullptr)), 0);
}

TEST(BrixStringCompare, ByteOrderComparisons) {
    CBrixString abc("abc");
    EXPECT_FALSE(abc.IsLessThan(abc));
    EXPECT_FALSE(abc.IsGreaterThan(abc));
    EXPECT_TRUE(CBrixString("ab").IsLessThan(abc));  // proper prefix is smaller
    EXPECT_TRUE(abc.IsGreaterThan(CBrixString("ab")));
    EXPECT_TRUE(CBrixString("B").IsLessThan(CBrixString("a")));        // case-sensitive bytes
    EXPECT_TRUE(CBrixString("\xe9").IsGreaterThan(CBrixString("z")));  // unsigned bytes
    // An empty text on the left is not less than "abc", although the prefix rule would put it
    // first; the next line shows the same with the empty text on the right.
    EXPECT_FALSE(CBrixString().IsLessThan(abc));
    EXPECT_FALSE(abc.IsGreaterThan(CBrixString()));
    // UTF-16 compares by its little-endian bytes: U+0101 (01 01) < U+0200 (00 02)? no.
    EXPECT_TRUE(CBrixString(u"\u0200").IsLessThan(CBrixString(u"\u0101")));
    CBrixString grown("ab");
    grown.GrowBuffer(6);
    EXPECT_FALSE(grown.IsLessThan(CBrixString("ab")));  // stops at the terminator

    EXPECT_TRUE(abc.IsEqualTo("abc"));
    EXPECT_FALSE(abc.IsEqualTo("ab"));
    EXPECT_FALSE(abc.IsEqualTo(nullptr));
    // Two empty texts do not count as equal here, in contrast to operator==.
    EXPECT_FALSE(CBrixString().IsEqualTo(""));
}

// ---- Search ----

TEST(BrixStringSearch, ForwardSearches) {
    CBrixString s("Hello, hello");
    EXPECT_EQ(s.FindAnsi("hello"), 7);
    EXPECT_EQ(s.FindAnsiNoCase("HELLO"), 0);
    EXPECT_EQ(s.FindAnsiNoCase("HELLO", 1), 7);
    // An empty pattern is found at the start index in the case-sensitive search but not in the one
    // that ignores case.
    EXPECT_EQ(s.FindAnsi(""), 0);
    EXPECT_EQ(s.FindAnsi("", 0, true), -1);
    EXPECT_EQ(s.FindAnsi(nullptr), -1);
    EXPECT_EQ(s.FindAnsi("o", 12), -1);  // start must be a valid index
    EXPECT_EQ(s.FindAnsi("hello!"), -1);
    EXPECT_EQ(s.FindAnsiChar('l', 4), 9);
    EXPECT_EQ(s.FindAnsiCharNoCase('h', 1), 7);
    // The typed searches do not convert: one for the other width gives -1 even though the letter
    // is there. Find and its relatives further down adapt the operand to the width of the text
    // instead.
    EXPECT_EQ(s.FindWideChar(u'H'), -1);  // 8-bit text

    CBrixString w(u"\u00c9t\u00e9 \u00e9T\u00c9");
    // Index 0 fails because a capital accented letter does not match its small form, and index 2
    // because a blank follows. At 4 the accents agree and T folds to t.
    EXPECT_EQ(w.FindWide(u"\u00e9t", 0, true), 4);  // only ASCII folds
    EXPECT_EQ(w.FindWide(u"T"), 5);
    EXPECT_EQ(w.FindWideChar(u'\u00e9', 1), 2);
    EXPECT_EQ(w.FindAnsi("t"), -1);  // UTF-16 text

    EXPECT_EQ(s.Find(CBrixString("lo")), 3);
    EXPECT_EQ(s.Find(CBrixString(u"lo"), 4), 10);
    EXPECT_EQ(w.Find(CBrixString(" ")), 3);
    EXPECT_EQ(s.FindNoCase(CBrixString(u"LO,")), 3);
    EXPECT_EQ(s.CountNoCase(CBrixString("L")), 4);
    // Matches do not overlap: the search goes on behind each hit, so "aa" is counted at 0 and 2
    // but not at 1.
    EXPECT_EQ(CBrixString("aaaa").CountNoCase(CBrixString("aa")), 2);
    EXPECT_EQ(s.CountNoCase(CBrixString()), 0);
}

TEST(BrixStringSearch, ReverseSearches) {
    CBrixString s("abcabcab");
    EXPECT_EQ(s.ReverseFindAnsi("abc"), 3);
    EXPECT_EQ(s.ReverseFindAnsi("ab"), 6);
    // A match at 6 would cover indices 6 and 7 and so run past the end index; the one at 3 ends at
    // 4 and is taken.
    EXPECT_EQ(s.ReverseFindAnsi("ab", 6), 3);  // must end at or before index 6
    EXPECT_EQ(s.ReverseFindAnsi("ab", 1), 0);
    EXPECT_EQ(s.ReverseFindAnsiNoCase("BCA"), 4);
    EXPECT_EQ(s.ReverseFindAnsi(""), -1);
    EXPECT_EQ(s.ReverseFindAnsi("abcabcabc"), -1);
    EXPECT_EQ(s.ReverseFindAnsi("ab", 500), 6);  // an end past the text is the end
    EXPECT_EQ(s.ReverseFind(CBrixString(u"ca")), 5);
    EXPECT_EQ(s.ReverseFindNoCase(CBrixString("CA")), 5);
    CBrixString w(u"xXx");
    // An end index of 0 stands for the whole text, so the match at 2 is found and not only what
    // ends at index 0.
    EXPECT_EQ(w.ReverseFindWide(u"x", 0, true), 2);
    EXPECT_EQ(w.ReverseFindWide(u"X"), 1);
}

TEST(BrixStringSearch, LineBreaksAndCharacterClasses) {
    EXPECT_TRUE(CBrixString("a\rb").HasLineBreak());
    EXPECT_TRUE(CBrixString(u"a\n").HasLineBreak());
    EXPECT_FALSE(CBrixString("a\tb").HasLineBreak());
    EXPECT_TRUE(CBrixString(u"a\n").EndsWithLineFeed());
    EXPECT_TRUE(CBrixString("\nx").IsLineFeedAt(0));
    // The text has indices 0 and 1, so index 2 lies behind it and gives false.
    EXPECT_FALSE(CBrixString("\nx").IsLineFeedAt(2));
    EXPECT_TRUE(CBrixString("0123").IsAllDigits());
    // With no characters there is nothing that breaks the rule, yet an empty text is not accepted
    // as digits.
    EXPECT_FALSE(CBrixString("").IsAllDigits());
    EXPECT_FALSE(CBrixString("12a").IsAllDigits());
    EXPECT_TRUE(CBrixString(u"a1").HasDigit());
    EXPECT_TRUE(CBrixString(u"a\u00e9").HasNonAsciiChars());
    EXPECT_FALSE(CBrixString(u"plain").HasNonAsciiChars());
    EXPECT_EQ(CBrixString("path\\").GetLastChar(), '\\');
    EXPECT_EQ(CBrixString(u"ab").GetFirstChar(), 'a');
    EXPECT_EQ(CBrixString().GetLastChar(), 0);
}

// ---- Editing ----

TEST(BrixStringEdit, MidAndTruncate) {
    CBrixString s("abcdef");
    // The second argument is the index of the last character, not a count: 1 to 3 gives "bcd".
    // Mid(3, 2) below ends before it starts and is empty, where a count of 2 would have given
    // "de".
    EXPECT_EQ(Ansi(s.Mid(1, 3)), "bcd");
    EXPECT_EQ(Ansi(s.Mid(2)), "cdef");
    EXPECT_EQ(Ansi(s.Mid(2, 99)), "cdef");
    EXPECT_EQ(s.Mid(6).GetLength(), 0);
    EXPECT_EQ(s.Mid(3, 2).GetLength(), 0);
    EXPECT_EQ(s.Mid(-1).GetLength(), 0);
    EXPECT_EQ(Wide(CBrixString(u"xyz").Mid(1, 1)), u"y");

    EXPECT_TRUE(s.Truncate(2));
    EXPECT_EQ(Ansi(s), "ab");
    EXPECT_FALSE(s.Truncate(2));

    CBrixString p("ab");
    EXPECT_TRUE(p.PadRight(4));
    EXPECT_EQ(Ansi(p), "ab  ");
    EXPECT_FALSE(p.PadRight(4));
    // PadRight sets the length both ways: a longer text is cut to the given length, and false
    // comes back only when the length already fits.
    EXPECT_TRUE(p.PadRight(1));
    EXPECT_EQ(Ansi(p), "a");
    CBrixString pw(u"a");
    pw.PadRight(3);
    EXPECT_EQ(Wide(pw), u"a  ");
}

TEST(BrixStringEdit, TrimAndRemoveLineBreaks) {
    CBrixString s(" \t\r\nab c \n");
    // Blanks, tabs and line breaks all go, but only at the end being trimmed; the blank between b
    // and c stays.
    EXPECT_TRUE(s.TrimLeft());
    EXPECT_EQ(Ansi(s), "ab c \n");
    EXPECT_TRUE(s.TrimRight());
    EXPECT_EQ(Ansi(s), "ab c");
    EXPECT_FALSE(s.TrimRight());
    EXPECT_FALSE(s.TrimLeft());

    CBrixString blanks("  \t");
    EXPECT_TRUE(blanks.TrimRight());
    EXPECT_EQ(blanks.GetLength(), 0);
    CBrixString wide_blanks(u" x ");
    EXPECT_TRUE(wide_blanks.TrimLeft());
    EXPECT_TRUE(wide_blanks.TrimRight());
    EXPECT_EQ(Wide(wide_blanks), u"x");

    CBrixString r("a\r\nb\tc d");
    CBrixString server_form(r);
    EXPECT_TRUE(r.RemoveLineBreaksAndTabs());
    EXPECT_EQ(Ansi(r), "abc d");
    EXPECT_FALSE(r.RemoveLineBreaksAndTabs());
    // With the flag set, blanks go too, so "c d" closes up to "cd"; by default the blank survives.
    EXPECT_TRUE(server_form.RemoveLineBreaksAndTabs(true));
    EXPECT_EQ(Ansi(server_form), "abcd");
}

TEST(BrixStringEdit, ReplaceResumesBehindTheReplacement) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool no_case;
        bool result;
        const char* after;
    };
    // Every search starts behind the text just inserted. In the first row the new "aa" is not
    // scanned again, which would otherwise never end, and "aaa" gives "ba" because the first two
    // letters are used up together.
    const Case cases[] = {
        {"aXa", "a", "aa", false, true, "aaXaa"},
        {"one two one", "one", "1", false, true, "1 two 1"},
        {"AbCabc", "abc", "-", true, true, "--"},
        {"AbC", "abc", "-", false, false, "AbC"},
        {"abc", "b", "", false, true, "ac"},
        {"abc", "", "x", false, false, "abc"},  // an empty pattern replaces nothing
        {"aaa", "aa", "b", false, true, "ba"},
    };
    for (const Case& c : cases) {
        CBrixString s(c.text);
        EXPECT_EQ(s.ReplaceAnsi(c.pattern, c.replacement, c.no_case), c.result) << c.text;
        EXPECT_EQ(Ansi(s), c.after) << c.text;
    }
    CBrixString s("abc");
    EXPECT_FALSE(s.ReplaceAnsi(nullptr, "x"));
    EXPECT_FALSE(s.ReplaceAnsi("a", nullptr));

    CBrixString w(u"\u00e9-\u00e9");
    EXPECT_TRUE(w.ReplaceWide(u"\u00e9", u"\u00e9\u00e9"));
    EXPECT_EQ(Wide(w), u"\u00e9\u00e9-\u00e9\u00e9");
    // A replacement in the other width is refused instead of converting the text.
    EXPECT_FALSE(w.ReplaceAnsi("-", "+"));
}

TEST(BrixStringEdit, CaseAndBackslash) {
    CBrixString s("Mixed \xe9 Case");
    EXPECT_TRUE(s.MakeUpper());
    // Only ASCII letters change case; the byte E9 passes through both directions untouched, as
    // does the accented letter in the UTF-16 text below.
    EXPECT_EQ(Ansi(s), "MIXED \xe9 CASE");
    EXPECT_TRUE(s.MakeLower());
    EXPECT_EQ(Ansi(s), "mixed \xe9 case");
    CBrixString w(u"\u00e9Ab");
    w.MakeUpper();
    EXPECT_EQ(Wide(w), u"\u00e9AB");
    EXPECT_FALSE(CBrixString().MakeLower());

    CBrixString path("dir");
    EXPECT_TRUE(path.AddTrailingBackslash());
    EXPECT_FALSE(path.AddTrailingBackslash());
    EXPECT_EQ(Ansi(path), "dir\\");
    CBrixString wide_path(u"dir");
    EXPECT_TRUE(wide_path.AddTrailingBackslash());
    // Adding the backslash leaves the formerly UTF-16 path as 8-bit text, so callers must look at
    // the width again afterwards.
    EXPECT_EQ(Ansi(wide_path), "dir\\");
    CBrixString posix_path("/var/lib/Korvane/");
    // A forward slash at the end counts as a separator as well, so no backslash is added behind
    // it.
    EXPECT_FALSE(posix_path.AddTrailingBackslash());
    EXPECT_EQ(Ansi(posix_path), "/var/lib/Korvane/");
}

// ---- Numbers, formatting, string tables ----

TEST(BrixStringNumber, ExtractNumber) {
    int64_t n = -1;
    CBrixString rest("old");
    // Digits are joined across blanks and the point, giving 123456, and the first letter behind
    // them ends the number. The later 7 does not count, yet it is missing from rest too, which
    // receives the text without any digits.
    EXPECT_TRUE(CBrixString("12 345.6 kg 7").ExtractNumber(n, rest));
    EXPECT_EQ(n, 123456);
    EXPECT_EQ(Ansi(rest), " . kg ");

    EXPECT_FALSE(CBrixString("none").ExtractNumber(n, rest));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Ansi(rest), "none");

    EXPECT_TRUE(CBrixString(u"\u20ac 1,5").ExtractNumber(n, rest));
    EXPECT_EQ(n, 15);
    EXPECT_EQ(Wide(rest), u"\u20ac ,");

    // A value too large for int64_t is held at the maximum instead of wrapping round.
    EXPECT_TRUE(CBrixString("99999999999999999999999").ExtractNumber(n, rest));
    EXPECT_EQ(n, INT64_MAX);

    CBrixString self("a1b2");
    // The remainder is written into the text being read, so reading has to be finished before it
    // is stored. The 2 behind the letter is left out of both results.
    EXPECT_TRUE(self.ExtractNumber(n, self));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Ansi(self), "ab");
}

TEST(BrixStringFormat, WindowsIntegerSizes) {
    CBrixString s;
    int64_t big = 0x123456789LL;
    // %ld and %lu read 32-bit arguments, as on Windows, even where long has 64 bits. %I64d and
    // %lld read 64 bits, and %Id takes a pointer-sized integer, hence the ptrdiff_t.
    EXPECT_TRUE(s.FormatAnsi("%ld|%I64d|%lu|%I64u|%I32d|%lld|%Id", -5, big, 7u, ~0ull, 3, -big,
                             static_cast<ptrdiff_t>(-2)));
    EXPECT_EQ(Ansi(s), "-5|4886718345|7|18446744073709551615|3|-4886718345|-2");
    // %hd keeps the low 16 bits, so 70000 - 65536 = 4464 is printed, and %*d takes its width 4
    // from the argument before the 9.
    EXPECT_TRUE(s.FormatAnsi("%08.3f|%-5d|%+d|%x|%X|%#o|%5.1s|%*d|%hd|%e", 3.14159, 42, 7, 255, 255,
                             8, "abc", 4, 9, 70000, 1.5));
    EXPECT_EQ(Ansi(s), "0003.142|42   |+7|ff|FF|010|    a|   9|4464|1.500000e+00");
    EXPECT_TRUE(s.FormatAnsi("100%% %s %s", "done", static_cast<const char*>(nullptr)));
    EXPECT_EQ(Ansi(s), "100% done (null)");
    // Pointers come out as 16 upper-case hex digits without a 0x prefix.
    EXPECT_TRUE(s.FormatAnsi("%p", reinterpret_cast<void*>(0xABC)));
    EXPECT_EQ(Ansi(s), "0000000000000ABC");
    EXPECT_TRUE(s.FormatAnsi("%y%"));  // kept as it stands
    EXPECT_EQ(Ansi(s), "%y%");
}

TEST(BrixStringFormat, StringWidthsFollowTheFormat) {
    CBrixString s;
    // %s and %c take arguments of the width of the format, %S and %C those of the other width. %hs
    // is 8-bit and %ls UTF-16 in either kind of format.
    EXPECT_TRUE(s.FormatAnsi("%s/%S/%ls/%hs/%c%C", "a", u"\u00e9", u"w", "h", 'x', u'\u20ac'));
    EXPECT_EQ(Ansi(s), "a/\xc3\xa9/w/h/x\xe2\x82\xac");  // UTF-16 arguments as UTF-8

    CBrixString wide_format(u"%s/%S/%hs/%ls/%c/%C/%5.2s|%-3d|%I64d");
    // In a UTF-16 format %s expects UTF-16 and %S 8-bit text, where the lone byte E9 becomes
    // U+00E9. The result takes the width of the format, and %5.2s pads the two letters it keeps to
    // five places.
    EXPECT_TRUE(s.Format(&wide_format, u"\u00e9", "\xe9", "h", u"l", u'\u20ac', 'y', u"abc", 1,
                         static_cast<int64_t>(-1)));
    EXPECT_EQ(Wide(s), u"\u00e9/\u00e9/h/l/\u20ac/y/   ab|1  |-1");

    CBrixString narrow_format("%s=%ld");
    EXPECT_TRUE(s.Format(&narrow_format, "n", 5));
    EXPECT_EQ(Ansi(s), "n=5");
    EXPECT_TRUE(s.Format(u"%d", 12));
    EXPECT_EQ(Wide(s), u"12");
    EXPECT_TRUE(s.Format("%s", "x"));
    EXPECT_EQ(Ansi(s), "x");
}

// Objects cannot travel through a C argument list; the format calls refuse
// them when the call is compiled.
static_assert(!brix_format_detail::kPassable<CBrixString>);
// A pointer to the string object is refused too, since %s would read the bytes of the object as
// characters; callers pass GetAnsi() or GetWide() instead.
static_assert(!brix_format_detail::kPassable<const CBrixString*>);
static_assert(!brix_format_detail::kPassable<std::string>);
static_assert(brix_format_detail::kPassable<const char16_t*>);
static_assert(brix_format_detail::kPassable<void*>);

TEST(BrixStringFormat, EmptyResultKeepsTheOldText) {
    CBrixString s("old");
    // An empty result counts as failure and leaves the text alone, so formatting cannot be used to
    // clear a string.
    EXPECT_FALSE(s.FormatAnsi("%s", ""));
    EXPECT_FALSE(s.FormatAnsi(nullptr));
    CBrixString empty_format("");
    EXPECT_FALSE(s.Format(&empty_format));
    EXPECT_FALSE(s.Format(static_cast<const CBrixString*>(nullptr)));
    EXPECT_EQ(Ansi(s), "old");

    // No work-area limit: a long result arrives whole.
    std::string long_text(10000, 'z');
    EXPECT_TRUE(s.FormatAnsi("<%s>", long_text.c_str()));
    EXPECT_EQ(s.GetLength(), 10002);

    // The format may be the string being formatted.
    CBrixString self("[%s]");
    // The format is read from the buffer that the result replaces, so the whole result has to be
    // built first.
    EXPECT_TRUE(self.Format(&self, "in"));
    EXPECT_EQ(Ansi(self), "[in]");
}

TEST(BrixStringFormat, FormatWideTextTerminatesWithinTheBuffer) {
    char16_t buffer[6];
    // The return value is the full length of "abc-1234", which is 8, while the six units hold five
    // characters and the terminator. A result of 6 or more thus tells the caller that the text was
    // cut.
    EXPECT_EQ(FormatWideText(buffer, 6, u"%s-%d", u"abc", 1234), 8);
    EXPECT_EQ(std::u16string(buffer), u"abc-1");
    EXPECT_EQ(FormatWideText(buffer, 6, nullptr), -1);
}

TEST(BrixStringTable, LoadStringReadsTheRegisteredTable) {
    const StringTableEntry program[] = {{101, "Item saved"}, {102, ""}};
    ASSERT_TRUE(RegisterStringTable(program, 2));
    // Only the address of this variable matters: it names the library's table and keeps its 101
    // apart from the 101 of the program table, which is registered without a marker.
    static const int library_marker = 0;
    const StringTableEntry library[] = {{101, "Library text"}};
    ASSERT_TRUE(RegisterStringTable(library, 1, &library_marker));

    CBrixString s(u"old");
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_EQ(Ansi(s), "Item saved");
    EXPECT_TRUE(s.LoadString(101, &library_marker));
    EXPECT_EQ(Ansi(s), "Library text");

    // An entry with empty text, an unknown number, zero and a negative number all fail alike, and
    // the text loaded before stays in place.
    for (int32_t id : {102, 999, 0, -1}) {
        EXPECT_FALSE(s.LoadString(id)) << id;
        EXPECT_EQ(Ansi(s), "Library text");
    }
    ClearStringTable(&library_marker);
    EXPECT_FALSE(s.LoadString(101, &library_marker));
    // The registered tables are shared state outside the string, so both are cleared before the
    // test ends; otherwise later LoadString calls would still find these entries.
    ClearStringTable();
}

}  // namespace
