/*
 * Sends transactions through the encoder and decoder and checks what comes out, from well-formed
 * bodies to damaged and random bytes. Make builds a plain transaction in the pool, Encode turns it
 * into the form that travels, and Decode feeds a copy of those bytes to the receiving side. That
 * side has its own expander and cipher, so it has to manage with the bytes alone. The pool counts
 * the buffers handed out, and a count of zero at the end shows that none was lost, even after a
 * refusal.
 */
#include "transport/transaction_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/options/encrypt.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/compression_manager.h"
#include "transport/transaction_header.h"

namespace {

// Fixed, because the send time takes part in keying the cipher.
constexpr uint32_t kSendTime = 1'765'000'000u;
// The bound for lengths read from a header, 1,048,576 bytes. The damaged headers below exceed it
// with a 7F in the third byte, which makes at least 8,323,072.
constexpr int32_t kMaxBody = 1 << 20;

class TransactionCodecTest : public ::testing::Test {
protected:
    // The caller frees the result. The header fields get different values, so that a mix-up
    // between them shows after encoding.
    uint8_t* Make(int32_t type, const std::vector<uint8_t>& body) {
        const int32_t total = COMM_TRANSACTION_HEADER_SIZE + static_cast<int32_t>(body.size());
        auto* t = static_cast<uint8_t*>(pool.Allocate(total));
        InitRequestHeader(t, total, 12, -1);
        TransactionHeader(t)->type = type;
        TransactionHeader(t)->transaction_id = 4;
        TransactionHeader(t)->sequence_number = 9;
        TransactionHeader(t)->acknowledgement = 8;
        // An empty vector may return a null pointer, which memcpy does not accept even for zero
        // bytes.
        if (!body.empty()) {
            std::memcpy(TransactionBody(t), body.data(), body.size());
        }
        return t;
    }
    uint8_t* Encode(const uint8_t* t) {
        return EncodeTransaction(&pool, &send_compressor, &send_cipher, t, kSendTime);
    }
    // Decodes a copy of the encoded bytes, as they would arrive.
    uint8_t* Decode(const uint8_t* encoded, int32_t length) {
        // At least one byte is requested, so that an empty arrival has a buffer too.
        auto* received = static_cast<uint8_t*>(pool.Allocate(length > 0 ? length : 1));
        std::memcpy(received, encoded, static_cast<size_t>(length));
        uint8_t* decoded = nullptr;
        // The decoder takes over the received buffer whether it succeeds or fails, so it is not
        // freed here. A refusal shows as the null that decoded started with.
        DecodeTransaction(&pool, &receive_expander, &receive_cipher, received, length, kMaxBody,
                          &decoded);
        return decoded;
    }

