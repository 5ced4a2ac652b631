// Files and remarks on items, end to end: a real server, an administrator
// who sets up the catalogue, groups and users, and clients of each rights
// level that upload, download, delete, comment, ask and answer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_transactions.h"
#include "server/main/tests/catalogue_setup.h"
#include "server/main/tests/client_records_util.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"

namespace attachment_comment_test {

// Shared by all accounts of this suite, so a test can log on again with just the account name.
constexpr char kPassword[] = "attach-secret";

// The same seed gives the same bytes on all platforms, because the standard fixes the output of
// mt19937. The noise hardly compresses, which makes it the counterpart to RepetitiveBytes.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// Text-like bytes that compress well.
std::vector<uint8_t> RepetitiveBytes(size_t size) {
    static const char kLine[] = "Step 4: the report window shows the wrong total. ";
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // sizeof counts the closing zero, so one is taken off to repeat only the 49 visible
        // characters. The second term shifts the text by 0, 1 or 2 per run of 4096 bytes, so that
        // neighbouring runs differ and a swapped or repeated block would show. At i = 4096 the
        // character is kLine[29], a 'w', raised by 1 to 'x'.
        bytes[i] = static_cast<uint8_t>(kLine[i % (sizeof(kLine) - 1)] + (i / 4096) % 3);
    }
    return bytes;
}

// An attachment record owning a copy of the bytes.
void FillAttachment(CClientDataItemExternalFileRef& attachment, int64_t item_id,
                    const std::string& name, const std::vector<uint8_t>& bytes) {
    // The record starts cleared because a caller may fill the same one twice, as the topic test
    // does. Fields such as CommentID or ConversationDocumentID must therefore be set after this
    // call.
    attachment.Reset();
    attachment.ItemID = item_id;
    attachment.DisplayFilename = Text(name);
    attachment.DisplayType = 0;
    attachment.OriginalFileSize = static_cast<int64_t>(bytes.size());
    // Nothing in the tests deletes this buffer; it belongs to the record from here on.
    attachment.Data = new uint8_t[bytes.size()];
    std::memcpy(attachment.Data, bytes.data(), bytes.size());
}

// Uploads bytes; the new attachment id, or -1 with the status in *status.
int64_t Upload(CClientInterface& client, int64_t item_id, const std::string& name,
               const std::vector<uint8_t>& bytes, bool compress, int32_t* status = nullptr) {
    CClientDataItemExternalFileRef attachment;
    FillAttachment(attachment, item_id, name, bytes);
    // The call writes the new id into the record. Here 0 means stored, 1 a bad name or body, and 2
    // missing rights or a missing item.
    const int32_t result = client.AddItemAttachment(attachment, compress);
    if (status != nullptr) {
        *status = result;
    }
    return result == 0 ? attachment.ID : -1;
}

// The bytes the server returns for an attachment; false when none came.
bool Download(CClientInterface& client, int64_t item_id, int64_t attachment_id,
              std::vector<uint8_t>* bytes, CClientDataItemExternalFileRef* reference = nullptr) {
    CClientDataItemExternalFileRef attachment;
    // The second argument is the conversation document. It is -1 for a file of an item, and the
    // item id is -1 for a file of a document.
    if (!client.GetItemAttachmentData(item_id, -1, attachment_id, attachment)) {
        return false;
    }
    // Data holds the unpacked content, so its length is OriginalFileSize even for a compressed
    // upload. The bytes are copied because the local record owns the buffer. When the call fails,
    // *bytes keeps its old content.
    bytes->assign(attachment.Data, attachment.Data + attachment.OriginalFileSize);
    if (reference != nullptr) {
        // The fields are copied one by one and Data is left out, so that two records do not own
        // the same buffer.
        reference->ID = attachment.ID;
        reference->ItemID = attachment.ItemID;
        reference->CreationUserID = attachment.CreationUserID;
        reference->DisplayFilename = attachment.DisplayFilename;
        reference->OriginalFileSize = attachment.OriginalFileSize;
        reference->CompressedData = attachment.CompressedData;
    }
    return true;
}

// Sends a hand-made body of request type and returns the int32 at body
// offset 0 of the reply of type reply_type, or -1 when no such reply came.
int32_t SendRaw(CClientInterface& client, int32_t type, int32_t reply_type,
                const std::vector<uint8_t>& body) {
    const RawReply reply = SendRawBytes(client, type, body);
    // The value -1 is none of the statuses the tests expect, so a missing or wrong reply cannot
    // pass for a refusal.
    return reply.type == reply_type ? reply.I32(0) : -1;
}

