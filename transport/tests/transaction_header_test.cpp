/*
 * Pins the binary layout of the 66-byte transaction header and the rules for accepting one. The
 * tests fill headers through the init, request, reply and copy functions, then read raw offsets,
 * so a moved field shows up even if writer and reader move together. The later tests change single
 * fields, store the checksum again and check which headers still pass.
 */
#include "transport/transaction_header.h"
#include "foundation/storage/coding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(TransactionHeader, NewTransactionHasTheDefaultsAtTheirOffsets) {
    // The 0xAB filling exposes bytes the initialisation leaves unwritten; the loop at the end
    // checks that the body was cleared too.
    std::vector<uint8_t> t(80, 0xAB);
    ASSERT_TRUE(InitTransactionHeader(t.data(), 80));
    EXPECT_EQ(DecodeInt32(t.data() + 0), 0);    // type
    EXPECT_EQ(DecodeInt32(t.data() + 4), 1);    // format
    EXPECT_EQ(DecodeInt32(t.data() + 8), 0);    // plain body length
    // The body length is derived from the buffer: 80 - 66 = 14.
    EXPECT_EQ(DecodeInt32(t.data() + 12), 14);  // body length
    EXPECT_EQ(DecodeInt64(t.data() + 20), -1);  // transaction id
    EXPECT_EQ(DecodeInt64(t.data() + 28), -1);  // second identity
    EXPECT_EQ(DecodeInt64(t.data() + 36), -1);  // logged-in user
    EXPECT_EQ(t[44], 1);                        // compress
    EXPECT_EQ(t[45], 0);                        // reply
    EXPECT_EQ(t[46], 1);                        // encode
    EXPECT_EQ(t[47], 0);                        // encoded
    EXPECT_EQ(DecodeInt32(t.data() + 48), -1);  // sequence
    EXPECT_EQ(DecodeInt32(t.data() + 52), -1);  // acknowledgement
    EXPECT_EQ(t[56], 0);
    for (size_t i = 66; i < t.size(); ++i) {
        ASSERT_EQ(t[i], 0) << i;
    }
}

TEST(TransactionHeader, BuffersTooShortForAHeaderAreRefused) {
    std::vector<uint8_t> t(66);
    EXPECT_FALSE(InitTransactionHeader(nullptr, 66));
    EXPECT_FALSE(InitTransactionHeader(t.data(), 65));
    EXPECT_FALSE(InitTransactionHeader(t.data(), 1));
    // The smallest buffer accepted is the bare header, whose body length is then 0.
    EXPECT_TRUE(InitTransactionHeader(t.data(), 66));
    EXPECT_EQ(DecodeInt32(t.data() + 12), 0);
}

TEST(TransactionHeader, ReplyTakesTheRequestsIdentitiesAndIdAndCopyKeepsTheTargetId) {
    std::vector<uint8_t> request(70), reply(70), copy(70);
    // The third argument lands at offset 36 as the logged-in user and the fourth at offset 28 as
    // the second identity. The reply must show both unchanged.
    ASSERT_TRUE(InitRequestHeader(request.data(), 70, 42, 7));
    TransactionHeader(request.data())->transaction_id = 1234;
    request[66] = 0x5A;
    ASSERT_TRUE(InitReplyHeader(reply.data(), 70, request.data()));
    EXPECT_EQ(DecodeInt64(reply.data() + 20), 1234);
    EXPECT_EQ(DecodeInt64(reply.data() + 28), 7);
    EXPECT_EQ(DecodeInt64(reply.data() + 36), 42);
    EXPECT_EQ(reply[45], 1);
    EXPECT_FALSE(InitReplyHeader(reply.data(), 70, nullptr));

    ASSERT_TRUE(InitTransactionHeader(copy.data(), 70));
    // A distinct id in the target shows that the copy leaves this field alone while it takes the
    // user id from the source.
    TransactionHeader(copy.data())->transaction_id = 99;
    ASSERT_TRUE(CopyTransactionHeader(request.data(), copy.data()));
    EXPECT_EQ(DecodeInt64(copy.data() + 20), 99);
    EXPECT_EQ(DecodeInt64(copy.data() + 36), 42);
    // The body byte comes along as well, so the target needs room for the source's body and not
    // just for its header.
    EXPECT_EQ(copy[66], 0x5A);
}

TEST(TransactionHeader, ValidityNeedsAKnownTypeAndTheChecksumOfBytesUpTo61) {
    std::vector<uint8_t> t(66);
    InitTransactionHeader(t.data(), 66);
    struct Case {
        int32_t type;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {366, true}, {367, true}, {368, false}, {-1, false}};
    for (const Case& c : cases) {
        TransactionHeader(t.data())->type = c.type;
        // Stored again after each change of type; otherwise a stale checksum would refuse the
        // header and hide the type check.
        StoreHeaderCrc(t.data());
        EXPECT_EQ(IsValidHeader(t.data()), c.valid) << c.type;
    }
    TransactionHeader(t.data())->type = 3;
    StoreHeaderCrc(t.data());
    t[52] ^= 1;  // the acknowledgement is covered
    EXPECT_FALSE(IsValidHeader(t.data()));
    // Flipping the same bit again restores the byte, so the next refusal comes from byte 62 alone.
    // That byte belongs to the stored checksum, not to the bytes it covers.
    t[52] ^= 1;
    t[62] ^= 1;
    EXPECT_FALSE(IsValidHeader(t.data()));
}

TEST(TransactionHeader, AcceptableHeadersHaveLengthsWithinTheBound) {
    std::vector<uint8_t> t(66);
    InitTransactionHeader(t.data(), 66);
    struct Case {
        int32_t body;
        int32_t plain;
        bool ok;
    } cases[] = {{0, 0, true},     {1000, 0, true},       {1000, 1000, true},
                 {-1, 0, false},   {0, -5, false},        {1001, 0, false},
                 {0, 1001, false}, {INT32_MIN, 0, false}, {INT32_MAX, 0, false}};
    for (const Case& c : cases) {
        TransactionHeader(t.data())->type = 9;
        TransactionHeader(t.data())->body_length = c.body;
        TransactionHeader(t.data())->plain_body_length = c.plain;
        // The checksum is renewed so that the lengths alone decide the outcome.
        StoreHeaderCrc(t.data());
        EXPECT_EQ(IsAcceptableHeader(t.data(), 1000), c.ok) << c.body << " " << c.plain;
    }
}

}  // namespace
