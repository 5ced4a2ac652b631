#include <bit>
#include <cstring>
#include <new>

#include "platform/dcl_codec.h"
#include "platform/dcl_codes.h"

namespace {

using dcl::kHistory;
using dcl::kMaxCodeBits;

constexpr size_t kChunk = 32768;  // output handed to the write callback at once
constexpr size_t kFlushAt = kHistory + kChunk;
// A match starts below kFlushAt; wide copies may run 8 bytes past its end.
constexpr size_t kWindowSize = kFlushAt + dcl::kMaxMatch + 16;
constexpr size_t kReadSize = 16384;

struct ExplodeState {
    uint8_t window[kWindowSize];
    uint8_t input[kReadSize];
};
static_assert(sizeof(ExplodeState) <= kDclWorkAreaSize);

// Decoder tables indexed by the next bits of the stream.
struct LengthEntry {
    uint8_t code_bits;
    uint8_t extra_bits;
    uint16_t base;
};

struct SymbolEntry {
    uint8_t code_bits;
    uint8_t symbol;
};

constexpr unsigned kLengthPeekBits = 7;
constexpr unsigned kDistancePeekBits = 8;

constexpr std::array<LengthEntry, 1u << kLengthPeekBits> MakeLengthTable() {
    std::array<LengthEntry, 1u << kLengthPeekBits> table{};
    for (unsigned s = 0; s < dcl::kLengthSymbols; ++s) {
        const dcl::Code code = dcl::kLengthCodes[s];
        for (unsigned i = code.bits; i < table.size(); i += 1u << code.length) {
            table[i] = LengthEntry{code.length, dcl::kLengthExtra[s], dcl::kLengthBase[s]};
        }
    }
    return table;
}

template <size_t N, unsigned kPeekBits>
constexpr std::array<SymbolEntry, 1u << kPeekBits> MakeSymbolTable(
    const std::array<dcl::Code, N>& codes) {
    std::array<SymbolEntry, 1u << kPeekBits> table{};
    for (unsigned s = 0; s < N; ++s) {
        for (unsigned i = codes[s].bits; i < table.size(); i += 1u << codes[s].length) {
            table[i] = SymbolEntry{codes[s].length, static_cast<uint8_t>(s)};
        }
    }
    return table;
}

constexpr auto kLengthTable = MakeLengthTable();
constexpr auto kDistanceTable =
    MakeSymbolTable<dcl::kDistanceSymbols, kDistancePeekBits>(dcl::kDistanceCodes);
constexpr auto kLiteralTable = MakeSymbolTable<256, kMaxCodeBits>(dcl::kLiteralCodes);

// One load on a little-endian host: the byte loop is not folded into it by
// every compiler, and it runs once per code.
inline uint64_t LoadLittleEndian64(const uint8_t* p) {
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, sizeof(value));
    } else {
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | p[i];
        }
    }
    return value;
}