// The number of attachments listed for an item.
int32_t AttachmentCount(CClientInterface& client, int64_t item_id) {
    // Tests leave files behind on the shared item, so this number is useful only as a difference
    // before and after a step.
    OwnedClientList<CClientDataItemExternalFileRef> attachments;
    client.GetItemAttachments(item_id, -1, attachments.list());
    return attachments.Count();
}

using CommentMap = OwnedClientMap<CClientDataComment>;

// One server, one catalogue and four open sessions serve all tests of the suite. Items, files and
// comments stay in place between tests, so a test must either remove what it adds or be written to
// bear what earlier ones left.
class AttachmentCommentTest : public StartedServerSuite<AttachmentCommentTest> {
protected:
    // The steps build on each other: catalogue, products, groups, users, sessions, items. The
    // first failed check stores its reason in setup_failure_ and ends the setup, since the later
    // steps would only fail for the same cause.
    static void SetUpTestSuite() {
        if (!StartServer()) {
            return;
        }
        CTestCatalogue catalogue;
        if (!SetUpTestCatalogue(fixture_->Admin(), "Attach", 1, &catalogue)) {
            setup_failure_ = "the catalogue could not be set up";
            return;
        }
        product_ = AddProductWithSchema(fixture_->Admin(), "Attach Product", catalogue);
        hidden_product_ = AddProductWithSchema(fixture_->Admin(), "Attach Hidden", catalogue);
        // Both products are built on the same catalogue, so this one item type serves for items of
        // either.
        item_type_ = catalogue.item_type_ids[0];
        // Level 0 is full access, 1 is reading only, 2 adds files and comments to reading, and 3
        // is no access. The last column points at the static session that the loop below fills.
        const struct {
            const char* name;
            int32_t level;
            std::unique_ptr<CClientInterface>* client;
        } users[] = {
            {"attach-full", 0, &full_},
            {"attach-read", 1, &read_only_},
            {"attach-comment", 2, &comment_only_},
            {"attach-none", 3, &none_},
        };
        for (const auto& user : users) {
            // The rights come from a group made for this user alone. All four get level 3 on the
            // hidden product, so even the full user cannot see its items.
            const int64_t group = fixture_->AddGroup(
                std::string(user.name) + "-group", {{product_, user.level}, {hidden_product_, 3}});
            if (fixture_->AddUser(user.name, kPassword, group) == -1) {
                setup_failure_ = std::string("no user ") + user.name;
                return;
            }
            *user.client = fixture_->LogOn(user.name, kPassword);
            if (!*user.client) {
                setup_failure_ = std::string("no log-on for ") + user.name;
                return;
            }
        }
        // This account is only created here. The large-file test logs it on and would fail there
        // if it did not exist.
        fixture_->AddUser("attach-large", kPassword,
                          fixture_->AddGroup("attach-large-group", {{product_, 0}}));
        // Someone has to be able to add and read things in the hidden product, and none of the
        // four main users can.
        const int64_t admin_group =
            fixture_->AddGroup("attach-all-group", {{product_, 0}, {hidden_product_, 0}});
        fixture_->AddUser("attach-all", kPassword, admin_group);
        // The session is local and ends with the setup, so later tests are free to log the same
        // account on again.
        auto all = fixture_->LogOn("attach-all", kPassword);
        if (!all) {
            setup_failure_ = "no log-on for attach-all";
            return;
        }
        // The visible item is added by the full user; the hidden one needs the account with rights
        // on both products.
        item_ = AddItem(*full_, product_, "Totals are wrong");
        hidden_item_ = AddItem(*all, hidden_product_, "Hidden defect");
        if (item_ == -1 || hidden_item_ == -1) {
            setup_failure_ = "the items could not be added";
        }
    }

    // The sessions are closed before the server stops, so that no client outlives its connection
    // partner.
    static void TearDownTestSuite() {
        full_.reset();
        read_only_.reset();
        comment_only_.reset();
        none_.reset();
        StopServer();
    }

    // The server's id is read back from the record after a status of 0; a refusal gives -1.
    // item_type_ must be set before the first call, which the setup does.
    static int64_t AddItem(CClientInterface& client, int64_t product_id, const char* summary) {
        CClientDataItem item;
        item.Summary = CBrixString(summary);
        item.ProductID = product_id;
        item.ItemTypeID = item_type_;
        return client.AddItem(item) == 0 ? item.ID : -1;
    }

