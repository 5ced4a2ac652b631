/*
 * Runs the compressor and decompressor against each other, and checks the compressed output with
 * the separate explode decoder of libdynamite. The length argument works both ways: it goes in as
 * the room in the output buffer and comes back as the number of bytes written. Too little room is
 * therefore a failure, which is also how data that does not shrink is reported. Input comes from
 * two generators, one making compressible text and one making bytes without repeats.
 */
#include "foundation/storage/compression_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libdynamite.h>
}

namespace {

using Bytes = std::vector<uint8_t>;

// The fixed seed gives the same text on every run. The last word may be cut to reach the exact
// size.
Bytes Text(size_t size) {
    static const char* const kWords[] = {"item ", "release ", "sprint ", "the ", "workflow ",
                                         "of ",   "server ",  "closed ", "a ",   "comment\n"};
    std::mt19937 random(5);
    std::string text;
    while (text.size() < size) {
        text += kWords[random() % std::size(kWords)];
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// The step 37 is odd, so all 256 byte values appear before any comes back: 11, 48, 85 and so on.
// At 33 bytes no value occurs twice.
Bytes NeverRepeating(size_t size) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    return data;
}

// State shared by the two callbacks through the cookie pointer. The input is borrowed and must
// outlive the decoding.
struct DynamiteTransfer {
    const Bytes* input;
    size_t position;
    Bytes output;
};

size_t DynamiteRead(void* buffer, size_t size, void* cookie) {
    auto* t = static_cast<DynamiteTransfer*>(cookie);
    // Hands out no more than is left; once the input is used up this gives 0, which tells the
    // decoder that there is no more.
    const size_t n = std::min(size, t->input->size() - t->position);
    std::memcpy(buffer, t->input->data() + t->position, n);
    t->position += n;
    return n;
}

size_t DynamiteWrite(void* buffer, size_t size, void* cookie) {
    auto* t = static_cast<DynamiteTransfer*>(cookie);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    t->output.insert(t->output.end(), bytes, bytes + size);
    return size;
}

// Compresses the way every caller does: into a buffer as large as the source.
bool CompressLikeCallers(CCompressionManager& manager, const Bytes& source, Bytes* compressed) {
    compressed->assign(source.size(), 0);
    // Room equal to the source size means that success never yields more bytes than went in. On
    // success the buffer is cut to the length reported back.
    int32_t length = static_cast<int32_t>(source.size());
    if (!manager.Compress(source.data(), length, compressed->data(), &length, 2)) {
        return false;
    }
    compressed->resize(length);
    return true;
}

TEST(CompressionManagerTest, RepeatedBytesShrinkAndNonRepeatingBytesFail) {
    CCompressionManager manager;
    Bytes compressed;
    const Bytes repeated(33, 'q');
    ASSERT_TRUE(CompressLikeCallers(manager, repeated, &compressed));
    EXPECT_LT(compressed.size(), repeated.size());

    Bytes expanded(33);
    int32_t length = 33;
    ASSERT_TRUE(manager.Decompress(compressed.data(), static_cast<int32_t>(compressed.size()),
                                   expanded.data(), &length));
    EXPECT_EQ(length, 33);
    EXPECT_TRUE(expanded == repeated);

    // Without repeats there is nothing to shorten, and the coded form does not fit in 33 bytes.
    EXPECT_FALSE(CompressLikeCallers(manager, NeverRepeating(33), &compressed));
}

TEST(CompressionManagerTest, OutputIsReadByTheIndependentDecoder) {
    CCompressionManager manager;
    // One size well below the 4096-byte dictionary, one equal to it and one far beyond it, where
    // the window has to slide.
    for (size_t size : {200u, 4096u, 70000u}) {
        const Bytes text = Text(size);
        Bytes compressed;
        ASSERT_TRUE(CompressLikeCallers(manager, text, &compressed)) << size;
        EXPECT_EQ(compressed[0], 0);  // mode 2: plain-byte literals
        EXPECT_EQ(compressed[1], 6);  // 4096-byte dictionary
        DynamiteTransfer transfer{&compressed, 0, {}};
        ASSERT_EQ(dynamite_explode(DynamiteRead, DynamiteWrite, &transfer), DYNAMITE_SUCCESS);
        EXPECT_TRUE(transfer.output == text) << size;
    }
}

TEST(CompressionManagerTest, OtherModesCodeLiteralsForText) {
    CCompressionManager manager;
    const Bytes text = Text(5000);
    Bytes compressed(text.size());
    int32_t length = static_cast<int32_t>(compressed.size());
    ASSERT_TRUE(manager.Compress(text.data(), static_cast<int32_t>(text.size()), compressed.data(),
                                 &length, 1));
    // The first byte of the stream records how literals are coded: mode 1 gives 1 here, while mode
    // 2 gave 0 above.
    EXPECT_EQ(compressed[0], 1);

    Bytes expanded(text.size());
    int32_t expanded_length = static_cast<int32_t>(expanded.size());
    ASSERT_TRUE(manager.Decompress(compressed.data(), length, expanded.data(), &expanded_length));
    EXPECT_TRUE(expanded == text);
}

TEST(CompressionManagerTest, DecompressNeedsRoomForTheWholeOutput) {
    CCompressionManager manager;
    const Bytes text = Text(50000);
    Bytes compressed;
    ASSERT_TRUE(CompressLikeCallers(manager, text, &compressed));
    const int32_t compressed_length = static_cast<int32_t>(compressed.size());

    // Ten spare bytes let the final call show that the length comes back as the true 50000, not as
    // the 50010 offered.
    Bytes expanded(text.size() + 10);
    for (int32_t room : {0, 1, 40000, 49999}) {
        // The call may change length, so each attempt sets it afresh. The last one, 49999, is
        // short by a single byte.
        int32_t length = room;
        EXPECT_FALSE(
            manager.Decompress(compressed.data(), compressed_length, expanded.data(), &length))
            << room;
    }
    int32_t length = static_cast<int32_t>(expanded.size());
    ASSERT_TRUE(manager.Decompress(compressed.data(), compressed_length, expanded.data(), &length));
    EXPECT_EQ(length, 50000);
    expanded.resize(length);
    EXPECT_TRUE(expanded == text);
}

TEST(CompressionManagerTest, RefusesMissingBuffersAndCorruptStreams) {
    CCompressionManager manager;
    const Bytes text = Text(1000);
    Bytes out(2000);
    int32_t length = 2000;
    // Each of these calls spoils one argument and leaves the others usable, so every check is
    // exercised on its own.
    EXPECT_FALSE(manager.Compress(nullptr, 10, out.data(), &length, 2));
    EXPECT_FALSE(manager.Compress(text.data(), 10, nullptr, &length, 2));
    EXPECT_FALSE(manager.Compress(text.data(), 10, out.data(), nullptr, 2));
    EXPECT_FALSE(manager.Compress(text.data(), 0, out.data(), &length, 2));
    EXPECT_FALSE(manager.Compress(text.data(), -5, out.data(), &length, 2));
    EXPECT_FALSE(manager.Decompress(nullptr, 10, out.data(), &length));
    EXPECT_FALSE(manager.Decompress(text.data(), 10, nullptr, &length));
    EXPECT_FALSE(manager.Decompress(text.data(), 0, out.data(), &length));

    Bytes compressed;
    ASSERT_TRUE(CompressLikeCallers(manager, text, &compressed));
    length = 2000;
    // Dropping just the last byte must fail even though the output has ample room: a stream that
    // ends early is not accepted as a shorter result.
    EXPECT_FALSE(manager.Decompress(compressed.data(), static_cast<int32_t>(compressed.size()) - 1,
                                    out.data(), &length));
    // Plain text is no valid stream: it starts with a letter, where the streams above start with 0
    // or 1.
    EXPECT_FALSE(
        manager.Decompress(text.data(), static_cast<int32_t>(text.size()), out.data(), &length));

    // A failed call leaves the manager fit for the next one.
    length = 2000;
    ASSERT_TRUE(manager.Decompress(compressed.data(), static_cast<int32_t>(compressed.size()),
                                   out.data(), &length));
    // Only the first length bytes are compared, as the buffer is twice the size of the text.
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + length) == text);
}

}  // namespace
