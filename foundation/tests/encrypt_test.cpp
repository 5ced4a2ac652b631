/*
 * Checks the AES block cipher against a published answer and then the CEncrypt layer built on it.
 * CEncrypt makes a 32-byte key from a key number or a key text, and ciphers buffers in place or
 * into a second buffer, slice by slice. Helpers here rebuild the expected key and encipher a
 * single block on their own, so the results are compared with a separate calculation. The base
 * text and the fill byte come from settings that can change between calls.
 */
#include "foundation/options/encrypt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/temp_data_folders.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes two hex digits for each byte. An odd digit at the end is dropped, as the loop needs a full
// pair.
Bytes Hex(const char* text) {
    Bytes out;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2) {
        out.push_back(static_cast<unsigned char>(
            std::strtoul(std::string(text + i, 2).c_str(), nullptr, 16)));
    }
    return out;
}

Bytes Key00To1f() {
    Bytes key(32);
    for (int i = 0; i < 32; ++i) {
        key[i] = static_cast<unsigned char>(i);
    }
    return key;
}

// AES-256 of one block through the block cipher alone.
Bytes AesBlock(const Bytes& key, const Bytes& block) {
    // Lengths are given in bits: 256 for the key and 128 for the block, and BlockEncrypt returns
    // the bits it handled. With a null last argument to MakeKey, the first CBC block equals plain
    // AES, which the known-answer test confirms by running both modes.
    CAESEncrypt aes;
    EXPECT_EQ(aes.MakeKey(kAesModeCbc, kAesDirEncrypt, key.data(), 256, nullptr), 0);
    Bytes out(16);
    EXPECT_EQ(aes.BlockEncrypt(block.data(), 128, out.data()), 128);
    return out;
}

// The key made from a key text: its first 31 bytes, then fill bytes.
Bytes KeyFromText(const std::string& text) {
    Bytes key(32, GetCipherFillByte());
    // Copying at most 31 bytes into the prefilled buffer leaves the last byte as fill. A text of
    // 12 characters is followed by 20 fill bytes.
    std::memcpy(key.data(), text.data(), text.size() < 31 ? text.size() : 31);
    return key;
}

class EncryptTest : public TempDataFolders {};

TEST_F(EncryptTest, AesKnownAnswerOfFips197) {
    Bytes key = Key00To1f();
    Bytes plain = Hex("00112233445566778899aabbccddeeff");
    Bytes expected = Hex("8ea2b7ca516745bfeafc49904b496089");

    // A single block with no earlier block to chain to must give the same answer in both modes.
    for (int mode : {kAesModeEcb, kAesModeCbc}) {
        CAESEncrypt aes;
        ASSERT_EQ(aes.MakeKey(mode, kAesDirEncrypt, key.data(), 256, nullptr), 0);
        Bytes out(16);
        ASSERT_EQ(aes.BlockEncrypt(plain.data(), 128, out.data()), 128);
        EXPECT_EQ(out, expected) << "mode " << mode;

        CAESEncrypt back;
        ASSERT_EQ(back.MakeKey(mode, kAesDirDecrypt, key.data(), 256, nullptr), 0);
        // Input and output are the same buffer here, so decryption has to work in place.
        ASSERT_EQ(back.BlockDecrypt(out.data(), 128, out.data()), 128);
        EXPECT_EQ(out, plain);
    }
}

TEST_F(EncryptTest, BlockCipherRefusesMisuse) {
    Bytes key = Key00To1f();
    Bytes block(16);
    CAESEncrypt aes;
    EXPECT_LT(aes.BlockEncrypt(block.data(), 128, block.data()), 0);  // no key yet
    // Only one argument is wrong in each of these calls: the key size, the direction, the mode and
    // then the key pointer. Errors come back as negative numbers, while MakeKey reports success as
    // 0.
    EXPECT_LT(aes.MakeKey(kAesModeCbc, kAesDirEncrypt, key.data(), 200, nullptr), 0);
    EXPECT_LT(aes.MakeKey(kAesModeCbc, 7, key.data(), 256, nullptr), 0);
    EXPECT_LT(aes.MakeKey(9, kAesDirEncrypt, key.data(), 256, nullptr), 0);
    EXPECT_LT(aes.MakeKey(kAesModeCbc, kAesDirEncrypt, nullptr, 256, nullptr), 0);
    ASSERT_EQ(aes.MakeKey(kAesModeCbc, kAesDirEncrypt, key.data(), 256, nullptr), 0);
    // A key is made for one direction, so an object prepared for encryption cannot decrypt until
    // MakeKey is called again.
    EXPECT_LT(aes.BlockDecrypt(block.data(), 128, block.data()), 0);  // other direction
}