    // Type 0 is a comment, 1 a question and 2 a response. *id is written after a refusal too, and
    // the rights test relies on it still being -1 then.
    static int32_t AddComment(CClientInterface& client, int64_t item_id, int32_t type,
                              const char* text, int64_t* id) {
        CClientDataComment comment;
        comment.ItemID = item_id;
        comment.CommentType = type;
        comment.Text = CBrixString(text);
        // Both fields get marker values; the rights test reads TextIL back to show that it is
        // stored beside Text.
        comment.TextIL = CBrixString("il");
        comment.TextTL = CBrixString("tl");
        const int32_t status = client.AddItemComment(comment);
        *id = comment.ID;
        return status;
    }

    // The value -1 marks an id that is not yet known, which is also what the Add helpers return on
    // failure.
    static inline int64_t product_ = -1;
    static inline int64_t hidden_product_ = -1;
    static inline int64_t item_type_ = -1;
    static inline int64_t item_ = -1;
    static inline int64_t hidden_item_ = -1;
    static inline std::unique_ptr<CClientInterface> full_;
    static inline std::unique_ptr<CClientInterface> read_only_;
    static inline std::unique_ptr<CClientInterface> comment_only_;
    static inline std::unique_ptr<CClientInterface> none_;
};

TEST_F(AttachmentCommentTest, UploadsComeBackByteForByteToEveryoneWhoMaySeeTheItem) {
    // The sizes cover a single byte, 1 MiB that compresses well, 1 MiB of noise with compression
    // requested, and exactly 4096 bytes sent without it.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool compress;
    } cases[] = {
        {"one.bin", {0x5A}, true},
        {"report.txt", RepetitiveBytes(1 << 20), true},
        {"noise.dat", RandomBytes(1 << 20, 7), true},
        {"exact-block.bin", RandomBytes(4096, 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status = -1;
        // The uploader has the comment-only level, which is the lowest that may add files.
        const int64_t id = Upload(*comment_only_, item_, c.name, c.bytes, c.compress, &status);
        ASSERT_EQ(status, 0);
        ASSERT_NE(id, -1);
        for (CClientInterface* reader : {full_.get(), read_only_.get(), comment_only_.get()}) {
            std::vector<uint8_t> back;
            CClientDataItemExternalFileRef reference;
            ASSERT_TRUE(Download(*reader, item_, id, &back, &reference));
            EXPECT_TRUE(back == c.bytes);
            EXPECT_EQ(reference.ID, id);
            EXPECT_EQ(reference.ItemID, item_);
            EXPECT_TRUE(reference.DisplayFilename == c.name);
            // The creator stays the uploader, whoever reads the file.
            EXPECT_EQ(reference.CreationUserID, comment_only_->GetLoggedInUserID());
        }
        std::vector<uint8_t> back;
        EXPECT_FALSE(Download(*none_, item_, id, &back)) << "level None sees no file";
    }
}

TEST_F(AttachmentCommentTest, TwentyMebibytesCrossBothWaysUnchanged) {
    // An account of its own: a second log-on would end another test's session.
    auto client = fixture_->LogOn("attach-large", kPassword);
    ASSERT_TRUE(client);
    // 20 shifted left by 20 bits is 20,971,520 bytes.
    const std::vector<uint8_t> bytes = RandomBytes(20u << 20, 20);
    int32_t status = -1;
    const int64_t id = Upload(*client, item_, "large.iso", bytes, false, &status);
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Download(*client, item_, id, &back));
    EXPECT_TRUE(back == bytes);
    // The file is removed so that the shared item does not carry it through the remaining tests.
    EXPECT_EQ(client->DeleteItemAttachment(item_, -1, id), 0);
}

