/*
 * Checks how file attachments travel: optional compression, padding to 16-byte blocks,
 * encipherment, and the way back. Upload sends a file and returns the raw request body, FromUpload
 * picks out what a server would keep, and DownloadReply turns that into a reply, so the client has
 * to read back its own output. Damaged copies of the same data must be refused. Further tests
 * cover incompressible and empty files, listing, deletion and an unconnected client.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "client_protocol/tests/client_test_support.h"
#include "foundation/options/encrypt.h"
#include "foundation/storage/checksum.h"

namespace {

using AttachmentRequestsTest = ClientFixture;

// The three sizes follow the data through its stages. compressed stays 0 when the file went
// uncompressed, enciphered counts the padded bytes on the wire, and crc is taken over the original
// file, not over what is sent.
struct Stored {
    int64_t original = 0;
    int64_t compressed = 0;
    int64_t enciphered = 0;
    uint8_t compressed_flag = 0;
    uint64_t crc = 0;
    std::vector<uint8_t> data;
};

// Copies the bytes out because fields may be unaligned: the checksum, for instance, starts at
// offset 58. The offset must leave sizeof(T) bytes in the vector, since nothing checks it here.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// What a server keeps of an upload whose file name is "f.txt".
Stored FromUpload(const std::vector<uint8_t>& body) {
    Stored s;
    s.original = At<int64_t>(body, 32);
    s.compressed = At<int64_t>(body, 40);
    s.enciphered = At<int64_t>(body, 48);
    s.compressed_flag = body[56];
    s.crc = At<uint64_t>(body, 58);
    // The fixed fields take 66 bytes, then comes the file name record and 8 zero bytes, which
    // makes 74 plus the record's size. Another file name would move the data, so Upload and this
    // function must agree on "f.txt".
    const size_t data = 74 + ScriptedRecordSize(CBrixString("f.txt"));
    s.data.assign(body.begin() + static_cast<long>(data),
                  body.begin() + static_cast<long>(data + static_cast<size_t>(s.enciphered)));
    return s;
}

// The download layout is not the upload layout: it starts with a success byte, adds the ids, user
// and creation time, and has no two zero bytes after the data.
std::vector<uint8_t> DownloadReply(const Stored& s) {
    return ScriptedBody()
        .U8(1)
        .Zero(1)
        .I64(70)
        .I64(-1)
        .I64(-1)
        .I64(33)
        .I64(5)
        .I64(1234)
        .I32(0)
        .I64(s.original)
        .I64(s.compressed)
        .I64(s.enciphered)
        .I64(77)
        .I32(1)
        .U8(s.compressed_flag)
        .Zero(1)
        .U64(s.crc)
        .Texts({"f.txt"})
        .Zero(8)
        .Bytes(s.data);
}

// Sends the file as "f.txt" and scripts status 0 with the new id 33. The returned body is that of
// the latest request of type 191, so it can be called repeatedly on one server.
std::vector<uint8_t> Upload(ScriptedServer& server, CClientInterface& client,
                            const std::vector<uint8_t>& file, bool compress) {
    CClientDataItemExternalFileRef ref;
    ref.ItemID = 70;
    ref.DisplayFilename = "f.txt";
    ref.OriginalFileSize = static_cast<int64_t>(file.size());
    ref.Data = new uint8_t[file.size()];
    std::memcpy(ref.Data, file.data(), file.size());
    server.SetReply(191, {192, ScriptedBody().I32(0).I64(33)});
    EXPECT_EQ(client.AddItemAttachment(ref, compress), 0);
    EXPECT_EQ(ref.ID, 33);
    ScriptedRequest sent;
    EXPECT_TRUE(server.LastRequest(191, &sent));
    return sent.body;
}

TEST_F(AttachmentRequestsTest, ASmallFileTravelsUncompressedAndEnciphered) {
    const std::vector<uint8_t> file = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                       'd', ' ', '2', '0', ' ', 'b', 'y', 't', 'e', 's'};
    const std::vector<uint8_t> body = Upload(server, client, file, true);
    const uint64_t crc = Crc64(file.data(), file.size(), ~uint64_t{0}, false);
    // The 20 bytes are padded with zeros to two blocks of 16, hence 32.
    std::vector<uint8_t> sealed(32, 0);
    std::memcpy(sealed.data(), file.data(), file.size());
    CEncrypt cipher;
    // The low 32 bits of the file's checksum go into the cipher, so the result depends on the
    // content alone and a repeated upload comes out identical.
    ASSERT_TRUE(cipher.Encrypt(sealed.data(), 32, static_cast<int32_t>(crc & 0xFFFFFFFFu)));
    // Compression was asked for but did not take place: compressed size 0 and flag 0, next to
    // original size 20 and enciphered size 32.
    EXPECT_EQ(body, ScriptedBody()
                        .I64(70)
                        .I64(-1)
                        .I64(-1)
                        .I32(1)
                        .I32(0)
                        .I64(20)
                        .I64(0)
                        .I64(32)
                        .U8(0)
                        .Zero(1)
                        .U64(crc)
                        .Texts({"f.txt"})
                        .Zero(8)
                        .Bytes(sealed)
                        .Zero(2)
                        .bytes());
    // The same bytes again give the same upload.
    EXPECT_EQ(Upload(server, client, file, true), body);

    server.SetReply(195, {196, DownloadReply(FromUpload(body))});
    CClientDataItemExternalFileRef got;
    ASSERT_TRUE(client.GetItemAttachmentData(70, -1, 33, got));
    ScriptedRequest asked;
    ASSERT_TRUE(server.LastRequest(195, &asked));
    EXPECT_EQ(asked.body, ScriptedBody().I64(70).I64(-1).I64(33).bytes());
    ASSERT_NE(got.Data, nullptr);
    // 32 bytes came back, and the original size of 20 tells where the file ends and the padding
    // begins.
    EXPECT_EQ(std::vector<uint8_t>(got.Data, got.Data + 20), file);
    EXPECT_EQ(got.ID, 33);
    EXPECT_EQ(got.ExternalFileID, 77);
    EXPECT_EQ(got.RecordCreationTimestamp, 1234);
    EXPECT_TRUE(got.DisplayFilename == CBrixString("f.txt"));
}

TEST_F(AttachmentRequestsTest, ACompressedFileComesBackWholeAndDamageIsRefused) {
    std::vector<uint8_t> file(6000);
    for (size_t i = 0; i < file.size(); ++i) {
        // The text has 17 characters, so the index runs from 0 to 16 and never reaches the
        // terminating zero. The repetition makes the file compressible.
        file[i] = static_cast<uint8_t>("attachment text, "[i % 17]);
    }
    const Stored stored = FromUpload(Upload(server, client, file, true));
    ASSERT_EQ(stored.compressed_flag, 1);
    ASSERT_GT(stored.compressed, 0);
    ASSERT_LT(stored.compressed, 6000);
    // Rounds up to whole blocks: 33 compressed bytes would give 48, while 32 would stay 32.
    EXPECT_EQ(stored.enciphered, (stored.compressed + 15) / 16 * 16);

    server.SetReply(195, {196, DownloadReply(stored)});
    CClientDataItemExternalFileRef got;
    ASSERT_TRUE(client.GetItemAttachmentData(70, -1, 33, got));
    EXPECT_EQ(std::vector<uint8_t>(got.Data, got.Data + 6000), file);

    struct Damage {
        const char* name;
        std::function<void(Stored&)> apply;
    };
    // Each entry breaks one rule of an otherwise good reply. The size entries cover both
    // directions: an original size one too high or one too low must fail, so the unpacked length
    // has to match exactly.
    const std::vector<Damage> damages = {
        {"a flipped data byte", [](Stored& s) { s.data[5] ^= 0x40; }},
        {"another checksum", [](Stored& s) { s.crc ^= 1; }},
        {"one byte more expected", [](Stored& s) { s.original += 1; }},
        {"one byte less expected", [](Stored& s) { s.original -= 1; }},
        {"compressed size beyond the data", [](Stored& s) { s.compressed = s.enciphered + 16; }},
        {"data size beyond the body", [](Stored& s) { s.enciphered += 16; }},
        {"data size not whole blocks",
         [](Stored& s) {
             // Size field and data shrink together, so they still agree and the broken block
             // length is the thing under test.
             s.enciphered -= 1;
             s.data.pop_back();
         }},
        {"negative data size", [](Stored& s) { s.enciphered = -16; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A new copy each time keeps the damages from adding up.
        Stored broken = stored;
        damage.apply(broken);
        server.SetReply(195, {196, DownloadReply(broken)});
        CClientDataItemExternalFileRef refused;
        EXPECT_FALSE(client.GetItemAttachmentData(70, -1, 33, refused));
        // A refused download must leave no half-decoded data behind for the caller.
        EXPECT_EQ(refused.Data, nullptr);
    }
}

TEST_F(AttachmentRequestsTest, NoiseIsSentAsItIsAndEmptyFilesSendNothing) {
    std::vector<uint8_t> noise(500);
    // The fixed seed gives the same noise in each run, so the outcome cannot vary.
    std::mt19937 random(9);
    for (uint8_t& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    const std::vector<uint8_t> body = Upload(server, client, noise, true);
    EXPECT_EQ(body[56], 0);
    EXPECT_EQ(At<int32_t>(body, 28), 2);  // detected as binary
    EXPECT_EQ(At<int64_t>(body, 40), 0);
    // 500 bytes fill 31 blocks and part of another, so 32 blocks or 512 bytes are sent.
    EXPECT_EQ(At<int64_t>(body, 48), 512);

    server.ClearRequests();
    CClientDataItemExternalFileRef empty;
    // An attachment without data gives 1 on a connected client, and the request count confirms
    // that nothing was sent.
    EXPECT_EQ(client.AddItemAttachment(empty, true), 1);
    EXPECT_EQ(server.RequestCount(), 0u);

    // A stored empty file downloads as success without data.
    Stored none;
    server.SetReply(195, {196, DownloadReply(none)});
    CClientDataItemExternalFileRef got;
    EXPECT_TRUE(client.GetItemAttachmentData(70, -1, 33, got));
    EXPECT_EQ(got.Data, nullptr);
    // With a success byte of 0 the body ends after the filler, so the client must not look for the
    // other fields.
    server.SetReply(195, {196, ScriptedBody().U8(0).Zero(1)});
    EXPECT_FALSE(client.GetItemAttachmentData(70, -1, 33, got));
}

TEST_F(AttachmentRequestsTest, ListAndDelete) {
    RecordList list;
    // A list entry names sizes, flag and checksum but is followed by no file data, which is why
    // Data stays null below although the enciphered size says 32.
    server.SetReply(197, {198, ScriptedBody()
                                   .U8(1)
                                   .Zero(1)
                                   .I32(1)
                                   .I64(70)
                                   .I64(-1)
                                   .I64(-1)
                                   .I64(33)
                                   .I64(5)
                                   .I64(1234)
                                   .I32(2)
                                   .I64(20)
                                   .I64(0)
                                   .I64(32)
                                   .I32(1)
                                   .U8(0)
                                   .Zero(1)
                                   .U64(99)
                                   .Texts({"f.txt"})
                                   .Zero(8)});
    EXPECT_TRUE(client.GetItemAttachments(70, -1, list.list));
    ScriptedRequest asked;
    ASSERT_TRUE(server.LastRequest(197, &asked));
    EXPECT_EQ(asked.body, ScriptedBody().I64(70).I64(-1).bytes());
    ASSERT_EQ(list.list.GetCount(), 1);
    auto* ref = static_cast<CClientDataItemExternalFileRef*>(list.list.GetAt(0));
    EXPECT_EQ(ref->ID, 33);
    EXPECT_EQ(ref->FileDataCRC, 99u);
    EXPECT_EQ(ref->Data, nullptr);

    server.SetReply(193, {194, ScriptedBody().I32(2)});
    // The server's status reaches the caller unchanged.
    EXPECT_EQ(client.DeleteItemAttachment(70, -1, 33), 2);
    ASSERT_TRUE(server.LastRequest(193, &asked));
    EXPECT_EQ(asked.body, ScriptedBody().I64(70).I64(-1).I64(33).bytes());

    CClientInterface unconnected;
    CClientDataItemExternalFileRef file;
    // The reference is as empty as the one that gave 1 above, yet the result is 3: the connection
    // is checked before the data.
    EXPECT_EQ(unconnected.AddItemAttachment(file, false), 3);
    EXPECT_EQ(unconnected.DeleteItemAttachment(1, 2, 3), 3);
    EXPECT_FALSE(unconnected.GetItemAttachmentData(1, 2, 3, file));
}

}  // namespace