    CCacheMemoryManager pool;
    CCompressionManager send_compressor;
    CCompressionManager receive_expander;
    CEncrypt send_cipher;
    CEncrypt receive_cipher;
};

std::vector<uint8_t> Int32s(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (int32_t v : values) {
        std::memcpy(bytes.data() + at, &v, 4);
        at += 4;
    }
    return bytes;
}

std::vector<uint8_t> AuthenticationBody() {
    // The zero fill ends both texts and leaves long runs that compress well. The 32 characters
    // occupy bytes 29 to 60, and the last byte stays zero.
    std::vector<uint8_t> body(62, 0);
    const int32_t one = 1;
    std::memcpy(body.data(), &one, 4);
    std::memcpy(body.data() + 4, "10.1.2.3", 8);
    std::memcpy(body.data() + 29, "0123456789abcdef0123456789abcdef", 32);
    return body;
}

TEST_F(TransactionCodecTest, TransportTransactionsKeepTheirBytesThroughEncodeAndDecode) {
    struct Case {
        int32_t type;
        int32_t size;
        std::vector<uint8_t> body;
        bool compressed;
    } cases[] = {
        {1, 128, AuthenticationBody(), true},
        {2, 70, Int32s({1}), false},
        {3, 66, {}, false},
        {4, 70, Int32s({41}), false},
        {5, 72, {41, 0, 0, 0, 1, 0}, false},
        {6, 70, Int32s({0}), false},
        {7, 68, {1, 0}, false},
        {8, 74, Int32s({-3, 9}), false},
        {20, 98, std::vector<uint8_t>(32, 'a'), false},  // 32 bytes: never compressed
        {20, 99, std::vector<uint8_t>(33, 'a'), true},   // 33 bytes that shrink
        {20, 83, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.body.size() << " bytes");
        uint8_t* plain = Make(c.type, c.body);
        // The length is the 66-byte header plus the body, for example 66 + 62 = 128 in the first
        // row.
        ASSERT_EQ(GetTransactionLength(plain), c.size);
        uint8_t* encoded = Encode(plain);
        ASSERT_NE(encoded, nullptr);
        const CCommTransactionHeader* h = TransactionHeader(encoded);
        const int32_t body_size = static_cast<int32_t>(c.body.size());
        EXPECT_EQ(+h->type, c.type);
        EXPECT_EQ(+h->format, 1);
        // The header keeps the true length beside the padded one; without it the receiver could
        // not tell padding from data.
        EXPECT_EQ(+h->plain_body_length, body_size);
        EXPECT_EQ(+h->send_time, kSendTime);
        EXPECT_EQ(+h->transaction_id, 4);
        EXPECT_EQ(+h->logged_in_user_id, 12);
        EXPECT_EQ(+h->sequence_number, 9);
        EXPECT_EQ(+h->acknowledgement, 8);
        EXPECT_EQ(h->compress_flag, c.compressed ? 1 : 0);
        EXPECT_EQ(h->encode_flag, 1);
        EXPECT_EQ(h->encoded_flag, 1);
        // The checksum covers the plain body, before compression and enciphering, so it tests the
        // whole way back.
        EXPECT_EQ(+h->body_checksum, Crc32(c.body.data(), c.body.size(), 0xFFFFFFFFu, false));
        EXPECT_TRUE(IsValidHeader(encoded));
        EXPECT_EQ(h->body_length % 16, 0);
        if (!c.compressed) {
            // Bodies are padded to blocks of 16: 17 bytes give (17 + 15) / 16 * 16 = 32, 4 give
            // 16, and an empty body stays empty.
            EXPECT_EQ(+h->body_length, (body_size + 15) / 16 * 16);
        } else {
            EXPECT_LE(+h->body_length, (body_size + 15) / 16 * 16);
        }
        if (body_size > 0) {  // enciphered: the plain bytes do not show
            // A compressed body can be shorter than the plain one, so the comparison stops at the
            // shorter of the two.
            const size_t shown = std::min<size_t>(c.body.size(), h->body_length);
            EXPECT_NE(std::memcmp(TransactionBody(encoded), c.body.data(), shown), 0);
        }

        uint8_t* decoded = Decode(encoded, GetTransactionLength(encoded));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(TransactionHeader(decoded)->encoded_flag, 0);
        EXPECT_EQ(+TransactionHeader(decoded)->plain_body_length, body_size);
        // The decoded body may still carry its padding, so readers have to go by
        // plain_body_length.
        EXPECT_GE(+TransactionHeader(decoded)->body_length, body_size);
        if (body_size > 0) {
            EXPECT_EQ(std::memcmp(TransactionBody(decoded), c.body.data(), c.body.size()), 0);
        }
        for (int32_t i = body_size; i < TransactionHeader(decoded)->body_length; ++i) {
            EXPECT_EQ(TransactionBody(decoded)[i], 0) << "padding byte " << i;
        }
        pool.Free(plain);
        pool.Free(encoded);
        pool.Free(decoded);
    }
    EXPECT_EQ(pool.GetHandedOut(), 0);
}

TEST_F(TransactionCodecTest, ABodyThatDoesNotShrinkTravelsUncompressed) {
    // A fixed seed gives the same noise in each run, so whether it shrinks does not vary.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(33);
    for (auto& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    uint8_t* plain = Make(20, noise);
    uint8_t* encoded = Encode(plain);
    EXPECT_EQ(TransactionHeader(encoded)->compress_flag, 0);
    // 33 bytes are long enough for compression to be tried; as it gains nothing, they are padded
    // as they are to 48.
    EXPECT_EQ(+TransactionHeader(encoded)->body_length, 48);
    uint8_t* decoded = Decode(encoded, 66 + 48);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::memcmp(TransactionBody(decoded), noise.data(), noise.size()), 0);
    pool.Free(plain);
    pool.Free(encoded);
    pool.Free(decoded);
}

TEST_F(TransactionCodecTest, AnUnencodedTransactionIsTakenAsItArrived) {
    uint8_t* plain = Make(COMM_TRANSACTION_6_UNSUPPORTED_RESULT, Int32s({0}));
    TransactionHeader(plain)->encode_flag = 0;
    TransactionHeader(plain)->compress_flag = 0;
    TransactionHeader(plain)->body_checksum = 0xDEADBEEF;  // not tested
    // Comes after the last header change. Even without encoding the header checksum has to match;
    // only the body checksum is ignored.
    StoreHeaderCrc(plain);
    uint8_t* decoded = Decode(plain, 70);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::memcmp(decoded, plain, 70), 0);
    pool.Free(plain);
    pool.Free(decoded);
}