TEST_F(AttachmentCommentTest, DeletingFollowsTheRightsOfTheStoredItem) {
    const std::vector<uint8_t> bytes = RandomBytes(100, 3);
    const int64_t id = Upload(*full_, item_, "to-delete.bin", bytes, true);
    ASSERT_NE(id, -1);
    // The refused users go first, while the file still exists; otherwise the status could come
    // from the missing file instead of the missing right.
    EXPECT_EQ(read_only_->DeleteItemAttachment(item_, -1, id), 2);
    EXPECT_EQ(none_->DeleteItemAttachment(item_, -1, id), 2);
    // The file was uploaded by another user, so the level decides and not who stored it.
    EXPECT_EQ(comment_only_->DeleteItemAttachment(item_, -1, id), 0);
    std::vector<uint8_t> back;
    EXPECT_FALSE(Download(*full_, item_, id, &back));
    EXPECT_EQ(full_->DeleteItemAttachment(item_, -1, id), 1) << "already gone";

    // A file of an item the user cannot see stays out of reach even when the
    // request names an item the user may change.
    auto all = fixture_->LogOn("attach-all", kPassword);
    ASSERT_TRUE(all);
    const int64_t hidden = Upload(*all, hidden_item_, "hidden.bin", bytes, false);
    ASSERT_NE(hidden, -1);
    // The request names the visible item, but the file belongs to the hidden one. The answer has
    // to follow the item stored with the file, not the one in the request.
    EXPECT_FALSE(Download(*full_, item_, hidden, &back));
    EXPECT_EQ(full_->DeleteItemAttachment(item_, -1, hidden), 2);
    // The owner can still read the file, which shows that the refused delete changed nothing.
    EXPECT_TRUE(Download(*all, hidden_item_, hidden, &back));
    EXPECT_TRUE(back == bytes);
}

