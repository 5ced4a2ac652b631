/*
 * Checks the DCL compressor and decompressor against generated data, hand-made streams and
 * libdynamite as an independent decoder. The Implode and Explode helpers run the codec over
 * memory: a Transfer is the context of both callbacks, feeding the input in pieces of a chosen
 * size and collecting the output up to a chosen limit. The codec calls share one static work area,
 * so they must not run at the same time. The generators use fixed seeds, so a failing case can be
 * repeated.
 */
#include "platform/dcl_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libdynamite.h>
}

namespace {

using Bytes = std::vector<uint8_t>;

// ---- corpus -----------------------------------------------------------------

Bytes Text(size_t size, uint32_t seed) {
    static const char* const kWords[] = {
        "the",     "item",     "release",  "of",     "and",      "to",       "a",
        "server",  "workflow", "assigned", "sprint", "comment",  "product",  "is",
        "planned", "in",       "for",      "user",   "status",   "priority", "with",
        "link",    "watch",    "closed",   "open",   "database", "request",  "reply",
        "client",  "on",       "by",       "task",   "issue",    "version",  "changed"};
    // The raw generator output is the same with every standard library, unlike that of the
    // distribution classes, so the remainder is taken directly.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        // Skewed choice, so some words are far more common than others.
        const size_t pick = std::min<size_t>(random() % 40, random() % 40) % std::size(kWords);
        // The smaller of two draws from 0 to 39 favours low indexes, and 35 to 39 wrap round to
        // the first five of the 35 words. Taking the minimum also makes the order in which the two
        // draws are evaluated irrelevant.
        text += kWords[pick];
        const uint32_t r = random() % 20;
        text += r == 0 ? ".\n" : r == 1 ? ", " : " ";
    }
    // The last word usually runs over; the cut gives the exact length, which matters for sizes
    // such as 4095 and 4097.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// Records as a program would store them: counters, flags, short names.
Bytes Records(size_t size) {
    Bytes data;
    for (uint32_t id = 0; data.size() < size; ++id) {
        // The counter is stored low byte first: id 1 gives 7919, or 0x1EEF, and so the bytes EF 1E
        // 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            data.push_back(static_cast<uint8_t>((id * 7919) >> shift));
        }
        data.push_back(id % 3 == 0 ? 1 : 0);
        // Names come round again every 97 records, which gives the compressor repeats at a
        // distance as well as between neighbours.
        const std::string name = "field" + std::to_string(id % 97);
        data.insert(data.end(), name.begin(), name.end());
        data.insert(data.end(), 4, 0);
    }
    data.resize(size);
    return data;
}

Bytes Random(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(random());
    }
    return data;
}

// Random data that repeats after `period` bytes.
Bytes Periodic(size_t size, size_t period) {
    // The block itself is random, so long repeats occur only at the period and its multiples. The
    // tests use this to control how far back a match must reach. The period must not be 0.
    const Bytes block = Random(period, 99);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = block[i % period];
    }
    return data;
}

// ---- callbacks ----------------------------------------------------------------

struct Source {
    // Borrowed: the bytes must outlive the codec call that reads them.
    const Bytes* data;
    size_t position;
    size_t piece;  // most bytes handed over per call
};

size_t ReadSource(uint8_t* buffer, size_t size, void* context) {
    auto* source = static_cast<Source*>(context);
    // Returning 0 tells the codec that the input has ended, so piece must be at least 1 for input
    // to get through.
    const size_t n = std::min({size, source->piece, source->data->size() - source->position});
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (n > 0) {
        std::memcpy(buffer, source->data->data() + source->position, n);
        source->position += n;
    }
    return n;
}

// The codec passes a single context pointer to both callbacks, so the reading and the writing side
// are kept together here.
struct Transfer {
    Source source;
    Bytes output;
    size_t output_limit;
};

size_t ReadTransfer(uint8_t* buffer, size_t size, void* context) {
    return ReadSource(buffer, size, &static_cast<Transfer*>(context)->source);
}

bool WriteTransfer(const uint8_t* buffer, size_t size, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // A piece that would pass the limit is refused whole, so the output never grows beyond
    // output_limit. Filling it exactly is allowed.
    if (transfer->output.size() + size > transfer->output_limit) {
        return false;
    }
    transfer->output.insert(transfer->output.end(), buffer, buffer + size);
    return true;
}

struct WorkArea {
    // The codec refuses a misaligned area, which RefusesBadArguments checks by passing bytes + 1.
    alignas(kDclWorkAreaAlignment) unsigned char bytes[kDclWorkAreaSize];
};