// Output goes into a window that keeps the last kHistory bytes for matches;
// every kChunk bytes the new part is handed to the write callback and the
// window slides. The hot state lives in locals so that byte stores into the
// window cannot force it out of registers.
DclResult Explode(DclReadFunction read, DclWriteFunction write, ExplodeState* state,
                  void* context) {
    uint8_t* const window = state->window;
    const uint8_t* const input = state->input;

    // Bits above bit_count are either zero or the stream's next bits.
    uint64_t bits = 0;
    unsigned bit_count = 0;
    size_t input_position = 0;
    size_t input_end = 0;
    bool input_done = false;
    bool read_failed = false;

    // Tops the bit buffer up to at least 56 bits, or to what is left of the input.
    auto refill = [&]() __attribute__((always_inline)) {
        if (input_end - input_position >= 8) {
            bits |= LoadLittleEndian64(input + input_position) << bit_count;
            const unsigned taken = (63 - bit_count) >> 3;
            input_position += taken;
            bit_count += taken * 8;
            return;
        }
        while (bit_count <= 56) {
            if (input_position == input_end) {
                if (input_done) {
                    return;
                }
                const size_t got = read(state->input, kReadSize, context);
                input_position = 0;
                input_end = got;
                if (got == 0 || got > kReadSize) {
                    read_failed = got > kReadSize;
                    input_end = 0;
                    input_done = true;
                    return;
                }
            }
            bits |= static_cast<uint64_t>(input[input_position++]) << bit_count;
            bit_count += 8;
        }
    };

    size_t output = 0;   // next write position in the window
    size_t flushed = 0;  // start of what the write callback has not seen
    auto flush = [&]() {
        if (output > flushed && !write(window + flushed, output - flushed, context)) {
            return false;
        }
        flushed = output;
        return true;
    };

    refill();
    if (read_failed) {
        return DclResult::kInvalidArgument;
    }
    if (bit_count < 16) {
        return DclResult::kBadData;
    }
    const unsigned mode = bits & 0xFF;
    const unsigned dictionary_bits = (bits >> 8) & 0xFF;
    bits >>= 16;
    bit_count -= 16;
    if (mode > 1) {
        return DclResult::kInvalidMode;
    }
    if (dictionary_bits < 4 || dictionary_bits > 6) {
        return DclResult::kInvalidDictionarySize;
    }
    const bool coded_literals = mode == 1;
    const uint64_t dictionary_mask = (1u << dictionary_bits) - 1;

    for (;;) {
        // The longest code (a match: flag, length code and extra bits,
        // distance code and low bits) takes 30 bits, so the buffer is topped
        // up only below 32.
        if (bit_count < 32) {
            refill();
        }
        if (output >= kFlushAt) {
            if (!flush()) {
                return DclResult::kAbort;
            }
            std::memmove(window, window + output - kHistory, kHistory);
            output = flushed = kHistory;
        }

        if ((bits & 1) == 0) {
            unsigned used;
            unsigned literal;
            if (coded_literals) {
                const SymbolEntry entry = kLiteralTable[(bits >> 1) & ((1u << kMaxCodeBits) - 1)];
                used = 1 + entry.code_bits;
                literal = entry.symbol;
            } else {
                used = 9;
                literal = (bits >> 1) & 0xFF;
            }
            if (used > bit_count) {
                break;
            }
            bits >>= used;
            bit_count -= used;
            window[output++] = static_cast<uint8_t>(literal);
            continue;
        }

        const LengthEntry length_entry = kLengthTable[(bits >> 1) & ((1u << kLengthPeekBits) - 1)];
        unsigned used = 1 + length_entry.code_bits + length_entry.extra_bits;
        if (used > bit_count) {
            break;
        }
        const size_t length = length_entry.base + ((bits >> (1 + length_entry.code_bits)) &
                                                   ((1u << length_entry.extra_bits) - 1));
        bits >>= used;
        bit_count -= used;
        if (length == dcl::kEndLength) {
            return flush() ? DclResult::kOk : DclResult::kAbort;
        }

        const unsigned low_bits = length == 2 ? 2 : dictionary_bits;
        const uint64_t low_mask = length == 2 ? 3 : dictionary_mask;
        const SymbolEntry distance_entry = kDistanceTable[bits & ((1u << kDistancePeekBits) - 1)];
        used = distance_entry.code_bits + low_bits;
        if (used > bit_count) {
            break;
        }
        const size_t distance = ((static_cast<size_t>(distance_entry.symbol) << low_bits) |
                                 ((bits >> distance_entry.code_bits) & low_mask)) +
                                1;
        bits >>= used;
        bit_count -= used;
        if (distance > output) {
            return DclResult::kBadData;  // reaches before the start of the output
        }

        uint8_t* to = window + output;
        const uint8_t* from = to - distance;
        if (distance >= 8) {
            // Each 8-byte step reads only bytes written before it.
            for (size_t i = 0; i < length; i += 8) {
                std::memcpy(to + i, from + i, 8);
            }
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (size_t i = 0; i < length; ++i) {
                to[i] = from[i];
            }
        }
        output += length;
    }
    // The input ran out inside a code, or before the end code.
    return read_failed ? DclResult::kInvalidArgument : DclResult::kBadData;
}

}  // namespace

DclResult DclExplode(DclReadFunction read, DclWriteFunction write, void* work_area, void* context) {
    if (read == nullptr || write == nullptr || work_area == nullptr ||
        reinterpret_cast<uintptr_t>(work_area) % kDclWorkAreaAlignment != 0) {
        return DclResult::kInvalidArgument;
    }
    return Explode(read, write, new (work_area) ExplodeState, context);
}