TEST_F(AttachmentCommentTest, UploadsAreRefusedWithoutRightsOrWithAnUnsafeName) {
    const std::vector<uint8_t> bytes = RandomBytes(64, 5);
    // The first four cases use a good name, so only rights or the item can be the cause. The last
    // four use a user and item that allow uploads, so only the name can be. A missing item gets
    // the same status as a hidden one, and the reply does not tell them apart.
    const struct {
        const char* label;
        CClientInterface* client;
        int64_t item_id;
        const char* name;
        int32_t status;
    } cases[] = {
        {"read only", read_only_.get(), item_, "a.bin", 2},
        {"none", none_.get(), item_, "a.bin", 2},
        {"hidden item", full_.get(), hidden_item_, "a.bin", 2},
        {"missing item", full_.get(), 987654321, "a.bin", 2},
        {"folder part", full_.get(), item_, "sub/a.bin", 1},
        {"back slash", full_.get(), item_, "sub\\a.bin", 1},
        {"way up", full_.get(), item_, "..", 1},
        {"empty name", full_.get(), item_, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The start value is not among the expected results, so a status that was not written
        // would fail the test.
        int32_t status = -1;
        EXPECT_EQ(Upload(*c.client, c.item_id, c.name, bytes, false, &status), -1);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(AttachmentCommentTest, MalformedUploadsAreRefusedAndStoreNothing) {
    CClientDataItemExternalFileRef reference;
    reference.ItemID = item_;
    reference.DisplayFilename = CBrixString("raw.bin");
    reference.OriginalFileSize = 32;
    reference.EncryptedFileSize = 32;
    int32_t data_type = 2;
    // The body is measured first and then written into a buffer of exactly that size, so WriteBody
    // gets a hard end to stay within.
    const int32_t length = MeasureBody(kAttachmentUploadRequest, data_type, reference);
    ASSERT_GT(length, 0);
    std::vector<uint8_t> sound(static_cast<size_t>(length));
    ASSERT_TRUE(WriteBody(sound.data(), sound.data() + sound.size(), kAttachmentUploadRequest,
                          data_type, reference));
    // Both helpers change one field in a copy of the sound body, so a refusal can only come from
    // that field.
    auto with_i64 = [&](size_t offset, int64_t value) {
        std::vector<uint8_t> body = sound;
        std::memcpy(body.data() + offset, &value, 8);
        return body;
    };
    auto with_i32 = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> body = sound;
        // memcpy is needed because the offset used below, 66, is not a multiple of 4 and a direct
        // int32 access would be misaligned.
        std::memcpy(body.data() + offset, &value, 4);
        return body;
    };
    // Offset 48 holds the 64-bit data length and offset 66 a 32-bit value of the name record. The
    // huge length is 2 to the power of 40, whose low 32 bits are zero, so it also catches a length
    // cut to 32 bits. The short body ends at byte 40, before the length field begins.
    const struct {
        const char* label;
        std::vector<uint8_t> body;
    } cases[] = {
        {"data longer than the body", with_i64(48, 4096)},
        {"negative data length", with_i64(48, -16)},
        {"no data", with_i64(48, 0)},
        {"huge data length", with_i64(48, int64_t{1} << 40)},
        {"name record past the end", with_i32(66, 100000)},
        {"cut short", std::vector<uint8_t>(sound.begin(), sound.begin() + 40)},
        {"empty body", {}},
    };
    const int32_t before = AttachmentCount(*full_, item_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All bodies go over the same session, so one that broke the connection would make the
        // following cases fail as well.
        EXPECT_EQ(SendRaw(*full_, COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT,
                          COMM_TRANSACTION_192_ADD_ITEM_ATTACHMENT_RESULT, c.body),
                  1);
    }
    // The sound body is taken, and the connection still serves requests.
    EXPECT_EQ(SendRaw(*full_, COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT,
                      COMM_TRANSACTION_192_ADD_ITEM_ATTACHMENT_RESULT, sound),
              0);
    // The difference is exactly one: the seven malformed bodies stored nothing and the sound one
    // was stored once.
    EXPECT_EQ(AttachmentCount(*full_, item_), before + 1);
}

TEST_F(AttachmentCommentTest, CommentsQuestionsAndResponsesFollowTheRightsLevels) {
    int64_t comment = -1;
    ASSERT_EQ(AddComment(*comment_only_, item_, 0, "Seen on the March report too.", &comment), 0);
    int64_t question = -1;
    ASSERT_EQ(AddComment(*full_, item_, 1, "Which currency?", &question), 0);
    int64_t response = -1;
    ASSERT_EQ(AddComment(*comment_only_, item_, 2, "Euro only.", &response), 0);
    // This link is what makes the response disappear with its question at the end of the test.
    ASSERT_TRUE(full_->AddCommentParentage(question, response));

    int64_t refused = -1;
    EXPECT_EQ(AddComment(*read_only_, item_, 0, "May I?", &refused), 2);
    // A refused comment gets no id, so the record still holds -1.
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(AddComment(*none_, item_, 0, "May I?", &refused), 2);
    EXPECT_EQ(AddComment(*full_, hidden_item_, 0, "Hidden", &refused), 2);

    for (CClientInterface* reader : {full_.get(), read_only_.get(), comment_only_.get()}) {
        CommentMap comments;
        EXPECT_EQ(reader->GetItemComments(item_, -1, comments.map(), 0), 0);
        // This needs the shared item to hold no other comment of type 0. The other tests before
        // this one leave none, and the restart test, which does leave one, is declared last; a new
        // test placed above must clean up after itself.
        ASSERT_EQ(comments.Count(), 1);
        // Find gives null for an id that is not in the map, so the test has to stop here before
        // the pointer is used.
        ASSERT_NE(comments.Find(comment), nullptr);
        EXPECT_TRUE(comments.Find(comment)->Text == "Seen on the March report too.");
        EXPECT_TRUE(comments.Find(comment)->TextIL == "il");
        // The author is the user who wrote the comment, not the one reading it.
        EXPECT_EQ(comments.Find(comment)->UserID, comment_only_->GetLoggedInUserID());
        EXPECT_EQ(comments.Find(comment)->ItemID, item_);

        CommentMap questions;
        EXPECT_EQ(reader->GetItemComments(item_, -1, questions.map(), 1), 0);
        ASSERT_NE(questions.Find(question), nullptr);
        EXPECT_EQ(questions.Find(question)->CommentType, 1);
        CommentMap responses;
        EXPECT_EQ(reader->GetItemComments(item_, -1, responses.map(), 2), 0);
        ASSERT_NE(responses.Find(response), nullptr);
        EXPECT_TRUE(responses.Find(response)->Text == "Euro only.");
    }
    CommentMap hidden;
    EXPECT_EQ(none_->GetItemComments(item_, -1, hidden.map(), 0), 2);
    EXPECT_EQ(hidden.Count(), 0);
    // Reading from a missing item gives 1, while reading without rights gives 2.
    EXPECT_EQ(full_->GetItemComments(987654321, -1, hidden.map(), 0), 1) << "missing item";

    // Changes: comment-only may, read-only may not; the type stays.
    CClientDataComment change;
    // CommentType is deliberately not set in this record, so the check at the end shows that an
    // update leaves the stored type 2 alone.
    change.ID = response;
    change.ItemID = item_;
    change.Text = CBrixString("Euro and pound.");
    EXPECT_EQ(read_only_->UpdateItemComment(change), 2);
    EXPECT_EQ(comment_only_->UpdateItemComment(change), 0);
    // The record is sent again with an id that does not exist, by a user with full rights, so the
    // status cannot be about rights.
    change.ID = 987654321;
    EXPECT_EQ(full_->UpdateItemComment(change), 1) << "missing comment";
    CommentMap after;
    EXPECT_EQ(full_->GetItemComments(item_, -1, after.map(), 2), 0);
    ASSERT_NE(after.Find(response), nullptr);
    EXPECT_TRUE(after.Find(response)->Text == "Euro and pound.");
    EXPECT_EQ(after.Find(response)->CommentType, 2);

    // Deleting a question takes its response along.
    EXPECT_EQ(read_only_->DeleteItemComment(item_, -1, question), 2);
    EXPECT_EQ(none_->DeleteItemComment(item_, -1, question), 2);
    // The question was written by the full user, so the comment-only level may also delete what
    // others wrote.
    EXPECT_EQ(comment_only_->DeleteItemComment(item_, -1, question), 0);
    CommentMap gone_questions, gone_responses;
    EXPECT_EQ(full_->GetItemComments(item_, -1, gone_questions.map(), 1), 0);
    EXPECT_EQ(full_->GetItemComments(item_, -1, gone_responses.map(), 2), 0);
    // One delete call removed both entries: the question itself and the response linked to it.
    EXPECT_EQ(gone_questions.Find(question), nullptr);
    EXPECT_EQ(gone_responses.Find(response), nullptr);
    EXPECT_EQ(full_->DeleteItemComment(item_, -1, comment), 0);
    // A second delete of a comment gives 2, whereas a second delete of a file gives 1.
    EXPECT_EQ(full_->DeleteItemComment(item_, -1, comment), 2) << "already gone";
}

TEST_F(AttachmentCommentTest, ACommentOnAHiddenItemCannotBeReachedThroughAVisibleOne) {
    auto all = fixture_->LogOn("attach-all", kPassword);
    ASSERT_TRUE(all);
    int64_t hidden = -1;
    ASSERT_EQ(AddComment(*all, hidden_item_, 0, "Internal note", &hidden), 0);
    CClientDataComment change;
    // The id is that of the hidden comment, paired with an item the user may change. Both calls
    // below must be judged by the item the comment is stored under.
    change.ID = hidden;
    change.ItemID = item_;
    change.Text = CBrixString("Overwritten");
    EXPECT_EQ(full_->UpdateItemComment(change), 2);
    EXPECT_EQ(full_->DeleteItemComment(item_, -1, hidden), 2);
    CommentMap comments;
    EXPECT_EQ(all->GetItemComments(hidden_item_, -1, comments.map(), 0), 0);
    ASSERT_NE(comments.Find(hidden), nullptr);
    // The text is unchanged and the comment is still there, so neither refused call had an effect.
    EXPECT_TRUE(comments.Find(hidden)->Text == "Internal note");
}

TEST_F(AttachmentCommentTest, DeletingACommentRemovesTheFilesAttachedToIt) {
    int64_t comment = -1;
    ASSERT_EQ(AddComment(*full_, item_, 0, "Screenshot attached", &comment), 0);
    CClientDataItemExternalFileRef attachment;
    const std::vector<uint8_t> bytes = RandomBytes(300, 11);
    FillAttachment(attachment, item_, "shot.png", bytes);
    // The file hangs on the comment as well as on the item. The field is set after FillAttachment,
    // which clears the record.
    attachment.CommentID = comment;
    ASSERT_EQ(full_->AddItemAttachment(attachment, true), 0);
    std::vector<uint8_t> back;
    // The file must be readable first; otherwise the failed download at the end would prove
    // nothing about the delete.
    ASSERT_TRUE(Download(*full_, item_, attachment.ID, &back));
    EXPECT_EQ(full_->DeleteItemComment(item_, -1, comment), 0);
    EXPECT_FALSE(Download(*full_, item_, attachment.ID, &back));
}

TEST_F(AttachmentCommentTest, ConversationTopicsTakeFilesAndCommentsByTheRightsOfTheirGroup) {
    CClientDataConversationGroup group;
    group.Name = CBrixString("Attach Forum");
    // The group is tied to the visible product, so the users' levels on that product also govern
    // the topics in it.
    group.ProductID = product_;
    ASSERT_TRUE(full_->AddConversationGroup(group));
    CClientDataConversationDocument topic;
    topic.ParentGroupID = group.ID;
    topic.Title = CBrixString("Upgrade plan");
    ASSERT_TRUE(full_->AddConversationTopic(topic));

    const std::vector<uint8_t> bytes = RepetitiveBytes(2000);
    CClientDataItemExternalFileRef attachment;
    FillAttachment(attachment, -1, "plan.txt", bytes);
    attachment.ConversationDocumentID = topic.ID;
    ASSERT_EQ(comment_only_->AddItemAttachment(attachment, true), 0);
    // The id is saved because the next FillAttachment clears the record that holds it.
    const int64_t file = attachment.ID;
    FillAttachment(attachment, -1, "plan.txt", bytes);
    attachment.ConversationDocumentID = topic.ID;
    EXPECT_EQ(read_only_->AddItemAttachment(attachment, true), 2);
    for (CClientInterface* reader : {full_.get(), read_only_.get()}) {
        CClientDataItemExternalFileRef back;
        ASSERT_TRUE(reader->GetItemAttachmentData(-1, topic.ID, file, back));
        // The comparison builds a vector from the returned buffer before the record that owns it
        // goes out of scope.
        EXPECT_TRUE(std::vector<uint8_t>(back.Data, back.Data + back.OriginalFileSize) == bytes);
    }
    CClientDataItemExternalFileRef hidden_file;
    EXPECT_FALSE(none_->GetItemAttachmentData(-1, topic.ID, file, hidden_file));
    // The read-only delete comes before the permitted one, so that it meets a file that still
    // exists.
    EXPECT_EQ(read_only_->DeleteItemAttachment(-1, topic.ID, file), 2);
    EXPECT_EQ(comment_only_->DeleteItemAttachment(-1, topic.ID, file), 0);

    // The comment names a topic and no item, and leaves its type at the record's default. It is
    // found below when type 0 is asked for.
    auto comment_on_topic = [&](CClientInterface& client, const char* text, int64_t* id) {
        CClientDataComment comment;
        comment.ConversationDocumentID = topic.ID;
        comment.Text = CBrixString(text);
        const int32_t status = client.AddItemComment(comment);
        *id = comment.ID;
        return status;
    };
    int64_t written = -1;
    EXPECT_EQ(comment_on_topic(*comment_only_, "Agreed.", &written), 0);
    int64_t refused = -1;
    EXPECT_EQ(comment_on_topic(*read_only_, "Me too.", &refused), 2);
    EXPECT_EQ(comment_on_topic(*none_, "Me too.", &refused), 2);
    CommentMap comments;
    EXPECT_EQ(read_only_->GetItemComments(-1, topic.ID, comments.map(), 0), 0);
    ASSERT_NE(comments.Find(written), nullptr);
    EXPECT_EQ(comments.Find(written)->ConversationDocumentID, topic.ID);
    CommentMap hidden;
    EXPECT_EQ(none_->GetItemComments(-1, topic.ID, hidden.map(), 0), 2);
    // The topic is left without its comment and file, but the group and topic themselves stay for
    // the rest of the suite.
    EXPECT_EQ(comment_only_->DeleteItemComment(-1, topic.ID, written), 0);
}

TEST_F(AttachmentCommentTest, DocumentFilesFollowTheRightsOnTheDocumentsGroup) {
    // A product of -1 makes a group that belongs to no product. Type 1 is a private group, as the
    // last case below uses it.
    auto add_group = [&](const char* name, int64_t product, int32_t type) {
        CClientDataConversationGroup group;
        group.Name = CBrixString(name);
        group.ProductID = product;
        group.Type = type;
        return full_->AddConversationGroup(group) ? group.ID : -1;
    };
    // Type 1 is a template and type 0 a topic. The result is the id the server assigned, or -1
    // when it refused.
    auto add_document = [&](const char* title, int64_t group, int32_t type) {
        CClientDataConversationDocument document;
        document.Type = type;
        document.ParentGroupID = group;
        document.Title = CBrixString(title);
        return full_->AddConversationTopic(document) ? document.ID : -1;
    };
    // A template has no group; the others sit in groups full_ creates.
    const int64_t template_id = add_document("Release note template", -1, 1);
    const int64_t plain_topic = add_document("Office move", add_group("Attach Lounge", -1, 0), 0);
    const int64_t product_topic =
        add_document("Release dates", add_group("Attach Releases", product_, 0), 0);
    // The full user creates this group and so owns it, which keeps the comment-only user out
    // despite the rights that user has on the product.
    const int64_t private_topic = add_document("My drafts", add_group("Attach Private", -1, 1), 0);
    ASSERT_NE(template_id, -1);
    ASSERT_NE(plain_topic, -1);
    ASSERT_NE(product_topic, -1);
    ASSERT_NE(private_topic, -1);

    const std::vector<uint8_t> bytes = RandomBytes(700, 13);
    // The result is the new file's id or -1, with the server's status passed out separately, so a
    // case can check the refusal and then store a file in another way.
    auto upload = [&](CClientInterface& client, int64_t document, int32_t* status) {
        CClientDataItemExternalFileRef attachment;
        FillAttachment(attachment, -1, "picture.png", bytes);
        attachment.ConversationDocumentID = document;
        *status = client.AddItemAttachment(attachment, true);
        return *status == 0 ? attachment.ID : -1;
    };
    // True only when the file arrives and its bytes match, so a damaged file counts as not
    // readable.
    auto readable = [&](CClientInterface& client, int64_t document, int64_t file) {
        CClientDataItemExternalFileRef back;
        return client.GetItemAttachmentData(-1, document, file, back) &&
               std::vector<uint8_t>(back.Data, back.Data + back.OriginalFileSize) == bytes;
    };

    // none_ has no level on any product: a document without one is still open
    // to it, as the document's text is.
    const struct {
        const char* label;
        int64_t document;
        CClientInterface* user;
        int32_t change_status;
        bool reads;
    } cases[] = {
        {"template", template_id, none_.get(), 0, true},
        {"topic in a group without product", plain_topic, none_.get(), 0, true},
        {"topic of a product, read only", product_topic, read_only_.get(), 2, true},
        {"topic of a product, comment only", product_topic, comment_only_.get(), 0, true},
        {"another user's private group", private_topic, comment_only_.get(), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int32_t status = -1;
        int64_t file = upload(*c.user, c.document, &status);
        EXPECT_EQ(status, c.change_status);
        // The refused user has no file to try the next steps on, so the full user stores one. This
        // overwrites status, which has already been checked.
        if (file == -1) {
            // A file the group's owner stored, to read and delete.
            file = upload(*full_, c.document, &status);
            ASSERT_NE(file, -1);
        }
        EXPECT_EQ(readable(*c.user, c.document, file), c.reads);
        EXPECT_EQ(c.user->DeleteItemAttachment(-1, c.document, file), c.change_status);
        // The full user looks whether the delete took effect. For the read-only user it gave 2, so
        // the file must still be there; for the comment-only user on the same topic it gave 0, so
        // it must be gone.
        EXPECT_EQ(readable(*full_, c.document, file), c.change_status != 0) << "gone when deleted";
    }
}

TEST_F(AttachmentCommentTest, FilesAndCommentsOutliveARestart) {
    const std::vector<uint8_t> bytes = RepetitiveBytes(5000);
    // The file and comment are written before the restart and stay on the shared item afterwards.
    const int64_t id = Upload(*full_, item_, "kept.txt", bytes, true);
    ASSERT_NE(id, -1);
    int64_t comment = -1;
    ASSERT_EQ(AddComment(*full_, item_, 0, "Kept across a restart", &comment), 0);

    // The sessions belong to the server process that is about to end, so they are dropped first
    // and opened anew after the restart.
    full_.reset();
    read_only_.reset();
    comment_only_.reset();
    none_.reset();
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    // The shared sessions are filled again, since tests that run later and the teardown use the
    // same pointers.
    full_ = fixture_->LogOn("attach-full", kPassword);
    read_only_ = fixture_->LogOn("attach-read", kPassword);
    comment_only_ = fixture_->LogOn("attach-comment", kPassword);
    none_ = fixture_->LogOn("attach-none", kPassword);
    ASSERT_TRUE(full_ && read_only_ && comment_only_ && none_);

    std::vector<uint8_t> back;
    // A different user from the writer reads the file back, so the stored rights must have
    // survived the restart along with the content.
    ASSERT_TRUE(Download(*read_only_, item_, id, &back));
    EXPECT_TRUE(back == bytes);
    CommentMap comments;
    EXPECT_EQ(read_only_->GetItemComments(item_, -1, comments.map(), 0), 0);
    ASSERT_NE(comments.Find(comment), nullptr);
    EXPECT_TRUE(comments.Find(comment)->Text == "Kept across a restart");
}

}  // namespace attachment_comment_test