// One area serves every call, as it does for a real owner.
WorkArea* SharedWorkArea() {
    // The area keeps what the previous call left in it, so a codec that counted on zeroed memory
    // could be caught by the later calls.
    static WorkArea area;
    return &area;
}

// The stream receives whatever was written even when the call fails, so callers look at the result
// first.
DclResult Implode(const Bytes& input, Bytes* stream, DclLiteralMode mode = DclLiteralMode::kBinary,
                  uint32_t dictionary = 4096, size_t piece = SIZE_MAX,
                  size_t output_limit = SIZE_MAX, DclEffort effort = DclEffort::kBest) {
    WorkArea* work = SharedWorkArea();
    Transfer transfer{{&input, 0, piece}, {}, output_limit};
    const DclResult result =
        DclImplode(ReadTransfer, WriteTransfer, work->bytes, &transfer, mode, dictionary, effort);
    *stream = std::move(transfer.output);
    return result;
}

Bytes Implode(const Bytes& input, DclLiteralMode mode = DclLiteralMode::kBinary,
              uint32_t dictionary = 4096, DclEffort effort = DclEffort::kBest) {
    Bytes stream;
    // An ASSERT needs a function that returns void, so a failure is recorded here and the test
    // goes on with the stream as it is.
    EXPECT_EQ(Implode(input, &stream, mode, dictionary, SIZE_MAX, SIZE_MAX, effort),
              DclResult::kOk);
    return stream;
}

DclResult Explode(const Bytes& stream, Bytes* output, size_t piece = SIZE_MAX,
                  size_t output_limit = SIZE_MAX) {
    WorkArea* work = SharedWorkArea();
    Transfer transfer{{&stream, 0, piece}, {}, output_limit};
    const DclResult result = DclExplode(ReadTransfer, WriteTransfer, work->bytes, &transfer);
    *output = std::move(transfer.output);
    return result;
}

// The independent decoder.
size_t DynamiteRead(void* buffer, size_t size, void* cookie) {
    return ReadSource(static_cast<uint8_t*>(buffer), size, &static_cast<Transfer*>(cookie)->source);
}

size_t DynamiteWrite(void* buffer, size_t size, void* cookie) {
    auto* output = &static_cast<Transfer*>(cookie)->output;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    output->insert(output->end(), bytes, bytes + size);
    return size;
}

DynamiteResult DynamiteExplode(const Bytes& stream, Bytes* output) {
    Transfer transfer{{&stream, 0, SIZE_MAX}, {}, SIZE_MAX};
    const DynamiteResult result = dynamite_explode(DynamiteRead, DynamiteWrite, &transfer);
    *output = std::move(transfer.output);
    return result;
}

// ---- streams our encoder writes ------------------------------------------------

struct CorpusCase {
    const char* name;
    Bytes data;
};

std::vector<CorpusCase> Corpus() {
    // Several sizes sit just below, at or just above multiples of the 4096-byte dictionary, where
    // a compressor that works block by block changes over. "period_4096" has its repeats at the
    // farthest distance that dictionary can reach.
    return {
        {"empty", {}},
        {"one_byte", {0x41}},
        {"random_32", Random(32, 1)},
        {"random_33", Random(33, 2)},
        {"same_33", Bytes(33, 'x')},
        {"text_4095", Text(4095, 3)},
        {"text_4096", Text(4096, 4)},
        {"text_4097", Text(4097, 5)},
        {"records_8193", Records(8193)},
        {"all_byte_values", Periodic(256 * 40, 256)},
        {"period_4096", Periodic(3 * 4096 + 17, 4096)},
        {"period_257", Periodic(5000, 257)},
        {"run_100k", Bytes(100 * 1024, 0)},
        {"text_300k", Text(300 * 1024, 6)},
        {"records_300k", Records(300 * 1024)},
        {"random_300k", Random(300 * 1024, 7)},
    };
}

class ImplodeCorpusTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(ImplodeCorpusTest, IndependentDecoderAndOursGiveTheInputBack) {
    const Bytes& input = GetParam().data;
    const Bytes stream = Implode(input);
    // The shortest stream is what the empty input gives: two header bytes and the 16-bit end code,
    // made up of a flag bit, a 7-bit length code and 8 extra bits.
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(stream[0], 0);  // plain-byte literals
    EXPECT_EQ(stream[1], 6);  // 4096-byte dictionary

    Bytes theirs;
    ASSERT_EQ(DynamiteExplode(stream, &theirs), DYNAMITE_SUCCESS);
    EXPECT_TRUE(theirs == input);