TEST_F(TransactionCodecTest, BrokenTransactionsAreRefusedAndGivenBack) {
    // 200 equal bytes are sure to shrink, and the cases about expanding need a compressed body.
    std::vector<uint8_t> text(200, 'k');
    uint8_t* plain = Make(20, text);
    uint8_t* encoded = Encode(plain);
    ASSERT_EQ(TransactionHeader(encoded)->compress_flag, 1);
    const int32_t length = GetTransactionLength(encoded);
    std::vector<uint8_t> good(encoded, encoded + length);

    struct Breakage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
        // When true, the header checksum is computed again after the damage, so that the refusal
        // has to come from the check named in the row and not from the header checksum.
        bool restore_crc;
    } breakages[] = {
        {"header checksum", [](std::vector<uint8_t>& t) { t[63] ^= 1; }, false},
        {"type 0", [](std::vector<uint8_t>& t) { t[0] = 0; }, true},
        {"negative body length", [](std::vector<uint8_t>& t) { t[15] = 0x80; }, true},
        {"body length beyond the bound", [](std::vector<uint8_t>& t) { t[14] = 0x7F; }, true},
        {"plain length beyond the bound", [](std::vector<uint8_t>& t) { t[10] = 0x7F; }, true},
        {"negative plain length", [](std::vector<uint8_t>& t) { t[11] = 0xFF; }, true},
        {"plain length not what expands", [](std::vector<uint8_t>& t) { t[8] += 1; }, true},
        {"body checksum", [](std::vector<uint8_t>& t) { t[58] ^= 1; }, true},
        {"body bytes", [](std::vector<uint8_t>& t) { t[70] ^= 0x40; }, false},
        {"send time keys another cipher", [](std::vector<uint8_t>& t) { t[16] ^= 1; }, true},
        {"uncompressed yet plain beyond body",
         [](std::vector<uint8_t>& t) {
             // With the compress flag cleared the body counts as it stands. The plain length 200
             // is C8 00 in its low bytes, and a 1 in the second makes it 456, more than the body,
             // which is at most 208 bytes with padding.
             t[44] = 0;
             t[9] = 1;
         },
         true},
    };
    for (const Breakage& b : breakages) {
        // Each row damages a fresh copy, so the faults do not add up.
        std::vector<uint8_t> bytes = good;
        b.apply(bytes);
        if (b.restore_crc) {
            StoreHeaderCrc(bytes.data());
        }
        EXPECT_EQ(Decode(bytes.data(), length), nullptr) << b.what;
    }
    // Byte counts that do not match the header.
    EXPECT_EQ(Decode(good.data(), length - 1), nullptr);
    // One byte short of a header, so the decoder has to refuse before it reads any header field.
    EXPECT_EQ(Decode(good.data(), 65), nullptr);
    EXPECT_EQ(Decode(good.data(), 0), nullptr);
    pool.Free(plain);
    pool.Free(encoded);
    EXPECT_EQ(pool.GetHandedOut(), 0);
}

