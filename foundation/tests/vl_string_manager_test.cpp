/*
 * Checks the binary string records that CVLStringManager writes and reads at a cursor. A record is
 * a 4-byte little-endian count, a width byte (0 for 8-bit, 1 for UTF-16), the characters, a
 * terminator and an unwritten gap. The cursor moves 8 bytes plus the characters, while
 * GetRecordSize reserves one terminator unit more. SetCursor comes before any transfer and also
 * clears an earlier error; with an end pointer, both directions are bounded by it. The later tests
 * feed malformed, cut and random bytes to the reader.
 */
#include "foundation/text/vl_string_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes that no record writes, to see what the writer leaves alone.
constexpr uint8_t kUntouchedByte = 0xEE;

// Takes ints so that tables can mix numbers and character literals; the iterator constructor
// narrows each to one byte.
std::vector<uint8_t> ByteValues(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// Converts a copy, so that it can be called on a const text.
std::string AnsiOf(const CBrixString& text) {
    CBrixString copy(text);
    return copy.GetAnsi();
}

std::u16string WideOf(const CBrixString& text) {
    CBrixString copy(text);
    return copy.GetWide();
}

// For "abc" the cursor moves 8 + 3 = 11 bytes and 12 are reserved; for the UTF-16 form it moves 8
// + 6 = 14 and 16 are reserved.
TEST(VLStringManager, WritesTheRecordLayoutAndLeavesTheGap) {
    struct Case {
        CBrixString text;
        std::vector<uint8_t> record;  // the bytes written; the rest of the advance is gap
        int advance;
        int reserved;
    } cases[] = {
        {CBrixString("abc"), ByteValues({3, 0, 0, 0, 0, 'a', 'b', 'c', 0}), 11, 12},
        {CBrixString(u"abc"), ByteValues({3, 0, 0, 0, 1, 'a', 0, 'b', 0, 'c', 0, 0, 0}), 14, 16},
        {CBrixString(u"\u00e9"), ByteValues({1, 0, 0, 0, 1, 0xE9, 0, 0, 0}), 10, 12},
        {CBrixString(""), ByteValues({0, 0, 0, 0, 0, 0}), 8, 9},
        {CBrixString(u""), ByteValues({0, 0, 0, 0, 1, 0}), 8, 10},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(32, kUntouchedByte);
        CVLStringManager writer;
        ASSERT_TRUE(writer.SetCursor(buffer.data()));
        ASSERT_TRUE(writer.WriteString(c.text));
        EXPECT_EQ(writer.GetCursor() - buffer.data(), c.advance);
        EXPECT_EQ(CVLStringManager::GetRecordSize(c.text), c.reserved);
        std::vector<uint8_t> expected = c.record;
        // Padding the expected bytes to all 32 with the marker makes the comparison cover the gap
        // and everything behind the record, not just the written part.
        expected.resize(buffer.size(), kUntouchedByte);
        EXPECT_EQ(buffer, expected) << AnsiOf(c.text);
    }
}

TEST(VLStringManager, TextsOfBothWidthsComeBackAsWritten) {
    // The 300 letters need a count of 0x12C, which reaches into the second count byte.
    const CBrixString texts[] = {
        CBrixString("plain"), CBrixString(u"caf\u00e9 \u20ac \U0001F600"), CBrixString(""),
        CBrixString(u"x"),    CBrixString(std::string(300, 'z').c_str()),  CBrixString(u""),
    };
    // The reserved sizes add up to more than the cursor moves, so all texts fit in a buffer of
    // this size.
    int32_t size = 0;
    for (const auto& text : texts) {
        size += CVLStringManager::GetRecordSize(text);
    }
    auto buffer = std::make_unique<uint8_t[]>(size);
    CVLStringManager vl;
    ASSERT_TRUE(vl.SetCursor(buffer.get(), buffer.get() + size));
    for (const auto& text : texts) {
        ASSERT_TRUE(vl.WriteString(text));
    }
    // The const pointer selects the read-only form of SetCursor, and setting it again rewinds to
    // the first record.
    ASSERT_TRUE(vl.SetCursor(static_cast<const uint8_t*>(buffer.get()), buffer.get() + size));
    for (const auto& text : texts) {
        CBrixString read("old");
        // An empty text returns false without raising an error, so the result alone does not tell
        // failure from emptiness; HasError does.
        EXPECT_EQ(vl.ReadString(read), text.GetLength() > 0);
        EXPECT_EQ(read.IsWide(), text.IsWide());
        EXPECT_EQ(WideOf(read), WideOf(text));
        // Fields behind a text lie at its reserved size, so both ends must
        // agree on it (an empty UTF-16 text once read back one byte short).
        EXPECT_EQ(CVLStringManager::GetRecordSize(read), CVLStringManager::GetRecordSize(text));
    }
    EXPECT_FALSE(vl.HasError());
}

TEST(VLStringManager, ReadingStopsAtTheTerminatorButAdvancesByTheCount) {
    // count 0: empty text of the record's width (here UTF-16), false, 8 bytes.
    auto empty = ByteValues({0, 0, 0, 0, 1, 0, 9, 9});
    // count 5 over the 2-letter text "hi": reads "hi", moves 13 bytes.
    auto longer = ByteValues({5, 0, 0, 0, 0, 'h', 'i', 0, 'x', 'y', 'z', 0, 0});
    // count 2 with no terminator after it: reads 2 characters, no more.
    auto unterminated = ByteValues({2, 0, 0, 0, 0, 'o', 'k', '!', '!', '!'});
    // UTF-16 count 1 whose first unit is the terminator: an empty UTF-16 text.
    auto blank = ByteValues({1, 0, 0, 0, 1, 0, 0, 7, 7, 7});
    // Each buffer ends exactly where the cursor must stop, at 8 bytes plus count times unit size:
    // 8 + 5 = 13 for "hi", 8 + 1 * 2 = 10 for the blank UTF-16 text. A reader that asked for the
    // full reserved size would refuse these records.
    struct Case {
        std::vector<uint8_t>* record;
        bool result;
        std::string text;
        long advance;
    } cases[] = {
        {&empty, false, "", 8},
        {&longer, true, "hi", 13},
        {&unterminated, true, "ok", 10},
        {&blank, true, "", 10},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t>& bytes = *c.record;
        CVLStringManager vl;
        ASSERT_TRUE(vl.SetCursor(bytes.data(), bytes.data() + bytes.size()));
        CBrixString text("old");
        EXPECT_EQ(vl.ReadString(text), c.result) << c.text;
        EXPECT_EQ(AnsiOf(text), c.text);
        EXPECT_EQ(vl.GetCursor() - bytes.data(), c.advance) << c.text;
        EXPECT_FALSE(vl.HasError()) << c.text;
    }
    CVLStringManager vl;
    CBrixString text;
    vl.SetCursor(empty.data(), empty.data() + empty.size());
    vl.ReadString(text);
    // Count 0 keeps the record's width, so the reserved size that places the
    // fields behind it is the writer's (10 for an empty UTF-16 text, not 9).
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(CVLStringManager::GetRecordSize(text),
              CVLStringManager::GetRecordSize(CBrixString(u"")));
}

// Several rows miss by a single byte: the empty record has 7 of 8 bytes, the 8-bit text 10 of 11,
// the UTF-16 text 13 of 14. The huge count, 0x7FFFFFFF in 2-byte units, would overflow a 32-bit
// size calculation.
TEST(VLStringManager, RefusesRecordsThatAreMalformedOrRunPastTheEnd) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty buffer", {}},
        {"cut inside the count", ByteValues({3, 0, 0})},
        {"no wide flag", ByteValues({0, 0, 0, 0})},
        {"negative count", ByteValues({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
        {"most negative count", ByteValues({0, 0, 0, 0x80, 0, 0, 0, 0})},
        {"unknown width flag", ByteValues({1, 0, 0, 0, 2, 'a', 0, 0, 0})},
        {"empty record without its gap", ByteValues({0, 0, 0, 0, 0, 0, 0})},
        {"8-bit text cut before its gap", ByteValues({3, 0, 0, 0, 0, 'a', 'b', 'c', 0, 0})},
        {"UTF-16 text cut", ByteValues({3, 0, 0, 0, 1, 'a', 0, 'b', 0, 'c', 0, 0, 0})},
        {"huge count", ByteValues({0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 0, 0, 0})},
    };
    for (const auto& c : cases) {
        // Exactly sized heap copy: reading one byte too far trips the sanitizer.
        auto buffer = std::make_unique<uint8_t[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), buffer.get());
        const uint8_t* begin = buffer.get();
        CVLStringManager vl;
        // Even the zero-length array has a non-null address, so the empty buffer gives a valid
        // cursor whose start equals its end.
        ASSERT_TRUE(vl.SetCursor(begin, begin + c.bytes.size()));
        CBrixString text(u"old");
        EXPECT_FALSE(vl.ReadString(text)) << c.what;
        EXPECT_TRUE(vl.HasError()) << c.what;
        // A refused record leaves the cursor at its start and replaces the wide "old" by an empty
        // 8-bit text, so no earlier content passes for a result.
        EXPECT_EQ(vl.GetCursor(), begin) << c.what;
        EXPECT_EQ(text.GetLength(), 0) << c.what;
        EXPECT_FALSE(text.IsWide()) << c.what;
    }
}

TEST(VLStringManager, AFailedCursorStaysFailedUntilItIsSetAgain) {
    // The first 8 bytes are a record with count -1; a sound 9-byte record holding "a" starts at
    // offset 8 and ends with the buffer.
    auto bytes = ByteValues({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 'a', 0, 0, 0});
    CVLStringManager vl;
    CBrixString text;
    ASSERT_TRUE(vl.SetCursor(bytes.data(), bytes.data() + bytes.size()));
    EXPECT_FALSE(vl.ReadString(text));
    EXPECT_FALSE(vl.ReadString(text));
    EXPECT_TRUE(vl.HasError());
    // Unbounded cursors refuse a negative count too instead of moving back.
    ASSERT_TRUE(vl.SetCursor(bytes.data()));
    EXPECT_FALSE(vl.HasError());
    EXPECT_FALSE(vl.ReadString(text));
    EXPECT_EQ(vl.GetCursor(), bytes.data());
    ASSERT_TRUE(vl.SetCursor(bytes.data() + 8, bytes.data() + bytes.size()));
    EXPECT_TRUE(vl.ReadString(text));
    EXPECT_EQ(AnsiOf(text), "a");
}

TEST(VLStringManager, WritingNeedsAWritableCursorWithRoom) {
    CVLStringManager vl;
    CBrixString text;
    EXPECT_FALSE(vl.SetCursor(nullptr));
    EXPECT_FALSE(vl.WriteString(CBrixString("a")));
    EXPECT_FALSE(vl.ReadString(text));

    std::vector<uint8_t> buffer(11, kUntouchedByte);
    EXPECT_FALSE(vl.SetCursor(buffer.data() + 1, buffer.data()));  // end before start
    ASSERT_TRUE(vl.SetCursor(buffer.data(), buffer.data() + buffer.size()));
    EXPECT_FALSE(vl.WriteString(CBrixString("abcd")));  // needs 12
    // The room is checked before the first byte is written, so a refused write leaves no partial
    // record.
    EXPECT_EQ(buffer, std::vector<uint8_t>(11, kUntouchedByte));
    EXPECT_TRUE(vl.HasError());
    // The error of the refused write persists, so the cursor has to be set again before the next
    // one can succeed.
    ASSERT_TRUE(vl.SetCursor(buffer.data(), buffer.data() + buffer.size()));
    // The bound applies to the distance the cursor moves, 8 + 3 = 11, not to the 12 bytes
    // GetRecordSize reports.
    EXPECT_TRUE(vl.WriteString(CBrixString("abc")));  // exactly 11
    EXPECT_EQ(vl.GetCursor(), buffer.data() + buffer.size());
    // No room is left, and even an empty text needs 8 bytes.
    EXPECT_FALSE(vl.WriteString(CBrixString("")));

    const uint8_t* read_only = buffer.data();
    ASSERT_TRUE(vl.SetCursor(read_only, read_only + buffer.size()));
    EXPECT_FALSE(vl.WriteString(CBrixString("a")));
}

TEST(VLStringManager, DamagedRecordsNeverReadPastTheBuffer) {
    // A sound sequence of records, then truncated, bit-flipped and random
    // variants, each read in an exactly sized heap buffer until it fails.
    const CBrixString texts[] = {CBrixString("first"), CBrixString(u"\u00fcber"), CBrixString(""),
                                 CBrixString("a longer eight-bit text")};
    std::vector<uint8_t> sound;
    {
        int32_t size = 0;
        for (const auto& text : texts) {
            size += CVLStringManager::GetRecordSize(text);
        }
        // The reserved sizes sum to 73 bytes, but the four records move the cursor only 68. The 5
        // zero bytes left over are too short for another record, so reading the undamaged sequence
        // also ends in an error.
        sound.assign(size, 0);
        CVLStringManager writer;
        writer.SetCursor(sound.data(), sound.data() + sound.size());
        for (const auto& text : texts) {
            ASSERT_TRUE(writer.WriteString(text));
        }
    }
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> damaged = sound;
        switch (round % 3) {
            case 0:
                // The + 1 lets the cut also keep the full length, so lengths run from 0 to 73.
                damaged.resize(random() % (sound.size() + 1));
                break;
            case 1:
                for (int flips = 1 + random() % 3; flips > 0; --flips) {
                    damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
                }
                break;
            default:
                damaged.resize(random() % 64);
                for (auto& byte : damaged) {
                    // Mostly small values, so that counts and flags are often plausible.
                    byte = random() % 4 == 0 ? uint8_t(random()) : uint8_t(random() % 3);
                }
                break;
        }
        auto buffer = std::make_unique<uint8_t[]>(damaged.size());
        std::copy(damaged.begin(), damaged.end(), buffer.get());
        const uint8_t* begin = buffer.get();
        const uint8_t* end = begin + damaged.size();
        CVLStringManager vl;
        ASSERT_TRUE(vl.SetCursor(begin, end));
        CBrixString text;
        // A record moves the cursor at least 8 bytes, so 73 bytes hold at most 9 of them. The cap
        // of 100 ends the loop if a faulty reader stops moving without raising an error.
        for (int records = 0; records < 100 && !vl.HasError() && vl.GetCursor() < end; ++records) {
            // The result is ignored because false may just mean an empty text; HasError ends the
            // loop.
            vl.ReadString(text);
            ASSERT_GE(vl.GetCursor(), begin);
            ASSERT_LE(vl.GetCursor(), end);
            // A damaged count must not produce a text larger than its input; the 2 leaves room for
            // a terminator of either width.
            ASSERT_LE(text.GetBufferSize(), static_cast<int32_t>(damaged.size()) + 2);
        }
    }
}

}  // namespace
