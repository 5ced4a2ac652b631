/*
 * Checks how CEncryptedFile stores a payload in an enciphered file and which files it refuses to
 * read. The plain form is a 16-byte MD5 digest, a 4-byte length, a 4-byte version and the payload
 * from byte 24, filled with zeros to a whole number of cipher blocks. Most tests go through
 * WriteFile and ReadFile, while others build or open the plain form with CEncrypt directly, to
 * reach versions and lengths that WriteFile does not produce. Both routes ask file_ for the key
 * text, so they follow the same settings.
 */
#include "foundation/options/encrypted_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/options/md5_checksum.h"
#include "testing/temp_data_folders.h"

namespace {

using Bytes = std::vector<unsigned char>;

class EncryptedFileTest : public TempDataFolders {
protected:
    // Writes a file of our format from a plain form laid out by the test.
    void WritePlain(const std::string& path, Bytes plain) {
        // The cipher leaves a partial last block alone, so the form is first filled up to whole
        // blocks: 34 bytes become 48.
        plain.resize(static_cast<size_t>(cipher_.GetEncryptedSize(plain.size())), 0);
        CBrixString key;
        file_.GetKeyText(key);
        ASSERT_TRUE(cipher_.EncryptWithKeyText(plain.data(), plain.size(), key));
        WriteBytes(path, plain);
    }

    Bytes ReadPlain(const std::string& path) {
        // Deciphers without checking the contents, so a test can look at the header and fill bytes
        // that ReadFile does not hand out.
        Bytes bytes = ReadBytes(path);
        CBrixString key;
        file_.GetKeyText(key);
        EXPECT_TRUE(cipher_.DecryptWithKeyText(bytes.data(), bytes.size(), key));
        return bytes;
    }

    // Lays out the header and payload without the fill. The digest covers the payload alone, not
    // the length or version, and stays zero when good_digest is false.
    static Bytes PlainForm(const Bytes& payload, int32_t version, bool good_digest) {
        Bytes plain(24 + payload.size(), 0);
        if (good_digest) {
            CMD5ChecksumCalculator md5;
            EXPECT_TRUE(md5.Calculate(payload.data(), payload.size(), false));
            std::memcpy(plain.data(), md5.GetDigest(), 16);
        }
        int32_t length = static_cast<int32_t>(payload.size());
        // Both numbers are copied in the machine's own byte order, at the fixed offsets 16 and 20.
        std::memcpy(plain.data() + 16, &length, 4);
        std::memcpy(plain.data() + 20, &version, 4);
        std::memcpy(plain.data() + 24, payload.data(), payload.size());
        return plain;
    }

    // Wraps ReadFile and checks its contract on both outcomes. A refused read must leave the two
    // outputs at the values set here; a successful one hands over a buffer that goes back through
    // FreeBuffer once its bytes are copied.
    bool Read(const std::string& path, Bytes* payload) {
        unsigned char* data = nullptr;
        int32_t length = -1;
        if (!file_.ReadFile(CBrixString(path.c_str()), &data, &length)) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(length, -1);
            return false;
        }
        payload->assign(data, data + length);
        EXPECT_TRUE(file_.FreeBuffer(data));
        return true;
    }

    CEncryptedFile file_;
    CEncrypt cipher_;
    // The zero byte inside would cut the payload short if it were handled as text anywhere on the
    // way.
    const Bytes kPayload = {'p', 'a', 'y', 'l', 'o', 'a', 'd', '!', 0, 7};
};

TEST_F(EncryptedFileTest, WritesTheSpecifiedSizesAndReadsBack) {
    const struct {
        size_t payload;
        // The file size is 24 plus the payload, rounded up to 16. A payload of 8 gives exactly 32,
        // and 9 gives 33, which becomes 48.
        size_t file;
    } kCases[] = {{1, 32}, {8, 32}, {9, 48}, {10, 48}, {24, 48}, {25, 64}, {1000, 1024}};
    for (const auto& c : kCases) {
        std::string path = At("sizes/" + std::to_string(c.payload) + ".bin");
        Bytes payload(c.payload);
        for (size_t i = 0; i < payload.size(); ++i) {
            payload[i] = static_cast<unsigned char>(i * 13 + 1);
        }
        ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), payload.data(),
                                    static_cast<int32_t>(payload.size())));
        EXPECT_EQ(std::filesystem::file_size(path), c.file) << c.payload;
        EXPECT_EQ(PermissionsOf(path), kOwnerOnly);
        Bytes back;
        ASSERT_TRUE(Read(path, &back));
        EXPECT_EQ(back, payload);
        // WriteFile stores version 2, and reading the file back is what sets this value.
        EXPECT_EQ(file_.GetLastVersion(), 2);
    }
}

TEST_F(EncryptedFileTest, PlainFormHoldsDigestLengthVersionAndZeroFill) {
    std::string path = At("plain.bin");
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 10));
    Bytes plain = ReadPlain(path);
    ASSERT_EQ(plain.size(), 48u);
    // The 24-byte header and 10 payload bytes make 34; the 14 bytes up to 48 must be zero.
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 34), PlainForm(kPayload, 2, true));
    EXPECT_EQ(Bytes(plain.begin() + 34, plain.end()), Bytes(14, 0));
}

TEST_F(EncryptedFileTest, AnyFlippedByteIsRefused) {
    std::string path = At("flip.bin");
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 10));
    const Bytes good = ReadBytes(path);
    for (size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        // A changed cipher byte garbles its whole 16-byte block when deciphered. The fill is
        // always shorter than a block, so each of the three blocks here holds digest or payload
        // bytes, and the damage reaches something the digest check compares.
        bad[i] ^= 0x01;
        WriteBytes(path, bad);
        Bytes payload;
        EXPECT_FALSE(Read(path, &payload)) << "byte " << i;
    }
}

