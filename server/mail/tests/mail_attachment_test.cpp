/*
 * Tests how attachment data is unpacked into files and how attachments travel in a mail. The
 * unpacking tests build the binary blob by hand, so single bytes can then be changed to make it
 * malformed. The delivery test sends real mails to a local SMTP server process and compares the
 * attachment part it received byte for byte.
 */
#include "server/mail/mail_attachment_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/vl_string_manager.h"
#include "server/mail/base64_encoder.h"
#include "server/mail/mail_text.h"
#include "server/mail/notification_mail.h"
#include "server/mail/smtp_mail_message.h"
#include "server/mail/tests/mail_test_util.h"

namespace {

namespace fs = std::filesystem;

// Appends the value with its lowest byte first: 5 becomes 05 00 00 00.
void Put32(std::vector<uint8_t>* blob, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        blob->push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
}

struct Entry {
    std::string path;
    std::string data;
};

// Builds a head of zeros with the entry count in byte 40 and the displacement in byte 44, then
// that many filler bytes, then for each entry its data length, its path and its data. Count and
// displacement are written as single bytes, so both must stay below 256.
std::vector<uint8_t> MakeBlob(const std::vector<Entry>& entries, int32_t displacement = 0) {
    std::vector<uint8_t> blob(CCommMailManagerEncoder::kHeadSize, 0);
    blob[40] = static_cast<uint8_t>(entries.size());
    blob[44] = static_cast<uint8_t>(displacement);
    blob.insert(blob.end(), static_cast<size_t>(displacement), 0xEE);
    for (const Entry& entry : entries) {
        Put32(&blob, static_cast<int32_t>(entry.data.size()));
        // Eight bytes more than the path leave room for what the writer adds to the text; the
        // record is then cut to where the cursor stopped.
        std::vector<uint8_t> record(entry.path.size() + 8, 0);
        CVLStringManager writer;
        writer.SetCursor(record.data(), record.data() + record.size());
        writer.WriteString(CBrixString(entry.path.c_str()));
        record.resize(static_cast<size_t>(writer.GetCursor() - record.data()));
        blob.insert(blob.end(), record.begin(), record.end());
        blob.insert(blob.end(), entry.data.begin(), entry.data.end());
    }
    return blob;
}

TEST(MailAttachmentTest, BlobEntriesBecomeFilesInTheFolder) {
    MailTempFolder folder;
    // The displacement of 4 moves the first entry from offset 48 to 52, so the reader must honour
    // it to find the length.
    const std::vector<uint8_t> blob =
        MakeBlob({{"C:\\shots\\screen.png", "PNGDATA"}, {"../../notes.txt", "hello"}}, 4);
    const std::string target = folder.Path("attempt/");
    ASSERT_TRUE(CCommMailManagerEncoder::WriteAttachmentFiles(
        blob.data(), static_cast<int32_t>(blob.size()), target.c_str()));
    EXPECT_EQ(ReadTextFile(target + "screen.png"), "PNGDATA");
    // Only the file name of a path counts: nothing lands outside the folder.
    EXPECT_EQ(ReadTextFile(target + "notes.txt"), "hello");
    EXPECT_FALSE(fs::exists(folder.Path("notes.txt")));

    CCommSMTPMailMessage message;
    EXPECT_FALSE(message.SaveAttachments(target.c_str()));  // no data
    ASSERT_TRUE(message.SetAttachmentData(blob.data(), static_cast<int32_t>(blob.size())));
    // The path list and the blob are separate: SaveAttachments writes files from the blob, and
    // this entry is there to show its path being redirected to the new folder.
    message.AddAttachment("C:\\shots\\screen.png");
    const std::string second = folder.Path("second/");
    ASSERT_TRUE(message.SaveAttachments(second.c_str()));
    EXPECT_EQ(MailTextToUtf8(message.GetAttachments()[0]), second + "screen.png");
}

TEST(MailAttachmentTest, CraftedBlobsWriteNothing) {
    MailTempFolder folder;
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(MakeBlob({}));  // no entries
    // The file name is all that counts of a path, so names that can't be a plain file in the
    // folder, ".." and one with a colon, must be refused.
    bad.push_back(MakeBlob({{"..", "x"}}));
    bad.push_back(MakeBlob({{"a:b", "x"}}));
    std::vector<uint8_t> truncated = MakeBlob({{"a.txt", "hello"}});
    // The length still says 5, but only 3 bytes of data are left.
    truncated.resize(truncated.size() - 2);
    bad.push_back(truncated);
    std::vector<uint8_t> huge = MakeBlob({{"a.txt", "hello"}});
    // Bytes 48 to 51 hold the first entry's length, lowest byte first, so 5 becomes 0x7F0000FF.
    huge[48] = 0xFF;
    huge[51] = 0x7F;  // a length far past the end
    bad.push_back(huge);
    std::vector<uint8_t> negative = MakeBlob({{"a.txt", "hello"}});
    // Sets the top bit, which makes the length negative when read as a signed 32-bit number.
    negative[51] = 0x80;
    bad.push_back(negative);
    std::vector<uint8_t> count = MakeBlob({{"a.txt", "hello"}});
    count[40] = 2;  // claims a second entry that is not there
    bad.push_back(count);
    std::vector<uint8_t> shift = MakeBlob({{"a.txt", "hello"}});
    // The first entry would start at 48 + 200 = 248, while the whole blob is at most 70 bytes
    // long.
    shift[44] = 200;  // moves the first entry past the end
    bad.push_back(shift);
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string target = folder.Path("case" + std::to_string(i) + "/");
        EXPECT_FALSE(CCommMailManagerEncoder::WriteAttachmentFiles(
            bad[i].data(), static_cast<int32_t>(bad[i].size()), target.c_str()))
            << i;
        // The folder itself must be absent, so a blob has to be checked to its end before anything
        // is created. The case with a false count shows this best, as its first entry is valid.
        EXPECT_FALSE(fs::exists(target)) << i;
    }
    const std::vector<uint8_t> good = MakeBlob({{"a.txt", "hello"}});
    // 47 bytes end before the first entry's length at offset 48, so the head is not complete. The
    // call after it passes a whole blob but no folder.
    EXPECT_FALSE(CCommMailManagerEncoder::WriteAttachmentFiles(good.data(), 47, "x/"));
    EXPECT_FALSE(CCommMailManagerEncoder::WriteAttachmentFiles(
        good.data(), static_cast<int32_t>(good.size()), ""));
}

