/*
 * Checks that the mail queue survives a trip through its file, and that a file that cannot be read
 * in full yields no messages at all. Messages are saved from bare pointers, loaded into new
 * objects and compared field by field with the originals. The damage cases start from the bytes of
 * a good file and change one thing each. A load reports three outcomes, missing, loaded or
 * unreadable, and the tests keep them apart.
 */
#include "server/mail/send_mail_queue_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/mail/mail_text.h"
#include "server/mail/tests/mail_test_util.h"

namespace {

namespace fs = std::filesystem;

// A message with every field the file keeps set to something other than
// its default.
std::unique_ptr<CCommSMTPMailMessage> FullMessage() {
    // The checks in here do not stop the helper: a setter that fails is reported against the
    // running test, and the message is still returned.
    auto message = std::make_unique<CCommSMTPMailMessage>();
    EXPECT_TRUE(message->SetSender("korvane@example.org"));
    // Bob comes before Ann on purpose, so a list that came back sorted would not match.
    EXPECT_TRUE(message->AddRecipient("bob@example.org"));
    EXPECT_TRUE(message->AddRecipient("ann@example.net"));
    EXPECT_TRUE(message->AddCopyRecipient("cy@example.org"));
    EXPECT_TRUE(message->SetSubject("Grüße, 東京"));
    message->SetBody("Item 7 changed.\r\nÆble");
    // Called after SetBody, as it turns the body into HTML and keeps the plain text beside it.
    // Both must be in the file.
    message->SetHtmlBody();
    EXPECT_TRUE(message->AddAttachment("/srv/old/TempMessageData_0/notes.txt"));
    // Zero bytes at the start and the end, and values above 0x7f, would be lost or changed if the
    // data were handled as text.
    const uint8_t blob[] = {0, 1, 2, 0xff, 0x80, 0};
    EXPECT_TRUE(message->SetAttachmentData(blob, sizeof blob));
    message->SetState(CCommSMTPMailMessage::kStateWaiting);
    message->SetAttempts(3);
    message->SetQueuedTime(132000000000000000);
    message->SetLastAttemptTime(132000000600000000);
    message->SetFailureNotice(false);
    message->SetDataLocation("/var/data/7");
    // Set only so that the test can show it is neither written to the file nor restored.
    message->SetPassword("s3cret");
    return message;
}

std::string FileBytes(const std::string& path) {
    // Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is written and closed before the function returns and
    // the next load sees all of it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SendMailQueueFileTest, EveryKeptFieldComesBackInQueueOrder) {
    MailTempFolder folder;
    const std::string path = folder.Path("SendMailQueue.dat");
    std::unique_ptr<CCommSMTPMailMessage> full = FullMessage();
    auto plain = std::make_unique<CCommSMTPMailMessage>();
    ASSERT_TRUE(plain->SetSender("a@example.org"));
    ASSERT_TRUE(plain->AddRecipient("b@example.org"));
    ASSERT_TRUE(plain->SetSubject("Second"));
    // Saving takes bare pointers and leaves ownership with the unique_ptrs, so the originals are
    // still there to compare with.
    ASSERT_TRUE(SaveSendMailQueue(path.c_str(), {full.get(), plain.get()}));
    // Mail texts can be private.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The account stays out of the file.
    EXPECT_EQ(FileBytes(path).find("s3cret"), std::string::npos);

    std::vector<std::unique_ptr<CCommSMTPMailMessage>> loaded;
    ASSERT_EQ(LoadSendMailQueue(path.c_str(), &loaded), SendMailQueueLoad::kLoaded);
    ASSERT_EQ(loaded.size(), 2u);
    const CCommSMTPMailMessage& m = *loaded[0];
    EXPECT_EQ(m.GetSender(), full->GetSender());
    EXPECT_EQ(m.GetRecipients(), full->GetRecipients());
    EXPECT_EQ(m.GetCopyRecipients(), full->GetCopyRecipients());
    EXPECT_EQ(MailTextToUtf8(m.GetSubject()), "Grüße, 東京");
    EXPECT_EQ(m.GetBody(), full->GetBody());
    EXPECT_EQ(m.GetPlainText(), full->GetPlainText());
    EXPECT_EQ(loaded[0]->GetAttachments(), full->GetAttachments());
    EXPECT_EQ(m.GetAttachmentData(), full->GetAttachmentData());
    EXPECT_EQ(m.GetState(), CCommSMTPMailMessage::kStateWaiting);
    EXPECT_EQ(m.GetAttempts(), 3);
    EXPECT_EQ(m.GetQueuedTime(), full->GetQueuedTime());
    EXPECT_EQ(m.GetLastAttemptTime(), full->GetLastAttemptTime());
    EXPECT_FALSE(m.GetFailureNotice());
    EXPECT_EQ(m.GetDataLocation(), full->GetDataLocation());
    EXPECT_TRUE(m.GetPassword().IsEmpty());
    // The body was prepared once: loading keeps it as it was.
    loaded[0]->SetHtmlBody();
    EXPECT_EQ(m.GetBody(), full->GetBody());
    EXPECT_EQ(loaded[1]->GetSubject(), CBrixString("Second"));
    // The second message never had its state set, so the default must come back rather than the
    // state of the message before it.
    EXPECT_EQ(loaded[1]->GetState(), CCommSMTPMailMessage::kStateNew);
}

TEST(SendMailQueueFileTest, NoFileIsAnEmptyQueueAndADamagedOneLoadsNothing) {
    MailTempFolder folder;
    const std::string path = folder.Path("SendMailQueue.dat");
    std::vector<std::unique_ptr<CCommSMTPMailMessage>> loaded;
    // A missing file has its own result, so a first start can be told from a damaged queue.
    EXPECT_EQ(LoadSendMailQueue(path.c_str(), &loaded), SendMailQueueLoad::kMissing);

    std::unique_ptr<CCommSMTPMailMessage> full = FullMessage();
    ASSERT_TRUE(SaveSendMailQueue(path.c_str(), {full.get()}));
    const std::string good = FileBytes(path);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    // Changes one bit in the middle and keeps the length, so a size check alone would not notice
    // it.
    flipped[good.size() / 2] ^= 0x20;
    std::string magic = good;
    magic[0] = 'X';
    const Damage cases[] = {
        {"torn at the end", good.substr(0, good.size() - 9)},
        {"a byte changed", flipped},
        {"another format", magic},
        {"empty", ""},
    };
    for (const Damage& damage : cases) {
        WriteBytes(path, damage.bytes);
        // A message is put in before each load, so the empty list afterwards shows that a failed
        // load clears old contents and leaves nothing half read.
        loaded.push_back(std::make_unique<CCommSMTPMailMessage>());
        EXPECT_EQ(LoadSendMailQueue(path.c_str(), &loaded), SendMailQueueLoad::kUnreadable)
            << damage.what;
        EXPECT_TRUE(loaded.empty()) << damage.what;
    }
}

}  // namespace