TEST_F(EncryptedFileTest, VersionCases) {
    std::string path = At("version.bin");
    Bytes payload;

    // Version 1 carries no digest check.
    WritePlain(path, PlainForm(kPayload, 1, false));
    ASSERT_TRUE(Read(path, &payload));
    EXPECT_EQ(payload, kPayload);
    EXPECT_EQ(file_.GetLastVersion(), 1);

    // Other versions below 3 are checked.
    WritePlain(path, PlainForm(kPayload, 0, true));
    EXPECT_TRUE(Read(path, &payload));
    WritePlain(path, PlainForm(kPayload, 2, false));
    EXPECT_FALSE(Read(path, &payload));

    for (int32_t version : {3, 4, 1000}) {
        // The digest is good, so the version alone causes the refusal. The version is still
        // recorded, which lets a caller see that the file has a newer form.
        WritePlain(path, PlainForm(kPayload, version, true));
        EXPECT_FALSE(Read(path, &payload)) << version;
        EXPECT_EQ(file_.GetLastVersion(), version);
    }
}

TEST_F(EncryptedFileTest, RefusesLengthsOutsideTheFile) {
    std::string path = At("length.bin");
    Bytes payload;
    // A 48-byte file leaves 24 bytes after the header, so 25 is the first length too large.
    // Version 1 is used because it has no digest check that could refuse the file first.
    for (int32_t length : {0, -1, -24, 25, 1 << 30}) {
        Bytes plain = PlainForm(kPayload, 1, false);
        std::memcpy(plain.data() + 16, &length, 4);
        plain.resize(48, 0);
        WritePlain(path, plain);
        EXPECT_FALSE(Read(path, &payload)) << length;
    }
    // The payload may end in the zero fill (24 of the 48 bytes).
    Bytes plain = PlainForm(kPayload, 1, false);
    int32_t length = 24;
    std::memcpy(plain.data() + 16, &length, 4);
    plain.resize(48, 0);
    WritePlain(path, plain);
    ASSERT_TRUE(Read(path, &payload));
    EXPECT_EQ(payload.size(), 24u);
}

TEST_F(EncryptedFileTest, RefusesMissingShortAndForeignFiles) {
    Bytes payload;
    EXPECT_FALSE(Read(At("missing.bin"), &payload));
    // The smallest file that can be written has 32 bytes, the header and one payload byte rounded
    // up. Even 24 bytes, enough for a header, are too few.
    for (size_t size : {0, 7, 16, 24}) {
        WriteBytes(At("short.bin"), Bytes(size, 0x11));
        EXPECT_FALSE(Read(At("short.bin"), &payload)) << size;
    }
    // The size is a whole number of blocks, so it is the deciphered content that gives this file
    // away.
    WriteBytes(At("foreign.bin"), Bytes(4096, 0xA5));
    EXPECT_FALSE(Read(At("foreign.bin"), &payload));

    // A file written under another key text is refused.
    std::string path = At("other-key.bin");
    // The setting applies while the file is written and is removed before the read, so the two
    // calls use different keys.
    setenv(kSecretFileKeyText, "some other site's key", 1);
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 10));
    unsetenv(kSecretFileKeyText);
    EXPECT_FALSE(Read(path, &payload));
}

TEST_F(EncryptedFileTest, RefusesBadArguments) {
    std::string path = At("args.bin");
    unsigned char* data = nullptr;
    int32_t length = 0;
    EXPECT_FALSE(file_.WriteFile(CBrixString(), kPayload.data(), 10));
    EXPECT_FALSE(file_.WriteFile(CBrixString(path.c_str()), nullptr, 10));
    EXPECT_FALSE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The file must exist and be readable here, so that the refusals below come from the arguments
    // and not from a missing file.
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 10));
    EXPECT_FALSE(file_.ReadFile(CBrixString(), &data, &length));
    EXPECT_FALSE(file_.ReadFile(CBrixString(path.c_str()), nullptr, &length));
    EXPECT_FALSE(file_.ReadFile(CBrixString(path.c_str()), &data, nullptr));
}

TEST_F(EncryptedFileTest, RewriteReplacesTheFileWhole) {
    // The folders do not exist yet, so the first write also has to create them.
    std::string path = At("deep/folder/rewrite.bin");
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), kPayload.data(), 10));
    Bytes longer(100, 0x42);
    ASSERT_TRUE(file_.WriteFile(CBrixString(path.c_str()), longer.data(), 100));
    Bytes payload;
    ASSERT_TRUE(Read(path, &payload));
    EXPECT_EQ(payload, longer);
    // Nothing but the file itself is left in its folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(EncryptedFileTest, KeyTextIsAtMost31CharactersAndCanBeReplaced) {
    CBrixString key;
    file_.GetKeyText(key);
    EXPECT_GT(key.GetLength(), 20);
    EXPECT_LE(key.GetLength(), 31);
    EXPECT_TRUE(key == CEncryptedFile::BuildDefaultKeyText());
    // Forty digits are cut to the 31 that the cipher can use: three runs of 0 to 9 and one more 0.
    setenv(kSecretFileKeyText, "0123456789012345678901234567890123456789", 1);
    file_.GetKeyText(key);
    EXPECT_TRUE(key == "0123456789012345678901234567890");
}

}  // namespace