// Random and mutated input: nothing may read or write out of bounds (the
// sanitizers watch), every buffer goes back, and nothing is decoded from
// bytes that were changed without the sender's checksums.
TEST_F(TransactionCodecTest, RandomAndMutatedInputNeverBreaksTheDecoder) {
    std::mt19937 random(20261213);
    std::vector<std::vector<uint8_t>> seeds;
    // The sizes lie around the limits: no body, just over one block of 16, and both sides of the
    // 32 bytes up to which nothing is compressed.
    for (int32_t size : {0, 1, 17, 32, 33, 100, 700}) {
        std::vector<uint8_t> body(static_cast<size_t>(size));
        for (size_t i = 0; i < body.size(); ++i) {
            // Mostly the same letter, so that the longer bodies shrink and the expander gets
            // exercised too.
            body[i] = static_cast<uint8_t>(i % 7 == 0 ? random() : 'x');
        }
        uint8_t* plain = Make(30, body);
        uint8_t* encoded = Encode(plain);
        seeds.emplace_back(encoded, encoded + GetTransactionLength(encoded));
        pool.Free(plain);
        pool.Free(encoded);
    }
    int decoded_count = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> bytes;
        // One round in five uses pure random bytes; the others damage a well-formed transaction,
        // which gets further into the decoder.
        if (round % 5 == 0) {
            bytes.resize(random() % 300);
            for (auto& b : bytes) {
                b = static_cast<uint8_t>(random());
            }
            // Random bytes would almost never pass the header checksum. Half of those long enough
            // get a type from 1 to 366, a matching body length and a correct checksum, so that
            // their bodies are looked at.
            if (bytes.size() >= 66 && random() % 2 == 0) {
                TransactionHeader(bytes.data())->type = 1 + static_cast<int32_t>(random() % 366);
                TransactionHeader(bytes.data())->body_length =
                    static_cast<int32_t>(bytes.size()) - 66;
                StoreHeaderCrc(bytes.data());
            }
        } else {
            bytes = seeds[random() % seeds.size()];
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                // Flips come before the resize, which can leave no bytes at all; the remainder by
                // a size of zero would be undefined. Each seed has at least its 66 header bytes.
                bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            }
            if (random() % 3 == 0) {
                // Cuts the transaction short or lengthens it by up to 19 zero bytes, so its size
                // no longer agrees with the header.
                bytes.resize(random() % (bytes.size() + 20));
            }
            if (bytes.size() >= 66 && random() % 2 == 0) {
                StoreHeaderCrc(bytes.data());  // let the mutation reach the body steps
            }
        }
        const int32_t length = static_cast<int32_t>(bytes.size());
        auto* received = static_cast<uint8_t*>(pool.Allocate(length > 0 ? length : 1));
        if (length > 0) {
            std::memcpy(received, bytes.data(), bytes.size());
        }
        uint8_t* decoded = nullptr;
        if (DecodeTransaction(&pool, &receive_expander, &receive_cipher, received, length, kMaxBody,
                              &decoded)) {
            ASSERT_NE(decoded, nullptr);
            ++decoded_count;
            pool.Free(decoded);
        } else {
            // A refusal must leave the output untouched, so that a caller has nothing to free.
            ASSERT_EQ(decoded, nullptr);
        }
    }
    EXPECT_EQ(pool.GetHandedOut(), 0);
    // Guards the test itself: a decoder that refused everything would pass the checks above.
    EXPECT_GT(decoded_count, 0);  // some mutations only touched unchecked fields
}

}  // namespace