    Bytes ours;
    ASSERT_EQ(Explode(stream, &ours), DclResult::kOk);
    EXPECT_TRUE(ours == input);
}

TEST_P(ImplodeCorpusTest, SmallerDictionariesTextModeAndTheFastSearchRoundTrip) {
    const Bytes& input = GetParam().data;
    // Two efforts, two modes and three dictionary sizes make twelve streams for each corpus entry.
    // Our decoder reads all of them, the independent one the six in binary mode.
    for (DclEffort effort : {DclEffort::kBest, DclEffort::kFast}) {
        for (DclLiteralMode mode : {DclLiteralMode::kBinary, DclLiteralMode::kAscii}) {
            for (uint32_t dictionary : {1024u, 2048u, 4096u}) {
                SCOPED_TRACE(effort == DclEffort::kFast ? "fast" : "best");
                const Bytes stream = Implode(input, mode, dictionary, effort);
                Bytes ours;
                ASSERT_EQ(Explode(stream, &ours), DclResult::kOk) << dictionary;
                EXPECT_TRUE(ours == input) << dictionary;
                if (mode == DclLiteralMode::kBinary) {
                    Bytes theirs;
                    ASSERT_EQ(DynamiteExplode(stream, &theirs), DYNAMITE_SUCCESS) << dictionary;
                    EXPECT_TRUE(theirs == input) << dictionary;
                }
            }
        }
    }
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Corpus, ImplodeCorpusTest, ::testing::ValuesIn(Corpus()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DclImplodeTest, FindsMatchesAcrossTheWholeDictionaryAndNoFurther) {
    // Random blocks repeating every 4096 bytes are matched from the second
    // block on; repeating every 4097 bytes they are out of reach.
    EXPECT_LT(Implode(Periodic(3 * 4096, 4096)).size(), 4096u * 9 / 8 + 200);
    // A literal costs 9 bits. Without matches the 12288 random bytes need about 13824, more than
    // the input; with matches only the first block is paid for, 4096 * 9 / 8 = 4608 bytes, and the
    // bound above allows 200 more for the header and the matches.
    EXPECT_GT(Implode(Periodic(3 * 4096, 4097)).size(), 3u * 4096);
    EXPECT_LT(Implode(Periodic(3 * 1024, 1024), DclLiteralMode::kBinary, 1024).size(),
              1024u * 9 / 8 + 100);
    // The same step past the edge for the smallest dictionary: a distance of 1025 is one too far
    // for 1024.
    EXPECT_GT(Implode(Periodic(3 * 1024, 1025), DclLiteralMode::kBinary, 1024).size(), 3u * 1024);
}

TEST(DclImplodeTest, CompressesTextAndLongRuns) {
    const Bytes text = Text(64 * 1024, 11);
    EXPECT_LT(Implode(text).size(), text.size() / 2);
    // Text mode gives common characters codes shorter than 8 bits, so on this text it must beat
    // plain bytes.
    EXPECT_LT(Implode(text, DclLiteralMode::kAscii).size(), Implode(text).size());
    // The longest match is 518 bytes, so the run needs at least 198 of them. At distance 1 each
    // takes 24 bits, which comes to about 600 bytes in all.
    EXPECT_LT(Implode(Bytes(100 * 1024, 'a')).size(), 1000u);
}

// The independent decoder reads plain-byte literals only, so text mode is
// pinned by a stream worked out by hand: " a" as two coded literals (the
// 4-bit code of the space, the 5-bit code of 'a') and the end code.
TEST(DclImplodeTest, TextModeCodesLiteralsAsTheFormatDoes) {
    const Bytes input = {' ', 'a'};
    // After the two header bytes, bits are read from the low end of each byte: 0 1111 is the
    // space, 0 11100 is 'a', then 1 0000000 11111111 ends the stream. These 27 bits are filled up
    // with zeros to four bytes.
    const Bytes stream = {0x01, 0x06, 0xDE, 0x09, 0xF8, 0x07};
    EXPECT_TRUE(Implode(input, DclLiteralMode::kAscii) == stream);
    Bytes output;
    ASSERT_EQ(Explode(stream, &output), DclResult::kOk);
    EXPECT_TRUE(output == input);
}

TEST(DclCodecTest, CallbacksMayMoveAnyNumberOfBytesAtATime) {
    const Bytes input = Text(50000, 13);
    Bytes stream;
    // Input arriving one byte at a time must give the very same stream as input handed over at
    // once: the choice of matches may not depend on how the reads are cut.
    ASSERT_EQ(Implode(input, &stream, DclLiteralMode::kBinary, 4096, 1), DclResult::kOk);
    EXPECT_TRUE(stream == Implode(input));
    for (size_t piece : {1u, 7u, 4096u}) {
        Bytes output;
        ASSERT_EQ(Explode(stream, &output, piece), DclResult::kOk) << piece;
        EXPECT_TRUE(output == input) << piece;
    }
}

TEST(DclCodecTest, RefusedWriteStopsTheCall) {
    const Bytes input = Text(100000, 14);
    const Bytes stream = Implode(input);
    Bytes partial;
    EXPECT_EQ(Implode(input, &partial, DclLiteralMode::kBinary, 4096, SIZE_MAX, 100),
              DclResult::kAbort);
    // One byte short of the full length must fail and the exact length must pass, which pins down
    // that even the last write's refusal is reported.
    EXPECT_EQ(Explode(stream, &partial, SIZE_MAX, input.size() - 1), DclResult::kAbort);
    EXPECT_EQ(Explode(stream, &partial, SIZE_MAX, input.size()), DclResult::kOk);
}

TEST(DclCodecTest, RefusesBadArguments) {
    WorkArea* work = SharedWorkArea();
    const Bytes input = Text(100, 15);
    Transfer transfer{{&input, 0, SIZE_MAX}, {}, SIZE_MAX};
    const auto binary = DclLiteralMode::kBinary;
    EXPECT_EQ(DclImplode(nullptr, WriteTransfer, work->bytes, &transfer, binary, 4096),
              DclResult::kInvalidArgument);
    EXPECT_EQ(DclImplode(ReadTransfer, nullptr, work->bytes, &transfer, binary, 4096),
              DclResult::kInvalidArgument);
    EXPECT_EQ(DclImplode(ReadTransfer, WriteTransfer, nullptr, &transfer, binary, 4096),
              DclResult::kInvalidArgument);
    EXPECT_EQ(DclImplode(ReadTransfer, WriteTransfer, work->bytes + 1, &transfer, binary, 4096),
              DclResult::kInvalidArgument);
    EXPECT_EQ(DclExplode(ReadTransfer, WriteTransfer, work->bytes + 1, &transfer),
              DclResult::kInvalidArgument);
    // These are zero, half the smallest size, one below a valid size, and the power of two after
    // the largest.
    for (uint32_t dictionary : {0u, 512u, 4095u, 8192u}) {
        EXPECT_EQ(
            DclImplode(ReadTransfer, WriteTransfer, work->bytes, &transfer, binary, dictionary),
            DclResult::kInvalidDictionarySize);
    }
    EXPECT_EQ(DclImplode(ReadTransfer, WriteTransfer, work->bytes, &transfer,
                         static_cast<DclLiteralMode>(2), 4096),
              DclResult::kInvalidMode);
}

// A read callback claiming more bytes than it was offered is a caller fault
// that must not make the codec run past its buffer.
TEST(DclCodecTest, RefusesReadCallbackOverstatingItsCount) {
    WorkArea* work = SharedWorkArea();
    auto liar = [](uint8_t*, size_t size, void*) -> size_t { return size + 1; };
    // The null data pointer is never followed, since the callback above takes the place of
    // ReadTransfer and ignores its context.
    Transfer transfer{{nullptr, 0, 0}, {}, SIZE_MAX};
    EXPECT_EQ(
        DclImplode(liar, WriteTransfer, work->bytes, &transfer, DclLiteralMode::kBinary, 4096),
        DclResult::kInvalidArgument);
    EXPECT_EQ(DclExplode(liar, WriteTransfer, work->bytes, &transfer), DclResult::kInvalidArgument);
}

// ---- streams from elsewhere --------------------------------------------------------

TEST(DclExplodeTest, ReadsHandMadeStreams) {
    struct Case {
        const char* name;
        Bytes stream;
        std::string expected;
    };
    // In the first case the match is longer than its distance: after "AI" it copies 11 bytes from
    // 2 back, so it reads bytes that it has itself just written. A decoder that copied the range
    // in one block would get this wrong.
    const Case cases[] = {
        // Two literals, a match of 11 at distance 2, the end code.
        {"well_known", {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}, "AIAIAIAIAIAIA"},
        {"only_end_code", {0x00, 0x06, 0x01, 0xFF}, ""},
        {"trailing_bytes_ignored",
         {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f, 0x12, 0x34},
         "AIAIAIAIAIAIA"},
    };
    for (const Case& c : cases) {
        Bytes theirs;
        // The independent decoder goes first, so that a mistake in a hand-made stream is not put
        // down to our decoder.
        ASSERT_EQ(DynamiteExplode(c.stream, &theirs), DYNAMITE_SUCCESS) << c.name;
        EXPECT_EQ(std::string(theirs.begin(), theirs.end()), c.expected) << c.name;
        Bytes ours;
        ASSERT_EQ(Explode(c.stream, &ours), DclResult::kOk) << c.name;
        EXPECT_EQ(std::string(ours.begin(), ours.end()), c.expected) << c.name;
    }
}

TEST(DclExplodeTest, RefusesBadHeaders) {
    struct Case {
        Bytes stream;
        DclResult expected;
    };
    // The first byte is the literal mode, 0 or 1. The second stands for the dictionary size, 4 for
    // 1024 up to 6 for 4096, so 3 and 7 lie just outside the range.
    const Case cases[] = {
        {{}, DclResult::kBadData},
        {{0x00}, DclResult::kBadData},
        {{0x02, 0x06, 0x01, 0xFF}, DclResult::kInvalidMode},
        {{0x00, 0x03, 0x01, 0xFF}, DclResult::kInvalidDictionarySize},
        {{0x01, 0x07, 0x01, 0xFF}, DclResult::kInvalidDictionarySize},
    };
    for (const Case& c : cases) {
        Bytes output;
        EXPECT_EQ(Explode(c.stream, &output), c.expected) << c.stream.size();
        // Nothing may be written before the header has been accepted.
        EXPECT_TRUE(output.empty());
    }
}

TEST(DclExplodeTest, RefusesDistanceBeforeTheStart) {
    // A match of 3 at distance 1 as the first code; then one literal and a
    // match of 3 at distance 2.
    const Bytes first = {0x00, 0x06, 0x1F, 0x00, 0x00};
    // With one byte written, distance 1 would be valid and 2 is the first that is not. The limit
    // is thus the output so far, not the dictionary size in the header.
    const Bytes second = {0x00, 0x06, 0x82, 0x7E, 0x00, 0x00};
    for (const Bytes& stream : {first, second}) {
        Bytes output;
        EXPECT_EQ(Explode(stream, &output), DclResult::kBadData);
    }
}

TEST(DclExplodeTest, RefusesEveryTruncation) {
    const Bytes input = Text(3000, 16);
    for (DclLiteralMode mode : {DclLiteralMode::kBinary, DclLiteralMode::kAscii}) {
        const Bytes stream = Implode(input, mode);
        // The end code reaches into the last byte, so every shorter prefix lacks at least part of
        // it and must not pass as complete.
        for (size_t length = 0; length < stream.size(); ++length) {
            const Bytes cut(stream.begin(), stream.begin() + length);
            Bytes output;
            EXPECT_NE(Explode(cut, &output), DclResult::kOk) << length;
            EXPECT_LE(output.size(), input.size());
        }
    }
}

// Corrupt input may decode to other bytes, but it never makes the decoder
// touch memory it does not own (the sanitizers watch this loop).
TEST(DclExplodeTest, SurvivesFlippedBitsAndRandomStreams) {
    const Bytes input = Text(2000, 17);
    for (DclLiteralMode mode : {DclLiteralMode::kBinary, DclLiteralMode::kAscii}) {
        const Bytes stream = Implode(input, mode);
        // Starts behind the two header bytes, whose bad values have a test of their own. Bit 19,
        // for example, is bit 3 of byte 2, flipped with the mask 0x08.
        for (size_t bit = 16; bit < stream.size() * 8; ++bit) {
            Bytes corrupt = stream;
            corrupt[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            Bytes output;
            // The result is left unchecked because a flipped bit can still give a well-formed
            // stream.
            Explode(corrupt, &output);
        }
    }

    std::mt19937 random(18);
    int refused = 0;
    constexpr int kStreams = 3000;
    for (int i = 0; i < kStreams; ++i) {
        Bytes stream = Random(2 + random() % 400, random());
        // A valid header is forced on the random bytes so that they get as far as the decoding of
        // codes. The length of at least 2 keeps both indexes in range.
        stream[0] = random() % 2;
        stream[1] = 4 + random() % 3;
        Bytes output;
        if (Explode(stream, &output) != DclResult::kOk) {
            ++refused;
        }
    }
    // A random stream rarely meets the 16-bit end code before it runs out or reaches back too far,
    // so more than 2700 of the 3000 must be refused. A decoder that let errors pass would fall
    // below that.
    EXPECT_GT(refused, kStreams * 9 / 10);
}

}  // namespace
