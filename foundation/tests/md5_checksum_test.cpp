/*
 * Checks MD5 digests against known values, both as text and as raw bytes. Calculate takes a
 * buffer, its length and a flag telling whether more data follows. A call with false finishes the
 * digest, and after that the calculator refuses further data, so the tests make a new one per
 * message. The base class is also used alone, to turn a digest text back into bytes.
 */
#include "foundation/options/md5_checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string TextOf(const CMD5Checksum& checksum) {
    // The std::string is built while copy still exists, so the result does not depend on the
    // pointer from GetAnsi.
    CBrixString copy(checksum.GetDigestText());
    return copy.GetAnsi();
}

std::string HexOfBytes(const CMD5Checksum& checksum) {
    std::string hex;
    // Two hexadecimal digits and the terminator that snprintf writes.
    char pair[3];
    for (int i = 0; i < CMD5Checksum::kDigestSize; ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", checksum.GetDigest()[i]);
        hex += pair;
    }
    return hex;
}

struct Rfc1321Case {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321 (its empty message is covered separately: an
// empty buffer is refused).
const Rfc1321Case kRfc1321[] = {
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Checksum, Rfc1321SuiteAsTextAndBytes) {
    for (const auto& c : kRfc1321) {
        CMD5ChecksumCalculator md5;
        ASSERT_TRUE(md5.Calculate(c.message, std::strlen(c.message), false)) << c.message;
        EXPECT_EQ(TextOf(md5), c.digest) << c.message;
        EXPECT_EQ(HexOfBytes(md5), c.digest) << c.message;
    }
}

TEST(MD5Checksum, PiecesAndTheAltNameGiveTheSameDigest) {
    for (const auto& c : kRfc1321) {
        size_t length = std::strlen(c.message);
        // Splits fall at 1, 8, 15 and so on, so "a" is not split at all. In the 80-character
        // message one split is at 64, where the first piece fills exactly one MD5 block.
        for (size_t split = 1; split < length; split += 7) {
            CMD5ChecksumCalculator md5;
            ASSERT_TRUE(md5.Calculate(c.message, split, true));
            EXPECT_EQ(TextOf(md5), "");  // nothing is finished while more follows
            ASSERT_TRUE(md5.CalculateAlt(c.message + split, length - split, false));
            EXPECT_EQ(TextOf(md5), c.digest) << c.message << " split at " << split;
        }
    }
}

TEST(MD5Checksum, EmptyOrNullInputIsRefusedAndChangesNothing) {
    CMD5ChecksumCalculator md5;
    EXPECT_FALSE(md5.Calculate("abc", 0, false));
    EXPECT_FALSE(md5.Calculate("abc", -1, false));
    EXPECT_FALSE(md5.Calculate(nullptr, 3, false));
    EXPECT_EQ(TextOf(md5), "");
    // Sixteen zero bytes are what the byte view shows while no digest is finished.
    EXPECT_EQ(HexOfBytes(md5), std::string(32, '0'));
    // The refused calls added nothing: the digest is still that of "abc" alone.
    ASSERT_TRUE(md5.Calculate("abc", 3, false));
    EXPECT_EQ(TextOf(md5), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Checksum, FinishWithoutDataGivesTheEmptyMessageDigest) {
    CMD5ChecksumCalculator md5;
    // Calculate refuses a length of zero, so the digest of an empty message is obtained through
    // Finish.
    CBrixString text = md5.Finish();
    EXPECT_STREQ(text.GetAnsi(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Checksum, AFinishedCalculatorRefusesMoreDataAndResetOnlyClearsTheResult) {
    CMD5ChecksumCalculator md5;
    ASSERT_TRUE(md5.Calculate("abc", 3, false));
    // A second finishing call must not add to or replace the result: the digest of "abc" stays as
    // it was.
    EXPECT_FALSE(md5.Calculate("abc", 3, false));
    EXPECT_EQ(TextOf(md5), "900150983cd24fb0d6963f7d28e17f72");
    // Reset clears the text and the bytes together, so the two views cannot disagree afterwards.
    md5.Reset();
    EXPECT_EQ(TextOf(md5), "");
    EXPECT_EQ(HexOfBytes(md5), std::string(32, '0'));
}

TEST(MD5Checksum, ParseDigestTextNeedsExactly32HexCharacters) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"900150983cd24fb0d6963f7d28e17f72", true},
        {"900150983CD24FB0D6963F7D28E17F72", true},
        {"900150983cd24fb0d6963f7d28e17f7", false},    // 31
        {"900150983cd24fb0d6963f7d28e17f720", false},  // 33
        {"", false},
        {"900150983cd24fb0d6963f7d28e17fxg", false},
        {"9 0150983cd24fb0d6963f7d28e17f72", false},
    };
    for (const auto& c : cases) {
        CMD5Checksum checksum;
        checksum.SetDigestText(CBrixString(c.text));
        EXPECT_EQ(checksum.ParseDigestText(), c.ok) << c.text;
        // Refused text must leave the bytes at zero. In the case ending in "xg" the first fifteen
        // pairs are valid, and none of them may show.
        EXPECT_EQ(HexOfBytes(checksum),
                  c.ok ? "900150983cd24fb0d6963f7d28e17f72" : std::string(32, '0'))
            << c.text;
    }
    // A UTF-16 text of 32 hexadecimal characters reads the same.
    CMD5Checksum wide;
    wide.SetDigestText(CBrixString(u"900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(wide.ParseDigestText());
    EXPECT_EQ(HexOfBytes(wide), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Checksum, LargeInputInManyPieces) {
    // One million 'a' (a well-known MD5 test value), fed in uneven pieces.
    std::string block(1000000, 'a');
    CMD5ChecksumCalculator md5;
    size_t done = 0;
    size_t piece = 1;
    // Pieces grow as 1, 4, 13, 40 and so on, starting at shifting offsets within a block. Twelve
    // of them cover 398574 bytes and the last call takes the remaining 601426. The strict
    // comparison leaves at least one byte for that call, which would be refused with a length of
    // zero.
    while (block.size() - done > piece) {
        ASSERT_TRUE(md5.Calculate(block.data() + done, piece, true));
        done += piece;
        piece = piece * 3 + 1;
    }
    ASSERT_TRUE(md5.Calculate(block.data() + done, block.size() - done, false));
    EXPECT_EQ(TextOf(md5), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