TEST_F(EncryptTest, EncryptedSizes) {
    CEncrypt cipher;
    const struct {
        int64_t length;
        int64_t size;
    } kCases[] = {{-5, 0},
                  {0, 0},
                  {1, 16},
                  {15, 16},
                  {16, 16},
                  {17, 32},
                  {200000000, 200000000},
                  {200000001, 200000016},
                  {400000017, 400000032}};
    for (const auto& c : kCases) {
        EXPECT_EQ(cipher.GetEncryptedSize(c.length), c.size) << c.length;
    }
    int64_t slices[3] = {};
    // The return value is the number of slices. The last entry holds the rounded size, so the
    // three add up to 400000032, the same as GetEncryptedSize gives.
    EXPECT_EQ(CEncrypt::SplitIntoSlices(400000017, slices, 3), 3);
    EXPECT_EQ(slices[0], 200000000);
    EXPECT_EQ(slices[1], 200000000);
    EXPECT_EQ(slices[2], 32);
}

TEST_F(EncryptTest, KeyNumberRoundTripAndWrongKey) {
    Bytes plain(32);
    for (int i = 0; i < 32; ++i) {
        plain[i] = static_cast<unsigned char>(i * 7);
    }
    CEncrypt cipher;
    Bytes buffer = plain;
    ASSERT_TRUE(cipher.Encrypt(buffer.data(), 32, 1700000000));
    EXPECT_NE(buffer, plain);
    Bytes copy = buffer;

    CEncrypt receiver;
    ASSERT_TRUE(receiver.Decrypt(buffer.data(), 32, 1700000000));
    EXPECT_EQ(buffer, plain);
    // A true result says nothing about the key. With a number that is off by one, the call still
    // succeeds and just yields other bytes, so a caller that must notice a wrong key needs its own
    // check, such as a digest.
    ASSERT_TRUE(receiver.Decrypt(copy.data(), 32, 1700000001));
    EXPECT_NE(copy, plain);

    // The key is the base text and the number, then fill bytes.
    CBrixString base = GetCipherBaseText();
    EXPECT_EQ(base.GetLength(), 7);
    // The number is appended as decimal digits: 7 characters of base text and 10 digits make 17,
    // followed by 15 fill bytes.
    std::string text = std::string(base.GetAnsi()) + "1700000001";
    EXPECT_EQ(Bytes(receiver.GetKeyBuffer(), receiver.GetKeyBuffer() + 32), KeyFromText(text));
}

TEST_F(EncryptTest, FreshCipherUsesZeroKeyForKeyNumberZero) {
    CEncrypt cipher;
    Bytes buffer(16, 0x41);
    ASSERT_TRUE(cipher.Encrypt(buffer.data(), 16, 0));
    EXPECT_EQ(Bytes(cipher.GetKeyBuffer(), cipher.GetKeyBuffer() + 32), Bytes(32, 0));
    EXPECT_EQ(buffer, AesBlock(Bytes(32, 0), Bytes(16, 0x41)));
}

TEST_F(EncryptTest, KeyTextGivesTheSameCiphertextEverywhere) {
    Bytes plain = Hex("00112233445566778899aabbccddeeff0123456789abcdef0123456789abcdef");
    CEncrypt first;
    CEncrypt second;
    Bytes a = plain;
    Bytes b = plain;
    // The same words are passed once as narrow and once as wide text. Both must lead to the same
    // key bytes, or data enciphered through one form could not be read through the other.
    ASSERT_TRUE(first.EncryptWithKeyText(a.data(), 32, CBrixString("shared words")));
    ASSERT_TRUE(second.EncryptWithKeyText(b.data(), 32, CBrixString(u"shared words")));
    EXPECT_EQ(a, b);
    Bytes first_block(plain.begin(), plain.begin() + 16);
    // The first block of a buffer has nothing before it to chain to, so it can be checked against
    // the block cipher alone.
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 16), AesBlock(KeyFromText("shared words"), first_block));
    ASSERT_TRUE(second.DecryptWithKeyText(b.data(), 32, CBrixString("shared words")));
    EXPECT_EQ(b, plain);
}

TEST_F(EncryptTest, KeyTextIsCutAt31Characters) {
    CEncrypt cipher;
    Bytes buffer(16);
    // The 26 letters and 5 digits fill the usable key text exactly, leaving one byte for the fill
    // value.
    const std::string kText31 = "abcdefghijklmnopqrstuvwxyz01234";
    ASSERT_TRUE(cipher.EncryptWithKeyText(buffer.data(), 16, CBrixString(kText31.c_str())));
    Bytes key(cipher.GetKeyBuffer(), cipher.GetKeyBuffer() + 32);
    EXPECT_EQ(key, KeyFromText(kText31));
    EXPECT_EQ(key[31], GetCipherFillByte());

    // Characters after the 31st do not reach the key, so two long texts that differ only there are
    // the same key.
    ASSERT_TRUE(
        cipher.EncryptWithKeyText(buffer.data(), 16, CBrixString((kText31 + "XYZ").c_str())));
    EXPECT_EQ(Bytes(cipher.GetKeyBuffer(), cipher.GetKeyBuffer() + 32), key);
}