// Attachments go as base64 parts after the text parts; a missing file ends
// the delivery for good.
TEST(MailAttachmentTest, AttachmentArrivesAsBase64Part) {
    MailTempFolder folder;
    const std::string path = folder.Path("Shot.PNG");
    {
        // The inner block closes the stream, so the data is on disk before Send reads the file.
        std::ofstream out(path, std::ios::binary);
        out << std::string(58, 'z');
    }
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    std::unique_ptr<CCommSMTPMailMessage> mail(CreateNotificationMailMessage(
        "korvane@example.org", "", "ann@example.org", "With picture", "See the picture."));
    ASSERT_TRUE(mail);
    mail->SetServerName("127.0.0.1");
    mail->SetPort(server.Port());
    mail->SetRepeatPasses(false);
    mail->AddAttachment(path.c_str());
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    // The server is another process, so its message file is polled for rather than expected at
    // once.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    const ReceivedMail received =
        SplitReceivedMail(server.Messages()[0], MailTextToUtf8(mail->GetBoundary()));
    // The plain text and the HTML come first, which leaves the attachment at index 2.
    ASSERT_EQ(received.parts.size(), 3u);
    // 58 bytes encode to 80 base64 characters, which must arrive as a line of 77 and a line of 3.
    // The length is chosen to need that second line.
    EXPECT_EQ(received.parts[2],
              "Content-Type: image/png;\r\nname=\"Shot.PNG\"\r\nContent-Transfer-Encoding: "
              "base64\r\nContent-ID: <Shot.PNG>\r\nContent-Description: Shot.PNG\r\n"
              "Content-Disposition: attachment;\r\nfilename=\"Shot.PNG\"\r\n\r\n" +
                  CCommBase64Encoder::EncodeBytes(std::string(58, 'z')).substr(0, 77) + "\r\n" +
                  CCommBase64Encoder::EncodeBytes(std::string(58, 'z')).substr(77) + "\r\n");

    std::unique_ptr<CCommSMTPMailMessage> missing(CreateNotificationMailMessage(
        "korvane@example.org", "", "ann@example.org", "With picture", "See the picture."));
    missing->SetServerName("127.0.0.1");
    missing->SetPort(server.Port());
    missing->SetRepeatPasses(false);
    missing->AddAttachment(folder.Path("gone.png").c_str());
    EXPECT_EQ(missing->Send(), COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE);
    // Both counts are still one after two sends, so the mail with the missing file left no message
    // and no further attempt line.
    EXPECT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(server.Attempts().size(), 1u);
}

}  // namespace