TEST_F(EncryptTest, RefusesBadArguments) {
    CEncrypt cipher;
    Bytes buffer(32);
    Bytes out(32);
    // A null buffer, a length of zero or below, a null key and a null output must each give false.
    EXPECT_FALSE(cipher.Encrypt(nullptr, 32, 5));
    EXPECT_FALSE(cipher.Encrypt(buffer.data(), 0, 5));
    EXPECT_FALSE(cipher.EncryptInPlace(buffer.data(), 32, nullptr));
    EXPECT_FALSE(cipher.DecryptInPlace(buffer.data(), -16, Key00To1f().data()));
    EXPECT_FALSE(cipher.EncryptTo(buffer.data(), 32, nullptr, 5));
    EXPECT_FALSE(cipher.DecryptTo(nullptr, 32, out.data(), 5));
    EXPECT_FALSE(cipher.DecryptTo(buffer.data(), 0, out.data(), 5));
}

TEST_F(EncryptTest, EncryptToMatchesInPlace) {
    Bytes plain(48, 0x33);
    CEncrypt cipher;
    Bytes in_place = plain;
    Bytes out(48);
    ASSERT_TRUE(cipher.Encrypt(in_place.data(), 48, 77));
    ASSERT_TRUE(cipher.EncryptTo(plain.data(), 48, out.data(), 77));
    EXPECT_EQ(out, in_place);
    Bytes back(48);
    // Comparing with the source buffer also covers that EncryptTo left it unchanged.
    ASSERT_TRUE(cipher.DecryptTo(out.data(), 48, back.data(), 77));
    EXPECT_EQ(back, plain);
}

TEST_F(EncryptTest, PartialLastBlockIsLeftAlone) {
    // Twenty bytes hold one whole block. The other 4 stay as they were although the call succeeds,
    // so a caller who wants everything enciphered first pads the buffer to GetEncryptedSize.
    Bytes buffer(20, 0x5C);
    CEncrypt cipher;
    ASSERT_TRUE(cipher.Encrypt(buffer.data(), 20, 3));
    EXPECT_EQ(Bytes(buffer.begin() + 16, buffer.end()), Bytes(4, 0x5C));
}

TEST_F(EncryptTest, LargeBuffersAreCipheredInSlices) {
    // One full slice and a single block more, so the last 16 bytes form the second slice. They are
    // numbered 1 to 16 to tell them from the zeros before them.
    const int64_t kLength = 200000016;
    Bytes buffer(static_cast<size_t>(kLength), 0);
    for (int i = 0; i < 16; ++i) {
        buffer[static_cast<size_t>(kLength - 16 + i)] = static_cast<unsigned char>(i + 1);
    }
    Bytes tail(buffer.end() - 16, buffer.end());
    CEncrypt cipher;
    ASSERT_TRUE(cipher.Encrypt(buffer.data(), kLength, 42));
    CEncrypt alone;
    ASSERT_TRUE(alone.Encrypt(tail.data(), 16, 42));
    // The last slice starts a fresh chain, so it enciphers like a buffer of its own.
    EXPECT_EQ(Bytes(buffer.end() - 16, buffer.end()), tail);
    ASSERT_TRUE(cipher.Decrypt(buffer.data(), kLength, 42));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[static_cast<size_t>(kLength - 1)], 16);
}

TEST_F(EncryptTest, SiteSettingsReplaceBaseTextAndFillByte) {
    CBrixString built_in = GetCipherBaseText();
    // The settings are read on each call rather than once at the start, so a change takes effect
    // at once, and the fill byte may be written in hex.
    setenv(kSecretCipherBaseText, "Site123", 1);
    setenv(kSecretCipherFillByte, "0x21", 1);
    EXPECT_TRUE(GetCipherBaseText() == "Site123");
    EXPECT_EQ(GetCipherFillByte(), 0x21);
    CEncrypt cipher;
    Bytes buffer(16);
    ASSERT_TRUE(cipher.Encrypt(buffer.data(), 16, 9));
    // Key number 9 is appended to the replaced base text, which gives Site1239 and then the new
    // fill byte.
    EXPECT_EQ(Bytes(cipher.GetKeyBuffer(), cipher.GetKeyBuffer() + 32), KeyFromText("Site1239"));

    // A fill byte of 0 or an unreadable one keeps the built-in value.
    unsetenv(kSecretCipherFillByte);
    unsigned char built_in_fill = GetCipherFillByte();
    // 256 does not fit in a byte, and 12abc shows that a number followed by other characters is
    // rejected whole, not read as 12.
    for (const char* bad : {"0", "256", "x1", "12abc"}) {
        setenv(kSecretCipherFillByte, bad, 1);
        EXPECT_EQ(GetCipherFillByte(), built_in_fill) << bad;
    }
    unsetenv(kSecretCipherBaseText);
    EXPECT_TRUE(GetCipherBaseText() == built_in);
}

}  // namespace
